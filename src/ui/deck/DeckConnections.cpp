/*
 * Turns the deck's flat settings map into the sections of the connections page. read() calls one
 * builder per section in display order, and each builder takes its keys from the map and appends
 * items plus a footer. Throughout, a key that is absent means the deck has not said, which is kept
 * apart from a key whose value is empty or negative; the row states unsaid and idle carry that
 * difference. No state is kept between calls, so the same input gives an equal Page, which callers
 * can compare to find out whether anything changed.
 */
#include "ui/deck/DeckConnections.h"

#include "drivers/deck/HyperDeckConfig.h"
#include "drivers/deck/HyperDeckModel.h"
#include "ui/deck/DeckFacts.h"
#include "ui/deck/DriveCapacity.h"

#include <QStringList>
#include <algorithm>

namespace DeckConnections {

namespace {

using State = ConnectorRow::State;
using Map = QMap<QString, QString>;

// No result and an empty string are different answers for the callers below: the first leads to an
// unsaid row, the second to an idle one or to no row.
std::optional<QString> value(const Map &settings, const QString &key)
{
    return DeckFacts::value(settings, key);
}

Item connector(const QString &title, const std::optional<QString> &detail, State state, const QString &symbol)
{
    // The kind stays at its default, Kind::connector, so label and value remain empty for these
    // items.
    Item item;
    item.connector = {title, detail, state, symbol};
    return item;
}

Item labelled(Item::Kind kind, const QString &label, const QString &text)
{
    Item item;
    item.kind = kind;
    item.label = label;
    item.value = text;
    return item;
}

void addValue(QList<Item> &items, const QString &label, const std::optional<QString> &text)
{
    // A plain value has no way to show that it is unknown, so a missing or empty one adds no item
    // at all.
    if (text && !text->isEmpty())
        items << labelled(Item::Kind::value, label, *text);
}

QString slotKey(int slot, const char *field)
{
    // Slot 2 with the field "status" gives "slot.2.status".
    return QStringLiteral("slot.") + QString::number(slot) + u'.' + QLatin1String(field);
}

Section video(const Map &settings)
{
    Section section{QStringLiteral("Video in"), {}, {}};
    const auto input = value(settings, QStringLiteral("config.video input"));
    const auto format = value(settings, QStringLiteral("transport.input video format"));
    const QString title = input ? *input + QStringLiteral(" In") : QStringLiteral("Video In");
    // Three answers: no format key means the deck hasn't said, an empty format means nothing
    // arrives on the input, and anything else is the format itself on a live row.
    if (!format)
        section.items << connector(title, std::nullopt, State::unsaid, QStringLiteral("video"));
    else if (format->isEmpty())
        section.items << connector(title, QStringLiteral("no signal"), State::idle, QStringLiteral("video"));
    else
        section.items << connector(title, *format, State::live, QStringLiteral("video"));
    // The timeline's own format, read from a different key than the incoming one above, so the two
    // can differ on the page.
    addValue(section.items, QStringLiteral("Timeline format"),
             value(settings, QStringLiteral("transport.video format")));
    section.footer = input
        ? QStringLiteral("The deck names the format arriving on the selected input. It does not "
                         "report the other input connectors, and it reports no output at all.")
        : QStringLiteral("The deck has not said which video input is selected.");
    return section;
}

Section reference(const Map &settings)
{
    Section section{QStringLiteral("Reference and timecode"), {}, {}};
    const auto locked = value(settings, QStringLiteral("transport.reference locked"));
    if (!locked) {
        section.items << connector(QStringLiteral("Reference In"), std::nullopt, State::unsaid,
                                   QStringLiteral("waveform.path"));
    } else {
        // Only the exact word "true" counts as locked; any other reported value reads as not
        // locked and makes the row idle.
        const bool on = *locked == u"true";
        QString detail = on ? QStringLiteral("locked") : QStringLiteral("not locked");
        // The source is added only when the lock state is known: for example "locked · source:
        // Input". Without a lock report the row stays bare, even if a source is configured.
        if (const auto source = value(settings, QStringLiteral("config.reference source")))
            detail += QStringLiteral(" · source: ") + *source;
        section.items << connector(QStringLiteral("Reference In"), detail, on ? State::live : State::idle,
                                   QStringLiteral("waveform.path"));
    }
    const auto timecode = value(settings, QStringLiteral("config.timecode input"));
    // The state is never even when the source is known, because the setting tells what the deck
    // would read and not that timecode arrives.
    section.items << connector(QStringLiteral("Timecode In"),
                               timecode ? std::optional<QString>(QStringLiteral("source: ") + *timecode)
                                        : std::nullopt,
                               State::never, QStringLiteral("clock"));
    section.footer =
        QStringLiteral("Reference is the deck's own lock report. Timecode shows which source the deck is "
                       "set to read — it never reports whether timecode is arriving, so this page does "
                       "not say.");
    return section;
}

Section audio(const Map &settings)
{
    Section section{QStringLiteral("Audio in"), {}, {}};
    const auto input = value(settings, QStringLiteral("config.audio input"));
    // Channels and codec are each optional: "2" and "AAC" give "2 ch · AAC", either alone appears
    // without a separator, and with neither the detail is an empty string, which ConnectorRow
    // treats like no detail.
    QStringList parts;
    if (const auto channels = value(settings, QStringLiteral("config.audio input channels")))
        parts << *channels + QStringLiteral(" ch");
    if (const auto codec = value(settings, QStringLiteral("config.audio codec")))
        parts << *codec;
    // Configured input, channels and codec say nothing about a signal, so this row is marked never
    // and not live.
    section.items << connector(input ? QStringLiteral("Audio In · ") + *input : QStringLiteral("Audio In"),
                               parts.join(QStringLiteral(" · ")), State::never,
                               QStringLiteral("speaker.wave.2"));
    addValue(section.items, QStringLiteral("XLR type"), value(settings, QStringLiteral("config.xlr type")));
    addValue(section.items, QStringLiteral("XLR mapping"),
             value(settings, QStringLiteral("config.xlr mapping")));
    addValue(section.items, QStringLiteral("RCA mapping"),
             value(settings, QStringLiteral("config.rca mapping")));
    section.footer =
        QStringLiteral("Which audio input the deck is set to record, and how it is mapped. The deck "
                       "reports no audio levels and no cable state over this protocol.");
    return section;
}

Section media(const Map &settings)
{
    Section section{QStringLiteral("Media"), {}, {}};
    const DeckFacts facts = DeckFacts::derive(settings, false);
    // One row for each known slot, in the order DeckFacts lists them. A slot without a disk gets
    // its row too, since slotRow() handles every status.
    for (int slot : facts.knownSlots) {
        Item item;
        item.connector = slotRow(settings, slot);
        section.items << item;
    }
    // The note stands in for the slot rows. Its wording depends on whether a slot count is set: a
    // deck that reported having none is told apart from one that hasn't answered.
    if (facts.knownSlots.isEmpty())
        section.items << labelled(
            Item::Kind::note, {},
            facts.slotCount ? QStringLiteral("This deck reports no disk slots.")
                            : QStringLiteral("This deck hasn't reported how many disk slots it has."));
    Item drive;
    drive.connector = driveRow(settings);
    Item nas;
    nas.connector = nasRow(settings);
    // Drive and network storage are added whatever the deck reports; storageRow() has a wording
    // for a deck that doesn't know them.
    section.items << drive << nas;
    section.footer =
        QStringLiteral("The deck records to whichever of these is selected. Nothing here is a file "
                       "transfer — this protocol moves no bytes.");
    return section;
}

Section control(const Map &settings, bool connected, const QString &host)
{
    Section section{QStringLiteral("Control and network"), {}, {}};
    const auto enabled = value(settings, QStringLiteral("remote.enabled"));
    if (!enabled) {
        section.items << connector(QStringLiteral("Remote control"), std::nullopt, State::unsaid,
                                   QStringLiteral("dot.radiowaves.left.and.right"));
    } else {
        const bool on = *enabled == u"true";
        QString detail = on ? QStringLiteral("enabled") : QStringLiteral("disabled");
        // Read straight from the map: a missing key yields a null string, which doesn't equal
        // "true", so an absent override adds nothing.
        if (settings.value(QStringLiteral("remote.override")) == u"true")
            detail += QStringLiteral(" · overridden for this session");
        section.items << connector(QStringLiteral("Remote control"), detail, on ? State::live : State::idle,
                                   QStringLiteral("dot.radiowaves.left.and.right"));
    }
    // This row comes from the app's own connection flag and not from the map, which may still hold
    // settings while the deck is disconnected.
    if (connected)
        section.items << connector(QStringLiteral("Ethernet"),
                                   host.isEmpty() ? QStringLiteral("this app is connected")
                                                  : QStringLiteral("this app is connected · ") + host,
                                   State::live, QStringLiteral("network"));
    else
        section.items << connector(QStringLiteral("Ethernet"), QStringLiteral("not connected"), State::idle,
                                   QStringLiteral("network"));
    // The port description belongs to the model profile and not to a report, so a missing or
    // unrecognised model leaves the line out.
    if (const auto model = HyperDeckModel::profile(value(settings, QStringLiteral("device.model"))))
        section.items << labelled(Item::Kind::port, QStringLiteral("Ethernet port"),
                                  model->portDescription());
    section.footer =
        QStringLiteral("Remote control is the switch on the deck that lets this app drive the transport — "
                       "not the RS-422 port, which the deck never reports on. The Ethernet row is this "
                       "app's own session, not the deck's link state.");
    return section;
}

Section unreported()
{
    // A fixed table of title and symbol, built on the first call. Nothing here depends on the
    // settings, so the section is the same for every deck. A connector that starts being reported
    // has to leave this table when it gets a row of its own.
    static const QList<std::pair<const char *, const char *>> connectors{
        {"SDI Out A / B", "video"},
        {"SDI Loop Out", "video"},
        {"HDMI Out", "tv"},
        {"Monitor Out", "display"},
        {"REF Out", "waveform.path"},
        {"Timecode Out", "clock"},
        {"RS-422 Remote In / Out", "cable.connector"},
        {"AC power inlets", "powerplug"},
        {"DC power input", "powerplug"},
        {"Ethernet link speed", "network"}};
    Section section{QStringLiteral("The deck does not report these"), {}, {}};
    for (const auto &[title, symbol] : connectors)
        section.items << connector(QString::fromUtf8(title), std::nullopt, State::never,
                                   QString::fromUtf8(symbol));
    section.footer = QStringLiteral(
        "Named rather than left out, so a connector missing from this page is never mistaken for one the "
        "app forgot. Nothing in the HyperDeck Ethernet Protocol reports any of them: there is no output "
        "reporting of any kind, no cable or port state for RS-422, no power reporting, and no network "
        "block at all — which is why the link speed above is a model specification rather than a reading. "
        "They are read at the deck.");
    return section;
}

// Gives no section at all when none of the keys has a value, so the page doesn't show a header and
// footer around nothing.
std::optional<Section> device(const Map &settings)
{
    // Label and settings key, in display order. The keys contain spaces and have to match the
    // map's spelling exactly.
    static const QList<std::pair<const char *, const char *>> rows{{"Name", "device.name"},
                                                                   {"Model", "device.model"},
                                                                   {"Unique ID", "device.unique id"},
                                                                   {"Software", "device.software version"},
                                                                   {"Protocol", "device.protocol version"},
                                                                   {"Slots", "device.slot count"}};
    Section section{QStringLiteral("This deck"), {}, {}};
    for (const auto &[label, key] : rows) {
        const auto text = value(settings, QString::fromUtf8(key));
        if (text && !text->isEmpty())
            section.items << labelled(Item::Kind::device, QString::fromUtf8(label), *text);
    }
    if (section.items.isEmpty())
        return std::nullopt;
    section.footer =
        QStringLiteral("The deck's own answers to `device info`. The name is the one set on the deck "
                       "itself, in Blackmagic HyperDeck Setup — rename it there and every app on the "
                       "network follows.");
    return section;
}

// Shared by the external drive and network storage, which differ in keys and wording only. The
// name of the selected entry goes into the title; the detail says how it is used or what could be
// selected.
ConnectorRow::Values storageRow(const Map &settings, const QString &selectedKey, const QString &listKey,
                                const QString &title, const QString &symbol, const QString &listed,
                                const QString &none, const QString &inUse)
{
    const auto selected = value(settings, selectedKey);
    ConnectorRow::Values row{title, std::nullopt, State::unsaid, symbol};
    // An absent key differs from an empty one here: absent means the deck doesn't report this kind
    // of storage, empty means that nothing is selected.
    if (!selected) {
        row.detail = QStringLiteral("not reported by this deck");
        return row;
    }
    if (!selected->isEmpty()) {
        row.title += QStringLiteral(" · ") + *selected;
        row.detail = inUse;
        row.state = State::live;
        return row;
    }
    const qsizetype k = HyperDeckConfig::lines(value(settings, listKey)).size();
    // `listed` is appended directly to the number, so it has to begin with a space: two entries
    // give "2 attached, none selected". With an empty list `none` is the whole detail.
    row.detail = k > 0 ? QString::number(k) + listed : none;
    row.state = State::idle;
    return row;
}

} // namespace

// Builds the row from independent reports, any of which may be missing. The detail is collected in
// a fixed order: status, blocked, recording time, free space, share used, active. The row's state
// depends on the status alone, so a blocked or active slot without a status stays unsaid.
ConnectorRow::Values slotRow(const Map &settings, int slot)
{
    ConnectorRow::Values row{QStringLiteral("Slot ") + QString::number(slot), std::nullopt, State::unsaid,
                             QStringLiteral("internaldrive")};
    const auto name = value(settings, slotKey(slot, "volume name"));
    if (name && !name->isEmpty())
        row.title += QStringLiteral(" · ") + *name;
    const auto status = value(settings, slotKey(slot, "status"));
    QStringList parts;
    if (status) {
        const auto known = HyperDeckConfig::slotStatus(*status);
        // `known` is optional: a status word that isn't recognised compares unequal to mounted and
        // makes the row idle, not live.
        row.state = known == HyperDeckConfig::SlotStatus::mounted ? State::live : State::idle;
        // A word without a translation is shown as the deck sent it. This test has to come first,
        // because the branches below dereference `known`.
        if (!known)
            parts << *status;
        else if (*known == HyperDeckConfig::SlotStatus::empty)
            parts << QStringLiteral("No disk");
        else if (*known == HyperDeckConfig::SlotStatus::mounting)
            parts << QStringLiteral("Mounting…");
        else if (*known == HyperDeckConfig::SlotStatus::error)
            parts << QStringLiteral("Disk error");
        else
            parts << QStringLiteral("Ready");
    }
    if (settings.value(slotKey(slot, "blocked")) == u"true")
        parts << QStringLiteral("blocked");
    // Time and sizes are shown for a mounted disk only, so figures left in the map for a slot in
    // another status don't appear.
    if (status && *status == u"mounted") {
        if (const auto time =
                HyperDeckConfig::formatRecordingTime(value(settings, slotKey(slot, "recording time"))))
            parts << *time;
        const auto remaining = value(settings, slotKey(slot, "remaining size"));
        if (const auto space = HyperDeckConfig::formatBytes(remaining))
            parts << *space;
        // The share used needs both the remaining and the total size; if no capacity can be worked
        // out from them, the part is left out.
        if (const auto capacity =
                DriveCapacity::read(remaining, value(settings, slotKey(slot, "total size"))))
            parts << capacity->percentText() + QStringLiteral(" used");
    }
    // The transport names one slot, so at most one row carries this word. It is added whatever
    // that slot's status is.
    if (DeckFacts::integer(settings, QStringLiteral("transport.slot id")) == slot)
        parts << QStringLiteral("active");
    // Without any part the detail stays unset, rather than becoming an empty string.
    if (!parts.isEmpty())
        row.detail = parts.join(QStringLiteral(" · "));
    return row;
}

ConnectorRow::Values driveRow(const Map &settings)
{
    return storageRow(settings, QStringLiteral("storage.external drive selected"),
                      QStringLiteral("storage.external drive list"), QStringLiteral("USB-C"),
                      QStringLiteral("externaldrive"), QStringLiteral(" attached, none selected"),
                      QStringLiteral("no drive selected"), QStringLiteral("selected"));
}

ConnectorRow::Values nasRow(const Map &settings)
{
    return storageRow(settings, QStringLiteral("storage.nas selected"),
                      QStringLiteral("storage.nas discovered"), QStringLiteral("Network storage"),
                      QStringLiteral("externaldrive.connected.to.line.below"),
                      QStringLiteral(" discovered, none in use"), QStringLiteral("none discovered"),
                      QStringLiteral("in use"));
}

Page read(const Map &settings, bool connected, const QString &host)
{
    Page page;
    page.offline = !connected;
    // This is the order of the page. The section about the deck itself follows last, and only if
    // the deck answered something.
    page.sections << video(settings) << reference(settings) << audio(settings) << media(settings)
                  << control(settings, connected, host) << unreported();
    if (auto section = device(settings))
        page.sections << *section;
    for (auto it = settings.cbegin(); it != settings.cend(); ++it) {
        const QString &key = it.key();
        // Left out of the raw list although it carries the device prefix; this test must stay
        // ahead of the prefix test, which would let it in.
        if (key == u"device.commands xml")
            continue;
        // Keys with other prefixes, such as "slot.", "storage." and "remote.", don't appear in the
        // raw list; the sections above read them.
        if (key.startsWith(u"device.") || key.startsWith(u"transport.") || key.startsWith(u"config."))
            page.everything << std::pair{key, it.value()};
    }
    // QMap orders by QString's operator<, which compares UTF-16 units; code points order the same
    // for everything outside the surrogates, which deck keys never hold.
    return page;
}

int minimumHeight(double windowHeight)
{
    // 80 less than the window, within 360 to 460, with any fraction dropped: a window of 500 gives
    // 420, one of 900 gives 460, and one of 400 gives 360.
    return int(std::clamp(windowHeight - 80, 360.0, 460.0));
}

int idealHeight(double windowHeight)
{
    // The same rule with a higher ceiling, so it is never below minimumHeight(): up to a window
    // height of 540 both agree, while at 900 this gives 640 against 460.
    return int(std::clamp(windowHeight - 80, 360.0, 640.0));
}

} // namespace DeckConnections
