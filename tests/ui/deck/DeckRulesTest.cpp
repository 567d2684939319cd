// The pure rules of the deck panel: derived facts, lamps, drive capacity, the next-name preview
// and the clock note, each against the cases operators meet.
#include "core/RouterConnection.h"
#include "ui/deck/DeckFacts.h"
#include "ui/deck/DeckLamps.h"
#include "ui/deck/DriveCapacity.h"
#include "ui/deck/DriveCapacityBar.h"
#include "ui/deck/RecordNamePreview.h"
#include "ui/design/VTColor.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using Config = QMap<QString, QString>;
using HyperDeckConfig::Transport;

TEST(DeckFactsTest, SlotsFromTheCountAndFromTheirOwnKeys)
{
    struct Case {
        Config config;
        std::optional<qint64> count;
        QList<int> known;
    };
    // Known slots join 1 to the count with the numbers found in slot keys, in order and without
    // repeats: a count of 3 with keys for 2 and 5 gives 1, 2, 3, 5. A negative count becomes 0,
    // while an empty one or one with a leading space counts as not reported. A key needs a number
    // between two dots, so "slot.7" and "slot.x.status" give nothing, and "+4" is read as 4.
    const Case cases[] = {
        {{{"device.slot count", "3"}, {"slot.5.status", "mounted"}, {"slot.2.total size", "9"}},
         3,
         {1, 2, 3, 5}},
        {{{"device.slot count", "-2"}}, 0, {}},
        {{{"device.slot count", ""}}, std::nullopt, {}},
        {{{"device.slot count", " 2"}}, std::nullopt, {}},
        {{{"slot.7", "x"}, {"slot..status", "x"}, {"slot.x.status", "x"}, {"slot.+4.status", "empty"}},
         std::nullopt,
         {4}},
        // A faulty deck's huge count is capped; a slot named by its own keys is still listed.
        {{{"device.slot count", "2000000000"}, {"slot.900.status", "mounted"}}, 2000000000, {}},
    };
    for (const Case &c : cases) {
        const DeckFacts facts = DeckFacts::derive(c.config, false);
        EXPECT_EQ(facts.slotCount, c.count);
        // The list for this row is too long to write out, so its entry in the table stays empty
        // and is not compared. The count itself is kept uncapped; only the list stops at
        // slotRangeCap, and slot 900 is then added at the end, which makes the cap plus one.
        if (c.count == 2000000000) {
            EXPECT_EQ(facts.knownSlots.size(), DeckFacts::slotRangeCap + 1);
            EXPECT_EQ(facts.knownSlots.constLast(), 900);
        } else {
            EXPECT_EQ(facts.knownSlots, c.known);
        }
    }
}

TEST(DeckFactsTest, TheActiveSlotStaysWhileOtherEmptySlotsGo)
{
    // Slot 1 has no status at all and is still shown, because only a slot reported as empty is
    // dropped. Slot 2 is empty but active, so it stays until the active slot changes.
    Config config{{"device.slot count", "2"}, {"slot.2.status", "empty"}, {"transport.slot id", "2"}};
    EXPECT_EQ(DeckFacts::derive(config, false).slotsToShow, (QList<int>{1, 2}));
    config["transport.slot id"] = "1";
    EXPECT_EQ(DeckFacts::derive(config, false).slotsToShow, (QList<int>{1}));
    // An id that is not a number means no active slot, so the empty slot 2 has nothing to keep it
    // in the list.
    config["transport.slot id"] = "x";
    EXPECT_EQ(DeckFacts::derive(config, false).slotsToShow, (QList<int>{1}));
}

