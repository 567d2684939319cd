/*
 * Turns the text settings published for a camera device into one typed snapshot. derive() copies
 * the reported map first, then runs the parsers over single keys and asks the head's controller
 * for its capabilities. Malformed text does not fail the snapshot: a bad entry is dropped, a bad
 * selection becomes head 1, and an unreachable head gets fixed fallback capabilities.
 */
#include "ui/camera/CameraFacts.h"

#include "control/RouterController.h"
#include "drivers/camera/CameraController.h"
#include "drivers/camera/CameraDriver.h"
#include "drivers/camera/CameraKeys.h"
#include "drivers/camera/CameraShadingGate.h"

#include <limits>

std::optional<QString> CameraFacts::value(const QString &key) const
{
    const auto found = reported.constFind(key);
    if (found == reported.constEnd())
        return std::nullopt;
    return *found;
}

// Empty text and a lone sign are none, and so is text with a space in it, since nothing is
// trimmed.
std::optional<qint64> CameraFacts::decimal(QStringView text)
{
    qsizetype at = 0;
    bool negative = false;
    if (!text.isEmpty() && (text[0] == u'+' || text[0] == u'-')) {
        negative = text[0] == u'-';
        at = 1;
    }
    if (at >= text.size())
        return std::nullopt;
    // Accumulated towards the negative side, which holds one more value than the positive.
    qint64 total = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; at < text.size(); ++at) {
        const char16_t c = text[at].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        const int digit = c - u'0';
        // Tests before multiplying, so the step itself cannot overflow. The division rounds
        // towards zero: at a total of -922337203685477580 a next digit 8 passes and gives exactly
        // the lowest value, while a 9 is refused.
        if (total < (lowest + digit) / 10)
            return std::nullopt;
        total = total * 10 - digit;
    }
    if (negative)
        return total;
    // The lowest value has no positive counterpart, so 9223372036854775808 without a minus is out
    // of range and must not be negated.
    if (total == lowest)
        return std::nullopt;
    return -total;
}

// Entries are split at semicolons and at their first bar, in reported order, with duplicates kept.
// "1|Wide;2;x|y" gives head 1 named "Wide" and head 2 named "Camera 2"; the last entry is dropped
// because "x" is no number.
QList<CameraFacts::Head> CameraFacts::parseRoster(const QString &text)
{
    QList<Head> heads;
    for (const QStringView piece : QStringView(text).split(u';', Qt::SkipEmptyParts)) {
        const qsizetype bar = piece.indexOf(u'|');
        const QStringView first = bar < 0 ? piece : piece.left(bar);
        const QStringView second = bar < 0 ? QStringView() : piece.mid(bar + 1);
        // Empty parts drop out, so "|Name" has the name as its first part.
        const QStringView numberPart = first.isEmpty() ? second : first;
        const QStringView namePart = first.isEmpty() ? QStringView() : second;
        const std::optional<qint64> number = decimal(numberPart);
        if (!number)
            continue;
        heads.append(
            {*number, namePart.isEmpty() ? QStringLiteral("Camera %1").arg(*number) : namePart.toString()});
    }
    return heads;
}

// Unreadable pieces are skipped, so "1, 2" yields just 1 because of the space. An empty result
// reads as "not known" in unanswered(), not as "all offline".
QSet<qint64> CameraFacts::parseOnline(const QString &text)
{
    QSet<qint64> online;
    for (const QStringView piece : QStringView(text).split(u',', Qt::SkipEmptyParts)) {
        if (const std::optional<qint64> number = decimal(piece))
            online.insert(*number);
    }
    return online;
}

qint64 CameraFacts::parseSelected(const std::optional<QString> &text)
{
    const std::optional<qint64> number = text ? decimal(*text) : std::nullopt;
    return number.value_or(1);
}

// The exclusive-or changes the last of the 16 bytes: 0x10 with head 3 becomes 0x13. The same
// record and head give the same scope each time, and heads that differ in their low eight bits get
// different ones. With fewer than two heads the selected number plays no part.
QUuid CameraFacts::scopeFor(const QUuid &record, qsizetype headCount, qint64 selected)
{
    if (headCount < 2)
        return record;
    QByteArray bytes = record.toRfc4122();
    bytes[15] = static_cast<char>(static_cast<quint8>(bytes[15]) ^ static_cast<quint8>(selected & 0xFF));
    return QUuid::fromRfc4122(bytes);
}

// Fields not assigned here keep the defaults of CameraCapabilities.
CameraCapabilities CameraFacts::fallbackCapabilities()
{
    CameraCapabilities fallback;
    fallback.supportsIris = false;
    fallback.supportsGain = false;
    fallback.supportsShutter = false;
    fallback.supportsWhiteBalance = false;
    fallback.supportsColorCorrection = false;
    fallback.supportsTally = false;
    fallback.presetCount = 10;
    fallback.maxPanSpeed = 24;
    fallback.maxTiltSpeed = 20;
    return fallback;
}

// None for a null controller and for a device whose driver is not a CameraDriver, so callers have
// to test the result.
CameraController *CameraFacts::head(const RouterController *controller)
{
    if (!controller)
        return nullptr;
    auto *rig = qobject_cast<CameraDriver *>(controller->driver());
    return rig ? rig->controller() : nullptr;
}

CameraFacts CameraFacts::derive(const RouterController &controller)
{
    CameraFacts facts;
    // Must come first: the value() calls below read from this map.
    facts.reported = CameraKeys::reported(controller.deviceConfig().raw);
    facts.selectedCamera = parseSelected(facts.value(CameraKeys::selected));
    facts.roster = parseRoster(facts.value(CameraKeys::roster).value_or(QString()));
    facts.onlineCameras = parseOnline(facts.value(CameraKeys::online).value_or(QString()));
    if (const std::optional<QString> mode = facts.value(QStringLiteral("camera.focusMode")))
        facts.focusMode = CameraState::focusModeFromRaw(*mode);
    if (CameraController *head = CameraFacts::head(&controller)) {
        facts.capabilities = head->capabilities();
        facts.shading = head->shading();
    } else {
        facts.capabilities = fallbackCapabilities();
        facts.shading = CameraShadingCapability::none();
    }
    // Needs the selected head parsed above. The head count comes from the connection's configured
    // endpoints, not from the reported roster.
    facts.presetScope = scopeFor(controller.connection().id, controller.connection().cameraEndpoints().size(),
                                 facts.selectedCamera);
    facts.connected = controller.isConnected();
    facts.gate = CameraShadingGate::unavailable(controller);
    return facts;
}
