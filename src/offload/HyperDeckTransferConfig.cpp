/*
 * Turns lists of decks and clips into tab-separated text and back, and words stamps, sizes and
 * speeds for display. The encoders clean the text fields first, because the decoders split on line
 * feeds and tabs and know no escaping. A clip line is cut into views by LineFields and its two
 * numbers go through strictNumber; a line with text that fails there comes back as a failed row.
 * The stamp formatters rest on recordedAt and recordedSeconds, and the per-deck key names on
 * deckKey. Only constant words and patterns are kept between calls.
 */
#include "offload/HyperDeckTransferConfig.h"

#include "core/TextRules.h"
#include <QLocale>
#include <QRegularExpression>
#include <QStringTokenizer>
#include <QTimeZone>

#include <array>
#include <cmath>

namespace HyperDeckTransferConfig {
namespace {

// Appends the field with its line breaks and tabs made spaces; most fields hold none, and go
// in as they are.
void appendCleaned(QString &out, const QString &field)
{
    const QChar *begin = field.constData();
    const QChar *end = begin + field.size();
    const bool plain =
        std::none_of(begin, end, [](QChar c) { return c == u'\n' || c == u'\r' || c == u'\t'; });
    if (plain) {
        out.append(field);
        return;
    }
    for (const QChar *c = begin; c != end; ++c) {
        // A carriage return and line feed count as one break, so "a\r\nb" becomes "a b"; the extra
        // step passes over the line feed.
        if (*c == u'\r' && c + 1 != end && c[1] == u'\n') {
            out.append(u' ');
            ++c;
        } else if (*c == u'\n' || *c == u'\t') {
            out.append(u' ');
        } else {
            out.append(*c);
        }
    }
}

QString cleaned(QString text)
{
    // The pair has to go before the lone line feed, or "\r\n" would leave its carriage return
    // behind next to the space.
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\n'), QLatin1Char(' '));
    text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    return text;
}

// Signed decimal with an optional sign and ASCII digits only, within 64 bits.
std::optional<qint64> strictNumber(QStringView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qsizetype start = (text.front() == u'+' || text.front() == u'-') ? 1 : 0;
    // A sign with no digit after it is no number.
    if (start == text.size())
        return std::nullopt;
    // Checked by hand because toLongLong by itself would let blanks around the number pass.
    for (qsizetype i = start; i < text.size(); ++i) {
        if (text[i] < u'0' || text[i] > u'9')
            return std::nullopt;
    }
    bool ok = false;
    // Only overflow can still fail here: 9223372036854775808 is one too many and gives no value.
    const qint64 value = text.mid(text.front() == u'+' ? 1 : 0).toLongLong(&ok);
    return ok ? std::optional(value) : std::nullopt;
}

// The words a clip's state and proof are made of, kept once for every row that carries them:
// a deck's listing of tens of thousands of clips holds no copy of "listed" per clip.
QString sharedWord(QStringView field)
{
    // QString shares its data, so returning one of these adds a reference and allocates nothing.
    // Other text, such as "failed " with its reason, gets a string of its own.
    static const QString words[] = {QStringLiteral("listed"),  QStringLiteral("queued"),
                                    QStringLiteral("active"),  QStringLiteral("verifying"),
                                    QStringLiteral("done"),    QStringLiteral("verified"),
                                    QStringLiteral("already"), QStringLiteral("partial"),
                                    QStringLiteral("sampled"), QStringLiteral("whole")};
    if (field.isEmpty())
        return QString();
    for (const QString &word : words) {
        if (field == word)
            return word;
    }
    return field.toString();
}

// The fields of one clip line, in place; the ninth and later are not read.
struct LineFields {
    // Views into the line: the text it came from must outlive them.
    std::array<QStringView, 8> fields;
    qsizetype count = 0;