TEST(DeckFactsTest, TransportRemoteReferenceAndFamily)
{
    EXPECT_EQ(DeckFacts::derive({}, false).transport, Transport::stopped);
    // A missing status reads as stopped without being flagged. The flag is for a status that was
    // reported but not recognised, such as "paused".
    EXPECT_FALSE(DeckFacts::derive({}, false).transportUnknown);
    EXPECT_TRUE(DeckFacts::derive({{"transport.status", "paused"}}, true).transportUnknown);
    EXPECT_FALSE(DeckFacts::derive({{"transport.status", "play"}}, true).transportUnknown);
    EXPECT_TRUE(DeckFacts::derive({}, false).remoteEnabled);
    // The comparison is case-sensitive, and remote counts as enabled unless the value is exactly
    // "false".
    EXPECT_TRUE(DeckFacts::derive({{"remote.enabled", "FALSE"}}, false).remoteEnabled);
    EXPECT_FALSE(DeckFacts::derive({{"remote.enabled", "false"}}, false).remoteEnabled);
    EXPECT_EQ(DeckFacts::derive({}, false).referenceLocked, std::nullopt);
    // Missing and not locked are different answers. "True" with a capital is reported but does not
    // match "true", so it gives false and not an empty value.
    EXPECT_EQ(DeckFacts::derive({{"transport.reference locked", "True"}}, false).referenceLocked, false);
    const QList<HyperDeckConfig::Clip> clips{{1, "A.mov", "", ""}, {2, "B.mov", "", ""}};
    EXPECT_EQ(DeckFacts::clip(clips, DeckFacts::derive({{"transport.clip id", "2"}}, false).clipID)->name,
              "B.mov");
    // An id that no clip carries gives an empty result, not the nearest clip.
    EXPECT_FALSE(DeckFacts::clip(clips, DeckFacts::derive({{"transport.clip id", "9"}}, false).clipID));

    RouterConnection deck;
    deck.vendor = RouterVendor::simulator;
    EXPECT_FALSE(DeckFacts::isKiPro(DeviceKind::deck, deck));
    // The simulated vendor counts only while the vendor is the simulator. Once the vendor is a
    // HyperDeck below, the leftover simulates value no longer makes the deck a Ki Pro. The device
    // kind matters as well: the same connection passed as a router gives true.
    deck.simulates = RouterVendor::ajaKiPro;
    EXPECT_TRUE(DeckFacts::isKiPro(DeviceKind::deck, deck));
    deck.vendor = RouterVendor::blackmagicHyperDeck;
    EXPECT_FALSE(DeckFacts::isKiPro(DeviceKind::deck, deck));
    EXPECT_TRUE(DeckFacts::isKiPro(DeviceKind::router, deck));
}

TEST(DeckLampsTest, DiskLampRows)
{
    const Config mounted{{"transport.slot id", "1"}, {"slot.1.status", "mounted"}};
    // Inserting one map into another replaces keys already there, so a row can override the
    // mounted status as well as add to it. Each call starts from a fresh copy, so rows do not
    // affect each other.
    auto with = [&](Config extra) {
        Config config = mounted;
        config.insert(extra);
        return DeckLamps::disk(config);
    };
    // Slot 1 is mounted, but no active slot id is given, and the lamp describes the active slot
    // only.
    const DeckLamps::Lamp none = DeckLamps::disk({{"slot.1.status", "mounted"}});
    EXPECT_EQ(none.detail, "not reported");
    EXPECT_EQ(none.accessibleLabel, "Disk, not reported");
    // A recording time of 0 wins over the sizes: 900 of 1000 are free and the lamp still says
    // full.
    EXPECT_EQ(
        with(
            {{"slot.1.recording time", "0"}, {"slot.1.remaining size", "900"}, {"slot.1.total size", "1000"}})
            .detail,
        "full");
    // 50 of 1000 free is 95% used, which calls for attention. The next row has 110 free, 89% used,
    // and stays plainly lit.
    const auto nearly = with(
        {{"slot.1.recording time", "3600"}, {"slot.1.remaining size", "50"}, {"slot.1.total size", "1000"}});
    EXPECT_EQ(nearly.state, StatusLamp::LampState(StatusLamp::Attention{}));
    EXPECT_TRUE(nearly.detail.endsWith(" — nearly full"));
    const auto roomy = with(
        {{"slot.1.recording time", "3600"}, {"slot.1.remaining size", "110"}, {"slot.1.total size", "1000"}});
    EXPECT_TRUE(std::holds_alternative<StatusLamp::Lit>(roomy.state));
    EXPECT_FALSE(roomy.detail.contains("nearly"));
    EXPECT_EQ(with({{"slot.1.blocked", "true"}}).detail, "write-protected");
    // Only the lower-case "true" marks the disk as write-protected.
    EXPECT_EQ(with({{"slot.1.blocked", "TRUE"}}).detail, "mounted");
    EXPECT_EQ(with({{"slot.1.status", "mounting"}}).detail, "mounting…");
    EXPECT_EQ(with({{"slot.1.status", "odd"}}).detail, "odd");
    // With no disk in the slot, the empty status takes the detail and write protection moves to
    // the help text, so neither fact is lost.
    const auto blockedEmpty = with({{"slot.1.status", "empty"}, {"slot.1.blocked", "true"}});
    EXPECT_EQ(blockedEmpty.detail, "no disk");
    EXPECT_TRUE(blockedEmpty.help.contains("write-protected"));
    // A total of 0 gives no usable capacity, so the help falls back to its general sentence and no
    // share is worked out.
    EXPECT_EQ(with({{"slot.1.total size", "0"}, {"slot.1.remaining size", "0"}}).help,
              "How much the disk in the active slot will still hold");
    EXPECT_EQ(with({}).accessibleLabel, "Disk, slot 1, mounted");
}

