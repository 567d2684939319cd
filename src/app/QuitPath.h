#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

#include <functional>

class QSessionManager;
class QWidget;

// The one way the application ends: the Quit item, closing the last window and the desktop
// session's end all ask the panel proxy's quit guard first. While hardware panels depend on this
// computer the operator is asked in a warning; otherwise the application quits at once. Ctrl+Q
// reaches it also while a sheet holds its window, where the window's menu cannot take keys.
class QuitPath : public QObject {
    Q_OBJECT
public:
    explicit QuitPath(QObject *parent = nullptr);

    // `reopen` runs when the operator keeps the application after its last window closed.
    void setReopen(std::function<void()> reopen) { reopen_ = std::move(reopen); }
    // How many hardware panels depend on this computer; the panel proxies' own count unless
    // replaced (tests give a count without running a proxy).
    void setPanelCount(std::function<int()> count) { panelCount_ = std::move(count); }
    void requestQuit(QWidget *window = nullptr);
    // The question shown, if any (tests press its buttons).
    QMessageBox *question() const { return question_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void quit();
    void commitData(QSessionManager &manager);
    void lastWindowClosed();
    static void flushJournals();

    std::function<void()> reopen_;
    std::function<int()> panelCount_;
    QPointer<QMessageBox> question_;
    bool quitting_ = false;
};
