// The image processor panel over the Image Pro driver and the JSON-RPC processor in Python on
// loopback: test patterns only after the confirmation, Take and Cut as fresh commands, routing,
// freeze from the unit's readback, recalls, a refusal shown by the panel host, and its looks.
#include "../../drivers/devices/ImageProFixture.h"
#include "DevicePanelRig.h"
#include "registry/ConnectionStore.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/ErrorBanner.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SymbolView.h"
#include "ui/design/WrapLabel.h"
#include "ui/devices/DeviceViews.h"
#include "ui/devices/ImageProView.h"
#include "ui/devices/PillButton.h"
#include "ui/panel/DevicePanelHost.h"

#include <QAccessible>
#include <QCheckBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// The processor is a member, so it still runs while `TearDown` drops the view and controller, and
// ends only after that. `panel` is a plain pointer; `view` owns the widget.
struct ImageProPanel : DevicePanelRig {
    ImageProFixture processor;
    ImageProView *panel = nullptr;

    RouterConnection unit() const
    {
        return record(QStringLiteral("Stage"), RouterVendor::barcoImagePro, processor.port());
    }
    void open()
    {
        ASSERT_GT(processor.port(), 0) << "the JSON-RPC fixture did not start";
        // Waits for the preset ids too, so the panel is built with the preset list already
        // reported.
        start(unit(), [&] { return config().contains(QStringLiteral("imagePro.preset.ids")); });
        panel = show<ImageProView>(1240, 820);
    }
    // The params of each request of `method` the processor received, in order.
    QList<QJsonObject> sent(const QString &method)
    {
        // Starts from the first request each time, so counts add up over a whole test and index 0
        // is the oldest request of that method.
        QList<QJsonObject> found;
        for (const QJsonObject &body : processor.requests()) {
            if (body.value("method").toString() == method)
                found.append(body.value("params").toObject());
        }
        return found;
    }
    // Finds a control by object name within one row. The row must already have been made; a name
    // not found gives null.
    template <typename Control = PillButton>
    Control *control(KeyedRows *rows, int row, const char *name) const
    {
        return rows->rows().value(row)->findChild<Control *>(QString::fromLatin1(name));
    }
    // Opens the button's menu from the keyboard and picks the item titled `title`.
    static void pick(PillButton *button, const QString &title)
    {
        bool picked = false;
        // Queued before the key press because an open menu can hold the key click in an event loop
        // of its own. The callback then runs inside that loop, triggers the item and closes the
        // menu so that the click can return. It uses this function's locals by reference, so it
        // has to run before `pick` ends.
        QTimer::singleShot(0, [&] {
            QMenu *menu = button->menu();
            for (QAction *action : menu->actions()) {
                if (!picked && action->text() == title) {
                    action->trigger();
                    picked = true;
                }
            }
            menu->close();
        });
        button->setFocus();
        QTest::keyClick(button, Qt::Key_Space);
        EXPECT_TRUE(picked) << title.toStdString();
    }
    // Null when no dialog is up, or when the one shown is not a message box.
    QMessageBox *confirmation() const { return qobject_cast<QMessageBox *>(panel->presenter()->dialog()); }
};

