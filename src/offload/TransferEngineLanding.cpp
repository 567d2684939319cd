#include "offload/TransferEngine.h"

#include "core/TextRules.h"

#include <QFileInfo>

#include <algorithm>

namespace {

constexpr qsizetype maxNameBytes = 200;
constexpr qsizetype keptScalars = 120;
constexpr int lastLevel = 64;
const QString markerName = QStringLiteral(".vantrel-deck");

// The file name, then the name with one more parent folder in front each time.
QStringList candidates(const QStringList &pieces)
{
    QStringList list;
    QString name;
    for (qsizetype i = pieces.size() - 1; i >= 0; --i) {
        name = name.isEmpty() ? pieces[i] : pieces[i] + u'_' + name;
        list << name;
    }
    return list;
}

QString hashedName(const QString &path, const QStringList &pieces)
{
    const QString joined = pieces.isEmpty() ? QStringLiteral("clip") : pieces.join(u'_');
    return TransferEngine::safeLandingName(joined) + u'-' + TransferEngine::shortHash(path);
}

QString firstScalars(const QString &text, qsizetype count)
{
    qsizetype at = 0;
    for (qsizetype taken = 0; taken < count && at < text.size(); ++taken)
        at += (text[at].isHighSurrogate() && at + 1 < text.size()) ? 2 : 1;
    return text.left(at);
}

} // namespace

QHash<QString, QString> TransferEngine::landingNames(const QStringList &paths)
{
    QHash<QString, QString> result;
    QSet<QString> taken{markerName};
    QStringList pending = paths;
    std::sort(pending.begin(), pending.end(), [](const QString &a, const QString &b) {
        return QStringView(a).toUcs4() < QStringView(b).toUcs4();
    });
    QHash<QString, QStringList> options;
    for (const QString &path : pending)
        options.insert(path, candidates(path.split(u'/', Qt::SkipEmptyParts)));

    for (int level = 0; !pending.isEmpty(); ++level) {
        QHash<QString, int> seen;
        for (const QString &path : pending) {
            if (level < options[path].size())
                seen[options[path][level]] += 1;
        }
        QStringList next;
        for (const QString &path : pending) {
            const QStringList &names = options[path];
            if (level >= names.size()) {
                result.insert(path, hashedName(path, path.split(u'/', Qt::SkipEmptyParts)));
                continue;
            }
            const QString &name = names[level];
            if (seen.value(name) == 1 && !taken.contains(name)) {
                result.insert(path, name);
                taken.insert(name);
            } else {
                next << path;
            }
        }
        if (level >= lastLevel && next.size() == pending.size()) {
            for (const QString &path : next)
                result.insert(path, hashedName(path, path.split(u'/', Qt::SkipEmptyParts)));
            break;
        }
        pending = next;
    }
    for (auto it = result.begin(); it != result.end(); ++it)
        it.value() = safeLandingName(it.value());
    return result;
}

QString TransferEngine::safeLandingName(const QString &name)
{
    QString safe = name;
    safe.replace(u'/', u'_');
    safe.replace(QChar(0), u'_');
    if (safe.isEmpty() || safe == u"." || safe == u"..")
        safe = QStringLiteral("clip-") + shortHash(name);
    if (safe.toUtf8().size() <= maxNameBytes)
        return safe;
    const QString extension = QFileInfo(safe).suffix();
    const qsizetype extensionBytes = extension.toUtf8().size();
    QString shortened = firstScalars(safe, keptScalars) + u'-' + shortHash(name);
    if (safe.contains(u'.') && extensionBytes >= 1 && extensionBytes <= 16)
        shortened += u'.' + extension;
    return shortened;
}

QString TransferEngine::shortHash(const QString &text)
{
    quint64 hash = 14695981039346656037ULL;
    for (const char byte : text.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 1099511628211ULL;
    }
    return QString::number(hash, 16).right(8);
}

std::optional<QString> TransferEngine::besidePath(const QString &path, const QString &modified)
{
    const QString stamp = trimSpacesAndTabs(modified);
    if (stamp.size() != 14 || !std::all_of(stamp.begin(), stamp.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    const QString stampText = stamp.left(8) + u'-' + stamp.right(6);
    const qsizetype slash = path.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : path.left(slash);
    const QString file = path.mid(slash + 1);
    const qsizetype dot = file.lastIndexOf(u'.');
    const bool hasExtension = dot > 0;
    const QString stem = hasExtension ? file.left(dot) : file;
    QString name = stem + QStringLiteral(" (recorded ") + stampText + u')';
    if (hasExtension)
        name += u'.' + file.mid(dot + 1);
    return folder.isEmpty() ? name : folder + u'/' + name;
}
