#include "offload/transfer/DeckListing.h"

#include "core/Clock.h"
#include "core/TextRules.h"

#include <QLocale>
#include <QStringList>

namespace {

using DeckListing::Cut;
using DeckListing::Refusal;

// A listing line longer than this holds a name over its bound: an entry's other fields take a
// few dozen bytes.
constexpr qsizetype longestListLine = 4096;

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

qsizetype utf8Size(QStringView text)
{
    return text.toUtf8().size();
}

// A recorded time as a listing keeps it: 14 digits.
constexpr qsizetype stampUnits = 14;

bool allDigits(QStringView text)
{
    return std::ranges::all_of(text, isAsciiDigit);
}

// One walk under way: what it found, what waits to be listed, and why it gave up.
struct WalkState {
    const DeckListing::Limits &limits;
    DeckListing::Walk walk;
    QStringList next; // the level below the one being listed
    qsizetype promised = 1; // folders listed or waiting to be, the root among them
    bool folderLeftOut = false;
    std::optional<Refusal> refusal;
    qint64 held = 0; // what the clips and the waiting folders cost, as the budget counts it

    // Charges `cost` to the budget; false, with the walk cut, once it would go past it.
    bool hold(qint64 cost);

    FTPClient::Result<void> list(FTPClient &client, const QString &folder, int depthListed);
    // One line of `folder`'s listing; false to stop reading it.
    bool take(QStringView line, const QString &folder, qsizetype folderBytes, int depthListed);
};

FTPClient::Result<void> WalkState::list(FTPClient &client, const QString &folder, int depthListed)
{
    const qsizetype folderBytes = folder == u"/" ? 0 : utf8Size(folder);
    return client.eachLine(QStringLiteral("LIST ") + folder, longestListLine, [&](QByteArrayView raw) {
        if (raw.size() > longestListLine) {
            refusal = Refusal::name;
            return false;
        }
        const QString text = QString::fromUtf8(raw);
        for (QStringView line : linesOf(text)) {
            if (!take(line, folder, folderBytes, depthListed))
                return false;
        }
        return true;
    });
}

bool WalkState::hold(qint64 cost)
{
    if (held + cost > limits.heldBytes) {
        walk.cut = Cut::memory;
        return false;
    }
    held += cost;
    return true;
}

bool WalkState::take(QStringView line, const QString &folder, qsizetype folderBytes, int depthListed)
{
    const auto entry = FTPClient::parseListLine(line);
    if (!entry) {
        walk.unseen += isUnseen(line) ? 1 : 0;
        return true;
    }
    const QString &name = entry->name;
    const bool directory = entry->isDirectory;
    if (DeckListing::isSkipped(name) || (!directory && (entry->size <= 0 || name.startsWith(u"._"))))
        return true;
    if (directory && depthListed >= DeckListing::depth) {
        ++walk.unseen;
        return true;
    }
    if (!directory && walk.clips.size() >= limits.clips) {
        walk.cut = Cut::clips;
        return false;
    }
    // Only what the walk keeps is measured: it holds nothing of what it passes over.
    const qsizetype nameBytes = utf8Size(name);
    if (nameBytes > limits.nameBytes || folderBytes + 1 + nameBytes > limits.pathBytes) {
        refusal = nameBytes > limits.nameBytes ? Refusal::name : Refusal::path;
        return false;
    }
    const QString path = (folder == u"/" ? QString() : folder) + u'/' + name;
    if (!directory) {
        if (!hold(DeckListing::clipCost(path, name)))
            return false;
        walk.clips.append({path, name, entry->size});
    } else if (promised < limits.folders) {
        if (!hold(DeckListing::heldCost(path.size())))
            return false;
        ++promised;
        next.append(path);
    } else {
        folderLeftOut = true;
    }
    return true;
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
    client.limitTo(Clock::monotonicMs() + limits.milliseconds);
    WalkState state{limits, {}, {}};
    QStringList level{QStringLiteral("/")};
    for (int depthListed = 1; !level.isEmpty() && !state.walk.cut; ++depthListed) {
        for (const QString &folder : std::as_const(level)) {
            if (client.expired()) {
                state.walk.cut = Cut::time;
                break;
            }
            const auto read = state.list(client, folder, depthListed);
            if (state.refusal)
                return std::unexpected(FTPClient::Failure::transport(refusalText(*state.refusal, limits)));
            // Out of time part way through a folder: what it found so far stays.
            if (!read && client.expired())
                state.walk.cut = Cut::time;
            else if (!read)
                return std::unexpected(read.error());
            if (state.walk.cut)
                break;
        }
        level = std::exchange(state.next, {});
    }
    // The folders left out would have been listed after the bound: the walk stopped there.
    if (!state.walk.cut && state.folderLeftOut)
        state.walk.cut = Cut::folders;
    return std::move(state.walk);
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
    case Cut::memory:
        return QStringLiteral("the deck's names would take more than ") +
            locale.toString(limits.heldBytes / 1'000'000) +
            QStringLiteral(" MB to hold, so the listing stopped there");
    }
    return {};
}

QString DeckListing::refusalText(Refusal refusal, const Limits &limits)
{
    const QLocale locale(QLocale::English);
    const bool name = refusal == Refusal::name;
    return QStringLiteral("The deck lists a ") + (name ? QStringLiteral("name") : QStringLiteral("path")) +
        QStringLiteral(" longer than ") + locale.toString(name ? limits.nameBytes : limits.pathBytes) +
        QStringLiteral(" bytes, more than this app reads, so its clips were not listed.");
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

qint64 DeckListing::heldCost(qsizetype units)
{
    // A text's header, its terminator and the allocator's own bookkeeping.
    constexpr qint64 block = 32;
    return block + 2 * qint64(units);
}

qint64 DeckListing::clipCost(QStringView path, QStringView name)
{
    // The clip's records beside its texts: its entry in the walk, its record in the listing and
    // in the engine, its places in the landing-name tables and its sort key.
    constexpr qint64 records = 640;
    // A hashed landing name is the path's pieces, a dash and 8 hexadecimal digits. It is held
    // twice while it is made safe.
    const qsizetype landing = std::min(path.size() + 9, landingUnits);
    return records + heldCost(path.size()) + heldCost(name.size()) + heldCost(stampUnits) +
        2 * heldCost(landing);
}

QString DeckListing::modifiedFromReply(const QString &reply)
{
    if (!reply.startsWith(QLatin1String("213")))
        return {};
    const QString value = trimBlanks(reply.sliced(3));
    const qsizetype dot = value.indexOf(u'.');
    const QStringView whole = QStringView(value).first(dot < 0 ? value.size() : dot);
    const QStringView fraction = dot < 0 ? QStringView() : QStringView(value).sliced(dot + 1);
    if (whole.size() != stampUnits || !allDigits(whole) ||
        (dot >= 0 && (fraction.isEmpty() || !allDigits(fraction))))
        return {};
    return whole.toString();
}

QString DeckListing::listingText(qsizetype count)
{
    if (count == 0)
        return QStringLiteral("no clips");
    return QString::number(count) + (count == 1 ? QStringLiteral(" clip") : QStringLiteral(" clips"));
}
