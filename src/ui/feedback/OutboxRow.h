#pragma once

#include "reports/OutboxItem.h"

#include <QWidget>

class QPushButton;
class ReportOutbox;

// One report of the outbox in the Help & Feedback pane: its kind, summary, state and date,
// with the actions its state allows (copy the service's id, send now, cancel, remove).
class OutboxRow : public QWidget {
    Q_OBJECT
public:
    OutboxRow(const OutboxItem &item, ReportOutbox &outbox, QWidget *parent = nullptr);

    const OutboxItem &item() const { return item_; }
    // The row's buttons by accessible name (test and keyboard reach).
    QList<QPushButton *> buttons() const;
    static QString kindSymbol(ReportKind kind);

private:
    OutboxItem item_;
};
