#include "ui/switcher/ATEMView.h"

#include "control/RouterController.h"
#include "ui/design/CardScroll.h"
#include "ui/design/Divider.h"
#include "ui/design/EnvScope.h"
#include "ui/design/FocusRingView.h"
#include "ui/design/PanelPage.h"
#include "ui/design/RouterCard.h"
#include "ui/sidebar/RouterSidebar.h"
#include "ui/switcher/ATEMAuxCard.h"
#include "ui/switcher/ATEMBus.h"
#include "ui/switcher/ATEMCardsRow.h"
#include "ui/switcher/ATEMHotKeys.h"
#include "ui/switcher/ATEMKeyersCard.h"
#include "ui/switcher/ATEMTransitionBlock.h"
#include "ui/switcher/ATEMTransitionCard.h"
#include "ui/switcher/SwitcherLooks.h"
#include "ui/switcher/SwitcherReadings.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QVBoxLayout>

ATEMView::ATEMView(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , hotKeys_(new ATEMHotKeys(this))
    , compact_(new EnvWatcher(this, EnvKey::vtPhoneLayout))
    , keyers_(new ATEMKeyersCard(controller))
    , transition_(new ATEMTransitionCard(controller))
    , aux_(new ATEMAuxCard(controller))
{
    setObjectName(QStringLiteral("switcherPanel"));
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(tr("Switcher"));
    // The panel itself takes the keyboard for its hot keys: the ring says they go here.
    FocusRingView::attach(this, 10);
    // The keyers show whole; only the aux outputs, one row per output, are a list that may scroll.
    keyersCard_ = new RouterCard(new CardLabel(tr("Keyers"), QStringLiteral("square.3.layers.3d.top.filled")),
                                 keyers_, 12);
    auxCard_ = new RouterCard(new CardLabel(tr("Aux Outputs"), QStringLiteral("arrow.triangle.branch")),
                              new CardScroll(aux_), 12);
    auto *transitionCard = new RouterCard(
        new CardLabel(tr("Transition"), QStringLiteral("arrow.left.arrow.right")), transition_, 12);
    // The widths each card needs beside the others before the row of three is chosen.
    keyersCard_->setMinimumWidth(340);
    auxCard_->setMinimumWidth(280);
    transitionCard->setMinimumWidth(380);
    cards_ = new ATEMCardsRow(keyersCard_, auxCard_, transitionCard);

    auto *content = new QWidget;
    auto *stack = new QVBoxLayout(content);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    stack->addWidget(new RouterCard(
        new CardLabel(tr("Program / Preview"), QStringLiteral("square.on.square")), busCard(), 12));
    // The cards are as tall as the tallest of them needs, not the window: in a tall window the
    // T-bar stays under the transition settings rather than at the window's foot.
    stack->addWidget(cards_);
    stack->addStretch(1);
    auto *page = new PanelPage(EnvScope::controlBarClearance(this), content);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    connect(&controller_, &RouterController::changed, this, &ATEMView::refresh);
    connect(hotKeys_, &ATEMHotKeys::hotSwitchingChanged, this, &ATEMView::refresh);
    // The cards were made before they had this page as an ancestor, and are not told when the
    // page itself is placed under another host: each is asked to read the layout in force again,
    // which stays its host's to set, so a later change there reaches the page and every card.
    EnvScope::recheck(this, EnvKey::vtPhoneLayout);
    connect(compact_, &EnvWatcher::changed, this, [this] {
        EnvScope::recheck(this, EnvKey::vtPhoneLayout);
        refresh();
    });
    connect(block_, &ATEMTransitionBlock::command, this, &ATEMView::send);
    refresh();
}

ATEMView::~ATEMView()
{
    hotKeys_->stop();
}

QWidget *ATEMView::busCard()
{
    auto *card = new QWidget;
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(18);
    auto *buses = new QVBoxLayout;
    buses->setSpacing(10);
    program_ = new ATEMBus(tr("PROGRAM"), SystemColor::red, 0);
    preview_ = new ATEMBus(tr("PREVIEW"), SystemColor::green, 1);
    // Every source of a bus stays in view: the buses wrap onto more rows, never scroll.
    buses->addWidget(program_);
    buses->addWidget(SwitcherLooks::horizontalDivider(card));
    buses->addWidget(preview_);
    row->addLayout(buses, 1);
    row->addWidget(verticalDivider(card, 150), 0, Qt::AlignTop);
    block_ = new ATEMTransitionBlock;
    row->addWidget(block_);
    for (ATEMBus *bus : {program_, preview_})
        connect(bus, &ATEMBus::sourcePressed, this, &ATEMView::takeSource);
    return card;
}

void ATEMView::send(const QString &value)
{
    controller_.setDeviceSetting(QStringLiteral("command"), value);
}

void ATEMView::takeSource(int source, int destination)
{
    controller_.take(source, destination);
}

void ATEMView::refresh()
{
    using namespace SwitcherReadings;
    const RouterState &state = controller_.state();
    const auto &settings = controller_.deviceConfig().raw;
    const bool connected = controller_.isConnected();
    QList<ATEMBus::Source> sources;
    sources.reserve(state.sources.size());
    for (const Port &port : state.sources)
        sources.append({port.index, port.label});
    program_->show(sources, program(state), connected);
    preview_->show(sources, preview(state), connected);
    aux_->refresh();
    auxCard_->setHidden(aux_->pickers().isEmpty());
    const std::tuple flags{connected, hotKeys_->hotSwitching(), compact_->value().toBool()};
    if (shownFlags_ == flags && settings.isSharedWith(shownSettings_) &&
        state.sources.isSharedWith(shownSources_)) {
        cards_->place();
        return;
    }
    shownFlags_ = flags;
    shownSettings_ = settings;
    shownSources_ = state.sources;
    block_->show(settings, hotKeys_->hotSwitching(), connected);
    cards_->setCompact(std::get<2>(flags));
    const bool keyersShown = ATEMKeyersCard::applies(settings);
    if (keyersShown)
        keyers_->refresh();
    keyersCard_->setHidden(!keyersShown);
    transition_->refresh();
    cards_->place();
}

void ATEMView::wireHotKeys()
{
    hotKeys_->onSource = [this](int source, bool program) {
        if (RouterState::findPort(source, controller_.state().sources))
            controller_.take(source, program ? 0 : 1);
    };
    hotKeys_->onCut = [this] { send(QStringLiteral("cut")); };
    hotKeys_->onAuto = [this] { send(QStringLiteral("auto")); };
    hotKeys_->start();
}

namespace {

bool insideDeviceSidebar(const QWidget *widget)
{
    for (; widget; widget = widget->parentWidget()) {
        if (qobject_cast<const RouterSidebar *>(widget))
            return true;
    }
    return false;
}

} // namespace

// The page takes the keyboard for its hot keys when it appears, except from the device list: an
// operator walking the list with the arrow keys goes on past a switcher.
void ATEMView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    wireHotKeys();
    QWidget *focus = QApplication::focusWidget();
    if (!focus || (!isAncestorOf(focus) && !insideDeviceSidebar(focus)))
        setFocus(Qt::OtherFocusReason);
}

void ATEMView::hideEvent(QHideEvent *event)
{
    hotKeys_->stop();
    QWidget::hideEvent(event);
}

void ATEMView::keyPressEvent(QKeyEvent *event)
{
    // A control reached through Tab keeps its own keys; only the page itself turns them into
    // hot keys.
    QWidget *focus = QApplication::focusWidget();
    const bool controlFocused = focus && focus != this &&
        (qobject_cast<QAbstractButton *>(focus) || qobject_cast<QComboBox *>(focus) ||
         qobject_cast<QAbstractSlider *>(focus) || qobject_cast<ATEMBus *>(focus));
    if (!controlFocused && hotKeys_->handle(event->key(), event->modifiers(), event->nativeScanCode())) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

#include "moc_ATEMView.cpp"
