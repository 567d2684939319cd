#include "registry/RecordPrefixFill.h"

#include "core/Graphemes.h"
#include "core/TextRules.h"
#include "groups/DeckIDAssignment.h"

#include <QDate>
#include <QHash>

#include <unicode/uchar.h>

#include <algorithm>

namespace {

const QChar separator = u'_';

bool isLetter(const QString &character)
{
    return !character.isEmpty() && u_hasBinaryProperty(UChar32(character.toUcs4().front()), UCHAR_ALPHABETIC);
}

bool isNumber(const QString &character)
{
    return !character.isEmpty() &&
        u_getIntPropertyValue(UChar32(character.toUcs4().front()), UCHAR_NUMERIC_TYPE) != U_NT_NONE;
}

bool isAsciiDigit(const QString &character)
{
    return character.size() == 1 && character.front() >= u'0' && character.front() <= u'9';
}

bool all(const QString &text, bool (*test)(const QString &))
{
    const QStringList chars = Graphemes::split(text);
    return std::all_of(chars.begin(), chars.end(), test);
}

bool isClean(const QString &field)
{
    return !field.isEmpty() && all(field, [](const QString &c) { return isLetter(c) || isNumber(c); });
}

bool isLettersOnly(const QString &text)
{
    return !text.isEmpty() && all(text, isLetter);
}

bool isAsciiDigits(const QString &text)
{
    return !text.isEmpty() && all(text, isAsciiDigit);
}

std::optional<qint64> decimal(const QString &digits)
{
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok, 10);
    return ok && isAsciiDigits(digits) ? std::optional<qint64>(value) : std::nullopt;
}

// The leading letters of a field, and what follows them.
std::pair<QString, QString> splitLetters(const QString &field)
{
    const QStringList chars = Graphemes::split(field);
    qsizetype count = 0;
    while (count < chars.size() && isLetter(chars.at(count)))
        ++count;
    return {chars.mid(0, count).join(QString()), chars.mid(count).join(QString())};
}

QStringList fieldsOf(const QString &name)
{
    return name.split(separator, Qt::KeepEmptyParts);
}

struct Dated {
    QString tag;
    QString day;
    QString number;
    std::optional<QString> position;
};

std::optional<Dated> datedName(const QString &name)
{
    const QStringList fields = fieldsOf(name);
    if (fields.size() < 3 || fields.size() > 4)
        return std::nullopt;
    if (!std::all_of(fields.begin(), fields.end(), isClean))
        return std::nullopt;
    if (!isLettersOnly(fields[0]) || !RecordPrefixFill::isStampedDate(fields[1]) || !isAsciiDigits(fields[2]))
        return std::nullopt;
    return Dated{fields[0], fields[1], fields[2],
                 fields.size() == 4 ? std::optional(fields[3]) : std::nullopt};
}

// Two or three fields with exactly one stamped date among the first two: the date's index.
std::optional<int> dateIndex(const QStringList &fields)
{
    if (fields.size() < 2 || fields.size() > 3)
        return std::nullopt;
    const bool first = RecordPrefixFill::isStampedDate(fields[0]);
    const bool second = RecordPrefixFill::isStampedDate(fields[1]);
    if (first == second)
        return std::nullopt;
    return first ? 0 : 1;
}

struct UnitForm {
    QStringList fields;
    int unit = 0;
    int date = 1;
};

std::optional<UnitForm> parsedName(const QString &name)
{
    const QStringList fields = fieldsOf(name);
    const std::optional<int> date = dateIndex(fields);
    if (!date || !std::all_of(fields.begin(), fields.end(), isClean))
        return std::nullopt;
    return UnitForm{fields, 1 - *date, *date};
}

QString joined(QStringList fields, const QString &position)
{
    const QString safe = RecordPrefixFill::fileSafe(position);
    if (!safe.isEmpty())
        fields.append(safe);
    return fields.join(separator);
}

std::optional<QString> ifChanged(const QString &result, const QString &prefix)
{
    return result == prefix ? std::nullopt : std::optional(result);
}

QStringList datedFields(const Dated &dated)
{
    QStringList fields;
    if (!dated.tag.isEmpty())
        fields.append(dated.tag);
    return fields << dated.day << dated.number;
}

bool isUnitOf(const QString &field, const QString &number)
{
    return splitLetters(field).second == number;
}

struct TagVotes {
    QString winner;
    int count = 0;
};

TagVotes vote(const QStringList &names)
{
    QHash<QString, int> counts;
    QStringList order;
    for (const QString &name : names) {
        const QString tag = RecordPrefixFill::tag(name);
        if (tag.isEmpty())
            continue;
        if (!counts.contains(tag))
            order.append(tag);
        ++counts[tag];
    }
    TagVotes best;
    for (const QString &tag : order) {
        if (counts.value(tag) > best.count)
            best = {tag, counts.value(tag)};
    }
    return best;
}

} // namespace

QString RecordPrefixFill::stamp(const QDateTime &date, const QTimeZone &zone)
{
    const QDate day = date.toTimeZone(zone).date();
    return QString::asprintf("%04d%02d%02d", day.year(), day.month(), day.day());
}

