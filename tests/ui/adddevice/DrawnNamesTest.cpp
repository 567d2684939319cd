// Names from the network and the operator read as typed in the add-device views: a found
// service's tooltip, and the receipt's offer to join a group of that name.
#include "AddFixture.h"

#include "app/DrawnTextChecks.h"

#include "ui/adddevice/AddDeviceFlow.h"
#include "ui/adddevice/AddDeviceReceipt.h"
#include "ui/adddevice/FoundRow.h"

using DrawnTextChecks::hostileName;

TEST(FoundNames, AServiceNameReadsAsTypedInItsTooltip)
{
    // Declared before the row so that it outlives it, as locals are destroyed in reverse order.
    const LookChecks::DesignStyle style;
    FoundRow row;
    RouterDiscovery::Device found;
    found.serviceName = hostileName;
    found.type = QStringLiteral("_videohub._tcp.");
    found.domain = QStringLiteral("local.");
    row.setDevice(found);
    row.show();
    // The count guards the check itself: with no tooltip read, there would be no text to compare.
    EXPECT_EQ(DrawnTextChecks::expectDrawnAsTyped(&row).tipsRead, 1);
}

// TEST_F takes the suite name from the class, so this gives the receipt test its own suite on the
// same set-up.
class ReceiptNames : public AddFixture { };

TEST_F(ReceiptNames, TheOfferToJoinAGroupNamesItAsTyped)
{
    const RouterConnection a = device(hostileName + QStringLiteral(" A"), RouterVendor::blackmagicHyperDeck,
                                      QStringLiteral("10.0.0.31"), 9993);
    const RouterConnection b = device(hostileName + QStringLiteral(" B"), RouterVendor::blackmagicHyperDeck,
                                      QStringLiteral("10.0.0.32"), 9993);
    const RouterConnection c = device(QStringLiteral("Deck C"), RouterVendor::blackmagicHyperDeck,
                                      QStringLiteral("10.0.0.33"), 9993);
    const RouterConnection d = device(QStringLiteral("Deck D"), RouterVendor::blackmagicHyperDeck,
                                      QStringLiteral("10.0.0.34"), 9993);
    store->add(c);
    store->add(d);
    // The group is made of the two decks that are not on the receipt, which leaves a and b as
    // devices that could join it.
    std::optional<DeviceGroup> existing = store->newGroup(c, {d});
    ASSERT_TRUE(existing);
    // This changes the local value only; the save below brings the name into the store.
    existing->name = hostileName;
    store->groups().save(*existing);
    // Recording is not enough for the receipt: what landed is looked up in the store, so both
    // decks must be there too.
    for (const RouterConnection &entry : {a, b})
        store->add(entry);
    AddDeviceFlow flow;
    flow.record({a, b}, AddDeviceFlow::Origin::door);
    AddDeviceReceipt receipt(*store, flow);
    receipt.show();
    // Asserted first, so that the check below has the offer and its group name on screen.
    ASSERT_TRUE(receipt.groupSwitch()->isVisible());
    DrawnTextChecks::expectDrawnAsTyped(&receipt);
}
