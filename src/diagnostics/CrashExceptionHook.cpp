#include "diagnostics/CrashExceptionHook.h"

#include "core/Clock.h"
#include "diagnostics/CrashFiles.h"
#include "diagnostics/LoadedImages.h"
#include "reports/AppIdentity.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QThread>

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <execinfo.h>
#include <typeinfo>

namespace {

QString pendingPath;
std::terminate_handler previousHandler = nullptr;

QString demangled(const char *name)
{
    int status = 0;
    char *text = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    const QString result = status == 0 && text ? QString::fromUtf8(text) : QString::fromUtf8(name);
    std::free(text);
    return result;
}

std::pair<QString, QString> currentException()
{
    const std::type_info *type = abi::__cxa_current_exception_type();
    if (!type)
        return {QStringLiteral("std::terminate"), QString()};
    QString reason;
    try {
        throw;
    } catch (const std::exception &e) {
        reason = QString::fromUtf8(e.what());
    } catch (...) { }
    return {demangled(type->name()), reason};
}

QJsonArray stackFrames()
{
    void *addresses[65];
    const int count = ::backtrace(addresses, 65);
    const QList<LoadedImage> images = LoadedImages::current();
    QJsonArray frames;
    // Frame 0 is this function's caller inside the handler; the rest lead to the throw.
    for (int i = 1; i < count; ++i) {
        const quintptr address = quintptr(addresses[i]);
        const std::optional<LoadedImage> image = LoadedImages::containing(images, address);
        frames.append(QJsonObject{{QStringLiteral("image"), image ? image->name : QStringLiteral("?")},
                                  {QStringLiteral("uuid"), image ? image->buildID : QString()},
                                  {QStringLiteral("offset"), image ? qint64(address - image->base) : 0},
                                  {QStringLiteral("symbol"), LoadedImages::symbolAt(address, true)}});
    }
    return frames;
}

QString threadName()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread())
        return QStringLiteral("main");
    return QThread::currentThread()->objectName();
}

[[noreturn]] void onTerminate()
{
    const auto [name, reason] = currentException();
    const QJsonObject object{{QStringLiteral("name"), name},
                             {QStringLiteral("reason"), reason},
                             {QStringLiteral("at"), Json::dateText(Clock::now())},
                             {QStringLiteral("version"), AppIdentity::version()},
                             {QStringLiteral("build"), AppIdentity::build()},
                             {QStringLiteral("frames"), stackFrames()},
                             {QStringLiteral("thread"), threadName()}};
    CrashFiles::writePrivate(pendingPath, QJsonDocument(object).toJson(QJsonDocument::Compact));
    if (previousHandler)
        previousHandler();
    std::abort();
}

QString textOf(const QJsonObject &object, QStringView key, const QString &fallback = {})
{
    const QJsonValue value = object.value(key);
    return value.isString() ? value.toString() : fallback;
}

} // namespace

void CrashExceptionHook::install(const QString &pendingFile)
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    pendingPath = pendingFile;
    previousHandler = std::set_terminate(onTerminate);
}

std::optional<CrashRecord> CrashExceptionHook::collectPending(const QString &pendingFile)
{
    const std::optional<QByteArray> bytes = CrashFiles::read(pendingFile);
    if (!bytes)
        return std::nullopt;
    QFile::remove(pendingFile);
    const QJsonDocument document = QJsonDocument::fromJson(*bytes);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    CrashThread thread{true, textOf(object, u"thread"), {}};
    for (const QJsonValue &value : object.value(u"frames").toArray()) {
        if (!value.isObject())
            continue;
        const QJsonObject frame = value.toObject();
        const QJsonValue offset = frame.value(u"offset");
        thread.frames.append({textOf(frame, u"image", QStringLiteral("?")), textOf(frame, u"uuid"),
                              offset.isDouble() && offset.toDouble() > 0 ? quint64(offset.toInteger()) : 0,
                              textOf(frame, u"symbol")});
    }
    const QJsonValue at = object.value(u"at");
    CrashRecord record;
    record.source = CrashRecord::Source::nsexception;
    record.kind = CrashRecord::Kind::exception;
    static const QRegularExpression wholeSeconds(QStringLiteral("^[^.]*Z$"));
    const auto when = at.isString() && wholeSeconds.match(at.toString()).hasMatch()
        ? Json::parseDate(at.toString())
        : std::nullopt;
    record.occurredAt = when.value_or(Clock::now());
    record.appVersion = textOf(object, u"version");
    record.build = textOf(object, u"build");
    record.osVersion = AppIdentity::osVersion();
    record.exceptionType = textOf(object, u"name", QStringLiteral("NSException"));
    record.reason = textOf(object, u"reason");
    record.threads = {thread};
    record.incidentKey = QStringLiteral("exc:") + textOf(object, u"at");
    return record;
}
