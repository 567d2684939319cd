#include "control/ReportBounds.h"

#include "core/TextRules.h"

#include <QStringList>

#include <type_traits>

namespace {

namespace E = DriverEvent;

// A name or a label past its bound is cut as the drivers cut one; a sentence with the cut shown.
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

// The kinds of news that carry no text a device words.
template <typename News>
constexpr bool wordless = std::is_same_v<News, E::RouteChanged> || std::is_same_v<News, E::LockChanged> ||
    std::is_same_v<News, E::MuteChanged> || std::is_same_v<News, E::ConfigurationChanged> ||
    std::is_same_v<News, E::PartsUnknown>;

// Hands every name and every sentence of a state, or of an event, to `name` and `sentence`:
// to look at them (a const one) or to cut them.
template <typename State, typename Name>
void eachText(State &state, const Name &name)
{
    name(state.deviceName);
    name(state.model);
    for (auto &port : state.sources)
        name(port.label);
    for (auto &port : state.destinations)
        name(port.label);
    for (auto &level : state.levels)
        name(level.name);
    for (auto &status : state.inputStatus) {
        if (status.format)
            name(*status.format);
    }
}

template <typename Event, typename Name, typename Sentence>
void eachText(Event &event, const Name &name, const Sentence &sentence)
{
    std::visit(
        [&](auto &news) {
            using News = std::remove_cvref_t<decltype(news)>;
            if constexpr (std::is_same_v<News, E::Status> || std::is_same_v<News, E::Error> ||
                          std::is_same_v<News, E::CommandRefused>) {
                sentence(news.text);
            } else if constexpr (std::is_same_v<News, E::Connected> ||
                                 std::is_same_v<News, E::StateReplaced>) {
                eachText(news.state, name);
            } else if constexpr (std::is_same_v<News, E::LabelChanged>) {
                name(news.label);
            } else if constexpr (std::is_same_v<News, E::InputStatusChanged>) {
                if (news.status && news.status->format)
                    name(*news.status->format);
            } else if constexpr (std::is_same_v<News, E::Disconnected>) {
                if (news.reason)
                    sentence(*news.reason);
            } else {
                // A new kind of news is named here with its texts, or as carrying none.
                static_assert(wordless<News>, "every text a kind of news carries is bounded");
            }
        },
        event);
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
    case ReportBounds::Kind::longSettings:
        return QStringLiteral("settings longer than the %1 characters it keeps, which were ignored")
            .arg(settings_.chars);
    case ReportBounds::Kind::crowdedReports:
        return QStringLiteral(
                   "more settings at once than the %1 it keeps, so the rest of that report was ignored")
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
    case ReportBounds::Kind::unknownParts:
        return QStringLiteral("the state of parts it does not have, which was ignored");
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

bool ReportBounds::textsWithin(const RouterDriverEvent &event)
{
    bool within = true;
    eachText(
        event, [&within](const QString &name) { within = within && name.size() <= deviceTextLimit; },
        [&within](const QString &sentence) { within = within && sentence.size() <= deviceMessageLimit; });
    return within;
}

RouterDriverEvent ReportBounds::texts(RouterDriverEvent event)
{
    eachText(event, cutName, cutSentence);
    return event;
}
