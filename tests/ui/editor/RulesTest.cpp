/*
 * Pins down the rule functions behind the router editor by calling them on hand-built records,
 * with no widget involved. The inputs are a draft record and, for many rules, an Opening that says
 * whether the record is new or which type it was saved as. The tests cover whether Save is
 * allowed, which sections appear and in what order, the wording, and how ports, numbers and stored
 * values are settled. Each test builds its own records, and the one that needs a group store keeps
 * it in a temporary folder, so the tests do not depend on their order.
 */
#include "core/NetworkInterface.h"
#include "groups/DeviceGroupStore.h"
#include "ui/editor/EditorRules.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace EditorRules;
using V = RouterVendor;

namespace {

// Gives the draft a name and its type's standard port, so a case about one field is not refused
// because of another. The host stays empty unless given.
RouterConnection record(V vendor, const QString &host = {}, const QString &name = QStringLiteral("Unit 01"))
{
    RouterConnection draft;
    draft.vendor = vendor;
    draft.host = host;
    draft.name = name;
    draft.port = RouterVendors::standardPort(vendor);
    return draft;
}

// The vendor stays simulator and the type being played goes into a separate field, so a rule has
// to look at both to word itself correctly.
RouterConnection simulating(V type)
{
    RouterConnection draft = record(V::simulator);
    draft.simulates = type;
    return draft;
}

const Opening fresh{.isNew = true};
// The opened vendor is the type the record had when the editor opened. It may differ from the
// draft's vendor, which is how a change of type can be told.
Opening savedAs(V vendor)
{
    return {.isNew = false, .openedVendor = vendor};
}

} // namespace

