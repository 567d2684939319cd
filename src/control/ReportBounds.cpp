#include "control/ReportBounds.h"

#include "core/Overloaded.h"
#include "core/TextRules.h"

#include <QStringList>

#include <algorithm>

namespace {

// A name or a label past its bound is cut as the drivers cut one; a sentence with the cut shown.
// Only a text past its bound is touched, so that a state within them is not copied.
void cutName(QString &text)
{
    if (text.size() > deviceTextLimit)
        text = capDeviceText(text);
}

void cutSentence(QString &text)
{
    if (text.size() > deviceMessageLimit)
        text = cutDeviceText(text);
}

template <typename Item>
void cutNames(QList<Item> &list, QString Item::*name)
{
    const auto longer = [name](const Item &item) { return (item.*name).size() > deviceTextLimit; };
    if (std::none_of(list.cbegin(), list.cend(), longer))
        return;
    for (Item &item : list)
        cutName(item.*name);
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
    cutName(state.deviceName);
    cutName(state.model);
    cutNames(state.sources, &Port::label);
    cutNames(state.destinations, &Port::label);
    cutNames(state.levels, &RouterLevel::name);
    const auto longer = [](const InputSignalStatus &status) {
        return status.format && status.format->size() > deviceTextLimit;
    };
    if (std::any_of(state.inputStatus.cbegin(), state.inputStatus.cend(), longer)) {
        for (InputSignalStatus &status : state.inputStatus) {
            if (status.format)
                cutName(*status.format);
        }
    }
    return state;
}

RouterDriverEvent ReportBounds::texts(RouterDriverEvent event)
{
    namespace E = DriverEvent;
    std::visit(Overloaded{
                   [](E::Status &status) { cutSentence(status.text); },
                   [](E::Connected &connected) { connected.state = texts(std::move(connected.state)); },
                   [](E::StateReplaced &replaced) { replaced.state = texts(std::move(replaced.state)); },
                   [](E::RouteChanged &) {},
                   [](E::LabelChanged &change) { cutName(change.label); },
                   [](E::LockChanged &) {},
                   [](E::InputStatusChanged &change) {
                       if (change.status && change.status->format)
                           cutName(*change.status->format);
                   },
                   [](E::MuteChanged &) {},
                   [](E::ConfigurationChanged &) {},
                   [](E::Disconnected &disconnected) {
                       if (disconnected.reason)
                           cutSentence(*disconnected.reason);
                   },
                   [](E::Error &error) { cutSentence(error.text); },
                   [](E::CommandRefused &refused) { cutSentence(refused.text); },
               },
               event);
    return event;
}
