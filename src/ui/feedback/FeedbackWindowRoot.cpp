#include "ui/feedback/FeedbackWindowRoot.h"

#include "registry/ConnectionStore.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Spinner.h"
#include "ui/feedback/FeedbackCenter.h"
#include "ui/feedback/FeedbackDraft.h"
#include "ui/feedback/FeedbackView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QStackedLayout>
#include <QVBoxLayout>

FeedbackWindowRoot::FeedbackWindowRoot(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , pages_(new QStackedLayout(this))
    , waiting_(new QWidget(this))
{
    setObjectName(QStringLiteral("feedback"));
    setWindowTitle(QStringLiteral("Send Feedback"));
    setMinimumSize(560, 560);
    resize(preferredSize);
    publishSize();
    auto *column = new QVBoxLayout(waiting_);
    column->addWidget(new Spinner(32, waiting_), 0, Qt::AlignCenter);
    pages_->addWidget(waiting_);
    connect(&FeedbackCenter::shared(), &FeedbackCenter::draftChanged, this, &FeedbackWindowRoot::follow);
}

FeedbackWindowRoot::~FeedbackWindowRoot()
{
    ownUndo(false);
}

FeedbackView *FeedbackWindowRoot::view() const
{
    return view_;
}

FeedbackWindowRoot &FeedbackWindowRoot::shared()
{
    static QPointer<FeedbackWindowRoot> window;
    if (!window)
        window = new FeedbackWindowRoot;
    return *window;
}

void FeedbackWindowRoot::open()
{
    FeedbackWindowRoot &window = shared();
    if (!window.isVisible())
        window.fitOver(QApplication::activeWindow());
    window.follow();
    window.show();
    window.raise();
    window.activateWindow();
}

void FeedbackWindowRoot::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Shown with no draft (for instance from the window list): a bug report from the menu.
    if (!FeedbackCenter::shared().draft())
        FeedbackCenter::shared().prepare(ReportKind::bug, ReportContext::menu());
    follow();
}

void FeedbackWindowRoot::follow()
{
    FeedbackDraft *draft = FeedbackCenter::shared().draft();
    if (draft == shown_ && (view_ || !draft))
        return;
    shown_ = draft;
    delete view_.data();
    if (!draft) {
        pages_->setCurrentWidget(waiting_);
        return;
    }
    view_ = new FeedbackView(
        *draft, [this] { closeForm(); },
        [] {
            FeedbackCenter::shared().discard();
            FeedbackCenter::shared().prepare(ReportKind::bug, ReportContext::menu());
        },
        this);
    pages_->addWidget(view_);
    pages_->setCurrentWidget(view_);
    setWindowTitle(FeedbackView::kindTitle(int(draft->kind())));
}

void FeedbackWindowRoot::closeForm()
{
    FeedbackDraft *draft = FeedbackCenter::shared().draft();
    if (draft && draft->phase() == FeedbackDraft::Phase::editing && draft->isUntouched())
        FeedbackCenter::shared().discard();
    close();
}

void FeedbackWindowRoot::ownUndo(bool own)
{
    if (own == owningUndo_)
        return;
    owningUndo_ = own;
    ConnectionStore *store = FeedbackCenter::shared().store();
    if (!store)
        return;
    const int count = std::max(0, store->panelsOwningUndoKey() + (own ? 1 : -1));
    if (count != store->panelsOwningUndoKey())
        store->setPanelsOwningUndoKey(count);
}

// The form opens no larger than the window it opens over, as a sheet fits its window: at the
// smallest main window a form taller than it would stand over the screen's foot.
void FeedbackWindowRoot::fitOver(const QWidget *over)
{
    QSize size = preferredSize;
    if (over && over != this)
        size = size.boundedTo(over->size());
    resize(size.expandedTo(minimumSize()));
}

// The sheets of the form size themselves from this window, as the main window's do from it.
void FeedbackWindowRoot::publishSize()
{
    EnvScope::publish(this, EnvKey::vtWindowHeight, double(height()));
    EnvScope::publish(this, EnvKey::vtWindowWidth, double(width()));
}

bool FeedbackWindowRoot::event(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        publishSize();
    if (event->type() == QEvent::WindowActivate)
        ownUndo(true);
    else if (event->type() == QEvent::WindowDeactivate)
        ownUndo(false);
    return QWidget::event(event);
}

void FeedbackWindowRoot::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    ownUndo(false);
    FeedbackCenter::shared().windowClosed();
    if (!FeedbackCenter::shared().draft()) {
        delete view_.data();
        shown_ = nullptr;
        pages_->setCurrentWidget(waiting_);
    }
}

#include "moc_FeedbackWindowRoot.cpp"
