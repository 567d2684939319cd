// A quiet text is drawn in the secondary label colour, and only the few the design gives a fainter
// voice in the tertiary one, each named as such. The palette's placeholder colour is the tertiary
// one under another name: a view that borrows it as "the quiet colour" draws a secondary text too
// faint, so views name their text colours from the design system instead. The check reads the
// views' sources; the design system itself sets the placeholder colour on the palette.
#include "ViewSources.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QRegularExpression>

namespace {

// One allowance in the list below. The count is compared for equality, not as an upper limit, so
// taking a faint element out of a view means lowering or removing its entry, just as adding one
// means raising it.
struct FaintUse {
    // Has to equal the path ViewSources reports, folder and suffix included. A source and its
    // header are separate entries: GroupMemberRow.cpp is listed with 2 and GroupMemberRow.h with
    // 1. Give each file a single entry, since the test uses up a file's count the first time it
    // meets the path.
    const char16_t *path; // relative to the source root
    // Counts mentions in the code, not things on screen. DeckDisksCard.cpp has 1 for a mark shown
    // in three states, while ProjectorView.cpp has 2 for one kind of mark. Moving two uses into a
    // shared local constant lowers the number even though the view looks the same.
    int choices; // how many times the file names the tertiary colour (a choice or a test of it)
    // Only printed when the count is wrong. No check compares these words with the view, so they
    // have to be updated by hand along with the number.
    const char *draws;
};

// Every view that draws in the tertiary colour, with what it draws there, each read against what
// the design gives that element: legends and headings, absent values ("—", "not reported"), the
// "·" between texts, waiting, offline and never-reported states, quiet symbols, and the disabled
// look of controls the views paint themselves.
const FaintUse faintUses[] = {
    {u"src/app/EmptyDetail.cpp", 1, "the empty detail's large symbol"},
    {u"src/ui/adddevice/FoundRow.cpp", 1, "the add symbol of a disabled row"},
    {u"src/ui/adddevice/SearchField.cpp", 1, "the search field's clear symbol"},
    {u"src/ui/camera/CameraFocusCard.cpp", 2, "the \"POSITION\" legend and \"Mode not reported\""},
    {u"src/ui/camera/CameraPadCard.cpp", 1, "the position fields' headings"},
    {u"src/ui/camera/CameraPresetDelegate.cpp", 2,
     "an inactive preset's number and the row's actions symbol"},
    {u"src/ui/camera/CameraView.cpp", 1, "the column headings"},
    {u"src/ui/camera/HeadChips.cpp", 1, "a head that did not answer, on its chip"},
    {u"src/ui/camera/SpeedRow.cpp", 1, "the speed row's label"},
    {u"src/ui/compact/PhoneDeviceFacts.cpp", 2,
     "a model read from the maker's name, a size \"not reported\""},
    {u"src/ui/compact/PhoneDockRules.cpp", 2, "\"Source not reported\" and \"Destination not reported\""},
    {u"src/ui/compact/PhonePortRow.cpp", 1, "a port's \"not reported\" or sending detail"},
    {u"src/ui/compact/PhoneRoutingView.cpp", 1, "the empty state's symbol"},
    {u"src/ui/compact/PhoneSourceRules.cpp", 1, "the fed-by line's \"not reported\""},
    {u"src/ui/controller/ControllerRules.cpp", 1, "an offline route condition's symbol"},
    {u"src/ui/controller/ControllerView.cpp", 8,
     "\"—\" for no camera, the panel card's footnotes, a proxy route's missing address, camera host and "
     "listen-only, a disabled link, the follow button's trailing symbol, a log line's time"},
    {u"src/ui/controller/DeskButtonDelegate.cpp", 1, "a desk button with no camera"},
    {u"src/ui/controller/LinkEditor.cpp", 4,
     "the mapping rows' arrows, a source \"not reported\" and where a source no row maps goes"},
    {u"src/ui/controller/MappingRowDelegate.cpp", 2, "a mapping row's arrow and a source \"not reported\""},
    {u"src/ui/deck/ConnectorRow.cpp", 1,
     "the mark's ring, the \"—\" mark and the detail text of a connector the deck never reports"},
    {u"src/ui/deck/DeckDisksCard.cpp", 1,
     "the slot mark's circles for \"Not reported\", \"No disk\" and \"Mounting…\""},
    {u"src/ui/deck/DeckEverythingList.cpp", 1, "\"(empty)\" among everything the deck reported"},
    {u"src/ui/deck/DeckRecordingCard.cpp", 1, "the file-safe line under the Position field"},
    {u"src/ui/deck/DeckSealChip.cpp", 1, "the \"not tracked\" chip"},
    {u"src/ui/deck/DeckSealChip.h", 1, "the not-tracked seal, where a state names no tint"},
    {u"src/ui/deck/DeckSignalCard.cpp", 2, "the input format's \"Not reported\" and its symbol"},
    {u"src/ui/deck/DeckStyle.cpp", 1, "none: the label colours the ink helper leaves unmixed"},
    {u"src/ui/deck/DeckTimelineCard.cpp", 1, "a clip's number in the timeline list"},
    {u"src/ui/deck/DeckTransportCard.cpp", 2, "the \"·\" separators of the transport line"},
    {u"src/ui/deck/EraseConfirmRow.cpp", 3,
     "a blocked deck's mark, the row's footnote and the deck's address"},
    {u"src/ui/deck/HyperDeckEraseSheet.cpp", 1, "\"Unnamed\" for a volume without a name"},
    {u"src/ui/deck/HyperDeckSettingsSheet.cpp", 1,
     "a drive button's name and symbol while recording disables it"},
    {u"src/ui/deck/RecordNamePreviewRow.cpp", 1, "the stamp and number of the next file name"},
    {u"src/ui/deck/RecordPrefixField.cpp", 1, "\"Not reported\" in place of the prefix"},
    {u"src/ui/deck/erase/EraseRunCard.cpp", 2, "the header's \"·\" and the waiting and not-sent states"},
    {u"src/ui/deck/erase/EraseRunRow.cpp", 3, "the receipt lines and an entry's elapsed time"},
    {u"src/ui/design/DesignModifiers.cpp", 2, "a legend without a tint, a disabled glass or bordered button"},
    {u"src/ui/design/StatusBadge.cpp", 1, "the word of a disconnected badge"},
    {u"src/ui/design/StatusLamp.cpp", 1, "an unlit lamp"},
    {u"src/ui/design/VTSegmentButton.cpp", 1, "the segmented control's outline"},
    {u"src/ui/devices/CommandRow.cpp", 2, "the actions symbol and the wire bytes' preview"},
    {u"src/ui/devices/ImageProView.cpp", 3,
     "an output note's symbol, a preset's number and an absent identity value"},
    {u"src/ui/devices/ProjectorView.cpp", 2, "the mark of an input not selected"},
    {u"src/ui/devices/RouteTile.cpp", 1, "\"—\" where nothing is routed"},
    {u"src/ui/devices/TeranexRows.cpp", 1, "\"—\" for a value not reported"},
    {u"src/ui/devices/TeranexSlider.cpp", 1, "\"pinned\" on a pinned slider"},
    {u"src/ui/editor/EditorProtocolSections.cpp", 1, "the note that buttons are set on the controller page"},
    {u"src/ui/editor/EditorSections.cpp", 3,
     "the identity header's \"·\", its not-yet-checked state and its name's origin"},
    {u"src/ui/editor/StandInRow.cpp", 2, "a checklist step still to do"},
    {u"src/ui/group/DeviceGroupCensus.cpp", 1, "\"N offline\" in the census"},
    {u"src/ui/group/GroupCensusLabel.cpp", 1, "the census's \" · \" separators"},
    {u"src/ui/group/GroupEraseSheet.h", 1, "a member's not-tracked seal, where it names no tint"},
    {u"src/ui/group/GroupInk.cpp", 2, "the \"unsupported\" and \"offline\" answers"},
    {u"src/ui/group/GroupMemberRow.cpp", 2,
     "a waiting member's status, the reorder arrows, open and menu buttons"},
    {u"src/ui/group/GroupMemberRow.h", 1, "a member's not-tracked seal, where it names no tint"},
    {u"src/ui/group/GroupMemberRowFace.cpp", 3, "an offline member's name and timecode, the \"demo\" tag"},
    {u"src/ui/group/GroupReportCard.cpp", 4, "the report's symbol buttons and the \"·\" before its age"},
    {u"src/ui/offload/ClipRowDelegate.cpp", 4,
     "the \"Not copied\" mark, an unpicked box and a clip's short stamp"},
    {u"src/ui/offload/FoldToggle.cpp", 1, "the fold chevron"},
    {u"src/ui/offload/OffloadDeckRow.cpp", 6,
     "the waiting mark, the host address, \"Landing in\", the empty select-all box, an empty deck's caret "
     "and the name-and-length caveat"},
    {u"src/ui/offload/OffloadPrompts.cpp", 2, "the free space while unknown or under three quarters used"},
    {u"src/ui/offload/OffloadRunCard.cpp", 4, "the \"·\" separators and the destination popup's row labels"},
    {u"src/ui/offload/OffloadStyle.cpp", 2, "the tertiary ink of the offload texts"},
    {u"src/ui/offload/OffloadTexts.cpp", 3, "\"Waiting\" and \"Not copied\""},
    {u"src/ui/offload/OffloadTexts.h", 1, "a waiting mark, where a state names no ink"},
    {u"src/ui/panel/CapsuleButton.cpp", 1, "a disabled header capsule"},
    {u"src/ui/panel/MatrixPainter.cpp", 2, "a destination's feed \"not reported\" and its open lock"},
    {u"src/ui/panel/PortSearchField.cpp", 2,
     "the search field's clear symbol and its hint, made readable on its grey"},
    {u"src/ui/panel/SelectableRow.cpp", 1, "a row's detail \"not reported\""},
    {u"src/ui/presets/LabelRowDelegate.cpp", 1, "an empty row's \"Name\" placeholder"},
    {u"src/ui/presets/ScopeBar.cpp", 1, "the \"PRESETS\" caption"},
    {u"src/ui/routelog/DeviceHeader.cpp", 1, "the header's third line"},
    {u"src/ui/routelog/RouteLogColumnHeader.cpp", 1, "the column titles"},
    {u"src/ui/routelog/RouteLogDelegate.cpp", 5,
     "the day seam, the while-away gutter, a dimmed row, each row's time, arrow and press symbol, \"was not "
     "known\""},
    {u"src/ui/routelog/RouteLogFinderBar.cpp", 2, "the search field's symbols"},
    {u"src/ui/routelog/RouteLogSheet.cpp", 2, "the empty log's symbol and the header's host and port"},
    {u"src/ui/routelog/WhoCell.cpp", 1, "a change made while away or from no known origin"},
    {u"src/ui/sheets/ActivityLogDelegate.cpp", 1, "a row's time and host"},
    {u"src/ui/sheets/ActivityLogSheet.cpp", 1, "the empty log's symbol"},
    {u"src/ui/sidebar/SidebarPaint.cpp", 7,
     "a row's transport symbol and model, \"unconfirmed\", a group's symbol and type, a member's shared "
     "prefix and state, a camera head's number and address, the notice's chevron"},
    {u"src/ui/sidebar/SidebarText.cpp", 1, "\"unconfirmed\" after an address"},
    {u"src/ui/supersource/LayoutTile.cpp", 2, "the library's section headings and an idle tile's shortcut"},
    {u"src/ui/supersource/SuperSourceBoxChip.cpp", 1, "\"Off\" on a box that is off"},
    {u"src/ui/supersource/SuperSourceBoxPane.cpp", 2, "\"OFF\" and \"—\" of a box that is off"},
    {u"src/ui/supersource/SuperSourceStatusRow.cpp", 1, "the \"·\" before the identity line"},
    {u"src/ui/switcher/ATEMBus.cpp", 1, "the bus header's \"·\""},
    {u"src/ui/switcher/ATEMTransitionBlock.cpp", 1, "FTB while not faded to black"},
    {u"src/ui/switcher/MultiViewTile.cpp", 1, "an unselected window's number"},
    {u"src/ui/switcher/SwitcherLooks.cpp", 1, "the switcher's small headings"},
};

} // namespace

