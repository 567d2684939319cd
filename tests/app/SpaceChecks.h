#pragma once

#include "ui/design/RouterCard.h"

#include <QAbstractScrollArea>
#include <QBoxLayout>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QWidget>

#include <gtest/gtest.h>

// Room spent on something: a scroll bar shown has something to scroll to, more than the room the
// other bar takes from its view, and no part of a page stands far below what comes before it, so
// that a page scrolls only for what it shows. Read over every widget of a window as laid out, so
// a list or a card added tomorrow is read too.
namespace SpaceChecks {

inline QString describe(const QWidget *widget)
{
    QString text = QString::fromLatin1(widget->metaObject()->className());
    if (!widget->accessibleName().isEmpty())
        text += QStringLiteral(" [%1]").arg(widget->accessibleName());
    else if (!widget->objectName().isEmpty())
        text += QLatin1Char('#') + widget->objectName();
    return text;
}

// The scroll area or view a bar scrolls, described by what it is.
inline QString scrolled(const QScrollBar *bar)
{
    for (const QWidget *above = bar->parentWidget(); above; above = above->parentWidget())
        if (qobject_cast<const QAbstractScrollArea *>(above))
            return describe(above);
    return describe(bar);
}

// The other bar of the area the bar scrolls, shown or not.
inline bool otherBarShown(const QScrollBar *bar)
{
    for (const QWidget *above = bar->parentWidget(); above; above = above->parentWidget()) {
        if (const auto *area = qobject_cast<const QAbstractScrollArea *>(above)) {
            const QScrollBar *other = bar->orientation() == Qt::Horizontal ? area->verticalScrollBar()
                                                                           : area->horizontalScrollBar();
            return other && other->isVisible();
        }
    }
    return false;
}

// A bar shown with nothing to scroll, or one that moves its view by no more than the other bar's
// breadth, which reveals only what that bar covers: rows laid out before the other bar took its
// room from them.
inline QStringList idleScrollBars(const QWidget *root)
{
    QStringList found;
    const int breadth = root->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    for (const QScrollBar *bar : root->findChildren<QScrollBar *>()) {
        if (!bar->isVisible() || bar->window() != root->window() || bar->size().isEmpty())
            continue;
        const int range = bar->maximum() - bar->minimum();
        if (range <= 0 || (range <= breadth && otherBarShown(bar)))
            found << QStringLiteral("%1 shows a %2 scroll bar with %3 px to scroll")
                         .arg(scrolled(bar),
                              bar->orientation() == Qt::Horizontal ? QStringLiteral("horizontal")
                                                                   : QStringLiteral("vertical"))
                         .arg(range);
    }
    return found;
}

// How far below the part before it a part of a column may stand: a section's breathing room.
constexpr int widestGap = 48;

// A part of a layout as the operator sees it: a widget shown, or a row or column of them.
inline bool shownPart(QLayoutItem *item)
{
    if (const QWidget *widget = item->widget())
        return widget->isVisible() && !widget->size().isEmpty();
    return item->layout() && !item->isEmpty() && !item->geometry().isEmpty();
}

// Where the part stands: a widget where it is drawn, which may be less than the room its item got,
// and a card where its face is, at the top of the card's room.
inline QRect placeOf(QLayoutItem *item)
{
    const QWidget *widget = item->widget();
    if (const auto *card = qobject_cast<const RouterCard *>(widget); card && card->face())
        return {card->geometry().topLeft(), card->face()->size()};
    return widget ? widget->geometry() : item->geometry();
}

inline QString describe(QLayoutItem *item)
{
    return item->widget() ? describe(item->widget()) : QStringLiteral("a row");
}

inline void gapsIn(QLayout *layout, QStringList &found)
{
    const auto *column = qobject_cast<const QBoxLayout *>(layout);
    const bool vertical = column &&
        (column->direction() == QBoxLayout::TopToBottom || column->direction() == QBoxLayout::BottomToTop);
    QLayoutItem *previous = nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem *item = layout->itemAt(i);
        if (item->layout())
            gapsIn(item->layout(), found);
        if (!vertical || !shownPart(item))
            continue;
        if (previous) {
            const int gap = placeOf(item).top() - placeOf(previous).bottom() - 1 - column->spacing();
            if (gap > widestGap)
                found << QStringLiteral("%1 stands %2 px below %3")
                             .arg(describe(item))
                             .arg(gap)
                             .arg(describe(previous));
        }
        previous = item;
    }
}

// Every part of a column of `root` standing far below the part before it.
inline QStringList farParts(const QWidget *root)
{
    QStringList found;
    QList<const QWidget *> holders{root};
    for (const QWidget *widget : root->findChildren<QWidget *>())
        if (widget->isVisible() && widget->window() == root->window())
            holders << widget;
    for (const QWidget *holder : holders)
        if (holder->layout())
            gapsIn(holder->layout(), found);
    return found;
}

// How far a card's face reaches below the lowest thing it shows, leaf widgets only: a card
// as tall as a hint that is not its content's stands over empty room.
inline int roomBelowContent(const QWidget *face)
{
    int lowest = 0;
    for (const QWidget *part : face->findChildren<QWidget *>()) {
        if (!part->isVisible() || part->size().isEmpty() || part->layout())
            continue;
        lowest = std::max(lowest, part->mapTo(face, QPoint(0, part->height())).y());
    }
    return face->height() - lowest;
}

// Every card of `root` standing far below its content.
inline QStringList cardsBelowContent(const QWidget *root)
{
    QStringList found;
    for (const RouterCard *card : root->findChildren<RouterCard *>()) {
        const QWidget *face = card->face();
        if (!card->isVisible() || !face || !face->isVisible())
            continue;
        if (const int room = roomBelowContent(face); room > widestGap)
            found << QStringLiteral("%1 stands %2 px below its content").arg(describe(card)).arg(room);
    }
    return found;
}

inline void expectNoIdleScrollBars(const QWidget *root, const QString &where)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const QString &idle : idleScrollBars(root))
        ADD_FAILURE() << where.toStdString() << ": " << idle.toStdString();
}

// A page's parts stand one under another and each card is as tall as what it shows: what the
// page does not need stays below them all.
inline void expectPageKeepsTogether(const QWidget *page, const QString &where)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    for (const QString &far : farParts(page) + cardsBelowContent(page))
        ADD_FAILURE() << where.toStdString() << ": " << far.toStdString();
}

} // namespace SpaceChecks
