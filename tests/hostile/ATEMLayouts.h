/*
 * Gives a table of ATEM commands, each with a minimum and the places where it holds a number, and
 * a test for whether a place counts under the modern or the legacy layout.
 */
#pragma once

// The commands the ATEM session reads and the bytes of each that number a part of the switcher,
// as its dispatch table reads them.
#include <QList>
#include <QtGlobal>

struct ATEMNumbering {
    enum class Layout : quint8 { either, modern, legacy };
    qsizetype offset = 0;
    int width = 1;
    Layout layout = Layout::either;
    // With legacy and modernLayout false, both sides of the comparison are false, so the place
    // applies; with modernLayout true it doesn't.
    bool appliesTo(bool modernLayout) const
    {
        return layout == Layout::either || (layout == Layout::modern) == modernLayout;
    }
};

// In the table below, every numbered place lies within the first `minimum` bytes: KeOn has 3 and
// its last number is byte 1.
struct ATEMCommandLayout {
    const char *name = "";
    int minimum = 0;
    QList<ATEMNumbering> numbering;
};

// The table is built on the first call and lives until the program ends, so the reference may be
// kept.
inline const QList<ATEMCommandLayout> &atemLayouts()
{
    using L = ATEMNumbering::Layout;
    static const ATEMNumbering me{0, 1};
    static const ATEMNumbering keyer{1, 1};
    static const ATEMNumbering first{0, 1};
    static const QList<ATEMCommandLayout> layouts{
        {"_pin", 0, {}},
        {"_ver", 4, {}},
        {"_top", 4, {}},
        {"TlSr", 2, {}},
        {"InPr", 22, {{0, 2}}},
        {"InCm", 0, {}},
        {"PrgI", 4, {me}},
        {"PrvI", 4, {me}},
        {"FtbS", 3, {me}},
        {"DskS", 3, {first}},
        {"DskP", 2, {first}},
        {"KeOn", 3, {me, keyer}},
        {"TrSS", 3, {me}},
        {"TrPr", 2, {me}},
        {"TMxP", 2, {me}},
        {"TDpP", 2, {me}},
        {"TWpP", 2, {me}},
        {"TDvP", 2, {me}},
        {"KeBP", 12, {me, keyer}},
        {"DskB", 6, {first}},
        {"TrPs", 6, {me}},
        {"AuxS", 4, {first}},
        {"MvPr", 2, {first}},
        {"MvIn", 4, {first, keyer}},
        {"_SSC", 1, {{0, 1, L::modern}}},
        {"SSrc", 13, {first}},
        {"SSBd", 23, {first}},
        {"SSBP", 20, {{0, 1, L::modern}, {1, 1, L::modern}, {0, 1, L::legacy}}},
    };
    return layouts;
}
