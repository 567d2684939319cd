#include "ui/deck/DeckSignalCard.h"

#include "control/RouterController.h"
#include "ui/deck/DeckPanelState.h"
#include "ui/deck/DeckStyle.h"
#include "ui/design/ComboItems.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SettingRow.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString inputFormatKey = QStringLiteral("transport.input video format");
}

DeckSignalCard::DeckSignalCard(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , heading_(new QWidget(this))
    , connections_(new QToolButton(heading_))
    , input_(new QLabel(this))
    , inputMark_(new QLabel(this))
{
    auto *head = new QHBoxLayout(heading_);
    head->setContentsMargins(0, 0, 0, 0);
    head->addWidget(
        new CardLabel(QStringLiteral("Signal"), QStringLiteral("waveform.badge.magnifyingglass"), heading_));
    head->addStretch(1);
    head->addSpacing(8);
    connections_->setAutoRaise(true);
    connections_->setText(QStringLiteral("Connections"));
    connections_->setFont(Font::vtFootnote());
    connections_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    connections_->setLayoutDirection(Qt::RightToLeft);
    connections_->setIcon(SymbolIcon::icon(QStringLiteral("chevron.right")));
    connections_->setAccessibleName(QStringLiteral("Connections"));
    connections_->setToolTip(QStringLiteral("Connections — what the deck reports is plugged in"));
    connect(connections_, &QToolButton::clicked, this, [this] {
        if (onConnections)
            onConnections();
    });
    head->addWidget(connections_);

    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(settingRow(QStringLiteral("Video input"), QStringLiteral("cable.connector"),
                                QStringLiteral("config.video input"),
                                {"SDI", "4xSDI", "HDMI", "component", "composite"}));
    stack->addWidget(DeckStyle::divider(this));
    stack->addWidget(settingRow(QStringLiteral("Audio input"), QStringLiteral("speaker.wave.2"),
                                QStringLiteral("config.audio input"), {"embedded", "XLR", "RCA"}));
    stack->addWidget(DeckStyle::divider(this));
    stack->addWidget(settingRow(QStringLiteral("Timecode input"), QStringLiteral("clock"),
                                QStringLiteral("config.timecode input"),
                                {"external", "embedded", "internal", "preset", "clip"}));
    stack->addWidget(DeckStyle::divider(this));
    auto *inputControl = new QWidget(this);
    auto *inputRow = new QHBoxLayout(inputControl);
    inputRow->setContentsMargins(0, 0, 0, 0);
    inputRow->setSpacing(4);
    inputRow->addWidget(inputMark_);
    followAppearance(inputMark_, [this] { paintInputMark(); });
    inputRow->addWidget(input_);
    input_->setTextFormat(Qt::PlainText);
    stack->addWidget(new SettingRow(QStringLiteral("Input format"), QStringLiteral("tv"), std::nullopt,
                                    inputControl, this));
    stack->addWidget(DeckStyle::divider(this));
    stack->addWidget(settingRow(QStringLiteral("Reference"), QStringLiteral("dot.radiowaves.left.and.right"),
                                QStringLiteral("config.reference source"), {"auto", "input", "external"}));
    stack->addStretch(1);
}

QWidget *DeckSignalCard::settingRow(const QString &title, const QString &symbol, const QString &key,
                                    const QStringList &choices)
{
    auto *box = new QComboBox(this);
    box->setAccessibleName(title);
    box->setProperty("key", key);
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A setting the deck has not reported leaves the picker without a choice; it says so.
    box->setPlaceholderText(QStringLiteral("Not reported"));
    connect(box, &QComboBox::activated, this, [this, box](int index) {
        const QString value = box->itemData(index).toString();
        controller_.setDeviceSetting(box->property("key").toString(), value);
    });
    boxes_.append(box);
    offered_.append(choices);
    return new SettingRow(title, symbol, std::nullopt, box, this);
}

QComboBox *DeckSignalCard::choice(const QString &key) const
{
    for (QComboBox *box : boxes_) {
        if (box->property("key").toString() == key)
            return box;
    }
    return nullptr;
}

void DeckSignalCard::showChoice(QComboBox *box, const QStringList &offered, const DeckPanelState &state)
{
    const QString current = state.value(box->property("key").toString()).value_or(QString());
    QStringList values;
    QStringList labels;
    if (!current.isEmpty() && !offered.contains(current)) {
        values.append(current);
        labels.append(current + QStringLiteral(" — set on this deck"));
    }
    values += offered;
    labels += offered;
    // In place, so that a value the deck reports leaves the open list on the operator's item.
    QList<ComboItems::Item> items;
    for (int i = 0; i < values.size(); ++i)
        items.append({labels.at(i), values.at(i)});
    ComboItems::set(box, items);
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(current.isEmpty() ? -1 : int(values.indexOf(current)));
    box->setEnabled(state.connected && !current.isEmpty());
}

void DeckSignalCard::show(const DeckPanelState &state)
{
    for (int i = 0; i < boxes_.size(); ++i)
        showChoice(boxes_.at(i), offered_.at(i), state);
    const auto input = state.value(inputFormatKey);
    const QString trimmed = input ? HyperDeckConfig::trimHorizontal(*input) : QString();
    if (!trimmed.isEmpty()) {
        DeckStyle::setText(input_, trimmed);
        DeckStyle::setInk(input_, SystemColor::secondaryLabel);
        inputMark_->hide();
        input_->setToolTip(QString());
    } else if (input) {
        DeckStyle::setText(input_, QStringLiteral("No input"));
        DeckStyle::setInk(input_, VTColor::warning);
        inputMissing_ = true;
        paintInputMark();
        inputMark_->show();
        input_->setToolTip(
            QStringLiteral("The deck reports no format arriving on the selected video input."));
    } else {
        DeckStyle::setText(input_, QStringLiteral("Not reported"));
        DeckStyle::setInk(input_, SystemColor::tertiaryLabel);
        inputMissing_ = false;
        paintInputMark();
        inputMark_->show();
        input_->setToolTip(QStringLiteral("This deck has not said anything about its video input."));
    }
}

// A missing input warns; an unreported one is dim.
void DeckSignalCard::paintInputMark()
{
    const DesignEnv env = DesignEnv::current();
    inputMark_->setPixmap(
        inputMissing_ ? SymbolIcon::pixmap(QStringLiteral("exclamationmark.triangle.fill"), 12,
                                           VTColor::ink(VTColor::warning, env.scheme), devicePixelRatioF())
                      : SymbolIcon::pixmap(QStringLiteral("questionmark.circle"), 12,
                                           env.color(SystemColor::tertiaryLabel), devicePixelRatioF()));
}

#include "moc_DeckSignalCard.cpp"