TEST(DeckLampsTest, ReferenceAndKiProMedia)
{
    EXPECT_EQ(DeckLamps::reference(std::nullopt).detail, "not reported");
    // A reference reported as not locked calls for attention, while one not reported only says so.
    EXPECT_EQ(DeckLamps::reference(false).state, StatusLamp::LampState(StatusLamp::Attention{}));
    const Config ultra{{"kipro.family", "Ki Pro Ultra Plus"}, {"kipro.storage", "/mnt/S2/media"}};
    EXPECT_EQ(DeckLamps::media(ultra).detail, "slot 2");
    EXPECT_EQ(DeckLamps::media({{"kipro.family", "Ki Pro GO"}, {"kipro.storage", "/mnt/S2/media"}}).detail,
              "in use");
    Config lan = ultra;
    // Data-LAN takes the place of the slot, even though the storage path still names slot 2.
    lan["kipro.data lan"] = "true";
    EXPECT_EQ(DeckLamps::media(lan).detail, "Data-LAN");
    EXPECT_EQ(DeckLamps::media({}).detail, "not reported");
}

TEST(DriveCapacityTest, PercentTextsAndTints)
{
    struct Case {
        DriveCapacity capacity;
        QString text;
        QString spoken;
        SystemColor tint;
    };
    const qint64 tb = 1'000'000'000'000;
    // Each pair is free, then total. More free than total counts as 0% used, and a single used
    // byte shows as "<0.1%", not as 0%. 949 of 100000 used is 0.949% and shows 0.9%, while 95 of
    // 10000 is 0.95% and rounds up to 1% without a decimal. The tint goes by the unrounded share:
    // 89.97% reads "90%" but stays a warning, and exactly 90% is a fault. The warning already
    // holds at exactly 75%.
    const Case cases[] = {
        {{100, 100}, "0%", "0 percent", VTColor::present},
        {{200, 100}, "0%", "0 percent", VTColor::present},
        {{0, 100}, "100%", "100 percent", VTColor::fault},
        {{tb - 1, tb}, "<0.1%", "under a tenth of a percent", VTColor::present},
        {{100000 - 949, 100000}, "0.9%", "0.9 percent", VTColor::present},
        {{10000 - 95, 10000}, "1%", "1 percent", VTColor::present},
        {{1000 - 996, 1000}, "100%", "100 percent", VTColor::fault},
        {{10000 - 8997, 10000}, "90%", "90 percent", VTColor::warning},
        {{25, 100}, "75%", "75 percent", VTColor::warning},
        {{10, 100}, "90%", "90 percent", VTColor::fault},
    };
    // The locale is passed in, so the decimal mark does not depend on the machine's settings.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    for (const Case &c : cases) {
        EXPECT_EQ(c.capacity.percentText(english), c.text) << c.capacity.free;
        EXPECT_EQ(c.capacity.percentSpoken(english), c.spoken) << c.capacity.free;
        EXPECT_EQ(DriveCapacityBar::tint(c.capacity), c.tint) << c.capacity.free;
    }
    const QLocale german(QLocale::German, QLocale::Germany);
    EXPECT_EQ((DriveCapacity{100000 - 500, 100000}.percentText(german)), "0,5%");
    EXPECT_EQ((DriveCapacity{0, 100}.percentText(german)), "100%");
    // A negative free size, a total of 0 or a missing value gives no capacity at all, so later
    // code never divides by a total of 0 read this way.
    EXPECT_FALSE(DriveCapacity::read(QString("-1"), QString("10")));
    EXPECT_FALSE(DriveCapacity::read(QString("1"), QString("0")));
    EXPECT_FALSE(DriveCapacity::read(QString("1"), std::nullopt));
    // One byte of a terabyte would be far less than a pixel on a bar of 200, so any use at all is
    // drawn at least 3 wide. Only a disk with nothing used gets 0.
    EXPECT_EQ(DriveCapacityBar::fillWidth({tb - 1, tb}, 200), 3);
    EXPECT_EQ(DriveCapacityBar::fillWidth({100, 100}, 200), 0);
    EXPECT_EQ(DriveCapacityBar::fillWidth({0, 100}, 200), 200);
}

