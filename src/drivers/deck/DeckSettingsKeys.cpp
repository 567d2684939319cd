#include "drivers/deck/DeckSettingsKeys.h"

#include "core/RouterState.h"
#include "core/TextRules.h"
#include "drivers/deck/HyperDeckConfig.h"

namespace DeckSettingsKeys {

namespace {

QString withoutLineBreaks(const QString &text)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar c : text) {
        if (!isLineBreak(c))
            kept += c;
    }
    return kept;
}

// A setting name goes into the line as it is, so it must not be able to end the line or add a
// parameter of its own.
bool isSafeSettingName(const QString &name)
{
    if (name.isEmpty())
        return false;
    return std::none_of(name.cbegin(), name.cend(), [](QChar c) {
        return c == u':' || isLineBreak(c) || c.category() == QChar::Other_Control;
    });
}

QString argumentOr(const QStringList &parts, const QString &fallback)
{
    return parts.size() > 1 ? parts.at(1) : fallback;
}

std::optional<QString> formatLine(const QStringList &parts)
{
    if (parts.size() < 3)
        return std::nullopt;
    if (parts.at(1) == QStringLiteral("confirm"))
        return QStringLiteral("format: confirm: ") + parts.at(2);
    QStringList pieces = parts.at(2).split(u'/');
    while (pieces.size() > 3) {
        pieces[2] += u'/' + pieces.takeAt(3);
    }
    pieces.removeAll(QString());
    if (pieces.size() < 2)
        return std::nullopt;
    QString line =
        QStringLiteral("format: slot id: ") + pieces.at(0) + QStringLiteral(" prepare: ") + pieces.at(1);
    const QString name = pieces.size() > 2 ? trimSpacesAndTabs(pieces.at(2)) : QString();
    if (!name.isEmpty())
        line += QStringLiteral(" name: ") + name;
    return line;
}

std::optional<QString> commandLine(const QString &value)
{
    const QStringList parts = commandParts(value);
    if (parts.isEmpty())
        return std::nullopt;
    const QString &verb = parts.at(0);
    const qsizetype count = parts.size();
    if (verb == u"play") {
        if (count == 3)
            return QStringLiteral("play: loop: ") + parts.at(1) + QStringLiteral(" single clip: ") +
                parts.at(2);
        return QStringLiteral("play");
    }
    if (verb == u"stop")
        return QStringLiteral("stop");
    if (verb == u"record") {
        if (count == 3 && parts.at(1) == u"name" && !trimSpacesAndTabs(parts.at(2)).isEmpty())
            return QStringLiteral("record: name: ") + parts.at(2);
        return QStringLiteral("record");
    }
    if (verb == u"preview")
        return QStringLiteral("preview: enable: ") + argumentOr(parts, QStringLiteral("true"));
    if (verb == u"remote")
        return QStringLiteral("remote: enable: ") + argumentOr(parts, QStringLiteral("true"));
    if (verb == u"shuttle")
        return QStringLiteral("shuttle: speed: ") + argumentOr(parts, QStringLiteral("0"));
    if (verb == u"slot")
        return QStringLiteral("slot select: slot id: ") + argumentOr(parts, QStringLiteral("1"));
    if (verb == u"identify")
        return QStringLiteral("identify: enable: ") + argumentOr(parts, QStringLiteral("true"));
    if (verb == u"unblock")
        return QStringLiteral("slot unblock: slot id: ") + argumentOr(parts, QStringLiteral("1"));
    if (verb == u"clips")
        return QStringLiteral("clips get");
    if (verb == u"reboot")
        return QStringLiteral("reboot");
    if (verb == u"nas" && count > 1 && parts.at(1) == u"refresh")
        return QStringLiteral("nas discovered");
    if (verb == u"nas" && count > 1 && parts.at(1) == u"deselect")
        return QStringLiteral("nas deselect");
    if (verb == u"drive" && count > 1 && parts.at(1) == u"refresh")
        return QStringLiteral("external drive list");
    if (verb == u"drive" && count == 3 && parts.at(1) == u"select")
        return QStringLiteral("external drive select: device: ") + parts.at(2);
    if (verb == u"goto" && count == 3) {
        const QString what = parts.at(1) == u"clip" ? QStringLiteral("clip id") : parts.at(1);
        return QStringLiteral("goto: ") + what + QStringLiteral(": ") + parts.at(2);
    }
    if (verb == u"format")
        return formatLine(parts);
    return std::nullopt;
}

} // namespace

QStringList commandParts(const QString &value)
{
    QStringList parts;
    qsizetype from = 0;
    for (int splits = 0; splits < 2; ++splits) {
        const qsizetype colon = value.indexOf(u':', from);
        if (colon < 0)
            break;
        parts.append(value.mid(from, colon - from));
        from = colon + 1;
    }
    parts.append(value.mid(from));
    parts.removeAll(QString());
    return parts;
}

QString slotKey(qint64 slot, const QString &field)
{
    return QStringLiteral("slot.") + QString::number(slot) + u'.' + field;
}

std::optional<QString> wireCommand(const QString &key, const QString &value)
{
    if (key.startsWith(configPrefix)) {
        const QString name = key.mid(configPrefix.size());
        if (!isSafeSettingName(name))
            return std::nullopt;
        return QStringLiteral("configuration: ") + name + QStringLiteral(": ") + withoutLineBreaks(value);
    }
    if (key == command)
        return commandLine(withoutLineBreaks(value));
    return std::nullopt;
}

RouterState deckState(const QString &deviceName, const QString &model, RouterVendor vendor)
{
    RouterState state;
    state.deviceName = deviceName;
    state.model = model;
    state.vendor = vendor;
    state.levels = {RouterLevel{0, QStringLiteral("Video"), LevelKind::video}};
    return state;
}

QList<std::pair<QString, QString>> sendOrder(const QMap<QString, QString> &settings)
{
    QList<std::pair<QString, QString>> configuration;
    QList<std::pair<QString, QString>> rest;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it)
        (it.key().startsWith(configPrefix) ? configuration : rest).append({it.key(), it.value()});
    return configuration + rest;
}

} // namespace DeckSettingsKeys
