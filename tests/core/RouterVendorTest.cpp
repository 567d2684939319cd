/*
 * Checks the fixed tables behind vendors and device families: identifier prefixes, the lists a
 * user can add from, raw names, nouns and search words. Expected counts and order are written out,
 * so adding a vendor or family means updating them here. Raw names are tested in both directions
 * because stored records depend on them. The search word test also compares against the camera
 * model catalogue.
 */
#include "core/RouterVendor.h"
#include "core/DeviceKind.h"
#include "core/PTZModel.h"

#include <gtest/gtest.h>

namespace {

// An unset expectation means that no identifier can be formed, either because the text is blank or
// because the vendor has no prefix.
struct NamespaceCase {
    RouterVendor vendor;
    QString uniqueID;
    std::optional<QString> expected;
};

TEST(RouterVendorTest, NamespacedIDTrimsBlanksAndNeverDoublesTheTypesOwnPrefix)
{
    // The first row loses its leading blank and tab and its trailing blank and no-break space
    // before "videohub-uid:" is put in front. A MultiView shares that prefix with the Videohub.
    // Trimming comes before the emptiness check, so text made only of blanks gives no identifier.
    const NamespaceCase cases[] = {
        {RouterVendor::blackmagicVideohub, QStringLiteral(" \t7C2E0D01 \u00a0"),
         QStringLiteral("videohub-uid:7C2E0D01")},
        {RouterVendor::blackmagicMultiView, QStringLiteral("AB12"), QStringLiteral("videohub-uid:AB12")},
        {RouterVendor::blackmagicHyperDeck, QStringLiteral("hyperdeck-uid:99"),
         QStringLiteral("hyperdeck-uid:99")},
        // Only the type's own prefix is recognised.
        {RouterVendor::blackmagicHyperDeck, QStringLiteral("videohub-uid:99"),
         QStringLiteral("hyperdeck-uid:videohub-uid:99")},
        // Line breaks are not blanks: they stay part of the identifier.
        {RouterVendor::blackmagicHyperDeck, QStringLiteral("99\n"), QStringLiteral("hyperdeck-uid:99\n")},
        {RouterVendor::blackmagicVideohub, QStringLiteral(" \t "), std::nullopt},
        {RouterVendor::blackmagicHyperDeck, QString(), std::nullopt},
        {RouterVendor::ajaKiPro, QStringLiteral("99"), std::nullopt},
        {RouterVendor::simulator, QStringLiteral("99"), std::nullopt},
    };
    for (const NamespaceCase &c : cases) {
        EXPECT_EQ(RouterVendors::namespacedID(c.vendor, c.uniqueID), c.expected)
            << RouterVendors::rawValue(c.vendor).toStdString() << " " << c.uniqueID.toStdString();
    }
}

TEST(RouterVendorTest, HandAddableListsKeepDeclarationOrder)
{
    const QList<RouterVendor> addable = RouterVendors::realAddable();
    // 27 vendors less the three that cannot be added by hand. The assertion also protects the
    // access by position below.
    ASSERT_EQ(addable.size(), 24);
    EXPECT_EQ(addable.at(0), RouterVendor::blackmagicVideohub);
    EXPECT_EQ(addable.at(1), RouterVendor::rossUltrix);
    EXPECT_EQ(addable.last(), RouterVendor::canonController);
    for (RouterVendor hidden :
         {RouterVendor::simulator, RouterVendor::blackmagicCapture, RouterVendor::deckGroup})
        EXPECT_FALSE(addable.contains(hidden));

    const QList<RouterVendor> tiled = RouterVendors::tiled();
    // The 24 addable vendors less the two checked below.
    EXPECT_EQ(tiled.size(), 22);
    for (RouterVendor untiled : {RouterVendor::panasonicCamera, RouterVendor::pjlinkProjector}) {
        // Being left out of the tiles must not remove a vendor from the addable list.
        EXPECT_TRUE(addable.contains(untiled));
        EXPECT_FALSE(tiled.contains(untiled));
    }
    // Builds the expected list by removal, so the comparison also proves that the remaining
    // vendors keep their relative order.
    QList<RouterVendor> expected = addable;
    expected.removeAll(RouterVendor::panasonicCamera);
    expected.removeAll(RouterVendor::pjlinkProjector);
    EXPECT_EQ(tiled, expected);
}

TEST(RouterVendorTest, RawValuesAreTheCaseNamesAndLetterCaseCounts)
{
    // The round trip below visits only what allCases() returns, so the count guards against a
    // vendor missing from that list.
    ASSERT_EQ(RouterVendors::allCases().size(), 27);
    for (RouterVendor vendor : RouterVendors::allCases())
        EXPECT_EQ(RouterVendors::fromRaw(RouterVendors::rawValue(vendor)), vendor);
    EXPECT_EQ(RouterVendors::rawValue(RouterVendor::blackmagicHyperDeck),
              QStringLiteral("blackmagicHyperDeck"));
    // The stored name starts with a small letter, and no lenient match is attempted.
    EXPECT_EQ(RouterVendors::fromRaw(u"Simulator"), std::nullopt);
    EXPECT_EQ(RouterVendors::fromRaw(u""), std::nullopt);
    // Stricter than decoding a whole connection, where an unknown vendor name falls back to the
    // default instead of failing.
    EXPECT_FALSE(RouterVendors::fromJson(QJsonValue(QStringLiteral("Simulator"))).has_value());
    EXPECT_FALSE(RouterVendors::fromJson(QJsonValue(3)).has_value());

    ASSERT_EQ(DeviceKinds::allCases().size(), 14);
    for (DeviceKind kind : DeviceKinds::allCases())
        EXPECT_EQ(DeviceKinds::fromRaw(DeviceKinds::rawValue(kind)), kind);
    EXPECT_EQ(DeviceKinds::fromRaw(u"Deck"), std::nullopt);
}

// Nouns are spelled out because their capitals follow no single rule: "router" but "MultiView".
TEST(RouterVendorTest, FamiliesNameTheirDevicesAndSayWhetherTheyGroup)
{
    const std::pair<DeviceKind, QString> nouns[] = {
        {DeviceKind::router, QStringLiteral("router")},
        {DeviceKind::multiView, QStringLiteral("MultiView")},
        {DeviceKind::captureCard, QStringLiteral("capture")},
        {DeviceKind::deck, QStringLiteral("recorder")},
        {DeviceKind::custom, QStringLiteral("Custom Device")},
        {DeviceKind::camera, QStringLiteral("PTZ Camera")},
        {DeviceKind::controller, QStringLiteral("PTZ Controller")},
        {DeviceKind::superSource, QStringLiteral("SuperSource")},
        {DeviceKind::deckGroup, QStringLiteral("group")},
        {DeviceKind::mediaPlayer, QStringLiteral("Media Player")},
        {DeviceKind::projector, QStringLiteral("projector")},
    };
    for (const auto &[kind, noun] : nouns)
        EXPECT_EQ(DeviceKinds::countNoun(kind), noun) << DeviceKinds::rawValue(kind).toStdString();

    // Gathered in the order of allCases(), so the comparison fixes the order as well as the
    // members.
    QList<DeviceKind> ungroupable;
    for (DeviceKind kind : DeviceKinds::allCases()) {
        if (!DeviceKinds::canGroup(kind))
            ungroupable.append(kind);
    }
    EXPECT_EQ(ungroupable,
              (QList<DeviceKind>{DeviceKind::captureCard, DeviceKind::deckGroup, DeviceKind::transfer,
                                 DeviceKind::mediaPlayer}));
}

TEST(RouterVendorTest, CameraSearchWordsEndWithTheModelCatalogue)
{
    const QStringList terms = RouterVendors::searchTerms(RouterVendor::viscaCamera);
    const QStringList fixed{QStringLiteral("VISCA"), QStringLiteral("PTZ"), QStringLiteral("pan tilt zoom"),
                            QStringLiteral("camera")};
    // Four fixed words come first and the catalogue's terms follow from position 4, so another
    // fixed word would shift both checks.
    EXPECT_EQ(terms.mid(0, 4), fixed);
    EXPECT_EQ(terms.mid(4), PTZModel::searchTerms());
    // Comparing with the catalogue alone would also succeed if both sides were empty; a known
    // brand rules that out.
    EXPECT_TRUE(terms.contains(QStringLiteral("PTZOptics")));
    EXPECT_TRUE(RouterVendors::searchTerms(RouterVendor::simulator).isEmpty());
    EXPECT_TRUE(RouterVendors::searchTerms(RouterVendor::deckGroup).isEmpty());
}

} // namespace
