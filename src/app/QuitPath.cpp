#include "app/QuitPath.h"

#include "drivers/router/proxy/PanelProxyHost.h"
#include "drivers/router/proxy/PanelProxyQuitGuard.h"
#include "routelog/ActivityLog.h"
#include "ui/design/DesignModifiers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSessionManager>

namespace {
QMessageBox *makeQuestion(const PanelProxyHost::QuitWarning &warning, QWidget *window)
{
    auto *box =
        new QMessageBox(QMessageBox::Warning, warning.title, warning.title, QMessageBox::NoButton, window);
    box->setInformativeText(warning.detail);
    vtPlainMessage(box);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setObjectName(QStringLiteral("quitQuestion"));
    QPushButton *cancel = box->addButton(PanelProxyQuitGuard::cancelButton, QMessageBox::RejectRole);
    box->addButton(PanelProxyQuitGuard::quitButton, QMessageBox::DestructiveRole);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    return box;
}

bool chosenQuits(const QMessageBox &box)
{
    const QAbstractButton *clicked = box.clickedButton();
    return clicked && PanelProxyQuitGuard::quitsOn(clicked->text());
}
} // namespace

QuitPath::QuitPath(QObject *parent)
    : QObject(parent)
    , panelCount_([] { return PanelProxyHost::shared().connectedPanelCount(); })
{
    qApp->setQuitOnLastWindowClosed(false);
    connect(qApp, &QGuiApplication::lastWindowClosed, this, &QuitPath::lastWindowClosed);
    connect(qApp, &QGuiApplication::commitDataRequest, this, &QuitPath::commitData);
    // Every way out of the event loop passes here: the menu, the last window, the session's end.
    connect(qApp, &QCoreApplication::aboutToQuit, this, &QuitPath::flushJournals);
    qApp->installEventFilter(this);
}

bool QuitPath::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::ShortcutOverride)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->keyCombination() != QKeyCombination(Qt::ControlModifier, Qt::Key_Q))
        return false;
    // Without a modal window the Quit item's own shortcut answers.
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == question_)
        return false;
    requestQuit(modal->parentWidget() ? modal->parentWidget()->window() : nullptr);
    return true;
}

void QuitPath::requestQuit(QWidget *window)
{
    if (question_) {
        question_->raise();
        return;
    }
    const std::optional<PanelProxyHost::QuitWarning> warning = PanelProxyQuitGuard::alertFor(panelCount_());
    if (!warning) {
        quit();
        return;
    }
    question_ = makeQuestion(*warning, window);
    connect(question_, &QMessageBox::finished, this, [this, box = question_.data()] {
        if (chosenQuits(*box))
            quit();
        else if (reopen_)
            reopen_();
    });
    question_->open();
}

// Quitting closes every window, and the last one to close asks to quit again: asked from inside
// the quit under way, that second request is not a quit of its own. Once the quit has closed every
// window nothing is left to refuse it, and the application ends even where the toolkit's own quit
// stopped short of ending the event loop.
void QuitPath::quit()
{
    if (quitting_)
        return;
    quitting_ = true;
    QCoreApplication::quit();
    quitting_ = false;
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (std::none_of(windows.cbegin(), windows.cend(),
                     [](const QWidget *window) { return window->isVisible(); }))
        QCoreApplication::exit(0);
}

void QuitPath::lastWindowClosed()
{
    // A question already open belongs to a quit in progress.
    if (!question_)
        requestQuit();
}

// The activity log writes on a worker of its own; entries still queued would be lost at exit.
void QuitPath::flushJournals()
{
    ActivityLog::shared().waitForDiskIdle();
}

// The session ends on its own schedule: the answer must be given before this returns.
void QuitPath::commitData(QSessionManager &manager)
{
    const std::optional<PanelProxyHost::QuitWarning> warning = PanelProxyQuitGuard::alertFor(panelCount_());
    if (!warning || !manager.allowsInteraction())
        return;
    QMessageBox *box = makeQuestion(*warning, nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    box->exec();
    const bool quits = chosenQuits(*box);
    manager.release();
    delete box;
    if (!quits)
        manager.cancel();
}

#include "moc_QuitPath.cpp"
