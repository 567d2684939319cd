#pragma once

#include "ContrastChecks.h"

#include "support/FakeClock.h"
#include "ui/design/TimeTicker.h"

#include <QAbstractButton>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>

// The views follow what they show when nobody touches them: a text that depends on the time moves
// as the time does, and a text that shows a device's name follows a rename. Each check walks
// everything on screen under a root, so an instance anywhere that was built another way fails it.
namespace TimeTextChecks {

// A text that reads as a time gone by: "4 min ago", "12 seconds ago", or a duration standing alone
// ("1m 05s", "2 hr 5 min") as an elapsed time or the time since a press reads.
inline bool readsAsTime(const QString &text)
{
    static const QRegularExpression time(QStringLiteral(
        "\\d\\D*\\bago\\b|^\\d+m \\d{2}s$|^\\d+ (s|min|hr)( \\d+ min)?$|^no change for \\d+ min$"));
    return text.contains(time);
}

struct Shown {
    QPointer<QWidget> widget;
    QString text;
    QImage drawn;
};

inline QString textOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return {};
}

// Every time text on screen under `root`: each widget a time ticker keeps current while what it
// shows depends on the time, and every label that reads as a time.
inline QList<Shown> shownTimeTexts(QWidget *root)
{
    QList<QWidget *> found;
    for (TimeTicker *ticker : root->findChildren<TimeTicker *>())
        if (ticker->isTicking() && ticker->shown()->isVisible())
            found << ticker->shown();
    for (QLabel *label : root->findChildren<QLabel *>())
        if (label->isVisible() && readsAsTime(label->text()) && !found.contains(label))
            found << label;
    QList<Shown> shown;
    for (QWidget *widget : found)
        shown.append({widget, textOf(widget), widget->grab().toImage()});
    return shown;
}

// Moves the clock an hour on and requires every time text that was on screen under `root` to read
// or draw otherwise; gives how many there were.
inline qsizetype expectTimeTextsMove(QWidget *root, FakeClock &clock, const std::function<void()> &settle)
{
    const QList<Shown> before = shownTimeTexts(root);
    clock.advance(60 * 60 * 1000);
    settle();
    for (const Shown &was : before) {
        if (!was.widget || !was.widget->isVisible())
            continue; // the view showed something else meanwhile; what it shows now is read again below
        const bool moved = qobject_cast<QLabel *>(was.widget) || qobject_cast<QAbstractButton *>(was.widget)
            ? textOf(was.widget) != was.text
            : was.widget->grab().toImage() != was.drawn;
        EXPECT_TRUE(moved) << ContrastChecks::nameOf(was.widget).toStdString() << " still reads \""
                           << was.text.toStdString() << "\" an hour later";
    }
    return before.size();
}

// Every text on screen under `root`, as drawn and as spoken.
inline QStringList shownTexts(QWidget *root)
{
    QStringList texts{root->windowTitle()};
    for (QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        texts << textOf(widget) << widget->accessibleName() << widget->accessibleDescription()
              << widget->toolTip();
    }
    texts.removeAll(QString());
    return texts;
}

// How many texts on screen under `root` contain `part`.
inline qsizetype shownContaining(QWidget *root, const QString &part)
{
    const QStringList texts = shownTexts(root);
    return std::count_if(texts.cbegin(), texts.cend(),
                         [&](const QString &text) { return text.contains(part); });
}

// After a rename nothing on screen under `root` shows the old name any more, except as the words
// the device reports of itself (a projector's own name, say), which a rename does not change.
inline void expectNameFollowed(QWidget *root, const QString &was, const QString &now,
                               const QStringList &reported)
{
    for (const QString &text : shownTexts(root))
        EXPECT_FALSE(text.contains(was) && !reported.contains(text))
            << "\"" << text.toStdString() << "\" still names " << was.toStdString() << " after the rename to "
            << now.toStdString();
}

} // namespace TimeTextChecks
