#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

// Where a binary message numbers a part of the device: the bytes, from `at`, that hold the
// number (big-endian), and how many of their low bits it takes where it shares them with
// something else (0: all of them); a parser must take every value of it without keeping more
// than the device has.
struct NumberedBytes {
    qsizetype at = 0;
    int width = 1;
    int bits = 0;
};

// One name a text parser dispatches on, as its own dispatch table holds it beside the handler:
// the text the parser matches (a block header, a property key, a reply code), what follows it on
// the wire up to the value, "#" standing where a number names a part of the device (a port, a
// slot, an output), and the numbers the parser reads there. A parser that keeps state per such
// number keeps it only for numbers within `first` to `last`; the checks that flood a device send
// every name of the table with every number of that range and past it, so a name handled
// tomorrow is flooded too.
struct DispatchedName {
    QString key;
    QString numbered = {};
    qint64 first = 0;
    qint64 last = -1;

    bool numbers() const { return numbered.contains(QLatin1Char('#')); }
    // The text the peer sends for `number`, up to the value.
    QString wire(qint64 number) const
    {
        return key + QString(numbered).replace(QLatin1Char('#'), QString::number(number));
    }
    // Whether `text` starts with the key (a parser that reads the number from what follows it).
    bool prefixes(QStringView text) const { return text.startsWith(key); }
};
