#pragma once

#include <QtGlobal>

#include <algorithm>
#include <array>
#include <cstring>
#include <numeric>

// What each kind of device may make the application hold, and the longest the main thread may
// spend on one of its messages or polls, whatever the device sends. The README's "What each
// device may make it hold" shows the same table with the figures the hostile checks measure.
namespace BudgetTable {

struct Entry {
    const char *kind;
    // Peak heap above what the connected session held before the flood.
    qint64 heldMB;
    // The main thread's longest stall while the device floods it.
    qint64 stallMs;
    // Where the bytes are bounded as they enter.
    const char *enforcedAt;
    // What the kind's check measured at the worst its bounds allow (the largest of several runs on
    // the shared machine): held and longest stall, by the engine, and in the real application with
    // the kind's panel shown (over what the shown panel held before; none where no check shows it).
    double measuredMB = 0;
    qint64 measuredMs = 0;
    double shownMB = 0;
    qint64 shownMs = 0;
};

inline constexpr qint64 mb = 1024 * 1024;

// A quarter of a second on one message or poll is below what an operator notices as lag and far
// below the 2 s the hang watchdog records.
inline constexpr qint64 stallMs = 250;

// A kind that names its ports may hold 4,096 names a side of 256 characters (4 MB as text, held
// by its driver and its controller), the settings its kind may report and the block it is
// reading (1 MB), with room for the maps around them; a kind that reports only crosspoints or a
// few values holds its routing table of up to 4,096 ports a side and one line or frame. The
// figures after the bounds are what the checks measured at the worst input the bounds allow.
inline constexpr std::array entries{
    Entry{"Videohub", 32, stallMs,
          "VideohubProtocol portLimit, pendingLimit, VideohubParser configurationKeysLimit, "
          "configurationCharsLimit, kept, KeptValue keep, ReportBounds videohubSettings",
          26.4, 39, 24.2, 27},
    // Its fields, the clip list of the active slot (a reply of at most 1 MiB and 10,000 lines) and
    // the replies it keeps whole (64K characters each).
    Entry{"HyperDeck", 16, stallMs,
          "HyperDeckParser blockLimit, blockLineLimit, fieldLimit, fieldValueLimit, replyTextLimit, kept, "
          "KeptValue keep",
          15.4, 23, 23.1, 14},
    Entry{"SW-P-08", 8, stallMs, "SWP08Parser pendingLimit, SWP08Message portLimit, levelLimit", 7.4, 36, 8.1,
          42},
    Entry{"LW3", 32, stallMs, "LW3LineReader maxPending, LW3Parser maxPortNumber, kept, KeptValue keep", 22.5,
          22, 22.7, 28},
    Entry{"Quartz", 8, stallMs, "QuartzParser pendingLimit, QuartzMessage portLimit", 7.4, 12, 5.6, 81},
    Entry{"Extron", 8, stallMs,
          "ExtronSISLineReader maxPending, ExtronSIS largestSize, ExtronSISParser maxOutstandingTies", 6.8,
          17, 3.8, 15},
    Entry{"RCP-3", 8, stallMs, "UtahRCP3Parser portLimit", 7.2, 16, 5.4, 85},
    Entry{"Teranex", 16, stallMs,
          "TeranexBlockReader limit, TeranexConfig keyLimit, keyTextLimit, valueTextLimit, kept, KeptValue "
          "keep",
          7.4, 9, 6.3, 7},
    Entry{"ATEM", 8, stallMs, "ATEMSession inputLimit, commandLayouts", 1.0, 5, 1.3, 13},
    Entry{"PJLink", 8, stallMs, "PJLinkSession bufferLimit", 2.5, 2, 1.8, 2},
    Entry{"VISCA", 8, stallMs, "VISCAFramer partialLimit, VISCAController unacknowledgedLimit", 1.2, 2, 0.9,
          4},
    Entry{"OSC", 8, stallMs,
          "OSCRefusalLimit maxTracked, OSCServer datagramsPerTurn, OSCRouteLimit maxRecent, AppLog "
          "queuedCharactersCap"},
    Entry{"custom TCP", 8, stallMs, "CustomDeviceLog entryLimit, byteLimit", 0.6, 2, 0.6, 2},
    // A custom UDP device's replies are never read (only what is sent is logged): the system's
    // receive buffer holds them, the application nothing.
    Entry{"custom UDP", 8, stallMs, "not read: CustomDeviceDriver arms no receive on UDP", 0.1, 2, 0.1, 1},
    // A VISCA head over UDP holds one short message (24 bytes read of a datagram) at a time and
    // the head's state; 64 datagrams a turn cost far below a millisecond.
    Entry{"VISCA UDP", 8, stallMs, "UDPCameraTransport payloadLimit, datagramsPerTurn", 0.1, 1, 0.1, 1},
    // A Sony panel holds its identity (one answer of 2 KB) and each stand-in its camera's answer
    // of 2 KB; the relay reads one datagram per notice.
    Entry{"Sony panel", 8, stallMs,
          "SonyControllerDiscovery replyLimit, SonyEnquiry datagramsPerTurn, SonyVISCAProxy datagramLimit, "
          "enquiryLimit",
          0.1, 2, 0.1, 4},
    // An HTTP kind holds the answer it is reading (its client's bound in HttpBounds.h), that
    // answer read into a document, and what the driver and the controller keep of it. A KUMO
    // answer of 1 MiB is read into a JSON document of a few MiB; its names, 64 a side at most,
    // are read as it connects.
    Entry{"KUMO", 8, stallMs, "HttpIntake, HttpBounds kumoAnswer, KumoProtocol portLimit", 3.6, 6, 3.4, 31},
    // An Image Pro list answer of 4 MiB, its document, and its five lists of at most 1,000
    // entries (some 14,000 settings of texts of at most 256 characters) held by the driver (its
    // last answer and what it published) and by the controller.
    Entry{"Image Pro", 32, stallMs,
          "HttpIntake, HttpBounds imageProReply, ImageProConfig listLimit, ImageProDriver reportSliceKeys, "
          "ReportBounds imageProSettings",
          22.1, 22, 19.5, 60},
    // Its parameter list of at most 4 MiB, read once as it connects, a part at a time on a pool
    // thread, keeping the descriptors of the parameters it reads; one parameter answer of 64 KiB.
    Entry{"Ki Pro", 8, stallMs, "HttpIntake, HttpBounds kiProList, kiProAnswer, KiProConfig wholeReadLimit",
          4.7, 8, 0.2, 7},
    // Answers of 64 KiB to the head's commands and, on a client of their own, to its tally lamps,
    // several lamp commands in flight at once when the links change them faster than it answers.
    Entry{"Panasonic AW", 8, stallMs, "HttpIntake, HttpBounds panasonicAWReply, tallyAnswer", 0.6, 6, 0.5, 3},
    Entry{"Panasonic panel", 4, stallMs, "HttpIntake, HttpBounds panelBody", 0.3, 4, 0.2, 4},
    Entry{"Canon panel", 4, stallMs, "HttpIntake, HttpBounds panelBody", 0.4, 3, 0.3, 6},
};

// The peers and services that are no device: checked one at a time, since none runs beside the
// device floods in the all-at-once check.
inline constexpr std::array services{
    // Nearby copies that ask this one: eight places a service, each reading one request of 16 KB and
    // answering a WHO of 64 booleans or an OFFER of a few counts; thirty connections taken a turn.
    Entry{"nearby copies, asked", 8, stallMs, "PeerSync requestLimit, servedPlaces, connectionsPerTurn"},
    // Nearby copies this one asks: a WHO batch goes to eight copies, an OFFER to each listed one, and
    // each reply is read to its verb's limit of 16 KB.
    Entry{"nearby copies, answering", 8, stallMs, "PeerExchange shortReplyLimit, PeerSync offersAsked_"},
    // The report service answers one upload at a time with at most 64 KiB, read as JSON (about twenty
    // times its size for a moment); an acceptance leaves at most 8 KB with the sent report.
    Entry{"report service", 8, stallMs, "HttpBounds reportAnswer, ReportUploader textLimit, refusedLimit"},
    // The update feed is read once per check: at most 1 MiB, held again as text twice over while its
    // first item is read (4 MiB), for a version and build of at most 64 characters each; the box that
    // tells the outcome is about 2 MB more.
    Entry{"update feed", 16, stallMs, "HttpBounds updateFeed, AppcastLatestItem textLimit"},
};

// A deck's offload side, checked on its own (its listing is not part of the floods at once): a
// listing is charged to its 32 MB as it is read, and the engine keeps the clips it applies and the
// text it publishes of them beside it, so the offload may hold twice that. Its check runs the
// engine on the main thread, which the application gives a thread of its own: the stall measured
// is the engine's turn that applies and publishes a listing of tens of thousands of clips, allowed
// a quarter of the watchdog's 2 s.
inline constexpr Entry hyperDeckOffload{
    "HyperDeck offload", 64, 500,
    "DeckListing Limits, FTPClient maxLine and maxReply, ClipCopy, FTPDestination subfolderHeldBytes"};

// The views that read every setting or name of a device (the sidebar's rows of many devices, the
// device's panel and, for a deck, its settings and connections sheets with everything it reported
// unfolded; a router's port search fields over its renamed ports), opened once the device holds
// its most settings or names: what they make of them, while every block replaces the oldest.
inline constexpr Entry settingsViews{"views of a device's most settings", 16, stallMs,
                                     "DeckEverythingList, RowHeights"};

// All kinds at once may hold what each may, together. Their floods share the main thread's
// turns, so one turn may wait on each of them: at most half the time the watchdog calls a hang.
inline constexpr qint64 allHeldMB =
    std::accumulate(entries.begin(), entries.end(), qint64(0),
                    [](qint64 sum, const Entry &entry) { return sum + entry.heldMB; });
inline constexpr qint64 allStallMs = 1000;
// What the check of all kinds at once measured: by the engine, and in the real application with
// the largest Videohub's panel shown, eight OSC senders and panels from 200 addresses beside them.
inline constexpr double allMeasuredMB = 105.7;
inline constexpr qint64 allMeasuredMs = 115;
inline constexpr double allShownMB = 115.2;
inline constexpr qint64 allShownMs = 442;

inline const Entry *find(const char *kind)
{
    const auto named = [&](const Entry &entry) { return std::strcmp(entry.kind, kind) == 0; };
    if (const auto found = std::find_if(entries.begin(), entries.end(), named); found != entries.end())
        return &*found;
    const auto found = std::find_if(services.begin(), services.end(), named);
    return found == services.end() ? nullptr : &*found;
}

} // namespace BudgetTable
