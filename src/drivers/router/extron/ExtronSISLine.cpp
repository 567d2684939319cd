#include "drivers/router/extron/ExtronSISLine.h"

namespace ExtronSISLine {

namespace {

template <typename Parsed>
std::optional<Kind> read(std::optional<Parsed> parsed)
{
    return parsed ? std::optional<Kind>(*parsed) : std::nullopt;
}

std::optional<Kind> when(bool matches, Kind kind)
{
    return matches ? std::optional<Kind>(kind) : std::nullopt;
}

} // namespace

const std::vector<Reading> &readings()
{
    const auto size = ExtronSIS::largestSize;
    static const std::vector<Reading> table{
        {{QStringLiteral("Password:")},
         [](const QString &line) {
             return when(line.startsWith(u"Password:") || line == u"Password", PasswordPrompt{});
         }},
        {{QStringLiteral("Login "), QStringLiteral("%1")},
         [](const QString &line) { return when(line.startsWith(u"Login "), LoginNotice{}); }},
        {{QStringLiteral("E"), QStringLiteral("%1")},
         [](const QString &line) { return when(ExtronSIS::isErrorCode(line), ErrorCode{line}); }},
        {{QStringLiteral("Vrb"), QStringLiteral("%1")},
         [](const QString &line) { return when(line.startsWith(u"Vrb"), VerboseConfirmation{}); }},
        {{QStringLiteral("Qik")}, [](const QString &line) { return when(line == u"Qik", TiesChanged{}); }},
        {{QStringLiteral("In"), QStringLiteral("%1 All")},
         [](const QString &line) { return read(ExtronSIS::parseBroadcast(line)); }},
        {{QStringLiteral("Out"), QStringLiteral("# In%1 All"), 1, size},
         [](const QString &line) { return read(ExtronSIS::parseOutIn(line)); }},
        {{QStringLiteral("V"), QStringLiteral("%1X%1 A%1X%1")},
         [](const QString &line) { return read(ExtronSIS::parseInformation(line)); }},
        {{QStringLiteral("60-1546")}, [](const QString &line) { return read(ExtronSIS::readModel(line)); }},
        {{QStringLiteral("1."), QStringLiteral("%1")},
         [](const QString &line) { return when(ExtronSIS::looksLikeFirmware(line), Firmware{}); }},
        {{QStringLiteral("In"), QStringLiteral("%1")},
         [](const QString &line) {
             const std::optional<int> value = ExtronSIS::parseTieValue(line);
             return value ? std::optional<Kind>(TieValue{*value}) : std::nullopt;
         }},
    };
    return table;
}

Kind classify(const QString &line)
{
    for (const Reading &reading : readings())
        if (std::optional<Kind> kind = reading.read(line))
            return *kind;
    return Unrecognised{};
}

bool isAnswer(const Kind &kind)
{
    return !std::holds_alternative<PasswordPrompt>(kind) && !std::holds_alternative<LoginNotice>(kind);
}

} // namespace ExtronSISLine
