#include "ui/feedback/FeedbackWindow.h"

#include "reports/ReportOutbox.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/feedback/FeedbackCenter.h"
#include "ui/feedback/FeedbackDraft.h"
#include "ui/feedback/FeedbackForm.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>

FeedbackWindow::FeedbackWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
    , pages_(new QStackedLayout(this))
{
    setObjectName(QStringLiteral("feedback"));
    setWindowTitle(QStringLiteral("Feedback"));
    resize(560, 720);
    connect(&FeedbackCenter::shared(), &FeedbackCenter::draftChanged, this, &FeedbackWindow::follow);
}

FeedbackWindow &FeedbackWindow::shared()
{
    static QPointer<FeedbackWindow> window;
    if (!window)
        window = new FeedbackWindow;
    return *window;
}

void FeedbackWindow::open()
{
    FeedbackWindow &window = shared();
    if (!FeedbackCenter::shared().draft())
        FeedbackCenter::shared().prepare(ReportKind::bug, ReportContext::menu());
    window.follow();
    window.show();
    window.raise();
    window.activateWindow();
}

void FeedbackWindow::follow()
{
    FeedbackDraft *draft = FeedbackCenter::shared().draft();
    if (draft == shown_ && page_)
        return;
    shown_ = draft;
    delete page_.data();
    if (!draft)
        return;
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *form = new FeedbackForm(*draft, scroll);
    scroll->setWidget(form);
    connect(form, &FeedbackForm::closeRequested, this, &QWidget::close);
    connect(draft, &FeedbackDraft::changed, this, [this, draft] {
        if (draft == shown_ && draft->phase() == FeedbackDraft::Phase::saved)
            showConfirmation();
    });
    page_ = scroll;
    pages_->addWidget(scroll);
    pages_->setCurrentWidget(scroll);
}

void FeedbackWindow::showConfirmation()
{
    const QString id = shown_->id;
    shown_ = nullptr;
    delete page_.data();
    auto *page = new QWidget(this);
    auto *layout = new QVBoxLayout(page);
    auto *title = new QLabel(QStringLiteral("Thank you. Your report is in the outbox."), page);
    title->setFont(Font::vtTitle());
    auto *state = new QLabel(page);
    state->setWordWrap(true);
    auto *retry = new QPushButton(QStringLiteral("Send Now"), page);
    auto *done = new QPushButton(QStringLiteral("Done"), page);
    vtConfirmButton(done);
    const auto update = [state, retry, id] {
        const auto item = ReportOutbox::shared().item(id);
        state->setText(item ? item->stateText(QDateTime::currentDateTimeUtc()) : QString());
        retry->setVisible(item && item->state == OutboxItem::State::failed);
    };
    connect(&ReportOutbox::shared(), &ReportOutbox::itemsChanged, state, update);
    connect(retry, &QPushButton::clicked, page, [id] { ReportOutbox::shared().retry(id); });
    connect(done, &QPushButton::clicked, this, &QWidget::close);
    update();
    layout->addWidget(title);
    layout->addWidget(state);
    layout->addStretch(1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(retry);
    buttons->addWidget(done);
    layout->addLayout(buttons);
    page_ = page;
    pages_->addWidget(page);
    pages_->setCurrentWidget(page);
}

void FeedbackWindow::closeEvent(QCloseEvent *event)
{
    QWidget::closeEvent(event);
    FeedbackCenter::shared().windowClosed();
    if (!FeedbackCenter::shared().draft()) {
        delete page_.data();
        shown_ = nullptr;
    }
}
