/*
 * Turns a crosspoint's state into a fill, a border and a glyph, and numbers each combination for
 * use as an array index.
 */
#include "ui/panel/CellStyle.h"

int CellStyle::key() const
{
    // Three base-3 digits: tint, white and light give (0 * 3 + 1) * 3 + 1 = 4, and the highest is
    // 26. The border width is left out, since cellStyle derives it from the same state as the
    // border.
    return (int(fill) * 3 + int(border)) * 3 + int(glyph);
}

CellStyle cellStyle(const CellInputs &cell)
{
    CellStyle style;
    if (cell.connected)
        style.fill = CellStyle::Fill::tint;
    else if (cell.highlighted || cell.pending)
        style.fill = CellStyle::Fill::tintWash;
    // Pending goes first, so a staged cell that is already connected takes the tint border but
    // keeps its connected fill and light.
    if (cell.pending) {
        style.border = CellStyle::Border::tint;
        style.borderWidth = 2.5;
    } else if (cell.connected) {
        style.border = CellStyle::Border::white;
    }
    if (cell.connected)
        style.glyph = CellStyle::Glyph::light;
    else if (cell.locked)
        style.glyph = CellStyle::Glyph::lock;
    return style;
}
