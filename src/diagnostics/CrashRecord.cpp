#include "diagnostics/CrashRecord.h"

#include "core/JsonFields.h"
#include "diagnostics/Redactor.h"
#include "reports/AppIdentity.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QJsonArray>
#include <QUuid>

namespace {

QJsonValue offsetValue(quint64 offset)
{
    return offset <= quint64(std::numeric_limits<qint64>::max()) ? QJsonValue(qint64(offset))
                                                                 : QJsonValue(double(offset));
}

std::optional<quint64> offsetFrom(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    if (const auto whole = Json::integer(value))
        return *whole < 0 ? 0 : quint64(*whole);
    const double number = value.toDouble();
    return number > 0 && number < 1.8e19 ? quint64(number) : 0;
}

QJsonObject frameJson(const CrashFrame &frame)
{
    return {{QStringLiteral("image"), frame.image},
            {QStringLiteral("uuid"), frame.uuid},
            {QStringLiteral("offset"), offsetValue(frame.offset)},
            {QStringLiteral("symbol"), frame.symbol}};
}

Json::Result<CrashFrame> frameFrom(const QJsonObject &object)
{
    Json::Fields read;
    CrashFrame frame;
    frame.image = read(Json::requiredString(object, QLatin1StringView("image")));
    frame.uuid = read(Json::requiredString(object, QLatin1StringView("uuid")));
    frame.offset =
        read(offsetFrom(object.value(u"offset")), QLatin1StringView("offset"), QLatin1StringView("a number"));
    frame.symbol = read(Json::requiredString(object, QLatin1StringView("symbol")));
    if (!read)
        return read.failure();
    return frame;
}

Json::Result<CrashThread> threadFrom(const QJsonObject &object)
{
    Json::Fields read;
    CrashThread thread;
    thread.crashed = read(Json::requiredBool(object, QLatin1StringView("crashed")));
    thread.name = read(Json::requiredString(object, QLatin1StringView("name")));
    const QJsonValue frames = object.value(u"frames");
    if (!frames.isArray())
        read.fail(Json::wrongType(QLatin1StringView("frames"), QLatin1StringView("a list")));
    for (const QJsonValue &value : frames.toArray())
        thread.frames.append(read(value.isObject()
                                      ? frameFrom(value.toObject())
                                      : std::unexpected(QStringLiteral("A frame is no object."))));
    if (!read)
        return read.failure();
    return thread;
}

template <typename T, typename Parse>
QList<T> listFrom(Json::Fields &read, const QJsonObject &object, QLatin1StringView key, Parse parse)
{
    QList<T> list;
    const QJsonValue value = object.value(key);
    if (!value.isArray()) {
        read.fail(value.isUndefined() ? Json::missingKey(key)
                                      : Json::wrongType(key, QLatin1StringView("a list")));
        return list;
    }
    for (const QJsonValue &element : value.toArray())
        list.append(read(element.isObject() ? parse(element.toObject())
                                            : Json::Result<T>(std::unexpected(Json::wrongType(
                                                  key, QLatin1StringView("a list of objects"))))));
    return list;
}

QString cleanedSymbol(QString symbol)
{
    const qsizetype plus = symbol.lastIndexOf(QStringLiteral(" + "));
    if (plus >= 0)
        symbol.truncate(plus);
    const qsizetype in = symbol.lastIndexOf(QStringLiteral(" in "));
    if (in >= 0)
        symbol = symbol.mid(in + 4);
    return symbol;
}

QString processName()
{
    const QString path = QCoreApplication::applicationFilePath();
    return path.isEmpty() ? QCoreApplication::applicationName() : QFileInfo(path).fileName();
}

} // namespace

QString CrashRecord::newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
}

QString CrashRecord::title() const
{
    const QString base =
        !exceptionType.isEmpty() ? exceptionType : crashKindNames.rawValue(kind).replace(u'_', u' ');
    const QString own = appImage.isEmpty() ? processName() : appImage;
    const auto crashed = std::ranges::find_if(threads, &CrashThread::crashed);
    if (crashed == threads.end())
        return base;
    for (const CrashFrame &frame : crashed->frames) {
        if (frame.image == own && !frame.symbol.isEmpty())
            return base + QStringLiteral(" in ") + cleanedSymbol(frame.symbol);
    }
    return base;
}

