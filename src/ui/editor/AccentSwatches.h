#pragma once

#include "core/AccentColor.h"

#include <QList>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QLabel;
class QSlider;

// The colour row of the device editor: the type's own colour, eight preset hues and a custom hue
// with a slider. Each swatch is a painted button of its own, so it takes the keyboard focus, a
// tooltip and a name for assistive technologies.
class AccentSwatches : public QWidget {
    Q_OBJECT
public:
    explicit AccentSwatches(QWidget *parent = nullptr);

    void setSelection(std::optional<double> hue);
    void setVendorTint(Tint tint);
    std::optional<double> selection() const { return hue_; }
    bool sliderShown() const;
    // The default swatch, the presets in order, then the custom swatch.
    const QList<QAbstractButton *> &swatches() const { return swatches_; }
    QSlider *slider() const { return slider_; }
    QLabel *caption() const { return caption_; }

    // The colour a hue gives a device, and the colour of a type's named tint.
    static QColor hueColor(double hue);
    static QColor tintColor(Tint tint);

Q_SIGNALS:
    void chosen(std::optional<double> hue);

private:
    void activate(int cell);
    void sync();

    std::optional<double> hue_;
    bool showingSlider_ = false;
    QList<QAbstractButton *> swatches_;
    QWidget *sliderBlock_;
    QSlider *slider_;
    QLabel *caption_;
};
