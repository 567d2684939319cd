#include "EraseConfirmRig.h"

#include "ui/deck/DeckDisksCard.h"
#include "ui/deck/DeckSealChip.h"
#include "ui/group/DeviceGroupView.h"
#include "ui/group/GroupMemberRow.h"
#include "ui/group/GroupMembersCard.h"

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

// The deck panel, the group page and the erase confirmation read a deck's seal from the offload's
// transfer device: a clip read back there (or a verified one lost) reaches all three at once,
// without the deck itself saying anything.
TEST_F(EraseConfirmRig, ASealChangedOnTheOffloadReachesEveryViewThatShowsIt)
{
    decksOf(2);
    offloadReading(12, true);
    HyperDeckView &panel = open(*store->controller(members.at(0)));
    DeviceGroup rack;
    rack.name = groupName;
    rack.kindRaw = QStringLiteral("deck");
    rack.memberIDs = {members.at(0).id, members.at(1).id};
    store->groups().setGroups({rack});
    DeviceGroupView page(*store, rack);
    page.resize(1280, 820);
    page.show();
    startRuns = false;
    HyperDeckEraseConfirm &sheet = openGroup();
    settle();
    const auto chip = [&] { return panel.disksCard()->sealChip()->shownFace().text; };
    const auto row = [&] {
        return page.membersCard()->row(members.at(0).id)->face().seal.value_or(QString());
    };
    ASSERT_EQ(chip(), "1 unverified");
    ASSERT_EQ(row(), "1 unverified");
    ASSERT_EQ(sheet.eraseButton()->text(), "Erase Anyway");
    const QString doubtful = sheet.promptLabel()->text();

    publish(12, false);
    EXPECT_EQ(chip(), "all 12 verified in full");
    EXPECT_EQ(row(), "all 12 verified in full");
    EXPECT_EQ(sheet.eraseButton()->text(), "Erase");
    EXPECT_EQ(sheet.promptLabel()->text(), "Type Stage Rack — or the word ERASE — to confirm");

    publish(12, true);
    EXPECT_EQ(chip(), "1 unverified");
    EXPECT_EQ(row(), "1 unverified");
    EXPECT_EQ(sheet.eraseButton()->text(), "Erase Anyway");
    EXPECT_EQ(sheet.promptLabel()->text(), doubtful);
}
