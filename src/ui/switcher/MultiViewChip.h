#pragma once

#include <QAbstractButton>

// A source of the multiviewer palette: a capsule with the source's name. Tapping paints the
// selected window with it; dragging carries its number as text.
class MultiViewChip : public QAbstractButton {
    Q_OBJECT
public:
    MultiViewChip(int source, const QString &label, QWidget *parent = nullptr);

    int source() const { return source_; }
    // The source's name as the switcher calls it now; the chip stays.
    void setLabel(const QString &label);
    // The selected window, or none.
    void showSelection(std::optional<int> window);
    // The name as drawn: whole while the chip has its width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int source_;
    bool painting_ = false;
    std::optional<int> shownWindow_;
    QPoint pressedAt_;
};
