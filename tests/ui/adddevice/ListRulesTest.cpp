// The discovered list's rules: matching saved devices, the search, kind groups, row details and
// the one text standing in for the card; the names and records made from announcements.
#include "AddFixture.h"
#include "ui/adddevice/DiscoveredAdding.h"
#include "ui/adddevice/DiscoveredList.h"
#include "ui/adddevice/TypeTiles.h"
#include "ui/design/SymbolIcon.h"

using Device = RouterDiscovery::Device;

namespace {

// An empty argument leaves its optional field unset instead of holding an empty string, so a
// device without a class can be told from one with a class. The service type is the same for all,
// which leaves the class to decide the kind.
Device announced(const QString &name, const QString &cls, const QString &host = {}, const QString &uid = {})
{
    Device device{name, QStringLiteral("_blackmagic._tcp"), QStringLiteral("local.")};
    if (!cls.isEmpty())
        device.deviceClass = cls;
    if (!host.isEmpty())
        device.host = host;
    if (!uid.isEmpty())
        device.uniqueID = uid;
    return device;
}

} // namespace

TEST(DiscoveredList, MatchesSavedByServiceOrHostAndGroupsByNoun)
{
    RouterConnection byService;
    byService.name = QStringLiteral("A");
    byService.bonjourName = QStringLiteral("Hub One");
    RouterConnection byHost;
    byHost.name = QStringLiteral("B");
    byHost.host = QStringLiteral("10.0.0.9");
    // The announcements carry no port, so an unlikely one here shows that the host alone makes the
    // match.
    byHost.port = 1;
    const QList<RouterConnection> savedList = {byService, byHost};
    const DiscoveredList::SavedIndex saved(savedList);
    const QList<Device> devices = {
        announced(QStringLiteral("ATEM"), QStringLiteral("ATEM")),
        announced(QStringLiteral("Deck"), QStringLiteral("HyperDeck")),
        announced(QStringLiteral("Hub One"), QStringLiteral("Videohub")),
        announced(QStringLiteral("Hub Two"), QString(), QStringLiteral("10.0.0.9")),
        announced(QStringLiteral("Mystery"), QString()),
        announced(QStringLiteral("Teranex"), QStringLiteral("Teranex"))};
    const QList<Device> found = DiscoveredList::found(devices, saved);
    ASSERT_EQ(found.size(), 4);
    // The pairs follow the order of the announcements, so index 1 is Hub Two with the entry it
    // matched.
    const QList<DiscoveredList::SavedPair> pairs = DiscoveredList::alreadySaved(devices, saved);
    ASSERT_EQ(pairs.size(), 2);
    EXPECT_EQ(pairs.at(1).entry.name, QStringLiteral("B")) << "same host, other name";

    QStringList headings;
    for (const DiscoveredList::KindGroup &group : DiscoveredList::groups(found))
        headings.append(DiscoveredList::groupHeading(group));
    // Groups come in alphabetical order of their headings. Mystery has no class and is counted
    // under Routers.
    EXPECT_EQ(headings,
              (QStringList{QStringLiteral("Converters · 1"), QStringLiteral("Recorders · 1"),
                           QStringLiteral("Routers · 1"), QStringLiteral("Switchers · 1")}));

    // The query is trimmed and compared without regard to case. Of the four devices left only
    // Mystery matches, through its type and not its name.
    EXPECT_EQ(DiscoveredList::visible(found, QStringLiteral("  videohub ")).size(), 1)
        << "unrecognised counts as a Videohub";
    EXPECT_EQ(DiscoveredList::visible(found, QStringLiteral(" ")).size(), 4);
}

