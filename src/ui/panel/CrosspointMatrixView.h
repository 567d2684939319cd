#pragma once

#include "core/Port.h"
#include "ui/panel/MatrixMetrics.h"
#include "ui/panel/MatrixModel.h"
#include "ui/panel/MatrixPainter.h"

#include <QAbstractScrollArea>
#include <QPointer>
#include <QRegion>

#include <memory>
#include <optional>
#include <vector>

class ClockTimer;
class MatrixHoverModel;
class MatrixViewportModel;
class QMenu;
class QVariantAnimation;
class RouterController;

// The routing of one matrix router on its primary level as a grid: sources are the columns,
// destinations the rows. One scroll area paints everything: the source header row stays at the
// top, the destination column at the left and the corner never moves. Only the cells in view
// (and two more on each side) are painted, each from a prepared image of its look, so the cost
// follows the viewport, not the router. On each change of the controller the view compares the
// rows in view with what it painted and repaints only what differs.
class CrosspointMatrixView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit CrosspointMatrixView(RouterController &controller, QWidget *parent = nullptr);
    ~CrosspointMatrixView() override;

    // What lies under a point of the viewport.
    struct Hit {
        enum class Kind { none, cell, destinationHeader, lockButton, sourceHeader };
        Kind kind = Kind::none;
        int column = -1;
        int row = -1;
        bool operator==(const Hit &) const = default;
    };
    Hit hitAt(const QPointF &point) const;

    RouterController &controller() const { return controller_; }
    const MatrixModel &model() const { return model_; }
    MatrixHoverModel &hoverModel() const { return *hover_; }
    MatrixViewportModel &viewportModel() const { return *viewportModel_; }
    QSizeF contentSize() const;
    QPointF scrollOffset() const;
    // The block of rows and columns the last paint considered.
    MatrixMetrics::Block paintedBlock() const { return paintedBlock_; }
    // The region the last paint event covered (for checking that a change repaints little).
    QRegion lastPaintRegion() const { return lastPaintRegion_; }

    // Viewport rectangles of the pieces.
    QRectF cellRect(int column, int row) const;
    QRectF destinationHeaderRect(int row) const;
    QRectF lockButtonRect(int row) const;
    QRectF sourceHeaderRect(int column) const;

    // The context menu of a header; none elsewhere. The caller owns it.
    QMenu *contextMenu(const Hit &hit);
    // The help (tooltip) of what lies under the pointer; empty for none.
    QString helpText(const Hit &hit) const;
    // The text a source's header gives as help.
    QString signalHelp(const Port &source) const;
    // Starts renaming a port: the draft is its current label, then the controller's target.
    void startRename(PortKind kind, int index);
    // The accessible way to route in Take mode: the staged destinations get this source.
    void routeToSelectedDestination(int source);
    // The lock button of a row: locks at once; a locked row asks first (`unlockRequested`).
    void pressLock(int destination);

    // The crosspoint the keyboard is on (column, row of the shown grid); none for an empty grid.
    // The arrows move it, Space or Return takes or stages it as a click would.
    std::optional<MatrixHover> keyboardCell() const;
    // Whether the cursor is drawn: the matrix has focus that the mouse did not give it.
    bool showsKeyboardCell() const { return keyboardCursor_ && hasFocus() && keyboardCell(); }

Q_SIGNALS:
    // "Show Destinations…" of a source header: the host opens the source's destinations sheet.
    void inspectSourceRequested(int source);
    // An unlock of a locked destination waits for the operator's confirmation, which the host shows.
    void unlockRequested(int destination);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool viewportEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refresh();
    // The size the preference asks for, within the sizes the settings offer.
    static double preferredCellSize();

public:
    static constexpr double connectResponse = 0.28;
    static constexpr double connectDamping = 1;
    // How far a cell whose connection changed is towards its new look; 1 when it is not moving.
    double connectProgress(int column, int row) const;

private:
    // A new preferred size: the grid springs to it from the size shown.
    void resizeCells();
    void repaintChangedRows();
    // Cells whose connection changed spring from their old look; earlier ones end at once.
    void fadeCells(const QList<MatrixPainter::CellFade> &cells);
    void updateScrollBars();
    void publishViewport();
    void hoverMoved();
    QRegion bandsRegion(const std::optional<MatrixHover> &hover) const;
    void activate(const Hit &hit);
    void stageDestinationLater(int row);
    bool moveCursorBy(int key);
    void moveCursorTo(MatrixHover cell);
    void scrollToCursor();
    void showKeyboardCursor(bool shown);
    void updateCursorCell();
    void paintCursor(QPainter &painter);

    RouterController &controller_;
    MatrixModel model_;
    MatrixPainter painter_;
    MatrixHoverModel *hover_;
    MatrixViewportModel *viewportModel_;
    std::optional<MatrixHover> shownHover_;
    ClockTimer *singleClick_;
    std::optional<int> singleClickDestination_;
    Hit pressed_;
    MatrixMetrics::Block paintedBlock_;
    std::vector<MatrixRow> paintedRows_;
    QRegion lastPaintRegion_;
    double cellSize_ = 44;
    QVariantAnimation *sizeMotion_;
    QVariantAnimation *connectMotion_;
    QList<MatrixPainter::CellFade> fades_;
    bool showSignalStatus_ = true;
    double bottomClearance_ = 96;
    MatrixHover cursor_;
    bool keyboardCursor_ = false;
};
