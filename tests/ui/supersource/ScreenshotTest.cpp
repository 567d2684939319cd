// The workspace in light and dark appearance, grabbed for review.
#include "SuperSourceFixture.h"

#include "core/AppTheme.h"
#include "drivers/switcher/supersource/SuperSourceTemplate.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTElidedLabel.h"
#include "ui/design/VTNotice.h"
#include "ui/supersource/SuperSourceCanvas.h"
#include "ui/supersource/SuperSourceLayoutMenus.h"
#include "ui/supersource/SuperSourceLiveMode.h"
#include "ui/supersource/SuperSourceStages.h"
#include "ui/supersource/SuperSourceStatusRow.h"
#include "ui/supersource/SuperSourceTileGrid.h"
#include "ui/supersource/SuperSourceView.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QToolButton>

#include <gtest/gtest.h>

#ifndef VANTREL_SCREENSHOT_DIR
// Must stay a string literal, because it is joined to the file name pattern at compile time. A
// build can define its own directory; this relative one depends on the working directory.
#define VANTREL_SCREENSHOT_DIR "screenshots"
#endif

namespace {

// Writes the widget as it looks now, so "two-light" ends up in supersource-two-light.png. The
// assertion leaves only this helper: a failed write fails the test, but the caller goes on to its
// next picture.
void save(QWidget &widget, const QString &name)
{
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    const QString path = QStringLiteral(VANTREL_SCREENSHOT_DIR "/supersource-%1.png").arg(name);
    ASSERT_TRUE(widget.grab().save(path)) << path.toStdString();
}

// The theme is set first because the palette is made from the scheme that follows from it. Both
// are shared by the whole process, so the tests that switch to dark go back to light at the end.
void useScheme(AppTheme theme)
{
    ThemeManager::shared().setTheme(theme);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
}

// Qt tells the button that caused an event from the buttons held during it. A move has no cause
// but the left button is held; a release is caused by the left button, which is then no longer
// held. A canvas that checks either one sees a real drag.
void press(QWidget *widget, QEvent::Type type, QPointF at)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, {});
    QApplication::sendEvent(widget, &event);
}

} // namespace

TEST(SuperSourceScreenshotTest, WorkspaceLightAndDark)
{
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        // Applied before the view is built, so its widgets are created in the right colours. Each
        // pass has its own demo and view, and nothing carries over from light to dark.
        useScheme(theme);
        const QString tone = theme == AppTheme::light ? QStringLiteral("light") : QStringLiteral("dark");
        DemoSuperSource demo;
        SuperSourceView view(*demo.controller, demo.layouts.get(), nullptr);
        view.resize(1280, 860);
        view.show();
        demo.settle();
        save(view, QStringLiteral("two-%1").arg(tone));

        // A drag held near the frame's edge shows its guide.
        SuperSourceCanvas *canvas = view.stages()->canvas();
        const QPointF start = canvas->boxRect(0).center();
        press(canvas, QEvent::MouseButtonPress, start);
        // The shift takes back the box's whole distance from the left and adds 2 pixels. With its
        // left edge at 100 the box moves by -98 and stops at 2, close enough to bring up the
        // guide. The picture is taken before the release, while the drag is still held.
        press(canvas, QEvent::MouseMove, start + QPointF(-canvas->boxRect(0).left() + 2, 30));
        save(view, QStringLiteral("drag-%1").arg(tone));
        press(canvas, QEvent::MouseButtonRelease, start);
        demo.settle();

        view.workspace().editBox(1);
        demo.settle();
        save(view, QStringLiteral("box-pane-%1").arg(tone));

        SuperSourceLayout layout;
        layout.name = QStringLiteral("Interview");
        // Saved from the live boxes, so recalling it gives a match, and the single write further
        // down is what makes it count as edited.
        layout.boxes = view.workspace().liveBoxes();
        const SuperSourceLayout stored = demo.layouts->add({layout}).first();
        view.workspace().recall(stored);
        // Long enough for the 600 ms recall and the preview, which ends at 1000 ms. The boxes read
        // next are then the ones the switcher reports.
        demo.run(1200);
        SuperSourceBox nudged = view.workspace().liveBoxes()[1];
        nudged.y = 0;
        // Mask 8 is the vertical position alone, so the other fields of the copy are not written.
        view.workspace().writeBox(nudged, 1, 8);
        demo.run(200);
        // The switcher no longer shows "Interview" as saved: the operator sees it named as
        // edited, with Save and Revert on screen and usable, and no active readout beside it.
        EXPECT_EQ(view.workspace().tileState(stored.id), SuperSourceWorkspace::Standing::edited);
        SuperSourceStatusRow *status = view.statusRow();
        EXPECT_FALSE(status->activeReadout()->isVisible());
        EXPECT_TRUE(status->editedReadout()->isVisible());
        // The full text is compared because the label may shorten what it draws.
        EXPECT_EQ(status->presetName(true)->fullText(), QStringLiteral("Interview"));
        for (QToolButton *button : {status->saveButton(), status->revertButton()}) {
            EXPECT_TRUE(button->isEnabled()) << button->text().toStdString();
            // A button can count as visible and still be cut off by its parent. An empty visible
            // region catches that case.
            EXPECT_FALSE(button->visibleRegion().isEmpty())
                << button->text().toStdString() << " is on screen";
        }
        EXPECT_EQ(status->saveButton()->toolTip(),
                  QStringLiteral("Record the current arrangement into “Interview”"));
        EXPECT_EQ(status->revertButton()->toolTip(),
                  QStringLiteral("Send “Interview” again and undo the changes"));
        save(view, QStringLiteral("edited-%1").arg(tone));
    }
    useScheme(AppTheme::light);
}

