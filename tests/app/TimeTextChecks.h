#pragma once

#include "HeldPaints.h"
#include "TextSizeChecks.h"

#include "support/FakeClock.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

// The views follow what they show when nobody touches them: a text that depends on the time moves
// as the time does, and a text that shows a device's name follows a rename. The clock is checked
// without knowing which texts read the time: a view left on screen while an hour goes by, with
// nothing else changing, must draw every text as a view built at that later moment draws it. A
// text anywhere under the root that is drawn once and left ("4 min ago", "and it is 09:00 here")
// then differs, whoever draws it and however it is worded.
namespace TimeTextChecks {

inline QString nameOf(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName() +
        QStringLiteral(" \"") + widget->accessibleName() + QLatin1Char('"');
}

inline QString textOf(const QWidget *widget)
{
    if (const auto *label = qobject_cast<const QLabel *>(widget))
        return label->text();
    if (const auto *button = qobject_cast<const QAbstractButton *>(widget))
        return button->text();
    return {};
}

// Every text under `root` as the operator meets it: each text painted there, by any widget or
// delegate, and each visible widget's tooltip and spoken name. Sorted, so that two views built the
// same way compare equal whatever order their rows were made in.
inline QStringList drawnTexts(QWidget *root)
{
    QStringList texts;
    for (const TextSizeChecks::DrawnText &drawn : TextSizeChecks::drawnTexts(root))
        texts << drawn.text.trimmed();
    for (const QWidget *widget : root->findChildren<QWidget *>()) {
        if (!widget->isVisible())
            continue;
        texts << widget->toolTip().trimmed() << widget->accessibleName().trimmed()
              << widget->accessibleDescription().trimmed();
    }
    texts.removeAll(QString());
    std::sort(texts.begin(), texts.end());
    return texts;
}

// What one list holds and the other does not, counting repeats.
inline QStringList without(QStringList from, const QStringList &taken)
{
    for (const QString &text : taken)
        from.removeOne(text);
    return from;
}

// How far the check moves the clock: past an hour, a minute and a second boundary at once, so a
// text that counts in any unit, or shows a time of day, reads otherwise.
constexpr qint64 checkedSpanMs = 61 * 60 * 1000 + 1000;

// Moves the clock on by `checkedSpanMs`, landing on a whole second so the fresh view's few
// milliseconds of settling change no second count, with nothing else changed. The windows paint
// once the hour is over: a spinner turning through it would otherwise paint its window some 45,000
// times, and no text is read before the hour is over.
inline void moveClockOn(FakeClock &clock, const std::function<void()> &settle)
{
    {
        const HeldPaints held;
        const qint64 intoSecond = clock.now().toMSecsSinceEpoch() % 1000;
        clock.advance(checkedSpanMs - intoSecond);
    }
    settle();
}

// `kept` has been on screen while the clock moved on; `fresh` is the same view built afresh now,
// at `kept`'s size. Every text either draws that the other does not is named.
inline void expectSameTexts(QWidget *kept, QWidget *fresh, const std::function<void()> &settle)
{
    // A view built inside the same parent reads the same surroundings (the window's size, the
    // control bar's room) as the one kept.
    if (fresh->isWindow())
        fresh->resize(kept->size());
    else
        fresh->setGeometry(kept->geometry());
    fresh->show();
    settle();
    // Both are read scrolled to their start: where the keyboard went scrolls a form, and that is
    // no text of the clock's.
    for (QWidget *view : {kept, fresh})
        for (QAbstractScrollArea *area : view->findChildren<QAbstractScrollArea *>()) {
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->minimum());
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->minimum());
        }
    settle();
    // What a view asks of the network as it opens (the update feed's live build) answers on the
    // real clock: the two are read once that has come to rest, and a text that stays stale still
    // differs after the wait.
    (void)QTest::qWaitFor([&] { return drawnTexts(kept) == drawnTexts(fresh); }, 3000);
    const QStringList now = drawnTexts(kept);
    const QStringList built = drawnTexts(fresh);
    for (const QString &text : without(now, built))
        ADD_FAILURE() << "\"" << text.toStdString() << "\" is still drawn in " << nameOf(kept).toStdString()
                      << " an hour on, where a view built now "
                      << "does not draw it";
    for (const QString &text : without(built, now))
        ADD_FAILURE() << "\"" << text.toStdString() << "\" is drawn by a view built an hour on, but not by "
                      << nameOf(kept).toStdString() << " that stayed on screen";
}

// The whole check: `kept` is read, the clock moves on an hour with nothing else changed, and then
// `kept` must read as `build` makes the same view at that moment. Gives how many texts it read.
inline qsizetype expectClockFollowed(QWidget *kept, const std::function<QWidget *()> &build, FakeClock &clock,
                                     const std::function<void()> &settle)
{
    settle();
    const qsizetype read = drawnTexts(kept).size();
    moveClockOn(clock, settle);
    QWidget *fresh = build();
    if (!fresh) {
        ADD_FAILURE() << "the view could not be built again";
        return read;
    }
    expectSameTexts(kept, fresh, settle);
    delete fresh;
    settle();
    return read;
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
