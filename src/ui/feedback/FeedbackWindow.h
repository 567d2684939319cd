#pragma once

#include <QPointer>
#include <QWidget>

class FeedbackDraft;
class QStackedLayout;

// The feedback window: the form of the centre's draft, then, once saved, where the report
// stands in the outbox. Closing it keeps a half-written report for the next opening.
class FeedbackWindow : public QWidget {
    Q_OBJECT
public:
    explicit FeedbackWindow(QWidget *parent = nullptr);
    // The one window, made on first use.
    static FeedbackWindow &shared();
    // Shows the window for a report of this kind and context.
    static void open();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void follow();
    void showConfirmation();

    QStackedLayout *pages_;
    QPointer<QWidget> page_;
    QPointer<FeedbackDraft> shown_;
};
