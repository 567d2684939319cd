// The rack confirmation: answering entries are ticked unless unticked, names that look unlike
// the entry's are flagged, and Confirm records the chosen units as one undo step.
#include "AddFixture.h"
#include "ui/adddevice/ConfirmRackSheet.h"
#include "ui/adddevice/RackLines.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>

// Drives ConfirmRackSheet over the fixture's store and checks RackLines::namesDiverge on its own.
// The sheet tests save entries, feed answers in through noteHardwareID and read back the widgets
// the sheet hands out by entry id. A sheet that is already open takes up a change in the store
// when refresh() is called, so the tests that alter the store under it call refresh() before they
// look again. Confirming is checked from both sides, by the entries left in unconfirmedRack() and
// by one undo bringing them back.
class Rack : public AddFixture { };

TEST_F(Rack, TicksWhatAnswersKeepsWhatWasUntickedAndConfirmsInOneStep)
{
    // The four entries stand for the four states a line can be in here: one answers under another
    // name, two under its own name spelled differently, three has not answered, four answers
    // without a name.
    const RouterConnection one =
        saved(QStringLiteral("Videohub 01"), RouterVendor::blackmagicVideohub, QStringLiteral("10.0.0.1"));
    const RouterConnection two =
        saved(QStringLiteral("Rack A"), RouterVendor::blackmagicHyperDeck, QStringLiteral("10.0.0.2"), 9993);
    const RouterConnection three =
        saved(QStringLiteral("Deck C"), RouterVendor::blackmagicHyperDeck, QStringLiteral("10.0.0.3"), 9993);
    const RouterConnection four =
        saved(QStringLiteral("Deck D"), RouterVendor::blackmagicHyperDeck, QStringLiteral("10.0.0.4"), 9993);
    store->noteHardwareID(QStringLiteral("videohub-uid:1"), QStringLiteral("Videohub 12G 1"), one.id);
    store->noteHardwareID(QStringLiteral("hyperdeck-uid:2"), QStringLiteral("rack-a"), two.id);
    // An id without a name still counts as an answer, so this line starts ticked and reads
    // "answered, unnamed".
    store->noteHardwareID(QStringLiteral("hyperdeck-uid:4"), std::nullopt, four.id);

    ConfirmRackSheet sheet(*store);
    sheet.show();
    // A different name is flagged but does not untick the line: one is chosen although its note
    // warns. Only three is left out, having no answer.
    EXPECT_EQ(sheet.chosen(), (QSet<QUuid>{one.id, two.id, four.id}));
    EXPECT_EQ(sheet.answerNote(one.id)->text(), QStringLiteral("different name"));
    EXPECT_EQ(sheet.answerNote(two.id)->text(), QStringLiteral("answering now"));
    EXPECT_EQ(sheet.answerLabel(four.id)->text(), QStringLiteral("answered, unnamed"));
    EXPECT_EQ(sheet.answerNote(three.id)->text(), QStringLiteral("not connected"));
    EXPECT_FALSE(sheet.checkbox(three.id)->isEnabled());

    // Three were ticked, so unticking four leaves two, and the button must count that at once,
    // without a refresh.
    sheet.checkbox(four.id)->click();
    EXPECT_EQ(sheet.confirmButton()->text(), QStringLiteral("Confirm 2 Entries"));
    // Three answers while the sheet is open. The refresh has to tell a line that is new to
    // answering, which gets the default tick, from four, which also has an answer but was unticked
    // by hand.
    store->noteHardwareID(QStringLiteral("hyperdeck-uid:3"), QStringLiteral("Deck C"), three.id);
    sheet.refresh();
    EXPECT_EQ(sheet.chosen(), (QSet<QUuid>{one.id, two.id, three.id}))
        << "the new one ticked, the unticked one kept off";
    EXPECT_FALSE(sheet.checkbox(four.id)->isChecked());

    // Unticking three leaves one and two. Confirming those takes the unconfirmed entries from four
    // to two, and a single undo must bring back both.
    sheet.checkbox(three.id)->click();
    sheet.confirmButton()->click();
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Confirm 2 Devices"));
    EXPECT_EQ(store->unconfirmedRack().size(), 2);
    undo.undo();
    EXPECT_EQ(store->unconfirmedRack().size(), 4);
}

