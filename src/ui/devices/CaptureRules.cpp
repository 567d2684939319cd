/*
 * Derives the words and looks that device panels display from the driver's settings map and the
 * connection. The functions keep no state and touch no widgets, so equal input gives equal output.
 * Comma-separated settings go through list(), and an empty list is how lamps() and unitRows() tell
 * that a device has no inputs or no outputs.
 */
#include "ui/devices/CaptureRules.h"

#include "core/RouterConnection.h"

namespace CaptureRules {

namespace {
using Tone = LampLook::Tone;
}

// A missing key and an empty value both give an empty list, and "SDI,,HDMI" gives two entries.
// Spaces are kept, so "SDI, HDMI" yields " HDMI" as its second entry.
QStringList list(const Config &config, const QString &key)
{
    return config.value(key).split(QLatin1Char(','), Qt::SkipEmptyParts);
}

// Only the exact text "true" counts as locked; a missing key or "True" does not.
bool signalLocked(const Config &config)
{
    return config.value(QStringLiteral("Signal locked")) == QStringLiteral("true");
}

// Gives one or two lamps: the connection lamp in every case, then one for the inputs or, failing
// those, the outputs. A device that lists both gets only the input lamp.
QList<NamedLamp> lamps(const Config &config, bool connected, bool mediaPlayer)
{
    QList<NamedLamp> made;
    const QString ready = mediaPlayer ? QStringLiteral("cabled") : QStringLiteral("ready");
    const QString closed = mediaPlayer ? QStringLiteral("not cabled") : QStringLiteral("not open");
    made.append({mediaPlayer ? QStringLiteral("UNIT") : QStringLiteral("DEVICE"),
                 {connected ? Tone::present : Tone::unlit, connected ? ready : closed}});
    const QStringList inputs = list(config, QStringLiteral("Available inputs"));
    const QStringList outputs = list(config, QStringLiteral("Video outputs"));
    if (!inputs.isEmpty()) {
        // Without a connection the dash stays, whatever "Signal locked" says.
        LampLook signal{Tone::unlit, QStringLiteral("—")};
        if (connected)
            signal = signalLocked(config) ? LampLook{Tone::online, QStringLiteral("locked")}
                                          : LampLook{Tone::attention, QStringLiteral("none")};
        made.append({mediaPlayer ? QStringLiteral("SDI IN") : QStringLiteral("SIGNAL"), signal});
    } else if (!outputs.isEmpty()) {
        // The outputs are named even while disconnected, and only the tone changes: "Fill,Key"
        // reads "Fill + Key" either way.
        made.append({mediaPlayer ? QStringLiteral("OUTPUTS") : QStringLiteral("OUTPUT"),
                     {connected ? Tone::online : Tone::unlit, outputs.join(QStringLiteral(" + "))}});
    }
    return made;
}

// A simulator is judged by the vendor it simulates, so a simulated media player reads
// "Thunderbolt" and a simulator with no vendor set reads "Virtual". Any vendor not named here
// falls through to "Ethernet", including one newly added to the enum.
QString transportWord(const RouterConnection &connection)
{
    const std::optional<RouterVendor> vendor = connection.vendor == RouterVendor::simulator
        ? connection.simulates
        : std::optional(connection.vendor);
    // Comparing an empty optional with a vendor is simply false, so this test can come before the
    // check for an empty one.
    if (vendor == RouterVendor::blackmagicMediaPlayer || vendor == RouterVendor::blackmagicCapture)
        return QStringLiteral("Thunderbolt");
    if (!vendor || vendor == RouterVendor::deckGroup)
        return QStringLiteral("Virtual");
    return QStringLiteral("Ethernet");
}

QList<UnitRow> unitRows(const Config &config, const QString &transport)
{
    QList<UnitRow> rows;
    const QString id = config.value(QStringLiteral("Persistent ID"));
    if (!id.isEmpty())
        rows.append({QStringLiteral("Unit"), QStringLiteral("number"), id,
                     QStringLiteral("Desktop Video's id for this box, by ") + transport +
                         QStringLiteral(". The row is bound to it.")});
    const QStringList inputs = list(config, QStringLiteral("Available inputs"));
    if (!inputs.isEmpty())
        rows.append({QStringLiteral("Input"), QStringLiteral("cable.connector"),
                     inputs.join(QStringLiteral(", ")),
                     QStringLiteral("An ATEM's multiview, or any SDI source.")});
    const QStringList outputs = list(config, QStringLiteral("Video outputs"));
    if (!outputs.isEmpty())
        rows.append(
            {QStringLiteral("Outputs"), QStringLiteral("arrow.up.right"), outputs.join(QStringLiteral(", ")),
             QStringLiteral("Fill and key are SDI, to two ATEM inputs; HDMI is desktop and monitor only.")});
    // This row has no condition, so the result holds at least one row even for an empty map.
    rows.append(
        {QStringLiteral("Plays from"), QStringLiteral("play.rectangle"), QStringLiteral("Resolve Replay"),
         QStringLiteral("Fill and key carry video only while a Resolve replay runs, the manual says. Nothing "
                        "here plays media.")});
    return rows;
}

// One output or none gives an empty string, on which CaptureCardView hides the footnote label.
QString outputsFootnote(const QStringList &outputs)
{
    return outputs.size() >= 2 ? QStringLiteral("Both run at once — there is nothing to switch between.")
                               : QString();
}

} // namespace CaptureRules
