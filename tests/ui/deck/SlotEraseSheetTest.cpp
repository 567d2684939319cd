// The single-slot erase sheet over a deck whose settings the test publishes: the acknowledgement
// gate, the blocks, the volume-name clean-up and what reaches `erase`.
#include "EraseConfirmRig.h"

#include "support/SheetChecks.h"
#include "ui/deck/HyperDeckEraseSheet.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolView.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTSegment.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Runs the slot sheet against a real RouterController whose driver is a scripted unit. `unit` is
// only borrowed, since the factory hands ownership on, and `erased` gains one filesystem and name
// pair each time the sheet calls back, so no test here formats anything.
struct SlotSheetRig : EraseConfirmRig {
    ScriptedUnit *unit = nullptr;
    RouterController *controller = nullptr;
    QList<std::pair<QString, QString>> erased;

    void SetUp() override
    {
        EraseConfirmRig::SetUp();
        // Registered before the controller is made and connected, because this lambda is what
        // fills in `unit`. The raw pointer is taken before the unique_ptr is returned.
        DriverFactory::registerDriver(DriverFactory::DriverType::hyperDeck, [this](const RouterConnection &) {
            auto made = std::make_unique<ScriptedUnit>();
            unit = made.get();
            return made;
        });
        controller =
            store->controller(addDeck(QStringLiteral("Deck A"), RouterVendor::blackmagicHyperDeck, 9993));
        controller->connect();
        // The next line dereferences `unit`, so setup stops here if no driver was ever made.
        ASSERT_TRUE(runUntil([&] { return unit != nullptr; }));
        unit->connected();
        // The starting state the tests count on: a stopped transport and a mounted Card A in slot
        // 2, with 250 GB of 1 TB left.
        say({{"transport.status", "stopped"},
             {"slot.2.status", "mounted"},
             {"slot.2.volume name", "Card A"},
             {"slot.2.remaining size", "250000000000"},
             {"slot.2.total size", "1000000000000"}});
        ASSERT_TRUE(controller->isConnected());
    }

    // Publishes settings as the deck would; callers pass just the keys that change. The test clock
    // is moved on by the controller's flush interval and events are settled, so a check right
    // after this call sees the result without waiting in real time.
    void say(const QMap<QString, QString> &settings)
    {
        unit->say(settings);
        clock.advance(RouterController::configFlushMs);
        settle();
    }

    // Opens the sheet on slot 2, the slot that SetUp fills in. The presenter holds the dialog, so
    // the reference is good only while that sheet is open; after Cancel, call this again for a new
    // one.
    HyperDeckEraseSheet &openSheet()
    {
        presenter->present(QStringLiteral("Deck/Erase"), [this](QWidget *parent) {
            return new HyperDeckEraseSheet(
                *controller, 2,
                [this](const QString &fs, const QString &name) {
                    erased << std::pair{fs, name};
                },
                parent);
        });
        settle();
        return *qobject_cast<HyperDeckEraseSheet *>(presenter->dialog());
    }
};

} // namespace

