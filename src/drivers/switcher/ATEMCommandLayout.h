#pragma once

#include <QByteArray>
#include <QList>

// Where a report's body numbers a part of the switcher: which part, the bytes that hold the
// number (big-endian), and the SuperSource layout the field belongs to. The session holds a
// report only when each number it carries names a part the switcher says it has.
struct ATEMNumbering {
    enum class Part : quint8 {
        mixEffect,
        upstreamKeyer, // of the M/E numbered before it
        downstreamKeyer,
        aux,
        multiViewer,
        multiViewWindow,
        superSource,
        box, // of the SuperSource numbered before it, or of the first one in the legacy layout
        input, // an input identifier, whose records the session keeps up to its input limit
    };
    // A SuperSource body places its numbers by the layout the switcher's protocol chose.
    enum class Layout : quint8 { either, modern, legacy };

    qsizetype offset = 0;
    int width = 1;
    Part part = Part::mixEffect;
    Layout layout = Layout::either;

    bool appliesTo(bool modernLayout) const
    {
        return layout == Layout::either || (layout == Layout::modern) == modernLayout;
    }
    // The number; 0 where the body ends before the field.
    int read(const QByteArray &body) const
    {
        int value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | (offset + i < body.size() ? quint8(body[offset + i]) : 0);
        return value;
    }
    bool operator==(const ATEMNumbering &) const = default;
};

// One command the session reads: its name, the shortest body it takes (shorter ones are dropped
// whole) and every field of its body that numbers a part of the switcher, in body order.
struct ATEMCommandLayout {
    const char *name = "";
    int minimum = 0;
    QList<ATEMNumbering> numbering;
};
