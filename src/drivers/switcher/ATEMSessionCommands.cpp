/*
 * Turns the command blocks received from the switcher into session state and settings. apply()
 * finds a block's name in one static table, checks the body's length and then the part numbers it
 * carries, and hands it to the handler for its family. Order matters: the version and topology
 * blocks decide how later bodies are read and which part numbers are accepted. Input records and
 * tallies may come in either order, because both work from the sorted lists superSourceInputIDs_
 * and programSources_ and each fills in what the other left open.
 */
#include "drivers/switcher/ATEMConfig.h"
#include "drivers/switcher/ATEMPacket.h"
#include "drivers/switcher/ATEMSession.h"
#include "drivers/switcher/ATEMSuperSourceReports.h"

#include "core/Clock.h"

#include <algorithm>
#include <iterator>
#include <vector>

// What each block the switcher sends changes in the session. A body shorter than its command
// needs is dropped whole; unknown names are ignored.
namespace {

// tMxP, tDpP, tWpP and tDvP must stay next to each other in this order, because applyTransition()
// subtracts tMxP from the row to get the transition style: tDpP gives 1, tWpP 2 and tDvP 3.
enum Row {
    pin = 1,
    ver,
    top,
    meC,
    tlSr,
    ssc,
    ssrc,
    ssbd,
    ssbp,
    inPr,
    inCm,
    prgI,
    prvI,
    ftbS,
    dskS,
    dskP,
    keOn,
    trSS,
    trPr,
    tMxP,
    tDpP,
    tWpP,
    tDvP,
    keBP,
    dskB,
    trPs,
    auxS,
    mvPr,
    mvIn,
};

using Part = ATEMNumbering::Part;
using Layout = ATEMNumbering::Layout;

// Describes a one-byte number at the given offset. With Layout::either the field is checked under
// both SuperSource layouts; modern or legacy limits it to one of them.
constexpr ATEMNumbering numbers(Part part, qsizetype offset, Layout layout = Layout::either)
{
    return {offset, 1, part, layout};
}

const ATEMNumbering mixEffect = numbers(Part::mixEffect, 0);
// The keyer number is in byte 1 because byte 0 holds the M/E that owns it.
const ATEMNumbering upstreamKeyer = numbers(Part::upstreamKeyer, 1);
const ATEMNumbering downstreamKeyer = numbers(Part::downstreamKeyer, 0);

// Each command read, with its body's layout: a handler that indexes by a number the switcher
// names has that field described here, where the bounds check reads it.
struct Handling {
    Row row;
    ATEMCommandLayout layout;
};

// The number after the name is the shortest body accepted, not the full length: handlers that read
// further, as for DskP and InPr, test the size themselves. Numbering fields are listed owner
// first, M/E before keyer and SuperSource before box, since numbersKnownParts() uses each number
// as the owner of the next.
const std::vector<Handling> &table()
{
    static const std::vector<Handling> rows{
        {pin, {"_pin", 0, {}}},
        {ver, {"_ver", 4, {}}},
        {top, {"_top", 4, {}}},
        {meC, {"_MeC", 2, {mixEffect}}},
        {tlSr, {"TlSr", 2, {}}},
        {inPr, {"InPr", 22, {{0, 2, Part::input}}}},
        {inCm, {"InCm", 0, {}}},
        {prgI, {"PrgI", 4, {mixEffect}}},
        {prvI, {"PrvI", 4, {mixEffect}}},
        {ftbS, {"FtbS", 3, {mixEffect}}},
        {dskS, {"DskS", 3, {downstreamKeyer}}},
        {dskP, {"DskP", 2, {downstreamKeyer}}},
        {keOn, {"KeOn", 3, {mixEffect, upstreamKeyer}}},
        {trSS, {"TrSS", 3, {mixEffect}}},
        {trPr, {"TrPr", 2, {mixEffect}}},
        {tMxP, {"TMxP", 2, {mixEffect}}},
        {tDpP, {"TDpP", 2, {mixEffect}}},
        {tWpP, {"TWpP", 2, {mixEffect}}},
        {tDvP, {"TDvP", 2, {mixEffect}}},
        {keBP, {"KeBP", 12, {mixEffect, upstreamKeyer}}},
        {dskB, {"DskB", 6, {downstreamKeyer}}},
        {trPs, {"TrPs", 6, {mixEffect}}},
        {auxS, {"AuxS", 4, {numbers(Part::aux, 0)}}},
        {mvPr, {"MvPr", 2, {numbers(Part::multiViewer, 0)}}},
        {mvIn, {"MvIn", 4, {numbers(Part::multiViewer, 0), numbers(Part::multiViewWindow, 1)}}},
        // The older configuration block is one byte, the box count of the only SuperSource.
        {ssc, {"_SSC", 1, {numbers(Part::superSource, 0, Layout::modern)}}},
        {ssrc, {"SSrc", ATEMPacket::superSourceArtMinimum, {numbers(Part::superSource, 0)}}},
        {ssbd, {"SSBd", ATEMPacket::superSourceBorderMinimum, {numbers(Part::superSource, 0)}}},
        {ssbp,
         {"SSBP",
          ATEMPacket::superSourceBoxLegacyMinimum,
          {numbers(Part::superSource, 0, Layout::modern), numbers(Part::box, 1, Layout::modern),
           numbers(Part::box, 0, Layout::legacy)}}},
    };
    return rows;
}

// Index from command name to table row. It stores pointers into the vector of table(), which must
// therefore never grow or move once built; being a const static, it doesn't.
const QHash<QString, const Handling *> &handlings()
{
    static const QHash<QString, const Handling *> byName = [] {
        QHash<QString, const Handling *> names;
        for (const Handling &handling : table())
            names.insert(QString::fromLatin1(handling.layout.name), &handling);
        return names;
    }();
    return byName;
}

// An offset past the end reads as 0. The cast to quint8 keeps high bytes positive: 0xFF gives 255,
// not -1.
int byteAt(const QByteArray &body, qsizetype offset)
{
    return offset < body.size() ? quint8(body[offset]) : 0;
}

bool flagAt(const QByteArray &body, qsizetype offset)
{
    return byteAt(body, offset) != 0;
}

QString number(int value)
{
    return QString::number(value);
}

// Builds a dotted key: "dsk", 2 and "tie" give "dsk.2.tie". Callers pass the keyer counted from 1.
QString keyerKey(const char *family, int keyer, const char *field)
{
    return QLatin1String(family) + QLatin1Char('.') + number(keyer) + QLatin1Char('.') + QLatin1String(field);
}

// {1, 2, 10} becomes "1,2,10", and an empty list becomes an empty string. The order is kept, so
// lists compared as text must be sorted first.
QString joined(const std::vector<int> &ids)
{
    QString text;
    for (const int id : ids) {
        if (!text.isEmpty())
            text.append(QLatin1Char(','));
        text.append(number(id));
    }
    return text;
}

// True when the id was new.
bool insertSorted(std::vector<int> &ids, int id)
{
    // The ids must already be in ascending order; inserting at the lower bound keeps them so.
    // Adding 3 to {1, 5} gives {1, 3, 5}.
    const auto at = std::lower_bound(ids.begin(), ids.end(), id);
    if (at != ids.end() && *at == id)
        return false;
    ids.insert(at, id);
    return true;
}

} // namespace

