/*
 * Reads a peer archive in one pass over the text, with a cursor, at_, that the helpers move
 * forward. document() walks the top-level members: labels and salvos are decoded on the spot, and
 * the text of the others is copied into a smaller object for the JSON parser. A helper that meets
 * a shape it does not know gives up and may leave the cursor anywhere. document() then puts it
 * back and hands that member to the parser, or has the whole text parsed instead.
 */
#include "sync/PeerFormReader.h"

#include "core/HexDigit.h"
#include "core/Json.h"
#include "groups/ReferenceDate.h"

#include <QJsonDocument>
#include <QStringDecoder>

#include <charconv>
#include <cstring>
#include <limits>

namespace {

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::optional<PeerFormReader::Parts> PeerFormReader::read(QByteArrayView bytes)
{
    return PeerFormReader(bytes).document();
}

std::optional<PeerFormReader::Parts> PeerFormReader::document()
{
    Parts parts;
    // The brace alone has size 1, so a larger size means that the next member needs a comma.
    // {"formatVersion":1,"labels":{},"routers":[]} leaves {"formatVersion":1,"routers":[]}.
    QByteArray rest("{");
    bool labelsSeen = false;
    bool salvosSeen = false;
    const bool read = members([&](QByteArrayView key) {
        // A repeated "labels" or "salvos" is left to the parser, which knows which one counts.
        if (key == "\"labels\"") {
            // The flag is set before the attempt, so a second "labels" ends the walk even if the
            // first could not be read here, and whole() takes over.
            if (std::exchange(labelsSeen, true))
                return false;
            const qsizetype start = at_;
            if ((parts.labels = labels()))
                return true;
            // The failed attempt stopped somewhere inside the value; from its start, skipValue()
            // can pass over it and the text goes to the rest.
            at_ = start;
        } else if (key == "\"salvos\"") {
            if (std::exchange(salvosSeen, true))
                return false;
            const qsizetype start = at_;
            if ((parts.salvos = salvos()))
                return true;
            at_ = start;
        }
        const qsizetype start = at_;
        if (!skipValue())
            return false;
        if (rest.size() > 1)
            rest.append(',');
        // The value is copied unchecked: a malformed one such as tru makes the parse of the rest
        // fail, and whole() then gives the verdict.
        rest.append(key).append(':').append(text_.sliced(start, at_ - start));
        return true;
    });
    space();
    if (!read || at_ != text_.size())
        return whole();
    rest.append('}');
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(rest, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return whole();
    parts.rest = document.object();
    return parts;
}

std::optional<PeerFormReader::Parts> PeerFormReader::whole() const
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text_.toByteArray(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    // Both optionals stay unset, so any labels and salvos are to be found in `rest`.
    return Parts{document.object(), std::nullopt, std::nullopt};
}

void PeerFormReader::space()
{
    while (at_ < text_.size() && isSpace(text_[at_]))
        ++at_;
}

bool PeerFormReader::take(char c)
{
    // White space is consumed even without a match, the character only on a match, so a caller can
    // try one character and then another.
    space();
    if (at_ >= text_.size() || text_[at_] != c)
        return false;
    ++at_;
    return true;
}

// `each` gets a member's key as written, quotes included, and reads the value. Keys are compared
// as written: one spelled with escapes is simply left to the parser.
template <typename Each>
bool PeerFormReader::members(Each each)
{
    if (!take('{'))
        return false;
    if (take('}'))
        return true;
    do {
        space();
        const qsizetype start = at_;
        if (at_ >= text_.size() || text_[at_] != '"' || !skipString())
            return false;
        const QByteArrayView key = text_.sliced(start, at_ - start);
        if (!take(':'))
            return false;
        // Readers such as string() and nullOr() do not skip white space themselves, so the cursor
        // must stand on the value before `each` runs.
        space();
        if (!each(key))
            return false;
    } while (take(','));
    return take('}');
}

template <typename Each>
bool PeerFormReader::elements(Each each)
{
    if (!take('['))
        return false;
    if (take(']'))
        return true;
    do {
        space();
        if (!each())
            return false;
    } while (take(','));
    return take(']');
}

// Finds where a value ends; whether it is well formed is the JSON parser's to judge.
bool PeerFormReader::skipValue()
{
    if (at_ >= text_.size())
        return false;
    const char first = text_[at_];
    if (first == '"')
        return skipString();
    if (first == '{' || first == '[') {
        // Both kinds of bracket share one count, kept in a loop so that deep nesting costs no
        // stack. {"a":[1,2]} goes 1, 2, 1, 0 and ends after the last brace; [1} ends as well and
        // is refused by the parser.
        int depth = 0;
        while (at_ < text_.size()) {
            const char c = text_[at_];
            // Strings are skipped whole, so a bracket inside a label such as "A}" does not change
            // the depth.
            if (c == '"') {
                if (!skipString())
                    return false;
                continue;
            }
            ++at_;
            if (c == '{' || c == '[')
                ++depth;
            else if ((c == '}' || c == ']') && --depth == 0)
                return true;
        }
        return false;
    }
    const qsizetype start = at_;
    while (at_ < text_.size() && !isSpace(text_[at_]) && text_[at_] != ',' && text_[at_] != '}' &&
           text_[at_] != ']')
        ++at_;
    return at_ > start;
}

bool PeerFormReader::skipString()
{
    ++at_;
    while (at_ < text_.size()) {
        const char c = text_[at_++];
        // The byte after a backslash is passed over unread, so an escaped quote does not end the
        // string.
        if (c == '\\')
            ++at_;
        else if (c == '"')
            return true;
    }
    return false;
}

std::optional<QString> PeerFormReader::string()
{
    if (at_ >= text_.size() || text_[at_] != '"')
        return std::nullopt;
    ++at_;
    // Most strings are plain ASCII without escapes: one conversion, no appending.
    for (qsizetype end = at_; end < text_.size(); ++end) {
        const auto c = static_cast<unsigned char>(text_[end]);
        if (c == '"') {
            QString plain = QString::fromLatin1(text_.sliced(at_, end - at_));
            at_ = end + 1;
            return plain;
        }
        // An escape, a control character or a non-ASCII byte leaves this loop with the cursor
        // still on the first character, so the slower pass below starts the string afresh.
        if (c == '\\' || c < 0x20 || c >= 0x80)
            break;
    }
    QString out;
    qsizetype run = at_;
    bool ascii = true;
    // Plain bytes are taken a run at a time; only a run with non-ASCII bytes needs a decoder.
    const auto flush = [&] {
        const QByteArrayView bytes = text_.sliced(run, at_ - run);
        if (ascii) {
            out.append(QLatin1StringView(bytes));
            return true;
        }
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        out.append(QString(decoder(bytes)));
        return !decoder.hasError();
    };
    while (at_ < text_.size()) {
        const auto c = static_cast<unsigned char>(text_[at_]);
        if (c == '"' || c == '\\') {
            // Runs are cut only at a quote or a backslash, both ASCII, so a multi-byte UTF-8
            // character is not split between two decoders. For x\ty the runs are x and y, and
            // escape() appends the tab between them.
            if (!flush())
                return std::nullopt;
            ++at_;
            if (c == '"')
                return out;
            if (!escape(out))
                return std::nullopt;
            run = at_;
            ascii = true;
            continue;
        }
        if (c < 0x20)
            return std::nullopt;
        ascii = ascii && c < 0x80;
        ++at_;
    }
    return std::nullopt;
}

bool PeerFormReader::escape(QString &out)
{
    if (at_ >= text_.size())
        return false;
    const char c = text_[at_++];
    // The two tables run in parallel: n is at index 5 of `plain` and the line feed at index 5 of
    // `meant`. A zero byte must not reach strchr, which would match the terminator.
    static constexpr char plain[] = "\"\\/bfnrt";
    static constexpr char16_t meant[] = u"\"\\/\b\f\n\r\t";
    if (const char *found = c ? std::strchr(plain, c) : nullptr) {
        out.append(QChar(meant[found - plain]));
        return true;
    }
    if (c != 'u' || at_ + 4 > text_.size())
        return false;
    // One UTF-16 unit per escape: 00e9 gives 14 * 16 + 9 = 233. A character beyond U+FFFF comes as
    // two escapes, whose units end up side by side as a surrogate pair.
    char16_t unit = 0;
    for (const char digit : text_.sliced(at_, 4)) {
        const int value = hexDigit(digit);
        if (value < 0)
            return false;
        unit = char16_t(unit * 16 + value);
    }
    at_ += 4;
    out.append(QChar(unit));
    return true;
}

std::optional<QMap<QString, QString>> PeerFormReader::side()
{
    QMap<QString, QString> out;
    qsizetype index = 0;
    const bool read = members([&](QByteArrayView key) {
        const std::optional<QString> name = sideKey(index++, key);
        std::optional<QString> value = string();
        if (!name || !value)
            return false;
        // The end is a good hint when keys arrive in the map's own order, as they do from
        // PeerFormWriter. A repeated key replaces the earlier value.
        out.insert(out.cend(), *name, *value);
        return true;
    });
    if (!read)
        return std::nullopt;
    return out;
}

std::optional<PortLabels> PeerFormReader::portLabels()
{
    std::optional<QMap<QString, QString>> sources;
    std::optional<QMap<QString, QString>> destinations;
    const bool read = members([&](QByteArrayView key) {
        // Once a side is read this test fails, so a second "sources" drops to the final return and
        // the record is refused.
        if (key == "\"sources\"" && !sources)
            return (sources = side()).has_value();
        if (key == "\"destinations\"" && !destinations)
            return (destinations = side()).has_value();
        // Anything else goes to the parser and the record's own decoding.
        return false;
    });
    if (!read || !sources || !destinations)
        return std::nullopt;
    return PortLabels{std::move(*sources), std::move(*destinations)};
}

std::optional<QMap<QString, PortLabels>> PeerFormReader::labels()
{
    QMap<QString, PortLabels> out;
    const bool read = members([&](QByteArrayView key) {
        const std::optional<QString> name = interned(key);
        std::optional<PortLabels> one = portLabels();
        if (!name || !one)
            return false;
        out.insert(out.cend(), *name, std::move(*one));
        return true;
    });
    if (!read)
        return std::nullopt;
    return out;
}

// Ports are mostly named in the same order on every side of every router: the key the previous
// side had at this place is checked first, before the table.
std::optional<QString> PeerFormReader::sideKey(qsizetype index, QByteArrayView key)
{
    // Raw bytes are compared, not decoded names. If the previous side had "0", "1", "2" and this
    // one has "0", "1", "5", the first two places hit; the third is looked up and then remembered
    // as "5".
    if (index < qsizetype(lastSide_.size()) && lastSide_[index].first == key)
        return lastSide_[index].second;
    std::optional<QString> name = interned(key);
    if (name && index < sharedKeyLimit) {
        lastSide_.resize(std::max(qsizetype(lastSide_.size()), index + 1));
        lastSide_[index] = {key, *name};
    }
    return name;
}

// Every router names its ports "0", "1", ... again: one shared string per distinct key spares
// most of the allocations.
std::optional<QString> PeerFormReader::interned(QByteArrayView key)
{
    // The table is keyed by the raw bytes, quotes included, as views into the text. Two spellings
    // of one name take two entries with equal strings.
    if (const auto found = keys_.constFind(key); found != keys_.constEnd())
        return *found;
    // A second reader over the key alone decodes it, so this reader's cursor stays where it is.
    std::optional<QString> name = PeerFormReader(key).string();
    if (name && keys_.size() < sharedKeyLimit)
        keys_.insert(key, *name);
    return name;
}

std::optional<QMap<QString, QList<Salvo>>> PeerFormReader::salvos()
{
    QMap<QString, QList<Salvo>> out;
    const bool read = members([&](QByteArrayView key) {
        const std::optional<QString> name = PeerFormReader(key).string();
        // A device listed twice gives up the whole section, which then goes to the parser.
        if (!name || out.contains(*name))
            return false;
        QList<Salvo> list;
        const bool listed = elements([&] {
            std::optional<Salvo> one = salvo();
            if (one)
                list.append(std::move(*one));
            return one.has_value();
        });
        if (listed)
            out.insert(*name, std::move(list));
        return listed;
    });
    if (!read)
        return std::nullopt;
    return out;
}

// A salvo as this application writes it between peers. Any other key, a repeated key or a value
// of another type is left to the parser and the record's own decoding, which name the fault.
std::optional<Salvo> PeerFormReader::salvo()
{
    Salvo out;
    enum Seen { id = 1, name = 2, routes = 4, savedAt = 8, panelID = 16 };
    int seen = 0;
    // True only the first time for a field. After id, `seen` is 1; name passes because 1 & 2 is 0
    // and makes it 3; a second name finds 3 & 2 set and fails.
    const auto first = [&seen](Seen field) { return !(std::exchange(seen, seen | field) & field); };
    const bool read = members([&](QByteArrayView key) {
        if (key == "\"id\"")
            return first(id) && uuid(out.id);
        if (key == "\"name\"") {
            std::optional<QString> text = first(name) ? string() : std::nullopt;
            if (text)
                out.name = std::move(*text);
            return text.has_value();
        }
        if (key == "\"routes\"") {
            return first(routes) && elements([&] {
                       const std::optional<Route> one = route();
                       if (one)
                           out.routes.append(*one);
                       return one.has_value();
                   });
        }
        if (key == "\"savedAt\"") {
            return first(savedAt) && nullOr([&] {
                       const std::optional<double> seconds = number();
                       out.savedAt = seconds ? ReferenceDate::date(*seconds) : std::nullopt;
                       // A number that gives no date fails the salvo; savedAt may stay empty only
                       // for null or a missing key.
                       return out.savedAt.has_value();
                   });
        }
        // The optional is filled first so that uuid() can write into it; for null it stays unset.
        if (key == "\"panelID\"")
            return first(panelID) && nullOr([&] { return uuid(out.panelID.emplace()); });
        return false;
    });
    if (!read || !(seen & id) || !(seen & name) || !(seen & routes))
        return std::nullopt;
    return out;
}

std::optional<Route> PeerFormReader::route()
{
    Route out;
    int seen = 0;
    const bool read = members([&](QByteArrayView key) {
        const auto field = [&](int bit, int &value) {
            const std::optional<int> number = (seen & bit) ? std::nullopt : wholeNumber();
            seen |= bit;
            if (number)
                value = *number;
            return number.has_value();
        };
        if (key == "\"level\"")
            return field(1, out.level);
        if (key == "\"destination\"")
            return field(2, out.destination);
        if (key == "\"source\"")
            return field(4, out.source);
        return false;
    });
    // Bits 1, 2 and 4 make 7 once all three fields have come, in whatever order.
    if (!read || seen != 7)
        return std::nullopt;
    return out;
}

bool PeerFormReader::uuid(QUuid &out)
{
    const std::optional<QString> text = string();
    // A null identifier is the sign of failure, so text that yields one is refused just like a
    // value that is no string.
    out = text ? Json::parseUuid(*text) : QUuid();
    return !out.isNull();
}

// A null stands for a value left out.
bool PeerFormReader::nullOr(const auto &read)
{
    // Only the four letters are matched; in nullx the x then fails the test for a comma or closing
    // brace in members().
    if (text_.sliced(at_).startsWith("null")) {
        at_ += 4;
        return true;
    }
    return read();
}

// Only the plain form of a whole number: a fraction or an exponent is left to the parser.
std::optional<int> PeerFormReader::wholeNumber()
{
    const qsizetype start = at_;
    if (at_ < text_.size() && text_[at_] == '-')
        ++at_;
    const qsizetype digits = at_;
    // Eleven digits cover every int and fit in qint64, so the conversion below cannot overflow. A
    // twelfth digit is caught by the check on the following character.
    while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9' && at_ - digits < 11)
        ++at_;
    if (at_ == digits || (text_[digits] == '0' && at_ - digits > 1))
        return std::nullopt;
    // strchr also matches its terminator, hence the separate test for a zero byte.
    if (at_ < text_.size() && std::strchr(".eE0123456789", text_[at_]) && text_[at_] != '\0')
        return std::nullopt;
    qint64 value = 0;
    std::from_chars(text_.data() + start, text_.data() + at_, value);
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(value);
}

// A number as JSON writes it, read to the nearest double as the parser does.
std::optional<double> PeerFormReader::number()
{
    const qsizetype start = at_;
    const auto digits = [this] {
        const qsizetype from = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9')
            ++at_;
        return at_ - from;
    };
    const auto next = [this](const char *set) {
        return at_ < text_.size() && text_[at_] != '\0' && std::strchr(set, text_[at_]);
    };
    if (next("-"))
        ++at_;
    const qsizetype whole = at_;
    const qsizetype count = digits();
    // As JSON demands, 0.5 passes while .5 and 00.5 do not.
    if (count == 0 || (text_[whole] == '0' && count > 1))
        return std::nullopt;
    if (next(".")) {
        ++at_;
        if (digits() == 0)
            return std::nullopt;
    }
    if (next("eE")) {
        ++at_;
        if (next("+-"))
            ++at_;
        if (digits() == 0)
            return std::nullopt;
    }
    double value = 0;
    // from_chars is given both ends, so the view needs no terminating zero, and it ignores the
    // locale. A value out of range, such as 1e999, comes back as an error.
    const auto [end, error] = std::from_chars(text_.data() + start, text_.data() + at_, value);
    if (error != std::errc() || end != text_.data() + at_)
        return std::nullopt;
    return value;
}
