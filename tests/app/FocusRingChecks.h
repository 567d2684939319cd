#pragma once

#include "ui/design/SystemColor.h"
#include "ui/design/VTKeyboardHandoff.h"

#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

// Where the keyboard is, read from what a window draws: the control that has the keyboard is drawn
// with the ring, a solid line in the accent at least two pixels wide on every side of the part
// that shows the keyboard, and the ring goes when the keyboard leaves it. The ring is found by its
// shape, not by how much accent a control gains: a dotted outline, a tint or a deepened fill is no
// ring, however much accent it adds.
namespace FocusRingChecks {

// How much of a pixel the keyboard inked, from 0 to 1: how far it moved from its colour without
// the keyboard towards the accent. On a ground in the accent or a deepened accent (a chosen row, a
// default button), where the accent barely shows, the white line inside the ring counts as well.
inline double inkAt(const QImage &focused, const QImage &plain, int x, int y)
{
    if (!focused.rect().contains(x, y))
        return 0;
    const QColor with = focused.pixelColor(x, y);
    const QColor without = plain.pixelColor(x, y);
    const auto distance = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    const auto toward = [&](const QColor &ink) {
        const double dr = ink.red() - without.red(), dg = ink.green() - without.green(),
                     db = ink.blue() - without.blue();
        const double span = dr * dr + dg * dg + db * db;
        // A change of another hue (a hover fill, a pressed look) is no ink of the ring.
        if (span < 20 * 20 || distance(with, ink) >= distance(without, ink))
            return 0.0;
        const double moved = (with.red() - without.red()) * dr + (with.green() - without.green()) * dg +
            (with.blue() - without.blue()) * db;
        return std::clamp(moved / span, 0.0, 1.0);
    };
    const QColor accent = SystemColors::current(SystemColor::accent);
    const double ink = toward(accent);
    return distance(without, accent) < 120 ? std::max(ink, toward(Qt::white)) : ink;
}

// What is wrong with the ring the keyboard drew over `part` (image coordinates), or nothing. The
// ring is where the keyboard inked the accent, around the whole control or around the part of it
// that names it (a radio button's label); wherever it is, each side of its outline, the rounded
// corners left aside, carries at least two pixels' worth of ink across it along nearly all its
// length. A dotted line leaves gaps; a hairline or a line of one and a half pixels carries too
// little. Only what `shown` holds is read, and a side it cuts off (a control scrolled half out of
// view) is not judged.
inline std::optional<QString> ringFault(const QImage &focused, const QImage &plain, const QRect &part,
                                        const QRect &shown)
{
    QRect ring;
    for (int y = shown.top(); y <= shown.bottom(); ++y)
        for (int x = shown.left(); x <= shown.right(); ++x)
            if (inkAt(focused, plain, x, y) >= 0.5)
                ring |= QRect(x, y, 1, 1);
    if (ring.isEmpty())
        return QStringLiteral("nothing is inked in the accent");
    if (!ring.intersects(part & shown))
        return QStringLiteral("the accent it gains lies beside it");
    if (ring.width() < 6 || ring.height() < 6)
        return QStringLiteral("the accent it gains is a mark of %1 by %2 pixels")
            .arg(ring.width())
            .arg(ring.height());
    struct Side {
        const char *name;
        bool horizontal;
        int edge;
        int inward;
    };
    const Side sides[] = {{"top", true, ring.top(), 1},
                          {"bottom", true, ring.bottom(), -1},
                          {"left", false, ring.left(), 1},
                          {"right", false, ring.right(), -1}};
    // A side of the part the window cannot show is not judged.
    const bool cut[] = {part.top() < shown.top(), part.bottom() > shown.bottom(), part.left() < shown.left(),
                        part.right() > shown.right()};
    for (int which = 0; which < 4; ++which) {
        const Side &side = sides[which];
        if (cut[which])
            continue;
        const int length = side.horizontal ? ring.width() : ring.height();
        const int across = side.horizontal ? ring.height() : ring.width();
        const int corner = std::min(14, length / 4);
        const int depth = std::clamp(across / 3, 3, 8);
        int along = 0, inked = 0;
        for (int at = corner; at < length - corner; ++at) {
            ++along;
            double line = 0, best = 0;
            for (int step = 0; step < depth; ++step) {
                const int offset = side.edge + side.inward * step;
                const int x = side.horizontal ? ring.left() + at : offset;
                const int y = side.horizontal ? offset : ring.top() + at;
                const double ink = inkAt(focused, plain, x, y);
                line = ink > 0.15 ? line + ink : 0;
                best = std::max(best, line);
            }
            if (best >= 1.7)
                ++inked;
        }
        if (along > 0 && inked * 10 < along * 9)
            return QStringLiteral("its %1 side carries a line two pixels deep along %2 of %3 pixels")
                .arg(QString::fromLatin1(side.name))
                .arg(inked)
                .arg(along);
    }
    return std::nullopt;
}

// The widget that shows the keyboard for the control: the one whose focus the control holds for it
// (a search field around its text), else the control.
inline QWidget *keyboardOwner(QWidget *control)
{
    for (QWidget *above = control->parentWidget(); above && !above->isWindow();
         above = above->parentWidget()) {
        if (above->focusProxy() == control)
            return above;
    }
    return control;
}

// The part of the control that shows the keyboard: an item view's current row, the widget whose
// focus the control holds for it, else the control.
inline QRect shownPart(QWidget *control)
{
    if (QWidget *owner = keyboardOwner(control); owner != control)
        return QRect(control->mapFrom(owner, QPoint()), owner->size());
    if (auto *view = qobject_cast<QAbstractItemView *>(control); view && view->currentIndex().isValid()) {
        const QRect row = view->visualRect(view->currentIndex()) & view->viewport()->rect();
        return QRect(view->viewport()->mapTo(control, row.topLeft()), row.size());
    }
    return control->rect();
}

inline QString describe(const QWidget *widget)
{
    return QString::fromLatin1(widget->metaObject()->className()) + QLatin1Char(' ') + widget->objectName() +
        QStringLiteral(" \"") + widget->accessibleName() + QLatin1Char('"');
}

// What the window draws around the control that has the keyboard, with the keyboard there and
// with nothing holding it, so that a ring is read against the same pixels without the keyboard and
// neither a hover nor a selection counts for it. The keyboard goes back to the control for
// `reason`: Tab shows the rings of the window, another reason leaves its cue as it was.
struct KeyboardPicture {
    QString name;
    QImage with;
    QImage without;
    QRect judged; // the part that shows the keyboard, in the pictures
    QRect shown; // what the window can show of the pictures
};

inline std::optional<KeyboardPicture> pictureOfKeyboard(QWidget *window, const QString &where,
                                                        Qt::FocusReason reason = Qt::TabFocusReason)
{
    // A key may have changed what the window shows: it is read once its layout has settled.
    for (int turn = 0; turn < 3; ++turn) {
        QCoreApplication::sendPostedEvents();
        QTest::qWait(0);
    }
    QPointer<QWidget> focused = window->focusWidget();
    // Both end the walk that asked, as the keyboard is nowhere to follow.
    if (!focused) {
        [&] { FAIL() << "nothing has the keyboard " << where.toStdString(); }();
        return std::nullopt;
    }
    if (!focused->isVisible()) {
        [&] {
            FAIL() << describe(focused).toStdString() << " has the keyboard unseen " << where.toStdString();
        }();
        return std::nullopt;
    }
    KeyboardPicture picture;
    picture.name = describe(focused);
    const QRect part = shownPart(focused);
    const QRect inWindow(focused->mapTo(window, part.topLeft()), part.size());
    // Only what the window shows of the part: a control scrolled half out of view is judged on
    // the sides it shows.
    constexpr int margin = 10;
    const QRect around = inWindow.adjusted(-margin, -margin, margin, margin);
    // What the window can show around the control: its ancestors clip it (a scrolled form's
    // viewport above all).
    picture.shown = around;
    for (QWidget *above = focused->parentWidget(); above && above != window; above = above->parentWidget())
        picture.shown &= QRect(above->mapTo(window, QPoint()), above->size());
    picture.shown.translate(-around.topLeft());
    picture.with = window->grab(around).toImage();
    // The same place with nothing holding the keyboard: the application's style would hand it on
    // from the control that dropped it, and a row's editor closing hands it to its list.
    const bool cue = window->testAttribute(Qt::WA_KeyboardFocusChange);
    VTKeyboardHandoff::shared().unwatch(qApp);
    focused->clearFocus();
    QTest::qWait(0);
    picture.without = window->grab(around).toImage();
    VTKeyboardHandoff::shared().watch(qApp);
    if (focused)
        focused->setFocus(reason);
    if (reason != Qt::TabFocusReason)
        window->setAttribute(Qt::WA_KeyboardFocusChange, cue);
    QTest::qWait(0);
    picture.judged = QRect(QPoint(margin, margin), part.size());
    // A control the window does not show, or shows only a sliver of, cannot show the keyboard:
    // the view scrolls it into sight as it takes the keyboard.
    const QRect inSight = picture.judged & picture.shown;
    if (inSight.width() < std::min(6, picture.judged.width()) ||
        inSight.height() < std::min(6, picture.judged.height())) {
        ADD_FAILURE() << picture.name.toStdString() << " has the keyboard " << where.toStdString()
                      << " out of sight: the window shows " << inSight.width() << " by " << inSight.height()
                      << " of its " << picture.judged.width() << " by " << picture.judged.height()
                      << " pixels";
        return std::nullopt;
    }
    if (inSight.width() < 6 || inSight.height() < 6)
        return std::nullopt;
    // Nor can a control another widget of the window lies over (a floating bar, a page left on top):
    // what the window shows in the middle of its part belongs to it.
    const QPoint middle = inSight.translated(around.topLeft()).center();
    QWidget *above = window->childAt(middle);
    if (QWidget *owner = focused ? keyboardOwner(focused) : nullptr;
        owner && above && above != owner && !owner->isAncestorOf(above)) {
        ADD_FAILURE() << picture.name.toStdString() << " has the keyboard " << where.toStdString()
                      << " under " << describe(above).toStdString();
        return std::nullopt;
    }
    return picture;
}

// The control that has the keyboard in `window` is visible and ringed.
inline void expectRinged(QWidget *window, const QString &where)
{
    const std::optional<KeyboardPicture> picture = pictureOfKeyboard(window, where);
    if (!picture)
        return;
    const auto fault = ringFault(picture->with, picture->without, picture->judged, picture->shown);
    EXPECT_FALSE(fault.has_value()) << picture->name.toStdString() << " has the keyboard "
                                    << where.toStdString() << " and draws no solid ring: "
                                    << fault.value_or(QString()).toStdString();
}

// The control that has the keyboard in `window` shows no trace of it: nothing around it is inked in
// the accent that is not there without the keyboard, as after a click.
inline void expectUnringed(QWidget *window, const QString &where)
{
    const std::optional<KeyboardPicture> picture = pictureOfKeyboard(window, where, Qt::OtherFocusReason);
    if (!picture)
        return;
    int inked = 0;
    for (int y = picture->shown.top(); y <= picture->shown.bottom(); ++y)
        for (int x = picture->shown.left(); x <= picture->shown.right(); ++x)
            inked += inkAt(picture->with, picture->without, x, y) >= 0.5;
    EXPECT_EQ(inked, 0) << picture->name.toStdString() << " has the keyboard " << where.toStdString()
                        << " and inks " << inked << " pixels in the accent for it";
}

// A click on a row of every list shown under `within` (the whole window by default) rings no row,
// as a click anywhere puts the rings away; gives the number of rows clicked. A click that opened
// something, or handed the keyboard elsewhere, leaves nothing of this list to read.
inline int expectClickedRowsUnringed(QWidget *window, QWidget *within = nullptr)
{
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    QList<QPointer<QAbstractItemView>> views;
    for (QAbstractItemView *view : (within ? within : window)->findChildren<QAbstractItemView *>())
        views << view;
    int clicked = 0;
    for (const QPointer<QAbstractItemView> &view : std::as_const(views)) {
        if (!view || !view->isVisible() || !view->isEnabled() || !(view->focusPolicy() & Qt::ClickFocus) ||
            !view->model() || view->model()->rowCount(view->rootIndex()) == 0)
            continue;
        const QRect row =
            view->visualRect(view->model()->index(0, 0, view->rootIndex())) & view->viewport()->rect();
        if (row.isEmpty())
            continue;
        const QString name = describe(view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        QTest::qWait(0);
        if (QWidget *popup = QApplication::activePopupWidget()) {
            popup->close();
            QTest::qWait(0);
            continue;
        }
        if (QWidget *modal = QApplication::activeModalWidget()) {
            modal->close();
            QTest::qWait(0);
            continue;
        }
        if (!view || window->focusWidget() != view.data())
            continue;
        ++clicked;
        expectUnringed(window, QStringLiteral("after a click on the first row of ") + name);
        QApplication::setActiveWindow(window);
    }
    return clicked;
}

// The window, just opened, has a control with the keyboard, and that control shows it.
inline void expectOpensShowingTheKeyboard(QWidget *window)
{
    QApplication::setActiveWindow(window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::qWait(0);
    // The ring is drawn for a keyboard that moved by keys, as after any Tab.
    window->setAttribute(Qt::WA_KeyboardFocusChange);
    expectRinged(window, QStringLiteral("as ") + describe(window) + QStringLiteral(" opens"));
    // Among choices of which one is made, the ring goes on the one made: on another it reads as
    // if that one were chosen.
    if (const auto *choice = qobject_cast<const QRadioButton *>(window->focusWidget());
        choice && !choice->isChecked()) {
        const QList<QAbstractButton *> group = choice->group() ? choice->group()->buttons()
            : choice->autoExclusive() && choice->parentWidget()
            ? QList<QAbstractButton *>(
                  choice->parentWidget()->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly))
            : QList<QAbstractButton *>{};
        EXPECT_FALSE(std::ranges::any_of(
            group,
            [](const QAbstractButton *b) { return qobject_cast<const QRadioButton *>(b) && b->isChecked(); }))
            << describe(choice).toStdString() << " has the keyboard as " << describe(window).toStdString()
            << " opens, though another of its choices is the one made";
    }
}

// Whether an arrow key moves the keyboard's place within the control rather than its value: a
// segmented control, a group of radio buttons, painted tiles or rows.
inline bool arrowsMovePlace(const QWidget *control)
{
    if (const auto *button = qobject_cast<const QPushButton *>(control); button && button->menu())
        return false;
    if (const auto *button = qobject_cast<const QToolButton *>(control); button && button->menu())
        return false;
    return !qobject_cast<const QAbstractSlider *>(control) &&
        !qobject_cast<const QAbstractSpinBox *>(control) && !qobject_cast<const QComboBox *>(control) &&
        !qobject_cast<const QLineEdit *>(control) && !control->inherits("QTextEdit") &&
        !control->inherits("QPlainTextEdit");
}

// Every stop of the window's Tab chain shows the keyboard, and so does every place Right and Left
// move it to inside a control; gives the number of stops read.
inline int expectEveryStopRinged(QWidget *window, int maxStops = 120)
{
    QApplication::setActiveWindow(window);
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    QTest::qWait(0);
    if (!window->focusWidget())
        QTest::keyClick(window, Qt::Key_Tab);
    QList<QWidget *> seen;
    int stops = 0;
    for (; stops < maxStops; ++stops) {
        QPointer<QWidget> focused = window->focusWidget();
        if (!focused || seen.contains(focused))
            break;
        seen << focused;
        const QString name = describe(focused);
        expectRinged(window, QStringLiteral("on Tab stop %1 of ").arg(stops + 1) + describe(window));
        if (::testing::Test::HasFatalFailure())
            return stops;
        if (focused && arrowsMovePlace(focused)) {
            const QPointer<QWidget> was = focused;
            const auto *view = qobject_cast<QAbstractItemView *>(was.data());
            const QPersistentModelIndex current =
                view ? QPersistentModelIndex(view->currentIndex()) : QPersistentModelIndex();
            // Right, or Left where Right has nowhere to go (the last segment). A control that went
            // with the key (a form made again) moved the keyboard too.
            const auto moved = [&] {
                return !was || window->focusWidget() != was.data() ||
                    (view && view->currentIndex() != current);
            };
            Qt::Key key = Qt::Key_Right;
            QTest::keyClick(focused, key);
            QTest::qWait(0);
            if (!moved() && was) {
                key = Qt::Key_Left;
                QTest::keyClick(was, key);
                QTest::qWait(0);
            }
            if (moved()) {
                const QString pressed =
                    key == Qt::Key_Right ? QStringLiteral("Right") : QStringLiteral("Left");
                expectRinged(window,
                             QStringLiteral("after ") + pressed + QStringLiteral(" from ") + name +
                                 QStringLiteral(" in ") + describe(window));
                if (::testing::Test::HasFatalFailure())
                    return stops;
                if (QWidget *now = window->focusWidget())
                    QTest::keyClick(now, key == Qt::Key_Right ? Qt::Key_Left : Qt::Key_Right);
                QTest::qWait(0);
            }
            if (was && window->focusWidget() != was.data())
                was->setFocus(Qt::TabFocusReason);
        }
        if (!window->focusWidget())
            break;
        QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
        QTest::qWait(0);
        // A key that opened a popup (a menu button's menu) leaves the walk in it: it is closed,
        // and the walk goes on from the control that opened it.
        if (QWidget *popup = QApplication::activePopupWidget()) {
            ADD_FAILURE() << "a popup opened on a key that moves the keyboard, from " << name.toStdString();
            popup->close();
            QTest::qWait(0);
        }
    }
    return stops;
}

} // namespace FocusRingChecks