// Built from the same table that apply() reads, so a command added there appears here too.
const QList<ATEMCommandLayout> &ATEMSession::commandLayouts()
{
    static const QList<ATEMCommandLayout> layouts = [] {
        QList<ATEMCommandLayout> all;
        for (const Handling &handling : table())
            all.append(handling.layout);
        return all;
    }();
    return layouts;
}

// The length is tested before the numbers, so the numbering fields are read only from a body of at
// least the minimum size. The handlers rely on both tests and index their maps without repeating
// them.
void ATEMSession::apply(const QString &name, const QByteArray &body)
{
    const auto found = handlings().constFind(name);
    if (found == handlings().cend() || body.size() < (*found)->layout.minimum)
        return;
    // A block that names a part beyond the known topology changes nothing but this counter.
    if (!numbersKnownParts((*found)->layout, body)) {
        ++partsUnknown_;
        return;
    }
    const Row row = (*found)->row;
    switch (row) {
    case pin:
        // The model name is taken from at most the first 44 bytes; a shorter body limits the
        // length to its own size.
        model_ = ATEMPacket::string(body, 0, std::min<qsizetype>(body.size(), 44));
        applyModelProfile();
        return;
    case ver:
        applyVersion(body);
        return;
    case top:
        auxCount_ = byteAt(body, 3);
        // The reader is told whether the protocol is at least 2.30, so the version block has to be
        // applied before this one.
        topology_.readTop(body, protocolAtLeast(2, 30));
        return;
    case meC:
        // Later keyer numbers for this M/E are checked against this count.
        topology_.keyersByME[byteAt(body, 0)] = byteAt(body, 1);
        return;
    case tlSr:
        applyTally(body);
        return;
    case inPr:
        applyInput(body);
        return;
    case inCm:
        initComplete_ = true;
        return;
    case prgI:
    case prvI:
        applyBus(row == prgI, body);
        return;
    case auxS:
        applyAux(body);
        return;
    case ftbS:
        setBlockFlag(byteAt(body, 0), QStringLiteral("ftb.active"), flagAt(body, 1));
        setBlockFlag(byteAt(body, 0), QStringLiteral("ftb.transitioning"), flagAt(body, 2));
        publishConfig();
        return;
    case dskS:
    case dskP:
    case dskB:
        applyDownstream(row, body);
        return;
    case keOn:
    case keBP:
        applyUpstream(row, body);
        return;
    case mvPr:
    case mvIn:
        applyMultiView(row, body);
        return;
    case ssc:
        applySuperSourceConfig(body);
        return;
    case ssbp:
        applySuperSourceBox(body);
        return;
    case ssrc:
    case ssbd:
        applySuperSourceLook(row, body);
        return;
    // The rows left over are trSS, trPr, trPs and the four rate commands. A new row without a case
    // of its own would also land here and be taken for a transition rate.
    default:
        applyTransition(row, body);
        return;
    }
}

