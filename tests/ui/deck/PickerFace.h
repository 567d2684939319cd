#pragma once

#include <QComboBox>
#include <QImage>

// What a closed picker's face shows, read as it paints: the ink drawn in its text area.
namespace PickerFace {

inline int ink(QComboBox *picker)
{
    const QImage face = picker->grab().toImage();
    const QRect text(6, 4, picker->width() * 2 / 3, picker->height() - 8);
    const QRgb ground = face.pixel(text.topLeft());
    int drawn = 0;
    for (int y = text.top(); y <= text.bottom(); ++y)
        for (int x = text.left(); x <= text.right(); ++x)
            if (qAbs(qGray(face.pixel(x, y)) - qGray(ground)) > 40)
                ++drawn;
    return drawn;
}

} // namespace PickerFace
