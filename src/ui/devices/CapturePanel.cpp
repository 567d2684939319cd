/*
 * Supplies the building steps for a device panel: page() and content() nest the layouts, card()
 * and statusCard() make what goes in them, and arrange() and park() place finished cards. The
 * functions keep no state, so the caller holds the widgets and the lamps. lamps() only sets down
 * how a lamp is made, and showLamps() works in the box that statusCard() creates, so statusCard()
 * has to come first.
 */
#include "ui/devices/CapturePanel.h"

#include "ui/design/EnvScope.h"
#include "ui/design/PanelColumns.h"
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

QVBoxLayout *content(QVBoxLayout *page)
{
    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    page->addWidget(content);
    return stack;
}

QWidget *card(const QString &title, const QString &symbol, QWidget *content)
{
    auto *made = new RouterCard(new CardLabel(title, symbol), content, 12);
    // The name follows the title as passed: "Device" gives "Device card", and a translated title
    // gives a translated name.
    made->setObjectName(title + QStringLiteral(" card"));
    return made;
}

QWidget *statusCard(const QString &title, QWidget *&lampBox)
{
    lampBox = new QWidget;
    new VTWrapLayout(18, 10, false, lampBox);
    return card(title, QStringLiteral("light.beacon.max"), lampBox);
}

KeyedWidgets lamps(QWidget *const &lampBox)
{
    // The lambda holds a reference to the caller's pointer, not a copy, so it sees a box made
    // later. That pointer variable must outlive the returned object.
    return KeyedWidgets([&lampBox](const QString &title) {
        return KeyedWidgets::Item{new StatusLamp(title, StatusLamp::Unlit{}, std::nullopt, lampBox), {}};
    });
}

void showLamps(KeyedWidgets &lamps, QWidget *lampBox, const QList<CaptureRules::NamedLamp> &looks)
{
    QStringList titles;
    for (const CaptureRules::NamedLamp &lamp : looks)
        titles.append(lamp.title);
    if (lamps.setKeys(titles))
        lamps.placeIn(lampBox->layout());
    // Looks are applied on every call, since a lamp can change while the titles stay the same. The
    // cast holds because lamps() makes nothing but StatusLamp widgets.
    for (const CaptureRules::NamedLamp &lamp : looks)
        DeviceStyle::showLamp(static_cast<StatusLamp *>(lamps.widget(lamp.title)), lamp.look);
}

QList<StatusLamp *> shownLamps(const KeyedWidgets &lamps)
{
    QList<StatusLamp *> shown;
    for (QWidget *lamp : lamps.widgets())
        shown.append(static_cast<StatusLamp *>(lamp));
    return shown;
}

QWidget *arrange(QWidget *old, const QList<QWidget *> &leading, const QList<QWidget *> &trailing)
{
    // Detaching comes before the delete, because a widget deletes its children. It also hides the
    // cards, hence the show() calls once they have a new parent.
    for (QWidget *card : leading + trailing)
        card->setParent(nullptr);
    delete old;
    if (!trailing.isEmpty()) {
        auto *columns = new PanelColumns(14, leading, trailing);
        for (QWidget *card : leading + trailing)
            card->show();
        return columns;
    }
    auto *stack = new QWidget;
    auto *column = new QVBoxLayout(stack);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    for (QWidget *card : leading) {
        column->addWidget(card, 1);
        card->show();
    }
    return stack;
}

void park(QWidget *card, QWidget *panel)
{
    card->setParent(panel);
    // A child that was never explicitly hidden appears along with its parent, so this call is what
    // keeps the card off screen.
    card->hide();
}

} // namespace CapturePanel
