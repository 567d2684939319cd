// The segmented control: picks by mouse and keyboard, what it announces, and how its selected
// segment stands out in every scheme.
#include "support/ContrastProbe.h"
#include "ui/design/AccessibilitySettings.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTSegment.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Each item is a title and the value it stands for. The tests below rely on this order: "s" is
// index 0, "m" is 1 and "l" is 2.
const QList<VTSegment::Item> sizes{{QStringLiteral("Small"), QStringLiteral("s")},
                                   {QStringLiteral("Medium"), QStringLiteral("m")},
                                   {QStringLiteral("Large"), QStringLiteral("l")}};

// A window with a field before the control, so Tab has somewhere to come from.
struct Host {
    // Declared first because the two pointers below are initialised with its address. It is also
    // their parent, so it deletes both when the host goes.
    QWidget window;
    QLineEdit *before = new QLineEdit(&window);
    VTSegment *control = new VTSegment(QStringLiteral("Size"), sizes, &window);

    Host()
    {
        auto *column = new QVBoxLayout(&window);
        column->addWidget(before);
        column->addWidget(control);
        window.show();
        window.activateWindow();
        // Keyboard focus is only reported for an active window, so the Tab and arrow tests depend
        // on this wait. It is an EXPECT because an ASSERT returns from its function, which a
        // constructor does not allow.
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    // Looks the button up afresh on each call, since setItems may add or remove segments. The
    // index must be in range.
    QAbstractButton *segment(int index) const { return control->segments().at(index); }
};

TEST(VTSegment, AClickSelectsUnlessTheOwnerDecides)
{
    // Both cases start on index 0 and click index 2. The choice moves to 2 when the control
    // selects for itself and stays on 0 when the owner decides.
    const struct {
        bool selectsOnPick;
        int currentAfter;
    } cases[] = {{true, 2}, {false, 0}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.selectsOnPick);
        Host host;
        host.control->setSelectsOnPick(each.selectsOnPick);
        // Set before the spies exist, so the first signal they record can only come from the
        // click.
        host.control->setValue(QStringLiteral("s"));
        QSignalSpy picked(host.control, &VTSegment::picked);
        QSignalSpy chosen(host.control, &VTSegment::chosen);
        QTest::mouseClick(host.segment(2), Qt::LeftButton);
        // QList::value gives an empty variant when nothing was recorded, so a missing signal reads
        // as 0 and fails here instead of crashing.
        EXPECT_EQ(picked.value(0).value(0).toInt(), 2);
        EXPECT_EQ(chosen.value(0).value(0).toString(), QStringLiteral("l"));
        EXPECT_EQ(host.control->current(), each.currentAfter);
        // The buttons must agree with current(). With selectsOnPick off, the clicked button may
        // not stay checked while the control still reports index 0.
        for (int index = 0; index < 3; ++index)
            EXPECT_EQ(host.segment(index)->isChecked(), index == each.currentAfter) << index;
    }
}

TEST(VTSegment, AValueNoSegmentCarriesShowsNoneAndIsKept)
{
    Host host;
    host.control->setValue(QStringLiteral("xl"));
    // -1 stands for no selected segment; the value itself is held separately and survives without
    // a match.
    EXPECT_EQ(host.control->current(), -1);
    EXPECT_EQ(host.control->value(), QStringLiteral("xl"));
    for (QAbstractButton *segment : host.control->segments())
        EXPECT_FALSE(segment->isChecked());
    // Items given later still find a value set before them.
    VTSegment late(QStringLiteral("Late"));
    // There are no items yet, so "m" matches nothing until setItems looks for the kept value and
    // finds it at index 1.
    late.setValue(QStringLiteral("m"));
    late.setItems(sizes);
    EXPECT_EQ(late.current(), 1);
}

TEST(VTSegment, TabReachesTheSelectedSegmentAndTheArrowsMoveTheChoice)
{
    for (const bool selectsOnPick : {true, false}) {
        SCOPED_TRACE(selectsOnPick);
        Host host;
        host.control->setSelectsOnPick(selectsOnPick);
        host.control->setCurrent(1);
        host.before->setFocus();
        QTest::keyClick(host.before, Qt::Key_Tab);
        // An ASSERT, because the key presses below are sent to particular segments and mean
        // nothing if focus starts elsewhere.
        ASSERT_EQ(QApplication::focusWidget(), host.segment(1)) << "one stop: the selected segment";
        QSignalSpy picked(host.control, &VTSegment::picked);
        QTest::keyClick(host.segment(1), Qt::Key_Right);
        EXPECT_EQ(QApplication::focusWidget(), host.segment(2));
        // Focus moves to segment 2 in both modes, but the choice follows only when picks select;
        // otherwise it stays on 1.
        EXPECT_EQ(host.control->current(), selectsOnPick ? 2 : 1);
        // The last segment ends the row: Right there picks nothing.
        QTest::keyClick(host.segment(2), Qt::Key_Right);
        // From segment 2, Left picks 1 and the next Left picks 0. With selectsOnPick off,
        // current() is still 1 throughout, so the sequence 2, 1, 0 holds only if the arrows step
        // from the segment with the keyboard, not from the selected one.
        QTest::keyClick(host.segment(2), Qt::Key_Left);
        QTest::keyClick(host.segment(1), Qt::Key_Left);
        QList<int> indexes;
        for (const QList<QVariant> &signal : picked)
            indexes << signal.value(0).toInt();
        EXPECT_EQ(indexes, (QList<int>{2, 1, 0}));
        EXPECT_EQ(QApplication::focusWidget(), host.segment(0));
    }
    // With none selected, Tab stops on the first segment.
    Host none;
    none.control->setCurrent(-1);
    none.before->setFocus();
    QTest::keyClick(none.before, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), none.segment(0));
}

