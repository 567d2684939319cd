#include "drivers/router/lw3/LW3.h"

#include "core/Overloaded.h"
#include "core/TextRules.h"

namespace LW3 {

namespace {

constexpr qsizetype maxMultiSwitchLine = 800;

QString number(int index)
{
    return QString::number(qint64{index} + 1);
}

QString routingCall(const QString &method)
{
    return QStringLiteral("CALL /MEDIA/XP/VIDEO:") + method;
}

QString statusPath(int source)
{
    return QStringLiteral("/MEDIA/PORTS/VIDEO/I") + number(source) + QStringLiteral("/STATUS");
}

QString hint(const Intent &intent, const std::optional<QString> &code)
{
    if (!code)
        return {};
    return std::visit(
        Overloaded{
            [&](const Intents::Route &) {
                return *code == u"E007"
                    ? QStringLiteral(" — the router refuses any route onto a locked output.")
                    : QString();
            },
            [&](const Intents::Salvo &) {
                return *code == u"E007"
                    ? QStringLiteral(" — an output in it is locked. The router still switched the unlocked "
                                     "ones, so the panel now shows what it actually did.")
                    : QString();
            },
            [&](const Intents::Lock &) {
                return *code == u"E002"
                    ? QStringLiteral(" — the router answers this when the output is already locked.")
                    : QString();
            },
            [&](const Intents::Unlock &) {
                return *code == u"E002"
                    ? QStringLiteral(" — the router answers this when the output is already unlocked.")
                    : QString();
            },
            [](const Intents::Rename &) { return QString(); },
        },
        intent);
}

} // namespace

QString portKey(PortKind kind, int index)
{
    return (kind == PortKind::source ? QStringLiteral("I") : QStringLiteral("O")) + number(index);
}

QString signalPresentQuery(int source)
{
    return QStringLiteral("GET ") + statusPath(source) + QStringLiteral(".SignalPresent");
}

QString activeResolutionQuery(int source)
{
    return QStringLiteral("GET ") + statusPath(source) + QStringLiteral(".ActiveResolution");
}

QString inputStatusSubscription(int source)
{
    return QStringLiteral("OPEN ") + statusPath(source);
}

QString switchCommand(int source, int destination)
{
    return routingCall(QStringLiteral("switch(I") + number(source) + QStringLiteral(":O") +
                       number(destination) + u')');
}

std::optional<QString> switchMulti(const QList<Route> &routes, int inputs, int outputs)
{
    if (outputs <= 0 || routes.isEmpty())
        return std::nullopt;
    for (const Route &route : routes) {
        const bool sourceOk = route.source >= 0 && (inputs <= 0 || route.source < inputs);
        if (route.destination < 0 || route.destination >= outputs || !sourceOk)
            return std::nullopt;
    }
    // Only slots up to the last routed output are written, so the list is bounded by the routes.
    int lastOutput = -1;
    for (const Route &route : routes)
        lastOutput = std::max(lastOutput, route.destination);
    QStringList slots(lastOutput + 1);
    for (const Route &route : routes)
        slots[route.destination] = u'I' + number(route.source);
    const QString command = routingCall(QStringLiteral("switchMulti(") + slots.join(u';') + u')');
    if (command.toUtf8().size() + 5 + 2 > maxMultiSwitchLine)
        return std::nullopt;
    return command;
}

QString lockCommand(int destination)
{
    return routingCall(QStringLiteral("lockDestination(O") + number(destination) + u')');
}

QString unlockCommand(int destination)
{
    return routingCall(QStringLiteral("unlockDestination(O") + number(destination) + u')');
}

QString renameCommand(PortKind kind, int index, const QString &name,
                      const std::optional<QString> &connectorType)
{
    const QString value = connectorType ? QString(*connectorType + u';' + escape(name)) : escape(name);
    return QStringLiteral("SET /MEDIA/NAMES/VIDEO.") + portKey(kind, index) + u'=' + value;
}

QString signature(int counter)
{
    return QStringLiteral("%1").arg(counter & 0xFFFF, 4, 16, QLatin1Char('0')).toUpper();
}

QByteArray signedLine(const QString &signature, const QString &command)
{
    return bareLine(signature + u'#' + command);
}

QByteArray bareLine(const QString &command)
{
    return command.toUtf8() + "\r\n";
}

const QSet<QChar> &reserved()
{
    static const QSet<QChar> characters{u'\\', u'{', u'}', u'#', u'%', u'(', u')'};
    return characters;
}

QString escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (reserved().contains(c))
            out.append(u'\\');
        out.append(c);
    }
    return out;
}

QString unescape(const QString &text)
{
    if (!text.contains(u'\\'))
        return text;
    QString out;
    bool pendingBackslash = false;
    for (const QChar c : text) {
        if (!pendingBackslash && c == u'\\') {
            pendingBackslash = true;
            continue;
        }
        if (pendingBackslash && !reserved().contains(c))
            out.append(u'\\');
        out.append(c);
        pendingBackslash = false;
    }
    if (pendingBackslash)
        out.append(u'\\');
    return out;
}

NameValue name(const QString &value)
{
    const qsizetype split = value.indexOf(u';');
    if (split < 0)
        return {std::nullopt, unescape(value)};
    return {value.left(split), unescape(value.mid(split + 1))};
}

QStringList listEntries(const QString &value, int count)
{
    QStringList entries = value.split(u';');
    if (value.endsWith(u';'))
        entries.removeLast();
    if (count > 0 && entries.size() > count)
        entries.resize(count);
    return entries;
}

QString refusal(const QString &action, const Intent &intent, const QString &reply)
{
    // The router's words go into the sentence as a name would, so that the action, the code and
    // the hint around them stay whole however long a reply it sends.
    const auto words = [](QStringView text) { return cutDeviceText(text, deviceTextLimit); };
    const qsizetype percent = reply.indexOf(u'%');
    const QStringView detail = percent < 0 ? QStringView() : QStringView(reply).mid(percent + 1).trimmed();
    std::optional<QString> code;
    QStringView text = detail;
    const qsizetype colon = detail.indexOf(u':');
    if (colon >= 0 && detail.startsWith(u'E')) {
        code = words(detail.left(colon));
        text = detail.mid(colon + 1).trimmed();
    }
    if (text.isEmpty())
        text = reply;
    QString message = action + QStringLiteral(": ") + words(text);
    if (code)
        message += QStringLiteral(" (") + *code + u')';
    return message + hint(intent, code);
}

} // namespace LW3
