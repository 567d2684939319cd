#pragma once

#include <QGlyphRun>
#include <QRawFont>
#include <QString>

#include <optional>

class QFont;

// One line of simple text laid out straight from the font's character map and advances, at a
// small fraction of the cost of full shaping, which thousands of port labels would otherwise pay
// while a large matrix scrolls or measures its headers. Text that needs shaping (a script beyond
// the Latin blocks, a control character) or a glyph the font lacks gives none, and the caller
// shapes it the usual way.
class SimpleTextLayout {
public:
    explicit SimpleTextLayout(const QFont &font);

    static bool isSimple(const QString &text);
    // The width of the text; none when it is not simple.
    std::optional<double> advance(const QString &text) const;
    // The glyphs from x = 0 on the baseline; none when the text is not simple.
    std::optional<QGlyphRun> run(const QString &text) const;
    double ascent() const { return raw_.ascent(); }
    double height() const { return raw_.ascent() + raw_.descent(); }

private:
    QList<quint32> glyphs(const QString &text) const;

    QRawFont raw_;
};
