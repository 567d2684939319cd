#include "sync/PeerFormReader.h"

#include <QJsonDocument>
#include <QStringDecoder>

#include <cstring>

namespace {

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

} // namespace

std::optional<PeerFormReader::Parts> PeerFormReader::read(QByteArrayView bytes)
{
    return PeerFormReader(bytes).document();
}

std::optional<PeerFormReader::Parts> PeerFormReader::document()
{
    Parts parts;
    QByteArray rest("{");
    bool labelsSeen = false;
    const bool read = members([&](QByteArrayView key) {
        if (key == "\"labels\"") {
            // A repeated "labels" is left to the parser, which knows which one counts.
            if (std::exchange(labelsSeen, true))
                return false;
            const qsizetype start = at_;
            if ((parts.labels = labels()))
                return true;
            at_ = start;
        }
        const qsizetype start = at_;
        if (!skipValue())
            return false;
        if (rest.size() > 1)
            rest.append(',');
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
    return Parts{document.object(), std::nullopt};
}

void PeerFormReader::space()
{
    while (at_ < text_.size() && std::strchr(" \t\r\n", text_[at_]) && text_[at_] != '\0')
        ++at_;
}

bool PeerFormReader::take(char c)
{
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
        space();
        if (!each(key))
            return false;
    } while (take(','));
    return take('}');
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
        int depth = 0;
        while (at_ < text_.size()) {
            const char c = text_[at_];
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
    while (at_ < text_.size() && !std::strchr(",}] \t\r\n", text_[at_]))
        ++at_;
    return at_ > start;
}

bool PeerFormReader::skipString()
{
    ++at_;
    while (at_ < text_.size()) {
        const char c = text_[at_++];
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
    static constexpr char plain[] = "\"\\/bfnrt";
    static constexpr char16_t meant[] = u"\"\\/\b\f\n\r\t";
    if (const char *found = c ? std::strchr(plain, c) : nullptr) {
        out.append(QChar(meant[found - plain]));
        return true;
    }
    if (c != 'u' || at_ + 4 > text_.size())
        return false;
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
    const bool read = members([&](QByteArrayView key) {
        const std::optional<QString> name = interned(key);
        std::optional<QString> value = string();
        if (!name || !value)
            return false;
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

// Every router names its ports "0", "1", ... again: one shared string per distinct key spares
// most of the allocations.
std::optional<QString> PeerFormReader::interned(QByteArrayView key)
{
    if (const auto found = keys_.constFind(key); found != keys_.constEnd())
        return *found;
    std::optional<QString> name = PeerFormReader(key).string();
    if (name)
        keys_.insert(key, *name);
    return name;
}
