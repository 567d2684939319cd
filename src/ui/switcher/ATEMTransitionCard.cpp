/*
 * Connects the transition controls to the controller in both directions. Operator actions become
 * short text values that send() writes to the device setting "command", while refresh() reads the
 * device's configuration and connection state and updates every control from them. Nothing chosen
 * here is stored in the card, so the reported settings decide what it shows after each refresh.
 * The next-transition row and the T-bar do their own work and only hand their results to send().
 */
#include "ui/switcher/ATEMTransitionCard.h"

#include "control/RouterController.h"
#include "ui/design/Font.h"
#include "ui/design/SettingRow.h"
#include "ui/switcher/ATEMNextRow.h"
#include "ui/switcher/ATEMTBar.h"
#include "ui/switcher/SwitcherLooks.h"
#include "ui/switcher/SwitcherReadings.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

ATEMTransitionCard::ATEMTransitionCard(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , style_(new QComboBox)
    , next_(new ATEMNextRow)
    , rate_(new QLabel)
    , up_(new QToolButton)
    , down_(new QToolButton)
{
    // Items are added in the order of allStyles, so an item's index doubles as an index into that
    // array when the operator picks one.
    for (const ATEMConfig::Style style : ATEMConfig::allStyles)
        style_->addItem(ATEMConfig::label(style));
    style_->setAccessibleName(tr("Style"));
    SwitcherLooks::tabFocusOnly(style_);
    // activated fires only for a choice by the user, not for setCurrentIndex(), so refresh() can
    // move the box without sending a command. The command word is the label in lower case, which
    // means that rewording a label also changes what is sent.
    connect(style_, &QComboBox::activated, this, [this](int index) {
        send(QStringLiteral("style:") + ATEMConfig::label(ATEMConfig::allStyles[size_t(index)]).toLower());
    });
    connect(next_, &ATEMNextRow::command, this, &ATEMTransitionCard::send);

    auto *stepper = new QWidget;
    auto *stepperRow = new QHBoxLayout(stepper);
    stepperRow->setContentsMargins(0, 0, 0, 0);
    stepperRow->setSpacing(4);
    rate_->setFont(Font::vtNumeric());
    stepperRow->addWidget(rate_);
    for (auto [button, arrow, step, name] : {std::tuple{down_, Qt::LeftArrow, -1, tr("Fewer frames")},
                                             std::tuple{up_, Qt::RightArrow, 1, tr("More frames")}}) {
        button->setArrowType(arrow);
        button->setAccessibleName(name);
        button->setAutoRaise(false);
        SwitcherLooks::tabFocusOnly(button);
        // step is captured by value, so each arrow keeps its own -1 or 1 after the loop has ended.
        connect(button, &QToolButton::clicked, this, [this, step] { adjustRate(step); });
        stepperRow->addWidget(button);
    }

    auto *rows = new QWidget;
    auto *stack = new QVBoxLayout(rows);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);
    stack->addWidget(new SettingRow(tr("Style"), QStringLiteral("wand.and.rays"), std::nullopt, style_));
    stack->addWidget(SwitcherLooks::horizontalDivider(rows));
    stack->addWidget(next_);
    stack->addWidget(SwitcherLooks::horizontalDivider(rows));
    rateRow_ = new SettingRow(tr("Mix rate"), QStringLiteral("timer"),
                              tr("Frames this style takes. Each style keeps its own."), stepper);
    stack->addWidget(rateRow_);
    // The stretch gathers spare height below the rows, and the stretch factor given to rows
    // further down keeps the T-bar at the card's lower edge.
    stack->addStretch(1);

    // A lever position of 5000 goes out as "tbar:5000".
    tBar_ = new ATEMTBar([this](int position) { send(QStringLiteral("tbar:") + QString::number(position)); });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    column->addWidget(rows, 1);
    column->addWidget(SwitcherLooks::horizontalDivider(this));
    column->addWidget(tBar_);
    // Has to come last: refresh() uses rateRow_ and tBar_, which are created in this body and not
    // in the initializer list.
    refresh();
}

void ATEMTransitionCard::send(const QString &value)
{
    controller_.setDeviceSetting(QStringLiteral("command"), value);
}

void ATEMTransitionCard::adjustRate(int step)
{
    // Style and rate are read at the moment of the press, so a step applies to the style the
    // device reports and not to whatever the box happens to show.
    const auto &settings = controller_.deviceConfig().raw;
    send(SwitcherReadings::rateCommand(settings, SwitcherReadings::style(settings), step));
}

void ATEMTransitionCard::refresh()
{
    using namespace SwitcherReadings;
    const auto &settings = controller_.deviceConfig().raw;
    const bool connected = controller_.isConnected();
    const ATEMConfig::Style current = SwitcherReadings::style(settings);
    // Here the enumerator's value serves as the item index, so allStyles has to list the styles in
    // the order of their values, starting from 0.
    if (style_->currentIndex() != int(current))
        style_->setCurrentIndex(int(current));
    style_->setEnabled(connected);
    next_->show(settings, connected);
    rateRow_->titleLabel()->setText(ATEMConfig::label(current) + tr(" rate"));
    rate_->setText(rateText(settings, current));
    up_->setEnabled(connected);
    down_->setEnabled(connected);
    tBar_->show(decimal(settings, QStringLiteral("transition.position")),
                flag(settings, QStringLiteral("transition.active")), connected);
}

#include "moc_ATEMTransitionCard.cpp"
