#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

#include <optional>

class CardLabel;
class QDateTime;
class DeviceGroupView;
class GroupOutcomeList;
class QLabel;
class QScrollArea;
class QStackedLayout;
class QToolButton;
class TimeTicker;

// The report card beside the members: the verdict and each member's answer to the last group
// action, the exceptions first once all answers are in; or, while the page shows an erase run,
// that run's card with its tools (stop the rest, copy, earlier runs, close).
class GroupReportCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int widest = 340;

    explicit GroupReportCard(DeviceGroupView &view, QWidget *parent = nullptr);
    void refresh();

    QLabel *headline() const { return headline_; }
    QWidget *actionLine() const { return actionLine_; }
    GroupOutcomeList *outcomeList() const { return list_; }
    QLabel *emptyText() const { return empty_; }
    QToolButton *stopButton() const { return stop_; }
    QToolButton *copyButton() const { return copy_; }
    QToolButton *earlierButton() const { return earlier_; }
    QToolButton *closeButton() const { return close_; }
    QWidget *runCard() const { return runCard_; }

private:
    void showRunCard();
    void fillEarlier();
    void showActionLine();
    std::optional<qint64> showAge(const QDateTime &now);
    QWidget *makeActionLine(QWidget *parent);

    DeviceGroupView &view_;
    CardLabel *lastCommand_;
    CardLabel *eraseRun_;
    QToolButton *stop_;
    QToolButton *copy_;
    QToolButton *earlier_;
    QToolButton *close_;
    QStackedLayout *body_;
    QWidget *report_;
    QLabel *headline_;
    QWidget *actionLine_;
    QLabel *actionTitle_;
    QLabel *actionDot_;
    QLabel *actionAge_;
    TimeTicker *ageTicker_ = nullptr;
    GroupOutcomeList *list_;
    QScrollArea *scroll_;
    QLabel *empty_;
    QWidget *runHolder_;
    QPointer<QWidget> runCard_;
    QUuid runCardID_;
};