// Checks each numbered field against the count of its part. For a KeOn body starting 1, 2 the M/E
// number 1 must be below the M/E count, and then 2 must be below the keyer count of M/E 1.
bool ATEMSession::numbersKnownParts(const ATEMCommandLayout &layout, const QByteArray &body) const
{
    int owner = 0; // the M/E of a keyer, the SuperSource of a box
    for (const ATEMNumbering &field : layout.numbering) {
        // A field of the other SuperSource layout is skipped and leaves the owner alone. A legacy
        // box report names no SuperSource, so its box is checked against SuperSource 0.
        if (!field.appliesTo(modernSuperSourceLayout_))
            continue;
        const int number = field.read(body);
        if (field.part == Part::input) {
            // Inputs have no count in the topology. An id seen before passes, and a new one passes
            // only while fewer than inputLimit are recorded, which bounds the growth of the input
            // maps.
            if (!inputRecords_.contains(number) && size_t(inputRecords_.size()) >= inputLimit)
                return false;
        } else if (number >= topology_.count(field.part, owner, profile_)) {
            return false;
        }
        owner = number;
    }
    return true;
}

void ATEMSession::applyVersion(const QByteArray &body)
{
    // A body of 0, 2, 0, 28 gives "2.28".
    const int major = byteAt(body, 1);
    const int minor = byteAt(body, 3);
    protocol_ = std::pair(major, minor);
    setConfig(QStringLiteral("device.protocol"), number(major) + QLatin1Char('.') + number(minor));
    // The modern layout starts at 2.28. The parts are compared as whole numbers, so 2.9 is older
    // than 2.28. This flag steers the numbering check and the SuperSource decoding of the blocks
    // that follow.
    modernSuperSourceLayout_ = major >= 3 || (major == 2 && minor >= 28);
}

