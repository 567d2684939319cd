/*
 * Builds a column of labelled rows from the controller's raw settings map and rewrites their texts
 * whenever the controller signals a change. fact() makes each row and files its label in values_
 * under the title; show() finds the labels again by the same titles, so the constructor must
 * create the rows before its first call to show(). The static reading() and media() turn the map
 * into text and touch no widget.
 */
#include "ui/deck/KiProDeckCard.h"

#include "control/RouterController.h"
#include "ui/deck/DeckFacts.h"
#include "ui/deck/DeckLamps.h"
#include "ui/deck/DeckStyle.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SettingRow.h"
#include "ui/design/VTNotice.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {
const QString notReported = QStringLiteral("not reported by this unit");

// A missing list counts as empty, so nothing is offered then. The match is on a whole entry
// between commas, not on part of one.
bool offers(const QMap<QString, QString> &config, const QString &parameter)
{
    return DeckFacts::value(config, QStringLiteral("kipro.offered"))
        .value_or(QString())
        .split(u',', Qt::SkipEmptyParts)
        .contains(parameter);
}
} // namespace

KiProDeckCard::KiProDeckCard(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , dataLan_(
          new VTNotice(VTNotice::Level::warning, QStringLiteral("In Data - LAN mode"),
                       QStringLiteral("The unit locks play and record while its media is shared over the "
                                      "network. Switch it back to Record-Play on the Ki Pro (menu 12.1)."),
                       QStringLiteral("network"), nullptr, this))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(10);
    stack->addWidget(
        fact(QStringLiteral("Model"), QStringLiteral("info.circle"),
             QStringLiteral("Judged from the settings it lists; a Ki Pro does not name its model.")));
    stack->addWidget(fact(QStringLiteral("Transport"), QStringLiteral("playpause"), std::nullopt));
    stack->addWidget(fact(QStringLiteral("Current clip"), QStringLiteral("film"), std::nullopt));
    stack->addWidget(fact(QStringLiteral("Media"), QStringLiteral("externaldrive"), std::nullopt));
    stack->addWidget(dataLan_);
    stack->addWidget(DeckStyle::divider(this));
    stack->addWidget(DeckStyle::footnote(
        QStringLiteral(
            "Play, stop, record, wind and clip stepping use the transport commands in AJA's REST guide, sent "
            "only when this unit lists them the same way. Clip lists, clip naming and record settings will "
            "follow once a real unit has shown its settings — Vantrel has not met a Ki Pro yet."),
        SystemColor::secondaryLabel, this));
    stack->addStretch(1);
    // Fills the rows at once, as the signal only comes with a later change.
    show(controller.deviceConfig().raw);
    // Naming this as the context ends the connection with the card, so the lambda cannot run on a
    // destroyed one.
    connect(&controller, &RouterController::changed, this,
            [this, &controller] { show(controller.deviceConfig().raw); });
}

// The title is also the key in values_, so it must be unique and match the literal used in show().
// A second row with the same title would replace the first label in the map.
QWidget *KiProDeckCard::fact(const QString &title, const QString &symbol,
                             const std::optional<QString> &footnote)
{
    auto *label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Font::vtSupport());
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    label->setAccessibleName(title);
    values_.insert(title, label);
    return new SettingRow(title, symbol, footnote, label, this);
}

// A reported value wins, and an empty one reads as "none". Without a value, a parameter the unit
// offers is still awaited, and any other counts as not reported.
QString KiProDeckCard::reading(const QMap<QString, QString> &config, const QString &parameter,
                               const QString &key)
{
    if (const auto value = DeckFacts::value(config, key))
        return value->isEmpty() ? QStringLiteral("none") : *value;
    return offers(config, parameter) ? QStringLiteral("waiting for the unit") : notReported;
}

// Takes the same order of cases as reading(), then adds the slot if DeckLamps finds one: storage S
// in slot 2 gives "Slot 2 (S)", and without a slot just "S".
QString KiProDeckCard::media(const QMap<QString, QString> &config)
{
    const auto storage = DeckFacts::value(config, QStringLiteral("kipro.storage"));
    if (!storage)
        return offers(config, QStringLiteral("eParamID_StoragePath")) ? QStringLiteral("waiting for the unit")
                                                                      : notReported;
    if (storage->isEmpty())
        return QStringLiteral("none");
    if (const auto slot = DeckLamps::kiProSlot(config))
        return QStringLiteral("Slot ") + QString::number(*slot) + QStringLiteral(" (") + *storage + u')';
    return *storage;
}

// This overload hides QWidget::show() for callers holding a KiProDeckCard. Each call rewrites
// every row, so a value that has left the map does not linger.
void KiProDeckCard::show(const QMap<QString, QString> &config)
{
    const auto family = DeckFacts::value(config, QStringLiteral("kipro.family"));
    QLabel *model = values_.value(QStringLiteral("Model"));
    DeckStyle::setText(model, family.value_or(notReported));
    DeckStyle::setInk(model, family ? SystemColor::label : SystemColor::secondaryLabel);
    DeckStyle::setText(
        values_.value(QStringLiteral("Transport")),
        reading(config, QStringLiteral("eParamID_TransportState"), QStringLiteral("kipro.state")));
    DeckStyle::setText(values_.value(QStringLiteral("Current clip")),
                       reading(config, QStringLiteral("eParamID_CurrentClip"), QStringLiteral("kipro.clip")));
    DeckStyle::setText(values_.value(QStringLiteral("Media")), media(config));
    dataLan_->setVisible(DeckFacts::isTrue(config, QStringLiteral("kipro.data lan")));
}

#include "moc_KiProDeckCard.cpp"
