#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

// The character rules shared by every reader of typed or received text.

inline bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// LF, VT, FF, CR, NEL and the Unicode line and paragraph separators.
inline bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x0A:
    case 0x0B:
    case 0x0C:
    case 0x0D:
    case 0x85:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Hands `each` every line of `text` that is not empty, as a view into it, in order. Lines end at
// any line break (a CR and LF pair is one): whatever counts a text's lines, shows them or reads
// them cuts it alike.
template <typename Each>
void eachTextLine(QStringView text, Each each)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && !isLineBreak(text.at(i)))
            continue;
        if (i > start)
            each(text.sliced(start, i - start));
        start = i + 1;
    }
}

// The first line that is not empty; empty when there is none.
inline QStringView firstTextLine(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && isLineBreak(text.at(start)))
        ++start;
    qsizetype end = start;
    while (end < text.size() && !isLineBreak(text.at(end)))
        ++end;
    return text.sliced(start, end - start);
}

// Every line break written as one LF, a CR and LF pair as one: what draws a text and what
// measures it then break it at the same places.
inline QString withLineFeeds(const QString &text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!isLineBreak(c) || c == u'\n') {
            if (!out.isNull())
                out.append(c);
            continue;
        }
        if (out.isNull())
            out = text.left(i);
        out.append(u'\n');
        if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
            ++i;
    }
    return out.isNull() ? text : out;
}

// Only spaces and tabs go from both ends: names, addresses and headers keep line breaks and any
// other character exactly as they were typed or sent.
inline QStringView trimSpacesAndTabs(QStringView text)
{
    while (!text.isEmpty() && isSpaceOrTab(text.front()))
        text = text.sliced(1);
    while (!text.isEmpty() && isSpaceOrTab(text.back()))
        text.chop(1);
    return text;
}

// 0 to 9 only: protocol numbers are never written in other scripts' digits.
inline bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// Tabs and the Unicode space separators; a line break is not blank, it is part of what was entered.
inline bool isBlank(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

// Blanks go from both ends; line breaks stay.
inline QString trimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return begin == 0 && end == text.size() ? text : text.mid(begin, end - begin);
}

// No device names a port or itself with anything near this many characters. A longer label or
// name is cut here, so that a peer cannot make us keep megabytes per port.
inline constexpr qsizetype deviceTextLimit = 256;

inline QString capDeviceText(QString text)
{
    if (text.size() <= deviceTextLimit)
        return text;
    // A pair of surrogates is one character: it stays whole or goes whole.
    const qsizetype cut =
        text.at(deviceTextLimit - 1).isHighSurrogate() ? deviceTextLimit - 1 : deviceTextLimit;
    text.truncate(cut);
    text.squeeze();
    return text;
}

// What a device words itself (a refusal, an error, a status line) the operator reads in one line
// of a row or a prompt, and it is copied into the route log and a report: no device's sentence
// comes near this many characters, and a longer one is cut, the cut shown by "…", so that a peer
// cannot make each of those copies megabytes, nor the window lay them out.
inline constexpr qsizetype deviceMessageLimit = 512;

// `text` within `limit` characters, its end "…" when it was cut; only what is kept is copied.
inline QString cutDeviceText(QStringView text, qsizetype limit = deviceMessageLimit)
{
    if (text.size() <= limit)
        return text.toString();
    qsizetype cut = limit - 1;
    // A pair of surrogates is one character: it stays whole or goes whole.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut).toString() + QChar(0x2026);
}

inline QString cutDeviceText(const QString &text, qsizetype limit = deviceMessageLimit)
{
    return text.size() <= limit ? text : cutDeviceText(QStringView(text), limit);
}

inline QString trimSpacesAndTabs(const QString &text)
{
    const QStringView trimmed = trimSpacesAndTabs(QStringView(text));
    return trimmed.size() == text.size() ? text : trimmed.toString();
}