TEST(EditorRules, SaveNeedsANameAModelAndAUsableAddress)
{
    // Has no host, only the announced name and service. The deck copied from it differs in vendor
    // alone, so the pair shows that an announcement replaces the address for a Videohub but not
    // for a HyperDeck.
    RouterConnection announcedHub = record(V::blackmagicVideohub);
    announcedHub.bonjourName = QStringLiteral("Videohub");
    announcedHub.bonjourType = QStringLiteral("_videohub._tcp");
    RouterConnection announcedDeck = announcedHub;
    announcedDeck.vendor = V::blackmagicHyperDeck;
    RouterConnection modelled = record(V::viscaCamera, QStringLiteral("10.0.0.9"));
    modelled.cameraModelName = PTZModel::all().first().id;

    const struct {
        const char *what;
        RouterConnection draft;
        // The same draft can pass or fail by its opening. A Videohub with no address is refused
        // when new and accepted when saved. A camera without a model is accepted if it was saved
        // as a camera, but refused if it is new or was saved as a Videohub.
        Opening opening;
        bool canSave;
        // Concerns the address only: a blank name or a missing camera model stops Save without a
        // hint.
        std::optional<QString> hint;
    } cases[] = {
        {"blank address", record(V::blackmagicVideohub), fresh, false,
         QStringLiteral("Add needs an address.")},
        {"three numbers", record(V::blackmagicVideohub, QStringLiteral("192.168.1")), fresh, false,
         QStringLiteral("That address is not finished — all four numbers.")},
        {"four numbers", record(V::blackmagicVideohub, QStringLiteral("192.168.1.20")), fresh, true, {}},
        {"host name", record(V::blackmagicVideohub, QStringLiteral("router.local")), fresh, true, {}},
        {"announced hub", announcedHub, fresh, true, {}},
        {"announced deck", announcedDeck, fresh, false, QStringLiteral("Add needs an address.")},
        {"blank name",
         record(V::blackmagicVideohub, QStringLiteral("10.0.0.1"), QStringLiteral(" \t")),
         fresh,
         false,
         {}},
        {"simulator", simulating(V::blackmagicHyperDeck), fresh, true, {}},
        {"no-address type", record(V::blackmagicMediaPlayer), fresh, true, {}},
        {"new camera without model", record(V::viscaCamera, QStringLiteral("10.0.0.9")), fresh, false, {}},
        {"new camera with model", modelled, fresh, true, {}},
        {"saved camera kept without model",
         record(V::viscaCamera, QStringLiteral("10.0.0.9")),
         savedAs(V::viscaCamera),
         true,
         {}},
        {"saved record turned camera",
         record(V::viscaCamera, QStringLiteral("10.0.0.9")),
         savedAs(V::blackmagicVideohub),
         false,
         {}},
        {"saved, half an address", record(V::blackmagicVideohub, QStringLiteral("192.168.1")),
         savedAs(V::blackmagicVideohub), false,
         QStringLiteral("That address is not finished — all four numbers.")},
        {"saved, no address", record(V::blackmagicVideohub), savedAs(V::blackmagicVideohub), true, {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(canSave(c.draft, c.opening), c.canSave);
        EXPECT_EQ(addressHint(c.draft, c.opening), c.hint);
    }
}

TEST(EditorRules, SectionsFollowTheRecord)
{
    using S = Section;
    // The lists are compared whole, so a section in the wrong place fails just as a missing one
    // does.
    RouterConnection deck = record(V::blackmagicHyperDeck);
    EXPECT_EQ(
        sections(record(V::blackmagicVideohub), fresh),
        (QList<S>{S::identity, S::deviceType, S::hardware, S::address, S::colour, S::network, S::protocol}));
    // A saved record has no address section of its own, and a deck adds its Deck ID and group
    // ahead of the network.
    EXPECT_EQ(sections(deck, savedAs(V::blackmagicHyperDeck)),
              (QList<S>{S::identity, S::deviceType, S::hardware, S::colour, S::deckID, S::group, S::network,
                        S::protocol}));
    // A simulator has nothing to dial, so address, network and protocol all go and a size section
    // takes their place.
    EXPECT_EQ(sections(simulating(V::blackmagicVideohub), fresh),
              (QList<S>{S::identity, S::deviceType, S::hardware, S::colour, S::size}));
    // The address section stays even when the address came from the device. This type has no
    // hardware section but does offer a size.
    EXPECT_EQ(
        sections(record(V::evertzQuartz), Opening{.isNew = true, .addressFromDevice = true}),
        (QList<S>{S::identity, S::deviceType, S::address, S::colour, S::size, S::network, S::protocol}));
    EXPECT_EQ(sections(record(V::viscaCamera), fresh),
              (QList<S>{S::identity, S::deviceType, S::hardware, S::cameraModel, S::address, S::colour,
                        S::network, S::protocol}));
}

TEST(EditorRules, SentencesNameTheTypeWithItsArticle)
{
    EXPECT_EQ(hardwareNote(record(V::blackmagicVideohub)),
              QStringLiteral("Connects to a Blackmagic Videohub at the address below."));
    EXPECT_EQ(hardwareNote(simulating(V::ajaKumo)),
              QStringLiteral("Runs in memory and answers like an AJA KUMO. Nothing leaves this computer."));
    EXPECT_EQ(networkFooter(record(V::utahScientific)),
              QStringLiteral("An Utah Scientific listens on 5001 unless it has been changed on the device."));
    EXPECT_EQ(restoreTooltip(record(V::blackmagicVideohub)),
              QStringLiteral("Restore the standard port for a Blackmagic Videohub"));
    // Both the VISCA and the Panasonic type are spoken of as "PTZ Camera", as the title further
    // down shows.
    EXPECT_EQ(spokenType(record(V::viscaCamera)), QStringLiteral("PTZ Camera"));
    EXPECT_EQ(addressFooter(record(V::viscaCamera)),
              QStringLiteral("Type the camera's IP. Nothing is dialled until it is added."));
    // A type without a network address has no footer at all, which is not the same as an empty
    // one.
    EXPECT_EQ(networkFooter(record(V::blackmagicMediaPlayer)), std::nullopt);
    EXPECT_EQ(title(record(V::panasonicCamera), Opening{.isNew = true, .isEmbedded = true}, {}),
              QStringLiteral("PTZ Camera"));
    // The name in the title is the third argument, not the draft's: the draft is called "Unit 01"
    // here and the title says "Hub".
    EXPECT_EQ(title(record(V::blackmagicVideohub), savedAs(V::blackmagicVideohub), QStringLiteral("Hub")),
              QStringLiteral("Edit Hub"));
}

// The hardware note speaks of the address below exactly where the editor shows an address (its own
// section on a new record, the network section on a saved one), for every type, real and
// simulated, new and saved.
TEST(EditorRules, TheHardwareNoteSpeaksOfAnAddressOnlyWhereOneIsShown)
{
    // Walks the full list of types, so a type added to it later is covered without touching this
    // test.
    for (const V vendor : RouterVendors::allCases()) {
        for (const bool simulated : {false, true}) {
            // A simulator playing a simulator is left out. The plain simulator record is still
            // covered by the pass with simulated false.
            if (simulated && vendor == V::simulator)
                continue;
            const RouterConnection draft = simulated ? simulating(vendor) : record(vendor);
            for (const Opening &opening : {fresh, savedAs(vendor)}) {
                const QList<Section> shown = sections(draft, opening);
                // Without a hardware section the note is not on screen, so there is nothing for it
                // to agree with.
                if (!shown.contains(Section::hardware))
                    continue;
                // Comparing two truth values tests both directions: a note that mentions an
                // address not shown fails, and so does a silent note beside one that is.
                EXPECT_EQ(hardwareNote(draft).contains(QStringLiteral("address below")),
                          shown.contains(Section::address) || shown.contains(Section::network))
                    << RouterVendors::rawValue(vendor).toStdString() << (simulated ? " simulated" : "")
                    << ": " << hardwareNote(draft).toStdString();
            }
        }
    }
}

TEST(EditorRules, AnswerLines)
{
    using I = DeviceProbe::Identity;
    const auto text = [](auto s) { return QString::fromUtf8(s); };
    // The unit's own name leads the line although the model comes before it in the initializer.
    EXPECT_EQ(answerLine(I{V::blackmagicHyperDeck, 9993, text("HyperDeck Studio"), text("Deck A"), {}}),
              text("Deck A · HyperDeck Studio · port 9993"));
    // With neither model nor name the line falls back on the type. For a HyperDeck it adds advice,
    // while the Teranex below, just as silent, gets only type and port.
    EXPECT_EQ(
        answerLine(I{V::blackmagicHyperDeck, 9993, {}, {}, {}}),
        text("Blackmagic HyperDeck on port 9993 — but it did not say which unit. Check Remote on the deck."));
    EXPECT_EQ(answerLine(I{V::blackmagicVideohub, 9990, text("Smart Videohub"), {}, {}}),
              text("Smart Videohub · port 9990"));
    EXPECT_EQ(answerLine(I{V::blackmagicTeranex, 9800, {}, {}, {}}), text("Blackmagic Teranex · port 9800"));
    // The first argument is what answered, the second the type chosen in the editor.
    EXPECT_EQ(
        suggestionLine(I{V::blackmagicMultiView, 9990, {}, {}, {}}, V::blackmagicVideohub),
        text("That address answered as a Blackmagic MultiView on port 9990, not a Blackmagic Videohub."));
}

TEST(EditorRules, PortsFollowTypeAndTransport)
{
    RouterConnection hub = record(V::blackmagicHyperDeck);
    hub.port = 9990;
    // The draft already carries its new type, and the second argument is the old one. 9990 is the
    // old type's standard port, so it becomes 9993. 9991 was typed by hand and is kept.
    EXPECT_EQ(portAfterTypeChange(hub, V::blackmagicVideohub), 9993);
    hub.port = 9991;
    EXPECT_EQ(portAfterTypeChange(hub, V::blackmagicVideohub), 9991);
    RouterConnection camera = record(V::viscaCamera);
    camera.port = 80; // a Panasonic's stock port survives a move to an unmodelled VISCA camera
    EXPECT_EQ(portAfterTypeChange(camera, V::panasonicCamera), 80);

    const struct {
        int before;
        bool udp;
        int after;
    } switches[] = {{5678, true, 52381}, {52381, false, 5678}, {9000, true, 9000}, {9000, false, 9000}};
    // A port equal to one transport's standard moves to the other's, and 9000 stays as it is
    // either way. The second row starts from a draft never switched to UDP, yet 52381 still
    // becomes 5678, so the port's value decides and not the earlier transport.
    for (const auto &s : switches) {
        RouterConnection draft = record(V::viscaCamera);
        draft.port = s.before;
        chooseUDP(draft, s.udp);
        EXPECT_EQ(draft.port, s.after);
        EXPECT_EQ(usesUDP(draft), s.udp);
        // The standard follows the transport, not the port in the draft: with 9000 and UDP it is
        // still 52381.
        EXPECT_EQ(standardPort(draft), s.udp ? 52381 : 5678);
    }
    // The stored word is matched by case, so "UDP" in capitals does not count as UDP.
    RouterConnection upper = record(V::viscaCamera);
    upper.customTransportRaw = QStringLiteral("UDP");
    EXPECT_FALSE(usesUDP(upper));

    RouterConnection repaired = record(V::blackmagicHyperDeck);
    // Ports from 1 to 65535 are kept, and anything outside becomes the type's standard port. 9990
    // stays although a HyperDeck's standard is 9993, because it is within range.
    for (const auto &[typed, kept] :
         {std::pair{65535, 65535}, {65536, 9993}, {0, 9993}, {-4, 9993}, {9990, 9990}}) {
        repaired.port = typed;
        EXPECT_EQ(repairedPort(repaired), kept) << typed;
    }
}

TEST(EditorRules, StoredValuesShowClamped)
{
    RouterConnection utah = record(V::utahScientific);
    // With no count stored one level is shown, and a stored 40 is cut to 32.
    EXPECT_EQ(levelsShown(utah), 1);
    utah.levelCountRaw = 40;
    EXPECT_EQ(levelsShown(utah), 32);
    RouterConnection canon = record(V::canonController);
    EXPECT_EQ(pollShown(canon), 1000);
    EXPECT_EQ(cameraCountShown(canon), 12);
    // 1000 is both the value shown when nothing is stored and the lowest one shown, so 800 rises
    // to 1000 while 1750 passes unchanged.
    canon.controllerPollMillisecondsRaw = 800;
    EXPECT_EQ(pollShown(canon), 1000);
    canon.controllerPollMillisecondsRaw = 1750;
    EXPECT_EQ(pollShown(canon), 1750);
    EXPECT_EQ(sizeRange(record(V::evertzQuartz)).high, 1024);
    // The limit depends on whether the router is simulated: the same type goes up to 1024 when
    // real and to 64 in memory.
    EXPECT_EQ(sizeRange(simulating(V::evertzQuartz)).high, 64);
}

TEST(EditorRules, CameraHeadsNumberOnFromTheHighest)
{
    RouterConnection camera = record(V::viscaCamera);
    // The camera's own number plays no part. With it at 5 and no further heads the next number is
    // 2, as if the highest so far were 1.
    camera.hostCameraNumber = 5;
    EXPECT_EQ(nextCameraNumber(camera), 2);
    camera.cameras = {CameraEndpoint{.number = 3}, CameraEndpoint{.number = 7}};
    EXPECT_EQ(nextCameraNumber(camera), 8);
    // With 7 gone the highest is 3 again, so the next is 4: the freed number is not remembered.
    camera.cameras.removeLast();
    EXPECT_EQ(nextCameraNumber(camera), 4);
    camera.cameras = {CameraEndpoint{.number = 0}, CameraEndpoint{.number = 1}};
    EXPECT_EQ(nextCameraNumber(camera), 2);
}

TEST(EditorRules, DeckIDReadsTheFirstThreeNumberCharacters)
{
    // Letters are dropped before counting, so "12a3" gives 123. A character such as ½ does take
    // one of the three places but is no plain digit, so "12½3" gives nothing, while in "123½" it
    // comes fourth and is ignored. Zero gives nothing, and leading zeros fall away, so "007" is 7.
    const struct {
        QString typed;
        std::optional<int> stored;
    } cases[] = {{QStringLiteral("12a3"), 123},
                 {QStringLiteral("1234"), 123},
                 {QStringLiteral("0"), std::nullopt},
                 {QString(), std::nullopt},
                 {QStringLiteral("deck"), std::nullopt},
                 {QStringLiteral("٣"), std::nullopt},
                 {QStringLiteral("1½"), std::nullopt},
                 {QStringLiteral("2²"), std::nullopt},
                 {QStringLiteral("12½3"), std::nullopt},
                 {QStringLiteral("123½"), 123},
                 {QStringLiteral("007"), 7}};
    for (const auto &c : cases)
        EXPECT_EQ(deckIDFromTyped(c.typed), c.stored) << c.typed.toStdString();
}

TEST(EditorRules, DeckIDWarningsComeFromPeersOnly)
{
    // Declared before the store, so the folder is removed only after the store that uses it is
    // gone.
    QTemporaryDir folder;
    DeviceGroupStore groups(folder.path());
    RouterConnection draft = record(V::blackmagicHyperDeck, {}, QStringLiteral("Left"));
    draft.deckID = 5;
    RouterConnection loose = record(V::blackmagicHyperDeck, {}, QStringLiteral("Other"));
    loose.deckID = 5;
    // The draft is in the list too and must not be reported as its own rival. While neither deck
    // is in a group, the two count as peers.
    EXPECT_EQ(deckIDTakenBy(draft, {draft, loose}, groups),
              QStringLiteral("Other already has this Deck ID."));

    RouterConnection member = record(V::blackmagicHyperDeck, {}, QStringLiteral("5 Right"));
    groups.setGroups({DeviceGroup{.name = QStringLiteral("Rack"),
                                  .kindRaw = QStringLiteral("deck"),
                                  .memberIDs = {draft.id, member.id}}});
    // Grouped now: the loose deck is no peer, the fellow member's name claims the number.
    EXPECT_EQ(
        deckIDTakenBy(draft, {draft, loose, member}, groups),
        QStringLiteral("5 Right is already deck 5 by its name, so the app won’t use this number in this "
                       "deck’s file names."));
    // An equal Deck ID outweighs the claim made by the name, and the sentence changes to say that
    // neither deck's files will be numbered.
    member.deckID = 5;
    EXPECT_EQ(deckIDTakenBy(draft, {draft, loose, member}, groups),
              QStringLiteral(
                  "5 Right already has this Deck ID. The app won’t number either deck’s file names until "
                  "one changes."));
    draft.name = QStringLiteral("5 Left");
    // The member's Deck ID is now 6 although its name still begins with 5, and the draft's own
    // name begins with 5. The loose deck still holds 5 but remains outside the group, so no
    // warning is left.
    member.deckID = 6;
    EXPECT_EQ(deckIDTakenBy(draft, {draft, loose, member}, groups), std::nullopt);
    EXPECT_FALSE(deckIDFooter(V::ajaKiPro).contains(QStringLiteral("file names")));
    EXPECT_TRUE(deckIDFooter(V::blackmagicHyperDeck).contains(QStringLiteral("file names")));
}

TEST(EditorRules, IdentityHeaderAndSwatchRules)
{
    const auto name = QStringLiteral("Videohub 01");
    // The arguments are the current name, the one the app made up and the one the device gave.
    // When all three agree, the made-up name decides the wording.
    EXPECT_EQ(nameProvenance(name, name, name),
              QStringLiteral("Made up by the app — replaced by the box's own name when it connects."));
    EXPECT_EQ(nameProvenance(name, std::nullopt, name), QStringLiteral("From the device's own front panel."));
    EXPECT_EQ(nameProvenance(QStringLiteral("Mine"), name, std::nullopt),
              QStringLiteral("Yours — the app will not change it."));
    RouterConnection a = record(V::blackmagicVideohub, {}, name);
    RouterConnection b = record(V::blackmagicHyperDeck, {}, QStringLiteral("HyperDeck 01"));
    EXPECT_EQ(ledgerText({a, b}, 1), QStringLiteral("2 added · Videohub 01, HyperDeck 01 · 1 unconfirmed"));
    EXPECT_EQ(ledgerText({a}, 0), QStringLiteral("1 added · Videohub 01"));
    // The second argument counts the unconfirmed devices and the last limits how many names are
    // spelled out. The total stays 2 even when the limit is 0 and only the dots remain.
    EXPECT_EQ(ledgerText({a, b}, 1, 1), QStringLiteral("2 added · Videohub 01, … · 1 unconfirmed"));
    EXPECT_EQ(ledgerText({a, b}, 0, 0), QStringLiteral("2 added · …"));

    EXPECT_FALSE(isCustomHue(std::nullopt));
    EXPECT_FALSE(isCustomHue(0.5));
    // A hue this close to a preset counts as that preset: 0.50005 is only 0.00005 away from 0.5.
    // No choice at all is not custom either.
    EXPECT_FALSE(isCustomHue(0.50005));
    EXPECT_TRUE(isCustomHue(0.45));
    QList<int> degrees;
    for (double hue : presetHues)
        degrees.append(hueDegrees(hue));
    // Checks the order of the swatches as well as their values. The last is 0.5 of 360, so 180.
    EXPECT_EQ(degrees, (QList<int>{209, 281, 331, 0, 29, 47, 119, 180}));
    EXPECT_EQ(hueDegrees(0.45), 162);
    // A full turn stays 360 and is not folded back to 0.
    EXPECT_EQ(hueDegrees(1.0), 360);
}

TEST(EditorRules, AliasCommandOnlyForAPlainAddressOnALocalSubnet)
{
    // Offers two networks, 192.168.7.x on wlan0 and 10.1.x.x on the interface under test. An
    // address in 10.1 must therefore get the second name and not simply the first one listed.
    const auto on = [](const QString &name) {
        return QList<NetworkInterface>{NetworkInterface{.name = QStringLiteral("wlan0"),
                                                        .address = QStringLiteral("192.168.7.3"),
                                                        .netmask = QStringLiteral("255.255.255.0")},
                                       NetworkInterface{.name = name,
                                                        .address = QStringLiteral("10.1.0.2"),
                                                        .netmask = QStringLiteral("255.255.0.0")}};
    };
    const struct {
        // The address is normalised before it goes into the command, so "010" becomes 10 and is
        // not read as octal. A leading space, a letter, a non-ASCII digit, a missing number or
        // trailing text gives no command at all.
        QString address;
        // A name with characters the shell would act on is put in single quotes. A quote inside it
        // closes the quoting, is escaped and opens it again, so "it's" becomes 'it'\''s'.
        QString interface;
        std::optional<QString> command;
    } cases[] = {
        {QStringLiteral("10.1.4.201"), QStringLiteral("eth0"),
         QStringLiteral("sudo ip addr add 10.1.4.201/32 dev eth0")},
        {QStringLiteral("010.1.4.201"), QStringLiteral("eth0"),
         QStringLiteral("sudo ip addr add 10.1.4.201/32 dev eth0")},
        {QStringLiteral("10.1.4.201"), QStringLiteral("en p0;reboot"),
         QStringLiteral("sudo ip addr add 10.1.4.201/32 dev 'en p0;reboot'")},
        {QStringLiteral("10.1.4.201"), QStringLiteral("it's"),
         QStringLiteral("sudo ip addr add 10.1.4.201/32 dev 'it'\\''s'")},
        {QStringLiteral("10.1.4.201; rm -rf /"), QStringLiteral("eth0"), std::nullopt},
        {QStringLiteral("10.1.x4.201"), QStringLiteral("eth0"), std::nullopt},
        {QStringLiteral("١٠.1.4.201"), QStringLiteral("eth0"), std::nullopt},
        {QStringLiteral("10.1.4"), QStringLiteral("eth0"), std::nullopt},
        {QStringLiteral("172.16.0.9"), QStringLiteral("eth0"), std::nullopt},
        {QStringLiteral(" 10.1.4.201"), QStringLiteral("eth0"), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(aliasCommand(c.address, on(c.interface)), c.command) << c.address.toStdString();
}

TEST(EditorRules, MediaPlayerChoicesLeaveOutUnitsOthersClaim)
{
    // The model name has stray spaces, a line break and other capitals, and the unit must still be
    // recognised as a Media Player.
    const VTCaptureDevice a{.persistentID = QStringLiteral("A1"),
                            .displayName = QStringLiteral("Player"),
                            .modelName = QStringLiteral(" media player 10g\n")};
    const VTCaptureDevice b{.persistentID = QStringLiteral("B2"),
                            .displayName = QStringLiteral("Player"),
                            .modelName = QStringLiteral("Media Player 10G")};
    const VTCaptureDevice card{.persistentID = QStringLiteral("C3"),
                               .displayName = QStringLiteral("Card"),
                               .modelName = QStringLiteral("DeckLink Duo 2")};
    // The card is filtered out and the remaining units keep their order.
    EXPECT_EQ(mediaPlayers({a, card, b}), (QList<VTCaptureDevice>{a, b}));

    RouterConnection draft = record(V::blackmagicMediaPlayer);
    RouterConnection other = record(V::blackmagicMediaPlayer);
    // For this type the host field holds the unit's persistent id rather than a network address,
    // so two records with "B2" claim the same unit.
    other.host = QStringLiteral("B2");
    draft.host = QStringLiteral("B2"); // the draft's own claim never hides its unit
    EXPECT_EQ(freePlayers({a, b}, draft, {draft}), (QList<VTCaptureDevice>{a, b}));
    // Another record's claim hides the unit even though the draft holds the same one.
    EXPECT_EQ(freePlayers({a, b}, draft, {draft, other}), QList<VTCaptureDevice>{a});

    using Choices = QList<std::pair<QString, QString>>;
    // Each pair is the label and the value to store. Both units are called "Player", so the id in
    // the label tells them apart, and the empty value stands for no fixed unit.
    EXPECT_EQ(playerChoices({a, b}, {}),
              (Choices{{QStringLiteral("The first one free"), {}},
                       {QStringLiteral("Player · A1"), QStringLiteral("A1")},
                       {QStringLiteral("Player · B2"), QStringLiteral("B2")}}));
    // A stored unit that is not connected stays in the list, so the record's present choice can
    // still be shown.
    EXPECT_EQ(playerChoices({}, QStringLiteral("Z9")),
              (Choices{{QStringLiteral("The first one free"), {}},
                       {QStringLiteral("Its own unit Z9 · not cabled"), QStringLiteral("Z9")}}));
}
