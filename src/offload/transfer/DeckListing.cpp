#include "offload/transfer/DeckListing.h"

#include "core/TextRules.h"

#include <QElapsedTimer>
#include <QLocale>
#include <QStringList>

namespace {

QStringView folderOf(QStringView path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    return slash < 0 ? QStringView() : path.first(slash);
}

QStringView nameOf(QStringView path)
{
    return path.sliced(path.lastIndexOf(u'/') + 1);
}

// A listing line that names something the walk cannot follow or read: a link, a device, a line
// of no known shape. The "total" line and the entries that are never clips do not count.
bool isUnseen(QStringView line)
{
    if (line.trimmed().isEmpty() || line.startsWith(u"total"))
        return false;
    const QStringView name = line.sliced(line.lastIndexOf(u' ') + 1);
    return !(name == u"." || name == u".." || name.startsWith(u"._"));
}

QList<QStringView> linesOf(const QString &text)
{
    QList<QStringView> lines;
    qsizetype start = 0;
    for (qsizetype at = 0; at <= text.size(); ++at) {
        const QChar c = at < text.size() ? text[at] : QChar(u'\n');
        if (c != u'\n' && c != u'\r' && c != u'\v' && c != u'\f' && c != QChar(0x85) && c != QChar(0x2028) &&
            c != QChar(0x2029))
            continue;
        if (at > start)
            lines.append(QStringView(text).sliced(start, at - start));
        start = at + 1;
    }
    return lines;
}

} // namespace

bool DeckListing::isSkipped(const QString &name)
{
    static const QStringList names{QStringLiteral(".DS_Store"),       QStringLiteral(".Spotlight-V100"),
                                   QStringLiteral(".fseventsd"),      QStringLiteral(".Trashes"),
                                   QStringLiteral(".TemporaryItems"), QStringLiteral(".apDisk")};
    return names.contains(name);
}

FTPClient::Result<DeckListing::Walk> DeckListing::walkClips(FTPClient &client, const Limits &limits)
{
    Walk walk;
    QElapsedTimer elapsed;
    elapsed.start();
    qsizetype listed = 0;
    QStringList level{QStringLiteral("/")};
    for (int depthListed = 1; !level.isEmpty() && !walk.cut; ++depthListed) {
        QStringList next;
        for (const QString &folder : std::as_const(level)) {
            if (listed >= limits.folders)
                walk.cut = Cut::folders;
            else if (elapsed.elapsed() >= limits.milliseconds)
                walk.cut = Cut::time;
            if (walk.cut)
                break;
            ++listed;
            auto bytes = client.collect(QStringLiteral("LIST ") + folder);
            if (!bytes)
                return std::unexpected(bytes.error());
            const QString text = QString::fromUtf8(*bytes);
            for (QStringView line : linesOf(text)) {
                const auto entry = FTPClient::parseListLine(line);
                if (!entry) {
                    walk.unseen += isUnseen(line) ? 1 : 0;
                    continue;
                }
                const QString path = (folder == u"/" ? QString() : folder) + u'/' + entry->name;
                if (entry->isDirectory) {
                    if (isSkipped(entry->name))
                        continue;
                    if (depthListed < depth)
                        next.append(path);
                    else
                        ++walk.unseen;
                } else if (entry->size > 0 && !entry->name.startsWith(u"._") && !isSkipped(entry->name)) {
                    if (walk.clips.size() >= limits.clips) {
                        walk.cut = Cut::clips;
                        break;
                    }
                    walk.clips.append({path, entry->name, entry->size});
                }
            }
            if (walk.cut)
                break;
        }
        level = std::move(next);
    }
    return walk;
}

QString DeckListing::cutText(Cut cut, const Limits &limits)
{
    const QLocale locale(QLocale::English);
    switch (cut) {
    case Cut::clips:
        return QStringLiteral("the deck holds more than ") + locale.toString(limits.clips) +
            QStringLiteral(" clips, so the listing stopped there");
    case Cut::folders:
        return QStringLiteral("the deck holds more than ") + locale.toString(limits.folders) +
            QStringLiteral(" folders, so the listing stopped there");
    case Cut::time:
        return QStringLiteral("listing the deck took more than ") +
            locale.toString(limits.milliseconds / 60'000) + QStringLiteral(" minutes, so it stopped there");
    }
    return {};
}

int DeckListing::numericCompare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (isAsciiDigit(a[i]) && isAsciiDigit(b[j])) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && isAsciiDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isAsciiDigit(b[endB]))
                ++endB;
            QStringView runA = a.sliced(i, endA - i);
            QStringView runB = b.sliced(j, endB - j);
            while (runA.size() > 1 && runA.front() == u'0')
                runA = runA.sliced(1);
            while (runB.size() > 1 && runB.front() == u'0')
                runB = runB.sliced(1);
            if (runA.size() != runB.size())
                return runA.size() < runB.size() ? -1 : 1;
            if (const int order = runA.compare(runB); order != 0)
                return order < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        if (a[i] != b[j])
            return a[i] < b[j] ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size())
        return 1;
    return j < b.size() ? -1 : 0;
}

bool DeckListing::clipOrder(const OrderKey &a, const OrderKey &b)
{
    if (a.recorded.has_value() != b.recorded.has_value())
        return a.recorded.has_value();
    if (a.recorded && *a.recorded != *b.recorded)
        return *a.recorded < *b.recorded;
    const QStringView folderA = folderOf(a.path);
    const QStringView folderB = folderOf(b.path);
    if (folderA != folderB)
        return folderA < folderB;
    if (const int order = numericCompare(nameOf(a.path), nameOf(b.path)); order != 0)
        return order < 0;
    return a.path < b.path;
}

QString DeckListing::modifiedFromReply(const QString &reply)
{
    return reply.startsWith(QLatin1String("213")) ? reply.mid(3).trimmed() : QString();
}

QString DeckListing::listingText(qsizetype count)
{
    if (count == 0)
        return QStringLiteral("no clips");
    return QString::number(count) + (count == 1 ? QStringLiteral(" clip") : QStringLiteral(" clips"));
}
