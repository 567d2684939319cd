#include "registry/RecordPrefixFill.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

const QTimeZone utc = QTimeZone::utc();
const QDateTime october15(QDate(2024, 10, 15), QTime(12, 0), QTimeZone::utc());
const QDateTime october16(QDate(2024, 10, 16), QTime(12, 0), QTimeZone::utc());

std::optional<QString> none = std::nullopt;

} // namespace

TEST(RecordPrefixFill, LeadingNumbersFileSafeTextAndStampedDates)
{
    EXPECT_EQ(RecordPrefixFill::leadingNumber("12 Deck"), 12);
    EXPECT_EQ(RecordPrefixFill::leadingNumber(" \t7"), 7);
    EXPECT_EQ(RecordPrefixFill::leadingNumber("12-A"), 12);
    EXPECT_EQ(RecordPrefixFill::leadingNumber("12_B"), 12);
    EXPECT_EQ(RecordPrefixFill::leadingNumber("3.5"), 3);
    for (const char *name : {"12A", "3rd", "Deck 1", "", "99999999999999999999", "3\u00b2"})
        EXPECT_EQ(RecordPrefixFill::leadingNumber(QString::fromUtf8(name)), std::nullopt) << name;

    EXPECT_EQ(RecordPrefixFill::fileSafe("a-1"), "A1");
    EXPECT_EQ(RecordPrefixFill::fileSafe("Rack 2 Left"), "RACK2LEFT");
    EXPECT_EQ(RecordPrefixFill::fileSafe(QString::fromUtf8("straße")), "STRASSE");
    EXPECT_EQ(RecordPrefixFill::fileSafe(QString::fromUtf8("écran 5")), "CRAN5");
    EXPECT_EQ(RecordPrefixFill::fileSafe(QString::fromUtf8("e\u0301cran 5")), "CRAN5"); // decomposed é
    EXPECT_EQ(RecordPrefixFill::fileSafe("abcdefghijklmnop"), "ABCDEFGHIJKL");

    EXPECT_TRUE(RecordPrefixFill::isStampedDate("20241015"));
    for (const char *text : {"20240230", "20241315", "2024101", "2024101a"})
        EXPECT_FALSE(RecordPrefixFill::isStampedDate(text)) << text;
}

TEST(RecordPrefixFill, TagsOfNamesAndRacks)
{
    const QList<std::pair<QString, QString>> cases = {
        {"CAM_20241015_3", "CAM"}, {"CAM1_20241015", "CAM"}, {"A-CAM 2", "A"}, {"Deck3", "Deck"},
        {"20241015_D2", "D"},      {"cam b_x", "cam"},       {"3Deck", ""},    {"", ""},
    };
    for (const auto &[name, tag] : cases)
        EXPECT_EQ(RecordPrefixFill::tag(name), tag) << name.toStdString();

    EXPECT_EQ(RecordPrefixFill::rackTag({"CAM_20241015_1", "REC_20241015_2", "CAM_20241015_3", "REC_x"}),
              "CAM");
    EXPECT_EQ(RecordPrefixFill::rackTag({"REC_20241015_2", "CAM_20241015_1"}), "REC");
    EXPECT_EQ(RecordPrefixFill::corroboratedTag({"CAM_20241015_1"}, 2), "");
    EXPECT_EQ(RecordPrefixFill::corroboratedTag({"CAM_20241015_1", "CAM_20241015_2"}, 2), "CAM");

    EXPECT_EQ(RecordPrefixFill::unitNumber("CAM_20241015_7", "CAM"), 7);
    EXPECT_EQ(RecordPrefixFill::unitNumber("D12_20241015", "D"), 12);
    EXPECT_EQ(RecordPrefixFill::unitNumber("20241015_D12_X", "D"), 12);
    EXPECT_EQ(RecordPrefixFill::unitNumber("CAM_20241015_7", "REC"), std::nullopt);
    EXPECT_EQ(RecordPrefixFill::unitNumber("D_20241015", "D"), std::nullopt);
    EXPECT_EQ(RecordPrefixFill::unitNumber("CAM_20241015_7", ""), std::nullopt);
}

