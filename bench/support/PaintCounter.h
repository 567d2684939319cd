/*
 * Sits as an event filter on the application object from construction to destruction, so the
 * application must exist at both ends. Paint events add to two running totals that a caller reads
 * directly and that nothing here resets.
 */
#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QPaintEvent>

// Counts what the event loop paints: widgets and the area of their dirty regions.
class PaintCounter : public QObject {
public:
    PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    ~PaintCounter() override { QCoreApplication::instance()->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++widgets;
            // The region's rectangles don't overlap, so their areas add up: 10x10 and 5x4 give
            // 120.
            for (const QRect &rect : static_cast<QPaintEvent *>(event)->region())
                pixels += qint64(rect.width()) * rect.height();
            if (qEnvironmentVariableIsSet("VANTREL_BENCH_PAINTS"))
                qInfo("%s %s %s", watched->metaObject()->className(), qPrintable(watched->objectName()),
                      qPrintable(QStringLiteral("%1x%2")
                                     .arg(static_cast<QPaintEvent *>(event)->rect().width())
                                     .arg(static_cast<QPaintEvent *>(event)->rect().height())));
        }
        // False lets the event go on, so counting doesn't stop the painting.
        return false;
    }
    qint64 widgets = 0;
    qint64 pixels = 0;
};