TEST(VTSegment, EachSegmentAnnouncesItsTitleTheControlAndWhetherItIsSelected)
{
    Host host;
    // The fourth field is the spoken name, used in place of the short title. The value and the
    // third field are left empty.
    host.control->setItems({{QStringLiteral("SSRC 1"), {}, {}, QStringLiteral("SuperSource 1")},
                            {QStringLiteral("SSRC 2"), {}, {}, QStringLiteral("SuperSource 2")}});
    host.control->setCurrent(1);
    for (int index = 0; index < 2; ++index) {
        QAccessibleInterface *reader = QAccessible::queryAccessibleInterface(host.segment(index));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->text(QAccessible::Name), QStringLiteral("SuperSource %1").arg(index + 1));
        EXPECT_EQ(reader->text(QAccessible::Description), QStringLiteral("Size"));
        // The flag is a one-bit integer field, so it is cast to compare as a bool.
        EXPECT_EQ(bool(reader->state().checked), index == 1);
    }
    // These items carry no spoken name, so the title is announced, and a later setTitle has to
    // change the announcement too.
    host.control->setItems(VTSegment::titled({QStringLiteral("Failures (0)"), QStringLiteral("All (0)")}));
    host.control->setTitle(0, QStringLiteral("Failures (12)"));
    EXPECT_EQ(host.segment(0)->accessibleName(), QStringLiteral("Failures (12)"));
}

// Counts the paint events its segments receive.
struct PaintCount : QObject {
    // Runs parallel to paints: the count for watched[i] is paints[i].
    QList<QObject *> watched;
    QList<int> paints;
    explicit PaintCount(const QList<QAbstractButton *> &segments)
    {
        for (QAbstractButton *segment : segments) {
            watched << segment;
            paints << 0;
            segment->installEventFilter(this);
        }
    }
    bool eventFilter(QObject *object, QEvent *event) override
    {
        // indexOf always finds the object, because the filter is installed only on the segments
        // listed in watched.
        if (event->type() == QEvent::Paint)
            ++paints[watched.indexOf(object)];
        // False lets the event go on to the segment, so counting does not stop it from painting.
        return false;
    }
};

TEST(VTSegment, SettingTheSameChoiceAgainRepaintsNothingAndAMoveRepaintsBothEnds)
{
    Host host;
    host.control->setCurrent(1);
    QApplication::processEvents();
    // Whatever the window still owes its first showing is painted now, before the count starts.
    host.window.repaint();
    QApplication::processEvents();
    // Created only after the pending paints are done; any paint still owed would break the exact
    // zeros expected below.
    PaintCount count(host.control->segments());
    // Owners set their choice again on every refresh of what they show.
    host.control->setCurrent(1);
    QApplication::processEvents();
    EXPECT_EQ(count.paints, QList<int>({0, 0, 0}));
    host.control->setCurrent(2);
    QApplication::processEvents();
    // A lower bound, since one change may be painted in more than one pass. Segment 1 loses the
    // selection and segment 2 gains it, so both must be redrawn.
    EXPECT_GE(count.paints.at(1), 1);
    EXPECT_GE(count.paints.at(2), 1);
}

TEST(VTSegment, AUniformWidthFollowsTheWidestTitle)
{
    Host host;
    // Well below what the long title needs, so a result over 150 shows that the titles can push
    // the shared width past this number.
    host.control->setUniformWidth(40);
    host.control->setTitle(0, QStringLiteral("A much longer title than the others"));
    QApplication::processEvents();
    host.control->adjustSize();
    const int wide = host.segment(0)->width();
    EXPECT_GT(wide, 150);
    for (QAbstractButton *segment : host.control->segments())
        EXPECT_EQ(segment->width(), wide) << segment->text().toStdString();
}

