/*
 * Translates between the text a deck exchanges and typed values, and holds the fixed word lists
 * its settings offer. Transport and slot words go both ways through tables indexed by enum value,
 * and a clip list travels as tab-separated lines that encodeClips writes and decodeClips reads
 * back. Number parsing runs through wholeNumber, which the clip ids, byte counts and recording
 * times share, so they all accept the same spelling. Bad input yields an empty optional or a
 * skipped line and raises no error. Nothing here keeps state apart from constant lists built on
 * first use.
 */
#include "drivers/deck/HyperDeckConfig.h"

#include "core/TextRules.h"
#include <QHash>
#include <QLocale>

#include <algorithm>
#include <array>
#include <charconv>

namespace HyperDeckConfig {

namespace {

// The index of a word is the numeric value of its Transport enumerator, so "play" at index 2 is
// Transport::play. transport() and word() cast between the two without a further check, so a word
// added or moved here needs the same change in the enum and in the table of rosterWord.
constexpr std::array<const char16_t *, 8> transportWords{u"preview", u"stopped", u"play",    u"forward",
                                                         u"rewind",  u"jog",     u"shuttle", u"record"};
// Same rule as above, for SlotStatus: "mounted" at index 3 is SlotStatus::mounted.
constexpr std::array<const char16_t *, 4> slotWords{u"empty", u"mounting", u"error", u"mounted"};

} // namespace

std::optional<Transport> transport(QStringView word)
{
    for (size_t i = 0; i < transportWords.size(); ++i) {
        if (word == QStringView(transportWords[i]))
            return Transport(i);
    }
    return std::nullopt;
}

QString word(Transport transport)
{
    // The value indexes the table directly, so it must be one of the eight enumerators.
    return QString::fromUtf16(transportWords[size_t(transport)]);
}

bool isMoving(Transport transport)
{
    // Everything but preview and stopped counts as moving, recording included. The demo driver
    // relies on this to decide whether its roll clock runs.
    return transport != Transport::preview && transport != Transport::stopped;
}

std::optional<SlotStatus> slotStatus(QStringView word)
{
    for (size_t i = 0; i < slotWords.size(); ++i) {
        if (word == QStringView(slotWords[i]))
            return SlotStatus(i);
    }
    return std::nullopt;
}

QString word(SlotStatus status)
{
    return QString::fromUtf16(slotWords[size_t(status)]);
}

std::optional<qint64> wholeNumber(QStringView text)
{
    // std::from_chars reads a leading minus but rejects a leading plus, so the plus is taken off
    // by hand.
    const bool plus = text.startsWith(u'+');
    if (plus)
        text = text.sliced(1);
    // Without the second test "+-5" would lose its plus and then parse as -5. A second plus needs
    // no test, as from_chars rejects it.
    if (text.isEmpty() || (plus && text.startsWith(u'-')))
        return std::nullopt;
    const QByteArray latin = text.toLatin1();
    qint64 value = 0;
    const char *end = latin.constData() + latin.size();
    const auto [at, error] = std::from_chars(latin.constData(), end, value);
    // Both conditions are needed: the error code catches text without digits and values beyond 64
    // bits, while the end pointer catches trailing characters. "12a" parses as 12 without an error
    // but stops before the "a", and so gives none.
    if (error != std::errc() || at != end)
        return std::nullopt;
    return value;
}

QString trimHorizontal(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    // For text that is all blank this loop runs up to last, the second loop then has nothing to
    // do, and the slice of length zero gives an empty string.
    while (first < last && isBlank(text[first]))
        ++first;
    while (last > first && isBlank(text[last - 1]))
        --last;
    return text.sliced(first, last - first).toString();
}

// Piece by piece: a joined piece appended to a text past half its capacity reallocates it at
// twice that, whatever room was set aside, and a deck's longest clip list would be held at twice
// its size.
void appendClip(QString &text, const Clip &clip)
{
    // The separator goes in front of a line and not behind it, so the finished text has no
    // trailing LF. An empty text marks the first clip.
    if (!text.isEmpty())
        text += u'\n';
    text += QString::number(clip.id);
    // The order name, start, duration is what decodeClips expects at fields 1 to 3. Fields are
    // written without escaping, so they must hold no tab or LF.
    for (const QString *field : {&clip.name, &clip.start, &clip.duration}) {
        text += u'\t';
        text += *field;
    }
}

QString encodeClips(const QList<Clip> &clips)
{
    QString text;
    for (const Clip &clip : clips)
        appendClip(text, clip);
    return text;
}

QList<Clip> decodeClips(const std::optional<QString> &text)
{
    QList<Clip> clips;
    // An absent value and an empty text both decode to an empty list; a caller cannot tell them
    // apart from the result.
    if (!text)
        return clips;
    for (QStringView line : QStringView(*text).split(u'\n', Qt::SkipEmptyParts)) {
        // Empty fields are kept here, unlike empty lines above, so a clip without a name still has
        // its four fields and the later ones keep their places.
        const QList<QStringView> fields = line.split(u'\t');
        // A short line is skipped and the rest of the list is still read. Fields past the fourth
        // are ignored.
        if (fields.size() < 4)
            continue;
        // A line whose id is not a whole number is dropped as well.
        if (const std::optional<qint64> id = wholeNumber(fields[0]))
            clips.append({*id, fields[1].toString(), fields[2].toString(), fields[3].toString()});
    }
    return clips;
}

QStringList lines(const std::optional<QString> &text)
{
    QStringList found;
    if (!text)
        return found;
    for (QStringView piece : QStringView(*text).split(u'\n', Qt::SkipEmptyParts)) {
        QString trimmed = trimHorizontal(piece);
        // The split already drops empty pieces; this drops those that held nothing but blanks and
        // became empty by trimming.
        if (!trimmed.isEmpty())
            found.append(std::move(trimmed));
    }
    return found;
}

QString rosterWord(Transport transport)
{
    // Indexed by the enum value like transportWords, so the order must match: preview shows as
    // "Ready" and record as "Recording".
    static const std::array<QString, 8> words{QStringLiteral("Ready"),   QStringLiteral("Stopped"),
                                              QStringLiteral("Playing"), QStringLiteral("Forward"),
                                              QStringLiteral("Rewind"),  QStringLiteral("Jog"),
                                              QStringLiteral("Shuttle"), QStringLiteral("Recording")};
    return words[size_t(transport)];
}

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. The word lists that follow work the same way.
const QStringList &videoInputs()
{
    static const QStringList words{QStringLiteral("SDI"), QStringLiteral("4xSDI"), QStringLiteral("HDMI"),
                                   QStringLiteral("component"), QStringLiteral("composite")};
    return words;
}

const QStringList &timecodeInputs()
{
    static const QStringList words{QStringLiteral("external"), QStringLiteral("embedded"),
                                   QStringLiteral("internal"), QStringLiteral("preset"),
                                   QStringLiteral("clip")};
    return words;
}

const QStringList &timecodeOutputs()
{
    static const QStringList words{QStringLiteral("clip"), QStringLiteral("timeline")};
    return words;
}

const QStringList &timecodePreferences()
{
    static const QStringList words{QStringLiteral("default"), QStringLiteral("dropframe"),
                                   QStringLiteral("nondropframe")};
    return words;
}

const QStringList &audioInputs()
{
    static const QStringList words{QStringLiteral("embedded"), QStringLiteral("XLR"), QStringLiteral("RCA")};
    return words;
}

const QStringList &audioCodecs()
{
    static const QStringList words{QStringLiteral("PCM"), QStringLiteral("AAC")};
    return words;
}

const QStringList &recordTriggers()
{
    static const QStringList words{QStringLiteral("none"), QStringLiteral("recordbit"),
                                   QStringLiteral("timecoderun")};
    return words;
}

const QStringList &referenceSources()
{
    static const QStringList words{QStringLiteral("auto"), QStringLiteral("input"),
                                   QStringLiteral("external")};
    return words;
}

const QStringList &fileFormatsOnEveryModel()
{
    static const QStringList formats{
        QStringLiteral("QuickTimeProResHQ"),  QStringLiteral("QuickTimeProRes"),
        QStringLiteral("QuickTimeProResLT"),  QStringLiteral("QuickTimeProResProxy"),
        QStringLiteral("H.264High_SDI"),      QStringLiteral("H.264High"),
        QStringLiteral("H.264Medium"),        QStringLiteral("H.264Low"),
        QStringLiteral("QuickTimeDNxHD220x"), QStringLiteral("DNxHD220x"),
        QStringLiteral("QuickTimeDNxHD145"),  QStringLiteral("DNxHD145"),
        QStringLiteral("QuickTimeDNxHD45"),   QStringLiteral("DNxHD45")};
    return formats;
}

const QStringList &fileFormatsOn4KProAndExtreme()
{
    static const QStringList formats{QStringLiteral("H.265High_SDI"),      QStringLiteral("H.265High"),
                                     QStringLiteral("H.265Medium"),        QStringLiteral("H.265Low"),
                                     QStringLiteral("QuickTimeDNxHR_HQX"), QStringLiteral("DNxHR_HQX"),
                                     QStringLiteral("QuickTimeDNxHR_SQ"),  QStringLiteral("DNxHR_SQ"),
                                     QStringLiteral("QuickTimeDNxHR_LB"),  QStringLiteral("DNxHR_LB")};
    return formats;
}

const QStringList &fileFormats()
{
    // The 14 common formats come first and the 10 others after them, which is also the order in
    // which families() keeps the members of a family.
    static const QStringList formats = fileFormatsOnEveryModel() + fileFormatsOn4KProAndExtreme();
    return formats;
}

const QStringList &fileFormatFamilies()
{
    // These names are matched as substrings of the format words in families(), so their spelling
    // and case must occur in those words. Their order is the order of the resulting groups.
    static const QStringList families{QStringLiteral("ProRes"), QStringLiteral("H.264"),
                                      QStringLiteral("H.265"), QStringLiteral("DNxHD"),
                                      QStringLiteral("DNxHR")};
    return families;
}

QString fileFormatLabel(const QString &format)
{
    static const QHash<QString, QString> labels{
        {QStringLiteral("QuickTimeProResHQ"), QStringLiteral("ProRes HQ")},
        {QStringLiteral("QuickTimeProRes"), QStringLiteral("ProRes")},
        {QStringLiteral("QuickTimeProResLT"), QStringLiteral("ProRes LT")},
        {QStringLiteral("QuickTimeProResProxy"), QStringLiteral("ProRes Proxy")},
        {QStringLiteral("H.264High_SDI"), QStringLiteral("H.264 High SDI")},
        {QStringLiteral("H.264High"), QStringLiteral("H.264 High")},
        {QStringLiteral("H.264Medium"), QStringLiteral("H.264 Medium")},
        {QStringLiteral("H.264Low"), QStringLiteral("H.264 Low")},
        {QStringLiteral("H.265High_SDI"), QStringLiteral("H.265 High SDI")},
        {QStringLiteral("H.265High"), QStringLiteral("H.265 High")},
        {QStringLiteral("H.265Medium"), QStringLiteral("H.265 Medium")},
        {QStringLiteral("H.265Low"), QStringLiteral("H.265 Low")},
        {QStringLiteral("QuickTimeDNxHD220x"), QStringLiteral("DNxHD 220x (QuickTime)")},
        {QStringLiteral("DNxHD220x"), QStringLiteral("DNxHD 220x")},
        {QStringLiteral("QuickTimeDNxHD145"), QStringLiteral("DNxHD 145 (QuickTime)")},
        {QStringLiteral("DNxHD145"), QStringLiteral("DNxHD 145")},
        {QStringLiteral("QuickTimeDNxHD45"), QStringLiteral("DNxHD 45 (QuickTime)")},
        {QStringLiteral("DNxHD45"), QStringLiteral("DNxHD 45")},
        {QStringLiteral("QuickTimeDNxHR_HQX"), QStringLiteral("DNxHR HQX (QuickTime)")},
        {QStringLiteral("DNxHR_HQX"), QStringLiteral("DNxHR HQX")},
        {QStringLiteral("QuickTimeDNxHR_SQ"), QStringLiteral("DNxHR SQ (QuickTime)")},
        {QStringLiteral("DNxHR_SQ"), QStringLiteral("DNxHR SQ")},
        {QStringLiteral("QuickTimeDNxHR_LB"), QStringLiteral("DNxHR LB (QuickTime)")},
        {QStringLiteral("DNxHR_LB"), QStringLiteral("DNxHR LB")}};
    // A format without an entry is shown by its own word, so one that is not in the table still
    // gets a label.
    return labels.value(format, format);
}

FileFormatChoices fileFormatChoices(const std::optional<QString> &reportedModel)
{
    // Lower case on both sides makes the model match independent of case. An absent model becomes
    // an empty text.
    const QString model = trimHorizontal(reportedModel.value_or(QString())).toLower();
    // An unknown model is offered every format, so nothing is held back for lack of a report.
    // "Extreme" counts only together with "HDR". "HyperDeck Studio HD Plus" meets none of the
    // tests and gets the 14 common formats listed and the other 10 as unlisted.
    const bool everything = model.isEmpty() || model.contains(u"studio 4k pro") ||
        (model.contains(u"extreme") && model.contains(u"hdr"));
    if (everything)
        return {fileFormats(), {}};
    return {fileFormatsOnEveryModel(), fileFormatsOn4KProAndExtreme()};
}

QList<FileFormatFamily> FileFormatChoices::families() const
{
    QList<FileFormatFamily> found;
    for (const QString &family : fileFormatFamilies()) {
        QStringList members;
        for (const QString &format : listed) {
            // A format goes to the first family whose name it contains, so it can't appear in two
            // groups. "QuickTimeDNxHD145" contains "DNxHD" and lands there; a format that contains
            // no family name is left out of the result.
            const auto first = std::find_if(fileFormatFamilies().cbegin(), fileFormatFamilies().cend(),
                                            [&](const QString &name) { return format.contains(name); });
            if (first != fileFormatFamilies().cend() && *first == family)
                members.append(format);
        }
        // Families without a listed format are dropped, so H.265 and DNxHR do not appear for a
        // model that lists just the common formats.
        if (!members.isEmpty())
            found.append({family, members});
    }
    return found;
}

std::optional<QString> formatBytes(const std::optional<QString> &text)
{
    // An absent text is read as an empty one, which wholeNumber refuses, so both give none.
    const std::optional<qint64> bytes = wholeNumber(text.value_or(QString()));
    if (!bytes)
        return std::nullopt;
    // Decimal units, and only gigabytes and terabytes: disks are told apart in GB and TB, and a
    // count past them still reads in terabytes. The size is worded by its magnitude with the sign
    // in front, as the most negative count has no positive counterpart to take the magnitude of.
    const QLocale locale;
    // Unsigned subtraction wraps by definition: -5 gives 5, and the lowest qint64 gives 2 to the
    // power 63, where negating the signed value would overflow.
    const quint64 magnitude = *bytes < 0 ? 0 - quint64(*bytes) : quint64(*bytes);
    const QString sign = *bytes < 0 ? locale.negativeSign() : QString();
    // The unit is chosen before rounding, so a count just under the limit reads as a thousand
    // gigabytes and not as 1.0 TB.
    if (magnitude >= 1'000'000'000'000ULL)
        return sign + locale.toString(double(magnitude) / 1e12, 'f', 1) + QStringLiteral(" TB");
    return sign + locale.toString(double(magnitude) / 1e9, 'f', 1) + QStringLiteral(" GB");
}

std::optional<QString> formatRecordingTime(const std::optional<QString> &text)
{
    const std::optional<qint64> seconds = wholeNumber(text.value_or(QString()));
    // Zero and negative times give none, so a full disk has no recording time to show.
    if (!seconds || *seconds <= 0)
        return std::nullopt;
    // Left-over seconds are cut, not rounded: 14399 seconds give 3 hours and 3599 / 60 = 59
    // minutes, "3h 59m", and 30 seconds give "0m".
    const qint64 minutes = (*seconds % 3600) / 60;
    if (*seconds >= 3600)
        return QString::number(*seconds / 3600) + QStringLiteral("h ") + QString::number(minutes) + u'm';
    return QString::number(minutes) + u'm';
}

} // namespace HyperDeckConfig
