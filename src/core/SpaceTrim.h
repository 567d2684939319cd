#pragma once

#include <QString>
#include <QStringView>

// Trims only spaces and tabs from both ends: addresses and headers keep line breaks and any other
// character exactly as they were typed or sent.
inline QString trimSpacesAndTabs(QStringView text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && (text[first] == u' ' || text[first] == u'\t'))
        ++first;
    while (last > first && (text[last - 1] == u' ' || text[last - 1] == u'\t'))
        --last;
    return text.sliced(first, last - first).toString();
}