// The source is stored for every M/E, but routing is emitted only for the selected one and only
// once the session is announced.
void ATEMSession::applyBus(bool program, const QByteArray &body)
{
    const int me = byteAt(body, 0);
    noteME(me);
    (program ? programByME_ : previewByME_)[me] = ATEMPacket::sourceId(body);
    if (announced_ && me == selectedME_)
        emitRouting();
}

// Unlike the M/E buses, an aux change emits routing whichever M/E is selected.
void ATEMSession::applyAux(const QByteArray &body)
{
    auxRouting_[byteAt(body, 0)] = ATEMPacket::sourceId(body);
    if (announced_)
        emitRouting();
}

void ATEMSession::applyInput(const QByteArray &body)
{
    const int id = ATEMPacket::readBigEndian(body, 0);
    // The id is recorded even when the name is empty, so it counts towards inputLimit and a repeat
    // of the record is accepted.
    inputRecords_.insert(id);
    const QString name = ATEMPacket::string(body, 2, 20);
    // An empty name leaves the earlier one in place and doesn't start the first-input time.
    if (!name.isEmpty()) {
        inputs_[id] = name;
        if (!firstInputAt_)
            firstInputAt_ = Clock::monotonicMs();
        // A named input that turns up after the announcement makes the state due again. Within a
        // datagram only the mark is set, so several new inputs don't publish one by one.
        if (announced_ && !announcedInputs_.contains(id)) {
            stateDue_ = true;
            if (!inDatagram_)
                publishDatagram();
        }
    }
    // Byte 34 is the last one read below, hence 35 bytes. A shorter record has still updated the
    // name above.
    if (body.size() < 35)
        return;
    const auto found = std::lower_bound(superSourceInputIDs_.begin(), superSourceInputIDs_.end(), id);
    if (byteAt(body, 32) == 6 && (found == superSourceInputIDs_.end() || *found != id)) {
        // The position is worked out before the insert, which invalidates the iterator.
        const size_t at = size_t(found - superSourceInputIDs_.begin());
        superSourceInputIDs_.insert(found, id);
        // An insert shifts every later id by one, so the keys from the lowest changed position on
        // are out of date. With ids {10, 30}, a new 20 goes to position 1: positions 1 and 2 are
        // rewritten and 0 is left alone.
        superSourceIDsFrom_ = std::min(superSourceIDsFrom_.value_or(at), at);
    }
    // The lists are written with the first record and then only when they grew, so a record
    // repeated as it was rewrites nothing.
    const int availability = byteAt(body, 34);
    // The two inserts are separate statements on purpose: joined by || in one condition, a grown
    // box list would keep the id out of the art list.
    const bool boxGrew = (availability & 0x08) && insertSorted(boxEligibleSources_, id);
    const bool artGrew = (availability & 0x04) && insertSorted(artEligibleSources_, id);
    if (boxGrew || artGrew || !config_.contains(QStringLiteral("ssrc.sources.box")))
        sourceListsDue_ = true;
    if (!inDatagram_)
        writeSuperSourceLists();
}

// Both marks are cleared as they are read, so a second call with nothing new writes nothing.
void ATEMSession::writeSuperSourceLists()
{
    // The keys from the first new SuperSource on, and the joined lists, once for all the records
    // of a datagram.
    if (const std::optional<size_t> from = std::exchange(superSourceIDsFrom_, std::nullopt)) {
        for (size_t i = *from; i < superSourceInputIDs_.size(); ++i) {
            setConfig(QStringLiteral("ssrc.") + number(int(i)) + QStringLiteral(".inputid"),
                      number(superSourceInputIDs_[i]));
            // Until the first tally it isn't known what is on program, so no flag is written here;
            // noteProgram() writes them when that tally arrives.
            if (tallySeen_)
                writeOnProgram(i);
        }
    }
    if (std::exchange(sourceListsDue_, false)) {
        setConfig(QStringLiteral("ssrc.sources.box"), joined(boxEligibleSources_));
        setConfig(QStringLiteral("ssrc.sources.art"), joined(artEligibleSources_));
    }
}