QJsonObject CrashRecord::payload(const Redactor &redactor, const std::optional<QString> &installID) const
{
    QJsonArray threadList;
    for (const CrashThread &thread : threads) {
        QJsonArray frames;
        for (const CrashFrame &frame : thread.frames)
            frames.append(frameJson(frame));
        threadList.append(QJsonObject{{QStringLiteral("crashed"), thread.crashed},
                                      {QStringLiteral("name"), redactor.redact(thread.name)},
                                      {QStringLiteral("frames"), frames}});
    }
    QJsonObject crash{
        {QStringLiteral("source"), crashSourceNames.rawValue(source)},
        {QStringLiteral("kind"), crashKindNames.rawValue(kind)},
        {QStringLiteral("count"), 1},
        {QStringLiteral("occurred_at"), Json::dateText(occurredAt)},
        {QStringLiteral("app_version"), appVersion},
        {QStringLiteral("build"), build},
        {QStringLiteral("os_version"), osVersion},
        {QStringLiteral("exception"),
         QJsonObject{{QStringLiteral("type"), exceptionType},
                     {QStringLiteral("signal"), signal},
                     {QStringLiteral("codes"), codes},
                     {QStringLiteral("reason"), redactor.redact(reason)}}},
        {QStringLiteral("duration_ms"), durationMs},
        {QStringLiteral("threads"), threadList},
    };
    if (!breadcrumbs.isEmpty()) {
        QJsonArray crumbs;
        for (const LogEntry &entry : breadcrumbs)
            crumbs.append(QJsonObject{{QStringLiteral("at"), Json::dateText(entry.at)},
                                      {QStringLiteral("level"), rawValue(entry.level)},
                                      {QStringLiteral("subsystem"), rawValue(entry.subsystem)},
                                      {QStringLiteral("message"), redactor.redact(entry.message)}});
        crash.insert(QStringLiteral("breadcrumbs"), crumbs);
    }
    QJsonObject info;
    const QMap<QString, QString> identity = AppIdentity::info();
    for (auto it = identity.cbegin(); it != identity.cend(); ++it)
        info.insert(it.key(), it.value());
    QJsonObject document{
        {QStringLiteral("schema"), 1},      {QStringLiteral("type"), QStringLiteral("crash")},
        {QStringLiteral("client_id"), id},  {QStringLiteral("app"), QStringLiteral("vantrel")},
        {QStringLiteral("app_info"), info}, {QStringLiteral("crash"), crash}};
    if (installID)
        document.insert(QStringLiteral("install_id"), *installID);
    return document;
}

QJsonObject CrashRecord::toJson() const
{
    QJsonArray threadList;
    for (const CrashThread &thread : threads) {
        QJsonArray frames;
        for (const CrashFrame &frame : thread.frames)
            frames.append(frameJson(frame));
        threadList.append(QJsonObject{{QStringLiteral("crashed"), thread.crashed},
                                      {QStringLiteral("name"), thread.name},
                                      {QStringLiteral("frames"), frames}});
    }
    QJsonArray crumbs;
    for (const LogEntry &entry : breadcrumbs)
        crumbs.append(entry.toJson());
    QJsonObject object{
        {QStringLiteral("id"), id},
        {QStringLiteral("source"), crashSourceNames.rawValue(source)},
        {QStringLiteral("kind"), crashKindNames.rawValue(kind)},
        {QStringLiteral("occurredAt"), Json::dateText(occurredAt)},
        {QStringLiteral("appVersion"), appVersion},
        {QStringLiteral("build"), build},
        {QStringLiteral("osVersion"), osVersion},
        {QStringLiteral("exceptionType"), exceptionType},
        {QStringLiteral("signal"), signal},
        {QStringLiteral("codes"), codes},
        {QStringLiteral("reason"), reason},
        {QStringLiteral("durationMs"), durationMs},
        {QStringLiteral("threads"), threadList},
        {QStringLiteral("breadcrumbs"), crumbs},
        {QStringLiteral("incidentKey"), incidentKey},
        {QStringLiteral("state"), crashStateNames.rawValue(state)},
        {QStringLiteral("appImage"), appImage},
    };
    if (serverID)
        object.insert(QStringLiteral("serverID"), *serverID);
    return object;
}

Json::Result<CrashRecord> CrashRecord::fromJson(const QJsonObject &object)
{
    Json::Fields read;
    auto text = [&](const char *key) { return read(Json::requiredString(object, QLatin1StringView(key))); };
    CrashRecord record;
    record.id = text("id");
    const QString source = text("source");
    const QString kind = text("kind");
    record.occurredAt = read(Json::requiredDate(object, QLatin1StringView("occurredAt")));
    record.appVersion = text("appVersion");
    record.build = text("build");
    record.osVersion = text("osVersion");
    record.exceptionType = text("exceptionType");
    record.signal = text("signal");
    record.codes = text("codes");
    record.reason = text("reason");
    record.durationMs = read(Json::requiredInteger(object, QLatin1StringView("durationMs")));
    record.threads = listFrom<CrashThread>(read, object, QLatin1StringView("threads"), threadFrom);
    record.breadcrumbs =
        listFrom<LogEntry>(read, object, QLatin1StringView("breadcrumbs"), LogEntry::fromJson);
    record.incidentKey = text("incidentKey");
    const QString state = text("state");
    record.serverID = read(Json::optionalString(object, QLatin1StringView("serverID")));
    record.appImage = text("appImage");
    record.source =
        read(crashSourceNames.fromRaw(source), QLatin1StringView("source"), QLatin1StringView("a source"));
    record.kind = read(crashKindNames.fromRaw(kind), QLatin1StringView("kind"), QLatin1StringView("a kind"));
    record.state =
        read(crashStateNames.fromRaw(state), QLatin1StringView("state"), QLatin1StringView("a state"));
    if (!read)
        return read.failure();
    return record;
}