// A line takes a click anywhere on it, and is read as one element: its box, with what it shows.
TEST_F(Rack, ALineTakesClicksAnywhereAndIsReadAsOne)
{
    // One entry with an answer and one without, because only an answering line may react to
    // clicks.
    const RouterConnection deck =
        saved(QStringLiteral("Deck C"), RouterVendor::blackmagicHyperDeck, QStringLiteral("10.0.0.3"), 9993);
    const RouterConnection silent =
        saved(QStringLiteral("Deck D"), RouterVendor::blackmagicHyperDeck, QStringLiteral("10.0.0.4"), 9993);
    store->noteHardwareID(QStringLiteral("hyperdeck-uid:3"), QStringLiteral("Deck C"), deck.id);
    ConfirmRackSheet sheet(*store);
    sheet.resize(640, 400);
    sheet.show();
    ASSERT_TRUE(sheet.chosen().contains(deck.id));
    // The line is reached as the box's direct parent. Another widget put between the two would
    // make the tests using this measure the wrong one.
    QWidget *line = sheet.checkbox(deck.id)->parentWidget();
    // The box starts ticked, so this click must clear it and the next must set it again. A click
    // handled by both the note and the line would toggle twice and show no change.
    QTest::mouseClick(sheet.answerNote(deck.id), Qt::LeftButton);
    EXPECT_FALSE(sheet.chosen().contains(deck.id)) << "a click on its note";
    // The point is counted up from the line's bottom edge, three pixels in, so it stays below the
    // text whatever height the font gives the line.
    QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(line->width() / 2, line->height() - 3));
    EXPECT_TRUE(sheet.chosen().contains(deck.id)) << "a click on the line's blank part";
    QTest::mouseClick(sheet.answerNote(silent.id), Qt::LeftButton);
    EXPECT_FALSE(sheet.chosen().contains(silent.id)) << "a line with no answer cannot be ticked";

    QAccessibleInterface *read = QAccessible::queryAccessibleInterface(line);
    ASSERT_TRUE(read);
    // The labels must not appear as elements of their own. What they show is folded into the box's
    // description, in the order address, answered name, note.
    ASSERT_EQ(read->childCount(), 1);
    QAccessibleInterface *box = read->child(0);
    EXPECT_EQ(box->role(), QAccessible::CheckBox);
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Deck C"));
    EXPECT_EQ(box->text(QAccessible::Description), QStringLiteral("10.0.0.3, Deck C, answering now"));
}

// A name, address or answer longer than its line is cut with an ellipsis, never clipped mid-letter
// so that part of it passes for the whole.
TEST_F(Rack, ALongNameAddressAndAnswerAreCutWithAnEllipsis)
{
    // Four repeats of 22 characters, less the trailing space, give 87, far more than a line can
    // hold.
    const QString name = QStringLiteral("Studio B Playout Deck ").repeated(4).trimmed();
    const QString host = QStringLiteral("deck-playout-studio-b.rack-four.broadcast.example.net");
    const RouterConnection deck = saved(name, RouterVendor::blackmagicHyperDeck, host, 9993);
    // The answer differs from the entry's name only in its tail, which is the part a silent clip
    // would hide.
    store->noteHardwareID(QStringLiteral("hyperdeck-uid:9"), name + QStringLiteral(" (spare)"), deck.id);
    ConfirmRackSheet sheet(*store);
    sheet.resize(620, 400);
    sheet.show();
    // How much text fits is known only once the layout has given the labels their widths, so the
    // pending layout requests are delivered before anything is measured.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget *line = sheet.checkbox(deck.id)->parentWidget();
    int cut = 0;
    // Two checks work together: the text must fit its label, and three labels must carry the
    // ellipsis. Fitting alone would also pass for text shortened without a sign of it.
    for (const QLabel *label : line->findChildren<QLabel *>()) {
        const QString shown = label->text();
        EXPECT_LE(label->fontMetrics().horizontalAdvance(shown), label->contentsRect().width())
            << "\"" << shown.toStdString() << "\" is clipped at its side";
        cut += shown.endsWith(QChar(0x2026)) || shown.contains(QChar(0x2026)) ? 1 : 0;
    }
    EXPECT_EQ(cut, 3) << "the name, the address and the answer each show that they go on";
}

