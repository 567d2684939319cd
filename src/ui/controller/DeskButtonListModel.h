#pragma once

#include "ui/controller/DeskButtons.h"

#include <QAbstractListModel>

#include <optional>

// The desk buttons as list rows, with the panel's selection and the switcher's program and
// preview cameras; a change repaints only the rows whose look changed.
class DeskButtonListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { buttonRole = Qt::UserRole + 1, stateRole, connectedRole };
    enum class State { plain, selected, preview, previewSelected, onAir, onAirSelected };

    explicit DeskButtonListModel(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    // Whether any row changed.
    bool setRows(const QList<DeskButton> &rows);
    void setMarks(std::optional<qint64> selected, std::optional<qint64> live, std::optional<qint64> preview);
    // Rows of a disconnected panel show dimmed and select nothing.
    void setConnected(bool connected);
    const QList<DeskButton> &rows() const { return rows_; }
    State stateOf(qint64 number) const;
    static QString spokenState(State state);

private:
    QList<DeskButton> rows_;
    std::optional<qint64> selected_;
    std::optional<qint64> live_;
    std::optional<qint64> preview_;
    bool connected_ = true;
};

Q_DECLARE_METATYPE(DeskButton)
