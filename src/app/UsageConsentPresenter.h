#pragma once

#include <QObject>

class Analytics;
class ClockTimer;
class SheetPresenter;
class QWidget;

// Asks the usage question on a main window 2 s after its content is shown, while statistics are
// on and the notice in force has not been acknowledged. The sheet follows the consent state, so
// an answer given in any window, or in the privacy pane, closes every window's sheet.
class UsageConsentPresenter : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 settleMs = 2000;

    explicit UsageConsentPresenter(QWidget *window, Analytics *analytics = nullptr);

    bool settled() const { return settled_; }
    bool asking() const;
    SheetPresenter &sheet() const { return *sheet_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();

    QWidget *window_;
    Analytics &analytics_;
    ClockTimer *pause_;
    SheetPresenter *sheet_;
    bool settled_ = false;
};
