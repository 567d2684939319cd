#pragma once

#include "ui/panel/CellImages.h"
#include "ui/panel/MatrixMetrics.h"

#include <QHash>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QStaticText>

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
    struct Frame {
        const MatrixModel *model = nullptr;
        const MatrixHoverModel *hover = nullptr;
        QPointF scroll; // content coordinates at the viewport's top-left
        QSizeF viewport;
        QRectF dirty;
        double bottomClearance = 0;
        qreal pixelRatio = 1;
    };

    // Paints the frame and gives the block of rows and columns it considered.
    MatrixMetrics::Block paint(QPainter &painter, const Frame &frame);
    // Drops cached texts (labels changed, fonts or colours changed).
    void forgetTexts();

    // Viewport rectangles of the pieces, for painting, clicks and partial updates.
    static QRectF cellRect(const MatrixModel &model, const QPointF &scroll, int column, int row);
    static QRectF destinationHeaderRect(const MatrixModel &model, const QPointF &scroll, int row);
    static QRectF lockButtonRect(const MatrixModel &model, const QPointF &scroll, int row);
    static QRectF sourceHeaderRect(const MatrixModel &model, const QPointF &scroll, int column);

private:
    void paintCells(QPainter &painter, const Frame &frame, const MatrixMetrics::Block &block);
    void paintDestinationHeader(QPainter &painter, const Frame &frame, int row);
    void paintSourceHeader(QPainter &painter, const Frame &frame, int column);
    void paintCorner(QPainter &painter, const Frame &frame);
    const QStaticText &text(QHash<QString, QStaticText> &cache, const QString &text, double width,
                            const QFont &font);
    const QPixmap &symbol(const QString &name, const QColor &color, int side, qreal pixelRatio);

    CellImages images_;
    QHash<QString, QStaticText> destinationLabels_;
    QHash<QString, QStaticText> feedLabels_;
    QHash<QString, QStaticText> sourceLabels_;
    QHash<QString, QStaticText> numbers_;
    QHash<QString, QPixmap> symbols_;
};
