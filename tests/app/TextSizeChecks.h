#pragma once

#include "ui/design/TypeScale.h"

#include <QAbstractAnimation>
#include <QAbstractItemView>
#include <QApplication>
#include <QFontInfo>
#include <QHash>
#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPointer>
#include <QTest>
#include <QTextItem>
#include <QWidget>

#include <gtest/gtest.h>

// Text that follows the desktop's text size, read from what the views draw: every text a widget or
// a delegate paints is recorded with its font and place, so a fixed size or a fixed row anywhere
// under a root fails, whoever draws it.
namespace TextSizeChecks {

struct DrawnText {
    QString text;
    int pixelSize = 0;
    QRectF line; // from the ascent to the descent, in the coordinates of the widget that drew it
    QPointer<QWidget> by;
    QColor color; // the pen it was drawn with
    QFont font;
};

// A picture drawn (a symbol, an icon), where it was drawn and what it showed.
struct DrawnImage {
    QRectF rect; // in the coordinates of the widget that drew it
    QImage image;
};

// A paint device that draws nothing and keeps every text item painted on it.
class TextRecorder : public QPaintDevice {
public:
    explicit TextRecorder(QSize size)
        : size_(size)
    { }

    QPaintEngine *paintEngine() const override { return &engine_; }
    const QList<DrawnText> &texts() const { return engine_.texts; }
    const QList<DrawnImage> &images() const { return engine_.images; }

protected:
    int metric(PaintDeviceMetric metric) const override
    {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return size_.width() * 254 / 960;
        case PdmHeightMM:
            return size_.height() * 254 / 960;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(QPaintDevice::devicePixelRatioFScale());
        default:
            return 0;
        }
    }

private:
    class Engine : public QPaintEngine {
    public:
        Engine()
            : QPaintEngine(QPaintEngine::AllFeatures)
        { }
        bool begin(QPaintDevice *) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState &) override { }
        void drawPixmap(const QRectF &rect, const QPixmap &pixmap, const QRectF &source) override
        {
            drawImage(rect, pixmap.toImage(), source, Qt::AutoColor);
        }
        void drawImage(const QRectF &rect, const QImage &image, const QRectF &source,
                       Qt::ImageConversionFlags) override
        {
            images << DrawnImage{painter()->combinedTransform().mapRect(rect), image.copy(source.toRect())};
        }
        void drawPolygon(const QPointF *, int, PolygonDrawMode) override { }
        void drawPath(const QPainterPath &) override { }
        Type type() const override { return QPaintEngine::User; }

        void drawTextItem(const QPointF &at, const QTextItem &item) override
        {
            // A prepared glyph run carries neither its text nor its font here.
            if (item.text().isEmpty())
                return;
            // The painter's own transform starts at the widget's corner, whatever draws the widget.
            const QTransform toWidget = painter()->combinedTransform();
            const QPointF baseline = toWidget.map(at);
            const double scale = toWidget.m22();
            QPaintDevice *device = painter()->device();
            DrawnText drawn{item.text(),
                            QFontInfo(item.font()).pixelSize(),
                            QRectF(baseline.x(), baseline.y() - item.ascent() * scale, item.width() * scale,
                                   (item.ascent() + item.descent()) * scale),
                            device && device->devType() == QInternal::Widget ? static_cast<QWidget *>(device)
                                                                             : nullptr,
                            painter()->pen().color(),
                            item.font()};
            texts << drawn;
        }

        QList<DrawnText> texts;
        QList<DrawnImage> images;
    };

    QSize size_;
    mutable Engine engine_;
};

// The desktop's text size for a scope, back to the default after it whatever the test did.
struct ScopedTextSize {
    explicit ScopedTextSize(double factor) { TypeScale::shared().setFactor(factor); }
    ~ScopedTextSize() { TypeScale::shared().setFactor(1); }
    ScopedTextSize(const ScopedTextSize &) = delete;
    ScopedTextSize &operator=(const ScopedTextSize &) = delete;
};