// The pattern looks only at the text directly before the name.
// `setColor(QPalette::PlaceholderText, c)` passes, while
// `palette().color(QPalette::PlaceholderText)` is reported. A setColor() call that names a colour
// group first is reported as well, because the name then no longer follows the opening bracket.
TEST(QuietTextRule, ViewsNameTheirQuietColourInsteadOfBorrowingThePlaceholders)
{
    // Setting the hint's colour on a field is no borrowing; reading it for another text is.
    static const QRegularExpression borrowed(
        QStringLiteral(R"((?<!setColor\()\bQPalette::PlaceholderText\b)"));
    // Findings are gathered over the whole sweep and checked once at the end, so a single run
    // names every place to change.
    QStringList borrowers;
    for (const ViewSources::File &file : ViewSources::views()) {
        if (file.path.endsWith(u"ui/design/SystemColor.cpp"))
            continue;
        // Walks through all matches in the file, so two borrowings in one view give two entries.
        // The text is searched with its string literals still in place, unlike in the tertiary
        // colour test, so a quoted mention counts here.
        auto it = borrowed.globalMatch(file.text);
        while (it.hasNext())
            borrowers << file.where(it.next().capturedStart());
    }
    EXPECT_TRUE(borrowers.isEmpty()) << borrowers.join(u'\n').toStdString();
}

