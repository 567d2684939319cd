#include "offload/TransferEngine.h"

#include "core/TextRules.h"
#include "offload/transfer/DeckListing.h"

#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

constexpr qsizetype maxNameBytes = 200;
// What a shortened name keeps of its start, in bytes of UTF-8: file systems and FTP servers limit a
// name to 255 bytes, so a limit in characters would let names of three- or four-byte characters
// pass it.
constexpr qsizetype keptBytes = 120;
constexpr int lastLevel = 64;
const QString markerName = QStringLiteral(".vantrel-deck");

static_assert(keptBytes + 1 + 8 + 1 + 16 <= 255, "a shortened name fits a file system's 255 bytes");
static_assert(keptBytes + 1 + 8 + 1 + 16 <= DeckListing::landingUnits &&
                  maxNameBytes <= DeckListing::landingUnits,
              "a listing reserves room for the longest landing name");

// The candidate of a path at `level`: its file name with `level` of its folders in front, joined
// with "_"; none once its folders are used up. Made only while the path waits for a name, one
// level at a time, so a listing never holds every candidate of every clip at once.
std::optional<QString> candidateAt(QStringView path, qsizetype level)
{
    const QList<QStringView> pieces = path.split(u'/', Qt::SkipEmptyParts);
    if (level >= pieces.size())
        return std::nullopt;
    QString name;
    for (qsizetype i = pieces.size() - 1 - level; i < pieces.size(); ++i) {
        if (!name.isEmpty())
            name += u'_';
        name += pieces[i];
    }
    return name;
}

QString hashedName(const QString &path)
{
    const qsizetype pieces = QStringView(path).split(u'/', Qt::SkipEmptyParts).size();
    const QString joined = pieces == 0 ? QStringLiteral("clip") : *candidateAt(path, pieces - 1);
    return TransferEngine::safeLandingName(joined) + u'-' + TransferEngine::shortHash(path);
}

// Order by Unicode code points without decoding: UTF-16 orders them too, but for the surrogates,
// which stand for code points above every other unit's.
bool codePointLess(QStringView a, QStringView b)
{
    const auto [at, other] = std::ranges::mismatch(a, b);
    if (at == a.end() || other == b.end())
        return a.size() < b.size();
    const auto rank = [](QChar c) { return c.isSurrogate() ? c.unicode() + 0x10000 : c.unicode(); };
    return rank(*at) < rank(*other);
}

// The UTF-8 length of the character that starts at `at`, and how many UTF-16 units it takes. A
// lone surrogate is written as the three-byte replacement character.
std::pair<qsizetype, qsizetype> characterAt(const QString &text, qsizetype at)
{
    const char16_t unit = text[at].unicode();
    if (QChar::isHighSurrogate(unit) && at + 1 < text.size() && text[at + 1].isLowSurrogate())
        return {4, 2};
    return {unit < 0x80 ? 1 : unit < 0x800 ? 2 : 3, 1};
}

// The longest start of `text` of whole characters that takes at most `limit` bytes of UTF-8.
QString firstBytes(const QString &text, qsizetype limit)
{
    qsizetype at = 0;
    for (qsizetype bytes = 0; at < text.size();) {
        const auto [width, units] = characterAt(text, at);
        if (bytes + width > limit)
            break;
        bytes += width;
        at += units;
    }
    return text.left(at);
}

} // namespace

QHash<QString, QString> TransferEngine::landingNames(const QStringList &paths)
{
    QHash<QString, QString> result;
    QSet<QString> taken{markerName};
    QStringList pending = paths;
    std::sort(pending.begin(), pending.end(), codePointLess);

    for (int level = 0; !pending.isEmpty(); ++level) {
        QList<std::optional<QString>> names;
        names.reserve(pending.size());
        QHash<QString, int> seen;
        for (const QString &path : std::as_const(pending)) {
            names.append(candidateAt(path, level));
            if (names.back())
                seen[*names.back()] += 1;
        }
        QStringList next;
        for (qsizetype i = 0; i < pending.size(); ++i) {
            const QString &path = pending[i];
            if (!names[i]) {
                result.insert(path, hashedName(path));
                continue;
            }
            const QString &name = *names[i];
            if (seen.value(name) == 1 && !taken.contains(name)) {
                result.insert(path, name);
                taken.insert(name);
            } else {
                next << path;
            }
        }
        if (level >= lastLevel && next.size() == pending.size()) {
            for (const QString &path : std::as_const(next))
                result.insert(path, hashedName(path));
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
    QString shortened = firstBytes(safe, keptBytes) + u'-' + shortHash(name);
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