// One sheet goes through a card change, a status change, a take and an emptied slot. Each step
// starts from the state the last one left, so the order matters.
TEST_F(SlotSheetRig, EraseDiskWaitsForTheAcknowledgementOfThisMedium)
{
    HyperDeckEraseSheet &sheet = openSheet();
    EXPECT_EQ(sheet.warningLabel()->text(), "Erase everything on Card A. This cannot be undone.");
    EXPECT_EQ(sheet.stateLabel()->text(), "Ready");
    EXPECT_FALSE(sheet.capacityRow()->isHidden());
    EXPECT_FALSE(sheet.eraseButton()->isEnabled());
    // Qt makes push buttons in a dialog auto-default unless told otherwise, which would let Return
    // in another field press this one.
    EXPECT_FALSE(sheet.eraseButton()->autoDefault() || sheet.eraseButton()->isDefault());
    const QImage waiting = sheet.eraseButton()->grab().toImage();
    QTest::mouseClick(sheet.acknowledgement(), Qt::LeftButton);
    EXPECT_TRUE(sheet.eraseButton()->isEnabled());
    // Ticked, the button looks ready to act; before, it did not.
    const QImage armed = sheet.eraseButton()->grab().toImage();
    EXPECT_NE(armed, waiting);
    // The two grabs could differ through focus or hover alone, so the palette must also give the
    // disabled button its own fill and its own text colour.
    const QPalette look = sheet.eraseButton()->palette();
    EXPECT_NE(look.color(QPalette::Disabled, QPalette::Button),
              look.color(QPalette::Active, QPalette::Button));
    EXPECT_NE(look.color(QPalette::Disabled, QPalette::ButtonText),
              look.color(QPalette::Active, QPalette::ButtonText));

    // Another card in the slot: the tick is gone.
    say({{"slot.2.volume name", "Card B"}});
    EXPECT_FALSE(sheet.acknowledged());
    EXPECT_FALSE(sheet.eraseButton()->isEnabled());
    // Ticked again so that the next change has something to clear. The name stays Card B, so it is
    // the status word alone that undoes the tick.
    sheet.acknowledgement()->setChecked(true);
    say({{"slot.2.status", "error"}});
    EXPECT_FALSE(sheet.acknowledged()) << "the status word changed";
    EXPECT_EQ(sheet.warningLabel()->text(),
              "The deck reports this slot as disk error. Erasing writes a new exFAT filesystem to whatever "
              "is in it.");
    sheet.acknowledgement()->setChecked(true);

    // A take blocks without undoing the tick; the block lifting brings the button back.
    say({{"transport.status", "record"}});
    EXPECT_FALSE(sheet.eraseButton()->isEnabled());
    EXPECT_FALSE(sheet.acknowledgement()->isEnabled());
    EXPECT_EQ(sheet.blockedLabel()->text(), "This deck is recording. Stop the take first.");
    // Nothing ticks the box again after the take, so the button can only come back if the tick was
    // kept.
    say({{"transport.status", "stopped"}});
    EXPECT_TRUE(sheet.eraseButton()->isEnabled());
    EXPECT_TRUE(sheet.blockedLabel()->isHidden());
    // This also changes the status word, which by itself clears the tick. The label text is what
    // shows that the empty slot blocks.
    say({{"slot.2.status", "empty"}});
    EXPECT_EQ(sheet.blockedLabel()->text(), "The deck reports no disk in this slot.");
    EXPECT_FALSE(sheet.eraseButton()->isEnabled());
    shootErase(sheet, "slot-sheet-empty");
}

