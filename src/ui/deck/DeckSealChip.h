#pragma once

#include "erase/runner/DeckSeal.h"
#include "ui/design/SystemColor.h"

#include <QWidget>

// One line that tells what the clip offload can vouch for on a deck before its media is erased:
// all verified, how many are not, or that no offload tracks it. It only displays.
class DeckSealChip : public QWidget {
    Q_OBJECT
public:
    struct Face {
        QString symbol;
        QString text;
        SystemColor tint = SystemColor::tertiaryLabel;
        bool operator==(const Face &) const = default;
    };

    explicit DeckSealChip(const DeckSeal &seal, QWidget *parent = nullptr);

    static Face face(const DeckSeal &seal);
    // Shows another seal; an equal face repaints nothing.
    void setSeal(const DeckSeal &seal);
    const Face &shownFace() const { return face_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Face face_;
    QString help_;
};