// Needs a valid index into superSourceInputIDs_ and a sorted programSources_. The value is "1" or
// "0", where setBlockFlag() writes "true" or "false".
void ATEMSession::writeOnProgram(size_t position)
{
    const bool on =
        std::binary_search(programSources_.begin(), programSources_.end(), superSourceInputIDs_[position]);
    setConfig(QStringLiteral("ssrc.") + number(int(position)) + QStringLiteral(".onprogram"),
              on ? QStringLiteral("1") : QStringLiteral("0"));
}

// The body is a two-byte count followed by three bytes per source: two for the id and one for
// flags. A count of 2 needs 8 bytes, with entries at offsets 2 and 5 and flags at 4 and 7.
void ATEMSession::applyTally(const QByteArray &body)
{
    const int count = ATEMPacket::readBigEndian(body, 0);
    // A count larger than the body can hold drops the whole tally, before the loop could read past
    // the end.
    if (body.size() < 2 + 3 * qsizetype(count))
        return;
    std::vector<int> program;
    std::vector<int> preview;
    for (int i = 0; i < count; ++i) {
        const int source = ATEMPacket::readBigEndian(body, 2 + 3 * i);
        const int flags = byteAt(body, 4 + 3 * i);
        if (flags & 0x01)
            program.push_back(source);
        // A source with both bits set goes into both lists.
        if (flags & 0x02)
            preview.push_back(source);
    }
    // Sorting and removing duplicates makes equal sets give equal text whatever order they were
    // sent in. The set difference and binary search on the program list also need it sorted.
    std::sort(program.begin(), program.end());
    program.erase(std::unique(program.begin(), program.end()), program.end());
    std::sort(preview.begin(), preview.end());
    preview.erase(std::unique(preview.begin(), preview.end()), preview.end());

    const QString programText = joined(program);
    const QString previewText = joined(preview);
    const auto programKey = config_.constFind(QStringLiteral("tally.program"));
    const auto previewKey = config_.constFind(QStringLiteral("tally.preview"));
    // A missing key counts as a change, so the first tally is written even when both lists are
    // empty.
    const bool unchanged = programKey != config_.cend() && previewKey != config_.cend() &&
        *programKey == programText && *previewKey == previewText;
    if (!unchanged) {
        setConfig(QStringLiteral("tally.program"), programText);
        setConfig(QStringLiteral("tally.preview"), previewText);
    }
    // The list is moved away here, so its text has to be built before. The call is made for an
    // unchanged tally too, since it keeps the list later SuperSource inputs are compared with.
    const bool superSourcesMoved = noteProgram(std::move(program));
    if (!unchanged || superSourcesMoved)
        publishConfig();
}

// Only the SuperSources whose source came onto or left program are rewritten, so a tally costs
// what it lists, not what the switcher reported before it.
bool ATEMSession::noteProgram(std::vector<int> program)
{
    // The symmetric difference holds the ids found in just one of the two lists: {1, 2} followed
    // by {2, 3} gives {1, 3}. It must be taken before the old list is replaced, while
    // writeOnProgram() needs the new list in place.
    std::vector<int> moved;
    std::set_symmetric_difference(programSources_.begin(), programSources_.end(), program.begin(),
                                  program.end(), std::back_inserter(moved));
    programSources_ = std::move(program);
    // On the first tally no SuperSource has a flag yet, so they are all written, including those
    // that are off program.
    if (!std::exchange(tallySeen_, true)) {
        for (size_t i = 0; i < superSourceInputIDs_.size(); ++i)
            writeOnProgram(i);
        return !superSourceInputIDs_.empty();
    }
    bool any = false;
    for (const int source : moved) {
        const auto found = std::lower_bound(superSourceInputIDs_.begin(), superSourceInputIDs_.end(), source);
        if (found != superSourceInputIDs_.end() && *found == source) {
            writeOnProgram(size_t(found - superSourceInputIDs_.begin()));
            any = true;
        }
    }
    return any;
}

