#pragma once

#include "ui/design/KeyedWidgets.h"

#include <QAbstractButton>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QWidget>

#include <functional>

class QPainter;
class QVariantAnimation;

// The picture of a screen layout: an n × n grid of rounded cells, in the accent colour when
// active, else grey.
class LayoutGlyph : public QWidget {
    Q_OBJECT
public:
    LayoutGlyph(int columns, bool active, const QSizeF &size, QWidget *parent = nullptr);

    // The cells' rectangles within a picture of `size`, row by row, with their corner radius.
    static QList<QRectF> cells(int columns, const QSizeF &size);
    static double cornerRadius(int columns);
    // `active` runs from 0 (grey) to 1 (accent), so a change can ease between the two.
    static void paint(QPainter &painter, const QRectF &rect, int columns, double active);

    void setActive(bool active);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int columns_;
    bool active_;
    QSizeF size_;
};

// One layout tile: the glyph over the layout's name in a 62 × 62 rounded tile, outlined in the
// accent colour when selected; clicking it calls its action and changes nothing itself.
class LayoutOption : public QAbstractButton {
    Q_OBJECT
public:
    // The room around the tile that the keyboard's ring takes.
    static constexpr int ringRoom = 3;

    LayoutOption(const QString &title, int columns, bool isSelected, std::function<void()> action,
                 QWidget *parent = nullptr);

    const QString &title() const { return title_; }
    bool isSelected() const { return selected_; }
    // Selects or deselects the tile; its glyph eases to its new colour over 0.15 s.
    void setSelected(bool selected);
    bool isHovering() const { return hovering_; }
    // The opacity of the grey fill of a tile that is not selected; it eases with the pointer.
    double fillOpacity() const { return fill_; }
    QVariantAnimation *hoverEase() const { return hoverEase_; }
    // How far the glyph is towards the accent colour, and the ease that moves it.
    double glyphActive() const { return glyphActive_; }
    QVariantAnimation *glyphEase() const { return glyphEase_; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    void hover(bool on);

    QString title_;
    int columns_;
    bool selected_;
    bool hovering_ = false;
    double fill_ = 0.35;
    QVariantAnimation *hoverEase_;
    double glyphActive_;
    QVariantAnimation *glyphEase_;
};

// The row of layout tiles of a MultiView unit; the owner keeps the selection.
class MultiViewLayoutPicker : public QWidget {
    Q_OBJECT
public:
    struct Option {
        QString title;
        int columns = 1;
    };

    MultiViewLayoutPicker(const QList<Option> &options, const QString &selection,
                          std::function<void(const QString &title)> onSelect, QWidget *parent = nullptr);

    QList<LayoutOption *> tiles() const;
    // The choices the unit offers now: a tile stays while its choice is offered, so the keyboard
    // and a press stay on it.
    void setOptions(const QList<Option> &options, const QString &selection);
    // Moves the selection to the tile titled `selection` (none when no tile has that title).
    void setSelection(const QString &selection);

private:
    std::function<void(const QString &title)> onSelect_;
    QHash<QString, int> columns_;
    QString selection_;
    KeyedWidgets tiles_;
};
