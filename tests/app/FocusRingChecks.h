#pragma once

#include "ui/design/SystemColor.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

// Where the keyboard is, read from what a window draws: the control that has the keyboard as the
// window opens is drawn with the accent ring, and the ring goes when the keyboard leaves it.
namespace FocusRingChecks {

// How many pixels of the image are drawn in the accent itself: a deepened accent (a selected
// segment's pill, a default button) is not the ring.
inline int accentPixels(const QImage &image)
{
    const QColor accent = SystemColors::current(SystemColor::accent);
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - accent.red()) + std::abs(pixel.green() - accent.green()) +
                    std::abs(pixel.blue() - accent.blue()) <
                16)
                ++count;
        }
    }
    return count;
}

// The part of the control that shows the keyboard: an item view's current row, the widget whose
// focus the control holds for it (a search field around its text), else the control.
inline QRect shownPart(QWidget *control)
{
    for (QWidget *above = control->parentWidget(); above && !above->isWindow();
         above = above->parentWidget()) {
        if (above->focusProxy() == control)
            return QRect(control->mapFrom(above, QPoint()), above->size());
    }
    if (auto *view = qobject_cast<QAbstractItemView *>(control); view && view->currentIndex().isValid()) {
        const QRect row = view->visualRect(view->currentIndex());
        return QRect(view->viewport()->mapTo(control, row.topLeft()), row.size());
    }
    return control->rect();
}

inline QString describe(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName() +
        QStringLiteral(" \"") + widget->accessibleName() + QLatin1Char('"');
}

// The window, just opened, has a control with the keyboard, and that control's pixels gain at
// least a quarter of a ring around it in the accent while it has the keyboard.
inline void expectOpensShowingTheKeyboard(QWidget *window)
{
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::qWait(0);
    QWidget *focused = window->focusWidget();
    ASSERT_NE(focused, nullptr) << "nothing has the keyboard in " << describe(window).toStdString();
    ASSERT_TRUE(focused->isVisible()) << describe(focused).toStdString() << " has the keyboard unseen";
    const QRect part = shownPart(focused);
    const QRect around = QRect(focused->mapTo(window, part.topLeft()), part.size()).adjusted(-4, -4, 4, 4);
    const int ringed = accentPixels(window->grab(around).toImage());
    focused->clearFocus();
    QTest::qWait(0);
    const int plain = accentPixels(window->grab(around).toImage());
    focused->setFocus(Qt::OtherFocusReason);
    QTest::qWait(0);
    EXPECT_GE(ringed - plain, (part.width() + part.height()) / 2)
        << describe(focused).toStdString() << " has the keyboard and draws no accent ring (" << ringed
        << " accent pixels with it, " << plain << " without)";
}

} // namespace FocusRingChecks