TEST(DriveCapacityTest, CaptionAndSpokenText)
{
    // The caption and the spoken text take no locale here, so the default is fixed to make the
    // wording predictable. The setting holds for the whole process.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const DriveCapacity full{0, 2'000'000'000'000};
    EXPECT_TRUE(DriveCapacityBar::caption(full).startsWith("100% of "));
    EXPECT_TRUE(DriveCapacityBar::caption(full).endsWith(" — nearly full"));
    EXPECT_TRUE(DriveCapacityBar::spoken(full).endsWith(". Nearly full."));
    const DriveCapacity empty{2'000'000'000'000, 2'000'000'000'000};
    EXPECT_TRUE(DriveCapacityBar::caption(empty).endsWith(" used"));
    EXPECT_TRUE(DriveCapacityBar::spoken(empty).startsWith("0 percent used, "));
}

TEST(RecordNamePreviewTest, SuffixNumberAndPosition)
{
    using namespace RecordNamePreview;
    // The number is the last run of four digits before the extension, so the 3 ahead of it is not
    // taken.
    EXPECT_EQ(suffix("CAM_20241015_3_0007.mov"), (Suffix{"0007", "mov"}));
    EXPECT_EQ(suffix("CAM_0007.mp4"), (Suffix{"0007", "mp4"}));
    // These fail in turn for eight digits where four are needed, an extension that is too long, no
    // number at all, and no name before the extension.
    for (const QString name : {"CAM_20241015.mov", "CAM_0007.abcdef", "clip.mov", ".mov"})
        EXPECT_FALSE(suffix(name)) << name.toStdString();
    EXPECT_EQ(nextNumber("0007"), "0008");
    // Leading zeros are kept, so 0099 becomes 0100 and the width stays at four. Without padding
    // the text simply grows, as with 9 to 10.
    EXPECT_EQ(nextNumber("0099"), "0100");
    EXPECT_EQ(nextNumber("9"), "10");
    EXPECT_EQ(nextNumber(""), "");
    // The position is added in capitals after a date and number. It is not added twice, and a bare
    // "CAM" is left alone.
    EXPECT_EQ(withPositionApplied("CAM_20241015_3", "a1"), "CAM_20241015_3_A1");
    EXPECT_EQ(withPositionApplied("CAM_A1", "a1"), "CAM_A1");
    EXPECT_EQ(withPositionApplied("CAM", "a1"), "CAM");
    // The field is the ten digits between the expected prefix and the file number. A name without
    // it, or one under another prefix, gives nothing.
    EXPECT_EQ(deckField("CAM_2410151230_0007.mov", "CAM"), "2410151230");
    EXPECT_FALSE(deckField("CAM_0007.mov", "CAM"));
    EXPECT_FALSE(deckField("OLD_2410151230_0007.mov", "CAM"));
}