// A new faint element, or one more in a view, fails here until it is read against the design and
// listed: most quiet texts an operator reads are secondary, and a faint one is hard to read.
TEST(QuietTextRule, OnlyTheElementsTheDesignMakesFaintUseTheTertiaryColour)
{
    // Lists the spellings under which views reach the tertiary colour. The word boundaries matter:
    // `Ink::tertiary` matches, but `GroupInk::tertiary` does not, since no boundary falls inside
    // GroupInk. If the colour gains another name, add it here, or its uses will not be counted.
    static const QRegularExpression faint(
        QStringLiteral(R"(\b(?:SystemColor::tertiaryLabel|GroupTint::tertiaryLabel|(?:I|Ink)::tertiary)\b)"));
    // Maps each path to its number of mentions. The sweep fills it, the loop over the list then
    // removes the entries it knows, and whatever remains belongs to views nobody listed.
    QHash<QString, int> found;
    // Headers are asked for by name because a default member value can choose the colour there, as
    // the listed DeckSealChip.h does.
    for (const ViewSources::File &file :
         ViewSources::views({QStringLiteral("*.cpp"), QStringLiteral("*.h")})) {
        // The trailing dot makes this skip both the source and the header of SystemColor, which
        // define the colour instead of drawing with it, while a file such as SystemColorPicker.cpp
        // would still be counted.
        if (file.path.contains(u"ui/design/SystemColor."))
            continue;
        // String literals are removed first, so a quoted mention does not count as a use. Every
        // match counts, so a line that names the colour in both branches of a condition adds two.
        const qsizetype choices = ViewSources::withoutStringLiterals(file.text).count(faint);
        // Files without a mention are kept out, otherwise the last loop would report every
        // ordinary view with a count of zero.
        if (choices > 0)
            found.insert(file.path, int(choices));
    }
    for (const FaintUse &use : faintUses) {
        const QString path = QString::fromUtf16(use.path);
        // take() returns the count and removes the entry, or returns 0 when the path is absent. A
        // fifth use in LinkEditor.cpp compares 5 with the listed 4 and fails. A listed file that
        // was deleted or lost its last use compares 0 with its count and fails too, so stale
        // entries cannot linger. The check is not fatal, so the remaining entries are still
        // compared.
        EXPECT_EQ(found.take(path), use.choices)
            << path.toStdString() << " draws in the tertiary colour a number of times other than listed ("
            << use.draws << ")";
    }
    // Has to run after the loop above, which removes the listed files. A renamed view therefore
    // fails twice: its old path yields 0 there, and its new path is left over here. Each leftover
    // file gets its own failure, in no fixed order because the hash is unordered, and an empty
    // hash adds none.
    for (auto it = found.cbegin(); it != found.cend(); ++it)
        ADD_FAILURE() << it.key().toStdString() << " draws " << it.value()
                      << " element(s) in the tertiary colour, which no listed view does";
}