TEST(SuperSourceScreenshotTest, OneSuperSourceAndTheMissingNotice)
{
    // The second argument gives a switcher with one SuperSource, so index 1 further down does not
    // exist on it.
    DemoSuperSource demo(true, true);
    SuperSourceView view(*demo.controller, demo.layouts.get(), nullptr);
    view.resize(1280, 860);
    view.show();
    demo.settle();
    // A switcher reporting one SuperSource: no picker, no captions, no outline.
    EXPECT_EQ(view.workspace().superSourceCount(), 1);
    EXPECT_TRUE(view.superSourceButtons().isEmpty());
    EXPECT_EQ(view.stages()->slot(0)->toolTip(), QStringLiteral("The switcher's SuperSource"));
    save(view, QStringLiteral("one-light"));

    view.workspace().setSuperSource(1); // a SuperSource this switcher has not got
    demo.settle();
    EXPECT_FALSE(view.workspace().hasReported());
    EXPECT_TRUE(view.statusRow()->waiting()->isVisible());
    // The status row first shows that it is waiting and replaces this with the notice after about
    // three seconds without a report. The two are never meant to show together, so both are
    // checked.
    demo.run(3100);
    EXPECT_TRUE(view.statusRow()->notice()->isVisible());
    EXPECT_FALSE(view.statusRow()->waiting()->isVisible());
    save(view, QStringLiteral("missing-light"));
    view.workspace().setSuperSource(0);
}

TEST(SuperSourceLibraryScreenshotTest, LibraryLiveGridAndSheets)
{
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        useScheme(theme);
        const QString tone = theme == AppTheme::light ? QStringLiteral("light") : QStringLiteral("dark");
        DemoSuperSource demo;
        QList<SuperSourceLayout> saved;
        const QStringList names{
            QStringLiteral("Interview"), QStringLiteral("Panel of three guests at the desk"),
            QStringLiteral("Presenter"), QStringLiteral("Remote"), QStringLiteral("Wide")};
        for (int i = 0; i < names.size(); ++i) {
            // Index i + 1 passes over the first template, so the five names use templates 1 to 5.
            SuperSourceLayout layout = SuperSourceTemplate::all().at(i + 1);
            // A copied template brings the template's id along. A new one lets the library tell
            // the layout from the template.
            layout.id = QUuid::createUuid();
            layout.name = names[i];
            layout.group = i < 3 ? QStringLiteral("Show A") : QStringLiteral("Show B");
            // Two entries differ from plain templates: the second gets an input on its first box
            // and the third a border, so the pictures include layouts that carry more than
            // positions.
            if (i == 1)
                layout.boxes[0].source = 2;
            if (i == 2)
                layout.border = SuperSourceBorder{true, 0, 400, 0, 0, 0, 0, 0, 400, 800, 900, 0, 0};
            saved << layout;
        }
        demo.layouts->add(saved);
        SuperSourceView view(*demo.controller, demo.layouts.get(), nullptr);
        view.resize(1280, 980);
        view.show();
        demo.settle();
        // Both recalls run for 1500 ms, past the end of the preview, so the second starts from a
        // stage at rest. Toggling box 0 afterwards moves the switcher away from the layout just
        // sent.
        view.workspace().recall(demo.layouts->layouts()[0]);
        demo.run(1500);
        view.workspace().recall(demo.layouts->layouts()[3]);
        demo.run(1500);
        view.workspace().toggle(0);
        demo.run(600);
        save(view, QStringLiteral("library-%1").arg(tone));

        view.workspace().setLiveMode(true);
        SuperSourceTileGrid *tiles = view.liveMode()->grid();
        // The grid scrolls, so its viewport receives the mouse events and the tile's rectangle is
        // used in viewport coordinates. Press and release at the same point make a click on the
        // second tile.
        const QPoint at = tiles->tileRect(1).center();
        QMouseEvent down(QEvent::MouseButtonPress, at, tiles->viewport()->mapToGlobal(at), Qt::LeftButton,
                         Qt::LeftButton, {});
        QApplication::sendEvent(tiles->viewport(), &down);
        QMouseEvent up(QEvent::MouseButtonRelease, at, tiles->viewport()->mapToGlobal(at), Qt::LeftButton,
                       Qt::NoButton, {});
        QApplication::sendEvent(tiles->viewport(), &up);
        demo.run(800);
        save(view, QStringLiteral("live-%1").arg(tone));
        view.workspace().setLiveMode(false);

        view.workspace().setPane(SuperSourceWorkspace::Pane::look);
        demo.settle();
        save(view, QStringLiteral("look-%1").arg(tone));
        view.workspace().setPane(SuperSourceWorkspace::Pane::layouts);

        view.workspace().editLayout(demo.layouts->layouts()[1]);
        demo.settle();
        // The next line uses the dialog through its pointer, so the test has to stop if the sheet
        // has not opened.
        ASSERT_TRUE(view.editorSheet()->dialog());
        save(*view.editorSheet()->dialog(), QStringLiteral("layout-editor-%1").arg(tone));
        view.editorSheet()->clear();

        // Published before the sheet is opened, so the macro picture shows it with the SuperSource
        // on program.
        demo.driver->publish({{QStringLiteral("ssrc.0.onprogram"), QStringLiteral("1")}});
        demo.settle();
        view.workspace().setBaking(demo.layouts->layouts()[2]);
        ASSERT_TRUE(view.bakeSheet()->dialog());
        save(*view.bakeSheet()->dialog(), QStringLiteral("macro-%1").arg(tone));
        view.bakeSheet()->clear();
        demo.settle();
    }
    useScheme(AppTheme::light);
}
