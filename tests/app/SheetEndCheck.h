#pragma once

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QScrollArea>
#include <QString>
#include <QWidget>

#include <algorithm>

// Where a sheet scrolls, what it scrolls ends with its last control: the operator never scrolls
// on into a blank stretch below it. A layout that reserves the height of its narrowest arrangement
// however wide it is laid out shows as such a stretch, as tall as the screen.
namespace SheetEndCheck {

// The lowest bottom of a visible control inside `content`, in its coordinates: the bottoms of
// widgets that hold no visible widget of their own, so that a card stretched below its rows counts
// as blank too.
inline int lastControlBottom(const QWidget *content)
{
    int bottom = 0;
    for (const QWidget *widget : content->findChildren<QWidget *>()) {
        if (!widget->isVisibleTo(content))
            continue;
        const bool holdsControls =
            std::ranges::any_of(widget->findChildren<QWidget *>(Qt::FindDirectChildrenOnly),
                                [content](const QWidget *child) { return child->isVisibleTo(content); });
        if (!holdsControls)
            bottom = std::max(bottom, widget->mapTo(content, QPoint(0, widget->height())).y());
    }
    return bottom;
}

// Every scrolling area of the sheet whose content is taller than its view ends, at most a few rows
// below its last control.
inline void expectEndsWithItsLastControl(const QWidget *sheet, const QString &what)
{
    const int allowed = 3 * QFontMetrics(sheet->font()).lineSpacing() + 16;
    for (const QScrollArea *area : sheet->findChildren<QScrollArea *>()) {
        const QWidget *content = area->widget();
        if (!area->isVisible() || !content || content->height() <= area->viewport()->height())
            continue;
        const int blank = content->height() - lastControlBottom(content);
        EXPECT_LE(blank, allowed) << what.toStdString() << ": " << area->metaObject()->className() << " \""
                                  << area->objectName().toStdString() << "\" scrolls on " << blank
                                  << " px below its last control, of " << content->height() << " px";
    }
}

} // namespace SheetEndCheck