    explicit LineFields(QStringView line)
    {
        qsizetype start = 0;
        for (;;) {
            const qsizetype tab = line.indexOf(u'\t', start);
            if (count < qsizetype(fields.size()))
                fields[size_t(count)] = line.sliced(start, (tab < 0 ? line.size() : tab) - start);
            // Counts past the eight kept fields too, so count is the line's true number of fields;
            // an empty line still counts as one.
            ++count;
            if (tab < 0)
                return;
            start = tab + 1;
        }
    }
    QStringView at(qsizetype index) const
    {
        // A field the line does not have reads as empty, so short lines need no checks by the
        // caller.
        return index < std::min(count, qsizetype(fields.size())) ? fields[size_t(index)] : QStringView();
    }
};

ClipRow unreadable(const QString &line)
{
    // The whole line stands in as name and path, so the row can still be told from others; size
    // and done stay 0.
    ClipRow row;
    row.name = line;
    row.path = line;
    row.state = QStringLiteral("failed this app could not read the deck's reply");
    return row;
}

// The locale's short date with the month as a word and the full year: the medium style.
QString mediumDateFormat(const QLocale &locale)
{
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // Matches a whole run of letters, so "M/d/yy" becomes "MMM/d/yyyy" and "MM" does not grow to
    // six letters.
    static const QRegularExpression month(QStringLiteral("M+"));
    static const QRegularExpression year(QStringLiteral("y+"));
    format.replace(month, QStringLiteral("MMM"));
    format.replace(year, QStringLiteral("yyyy"));
    return format;
}

QString formatLocal(const QString &stamp, bool medium)
{
    const auto time = recordedAt(stamp);
    if (!time)
        return stamp;
    // Made local before the day is compared: 23:30 UTC is already tomorrow two hours to the east.
    const QDateTime local = time->toLocalTime();
    const QLocale locale;
    const QDate today = QDate::currentDate();
    QString day;
    if (local.date() == today)
        day = QObject::tr("Today");
    else if (local.date() == today.addDays(-1))
        day = QObject::tr("Yesterday");
    else if (local.date() == today.addDays(1))
        day = QObject::tr("Tomorrow");
    else
        day = medium ? locale.toString(local.date(), mediumDateFormat(locale))
                     : locale.toString(local.date(), QLocale::ShortFormat);
    return day + QStringLiteral(" ") + locale.toString(local.time(), QLocale::ShortFormat);
}

} // namespace

QString encodeDecks(const QList<DeckRow> &rows)
{
    QStringList lines;
    // One line per deck in the order id, name, host, which decodeDecks relies on.
    lines.reserve(rows.size());
    for (const DeckRow &row : rows)
        lines << cleaned(row.id) + u'\t' + cleaned(row.name) + u'\t' + cleaned(row.host);
    return lines.join(u'\n');
}

QString encodeRows(const QList<ClipRow> &rows)
{
    QString text;
    qsizetype estimate = 0;
    // The 48 covers what is not text: two numbers of up to 20 characters, seven tabs and a line
    // feed. Cleaning never lengthens a field, so the text is built in one allocation.
    for (const ClipRow &row : rows)
        estimate += row.name.size() + row.state.size() + row.modified.size() + row.path.size() +
            row.landedAs.size() + row.proof.size() + 48;
    text.reserve(estimate);
    bool first = true;
    for (const ClipRow &row : rows) {
        // Line feeds go between rows only, so the text does not end in one.
        if (!first)
            text.append(u'\n');
        first = false;
        appendCleaned(text, row.name);
        text.append(u'\t').append(QString::number(row.size)).append(u'\t');
        appendCleaned(text, row.state);
        text.append(u'\t').append(QString::number(row.done)).append(u'\t');
        appendCleaned(text, row.modified);
        text.append(u'\t');
        // The path goes before landedAs here, unlike in ClipRow; decodeRows reads fields 5 and 6
        // in this same order.
        appendCleaned(text, row.path);
        text.append(u'\t');
        appendCleaned(text, row.landedAs);
        text.append(u'\t');
        appendCleaned(text, row.proof);
    }
    return text;
}

QList<DeckRow> decodeDecks(const std::optional<QString> &text)
{
    QList<DeckRow> rows;
    for (const QString &line : text.value_or(QString()).split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype first = line.indexOf(u'\t');
        // A line without a tab has no name to show and is dropped. With one tab the host stays
        // empty; with more, the host takes all the rest.
        if (first < 0)
            continue;
        const qsizetype second = line.indexOf(u'\t', first + 1);
        DeckRow row;
        row.id = line.left(first);
        row.name = second < 0 ? line.mid(first + 1) : line.mid(first + 1, second - first - 1);
        row.host = second < 0 ? QString() : line.mid(second + 1);
        rows << row;
    }
    return rows;
}

// Read line by line in place: what the rows hold is their fields, and nothing of the text is
// copied on the way, so a deck's largest listing is not held twice while it is read.
QList<ClipRow> decodeRows(const std::optional<QString> &text)
{
    QList<ClipRow> rows;
    if (!text)
        return rows;
    // An upper bound, since empty lines are skipped; squeeze gives back the excess at the end.
    rows.reserve(text->count(u'\n') + 1);
    for (const QStringView line : QStringTokenizer(*text, u'\n', Qt::SkipEmptyParts)) {
        const LineFields pieces(line);
        // Both numbers must be there and readable, so a row needs at least four fields; the later
        // ones may be absent.
        const auto size = pieces.count >= 4 ? strictNumber(pieces.at(1)) : std::nullopt;
        const auto done = pieces.count >= 4 ? strictNumber(pieces.at(3)) : std::nullopt;
        if (!size || !done) {
            // A line of nothing but blanks makes no row, while any other unreadable line stays
            // visible to the operator.
            const QString trimmed = trimBlanks(line.toString());
            if (!trimmed.isEmpty())
                rows << unreadable(trimmed);
            continue;
        }
        ClipRow row;
        row.name = pieces.at(0).toString();
        row.size = *size;
        row.state = sharedWord(pieces.at(2));
        row.done = *done;
        row.modified = pieces.at(4).toString();
        // Falls back to the name only when the line ends before the path field; a path field that
        // is there but empty stays empty.
        row.path = pieces.count > 5 ? pieces.at(5).toString() : row.name;
        row.landedAs = pieces.at(6).toString();
        row.proof = sharedWord(pieces.at(7));
        rows << std::move(row);
    }
    rows.squeeze();
    return rows;
}

std::optional<QDateTime> recordedAt(const QString &stamp)
{
    const std::optional<qint64> seconds = recordedSeconds(stamp);
    if (!seconds)
        return std::nullopt;
    return QDateTime::fromSecsSinceEpoch(*seconds, QTimeZone::utc());
}

std::optional<qint64> recordedSeconds(const QString &stamp)
{
    if (stamp.size() < 14)
        return std::nullopt;
    for (QChar c : stamp) {
        // digitValue gives -1 for other characters, which would quietly spoil the sums below.
        if (!c.isDigit())
            return std::nullopt;
    }
    // Read digit by digit: thousands of stamps are read for every listing's order.
    const auto part = [&](int from, int length) {
        // Builds the number from the left: "2026" goes 2, 20, 202, 2026.
        int value = 0;
        for (int at = from; at < from + length; ++at)
            value = value * 10 + stamp[at].digitValue();
        return value;
    };
    const QDate date(part(0, 4), part(4, 2), part(6, 2));
    const QTime time(part(8, 2), part(10, 2), part(12, 2));
    // Catches digits that form no date or time, such as month 13 or hour 24.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    constexpr qint64 julianDayOf1970 = 2440588;
    // Whole days since 1970 times 86400, plus the seconds of the day: 19700102000130 gives 86400 +
    // 90 = 86490.
    return (date.toJulianDay() - julianDayOf1970) * 86400 + time.msecsSinceStartOfDay() / 1000;
}

QString formatStamp(const QString &stamp)
{
    return formatLocal(stamp, true);
}

QString formatStampShort(const QString &stamp)
{
    return formatLocal(stamp, false);
}

QString formatBytes(qint64 count)
{
    // Whole amounts read "1 MB", not "1.0 MB", as the operator's file manager writes them.
    const QLocale locale;
    QString text = locale.formattedDataSize(count, 1, QLocale::DataSizeSIFormat);
    // The locale's own decimal sign and zero, with the space before the unit. "1.0 MB" holds ".0 "
    // and loses all of it but the space; "12.5 MB" does not match.
    const QString zero = locale.decimalPoint() + locale.zeroDigit() + u' ';
    if (const qsizetype at = text.indexOf(zero); at > 0)
        text.remove(at, zero.size() - 1);
    return text;
}

QString formatSpeed(double bytesPerSecond)
{
    // Written as a negation so that a NaN speed shows the dash too.
    if (!(bytesPerSecond > 0))
        return QStringLiteral("—");
    return formatBytes(static_cast<qint64>(std::trunc(bytesPerSecond))) + QStringLiteral("/s");
}

QString deckFolderName(const QString &deckID, const QMap<QString, QString> &settings)
{
    QString path = settings.value(deckKey(deckID, u".folder"));
    // One closing slash is dropped so that "/a/b/" gives "b" and not an empty name; the root is
    // one character long and keeps its slash.
    if (path.size() > 1 && path.endsWith(u'/'))
        path.chop(1);
    if (path == u"/")
        return path;
    // With no slash lastIndexOf gives -1 and the whole text is kept, so a deck with no published
    // folder gives an empty name.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

QString deckKey(const QString &deckID, QStringView suffix)
{
    // The suffix brings its own dot: "d1" and ".folder" make "xfer.deck.d1.folder".
    return QStringLiteral("xfer.deck.") + deckID + suffix;
}

QString deckFormatStarted(const QString &deckID)
{
    return deckKey(deckID, u".formatStarted");
}
QString deckFormatLog(const QString &deckID)
{
    return deckKey(deckID, u".formatLog");
}
QString deckSpeedLong(const QString &deckID)
{
    return deckKey(deckID, u".speed.long");
}
QString deckChecking(const QString &deckID)
{
    return deckKey(deckID, u".checking");
}
QString deckLandingSkip(const QString &deckID)
{
    return deckKey(deckID, u".landingSkip");
}
QString deckLandingDetail(const QString &deckID)
{
    return deckKey(deckID, u".landingDetail");
}

} // namespace HyperDeckTransferConfig