// A view drawn while a row still opens or closes shows its texts squeezed into the room the
// animation has reached so far, which says nothing of the room the text is given at rest: what is
// drawn is read once every animation under the view that ends has ended and its layout is done.
inline void waitForRest(QWidget *root)
{
    const auto moving = [root] {
        for (const QAbstractAnimation *animation : root->findChildren<QAbstractAnimation *>())
            if (animation->state() == QAbstractAnimation::Running && animation->loopCount() != -1)
                return true;
        return false;
    };
    EXPECT_TRUE(QTest::qWaitFor([&] { return !moving(); }, 5000))
        << "an animation under the view never ended";
    // What the wait let happen may have changed a text: its layout is done before it is drawn. A
    // layout done asks its holder's again on a later pass, one level of the view each.
    for (int level = 0; level < 16; ++level) {
        QApplication::processEvents();
        QApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
}

inline QList<DrawnText> drawnTexts(QWidget *root)
{
    waitForRest(root);
    TextRecorder recorder(root->size());
    root->render(&recorder);
    return recorder.texts();
}

inline QString describe(const DrawnText &drawn)
{
    return QLatin1Char('"') + drawn.text + QStringLiteral("\" in ") +
        (drawn.by ? QString::fromLatin1(drawn.by->metaObject()->className()) + QLatin1Char(' ') +
                 drawn.by->objectName()
                  : QStringLiteral("?"));
}

// The smallest size each text is drawn at.
inline QHash<QString, DrawnText> smallest(const QList<DrawnText> &texts)
{
    QHash<QString, DrawnText> least;
    for (const DrawnText &drawn : texts) {
        auto found = least.find(drawn.text.trimmed());
        if (found == least.end())
            least.insert(drawn.text.trimmed(), drawn);
        else if (drawn.pixelSize < found->pixelSize)
            *found = drawn;
    }
    return least;
}

// Every text drawn at both sizes grows by at least half as much as the text size did: a text
// that may shrink to fit its room still grows, one at a fixed size does not.
inline void expectTextsGrew(const QList<DrawnText> &before, const QList<DrawnText> &after, double factor)
{
    const QHash<QString, DrawnText> was = smallest(before);
    const QHash<QString, DrawnText> now = smallest(after);
    for (auto it = was.cbegin(); it != was.cend(); ++it) {
        const auto found = now.constFind(it.key());
        if (it.key().isEmpty() || found == now.cend())
            continue;
        EXPECT_GE(found->pixelSize, it->pixelSize * (1 + (factor - 1) / 2))
            << describe(*found).toStdString() << " stays at " << found->pixelSize << " px (was "
            << it->pixelSize << " px)";
    }
}

// A text stands whole inside what holds it: the row of a list, or the widget that draws it. A
// viewport of any other scrolling view may cut a line at its edges as it scrolls.
inline void expectTextsFitTheirRows(const QList<DrawnText> &texts)
{
    constexpr double slack = 2;
    for (const DrawnText &drawn : texts) {
        if (!drawn.by || drawn.text.trimmed().isEmpty())
            continue;
        QRectF holder = drawn.by->rect();
        const auto *scroller = qobject_cast<const QAbstractScrollArea *>(drawn.by->parentWidget());
        if (scroller && scroller->viewport() == drawn.by) {
            const auto *view = qobject_cast<const QAbstractItemView *>(scroller);
            const QModelIndex index = view ? view->indexAt(drawn.line.center().toPoint()) : QModelIndex();
            if (!index.isValid())
                continue;
            holder = view->visualRect(index);
        }
        EXPECT_TRUE(drawn.line.top() >= holder.top() - slack &&
                    drawn.line.bottom() <= holder.bottom() + slack)
            << describe(drawn).toStdString() << " (" << drawn.line.height() << " px high at y "
            << drawn.line.top() << ") stands out of its " << holder.height() << " px at y " << holder.top();
    }
}

} // namespace TextSizeChecks
