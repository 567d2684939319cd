#pragma once

#include "ui/design/SimpleTextLayout.h"
#include "ui/panel/CellImages.h"
#include "ui/panel/MatrixMetrics.h"

#include <QFont>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QStaticText>
#include <QStringList>

#include <array>
#include <optional>

class MatrixHoverModel;
class MatrixModel;
class QPainter;
struct MatrixRow;
struct Port;

// Paints the crosspoint matrix into its viewport: the cells of the visible block, the hover
// crosshair, the destination header column, the source header row and the corner, the headers
// pinned at the viewport's edges. Only what meets the painter's dirty rectangle is drawn, so a
// repaint of one changed row costs that row.
class MatrixPainter {
public:
    // A cell whose connection changed: it cross-fades from its old look to the new one.
    struct CellFade {
        int row = 0;
        int column = 0;
        bool operator==(const CellFade &) const = default;
    };
    struct Frame {
        const MatrixModel *model = nullptr;
        const MatrixHoverModel *hover = nullptr;
        QPointF scroll; // content coordinates at the viewport's top-left
        QSizeF viewport;
        QRectF dirty;
        double bottomClearance = 0;
        qreal pixelRatio = 1;
        const QList<CellFade> *fades = nullptr;
        double fadeProgress = 1; // how far the fading cells are towards their new look
    };

    // Paints the frame and gives the block of rows and columns it considered.
    MatrixMetrics::Block paint(QPainter &painter, const Frame &frame);
    // Drops cached texts (labels changed, fonts or colours changed).
    void forgetTexts();

    // Viewport rectangles of the pieces, for painting, clicks and partial updates.
    static QRectF cellRect(const MatrixModel &model, const QPointF &scroll, int column, int row);
    static QRectF destinationHeaderRect(const MatrixModel &model, const QPointF &scroll, int row);
    static QRectF lockButtonRect(const MatrixModel &model, const QPointF &scroll, int row);
    // The texts a destination header shows cut, in full: its label, and "fed by" its feed.
    static QStringList cutDestinationTexts(const MatrixModel &model, int row);
    static QRectF sourceHeaderRect(const MatrixModel &model, const QPointF &scroll, int column);

private:
    void paintCells(QPainter &painter, const Frame &frame, const MatrixMetrics::Block &block);
    void paintFading(QPainter &painter, const QPointF &at, CellInputs cell, double progress);
    void paintDestinationHeader(QPainter &painter, const Frame &frame, int row);
    void paintSourceHeader(QPainter &painter, const Frame &frame, int column);
    void paintCorner(QPainter &painter, const Frame &frame);
    // A label laid out once: simple text as glyphs straight from the font, other text shaped.
    struct Label {
        std::optional<QGlyphRun> run;
        QStaticText shaped;
        QSizeF size;
        double ascent = 0;
    };
    const Label &text(QHash<QString, Label> &cache, const QString &text, double width, const QFont &font);
    static void drawLabel(QPainter &painter, const QPointF &topLeft, const Label &label);
    const SimpleTextLayout &layout(const QFont &font);
    const QPixmap &symbol(const QString &name, const QColor &color, int side, qreal pixelRatio);
    // A header's rounded background, prepared once per look and size and laid over `behind`.
    struct Panel {
        QSizeF size;
        QColor behind, material, fill, border;
        double borderWidth = 1;
    };
    const QImage &panel(const Panel &look, qreal pixelRatio);
    // Port numbers are drawn digit by digit from ten prepared glyphs (the digits have equal
    // widths), so scrolling through thousands of ports prepares no new text for them.
    struct Digits {
        QFont font;
        double advance = 0;
        double height = 0;
        std::array<QStaticText, 10> glyphs;
    };
    Digits &digits(double size);
    static double numberWidth(const Digits &digits, qint64 number);
    void drawNumber(QPainter &painter, const Digits &digits, const QPointF &topLeft, qint64 number);

    CellImages images_;
    QHash<QString, Label> destinationLabels_;
    QHash<QString, Label> feedLabels_;
    QHash<QString, Label> sourceLabels_;
    QHash<QString, SimpleTextLayout> layouts_;
    QHash<QString, QPixmap> symbols_;
    QHash<QString, QImage> panels_;
    QHash<int, Digits> digits_;
};
