#pragma once

#include <QWidget>

class QVBoxLayout;
class ReportOutbox;

// The Help & Feedback pane: starting a report, and every report in the outbox with where it
// stands and what the operator may do with it.
class OutboxPane : public QWidget {
    Q_OBJECT
public:
    explicit OutboxPane(ReportOutbox &outbox, QWidget *parent = nullptr);

private:
    void refresh();

    ReportOutbox &outbox_;
    QVBoxLayout *rows_;
};
