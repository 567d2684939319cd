/*
 * Finds the text that a list of strings has in common by splitting each one into parts and
 * comparing the parts place by place until one differs: names from their last word backwards,
 * hosts from their first label forwards.
 */
#include "ui/sidebar/SharedText.h"

#include <algorithm>

namespace SharedText {

QString commonSuffix(const QStringList &names)
{
    if (names.size() < 2)
        return {};
    QList<QStringList> words;
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    for (const QString &name : names) {
        words.append(name.split(QLatin1Char(' '), Qt::SkipEmptyParts));
        shortest = std::min(shortest, words.last().size());
    }
    if (shortest < 2)
        return {};
    QStringList shared;
    // Counts from the end and stops short of the shortest name's first word. "Deck A Main Hall"
    // and "Deck B Main Hall" give "Main Hall"; "Main Hall" and "East Main Hall" share only "Hall"
    // here, and one word gives nothing.
    for (qsizetype m = 1; m < shortest; ++m) {
        const QString &word = words.first().at(words.first().size() - m);
        const bool everyName = std::all_of(words.cbegin(), words.cend(), [&](const QStringList &list) {
            return list.at(list.size() - m) == word;
        });
        if (!everyName)
            break;
        shared.prepend(word);
    }
    return shared.size() >= 2 ? shared.join(QLatin1Char(' ')) : QString();
}

QString commonHostPrefix(const QStringList &hosts)
{
    if (hosts.size() < 2 ||
        std::any_of(hosts.cbegin(), hosts.cend(), [](const QString &h) { return h.isEmpty(); }))
        return {};
    QList<QStringList> labels;
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    for (const QString &host : hosts) {
        labels.append(host.split(QLatin1Char('.')));
        shortest = std::min(shortest, labels.last().size());
    }
    if (shortest < 2)
        return {};
    QStringList shared;
    for (qsizetype p = 0; p < shortest - 1; ++p) {
        const QString &label = labels.first().at(p);
        const bool everyHost = std::all_of(labels.cbegin(), labels.cend(),
                                           [&](const QStringList &list) { return list.at(p) == label; });
        if (!everyHost)
            break;
        shared.append(label);
    }
    return shared.isEmpty() ? QString() : shared.join(QLatin1Char('.')) + QLatin1Char('.');
}

} // namespace SharedText
