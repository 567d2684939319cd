#pragma once

#include "core/AccentColor.h"

#include <QWidget>

#include <optional>

class QLabel;
class QSlider;

// The colour row of the device editor: the type's own colour, eight preset hues and a custom hue
// with a slider. Painted; each swatch is a button for the keyboard and assistive technologies.
class AccentSwatches : public QWidget {
    Q_OBJECT
public:
    explicit AccentSwatches(QWidget *parent = nullptr);

    void setSelection(std::optional<double> hue);
    void setVendorTint(Tint tint);
    std::optional<double> selection() const { return hue_; }
    bool sliderShown() const;

    // The colour a hue gives a device, and the colour of a type's named tint.
    static QColor hueColor(double hue);
    static QColor tintColor(Tint tint);

Q_SIGNALS:
    void chosen(std::optional<double> hue);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    QSize sizeHint() const override;

private:
    void activate(int cell);
    void syncSlider();
    QRectF cellRect(int cell) const;

    std::optional<double> hue_;
    Tint tint_ = Tint::blue;
    bool showingSlider_ = false;
    QWidget *sliderBlock_;
    QSlider *slider_;
    QLabel *caption_;
};
