#pragma once

#include <QPixmap>
#include <QWidget>

class QVariantAnimation;

// Laid over the control bar while its staging changes: the bar's old look, fading out with a
// spring as the new one shows through. Under reduce motion the new look shows at once.
class ControlBarFade : public QWidget {
    Q_OBJECT
public:
    static constexpr double springResponse = 0.5;
    static constexpr double springDamping = 0.85;

    explicit ControlBarFade(QWidget *bar);

    // Starts from `before`, the bar as it looked until now.
    void begin(const QPixmap &before);
    // How far the bar is towards its new look; 1 when nothing moves.
    double progress() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPixmap before_;
    QVariantAnimation *motion_;
};
