#pragma once

#include <QString>
#include <QWidget>

class QToolButton;

// Minus and plus buttons that make the crosspoint matrix's cells smaller or larger in steps of
// 6 within bounds. The cell size is the stored preference itself, so the matrix and the
// appearance pane follow every change.
class MatrixZoomControl : public QWidget {
    Q_OBJECT
public:
    MatrixZoomControl(bool embedded, double minCell = 30, double maxCell = 68,
                      const QString &key = QStringLiteral("matrixCellSize"), QWidget *parent = nullptr);

    double cellSize() const;
    QToolButton *minusButton() const { return minus_; }
    QToolButton *plusButton() const { return plus_; }

    // Embedded, the height it claims of its bar's row: less than its squares, which reach into
    // the bar's padding.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();

    bool embedded_;
    double minCell_;
    double maxCell_;
    QString key_;
    QToolButton *minus_;
    QToolButton *plus_;
};