TEST_F(ImageProPanel, APatternIsSentOnlyAfterTheConfirmationAndOffAtOnce)
{
    open();
    ASSERT_EQ(panel->patternRows()->rows().size(), 2);
    PillButton *patterns = control(panel->patternRows(), 0, "patternMenu");
    EXPECT_EQ(patterns->accessibleName(), "Send a test pattern to Aux A");

    pick(patterns, "SMPTE Bars");
    ASSERT_NE(confirmation(), nullptr);
    // The identity joins the aux id and the pattern number, the same 0 and 13 that the request
    // carries further down.
    EXPECT_EQ(panel->confirmingPattern()->identity(), "0:13");
    EXPECT_EQ(confirmation()->text(), "Put SMPTE Bars on Aux A?");
    screenshot(panel->window(), QStringLiteral("imagepro-confirm"));
    confirmation()->button(QMessageBox::Cancel)->click();
    settle();
    // Cancelling must clear the pending choice and leave no write behind in the settings.
    EXPECT_FALSE(panel->confirmingPattern().has_value());
    EXPECT_FALSE(config().contains("imagePro.aux.0.setTestPattern"));

    pick(patterns, "SMPTE Bars");
    QAbstractButton *show = nullptr;
    // The confirming button is found by its destructive role, which checks the role as well as the
    // wording that follows.
    for (QAbstractButton *button : confirmation()->buttons()) {
        if (confirmation()->buttonRole(button) == QMessageBox::DestructiveRole)
            show = button;
    }
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->text(), "Show SMPTE Bars");
    show->click();
    ASSERT_TRUE(until([&] { return config().value("imagePro.aux.0.patternSent") == "13"; }));
    settle();
    EXPECT_FALSE(panel->confirmingPattern().has_value());
    const QList<QJsonObject> patternsSent = sent("changeAuxContent");
    // One request in all, though the pattern was picked twice: the cancelled try sent nothing.
    ASSERT_EQ(patternsSent.size(), 1);
    EXPECT_EQ(patternsSent[0], (QJsonObject{{"id", 0}, {"TestPattern", 13}}));
    auto *line = panel->patternRows()->rows()[0]->findChild<QWidget *>("patternSent");
    ASSERT_TRUE(line->isVisibleTo(panel));
    EXPECT_EQ(line->accessibleName(), "Last sent to Aux A");
    // The unit does not report patterns back, so the spoken value has to say that this is only
    // what the panel last sent.
    EXPECT_EQ(DesignAccessibility::value(line), "SMPTE Bars, sent by this panel and not reported back");
    EXPECT_TRUE(line->findChild<SymbolView *>()->isVisibleTo(panel)) << "a pattern that is up is a warning";

    // Off goes at once, from the button or from the menu, with no alert.
    QTest::mouseClick(control(panel->patternRows(), 1, "patternOff"), Qt::LeftButton);
    // The row is already off after the click above, and choosing Off again must still reach the
    // unit.
    pick(control(panel->patternRows(), 1, "patternMenu"), "Off");
    EXPECT_FALSE(panel->presenter()->isPresented());
    // Three counts the confirmed pattern and both Offs, so index 2 is the Off chosen from the
    // menu.
    ASSERT_TRUE(until([&] { return sent("changeAuxContent").size() == 3; }));
    EXPECT_EQ(sent("changeAuxContent")[2], (QJsonObject{{"id", 1}, {"TestPattern", 0}}));
    // "Off" is recorded plainly: no warning mark, the quiet secondary colour.
    ASSERT_TRUE(until([&] { return config().value("imagePro.aux.1.patternSent") == "0"; }));
    settle();
    auto *off = panel->patternRows()->rows()[1]->findChild<QWidget *>("patternSent");
    ASSERT_TRUE(off->isVisibleTo(panel));
    EXPECT_FALSE(off->findChild<SymbolView *>()->isVisibleTo(panel));
    auto *offText = off->findChild<QLabel *>();
    EXPECT_EQ(offText->text(), "Sent: Off");
    EXPECT_EQ(offText->palette().color(QPalette::WindowText),
              SystemColors::current(SystemColor::secondaryLabel));
    screenshot(panel, QStringLiteral("imagepro-patterns-sent"));
}