void ATEMSession::applyDownstream(int row, const QByteArray &body)
{
    // The switcher counts keyers from 0 and the keys count from 1: byte value 0 writes
    // "dsk.1.onair". The same number then serves as the count.
    const int keyer = byteAt(body, 0) + 1;
    if (row == dskS) {
        setFlag(keyerKey("dsk", keyer, "onair"), flagAt(body, 1));
        raiseCount(QStringLiteral("dsk.count"), keyer);
    } else if (row == dskP) {
        setFlag(keyerKey("dsk", keyer, "tie"), flagAt(body, 1));
        // The tie flag needs only two bytes; the key settings are read only from a body of 10
        // bytes or more.
        if (body.size() >= 10) {
            setFlag(keyerKey("dsk", keyer, "premultiplied"), flagAt(body, 3));
            setConfig(keyerKey("dsk", keyer, "clip"), number(ATEMPacket::readBigEndian(body, 4)));
            setConfig(keyerKey("dsk", keyer, "gain"), number(ATEMPacket::readBigEndian(body, 6)));
        }
    } else {
        setConfig(keyerKey("dsk", keyer, "fill"), number(ATEMPacket::readBigEndian(body, 2)));
        setConfig(keyerKey("dsk", keyer, "cut"), number(ATEMPacket::readBigEndian(body, 4)));
    }
    publishConfig();
}

void ATEMSession::applyUpstream(int row, const QByteArray &body)
{
    const int keyer = byteAt(body, 1) + 1;
    if (row == keOn) {
        const int me = byteAt(body, 0);
        noteME(me);
        const bool on = flagAt(body, 2);
        // The on-air state is written twice: under a key that names the M/E, whichever is
        // selected, and as a block setting that reaches the shared "usk" key only for the selected
        // M/E.
        setFlag(ATEMConfig::uskOnAir(me, keyer), on);
        setBlockFlag(me, keyerKey("usk", keyer, "onair"), on);
        // The shared count follows the selected M/E, so keyers of another one must not raise it.
        if (me == selectedME_)
            raiseCount(QStringLiteral("usk.count"), keyer);
    } else {
        const int me = byteAt(body, 0);
        setBlockConfig(me, keyerKey("usk", keyer, "type"), number(byteAt(body, 2)));
        setBlockConfig(me, keyerKey("usk", keyer, "fill"), number(ATEMPacket::readBigEndian(body, 6)));
        setBlockConfig(me, keyerKey("usk", keyer, "cut"), number(ATEMPacket::readBigEndian(body, 8)));
    }
    publishConfig();
}

void ATEMSession::applyTransition(int row, const QByteArray &body)
{
    const int me = byteAt(body, 0);
    switch (row) {
    case trSS:
        setBlockConfig(me, QStringLiteral("transition.style"), number(byteAt(body, 1)));
        setBlockConfig(me, QStringLiteral("transition.next"), number(byteAt(body, 2)));
        break;
    case trPr:
        setBlockFlag(me, QStringLiteral("transition.preview"), flagAt(body, 1));
        break;
    case trPs:
        setBlockFlag(me, QStringLiteral("transition.active"), flagAt(body, 1));
        // The position is a two-byte value at offset 4, which is why the table asks for 6 bytes.
        setBlockConfig(me, QStringLiteral("transition.position"), number(ATEMPacket::readBigEndian(body, 4)));
        break;
    case tMxP:
        setBlockConfig(me, ATEMConfig::rate(ATEMConfig::Style::mix), number(byteAt(body, 1)));
        // The mix rate, in byte 1, also fills the general "transition.rate" key; the other styles
        // write only their own.
        setBlockConfig(me, QStringLiteral("transition.rate"), number(byteAt(body, 1)));
        break;
    default: // dip, wipe and DVE carry their rate in byte 2
        setBlockConfig(me, ATEMConfig::rate(row - tMxP), number(byteAt(body, 2)));
        break;
    }
    publishConfig();
}

