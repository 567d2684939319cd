#include "control/ReportBounds.h"

#include "core/Overloaded.h"
#include "core/TextRules.h"

#include <QStringList>

namespace {

// Cuts the text in place when it is longer than `limit`, and only then, so that a list whose
// texts are all within it is not copied.
void cutLonger(QString &text, qsizetype limit)
{
    if (text.size() > limit)
        text = limit == deviceTextLimit ? capDeviceText(text) : cutDeviceText(text, limit);
}

// Cuts the text of each item longer than a name is kept; a list within it is not copied.
template <typename Item>
void cutEach(QList<Item> &list, QString Item::*text)
{
    const auto longer = [text](const Item &item) { return (item.*text).size() > deviceTextLimit; };
    if (std::none_of(list.cbegin(), list.cend(), longer))
        return;
    for (Item &item : list)
        cutLonger(item.*text, deviceTextLimit);
}

} // namespace

ReportBounds::Settings ReportBounds::settingsFor(DriverFactory::DriverType type)
{
    using Type = DriverFactory::DriverType;
    switch (type) {
    case Type::videohub:
    case Type::multiViewDemo:
        return videohubSettings;
    case Type::hyperDeck:
    case Type::hyperDeckDemo:
        return hyperDeckSettings;
    case Type::teranex:
    case Type::teranexDemo:
        return teranexSettings;
    case Type::imagePro:
    case Type::imageProDemo:
        return imageProSettings;
    case Type::hyperDeckTransport:
    case Type::hyperDeckTransportDemo:
        return offloadSettings;
    case Type::swp08:
    case Type::kumo:
    case Type::lightware:
    case Type::extronSIS:
    case Type::quartz:
    case Type::utahRCP3:
    case Type::simulator:
    case Type::atem:
    case Type::atemDemo:
    case Type::superSourceDemo:
    case Type::customDevice:
    case Type::capture:
    case Type::captureDemo:
    case Type::mediaPlayerDemo:
    case Type::pjLink:
    case Type::pjLinkDemo:
    case Type::kiPro:
    case Type::deckGroup:
    case Type::camera:
    case Type::canonController:
    case Type::canonControllerDemo:
    case Type::panasonicController:
    case Type::panasonicControllerDemo:
    case Type::sonyController:
    case Type::sonyControllerDemo:
        return otherSettings;
    }
    return otherSettings;
}

QString ReportBounds::clause(Kind kind) const
{
    const QString ports = QString::number(ReportBounds::ports);
    switch (kind) {
    case ReportBounds::Kind::settings:
        return QStringLiteral(
                   "more settings than the %1 it keeps, so the ones reported longest ago were dropped")
            .arg(settings_.keys);
    case ReportBounds::Kind::sources:
        return QStringLiteral("more than %1 inputs, so the rest are not shown").arg(ports);
    case ReportBounds::Kind::destinations:
        return QStringLiteral("more than %1 outputs, so the rest are not shown").arg(ports);
    case ReportBounds::Kind::levels:
        return QStringLiteral("more than %1 levels, so the rest are not shown").arg(ReportBounds::levels);
    case ReportBounds::Kind::unknownPorts:
        return QStringLiteral("names or signals of ports it does not have, which were ignored");
    case ReportBounds::Kind::crosspoints:
        return QStringLiteral("routes for outputs or levels it does not have, which were ignored");
    }
    return QString();
}

bool ReportBounds::cut(Kind kind, qsizetype count)
{
    if (count <= 0)
        return false;
    qsizetype &total = cut_[static_cast<size_t>(kind)];
    const bool first = total == 0;
    total += count;
    return first;
}

bool ReportBounds::anyCut() const
{
    return std::any_of(cut_.cbegin(), cut_.cend(), [](qsizetype count) { return count > 0; });
}

std::optional<QString> ReportBounds::sentence() const
{
    QStringList clauses;
    for (size_t i = 0; i < cut_.size(); ++i) {
        if (cut_[i] > 0)
            clauses << clause(static_cast<Kind>(i));
    }
    if (clauses.isEmpty())
        return std::nullopt;
    const QString last = clauses.takeLast();
    const QString list =
        clauses.isEmpty() ? last : clauses.join(QStringLiteral(", ")) + QStringLiteral(", and ") + last;
    return QStringLiteral("This device reported ") + list + QLatin1Char('.');
}

RouterState ReportBounds::texts(RouterState state)
{
    cutLonger(state.deviceName, deviceTextLimit);
    cutLonger(state.model, deviceTextLimit);
    cutEach(state.sources, &Port::label);
    cutEach(state.destinations, &Port::label);
    cutEach(state.levels, &RouterLevel::name);
    for (const InputSignalStatus &status : std::as_const(state.inputStatus)) {
        if (status.format && status.format->size() > deviceTextLimit) {
            for (InputSignalStatus &each : state.inputStatus) {
                if (each.format)
                    cutLonger(*each.format, deviceTextLimit);
            }
            break;
        }
    }
    return state;
}

RouterDriverEvent ReportBounds::texts(RouterDriverEvent event)
{
    namespace E = DriverEvent;
    std::visit(Overloaded{
                   [](E::Status &status) { cutLonger(status.text, deviceMessageLimit); },
                   [](E::Connected &connected) { connected.state = texts(std::move(connected.state)); },
                   [](E::StateReplaced &replaced) { replaced.state = texts(std::move(replaced.state)); },
                   [](E::RouteChanged &) {},
                   [](E::LabelChanged &change) { cutLonger(change.label, deviceTextLimit); },
                   [](E::LockChanged &) {},
                   [](E::InputStatusChanged &change) {
                       if (change.status && change.status->format)
                           cutLonger(*change.status->format, deviceTextLimit);
                   },
                   [](E::MuteChanged &) {},
                   [](E::ConfigurationChanged &) {},
                   [](E::Disconnected &disconnected) {
                       if (disconnected.reason)
                           cutLonger(*disconnected.reason, deviceMessageLimit);
                   },
                   [](E::Error &error) { cutLonger(error.text, deviceMessageLimit); },
                   [](E::CommandRefused &refused) { cutLonger(refused.text, deviceMessageLimit); },
               },
               event);
    return event;
}
