#pragma once

#include <QPointer>
#include <QWidget>

class FeedbackDraft;
class FeedbackView;
class QStackedLayout;

// The one feedback window: the form of the centre's draft (made anew for each draft), a
// spinner while there is none. While it is the active window it holds the undo claim, so the
// application's own Undo and Redo stay off. Closing it hands the draft back to the centre.
class FeedbackWindowRoot : public QWidget {
    Q_OBJECT
public:
    explicit FeedbackWindowRoot(QWidget *parent = nullptr);
    ~FeedbackWindowRoot() override;

    // The one window, made on first use.
    static FeedbackWindowRoot &shared();
    // Shows the window (brought to the front when it is open already).
    static void open();

    // The size it opens at over a window large enough.
    static constexpr QSize preferredSize{640, 780};

    FeedbackView *view() const;
    bool owningUndo() const { return owningUndo_; }

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void follow();
    void publishSize();
    void fitOver(const QWidget *over);
    void closeForm();
    void ownUndo(bool own);

    QStackedLayout *pages_;
    QWidget *waiting_;
    QPointer<FeedbackView> view_;
    QPointer<FeedbackDraft> shown_;
    bool owningUndo_ = false;
};
