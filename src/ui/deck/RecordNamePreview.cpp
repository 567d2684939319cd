/*
 * Foresees the deck's next file name from the last clip in the list and words a note when a file's
 * stamp lies ahead of this computer's clock. parts() leads: it joins position and prefix, splits
 * the clip's name with suffix(), then uses deckField() or stampField() to find a time field. The
 * clock functions both rest on stampedTime(), so they agree on what a stamp is. Nothing here keeps
 * state; an empty optional means the name or text does not fit the pattern.
 */
#include "ui/deck/RecordNamePreview.h"

#include "core/TextRules.h"
#include "registry/RecordPrefixFill.h"

#include <QCalendar>
#include <QLocale>

#include <limits>

namespace RecordNamePreview {
namespace {
const QChar middleDot(0x00B7);

bool allAsciiDigits(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

// Looser than allAsciiDigits(): QChar::isNumber also accepts digits of other scripts, so passing
// here does not promise that the text converts to an integer.
bool allNumbers(QStringView text)
{
    if (text.isEmpty())
        return false;
    for (QChar c : text) {
        if (!c.isNumber())
            return false;
    }
    return true;
}

// The name without its "_number.ext" end; none without a suffix.
std::optional<QString> head(const QString &fileName)
{
    if (!suffix(fileName))
        return std::nullopt;
    // suffix() has already proved that the dot and the underscore exist, so neither search can
    // fail: "Show_2405011230_0007.mov" gives "Show_2405011230".
    const QString stem = fileName.left(fileName.lastIndexOf(u'.'));
    return stem.left(stem.lastIndexOf(u'_'));
}

// One dot for each hidden character, so the field keeps its length in the preview.
QString dots(qsizetype count)
{
    return QString(count, middleDot);
}

// 59 gives "59 min", 60 gives "1 h" and 125 gives "2 h 5 min".
QString duration(qint64 minutes)
{
    if (minutes < 60)
        return QString::number(minutes) + QStringLiteral(" min");
    QString text = QString::number(minutes / 60) + QStringLiteral(" h");
    if (minutes % 60 != 0)
        text += u' ' + QString::number(minutes % 60) + QStringLiteral(" min");
    return text;
}
} // namespace

// "Show_0007.mov" gives "0007" and "mov". The extension must be one to five letters or digits, and
// the name may not start with its only dot. A last field that reads as a stamped date is refused,
// so that a date is not counted up as a clip number.
std::optional<Suffix> suffix(const QString &fileName)
{
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot <= 0)
        return std::nullopt;
    const QString ext = fileName.mid(dot + 1);
    if (ext.isEmpty() || ext.size() > 5)
        return std::nullopt;
    for (QChar c : ext) {
        if (!c.isLetterOrNumber())
            return std::nullopt;
    }
    const QStringView stem = QStringView(fileName).left(dot);
    const qsizetype underscore = stem.lastIndexOf(u'_');
    if (underscore < 0)
        return std::nullopt;
    const QString number = stem.mid(underscore + 1).toString();
    if (!allNumbers(number) || RecordPrefixFill::isStampedDate(number))
        return std::nullopt;
    return Suffix{number, ext};
}

// Keeps the zero padding and grows when the digits run out: "0099" gives "0100", "9999" gives
// "10000". Text that does not parse, or the largest qint64, which would overflow, comes back
// unchanged.
QString nextNumber(const QString &number)
{
    if (number.isEmpty())
        return number;
    const auto value = HyperDeckConfig::wholeNumber(number);
    if (!value || *value == std::numeric_limits<qint64>::max())
        return number;
    QString next = QString::number(*value + 1);
    if (next.size() < number.size())
        next = QString(number.size() - next.size(), u'0') + next;
    return next;
}

// An empty prefix stays empty whatever the position. A position already present as a whole piece
// between underscores is not added twice; only the piece is raised to capitals for that
// comparison.
QString withPositionApplied(const QString &prefix, const QString &position)
{
    const QString trimmed = trimSpacesAndTabs(prefix);
    if (trimmed.isEmpty())
        return {};
    const QString safe = RecordPrefixFill::fileSafe(position);
    if (safe.isEmpty())
        return trimmed;
    for (const QString &piece : trimmed.split(u'_', Qt::SkipEmptyParts)) {
        if (piece.toUpper() == safe)
            return trimmed;
    }
    return RecordPrefixFill::withPosition(trimmed, position).value_or(trimmed);
}

// Finds the digits between a known prefix and the clip number: with prefix "Show",
// "Show_2405011230_0007.mov" gives "2405011230". "Show_0007.mov" gives none, as its head lacks the
// underscore after the prefix. The digits may be of any count and need not form a date.
std::optional<QString> deckField(const QString &fileName, const QString &prefix)
{
    const QString trimmed = trimSpacesAndTabs(prefix);
    if (trimmed.isEmpty())
        return std::nullopt;
    const auto fileHead = head(fileName);
    const QString lead = trimmed + u'_';
    if (!fileHead || !fileHead->startsWith(lead))
        return std::nullopt;
    const QString rest = fileHead->mid(lead.size());
    if (!allAsciiDigits(rest))
        return std::nullopt;
    return rest;
}

std::optional<QString> stampField(const QString &fileName, const std::optional<QString> &heldPrefix)
{
    const auto fileHead = head(fileName);
    if (!fileHead)
        return std::nullopt;
    // When the head is exactly the held prefix, its last field belongs to the prefix, even if it
    // looks like a time.
    if (heldPrefix) {
        const QString held = trimSpacesAndTabs(*heldPrefix);
        if (!held.isEmpty() && held == *fileHead)
            return std::nullopt;
    }
    const qsizetype underscore = fileHead->lastIndexOf(u'_');
    if (underscore <= 0)
        return std::nullopt;
    const QString candidate = fileHead->mid(underscore + 1);
    // Only the form matters here, and UTC has no clock changes that could reject a valid time.
    if (!stampedTime(candidate, QTimeZone::utc()))
        return std::nullopt;
    return candidate;
}

// Reads ten digits as yyMMddHHmm, in the years 2000 to 2099: "2405011230" is 1 May 2024, 12:30 in
// the given zone.
std::optional<QDateTime> stampedTime(const QString &text, const QTimeZone &zone)
{
    if (text.size() != 10 || !allAsciiDigits(text))
        return std::nullopt;
    const int year = 2000 + text.mid(0, 2).toInt();
    const QDate date(year, text.mid(2, 2).toInt(), text.mid(4, 2).toInt(),
                     QCalendar(QCalendar::System::Gregorian));
    const QTime time(text.mid(6, 2).toInt(), text.mid(8, 2).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    const QDateTime moment(date, time, zone);
    if (!moment.isValid())
        return std::nullopt;
    // A moment a clock change skips reads as another time; the stamp must come back unchanged.
    if (QLocale::c().toString(moment.toTimeZone(zone), QStringLiteral("yyMMddHHmm")) != text)
        return std::nullopt;
    return moment;
}

// The clips must be ordered with the newest last. The order of the cases matters: a reported
// "false" rules out a time field before the name is searched, and a match with the deck's prefix
// is tried before the looser stampField().
std::optional<Parts> parts(const QString &prefix, const QString &position,
                           const QList<HyperDeckConfig::Clip> &clips,
                           const std::optional<QString> &deckPrefix, const std::optional<QString> &stamping)
{
    const QString headText = withPositionApplied(prefix, position);
    if (headText.isEmpty() || clips.isEmpty())
        return std::nullopt;
    const QString newest = clips.constLast().name;
    const auto end = suffix(newest);
    if (!end)
        return std::nullopt;
    const QString number = nextNumber(end->number);
    if (stamping == QStringLiteral("false"))
        return Parts{headText, std::nullopt, number, end->ext};
    if (deckPrefix) {
        if (const auto field = deckField(newest, *deckPrefix))
            return Parts{headText, dots(field->size()), number, end->ext};
    }
    if (!stamping)
        return Parts{headText, std::nullopt, number, end->ext};
    if (*stamping == QLatin1String("true")) {
        const auto field = stampField(newest, deckPrefix);
        if (!field)
            return std::nullopt;
        // The newest file was not matched to the deck's prefix, so its number is not carried on;
        // dots stand for it as well.
        return Parts{headText, dots(field->size()), dots(end->number.size()), end->ext};
    }
    return Parts{headText, std::nullopt, number, end->ext};
}

std::optional<QString> deckClockNote(const QString &stamp, const QDateTime &now, const QTimeZone &zone,
                                     bool underHeldPrefix)
{
    const auto stamped = stampedTime(stamp, zone);
    if (!stamped)
        return std::nullopt;
    // A stamp holds no seconds, hence "at least" in the texts. At 12:25:10 a stamp of 12:30 is 290
    // seconds ahead and reads "4 min"; up to 120 seconds, or a stamp in the past, gives no note.
    const qint64 ahead = now.secsTo(*stamped);
    if (ahead <= 120)
        return std::nullopt;
    const QDateTime there = stamped->toTimeZone(zone);
    const QDateTime here = now.toTimeZone(zone);
    const QString pattern =
        there.date() == here.date() ? QStringLiteral("HH:mm") : QStringLiteral("d MMM HH:mm");
    const QLocale posix(QLocale::English, QLocale::UnitedStates);
    const QString s = posix.toString(there, pattern);
    const QString n = posix.toString(here, pattern);
    const QString d = duration(ahead / 60);
    // Only a file under the held prefix is attributed to this deck outright; otherwise the text
    // stays conditional.
    if (underHeldPrefix) {
        return QStringLiteral("This deck’s clock is at least ") + d +
            QStringLiteral(" ahead of this computer’s: ") + QStringLiteral("its newest file is stamped ") +
            s + QStringLiteral(", and it is ") + n +
            QStringLiteral(" here. The time in its filenames comes from the deck’s own clock, which this app "
                           "does not set. Set the date and time on the deck.");
    }
    return QStringLiteral("The newest file on this disk is stamped ") + s + QStringLiteral(", and it is ") +
        n + QStringLiteral(" here. If this deck recorded it, its clock is at least ") + d +
        QStringLiteral(
               " ahead of this computer’s. The time in a filename comes from the clock of the deck that "
               "recorded it, which this app does not set.");
}

qint64 deckClockNoteStaysMs(const QString &stamp, const QDateTime &now, const QTimeZone &zone)
{
    constexpr qint64 minute = 60'000;
    const qint64 wall = minute - now.toTimeZone(zone).time().msecsSinceStartOfDay() % minute;
    const auto stamped = stampedTime(stamp, zone);
    if (!stamped)
        return wall;
    // The whole seconds ahead, counted in minutes, drop a minute when the seconds drop below the
    // next multiple of sixty.
    const qint64 aheadMs = now.msecsTo(*stamped);
    // The extra millisecond reaches the first moment with fewer whole minutes: 240,000 ms ahead
    // still counts as four, 239,999 as three.
    const qint64 intoMinute = (aheadMs / 1000 % 60) * 1000 + aheadMs % 1000 + 1;
    // The remainder can be zero or negative once the stamp has passed, so the wait is held at 1 ms
    // or more.
    return std::max<qint64>(1, std::min(wall, intoMinute));
}

// Leaves out the dots and the number itself, even when parts holds a foreseen one.
QString spoken(const Parts &parts)
{
    return QStringLiteral("Next file ") + parts.head + QStringLiteral(", then ") +
        (parts.stamp ? QStringLiteral("a time from the deck’s clock, ") : QString()) +
        QStringLiteral("a number the deck picks, dot ") + parts.ext;
}

} // namespace RecordNamePreview
