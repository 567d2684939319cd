#pragma once

#include <QFont>

// The application's type styles, each made from a text style at the current text scaling.
namespace Font {
QFont vtTitle(); // title 3, semibold
QFont vtSection(); // subheadline, semibold
QFont vtBody(); // body
QFont vtBodyEmphasis(); // body, medium
QFont vtSupport(); // callout
QFont vtFootnote(); // caption
QFont vtNumeric(); // caption, digits of equal width
// The font with digits of equal width, its letters as they were.
QFont withMonospacedDigits(QFont base);
// The system font at a fixed pixel size and weight: for sizes already worked out from the text size.
QFont system(double pixelSize, QFont::Weight weight = QFont::Normal);
// The system font at a size given for the default text size, grown with the desktop's text size as
// the text styles grow.
QFont scaled(double basePixelSize, QFont::Weight weight = QFont::Normal);
} // namespace Font

// Loads the fonts the program ships with and makes DejaVu Sans the application font, so that
// text-measured sizes are the same on every desktop.
namespace DesignFonts {
void load();
// Family of the fixed-width digits, or the application family when it has none.
QString monospacedFamily();
// Keeps the font that widgets take by default at the body size of the desktop's text size, so that
// a label or button without a font of its own grows with the text too.
void followTextSize();
} // namespace DesignFonts