TEST_F(ImageProPanel, TakeRouteFreezeAndRecallGoToTheUnit)
{
    open();
    // Rows made so far, taken before any command, so the end of the test can show that no aux or
    // input row was rebuilt.
    const qint64 builds = panel->auxRows()->made() + panel->inputRows()->made();

    QTest::mouseClick(panel->takeButton(), Qt::LeftButton);
    // Read straight after the click, without waiting: the controller's settings hold the new value
    // before the unit has answered.
    const QString first = config().value("imagePro.cmd.take");
    QTest::mouseClick(panel->takeButton(), Qt::LeftButton);
    ASSERT_TRUE(until([&] { return sent("allTrans").size() == 2; }));
    // Each press writes a fresh identifier. With a repeated value the second Take would look like
    // no change at all.
    EXPECT_NE(config().value("imagePro.cmd.take"), first);
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$").match(first).hasMatch())
        << first.toStdString();

    // Aux 1 ("Aux B") is the second row: the unit lists aux 0 first.
    PillButton *route = control(panel->auxRows(), 1, "routeSource");
    EXPECT_EQ(route->accessibleName(), "Route a source to Aux B");
    pick(route, "Laptop");
    ASSERT_TRUE(until([&] { return config().contains("imagePro.aux.1.sent"); }));
    // "Laptop" goes out as source index 2. `value(0)` gives an empty object when nothing was sent,
    // so the check then fails on 0 instead of reading past the list.
    EXPECT_EQ(sent("changeAuxContent").value(0).value("PgmLastSrcIndex").toInt(), 2);
    settle();
    const QList<QLabel *> sentLines = panel->auxRows()->rows()[1]->findChildren<QLabel *>();
    EXPECT_TRUE(std::any_of(sentLines.begin(), sentLines.end(), [](QLabel *label) {
        return label->text() == "Sent: Laptop — the unit doesn’t report aux sources";
    }));
    // The route line is a plain footnote: the only symbol in the row is the freeze flake.
    for (SymbolView *mark : panel->auxRows()->rows()[1]->findChildren<SymbolView *>())
        EXPECT_EQ(mark->symbol(), "snowflake");

    // The switch follows the unit's readback, not the click.
    auto *freeze = control<QCheckBox>(panel->auxRows(), 0, "freeze");
    EXPECT_EQ(freeze->accessibleName(), "Freeze Aux A");
    freeze->click();
    // Still unchecked right after the click. It turns on only when the unit's own `frzMode` reads
    // 1, so a freeze the unit ignored would not show as on.
    EXPECT_FALSE(freeze->isChecked());
    ASSERT_TRUE(until([&] { return config().value("imagePro.aux.0.frzMode") == "1"; }));
    settle();
    EXPECT_TRUE(freeze->isChecked());
    EXPECT_EQ(sent("freezeDestSource").value(0).value("mode").toInt(), 1);

    // "Wide" has preset number 3.1 and id 4; the recall names the number.
    PillButton *program = control(panel->presetRows(), 1, "recallProgram");
    EXPECT_EQ(program->accessibleName(), "Recall Wide to program");
    QTest::mouseClick(program, Qt::LeftButton);
    // The record joins the preset number and the target, "3.1" and "pgm". The request carries the
    // same 3.1 as a number, with type 1 for program.
    ASSERT_TRUE(until([&] { return config().value("imagePro.preset.sent") == "3.1:pgm"; }));
    settle();
    EXPECT_EQ(sent("activatePreset").value(0), (QJsonObject{{"presetSno", 3.1}, {"type", 1}}));
    EXPECT_EQ(panel->presetSentLine()->text(), "Sent: preset 3.1 to program — recalls aren’t readable back");
    EXPECT_EQ(panel->auxRows()->made() + panel->inputRows()->made(), builds)
        << "values changed in place, no row was made again";
    screenshot(panel, QStringLiteral("imagepro"));
}

TEST_F(ImageProPanel, AnUnconnectedUnitShowsDashesAndOffersNoCommands)
{
    // The controller is made but never connected, so the panel has to draw itself from an empty
    // map.
    controller = std::make_unique<RouterController>(unit(), nullptr, nullptr, nullptr);
    panel = show<ImageProView>();
    EXPECT_FALSE(panel->takeButton()->isEnabled());
    EXPECT_FALSE(panel->cutButton()->isEnabled());
    EXPECT_EQ(panel->takeButton()->toolTip(), ImageProRules::transitionNote());
    for (QWidget *fact : panel->facts()) {
        auto *spoken = QAccessible::queryAccessibleInterface(fact);
        // Checks the value given to assistive tools: a fact without a reading must say so in
        // words, as a dash alone tells a listener little.
        EXPECT_EQ(spoken->text(QAccessible::Value), "not reported") << fact->accessibleName().toStdString();
    }
    EXPECT_EQ(panel->facts()[3]->toolTip(), ImageProRules::psuNote());
    // A fact's value wraps onto a second line before it is cut.
    WrapLabel *model = nullptr;
    for (QLabel *label : panel->facts()[0]->findChildren<QLabel *>())
        if (auto *wrapping = dynamic_cast<WrapLabel *>(label))
            model = wrapping;
    ASSERT_NE(model, nullptr);
    // Twelve repeats make 216 characters, far more than two lines of 160 pixels can hold, so the
    // result shows the cap of two lines and not just the wrapping.
    model->setText(QString(QStringLiteral("ImagePro 4K frame ")).repeated(12));
    EXPECT_EQ(model->shownLines(160).size(), 2);
    const QStringList empty{
        "No inputs reported.", "No outputs reported.", "No aux destinations reported.",
        "No presets reported.",
        "No aux destinations reported — patterns go to aux destinations only on this frame."};
    // Only labels visible within the panel are gathered, so an empty-state text that exists but is
    // hidden does not count.
    QStringList shown;
    for (QLabel *label : panel->findChildren<QLabel *>()) {
        if (label->isVisibleTo(panel))
            shown.append(label->text());
    }
    for (const QString &text : empty)
        EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    EXPECT_FALSE(panel->presetSentLine()->isVisibleTo(panel));
}

