#include "core/RouterVendor.h"

#include "core/PTZModel.h"
#include "core/TextRules.h"

#include <array>

namespace {

struct VendorRow {
    QStringView raw;
    QStringView displayName;
    QStringView shortName;
    DeviceKind kind;
    int standardPort;
    QStringView symbol;
    Tint tint;
    QStringView subtitle;
};

constexpr int vendorCount = static_cast<int>(RouterVendor::canonController) + 1;

// One row per type, in declaration order.
constexpr std::array<VendorRow, vendorCount> rows{{
    {u"simulator", u"Simulator", u"Simulator", DeviceKind::router, 0, u"waveform.path", Tint::blue,
     u"In-memory demo device"},
    {u"blackmagicVideohub", u"Blackmagic Videohub", u"Videohub", DeviceKind::router, 9990,
     u"rectangle.connected.to.line.below", Tint::blue, u"Videohub / ATEM Constellation"},
    {u"rossUltrix", u"Ross Ultrix", u"Ultrix", DeviceKind::router, 2000, u"square.grid.3x3.fill",
     Tint::purple, u"Ultrix routers, over Pro-Bel SW-P-08"},
    {u"ajaKumo", u"AJA KUMO", u"KUMO", DeviceKind::router, 80, u"network", Tint::teal, u"KUMO SDI routers"},
    {u"genericSWP08", u"Generic SW-P-08", u"SW-P-08", DeviceKind::router, 2000,
     u"point.3.connected.trianglepath.dotted", Tint::indigo, u"Any router speaking Pro-Bel SW-P-08"},
    {u"lightware", u"Lightware MX2", u"MX2", DeviceKind::router, 6107, u"square.grid.4x3.fill", Tint::mint,
     u"MX2 matrix routers"},
    {u"extronXTP", u"Extron XTP", u"XTP", DeviceKind::router, 23, u"squareshape.split.3x3", Tint::orange,
     u"XTP II CrossPoint, over SIS"},
    {u"evertzQuartz", u"Evertz (Quartz)", u"Quartz", DeviceKind::router, 23, u"rectangle.split.3x3",
     Tint::cyan, u"Routers speaking Quartz Type-1"},
    {u"blackmagicMultiView", u"Blackmagic MultiView", u"MultiView", DeviceKind::multiView, 9990,
     u"square.grid.2x2.fill", Tint::orange, u"MultiView 16"},
    {u"blackmagicTeranex", u"Blackmagic Teranex", u"Teranex", DeviceKind::converter, 9800,
     u"slider.horizontal.below.rectangle", Tint::pink, u"Teranex AV2 converter"},
    {u"blackmagicCapture", u"Blackmagic I/O", u"I/O", DeviceKind::captureCard, 0, u"rectangle.badge.plus",
     Tint::yellow, u"UltraStudio / DeckLink, in this computer"},
    {u"blackmagicHyperDeck", u"Blackmagic HyperDeck", u"HyperDeck", DeviceKind::deck, 9993, u"recordingtape",
     Tint::red, u"HyperDeck Studio / Extreme / Shuttle"},
    {u"blackmagicATEM", u"Blackmagic ATEM", u"ATEM", DeviceKind::switcher, 9910, u"slider.horizontal.3",
     Tint::green, u"ATEM Mini / Constellation / Television Studio"},
    {u"custom", u"Custom Device", u"Custom", DeviceKind::custom, 23, u"terminal", Tint::gray,
     u"Any device — you write the commands"},
    {u"viscaCamera", u"PTZ Camera", u"PTZ Cam", DeviceKind::camera, 5678, u"web.camera", Tint::indigo,
     u"Panasonic AW · Sony FR7 and BRC · PTZOptics · any VISCA head"},
    {u"panasonicCamera", u"Panasonic PTZ Camera", u"AW Cam", DeviceKind::camera, 80, u"web.camera",
     Tint::indigo, u"AW-UE, AW-HE and AW-UB heads, over Panasonic's AW protocol"},
    {u"panasonicController", u"Panasonic PTZ Controller", u"AW-RP", DeviceKind::controller, 80,
     u"slider.horizontal.2.square", Tint::mint,
     u"AW-RP200 · RP150 · RP120 · RP60 · RP50 — its camera select drives routes and tally"},
    {u"deckGroup", u"Deck Group", u"Decks", DeviceKind::deckGroup, 0, u"recordingtape.circle", Tint::red,
     u"Several HyperDecks, recorded together"},
    {u"barcoImagePro", u"Barco ImagePRO-4K", u"ImagePRO", DeviceKind::converter, 9999,
     u"rectangle.on.rectangle.angled", Tint::purple, u"ImagePRO-4K presentation scaler"},
    {u"sonyController", u"Sony PTZ Controller", u"RM-IP", DeviceKind::controller, 52380,
     u"slider.horizontal.2.square", Tint::orange,
     u"Sony RM-IP500 · reports which panel it is, not what it is doing"},
    {u"hyperDeckTransport", u"HyperDeck Transport", u"Transport", DeviceKind::transfer, 21,
     u"externaldrive.badge.timemachine", Tint::teal,
     u"Copies clips off HyperDecks to a server · FTP transfer with resume, decks in parallel"},
    {u"atemSuperSource", u"ATEM SuperSource", u"SuperSource", DeviceKind::superSource, 9910,
     u"rectangle.inset.topright.filled", Tint::cyan, u"Picture-in-picture layouts on an ATEM SuperSource"},
    {u"blackmagicMediaPlayer", u"Blackmagic Media Player 10G", u"Media Player", DeviceKind::mediaPlayer, 0,
     u"play.rectangle", Tint::orange, u"Fill and key player, on a computer's Thunderbolt"},
    {u"ajaKiPro", u"AJA Ki Pro", u"Ki Pro", DeviceKind::deck, 80, u"recordingtape.circle", Tint::teal,
     u"Ki Pro Ultra, Ultra Plus and GO recorders"},
    {u"utahScientific", u"Utah Scientific", u"Utah", DeviceKind::router, 5001, u"rectangle.grid.3x2",
     Tint::brown, u"UTAH-400 and UDS routers, through an SC-4, SC-40 or SC-400"},
    {u"pjlinkProjector", u"PJLink Projector", u"PJLink", DeviceKind::projector, 4352, u"videoprojector",
     Tint::yellow, u"Projectors and displays speaking PJLink, Class 1 or 2"},
    {u"canonController", u"Canon PTZ Controller", u"RC-IP", DeviceKind::controller, 50080,
     u"slider.horizontal.2.square", Tint::pink,
     u"RC-IP1000 — its camera select drives routes, once Application Control is on"},
}};

const VendorRow &row(RouterVendor vendor)
{
    return rows[static_cast<size_t>(vendor)];
}

QStringList words(std::initializer_list<const char16_t *> list)
{
    QStringList result;
    for (const char16_t *word : list)
        result.append(QString::fromUtf16(word));
    return result;
}

} // namespace

