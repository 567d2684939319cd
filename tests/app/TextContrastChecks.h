#pragma once

#include "TextSizeChecks.h"

#include "support/ContrastProbe.h"

#include <QAbstractAnimation>
#include <QSet>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>

// Every text a view draws, read where the window draws it: the glyphs' strongest pixel against the
// colour most of the text's line shows, its background. Whoever paints the text (a label, a
// delegate, a badge, a button), it must reach the text contrast; large type may stand at 3:1, and
// so may the title of a control that cannot act now, which steps back but is still read.
namespace TextContrastChecks {

// Type of 18 points (24 pixels) and more reads at the lower ratio.
inline constexpr int largePixels = 24;

inline double leastFor(const TextSizeChecks::DrawnText &drawn)
{
    if (drawn.by && !drawn.by->isEnabled())
        return Contrast::unavailableText;
    return drawn.pixelSize >= largePixels ? Contrast::shape : Contrast::text;
}

// A text with a letter or a digit in it: a lone separator ("·", "—") parts words and says none.
inline bool saysWords(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

// The part of `widget` the root shows, in the root's coordinates: every parent between them clips it.
inline QRect shownIn(const QWidget *widget, const QWidget *root)
{
    QRect area = widget->rect();
    for (const QWidget *at = widget; at != root; at = at->parentWidget()) {
        if (!at || at->isWindow() || !at->isVisible())
            return {};
        area = (area & at->rect()).translated(at->pos());
    }
    return area & root->rect();
}

// A text the operator reads: drawn on a widget the root shows, and at least mostly in view rather
// than scrolled away.
inline std::optional<QRect> readableArea(const TextSizeChecks::DrawnText &drawn, QWidget *root)
{
    if (!drawn.by || !saysWords(drawn.text))
        return std::nullopt;
    const QRect shown = shownIn(drawn.by, root);
    if (shown.isEmpty())
        return std::nullopt;
    const QRect line = drawn.line.toAlignedRect().translated(drawn.by->mapTo(root, QPoint()));
    const QRect seen = line & shown;
    const auto size = [](const QRect &r) { return qint64(r.width()) * r.height(); };
    if (line.isEmpty() || size(seen) * 10 < size(line) * 8)
        return std::nullopt;
    // A text another widget lies over (a banner floating above the page) is not read where it is.
    const QWidget *over = root->childAt(seen.center());
    if (over && over != drawn.by && !drawn.by->isAncestorOf(over))
        return std::nullopt;
    return seen;
}

struct Reading {
    QString text;
    QString background;
    double ratio = 1;
};

// Each readable text under the root with its contrast, as the root draws it now.
inline QList<std::pair<TextSizeChecks::DrawnText, Reading>> readings(QWidget *root)
{
    const QImage shot = root->grab().toImage();
    QList<std::pair<TextSizeChecks::DrawnText, Reading>> read;
    for (const TextSizeChecks::DrawnText &drawn : TextSizeChecks::drawnTexts(root)) {
        const std::optional<QRect> area = readableArea(drawn, root);
        if (!area)
            continue;
        const QColor background = ContrastProbe::commonColour(shot, *area);
        read.append(
            {drawn,
             {drawn.text, background.name(), ContrastProbe::strongestAgainst(shot, *area, background)}});
    }
    return read;
}

// A fade or a slide that ends is read once it has ended: what stays on screen is what must read.
// Animations that turn for good (a spinner) are read as they are.
inline void awaitEndingAnimations(QWidget *root)
{
    (void)QTest::qWaitFor(
        [root] {
            const auto animations = root->findChildren<QAbstractAnimation *>();
            return std::none_of(
                animations.cbegin(), animations.cend(), [](const QAbstractAnimation *animation) {
                    return animation->loopCount() >= 0 && animation->state() == QAbstractAnimation::Running;
                });
        },
        2000);
}

// Every readable text under the root reaches its contrast; each failing text is named once.
// Returns how many texts it read, so a caller can tell it read some.
inline int expectTextsReadable(QWidget *root)
{
    awaitEndingAnimations(root);
    QSet<QString> named;
    const auto read = readings(root);
    for (const auto &[drawn, reading] : read) {
        QString what = TextSizeChecks::describe(drawn);
        if (drawn.by && drawn.by->parentWidget())
            what += QStringLiteral(" of ") +
                QString::fromLatin1(drawn.by->parentWidget()->metaObject()->className());
        if (reading.ratio >= leastFor(drawn) || named.contains(what))
            continue;
        named.insert(what);
        ADD_FAILURE() << what.toStdString() << " reads at " << reading.ratio << ":1 on "
                      << reading.background.toStdString() << " (needs " << leastFor(drawn) << ":1)";
    }
    return int(read.size());
}

} // namespace TextContrastChecks
