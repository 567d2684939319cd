#include "ATEMSessionHarness.h"
#include "ATEMSwitcherFixture.h"

#include <set>

namespace {

using Fixture = ATEMSwitcherFixture;
using Part = ATEMNumbering::Part;

// Everything the session holds that a report can add to.
struct Held {
    QMap<QString, QString> config;
    std::map<int, QMap<QString, QString>> blocks;
    ATEMSession::SuperSourceBoxes boxes;
    std::map<int, int> routing;
    bool operator==(const Held &) const = default;

    qsizetype entries() const
    {
        qsizetype count = config.size() + qsizetype(routing.size());
        for (const auto &[me, block] : blocks)
            count += 1 + block.size();
        for (const auto &[superSource, kept] : boxes)
            count += 1 + qsizetype(kept.size());
        return count;
    }
};

// A switcher that has said what it has: the fixture's topology, two keyers on each M/E and four
// boxes on its SuperSource, in the modern or the legacy SuperSource layout.
struct PartsTest : ATEMSessionHarness {
    static constexpr int keyers = 2;
    static constexpr int boxes = 4;
    const Fixture::Parts parts{};
    bool modern = true;

    // A new session, live and announced.
    void connect(bool modernLayout)
    {
        TearDown();
        SetUp();
        modern = modernLayout;
        goLive();
        const QByteArray boxCount =
            modern ? QByteArray::fromHex("00000400") : QByteArray::fromHex("04000000");
        feed(Fixture::version(2, modern ? 30 : 27) + Fixture::topology(parts, modern) +
             ATEMPacket::command("_MeC", QByteArray::fromHex("00020000")) +
             ATEMPacket::command("_MeC", QByteArray::fromHex("01020000")) +
             ATEMPacket::command("_SSC", boxCount) + Fixture::inputProperties(1, QStringLiteral("Camera 1")) +
             Fixture::initComplete());
        ASSERT_TRUE(session->announced());
        events.clear();
    }

    Held held() const
    {
        return {session->config(), session->blockConfig(), session->superSourceBoxes(),
                session->currentRouting()};
    }

    // How many of the part this switcher said it has (the most any has where it said nothing).
    int countOf(Part part) const
    {
        switch (part) {
        case Part::mixEffect:
            return parts.mixEffects;
        case Part::upstreamKeyer:
            return keyers;
        case Part::downstreamKeyer:
            return parts.downstreamKeyers;
        case Part::aux:
            return parts.aux;
        case Part::multiViewer:
            return modern ? parts.multiViewers : ATEMTopology::multiViewersAtMost;
        case Part::multiViewWindow:
            return ATEMTopology::windowsAtMost;
        case Part::superSource:
            return parts.superSources;
        case Part::box:
            return boxes;
        case Part::input:
            break;
        }
        return 0;
    }

    std::vector<ATEMNumbering> fieldsOf(const ATEMCommandLayout &layout) const
    {
        std::vector<ATEMNumbering> fields;
        for (const ATEMNumbering &field : layout.numbering) {
            if (field.appliesTo(modern))
                fields.push_back(field);
        }
        return fields;
    }

    static QByteArray body(const ATEMCommandLayout &layout, char filler)
    {
        return QByteArray(std::max(layout.minimum, 36), filler);
    }

    std::vector<RouterDriverEvent> feedAndTake(const char *name, const QByteArray &body)
    {
        events.clear();
        feed(ATEMPacket::command(name, body));
        return std::exchange(events, {});
    }
};

const std::vector<RouterDriverEvent> oneCut{DriverEvent::PartsUnknown{1}};

bool counted(const std::vector<RouterDriverEvent> &events)
{
    return std::any_of(events.cbegin(), events.cend(), [](const RouterDriverEvent &event) {
        return std::holds_alternative<DriverEvent::PartsUnknown>(event);
    });
}

} // namespace

// Every command read, every field that numbers a part, every value a byte can hold past what the
// switcher said it has: nothing is kept and each is counted; the last part it has is kept.
// Input identifiers are bounded by the records kept, which the input tests cover.
TEST_F(PartsTest, ReportsPastThePartsTheSwitcherHasAreCountedAndNotKept)
{
    for (const bool modernLayout : {true, false}) {
        for (const ATEMCommandLayout &layout : ATEMSession::commandLayouts()) {
            // Afresh for each, as a configuration block in range changes what the switcher has.
            connect(modernLayout);
            const std::vector<ATEMNumbering> fields = fieldsOf(layout);
            for (const ATEMNumbering &field : fields) {
                if (field.part == Part::input)
                    continue;
                const int count = countOf(field.part);
                const std::string where = std::string(layout.name) + " at " + std::to_string(field.offset) +
                    (modern ? " (modern)" : " (legacy)");
                QByteArray report = body(layout, '\x01');
                for (const ATEMNumbering &other : fields)
                    report[other.offset] = 0;
                report[field.offset] = char(count - 1);
                EXPECT_FALSE(counted(feedAndTake(layout.name, report))) << "the last part it has: " << where;
                const Held before = held();
                qsizetype cut = 0;
                for (int number = count; number < 256; ++number) {
                    report[field.offset] = char(number);
                    cut += feedAndTake(layout.name, report) == oneCut;
                }
                EXPECT_EQ(held(), before) << "kept: " << where;
                EXPECT_EQ(cut, 256 - count) << "counted, one a datagram: " << where;
            }
        }
    }
}

// The check above trusts the table's description of each command; this one holds the table to the
// handlers. Every byte of every command's body that the table does not call a number is sent
// with each of its 256 values: a byte a handler indexes by would make it keep a new entry for
// each, so an entry added without its numbering fields fails here. A byte may change one entry
// (a port type that makes an input a SuperSource's), no more.
TEST_F(PartsTest, OnlyTheBytesDescribedAsNumbersCanAddToWhatTheSessionHolds)
{
    for (const bool modernLayout : {true, false}) {
        for (const ATEMCommandLayout &layout : ATEMSession::commandLayouts()) {
            connect(modernLayout);
            std::set<qsizetype> numbers;
            for (const ATEMNumbering &field : fieldsOf(layout)) {
                for (int i = 0; i < field.width; ++i)
                    numbers.insert(field.offset + i);
            }
            const QByteArray zero = body(layout, '\0');
            for (qsizetype offset = 0; offset < zero.size(); ++offset) {
                if (numbers.contains(offset))
                    continue;
                feed(ATEMPacket::command(layout.name, zero));
                const qsizetype before = held().entries();
                QByteArray report = zero;
                for (int value = 1; value < 256; ++value) {
                    report[offset] = char(value);
                    feed(ATEMPacket::command(layout.name, report));
                }
                EXPECT_LE(held().entries() - before, 1)
                    << layout.name << " byte " << offset << (modern ? " (modern)" : " (legacy)");
            }
        }
    }
}