TEST_F(SlotSheetRig, TheVolumeNameLosesWhatCouldBreakTheCommand)
{
    HyperDeckEraseSheet &sheet = openSheet();
    QTest::keyClicks(sheet.nameField(), QStringLiteral("A/B:C"));
    EXPECT_EQ(sheet.nameField()->text(), "ABC");
    // Inserted in one go, as a paste would be. The newline, U+2028 and U+0085 are dropped while
    // ordinary spaces stay, so "ABC" becomes "ABC XY " with its trailing space still there.
    sheet.nameField()->insert(QStringLiteral(" X\nY\u2028\u0085 "));
    EXPECT_EQ(sheet.nameField()->text(), "ABC XY ");
    QTest::mouseClick(sheet.filesystemPicker()->segments().at(0), Qt::LeftButton);
    EXPECT_TRUE(sheet.warningLabel()->text().startsWith("Erase everything on Card A"));
    shootErase(sheet, "slot-sheet");
    QTest::mouseClick(sheet.cancelButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(erased.isEmpty());

    // A new sheet starts with a blank name, so nothing typed before Cancel carries over.
    HyperDeckEraseSheet &again = openSheet();
    EXPECT_TRUE(again.nameField()->text().isEmpty());
    again.nameField()->setText(QStringLiteral("  Day 2 "));
    QTest::mouseClick(again.filesystemPicker()->segments().at(0), Qt::LeftButton);
    QTest::keyClick(again.nameField(), Qt::Key_Return);
    EXPECT_TRUE(erased.isEmpty()) << "Return presses nothing";
    again.acknowledgement()->setChecked(true);
    QTest::mouseClick(again.eraseButton(), Qt::LeftButton);
    ASSERT_EQ(erased.size(), 1);
    // The outer spaces go when the name is handed over, not while it is typed: "  Day 2 " arrives
    // as "Day 2", with the inner space kept. The first segment arrives as "HFS+".
    EXPECT_EQ(erased[0], (std::pair<QString, QString>{"HFS+", "Day 2"}));
}

// A destructive choice keeps its place: the slot sheet and the group sheet show the formats left to
// right in one order.
TEST_F(SlotSheetRig, EveryEraseSheetShowsTheFormatsInOneOrder)
{
    // Sorts the segments by their position on screen, not by their place in the list, so a layout
    // that shows them the other way round is caught.
    const auto shownOrder = [](const VTSegment &picker) {
        QList<QAbstractButton *> segments = picker.segments();
        std::ranges::sort(segments, {},
                          [](QAbstractButton *segment) { return segment->mapToGlobal(QPoint()).x(); });
        QStringList titles;
        for (QAbstractButton *segment : segments)
            titles << segment->text();
        return titles;
    };
    HyperDeckEraseSheet &slot = openSheet();
    // Kept as plain strings, because the slot sheet is cancelled before the group sheet opens for
    // the comparison.
    const QStringList slotOrder = shownOrder(*slot.filesystemPicker());
    QTest::mouseClick(slot.cancelButton(), Qt::LeftButton);
    settle();
    HyperDeckEraseConfirm &group = openGroup();
    const VTSegment *groupPicker = group.filesystemPicker();
    ASSERT_TRUE(groupPicker);
    EXPECT_EQ(slotOrder, (QStringList{"HFS+", "exFAT"}));
    EXPECT_EQ(shownOrder(*groupPicker), slotOrder);
}

// Erasing one slot and erasing decks share one frame: the trash symbol beside the title at the top
// leading corner, and Cancel as the last button at the bottom trailing corner.
TEST_F(SlotSheetRig, BothEraseSheetsShareOneFrame)
{
    // Takes any QDialog and measures in that sheet's own coordinates, so both sheets face the same
    // limits. A failed ASSERT leaves only this lambda, so the second sheet is still checked when
    // the first one fails.
    const auto expectFrame = [](QDialog &sheet) {
        const auto at = [&sheet](const QWidget *widget) {
            return QRect(widget->mapTo(&sheet, QPoint()), widget->size());
        };
        const auto *title = sheet.findChild<QLabel *>(QStringLiteral("eraseTitle"));
        ASSERT_TRUE(title);
        EXPECT_EQ(title->font(), Font::vtTitle());
        const QList<SymbolView *> symbols = sheet.findChildren<SymbolView *>();
        // The symbol must be visible, end left of the title and have its top less than 8 pixels
        // from the title's: with a title top of 20, tops from 13 to 27 pass.
        const auto trash = std::ranges::find_if(symbols, [&](const SymbolView *symbol) {
            return symbol->isVisible() && at(symbol).right() < at(title).left() &&
                std::abs(at(symbol).top() - at(title).top()) < 8;
        });
        EXPECT_NE(trash, symbols.end()) << "no symbol beside the title";
        EXPECT_LT(at(title).left(), 80);
        EXPECT_LT(at(title).top(), 40);

        QPushButton *cancel = nullptr;
        int lowest = 0;
        for (QPushButton *button : sheet.findChildren<QPushButton *>()) {
            // Hidden buttons still have a geometry, which could push `lowest` below the row the
            // operator sees.
            if (!button->isVisible())
                continue;
            lowest = std::max(lowest, at(button).bottom());
            if (button->text() == u"Cancel")
                cancel = button;
        }
        ASSERT_TRUE(cancel);
        EXPECT_EQ(at(cancel).bottom(), lowest) << "Cancel is in the last row";
        // In a sheet 560 pixels high, Cancel's bottom edge has to be at 529 or lower.
        EXPECT_GT(at(cancel).bottom(), sheet.height() - 32);
        EXPECT_GT(at(cancel).right(), sheet.width() - 32);
    };
    HyperDeckEraseSheet &slot = openSheet();
    {
        // The braces end this trace before the group sheet is checked, so a failure there is not
        // also labelled "slot".
        SCOPED_TRACE("slot");
        expectFrame(slot);
    }
    QTest::mouseClick(slot.cancelButton(), Qt::LeftButton);
    settle();
    SCOPED_TRACE("decks");
    expectFrame(openGroup());
}

// The volume name is a field the operator types into, drawn as the other fields are: its border
// stands out from what it holds, in both schemes, where a bare "Optional" would read as a value.
TEST_F(SlotSheetRig, TheVolumeNameIsDrawnAsAField)
{
    HyperDeckEraseSheet &sheet = openSheet();
    auto *field = sheet.findChild<QLineEdit *>(QStringLiteral("volumeName"));
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->placeholderText(), QStringLiteral("Optional"));
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        SCOPED_TRACE(theme == AppTheme::light ? "light" : "dark");
        ThemeManager::shared().setTheme(theme);
        settle();
        const QImage shot = sheet.grab().toImage();
        const QRect area(field->mapTo(&sheet, QPoint()), field->size());
        // Stepping in 3 pixels on each side keeps the border out of the sample, leaving the fill
        // as the colour to compare with.
        const QColor inside = ContrastProbe::commonColour(shot, area.adjusted(3, 3, -3, -3));
        // A strip 2 pixels wide down the left edge, leaving out 4 pixels at each end so that the
        // corners do not count.
        const QRect leftEdge(area.left(), area.top() + 4, 2, area.height() - 8);
        EXPECT_GE(ContrastProbe::strongestAgainst(shot, leftEdge, inside), 1.3) << "no border drawn";
    }
    // The theme manager is shared and outlives this test.
    ThemeManager::shared().setTheme(AppTheme::light);
}