// The list changing under the operator (an entry confirmed elsewhere, another saved) keeps every
// other line, with the keyboard on the box it was on.
TEST_F(Rack, ALineKeepsTheKeyboardWhileOtherEntriesComeAndGo)
{
    const RouterConnection one =
        saved(QStringLiteral("Deck A"), RouterVendor::blackmagicHyperDeck, QStringLiteral("10.0.0.1"), 9993);
    const RouterConnection two =
        saved(QStringLiteral("Deck B"), RouterVendor::blackmagicHyperDeck, QStringLiteral("10.0.0.2"), 9993);
    // Both have answered, so both boxes are enabled and can hold the keyboard.
    store->noteHardwareID(QStringLiteral("hyperdeck-uid:1"), QStringLiteral("Deck A"), one.id);
    store->noteHardwareID(QStringLiteral("hyperdeck-uid:2"), QStringLiteral("Deck B"), two.id);
    ConfirmRackSheet sheet(*store);
    sheet.show();
    // QApplication::focusWidget() is null while no window of the program is active, so the sheet
    // is made active before the focus is set.
    QApplication::setActiveWindow(&sheet);
    // The guarded pointer turns null if the box is destroyed, which shows a line made again
    // without touching a dead widget.
    const QPointer<QCheckBox> held = sheet.checkbox(two.id);
    held->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), held.data());

    // One entry leaves and one joins, so the count stays at two. The null box for the first entry
    // is what shows that the list really changed.
    store->confirmIdentities({one.id}, std::nullopt);
    saved(QStringLiteral("Deck C"), RouterVendor::blackmagicHyperDeck, QStringLiteral("10.0.0.3"), 9993);
    sheet.refresh();
    QApplication::processEvents();
    ASSERT_EQ(store->unconfirmedRack().size(), 2);
    EXPECT_EQ(sheet.checkbox(one.id), nullptr);
    ASSERT_TRUE(held) << "the line of an entry still listed was made again";
    EXPECT_EQ(sheet.checkbox(two.id), held.data());
    EXPECT_EQ(QApplication::focusWidget(), held.data());
    EXPECT_TRUE(held->isChecked());
}

// With nothing saved the sheet still opens. Zero takes the plural, and the disabled button keeps
// an empty undo step from being recorded.
TEST_F(Rack, NothingToConfirmLeavesTheButtonOff)
{
    ConfirmRackSheet sheet(*store);
    EXPECT_EQ(sheet.confirmButton()->text(), QStringLiteral("Confirm 0 Entries"));
    EXPECT_FALSE(sheet.confirmButton()->isEnabled());
}

TEST(RackLines, NamesDivergeByLettersThenDigits)
{
    // An empty answered stands for a unit that gave no name.
    struct Case {
        const char16_t *entry;
        std::optional<QString> answered;
        bool diverges;
    };
    // Case, spaces and hyphens do not count: "Rack A" and "rack-a" both come down to racka. An
    // entry name found inside a longer answer matches, as "Deck A" in "Studio Deck A 2". With no
    // letters or digits in the entry, or no name in the answer, there is nothing to compare and so
    // no divergence. Sharing the first word is not enough, as the first case shows.
    const Case cases[] = {
        {u"Videohub 01", QStringLiteral("Videohub 12G 1"), true},
        {u"Rack A", QStringLiteral("rack-a"), false},
        {u"Rack A-1", QStringLiteral("rack a 1"), false},
        {u"--", QStringLiteral("Deck"), false},
        {u"Deck", std::nullopt, false},
        {u"Deck A", QStringLiteral("Studio Deck A 2"), false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(RackLines::namesDiverge(QString::fromUtf16(c.entry), c.answered), c.diverges)
            << QString::fromUtf16(c.entry).toStdString();
}
