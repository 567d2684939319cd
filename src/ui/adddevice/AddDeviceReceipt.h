#pragma once

#include "core/RouterConnection.h"
#include "ui/design/KeyedWidgets.h"
#include "ui/design/TurnCoalescer.h"

#include <QHash>
#include <QPointer>
#include <QUuid>
#include <QWidget>

class AddDeviceFlow;
class ConnectionStore;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class ReceiptRow;
class RouterController;

// The page after adding: a row per device landed in this visit that still exists, the offer to
// group them, the offload notes, and Add Another and Done. Everything is read live from the flow
// and the registry; typed names reach the registry only on Return, Add Another or Done.
class AddDeviceReceipt : public QWidget {
    Q_OBJECT
public:
    enum class Action { addAnother, done };

    AddDeviceReceipt(ConnectionStore &store, AddDeviceFlow &flow, QWidget *parent = nullptr);

    QString title() const { return title_; }
    QList<ReceiptRow *> rows() const;
    QCheckBox *groupSwitch() const { return groupSwitch_; }
    QLineEdit *groupNameField() const { return groupName_; }
    QWidget *groupOffer() const { return offer_; }
    QLabel *emptyLabel() const { return empty_; }
    QList<QLabel *> transportNotes() const;
    QPushButton *doneButton() const { return done_; }
    QPushButton *addAnotherButton() const { return addAnother_; }

    // Redraws at once (normally coalesced to one redraw per event-loop turn).
    void refresh();
    void commitName(const QUuid &id);
    void commitNames();
    void applyGroup();

Q_SIGNALS:
    void chosen(AddDeviceReceipt::Action action);
    void titleChanged();

private:
    void scheduleRefresh();
    KeyedWidgets::Item receiptRow(const QUuid &id);
    void followController(ReceiptRow *row);
    void refreshOffer(const QList<RouterConnection> &landed);
    void refreshNotes(const QList<RouterConnection> &landed);

    ConnectionStore &store_;
    AddDeviceFlow &flow_;
    QHash<QUuid, QString> editingNames_;
    QString title_;
    QWidget *card_;
    KeyedWidgets rows_{[this](const QString &id) { return receiptRow(QUuid(id)); }};
    QList<RouterConnection> landed_;
    struct Followed {
        QPointer<RouterController> controller;
        QMetaObject::Connection link;
    };
    QHash<ReceiptRow *, Followed> followed_;
    QLabel *empty_;
    QWidget *offer_;
    QCheckBox *groupSwitch_;
    QLineEdit *groupName_;
    QLabel *offerNote_;
    QList<QUuid> candidateIDs_;
    QWidget *notes_;
    QStringList noteTexts_;
    QPushButton *addAnother_;
    QPushButton *done_;
    TurnCoalescer refreshTurn_{this, [this] { refresh(); }};
};
