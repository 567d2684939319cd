#include "diagnostics/MediaFileNames.h"

#include <QByteArrayView>

#include <array>
#include <vector>

namespace {

// White space as the pattern engine reads it with Unicode properties: tab to carriage return and
// the separators.
bool isPatternSpace(QChar c)
{
    const QChar::Category category = c.category();
    return (c.unicode() >= 0x09 && c.unicode() <= 0x0D) || category == QChar::Separator_Space ||
        category == QChar::Separator_Line || category == QChar::Separator_Paragraph;
}

// A character any word of a name may hold.
bool inNameWord(QChar c)
{
    switch (c.unicode()) {
    case u'/':
    case u'\\':
    case u':':
    case u'"':
    case u'\'':
    case u'<':
    case u'>':
        return false;
    default:
        return !isPatternSpace(c);
    }
}

// A character the last word, the one with the extension, may hold.
bool inLastWord(QChar c)
{
    return c != u'[' && inNameWord(c);
}

// "A" to "Z" in either case and "0" to "9", with the two signs that match "s" and "k" when case
// is ignored.
bool opensWord(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') || u == 0x017F ||
        u == 0x212A;
}

char32_t codePointAt(const QString &text, qsizetype at)
{
    const QChar c = text.at(at);
    if (c.isHighSurrogate() && at + 1 < text.size() && text.at(at + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(at + 1));
    return c.unicode();
}

bool isWordCharacter(char32_t c)
{
    return c == U'_' || QChar::isLetterOrNumber(c);
}

// The length of the extension after the dot at `dot`: the whole run of word characters after it
// must be one, in any case. 0 for none.
qsizetype extensionAfter(const QString &text, qsizetype dot)
{
    static constexpr std::array<QByteArrayView, 22> extensions{
        "mov", "mp4", "mxf",  "m4v", "mkv", "avi", "mts", "braw", "r3d",  "ari", "dng",
        "wav", "aif", "aiff", "mp3", "m4a", "png", "jpg", "jpeg", "heic", "tif", "tiff",
    };
    constexpr qsizetype longest = 4;
    char lowered[longest + 1] = {};
    qsizetype length = 0;
    for (qsizetype at = dot + 1; at < text.size();) {
        const char32_t c = codePointAt(text, at);
        if (!isWordCharacter(c))
            break;
        if (length == longest)
            return 0;
        char32_t folded = c == 0x017F ? U's' : c == 0x212A ? U'k' : c;
        if (folded >= U'A' && folded <= U'Z')
            folded += U'a' - U'A';
        if (folded > 0x7F)
            return 0;
        lowered[length++] = char(folded);
        at += QChar::requiresSurrogates(c) ? 2 : 1;
    }
    const QByteArrayView found(lowered, length);
    for (const QByteArrayView extension : extensions) {
        if (found == extension)
            return length;
    }
    return 0;
}

struct Tables {
    // Where the run of name-word characters from each position ends.
    std::vector<qint32> wordEnd;
    // For a last word starting at each position, where the name ends: after the extension of
    // the run's last dot that has one and at least one character before it; -1 for none.
    std::vector<qint32> nameEnd;
};

Tables tablesFor(const QString &text)
{
    const qsizetype size = text.size();
    Tables tables{std::vector<qint32>(size + 1, qint32(size)), std::vector<qint32>(size + 1, -1)};
    qint32 runName = -1;
    for (qsizetype at = size - 1; at >= 0; --at) {
        const QChar c = text.at(at);
        if (inNameWord(c))
            tables.wordEnd[at] = tables.wordEnd[at + 1];
        else
            tables.wordEnd[at] = qint32(at);
        if (!inLastWord(c)) {
            runName = -1;
            continue;
        }
        tables.nameEnd[at] = runName;
        if (c == u'.' && runName < 0) {
            if (const qsizetype extension = extensionAfter(text, at); extension > 0)
                runName = qint32(at + 1 + extension);
        }
    }
    return tables;
}

// The end of the name that starts at `start`, or -1: as many words before the last as there are,
// up to six, and fewer when the last word then does not end in an extension.
qsizetype nameFrom(const QString &text, const Tables &tables, qsizetype start)
{
    constexpr int mostWordsBefore = 6;
    std::array<qsizetype, mostWordsBefore + 1> starts{start};
    int words = 0;
    while (words < mostWordsBefore) {
        const qsizetype at = starts[words];
        if (at >= text.size() || !opensWord(text.at(at)))
            break;
        const qsizetype end = tables.wordEnd[at];
        if (end >= text.size() || text.at(end) != u' ')
            break;
        starts[++words] = end + 1;
    }
    for (; words >= 0; --words) {
        if (const qint32 end = tables.nameEnd[starts[words]]; end >= 0)
            return end;
    }
    return -1;
}

} // namespace

QString MediaFileNames::hide(const QString &text)
{
    if (!text.contains(u'.'))
        return text;
    const Tables tables = tablesFor(text);
    QString out;
    qsizetype copied = 0;
    for (qsizetype start = 0; start < text.size();) {
        const qsizetype end = nameFrom(text, tables, start);
        if (end < 0) {
            ++start;
            continue;
        }
        if (out.isEmpty())
            out.reserve(text.size());
        out.append(QStringView(text).sliced(copied, start - copied));
        out.append(QStringLiteral("[media file]"));
        copied = start = end;
    }
    if (copied == 0)
        return text;
    out.append(QStringView(text).sliced(copied));
    return out;
}