void ATEMSession::setBlockConfig(int me, const QString &key, const QString &value)
{
    // Each block keeps its own transition and fade state; the shared keys show the driven one's,
    // so the panel never computes a command from another block's state.
    blockConfig_[me].insert(key, value);
    if (me == selectedME_)
        setConfig(key, value);
}

void ATEMSession::setBlockFlag(int me, const QString &key, bool on)
{
    setBlockConfig(me, key, on ? QStringLiteral("true") : QStringLiteral("false"));
}

void ATEMSession::applyMultiView(int row, const QByteArray &body)
{
    const int mv = byteAt(body, 0);
    // The layout belongs to the whole multiviewer, while the other command sets the source of one
    // window, named in byte 1.
    if (row == mvPr)
        setConfig(QStringLiteral("mv.") + number(mv) + QStringLiteral(".layout"), number(byteAt(body, 1)));
    else
        setConfig(ATEMConfig::multiViewWindow(mv, byteAt(body, 1)),
                  number(ATEMPacket::readBigEndian(body, 2)));
    noteMultiViewer(mv);
    publishConfig();
}

void ATEMSession::applySuperSourceConfig(const QByteArray &body)
{
    // The table's minimum of 1 fits the older block. The modern one has its box count in byte 2
    // and so needs 3 bytes.
    if (modernSuperSourceLayout_ && body.size() < 3)
        return;
    const int superSource = modernSuperSourceLayout_ ? byteAt(body, 0) : 0;
    const int boxCount = byteAt(body, modernSuperSourceLayout_ ? 2 : 0);
    // A count of 0 is ignored and the earlier count stands.
    if (boxCount == 0)
        return;
    topology_.boxesBySuperSource[superSource] = boxCount;
    // Indexing creates an empty entry, so this SuperSource is included in "ssrc.count" before a
    // box of it is reported.
    superSourceBoxes_[superSource];
    noteSuperSourceCounts(boxCount);
    publishConfig();
}

void ATEMSession::applySuperSourceBox(const QByteArray &body)
{
    const auto report = ATEMPacket::decodeSuperSourceBox(body, modernSuperSourceLayout_);
    if (!report)
        return;
    superSourceBoxes_[report->superSource][report->index] = report->box;
    setConfig(ATEMConfig::superSourceBoxKey(report->superSource, report->index),
              report->box.wireDescription());
    noteSuperSourceCounts(std::nullopt);
    // Publishing goes through this callback rather than straight to publishConfig(), so that a
    // SuperSource writer can space out bursts of box reports.
    boxesReported();
}

void ATEMSession::applySuperSourceLook(int row, const QByteArray &body)
{
    if (row == ssrc) {
        // Art is decoded only in the modern layout; in the older one the block is dropped without
        // a change.
        const auto report = modernSuperSourceLayout_ ? ATEMPacket::decodeSuperSourceArt(body) : std::nullopt;
        if (!report)
            return;
        setConfig(QStringLiteral("ssrc.") + number(report->superSource) + QStringLiteral(".art"),
                  report->art.wireDescription());
    } else {
        const auto report = ATEMPacket::decodeSuperSourceBorder(body);
        if (!report)
            return;
        setConfig(QStringLiteral("ssrc.") + number(report->superSource) + QStringLiteral(".border"),
                  report->border.wireDescription());
    }
    publishConfig();
}

// "ssrc.box.count" is what the switcher's configuration said, or after a box report the largest
// number of boxes known for any one SuperSource.
void ATEMSession::noteSuperSourceCounts(std::optional<int> boxCount)
{
    setConfig(QStringLiteral("ssrc.count"), number(int(superSourceBoxes_.size())));
    if (!boxCount) {
        size_t largest = 0;
        // With four boxes known for SuperSource 0 and two for SuperSource 1 the result is 4, not
        // 6.
        for (const auto &[superSource, boxes] : superSourceBoxes_)
            largest = std::max(largest, boxes.size());
        boxCount = int(largest);
    }
    setConfig(QStringLiteral("ssrc.box.count"), number(*boxCount));
}
