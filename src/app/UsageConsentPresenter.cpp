#include "app/UsageConsentPresenter.h"

#include "app/UsageConsentSheet.h"
#include "core/ClockTimer.h"
#include "reports/Analytics.h"
#include "ui/design/SheetPresenter.h"

#include <QEvent>
#include <QWidget>

UsageConsentPresenter::UsageConsentPresenter(QWidget *window, Analytics *analytics)
    : QObject(window)
    , window_(window)
    , analytics_(analytics ? *analytics : Analytics::shared())
    , pause_(new ClockTimer(settleMs, ClockTimer::Kind::singleShot, this))
    , sheet_(new SheetPresenter(window))
{
    window->installEventFilter(this);
    connect(pause_, &ClockTimer::timeout, this, [this] {
        settled_ = true;
        update();
    });
    connect(&analytics_, &Analytics::changed, this, &UsageConsentPresenter::update);
}

bool UsageConsentPresenter::asking() const
{
    return settled_ && analytics_.enabled() &&
        analytics_.disclosureVersion() < Analytics::currentDisclosureVersion();
}

bool UsageConsentPresenter::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_ && event->type() == QEvent::Show && !settled_ && !pause_->isActive())
        pause_->start();
    return QObject::eventFilter(watched, event);
}

void UsageConsentPresenter::update()
{
    if (!asking()) {
        sheet_->clear();
        return;
    }
    sheet_->present(
        QStringLiteral("usageConsent"),
        [this](QWidget *window) { return new UsageConsentSheet(analytics_, window); },
        /*dismissable=*/false);
}

#include "moc_UsageConsentPresenter.cpp"
