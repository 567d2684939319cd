#pragma once

#include "ui/design/SystemColor.h"

#include <QToolButton>

#include <functional>

class QMenu;

// A painted tile that opens a menu made when it opens (so a unit with a thousand sources costs
// nothing until the operator looks): an audio output, a MultiView window, an aux's source.
// Focusable; Space or Return opens the menu.
class RouteTile : public QToolButton {
    Q_OBJECT
public:
    // Number first: the number in the tint before a caption over one main line. Name first: the
    // caption over the main line on up to two lines, the number small at the caption's trailing end.
    enum class Arrangement { numberFirst, nameFirst };
    struct Face {
        QString number; // drawn in the tint; may be empty
        QString caption; // small, secondary
        QString text; // the main line
        bool textMissing = false; // the main line in the tertiary colour
        QString mark; // a symbol after the main line, small and in the accent colour; may be empty
        bool operator==(const Face &) const = default;
    };

    // Where each part of the face is painted, at a width; `lines` are the main line as drawn.
    struct Drawn {
        QRectF number;
        QFont numberFont;
        QRectF caption;
        QRectF text;
        QStringList lines;
    };

    RouteTile(std::function<void(QMenu &menu)> fill, SystemColor tint, QWidget *parent = nullptr,
              Arrangement arrangement = Arrangement::numberFirst);

    void setFace(const Face &face);
    const Face &face() const { return face_; }
    Drawn drawn(const QSize &size) const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    std::function<void(QMenu &menu)> fill_;
    SystemColor tint_;
    Arrangement arrangement_;
    Face face_;
    QMenu *menu_;
};
