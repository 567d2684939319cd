#pragma once

#include "core/RouterConnection.h"
#include "drivers/devices/VTCaptureDevice.h"
#include "registry/DeviceProbe.h"

#include <QList>
#include <QString>

#include <optional>

class DeviceGroupStore;
struct NetworkInterface;

// The device editor's rules: which sections show, what may be saved, and every sentence the form
// writes, each a pure function of the draft and what the editor was opened with.
namespace EditorRules {

// The form's sections, top to bottom.
enum class Section {
    identity,
    deviceType,
    hardware,
    cameraModel,
    address,
    colour,
    deckID,
    group,
    size,
    network,
    protocol
};

// What the editor was opened with.
struct Opening {
    bool isNew = true;
    bool isEmbedded = false;
    std::optional<RouterVendor> openedVendor;
    bool addressFromDevice = false;
    bool operator==(const Opening &) const = default;
};

// A simulator counts as the type it imitates.
RouterVendor effectiveType(const RouterConnection &draft);
bool isReal(const RouterConnection &draft);
// Types for which no network address is typed.
bool isNoAddressType(RouterVendor type);
bool takesAddress(const RouterConnection &draft);
// Types the address check can ask.
bool probeSpeaks(RouterVendor type);
bool announced(const RouterConnection &draft);
bool needsModel(const RouterConnection &draft, const Opening &opening);
bool canSave(const RouterConnection &draft, const Opening &opening);
bool simulatedKindHasMatrix(const RouterConnection &draft);

QList<Section> sections(const RouterConnection &draft, const Opening &opening);

// How a sentence names the device, and the article in front of it.
QString spokenType(const RouterConnection &draft);
QString article(const QString &spoken, bool capital);
QString hardwareNote(const RouterConnection &draft);
QString title(const RouterConnection &draft, const Opening &opening, const QString &openedAs);
QString addAnotherHelp(bool canSave);
// The warning under the model picker while the model is missing.
QString modelWarning(const Opening &opening);

// The hint under the address: none while the form can be saved, and none about an unfinished
// address while the address is still the one the form proposed (`proposedHost`), untouched.
std::optional<QString> addressHint(const RouterConnection &draft, const Opening &opening,
                                   const std::optional<QString> &proposedHost = std::nullopt);
QString addressFooter(const RouterConnection &draft);
QString answerLine(const DeviceProbe::Identity &answer);
QString suggestionLine(const DeviceProbe::Identity &answer, RouterVendor current);
inline constexpr auto noAnswer =
    "Nothing answered on the usual ports. Check the address, or leave the type as it is "
    "and add it anyway.";
QString staleLine(const QString &stale);

// The port the draft's type listens on (a VISCA camera's follows its transport).
int standardPort(const RouterConnection &draft);
// The port after the type changed from `before` to the draft's type. A port `carried` over from
// the previous device of a batch counts as the previous type's own.
int portAfterTypeChange(const RouterConnection &draft, RouterVendor before, bool carried = false);

struct SizeRange {
    int low = 2;
    int high = 64;
};
SizeRange sizeRange(const RouterConnection &draft);
QString sizeHeader(const RouterConnection &draft);

// Deck ID: what a typed text stores, the prompt, the footer and the warning.
std::optional<int> deckIDFromTyped(const QString &text);
QString deckIDPrompt(const RouterConnection &draft, const QList<RouterConnection> &saved, bool isNew);
QString deckIDFooter(RouterVendor type);
std::optional<QString> deckIDTakenBy(const RouterConnection &draft, const QList<RouterConnection> &saved,
                                     const DeviceGroupStore &groups);
bool isDeck(const RouterConnection &draft);

// Levels of a Utah Scientific router, as the stepper shows them.
int levelsShown(const RouterConnection &draft);
// A VISCA camera's transport choice; moves a stock port along with it.
bool usesUDP(const RouterConnection &draft);
void chooseUDP(RouterConnection &draft, bool udp);
QString transportFooter(bool udp);

// Network section: the footer (none without a standard port), the restore button's tooltip and
// the port a field keeps when focus leaves it.
std::optional<QString> networkFooter(const RouterConnection &draft);
QString restoreTooltip(const RouterConnection &draft);
int repairedPort(const RouterConnection &draft);

// Identity header: where the name of a record being added came from, and the strip of the devices
// an add-device flow has added.
QString nameProvenance(const QString &name, const std::optional<QString> &autoName,
                       const std::optional<QString> &probedName);
QString ledgerText(const QList<RouterConnection> &landed, int unconfirmed);
// The same with only the first `namesShown` names, an ellipsis standing for the rest.
QString ledgerText(const QList<RouterConnection> &landed, int unconfirmed, qsizetype namesShown);

// Colour swatches.
inline const QList<double> presetHues{0.58, 0.78, 0.92, 0.0, 0.08, 0.13, 0.33, 0.5};
bool isCustomHue(std::optional<double> hue);
int hueDegrees(double hue);

// Camera heads and controller steppers.
int nextCameraNumber(const RouterConnection &draft);
int pollShown(const RouterConnection &draft);
int cameraCountShown(const RouterConnection &draft);

// Media player units: the attached Media Player 10G units, those no other saved record claims, and
// the choices of the unit picker (title, stored host).
QList<VTCaptureDevice> mediaPlayers(const QList<VTCaptureDevice> &attached);
QList<VTCaptureDevice> freePlayers(const QList<VTCaptureDevice> &players, const RouterConnection &draft,
                                   const QList<RouterConnection> &saved);
QList<std::pair<QString, QString>> playerChoices(const QList<VTCaptureDevice> &free, const QString &host);

// The root command that puts a stand-in address on this computer; none unless the address is a
// plain dotted IPv4 address inside one interface's subnet.
std::optional<QString> aliasCommand(const QString &address, const QList<NetworkInterface> &interfaces);

} // namespace EditorRules