bool RecordPrefixFill::isStampedDate(const QString &text)
{
    if (text.size() != 8 || !isAsciiDigits(text))
        return false;
    const QDate day(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
    return day.isValid() && QString::asprintf("%04d%02d%02d", day.year(), day.month(), day.day()) == text;
}

QString RecordPrefixFill::fileSafe(const QString &text)
{
    // A letter with a combining accent is one character and no ASCII letter: it is dropped whole,
    // as its precomposed form would be, rather than leaving its base letter behind.
    QString out;
    for (const QString &c : Graphemes::split(text.toUpper())) {
        if (out.size() == 12)
            break;
        if (c.size() == 1 && ((c.front() >= u'A' && c.front() <= u'Z') || isAsciiDigit(c)))
            out.append(c);
    }
    return out;
}

std::optional<qint64> RecordPrefixFill::leadingNumber(const QString &name)
{
    // One rule for the whole application: deck numbering at start reads names the same way.
    return DeckIDAssignment::leadingNumber(name);
}

QString RecordPrefixFill::tag(const QString &name)
{
    const QString head = fieldsOf(name).mid(0, 2).join(separator);
    QStringList words;
    QString word;
    for (const QChar c : QString(head + u' ')) {
        if (c == u'_' || c == u'-' || c == u' ') {
            if (!word.isEmpty())
                words.append(word);
            word.clear();
        } else {
            word.append(c);
        }
    }
    for (const QString &candidate : words) {
        const auto [letters, rest] = splitLetters(candidate);
        if (!letters.isEmpty() && isAsciiDigits(rest))
            return letters;
    }
    for (const QString &candidate : words) {
        const QString letters = splitLetters(candidate).first;
        if (!letters.isEmpty())
            return letters;
    }
    return {};
}

QString RecordPrefixFill::rackTag(const QStringList &names)
{
    return vote(names).winner;
}

QString RecordPrefixFill::corroboratedTag(const QStringList &names, int minimumVotes)
{
    const TagVotes votes = vote(names);
    return votes.count >= minimumVotes ? votes.winner : QString();
}

std::optional<qint64> RecordPrefixFill::unitNumber(const QString &prefix, const QString &wanted)
{
    if (wanted.isEmpty())
        return std::nullopt;
    if (const std::optional<Dated> dated = datedName(prefix))
        return dated->tag == wanted ? decimal(dated->number) : std::nullopt;
    const std::optional<UnitForm> unit = parsedName(prefix);
    if (!unit)
        return std::nullopt;
    const auto [letters, rest] = splitLetters(unit->fields.at(unit->unit));
    return letters == wanted ? decimal(rest) : std::nullopt;
}

std::optional<QString> RecordPrefixFill::automaticName(const QString &current,
                                                       std::optional<qint64> deckNumber,
                                                       const QDateTime &date, const QString &position,
                                                       const QTimeZone &zone)
{
    const QString text = trimSpacesAndTabs(current);
    if (!isLettersOnly(text) || !deckNumber)
        return std::nullopt;
    QStringList fields;
    const QString letters = tag(text);
    if (!letters.isEmpty())
        fields.append(letters);
    fields << stamp(date, zone) << QString::number(*deckNumber);
    return joined(fields, position);
}

std::optional<QString> RecordPrefixFill::rebuilt(const QString &prefix, qint64 deckNumber,
                                                 const QDateTime &date, const QString &position,
                                                 const QTimeZone &zone)
{
    QStringList fields;
    if (std::optional<Dated> dated = datedName(prefix)) {
        dated->day = stamp(date, zone);
        dated->number = QString::number(deckNumber);
        fields = datedFields(*dated);
    } else if (const std::optional<UnitForm> unit = parsedName(prefix)) {
        fields = unit->fields.mid(0, 2);
        fields[unit->unit] = splitLetters(fields[unit->unit]).first + QString::number(deckNumber);
        fields[unit->date] = stamp(date, zone);
    } else {
        return std::nullopt;
    }
    return ifChanged(joined(fields, position), prefix);
}

std::optional<QString> RecordPrefixFill::rolledOver(const QString &prefix, const QDateTime &date,
                                                    const QTimeZone &zone)
{
    const QString today = stamp(date, zone);
    if (std::optional<Dated> dated = datedName(prefix)) {
        if (dated->day == today)
            return std::nullopt;
        dated->day = today;
        QStringList fields = datedFields(*dated);
        if (dated->position)
            fields.append(*dated->position);
        return fields.join(separator);
    }
    QStringList fields = fieldsOf(prefix);
    const std::optional<int> at = dateIndex(fields);
    if (!at || fields.at(*at) == today)
        return std::nullopt;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i != *at && !isClean(fields.at(i)))
            return std::nullopt;
    }
    fields[*at] = today;
    return fields.join(separator);
}

std::optional<QString> RecordPrefixFill::withPosition(const QString &prefix, const QString &position)
{
    QStringList fields;
    if (const std::optional<Dated> dated = datedName(prefix)) {
        fields = datedFields(*dated);
    } else {
        const QStringList all = fieldsOf(prefix);
        if (!dateIndex(all) || !std::all_of(all.begin(), all.end(), isClean))
            return std::nullopt;
        fields = all.mid(0, 2);
    }
    return ifChanged(joined(fields, position), prefix);
}

bool RecordPrefixFill::wouldHaveWritten(const QString &prefix, std::optional<qint64> deckNumber,
                                        const QString &position)
{
    if (!deckNumber)
        return false;
    const QString number = QString::number(*deckNumber);
    const QString safe = fileSafe(position);
    if (const std::optional<Dated> dated = datedName(prefix)) {
        if (dated->number != number)
            return false;
        return !dated->position || (!safe.isEmpty() && safe == *dated->position);
    }
    const QStringList fields = fieldsOf(prefix);
    if (fields.size() < 2 || fields.size() > 3)
        return false;
    const bool pair = (isUnitOf(fields[0], number) && isStampedDate(fields[1])) ||
        (isUnitOf(fields[1], number) && isStampedDate(fields[0]));
    if (!pair)
        return false;
    return fields.size() == 2 || (!safe.isEmpty() && safe == fields[2]);
}
