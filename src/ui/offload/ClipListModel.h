#pragma once

#include "offload/HyperDeckTransferConfig.h"
#include "ui/offload/OffloadTexts.h"

#include <QAbstractListModel>
#include <QColor>
#include <QSet>

// The clips of the open deck, urgent or settled. A report replaces the rows and announces only
// the rows that changed, so the list keeps its scroll position and current row.
class ClipListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role { RowRole = Qt::UserRole + 1, PickedRole, SelectableRole, CheckingRole, ValueRole };

    explicit ClipListModel(QObject *parent = nullptr);

    void setDeck(const QString &deckID);
    const QString &deckID() const { return deckID_; }
    void setRows(const QList<HyperDeckTransferConfig::ClipRow> &rows);
    // The selection keys the ticks follow; rows whose pick changed are repainted.
    void setSelection(const QSet<QString> &selection);
    // The deck's read-back progress, shown under a clip being verified.
    void setChecking(const std::optional<OffloadTexts::Checking> &checking);
    const HyperDeckTransferConfig::ClipRow &row(int index) const { return rows_.at(index); }
    const QList<HyperDeckTransferConfig::ClipRow> &rows() const { return rows_; }
    bool isPicked(int index) const;
    static bool selectable(const HyperDeckTransferConfig::ClipRow &row);
    static QString accessibleLabel(const HyperDeckTransferConfig::ClipRow &row);
    static QString accessibleValue(const HyperDeckTransferConfig::ClipRow &row, bool picked);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void changedRange(int first, int last);

    QString deckID_;
    QList<HyperDeckTransferConfig::ClipRow> rows_;
    QSet<QString> selection_;
    std::optional<OffloadTexts::Checking> checking_;
};
