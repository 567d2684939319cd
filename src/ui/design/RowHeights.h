#pragma once

#include "ui/design/TypeScale.h"

#include <QHash>
#include <QString>

#include <cmath>

// What a list measured of each row's text, kept until that text, its width or the text size
// changes. A list whose rows are as tall as their texts lays out every row again whenever any row
// changes (a device renaming one port of 4,096 relays the whole list), so each row's measure is
// kept, and only the rows whose text changed are measured again: a labels block that renames every
// port measures each name once, and a change of anything else (a route, a mark) measures none.
// Each delegate whose row height depends on its text keeps one, keyed by its rows' identities; it
// holds one entry a row, the text shared with the row's own.
class RowHeightsBase {
public:
    // Texts measured since the list was made: what the cache saved shows as what it did not count.
    qint64 measured() const { return measured_; }

protected:
    // True when the text size changed since the last measure, so that none of them holds.
    bool sizeChanged()
    {
        const double factor = TypeScale::shared().factor();
        if (factor == factor_)
            return false;
        factor_ = factor;
        return true;
    }

    qint64 measured_ = 0;

private:
    double factor_ = 0;
};

template <typename Key>
class RowHeights : public RowHeightsBase {
public:
    // Rows past this many are measured anew rather than kept: a list of more rows than it can show
    // in many screens holds its measures for at most this many.
    static constexpr qsizetype capacity = 16384;

    // The height `measure(text, width)` gives the row's text, measured again only when the row's
    // text or width changed since its last measure.
    template <typename Measure>
    double of(const Key &row, const QString &text, double width, Measure &&measure)
    {
        if (sizeChanged())
            kept_.clear();
        const int quarters = int(std::lround(width * 4));
        const auto found = kept_.constFind(row);
        if (found != kept_.cend() && found->quarters == quarters && found->text == text)
            return found->height;
        if (found == kept_.cend() && kept_.size() >= capacity)
            kept_.clear();
        ++measured_;
        const double height = measure(text, width);
        kept_.insert(row, Kept{text, quarters, height});
        return height;
    }

private:
    struct Kept {
        QString text;
        int quarters = 0;
        double height = 0;
    };
    QHash<Key, Kept> kept_;
};
