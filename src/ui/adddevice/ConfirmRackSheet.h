#pragma once

#include "core/RouterConnection.h"
#include "registry/ObservedHardware.h"
#include "ui/design/KeyedRows.h"
#include "ui/design/TurnCoalescer.h"

#include <QDialog>
#include <QHash>
#include <QSet>
#include <QUuid>

class ConnectionStore;
class QCheckBox;
class QLabel;
class VTElidedLabel;
class QPushButton;
class QVBoxLayout;

// Confirms in one step which unit answers at each saved address whose unit is not yet
// confirmed. Every answering entry is ticked unless the operator unticked it; nothing is written
// until Confirm, which records every ticked entry's reported unit as one undo step.
class ConfirmRackSheet : public QDialog {
    Q_OBJECT
public:
    ConfirmRackSheet(ConnectionStore &store, QWidget *parent = nullptr);

    const QSet<QUuid> &chosen() const { return chosen_; }
    const QSet<QUuid> &dismissed() const { return dismissed_; }
    QPushButton *confirmButton() const { return confirm_; }
    QPushButton *notNowButton() const { return notNow_; }
    QCheckBox *checkbox(const QUuid &id) const;
    QLabel *answerLabel(const QUuid &id) const;
    QLabel *answerNote(const QUuid &id) const;

    // Redraws at once (normally coalesced to one redraw per event-loop turn).
    void refresh();
    void setTicked(const QUuid &id, bool ticked);

    static QSize sheetSize(double windowHeight);

private:
    struct Line {
        QWidget *row;
        QCheckBox *box;
        VTElidedLabel *name;
        VTElidedLabel *host;
        VTElidedLabel *answer;
        VTElidedLabel *note;
        // What the line shows now, so that an answer elsewhere leaves it alone.
        std::optional<ObservedHardware> observed;
        bool ticked = false;
        QString shownName;
        QString shownHost;
        bool drawn = false;
    };
    void scheduleRefresh();
    KeyedRows::Row makeLine(const QUuid &id, QWidget *parent);
    void refreshLine(Line &line, const RouterConnection &entry);

    ConnectionStore &store_;
    QSet<QUuid> chosen_;
    QSet<QUuid> dismissed_;
    KeyedRows *card_;
    // The entries listed now, by id, for their lines to read as they update.
    QHash<QUuid, RouterConnection> listed_;
    QHash<QUuid, Line> lines_;
    QPushButton *notNow_;
    QPushButton *confirm_;
    TurnCoalescer refreshTurn_{this, [this] { refresh(); }};
};
