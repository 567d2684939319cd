#include "erase/HyperDeckFormatter.h"

#include "core/TextRules.h"

#include <algorithm>

namespace HyperDeckFormatter {

namespace {

bool isTokenCharacter(QChar c)
{
    return (c.unicode() < 128 && c.isLetterOrNumber()) || c == u'-' || c == u'_';
}

QString plural(qsizetype n)
{
    return n == 1 ? QString() : QStringLiteral("s");
}

QString joinedNumbers(const QList<int> &numbers)
{
    QStringList texts;
    for (int n : numbers)
        texts << QString::number(n);
    return texts.join(QStringLiteral(", "));
}

} // namespace

QStringList nonEmptyLines(QStringView text)
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text.at(i)))
            continue;
        if (i > start)
            lines << text.mid(start, i - start).toString();
        start = i + 1;
    }
    return lines;
}

QString word(Filesystem filesystem)
{
    return filesystem == Filesystem::hfs ? QStringLiteral("HFS+") : QStringLiteral("exFAT");
}

std::optional<Filesystem> filesystemFrom(QStringView text)
{
    if (text == u"HFS+")
        return Filesystem::hfs;
    if (text == u"exFAT")
        return Filesystem::exfat;
    return std::nullopt;
}

void Transcript::append(const QString &entry)
{
    const std::lock_guard guard(lock_);
    lines_.append(entry);
}

QStringList Transcript::lines() const
{
    const std::lock_guard guard(lock_);
    return lines_;
}

QString Transcript::joined() const
{
    return lines().join(u'\n');
}

QString Phase::sentence() const
{
    switch (kind) {
    case Kind::takingControl:
        return QStringLiteral("Taking control of the deck…");
    case Kind::askingWhichDisks:
        return QStringLiteral("Asking the deck which disks are in it…");
    case Kind::checking:
        return QStringLiteral("Checking the deck…");
    case Kind::erasing:
        break;
    }
    if (total < 2)
        return QStringLiteral("Erasing slot ") + QString::number(slot) + QStringLiteral("…");
    return QStringLiteral("Erasing slot ") + QString::number(slot) + QStringLiteral(" — disk ") +
        QString::number(done + 1) + QStringLiteral(" of ") + QString::number(total) + QStringLiteral("…");
}

QString Failure::description() const
{
    switch (kind) {
    case Kind::unreachable:
        return QStringLiteral("The deck did not answer: ") + text;
    case Kind::refused:
        return QStringLiteral("The deck refused: ") + text;
    case Kind::noToken:
        return QStringLiteral("The deck did not hand back a format token, so nothing was erased. It said: ") +
            text;
    case Kind::noMedia:
        return QStringLiteral("The deck reports no mounted media in any of its first ") +
            QString::number(scanned) + QStringLiteral(" slots, so there was nothing to erase.");
    case Kind::listedButNoSlot:
        return QStringLiteral("This app listed ") + QString::number(clips) + QStringLiteral(" clip") +
            plural(clips) +
            QStringLiteral(" on this deck, but the deck named no mounted disk in any of its first ") +
            QString::number(scanned) +
            QStringLiteral(
                   " slots — so there is a disk this app can read over the network and cannot address to "
                   "erase. Nothing was erased. Send the Log entry on.");
    case Kind::remoteDisabled:
        return QStringLiteral(
                   "This deck's remote is switched off, so it refuses every command that would change "
                   "it — including the format. Nothing was erased. Turn Remote on at the deck and press "
                   "Erase again. It said: ") +
            text;
    case Kind::mediaNotReady:
        return QStringLiteral("Nothing was erased: ") + texts.join(QStringLiteral(", ")) +
            QStringLiteral(". Wait for the disk to finish mounting, or check the deck.");
    case Kind::partial:
        return QStringLiteral("Erased slot") + plural(slots.size()) + u' ' + joinedNumbers(slots) +
            QStringLiteral(", then stopped: ") + text;
    case Kind::wrongUnit:
        if (!answered.isEmpty())
            return QStringLiteral("The deck at this address answers as ") + answered +
                QStringLiteral(", not the ") + expected +
                QStringLiteral(" this entry was confirmed against. Nothing was erased.");
        return QStringLiteral(
                   "The deck at this address did not say which unit it is, and this entry is confirmed "
                   "against ") +
            expected + QStringLiteral(", so nothing was erased.");
    case Kind::slotNotMounted: {
        QString sentence = QStringLiteral("The deck does not report slot") + plural(slots.size()) + u' ' +
            joinedNumbers(slots) + QStringLiteral(" as mounted, so nothing was erased.");
        if (!mounted.isEmpty())
            sentence += QStringLiteral(" It reports slot") + plural(mounted.size()) + u' ' +
                joinedNumbers(mounted) + QStringLiteral(" mounted.");
        if (!texts.isEmpty())
            sentence += u' ' + texts.join(QStringLiteral("; ")) + u'.';
        return sentence;
    }
    }
    return text;
}

std::optional<int> code(QStringView reply)
{
    const QStringList lines = nonEmptyLines(reply);
    if (lines.isEmpty())
        return std::nullopt;
    const QString &first = lines.first();
    qsizetype digits = 0;
    while (digits < first.size() && isAsciiDigit(first.at(digits)))
        ++digits;
    if (digits == 0)
        return std::nullopt;
    bool ok = false;
    const int value = first.left(digits).toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

bool opensReply(QStringView line)
{
    return line.size() >= 4 && isAsciiDigit(line.at(0)) && isAsciiDigit(line.at(1)) &&
        isAsciiDigit(line.at(2)) && line.at(3) == u' ';
}

QStringList blocks(const QString &text)
{
    QStringList found;
    QStringList current;
    for (const QString &line : nonEmptyLines(text)) {
        if (opensReply(line) && !current.isEmpty()) {
            found << current.join(u'\n');
            current.clear();
        }
        current << line;
    }
    if (!current.isEmpty())
        found << current.join(u'\n');
    return found;
}

std::optional<QString> value(const QString &key, const QString &reply)
{
    for (const QString &line : nonEmptyLines(reply)) {
        const qsizetype colon = line.indexOf(u':');
        if (colon <= 0 || colon == line.size() - 1)
            continue;
        if (trimSpacesAndTabs(line.left(colon)).toLower() == key)
            return trimSpacesAndTabs(line.mid(colon + 1));
    }
    return std::nullopt;
}

std::optional<QString> bareToken(const QString &reply)
{
    QStringList lines = nonEmptyLines(reply);
    for (QString &line : lines)
        line = trimSpacesAndTabs(line);
    lines.removeAll(QString());
    if (lines.isEmpty())
        return std::nullopt;
    const std::optional<int> status = code(lines.first());
    if (!status || (*status >= 100 && *status <= 199))
        return std::nullopt;
    QStringList candidates;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (!lines.at(i).contains(u':'))
            candidates.append(lines.at(i));
    }
    if (candidates.size() != 1)
        return std::nullopt;
    const QString &token = candidates.first();
    if (token.size() < 3 || token.size() > 64 || !std::all_of(token.cbegin(), token.cend(), isTokenCharacter))
        return std::nullopt;
    return token;
}

} // namespace HyperDeckFormatter
