#pragma once

#include <QString>

// Names and addresses typed by the operator are compared without surrounding spaces and tabs;
// other white space (line breaks) counts as text.
inline QString trimSpacesAndTabs(const QString &text)
{
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && (text.at(first) == u' ' || text.at(first) == u'\t'))
        ++first;
    while (last > first && (text.at(last - 1) == u' ' || text.at(last - 1) == u'\t'))
        --last;
    return text.sliced(first, last - first);
}