TEST(RecordNamePreviewTest, NextNames)
{
    using namespace RecordNamePreview;
    // Middle dots stand in for digits that cannot be known ahead: ten for the time stamp and four
    // for the file number.
    const QString dots10(10, QChar(0x00B7));
    const QString dots4(4, QChar(0x00B7));
    auto clip = [](const QString &name) { return QList<HyperDeckConfig::Clip>{{1, name, "", ""}}; };
    const QString prefix = "CAM_20241015_3";
    // With the time stamp off, the clip's 0007 leads to 0008, its extension is reused and there is
    // no stamp field.
    EXPECT_EQ(parts(prefix, "A1", clip("CAM_20241015_3_A1_0007.mov"), std::nullopt, QString("false")),
              (Parts{"CAM_20241015_3_A1", std::nullopt, "0008", "mov"}));
    EXPECT_EQ(parts(prefix, "A1", clip("CAM_20241015_3_A1_2410151230_0007.mov"), QString("CAM_20241015_3_A1"),
                    QString("true")),
              (Parts{"CAM_20241015_3_A1", dots10, "0008", "mov"}));
    // The newest clip carries another prefix, so its 0007 says nothing about the next number and
    // dots take its place. The extension is still used. The same clip without a stamp, in the next
    // check, gives no preview.
    EXPECT_EQ(
        parts(prefix, "A1", clip("OLD_2410151230_0007.mov"), QString("CAM_20241015_3_A1"), QString("true")),
        (Parts{"CAM_20241015_3_A1", dots10, dots4, "mov"}));
    EXPECT_FALSE(parts(prefix, "A1", clip("OLD_0007.mov"), QString("CAM_20241015_3_A1"), QString("true")));
    EXPECT_FALSE(parts(prefix, "A1", {}, std::nullopt, std::nullopt));
    // A prefix of spaces counts as none, even with a numbered clip to go by.
    EXPECT_FALSE(parts("  ", "A1", clip("CAM_0007.mov"), std::nullopt, std::nullopt));
}

TEST(RecordNamePreviewTest, DeckClockNote)
{
    using namespace RecordNamePreview;
    const QTimeZone zone = QTimeZone::utc();
    const QDateTime now(QDate(2024, 10, 15), QTime(12, 30), zone);
    // Two minutes ahead is close enough to give no note. The current time and the zone are both
    // fixed, so the result does not vary by machine.
    EXPECT_FALSE(deckClockNote("2410151232", now, zone, true));
    // From 12:30 to 14:05 is 1 h 35 min. It is "at least" that much because the file was stamped
    // at some moment before now, so the deck's clock may be further on by this time.
    const auto note = deckClockNote("2410151405", now, zone, true);
    ASSERT_TRUE(note);
    EXPECT_EQ(*note,
              "This deck’s clock is at least 1 h 35 min ahead of this computer’s: its newest file is stamped "
              "14:05, and it is 12:30 here. The time in its filenames comes from the deck’s own clock, which "
              "this app does not set. Set the date and time on the deck.");
    // Month 13 is not a date, so the stamp is ignored and no note is made.
    EXPECT_FALSE(deckClockNote("2413151405", now, zone, true));
    // The last argument is false here, and the note then speaks of the newest file on the disk and
    // not of this deck's clock. The stamp falls on another day, so both times carry their dates:
    // 15 Oct 12:30 to 16 Oct 12:37 is 24 h 7 min.
    const auto other = deckClockNote("2410161237", now, zone, false);
    ASSERT_TRUE(other);
    EXPECT_TRUE(other->startsWith(
        "The newest file on this disk is stamped 16 Oct 12:37, and it is 15 Oct 12:30 here."));
    EXPECT_TRUE(other->contains("at least 24 h 7 min ahead"));
}