namespace RouterVendors {

QString rawValue(RouterVendor vendor)
{
    return row(vendor).raw.toString();
}

std::optional<RouterVendor> fromRaw(QStringView text)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].raw == text)
            return static_cast<RouterVendor>(i);
    }
    return std::nullopt;
}

QJsonValue toJson(RouterVendor vendor)
{
    return rawValue(vendor);
}

Json::Result<RouterVendor> fromJson(const QJsonValue &value)
{
    const auto vendor = value.isString() ? fromRaw(value.toString()) : std::nullopt;
    if (!vendor)
        return std::unexpected(QStringLiteral("The value is not a known device type."));
    return *vendor;
}

const QList<RouterVendor> &allCases()
{
    static const QList<RouterVendor> cases = [] {
        QList<RouterVendor> list;
        for (int i = 0; i < vendorCount; ++i)
            list.append(static_cast<RouterVendor>(i));
        return list;
    }();
    return cases;
}

QString displayName(RouterVendor vendor)
{
    return row(vendor).displayName.toString();
}
QString shortName(RouterVendor vendor)
{
    return row(vendor).shortName.toString();
}
QString subtitle(RouterVendor vendor)
{
    return row(vendor).subtitle.toString();
}
QString symbol(RouterVendor vendor)
{
    return row(vendor).symbol.toString();
}
Tint tint(RouterVendor vendor)
{
    return row(vendor).tint;
}
DeviceKind kind(RouterVendor vendor)
{
    return row(vendor).kind;
}
int standardPort(RouterVendor vendor)
{
    return row(vendor).standardPort;
}

