#include "ui/devices/CapturePanel.h"

#include "ui/design/EnvScope.h"
#include "ui/design/PanelPage.h"
#include "ui/design/RouterCard.h"
#include "ui/design/StatusLamp.h"
#include "ui/design/VTWrapLayout.h"
#include "ui/devices/CaptureRules.h"

#include <QStringList>
#include <QVBoxLayout>

namespace CapturePanel {

QVBoxLayout *page(QWidget &view, QWidget *parent)
{
    auto *holder = new QWidget;
    auto *page = new QVBoxLayout(holder);
    page->setContentsMargins(0, 0, 0, 0);
    auto *layout = new QVBoxLayout(&view);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PanelPage(EnvScope::controlBarClearance(parent ? parent : &view), holder, &view));
    return page;
}

QVBoxLayout *renew(QWidget *&content)
{
    delete content;
    content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    return stack;
}

QWidget *card(const QString &title, const QString &symbol, QWidget *content)
{
    auto *made = new RouterCard(new CardLabel(title, symbol), content, 12);
    made->setObjectName(title + QStringLiteral(" card"));
    return made;
}

QWidget *statusCard(const QString &title, const QStringList &lampTitles, QList<StatusLamp *> &lamps)
{
    lamps.clear();
    auto *lampBox = new QWidget;
    auto *wrap = new VTWrapLayout(18, 10, false, lampBox);
    for (const QString &lampTitle : lampTitles) {
        auto *lamp = new StatusLamp(lampTitle, StatusLamp::Unlit{}, std::nullopt, lampBox);
        wrap->addWidget(lamp);
        lamps.append(lamp);
    }
    return card(title, QStringLiteral("light.beacon.max"), lampBox);
}

void showLamps(const QList<StatusLamp *> &lamps, const QList<CaptureRules::NamedLamp> &looks)
{
    for (qsizetype i = 0; i < looks.size() && i < lamps.size(); ++i)
        DeviceStyle::showLamp(lamps[i], looks[i].look);
}

} // namespace CapturePanel
