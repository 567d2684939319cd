#include "diagnostics/CrashFolderScan.h"

#include "core/Clock.h"
#include "core/Preferences.h"
#include "core/StoreLocation.h"
#include "diagnostics/CrashFiles.h"
#include "diagnostics/CrashParsers.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString lastScanKey = QStringLiteral("crashLastIPSScan");
constexpr qsizetype filesPerScan = 5;
constexpr qint64 defaultLookBackSeconds = 1'209'600;
} // namespace

QString CrashFolderScan::defaultFolder()
{
    return StoreLocation::file(QStringLiteral("Crash Reports"));
}

QString CrashFolderScan::bundleID()
{
    return QStringLiteral("org.vantrel.Vantrel");
}

QList<CrashRecord> CrashFolderScan::scan(const std::optional<QString> &folder,
                                         const std::optional<QDateTime> &since, const QString &programName)
{
    std::optional<QDateTime> cutOff = since;
    if (!cutOff) {
        const QVariant stored = Preferences::settings()->value(lastScanKey);
        if (const auto last =
                stored.typeId() == QMetaType::QString ? Json::parseDate(stored.toString()) : std::nullopt)
            cutOff = *last;
    }
    if (!cutOff)
        cutOff = Clock::now().addSecs(-defaultLookBackSeconds);
    const QString prefix = programName + u'-';
    QList<QFileInfo> kept;
    const QDir directory(folder.value_or(defaultFolder()));
    for (const QFileInfo &entry : directory.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QDateTime changed = entry.lastModified().toUTC();
        if (entry.fileName().startsWith(prefix) && entry.suffix() == u"ips" && changed.isValid() &&
            changed > *cutOff)
            kept.append(entry);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const QFileInfo &a, const QFileInfo &b) {
        return a.lastModified().toUTC() > b.lastModified().toUTC();
    });
    if (kept.size() > filesPerScan)
        kept.resize(filesPerScan);
    if (!folder)
        Preferences::settings()->setValue(lastScanKey, Json::dateText(Clock::now()));
    QList<CrashRecord> records;
    for (const QFileInfo &entry : std::as_const(kept)) {
        const std::optional<QByteArray> bytes = CrashFiles::read(entry.absoluteFilePath());
        if (!bytes)
            continue;
        if (auto record = CrashParsers::parseIPS(*bytes, bundleID()))
            records.append(std::move(*record));
    }
    return records;
}