QStringList searchTerms(RouterVendor vendor)
{
    switch (vendor) {
    case RouterVendor::simulator:
    case RouterVendor::deckGroup:
        return {};
    case RouterVendor::blackmagicVideohub:
        return words({u"BMD", u"Blackmagic", u"Smart Videohub", u"Constellation"});
    case RouterVendor::rossUltrix:
        return words({u"SW-P-08", u"Pro-Bel", u"Probel", u"Ross"});
    case RouterVendor::ajaKumo:
        return words({u"AJA", u"KUMO", u"SDI router"});
    case RouterVendor::genericSWP08:
        return words({u"SW-P-08", u"Pro-Bel", u"Probel", u"Snell"});
    case RouterVendor::lightware:
        return words({u"LW3", u"Lightware", u"MX2", u"matrix"});
    case RouterVendor::extronXTP:
        return words({u"Extron", u"XTP", u"SIS", u"CrossPoint", u"matrix"});
    case RouterVendor::evertzQuartz:
        return words({u"Quartz", u"Evertz", u"Type-1"});
    case RouterVendor::blackmagicMultiView:
        return words({u"BMD", u"Blackmagic", u"multiviewer"});
    case RouterVendor::blackmagicTeranex:
        return words({u"BMD", u"Blackmagic", u"AV2", u"standards converter"});
    case RouterVendor::blackmagicCapture:
        return words({u"BMD", u"Blackmagic", u"DeckLink", u"UltraStudio", u"Thunderbolt"});
    case RouterVendor::blackmagicHyperDeck:
        return words({u"BMD", u"Blackmagic", u"deck", u"recorder", u"HPR"});
    case RouterVendor::blackmagicATEM:
        return words({u"BMD", u"Blackmagic", u"switcher", u"mixer"});
    case RouterVendor::custom:
        return words({u"telnet", u"raw TCP", u"UDP"});
    case RouterVendor::viscaCamera:
        return words({u"VISCA", u"PTZ", u"pan tilt zoom", u"camera"}) + PTZModel::searchTerms();
    case RouterVendor::panasonicCamera:
        return words({u"Panasonic", u"AW-UE100", u"AW-UE", u"AW-HE", u"PTZ", u"pan tilt zoom", u"aw_ptz"});
    case RouterVendor::panasonicController:
        return words({u"AW-RP", u"AW-RP200", u"AW-RP150", u"AW-RP120", u"AW-RP60", u"AW-RP50", u"Panasonic",
                      u"PTZ", u"tally", u"panel"});
    case RouterVendor::barcoImagePro:
        return words({u"Barco", u"ImagePRO", u"scaler", u"JSON-RPC"});
    case RouterVendor::sonyController:
        return words({u"Sony", u"RM-IP500", u"RM-IP", u"VISCA", u"PTZ"});
    case RouterVendor::hyperDeckTransport:
        return words({u"offload", u"copy", u"FTP", u"transfer", u"ingest"});
    case RouterVendor::atemSuperSource:
        return words({u"BMD", u"Blackmagic", u"SuperSource", u"PIP", u"DVE"});
    case RouterVendor::blackmagicMediaPlayer:
        return words({u"BMD", u"Blackmagic", u"10G", u"Thunderbolt", u"fill", u"key", u"replay", u"Resolve",
                      u"player"});
    case RouterVendor::ajaKiPro:
        return words({u"AJA", u"Ki Pro", u"KiPro", u"Ultra", u"GO", u"deck", u"recorder"});
    case RouterVendor::utahScientific:
        return words({u"Utah", u"UTAH-400", u"UTAH-100", u"UDS", u"UTAH-200", u"SC-4", u"SC-40", u"SC-400",
                      u"RCP-3", u"RCP3"});
    case RouterVendor::pjlinkProjector:
        return words({u"PJLink", u"projector", u"display", u"beamer", u"JBMIA"});
    case RouterVendor::canonController:
        return words({u"Canon", u"RC-IP1000", u"RC-IP100", u"RC-IP", u"XC", u"PTZ", u"panel"});
    }
    return {};
}

std::optional<QString> namespacedID(RouterVendor vendor, const QString &uniqueID)
{
    // Only horizontal blanks are trimmed: a line break inside a reported identifier is kept, so
    // that a damaged reply never matches a clean one.
    const QString trimmed = trimBlanks(uniqueID);
    if (trimmed.isEmpty())
        return std::nullopt;
    QString prefix;
    switch (vendor) {
    case RouterVendor::blackmagicVideohub:
    case RouterVendor::blackmagicMultiView:
        prefix = QStringLiteral("videohub-uid:");
        break;
    case RouterVendor::blackmagicHyperDeck:
        prefix = QStringLiteral("hyperdeck-uid:");
        break;
    default:
        return std::nullopt;
    }
    if (trimmed.startsWith(prefix))
        return trimmed;
    return QString(prefix + trimmed);
}

QList<RouterVendor> realAddable()
{
    QList<RouterVendor> list;
    for (RouterVendor vendor : allCases()) {
        if (vendor != RouterVendor::simulator && vendor != RouterVendor::blackmagicCapture &&
            vendor != RouterVendor::deckGroup)
            list.append(vendor);
    }
    return list;
}

QList<RouterVendor> tiled()
{
    QList<RouterVendor> list = realAddable();
    list.removeAll(RouterVendor::panasonicCamera);
    list.removeAll(RouterVendor::pjlinkProjector);
    return list;
}

} // namespace RouterVendors
