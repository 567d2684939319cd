#pragma once

#include "ui/design/ColorScheme.h"

#include <QWidget>

#include <optional>

class QPainter;
class QVariantAnimation;

// A capsule progress bar of one or two lanes laid end to end, with its percentage beside it. The
// paint routine is static so list delegates and other cards draw the same bar without a widget.
class TransferBar : public QWidget {
    Q_OBJECT

public:
    struct Values {
        qint64 done = 0;
        qint64 total = 0;
        bool active = false;
        bool slim = false;
        qint64 secondDone = 0;
        qint64 secondTotal = 0;
        QString firstWord = QStringLiteral("copied");
        QString secondWord = QStringLiteral("read back");
        bool operator==(const Values &) const = default;
    };

    explicit TransferBar(QWidget *parent = nullptr);

    void setValues(const Values &values);
    const Values &values() const { return values_; }
    // Replaces the spoken label the bar makes of its values; empty gives the bar's own back.
    void setSpokenLabel(const QString &label);

    static double firstFraction(const Values &v);
    static double fraction(const Values &v);
    static QString percent(qint64 part, qint64 whole);
    static QString caption(const Values &v);
    static QString spoken(const Values &v);
    static int captionWidth(const Values &v, const QFont &font);
    static QFont captionFont(bool slim);
    // Draws the bar in `rect`; `shown` is the fraction the lanes have reached in their animation.
    static void paint(QPainter &painter, const QRectF &rect, const Values &v, ColorScheme scheme,
                      const QColor &accent, double shown);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void speak();

    Values values_;
    // What the last paint showed; a report that would look the same is not drawn again.
    std::optional<Values> painted_;
    QString spokenOverride_;
    double shown_ = 0;
    QVariantAnimation *animation_;
};