TEST(DiscoveredList, DetailShowsTheUnitIdOnlyWhereItMeansSomething)
{
    // Only the last four characters of the unit id are shown, so 7C2E0D0A1B2C becomes 1B2C.
    EXPECT_EQ(DiscoveredList::detail(announced(QStringLiteral("H"), QStringLiteral("Videohub"),
                                               QStringLiteral("10.0.0.5"), QStringLiteral("7C2E0D0A1B2C"))),
              QStringLiteral("Blackmagic Videohub · 10.0.0.5 · id …1B2C"));
    // With no host and no id to show, the separators go too and the type name stands alone.
    EXPECT_EQ(DiscoveredList::detail(
                  announced(QStringLiteral("A"), QStringLiteral("ATEM"), {}, QStringLiteral("7C2E0D0A1B2C"))),
              QStringLiteral("Blackmagic ATEM"));
    EXPECT_EQ(DiscoveredList::detail(announced(QStringLiteral("M"), QString(), {}, QStringLiteral("ABC"))),
              QStringLiteral("Blackmagic Videohub"));
}

TEST_F(AddFixture, StandInTextsFollowTheirOrder)
{
    Bonjour::install(&bonjour);
    RouterDiscovery discovery;
    using Stand = DiscoveredList::Stand;
    // Discovery has not started and nothing is announced, so the flag alone chooses between still
    // listening and nothing announced.
    EXPECT_EQ(DiscoveredList::stand(discovery, false, {}, {}), Stand::listening);
    EXPECT_EQ(DiscoveredList::stand(discovery, true, {}, {}), Stand::nothingAnnounced);
    discovery.start();
    // Discovery opens its browsers when it starts, so first() has one to return only after
    // start().
    bonjour.browsers(QStringLiteral("_videohub._tcp"))
        .first()
        ->publish({{{QStringLiteral("Hub"), QStringLiteral("_videohub._tcp"), QStringLiteral("local.")},
                    std::nullopt}});
    // One device is announced but the list passed in is empty. With no search text that reads as
    // all devices being saved already.
    EXPECT_EQ(DiscoveredList::stand(discovery, false, {}, {}), Stand::allSaved);
    EXPECT_EQ(DiscoveredList::standText(Stand::allSaved, discovery, {}),
              QStringLiteral("The one device announcing itself is already in your sidebar."));
    // A single space counts as a search here, although the list filter treats it as blank. The
    // text is quoted back as typed, space included.
    EXPECT_EQ(DiscoveredList::stand(discovery, false, {}, QStringLiteral(" ")), Stand::noMatch);
    EXPECT_EQ(DiscoveredList::standText(Stand::noMatch, discovery, QStringLiteral(" ")),
              QStringLiteral("Nothing announcing itself matches “ ”."));
    bonjour.browsers(QStringLiteral("_videohub._tcp"))
        .first()
        ->setState(BonjourBrowserStates::Waiting{{-1, QStringLiteral("x")}});
    // The waiting state outranks the allSaved text, even though the browser has already published
    // a device.
    EXPECT_EQ(DiscoveredList::stand(discovery, false, {}, {}), Stand::network);
    bonjour.browsers(QStringLiteral("_videohub._tcp"))
        .first()
        ->setState(BonjourBrowserStates::Failed{{-1, QStringLiteral("Gone")}});
    EXPECT_EQ(DiscoveredList::stand(discovery, false, {}, {}), Stand::error)
        << "an error before a waiting state";
    // Stopped while the fixture's in-process discovery is still installed, as the fixture takes
    // that away in TearDown.
    discovery.stop();
}

TEST(DiscoveredAdding, UniqueNamesAndRecords)
{
    const QSet<QString> taken = {QStringLiteral("Studio Videohub"), QStringLiteral("Studio Videohub 2")};
    EXPECT_EQ(DiscoveredAdding::uniqueName(QStringLiteral("Deck"), taken), QStringLiteral("Deck"));
    // Counting starts at 2, which is taken, so the next free number is 3.
    EXPECT_EQ(DiscoveredAdding::uniqueName(QStringLiteral("Studio Videohub"), taken),
              QStringLiteral("Studio Videohub 3"));
    // The number is added to the whole name asked for. A 2 already at its end is not counted up,
    // so the result ends in 2 2.
    EXPECT_EQ(DiscoveredAdding::uniqueName(QStringLiteral("Studio Videohub 2"), taken),
              QStringLiteral("Studio Videohub 2 2"));

    const RouterConnection atem = DiscoveredAdding::saved(
        announced(QStringLiteral("ATEM"), QStringLiteral("ATEM"), {}, QStringLiteral("1234")), std::nullopt,
        QStringLiteral("ATEM"));
    // Neither the announcement nor the call gives a port, so it follows from the device type: 9910
    // for an ATEM, 9800 for a Teranex.
    EXPECT_EQ(atem.port, 9910);
    EXPECT_EQ(atem.hardwareID, std::nullopt) << "an ATEM carries no unit identity";
    const RouterConnection teranex = DiscoveredAdding::saved(
        announced(QStringLiteral("T"), QStringLiteral("Teranex")), std::nullopt, QStringLiteral("T"));
    EXPECT_EQ(teranex.port, 9800);
    // Only the ending is pinned, which leaves the wording before it free to change. The device has
    // no class, so this is the notice for an unrecognised unit.
    EXPECT_TRUE(DiscoveredAdding::unreachableNotice(announced(QStringLiteral("M"), QString()))
                    .endsWith(QStringLiteral("the app dials the advertised service by name.")));
}