TEST_F(ImageProPanel, ARefusedWriteIsPutBackAndTheHostShowsTheError)
{
    QTemporaryDir folder;
    ConnectionStore store(folder.path());
    DeviceViews::install([&store]() -> ConnectionStore & { return store; });
    ASSERT_GT(processor.port(), 0);
    start(unit(), [&] { return config().contains(QStringLiteral("imagePro.aux.ids")); });
    auto *host = new DevicePanelHost(*controller, nullptr);
    view.reset(host);
    host->resize(1240, 820);
    host->show();
    settle();
    // This local hides the fixture's `panel`, which stays null here because the host builds the
    // view. Helpers that read the member, such as `confirmation`, cannot be used in this test.
    auto *panel = qobject_cast<ImageProView *>(host->panel());
    ASSERT_NE(panel, nullptr) << "an Image Pro converter gets the Image Pro panel";

    // Makes the processor answer this method with success 4, which the driver takes as a refusal.
    // It is scripted after the connection is up, so only the click below meets it.
    ASSERT_TRUE(processor.script(R"({"changeAuxContent": {"success": 4}})"));
    QTest::mouseClick(panel->patternRows()->rows()[0]->findChild<PillButton *>("patternOff"), Qt::LeftButton);
    // The write appears in the settings before the answer arrives. The refusal then has to remove
    // it again, and `patternSent` must not appear, since nothing was accepted.
    EXPECT_EQ(config().value("imagePro.aux.0.setTestPattern"), "0") << "shown at once";
    ASSERT_TRUE(until([&] { return host->errorBanner() != nullptr; }));
    EXPECT_TRUE(host->errorBanner()->message().endsWith("changeAuxContent returned success 4"))
        << host->errorBanner()->message().toStdString();
    EXPECT_FALSE(config().contains("imagePro.aux.0.setTestPattern")) << "put back";
    EXPECT_FALSE(config().contains("imagePro.aux.0.patternSent"));
}

// A unit that lists as many aux destinations as it may: the panel makes rows for what can be
// seen, more as the operator scrolls, and a poll makes none again.
TEST_F(ImageProPanel, ThousandsOfAuxDestinationsMakeRowsForWhatIsSeen)
{
    // The list must be in place before `open`, so that the first read already returns it at full
    // length.
    QJsonArray auxes;
    for (int n = 0; n < ImageProConfig::listLimit; ++n)
        auxes.append(QJsonObject{{"id", n}, {"Name", QStringLiteral("Aux %1").arg(n)}, {"FrzMode", 0}});
    ASSERT_TRUE(processor.auxes(QJsonDocument(auxes).toJson(QJsonDocument::Compact)));
    open();
    // `keys` covers every destination the unit listed, while `rows` holds only those made so far;
    // the test rests on that difference.
    ASSERT_EQ(panel->auxRows()->keys().size(), ImageProConfig::listLimit);
    const qint64 made = panel->auxRows()->made() + panel->patternRows()->made();
    EXPECT_LE(made, 128) << "rows for a screenful or two, not for every destination";
    EXPECT_EQ(control(panel->auxRows(), 0, "routeSource")->accessibleName(), "Route a source to Aux 0");

    // Waits for at least three reads of the list, so the unchanged count covers repeated polls and
    // not just the first answer.
    ASSERT_TRUE(until([&] { return sent("listDestinations").size() >= 3; }));
    settle();
    EXPECT_EQ(panel->auxRows()->made() + panel->patternRows()->made(), made) << "a poll makes no row again";
    auto *scroll = panel->auxRows()->parentWidget();
    // The rows sit inside a scroll area some levels up, so the parents are climbed until one is
    // found; running out of parents ends with null and fails the check below.
    while (scroll && !qobject_cast<QAbstractScrollArea *>(scroll))
        scroll = scroll->parentWidget();
    ASSERT_NE(scroll, nullptr);
    QScrollBar *bar = static_cast<QAbstractScrollArea *>(scroll)->verticalScrollBar();
    bar->setValue(bar->maximum());
    settle();
    // Compares the rows now held in both lists with the number made before scrolling, so it passes
    // only if rows were added beyond the first screenful.
    EXPECT_GT(panel->auxRows()->rows().size() + panel->patternRows()->rows().size(), made)
        << "more rows as the operator scrolls on";
}

} // namespace
