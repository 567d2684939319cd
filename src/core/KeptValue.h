#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// One kind of value a parser keeps from its peer across lines or blocks, where its peer sends it
// and the most of it that is kept. A parser declares every kind it keeps and stores each value
// only through `keep`, so that no peer can make it hold more of a kind than its bound, however
// long or many the values it sends; the checks that flood a device send every kind its parser
// declares, more and longer than is kept, so a kind declared tomorrow is flooded too.
struct KeptValue {
    enum class Longer {
        // A text the operator reads: a longer one is cut, as a name is.
        cut,
        // A token the peer is sent back or a value read as a whole: a cut one would name something
        // else, so a longer one is not kept at all.
        dropped,
    };

    // The property, or the reply's first line, the peer sends the value in; "#" stands for a
    // port's number.
    const char *key;
    // The value as the peer writes it, "%1" standing for the text that is kept.
    const char *shape;
    // How many of it are kept: one a port, `count` ports numbered from `first` on, or one.
    int count;
    // The longest kept, in characters.
    qsizetype length;
    Longer longer;
    // The number of the first port, as the peer numbers them.
    int first = 1;

    int last() const { return first + count - 1; }
};

// `text` as `kind` keeps it: whole within its length; past it cut, a pair of surrogates staying
// whole or going whole, or not kept. Only what is kept is copied.
inline std::optional<QString> keep(const KeptValue &kind, QStringView text)
{
    if (text.size() <= kind.length)
        return text.toString();
    if (kind.longer == KeptValue::Longer::dropped)
        return std::nullopt;
    const qsizetype cut =
        kind.length > 0 && text.at(kind.length - 1).isHighSurrogate() ? kind.length - 1 : kind.length;
    return text.left(cut).toString();
}