// The sheet keeps to its window's height while it is open, as the window is resized.
TEST_F(SlotSheetRig, TheSheetFollowsTheWindowHeight)
{
    // The first height is published before the sheet exists, the other two while it is open.
    // Nothing settles in between, so the sheet has to resize within the publish call. 1000 gives
    // the upper bound of 560, 500 gives 420 between the bounds, and 300 gives the lower bound of
    // 360, taller than the window itself.
    EnvScope::publish(&window, EnvKey::vtWindowHeight, 1000.0);
    HyperDeckEraseSheet &sheet = openSheet();
    EXPECT_EQ(sheet.height(), 560);
    EnvScope::publish(&window, EnvKey::vtWindowHeight, 500.0);
    EXPECT_EQ(sheet.height(), 420);
    EnvScope::publish(&window, EnvKey::vtWindowHeight, 300.0);
    EXPECT_EQ(sheet.height(), 360);
}

// These rules are static functions over plain values, so they need neither the rig nor a deck.
TEST(SlotEraseSheet, Rules)
{
    using Sheet = HyperDeckEraseSheet;
    const Sheet::Facts connecting{std::nullopt, {}, std::nullopt, true, false};
    EXPECT_EQ(Sheet::blockedReason(connecting), "This deck is not connected.");
    Sheet::Facts facts{std::nullopt, {}, std::nullopt, false, true};
    // A missing status word does not block erasing; it only changes the warning, which then says
    // "not reported".
    EXPECT_FALSE(Sheet::blockedReason(facts));
    EXPECT_EQ(Sheet::warning(facts, 1, "exFAT"),
              "The deck reports this slot as not reported. Erasing writes a new exFAT filesystem to whatever "
              "is in it.");
    // Mounted but without a volume name, so the warning falls back to the slot number.
    facts.statusWord = "mounted";
    EXPECT_EQ(Sheet::warning(facts, 2, "exFAT"),
              "Erase everything on the disk in slot 2. This cannot be undone.");
    // Known words get a label of their own, while an unknown one such as "odd" is shown as the
    // deck sent it.
    for (auto [word, shown] :
         {std::pair{"empty", "No disk"}, std::pair{"mounting", "Mounting…"}, std::pair{"error", "Disk error"},
          std::pair{"mounted", "Ready"}, std::pair{"odd", "odd"}})
        EXPECT_EQ(Sheet::stateWord(QString::fromUtf8(word)), QString::fromUtf8(shown));
    // A no-break space is as blank as a space: the name counts as none.
    const QMap<QString, QString> settings{{"slot.1.volume name", " \t\u00a0 "},
                                          {"slot.1.total size", "0"},
                                          {"slot.1.remaining size", "5"},
                                          {"transport.status", "recording"}};
    // A total size of 0 counts as no capacity at all, even though a remaining size of 5 was
    // reported.
    const Sheet::Facts read = Sheet::read(settings, 1, true);
    EXPECT_TRUE(read.volumeName.isEmpty());
    EXPECT_FALSE(read.capacity);
    EXPECT_FALSE(read.recording) << "only exactly \"record\"";
    EXPECT_EQ(Sheet::heightFor(300), 360);
    EXPECT_EQ(Sheet::heightFor(1000), 560);
    // Besides the slash and colon, control characters from both ranges (U+0007 and U+009F) and the
    // paragraph separator U+2029 are removed, leaving just the four letters.
    EXPECT_EQ(Sheet::cleanName("a/b:c\u0007\u009f\u2029d"), "abcd");
}