TEST(TypeTiles, GroupsInTheFixedOrderSortedByName)
{
    // An empty search keeps all types, so all the groups appear.
    const QList<TypeTiles::Group> groups = TypeTiles::groups(TypeTiles::types(QString()));
    QStringList headings;
    for (const TypeTiles::Group &group : groups)
        headings.append(TypeTiles::heading(group.kind));
    // This order is fixed by hand, from Routers to Custom Devices, unlike the alphabetical
    // headings of the discovered list. A new kind needs its place here.
    EXPECT_EQ(
        headings,
        (QStringList{QStringLiteral("Routers"), QStringLiteral("Switchers"), QStringLiteral("SuperSources"),
                     QStringLiteral("MultiViews"), QStringLiteral("Recorders"), QStringLiteral("Transfers"),
                     QStringLiteral("Media Players"), QStringLiteral("Converters"),
                     QStringLiteral("PTZ Cameras"), QStringLiteral("PTZ Controllers"),
                     QStringLiteral("Custom Devices")}));
    QStringList routers;
    for (const RouterVendor type : groups.first().types)
        routers.append(RouterVendors::displayName(type));
    // Within a group the types are sorted by the name on display, not by their order in the enum.
    EXPECT_EQ(routers,
              (QStringList{QStringLiteral("AJA KUMO"), QStringLiteral("Blackmagic Videohub"),
                           QStringLiteral("Evertz (Quartz)"), QStringLiteral("Extron XTP"),
                           QStringLiteral("Generic SW-P-08"), QStringLiteral("Lightware MX2"),
                           QStringLiteral("Ross Ultrix"), QStringLiteral("Utah Scientific")}));
    EXPECT_TRUE(TypeTiles::types(QStringLiteral("nothing like it")).isEmpty());
    // Blank text counts as no search, for the title as well as for the list.
    EXPECT_EQ(TypeTiles::sectionTitle(QStringLiteral(" ")), QStringLiteral("Device types"));
    // The total changes with each type added to or taken from the tiles, so this number has to be
    // kept in step.
    EXPECT_EQ(TypeTiles::types(QStringLiteral(" ")).size(), 22);
}

TEST(AddSheetSymbols, EveryDrawnSymbolIsKnown)
{
    // These names are listed by hand, so a symbol newly drawn by the sheet is checked only once it
    // is added here.
    QStringList symbols = {
        QStringLiteral("plus.circle.fill"),     QStringLiteral("text.badge.plus"),
        QStringLiteral("magnifyingglass"),      QStringLiteral("xmark.circle.fill"),
        QStringLiteral("wifi.exclamationmark"), QStringLiteral("questionmark.circle.fill"),
        QStringLiteral("checkmark.seal.fill"),  QStringLiteral("exclamationmark.triangle.fill"),
        QStringLiteral("light.beacon.max")};
    // The vendors' symbols come from their own table, so a new vendor is covered without a change
    // here.
    for (const RouterVendor vendor : RouterVendors::allCases())
        symbols.append(RouterVendors::symbol(vendor));
    // EXPECT keeps the loop going, so one run reports all the unknown symbols by name.
    for (const QString &symbol : symbols)
        EXPECT_TRUE(SymbolIcon::covers(symbol)) << symbol.toStdString();
}