// New items (a unit reporting one more input) keep the segments that stay, and the one with the
// keyboard keeps it.
TEST(VTSegment, NewItemsKeepTheSegmentsThatStay)
{
    Host host;
    host.segment(1)->setFocus();
    // A QPointer turns null if the button is deleted, so the comparisons below fail cleanly
    // instead of reading a dangling pointer.
    const QPointer<QAbstractButton> second = host.segment(1);
    QList<VTSegment::Item> more = sizes;
    more.append({QStringLiteral("Huge"), QStringLiteral("h")});
    more[0].title = QStringLiteral("Tiny");
    host.control->setItems(more);
    // Objects given to deleteLater are normally freed by a running event loop. Sending those
    // events here makes any removed segment really go before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(host.control->count(), 4);
    EXPECT_EQ(host.segment(1), second.data());
    EXPECT_EQ(QApplication::focusWidget(), second.data());
    EXPECT_EQ(host.segment(0)->text(), QStringLiteral("Tiny"));
    // Shrinks from four items to the first two, so the segments at the end go and the second must
    // remain the same button.
    host.control->setItems(sizes.mid(0, 2));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(host.control->count(), 2);
    EXPECT_EQ(host.segment(1), second.data());
}

TEST(VTSegment, APickThatRebuildsTheSegmentsLeavesAWorkingControl)
{
    Host host;
    // The handler runs inside the click on segment 2 and cuts three items down to two, removing
    // the very button whose click is still being handled.
    QObject::connect(host.control, &VTSegment::picked, host.control, [&host](int index) {
        host.control->setItems(VTSegment::titled({QStringLiteral("Only"), QStringLiteral("Two")}));
        // The click reports index 2, which no longer exists, so the handler chooses 1.
        host.control->setCurrent(index == 0 ? 0 : 1);
    });
    QTest::mouseClick(host.segment(2), Qt::LeftButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(host.control->count(), 2);
    // The handler's choice must hold: the control may not put the picked index 2 back once the
    // handler returns.
    EXPECT_EQ(host.control->current(), 1);
    EXPECT_TRUE(host.segment(1)->isChecked());
}

// The selected segment against its neighbours and its title against its fill, read from the
// rendered control in each scheme, with and without increased contrast.
TEST(VTSegment, TheSelectedSegmentStandsOutInEveryScheme)
{
    const struct {
        AppTheme theme;
        bool increasedContrast;
    } cases[] = {
        {AppTheme::light, false}, {AppTheme::dark, false}, {AppTheme::light, true}, {AppTheme::dark, true}};
    for (const auto &each : cases) {
        SCOPED_TRACE(testing::Message() << (each.theme == AppTheme::dark ? "dark" : "light")
                                        << (each.increasedContrast ? ", increased contrast" : ""));
        // The theme and the contrast setting are shared by the whole process, so they are set for
        // each case and put back after the loop.
        ThemeManager::shared().setTheme(each.theme);
        AccessibilitySettings::shared().setIncreasedContrast(each.increasedContrast);
        QWidget window;
        window.setAutoFillBackground(true);
        window.setPalette(SystemColors::palette(ThemeManager::shared().scheme(), each.increasedContrast));
        auto *control = new VTSegment(QStringLiteral("Size"), sizes, &window);
        control->setCurrent(1);
        // The extra 20 leaves a margin of 10 on each side of the control, which is moved to (10,
        // 10).
        window.resize(control->sizeHint() + QSize(20, 20));
        control->move(10, 10);
        window.show();
        const QImage shot = window.grab().toImage();
        // The segment's rectangle in window coordinates, less three pixels on each side, so that
        // its edges and whatever is drawn there stay out of the colour readings.
        const auto area = [&](int index) {
            return QRect(control->segments().at(index)->mapTo(&window, QPoint()),
                         control->segments().at(index)->size())
                .adjusted(3, 3, -3, -3);
        };
        // The colour taken for the selected fill; the neighbours and the selected title are both
        // measured against it.
        const QColor fill = ContrastProbe::commonColour(shot, area(1));
        for (const int neighbour : {0, 2}) {
            const QColor beside = ContrastProbe::commonColour(shot, area(neighbour));
            EXPECT_GE(Contrast::ratio(fill, beside), Contrast::shape) << "against segment " << neighbour;
            EXPECT_GE(ContrastProbe::strongestAgainst(shot, area(neighbour), beside), Contrast::text)
                << "the title of segment " << neighbour;
        }
        EXPECT_GE(ContrastProbe::strongestAgainst(shot, area(1), fill), Contrast::text)
            << "the selected title";
    }
    // EXPECT failures do not leave the test, so this is reached even when a case fails, and later
    // tests start from the light theme without increased contrast.
    AccessibilitySettings::shared().setIncreasedContrast(false);
    ThemeManager::shared().setTheme(AppTheme::light);
}

} // namespace