TEST(RecordPrefixFill, BuildsRebuildsRollsAndRepositionsNames)
{
    EXPECT_EQ(RecordPrefixFill::automaticName(" CAM\t", 3, october15, "a-1", utc), "CAM_20241015_3_A1");
    EXPECT_EQ(RecordPrefixFill::automaticName("CAM", 3, october15, "", utc), "CAM_20241015_3");
    EXPECT_EQ(RecordPrefixFill::automaticName("CAM2", 3, october15, "", utc), none);
    EXPECT_EQ(RecordPrefixFill::automaticName("CAM", std::nullopt, october15, "", utc), none);
    EXPECT_EQ(RecordPrefixFill::automaticName("", 3, october15, "", utc), none);

    EXPECT_EQ(RecordPrefixFill::rebuilt("CAM_20241014_3", 3, october15, "A1", utc), "CAM_20241015_3_A1");
    EXPECT_EQ(RecordPrefixFill::rebuilt("CAM_20241015_3_A1", 3, october15, "a1", utc), none);
    EXPECT_EQ(RecordPrefixFill::rebuilt("D3_20241014", 5, october15, "B", utc), "D5_20241015_B");
    EXPECT_EQ(RecordPrefixFill::rebuilt("20241014_D3_X", 5, october15, "", utc), "20241015_D5");
    EXPECT_EQ(RecordPrefixFill::rebuilt("hello", 3, october15, "", utc), none);
    EXPECT_EQ(RecordPrefixFill::rebuilt("CAM__20241014_3", 3, october15, "", utc), none);

    EXPECT_EQ(RecordPrefixFill::rolledOver("CAM_20241015_3_A1", october16, utc), "CAM_20241016_3_A1");
    EXPECT_EQ(RecordPrefixFill::rolledOver("D3_20241015_X", october16, utc), "D3_20241016_X");
    EXPECT_EQ(RecordPrefixFill::rolledOver("20241015_D3", october16, utc), "20241016_D3");
    EXPECT_EQ(RecordPrefixFill::rolledOver("CAM_20241016_3", october16, utc), none);
    EXPECT_EQ(RecordPrefixFill::rolledOver("CAM_3", october16, utc), none);

    EXPECT_EQ(RecordPrefixFill::withPosition("CAM_20241015_3", "b 2"), "CAM_20241015_3_B2");
    EXPECT_EQ(RecordPrefixFill::withPosition("CAM_20241015_3_A1", ""), "CAM_20241015_3");
    EXPECT_EQ(RecordPrefixFill::withPosition("D3_20241015_X", "Y"), "D3_20241015_Y");
    EXPECT_EQ(RecordPrefixFill::withPosition("CAM_20241015_3_A1", "a1"), none);
    EXPECT_EQ(RecordPrefixFill::withPosition("D3_20241015", ""), none);
}

TEST(RecordPrefixFill, StampsTheDayOfTheZoneGiven)
{
    const QTimeZone berlin("Europe/Berlin");
    const QDateTime halfPastMidnight(QDate(2024, 10, 16), QTime(0, 30), berlin);
    EXPECT_EQ(RecordPrefixFill::stamp(halfPastMidnight, berlin), "20241016");
    EXPECT_EQ(RecordPrefixFill::stamp(halfPastMidnight, utc), "20241015");
}

TEST(RecordPrefixFill, RecognisesWhatItWouldHaveWritten)
{
    EXPECT_TRUE(RecordPrefixFill::wouldHaveWritten("CAM_20241015_3", 3, "A1"));
    EXPECT_TRUE(RecordPrefixFill::wouldHaveWritten("CAM_20241015_3_A1", 3, "a-1"));
    EXPECT_TRUE(RecordPrefixFill::wouldHaveWritten("D3_20241015", 3, ""));
    EXPECT_TRUE(RecordPrefixFill::wouldHaveWritten("20241015_3_B", 3, "b"));
    EXPECT_FALSE(RecordPrefixFill::wouldHaveWritten("CAM_20241015_3_A1", 3, ""));
    EXPECT_FALSE(RecordPrefixFill::wouldHaveWritten("CAM_20241015_03", 3, ""));
    EXPECT_FALSE(RecordPrefixFill::wouldHaveWritten("D3_20241015", std::nullopt, ""));
    EXPECT_FALSE(RecordPrefixFill::wouldHaveWritten("CAM_20241015_3_", 3, ""));
}
