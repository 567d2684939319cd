#pragma once

#include "core/ConnectionStatus.h"
#include "core/DeviceKind.h"
#include "core/DeviceTransport.h"
#include "core/RouterConnection.h"
#include "groups/DeviceGroup.h"
#include "registry/HardwareIdentity.h"
#include "ui/sidebar/CompositeSummary.h"

#include <QString>
#include <QStringList>

#include <optional>

struct CameraEndpoint;

// The sidebar's texts, worked out from records and states alone so that every rule can be
// checked without a window.
namespace SidebarText {

// " · ", the separator of the sidebar's clauses.
extern const QString dot;
QString quoted(const QString &name);
// "1 head", "3 heads": a count and its noun with "s" unless the count is 1.
QString counted(qsizetype count, const QString &noun);

// --- Device rows
// Under the name: where the device is reached.
QString addressLine(const RouterConnection &record);
struct LineThree {
    enum class Ink { warning, tertiary, secondary };
    QString text;
    Ink ink = Ink::secondary;
    bool monospaced = false;
    bool operator==(const LineThree &) const = default;
};
// `refusal` is what the device's controller left out of its reports past its bounds; it shows
// in place of the address, as a warning.
// `twins` other entries share the record's address, the first of them named `firstTwin`.
LineThree lineThree(const RouterConnection &record, const IdentityState &identity, qsizetype twins,
                    const QString &firstTwin, const std::optional<QString> &refusal = std::nullopt);
// The reported model, or the type's label before the device reports one.
QString modelText(const RouterConnection &record, const QString &reportedModel);
QString deviceLineTwo(const QString &modelText, const std::optional<CompositeSummary> &summary);
std::optional<QString> modelClause(const QString &name, const QString &modelText, const QString &lineTwo,
                                   const IdentityState &identity, qsizetype twins);
QString transportWord(DeviceTransport transport);
QString transportSymbol(DeviceTransport transport);
QString tileSymbol(const RouterConnection &record);
QString rosterPlain(const QList<CompositeSummary::Run> &runs);
QString deviceHelpText(const RouterConnection &record, const ConnectionStatus &status,
                       const QString &rosterPlain, const QString &modelText);
QString deviceAccessibleLabel(const RouterConnection &record, const QString &lineTwo);
QString caretLabel(bool expanded, const QString &name);

// --- Group rows
// The vendor a member stands for: a simulator stands for what it imitates.
RouterVendor standsFor(const RouterConnection &member);
QString typeLine(const DeviceGroup &group, const QList<RouterConnection> &members);
// One member's state as the roster counts it.
struct MemberState {
    bool connected = false;
    bool connecting = false;
    bool recording = false; // connected and its transport reads as record
};
QList<CompositeSummary::Run> roster(const QList<MemberState> &members, std::optional<DeviceKind> kind);
QList<CompositeSummary::Run> separated(const QList<CompositeSummary::Run> &runs);
CompositeSummary summary(const DeviceGroup &group, const QList<MemberState> &members);
GroupBadge badge(const QList<RouterConnection> &members, const QList<MemberState> &states);
QString groupLineTwo(const DeviceGroup &group, const QString &typeLine, const CompositeSummary &summary,
                     const QString &sharedModel, qsizetype clocked);

// --- Member rows
std::optional<QString> memberAddressWord(const RouterConnection &member);
struct MemberFacts {
    QString label;
    bool addressMode = false;
    bool warns = false;
    bool alerting = false;
    bool failed = false;
    std::optional<QString> warningSentence;
    QString slotTooltip;
    QString help;
    QString accessibleLabel;
    QString accessibleValue;
};
struct MemberInput {
    RouterConnection member;
    ConnectionStatus status;
    QString parentName;
    std::optional<QString> stateDetail;
    bool stateIsAlert = false;
    std::optional<QString> twinName;
    IdentityState identity;
};
MemberFacts memberFacts(const MemberInput &input);
// The label split after the shared host prefix, or none when it is shown whole.
std::optional<std::pair<QString, QString>> splitSlot(const MemberFacts &facts,
                                                     const QString &sharedHostPrefix);

// --- Camera head rows
QString headTitle(const CameraEndpoint &head, const QString &parentName);
QString headAddress(const CameraEndpoint &head);
QString headAccessibleLabel(const CameraEndpoint &head, const QString &parentName);

// --- Header, notice and summary
// `online` and `total` count the hardware alone, as the header's accessible value does.
QString statusSummary(int online, int total, bool anyConnecting);
QString unconfirmedNotice(qsizetype count);

// --- Confirmations
QString deleteManyTitle(qsizetype count);
QString deleteManyMessage(const QStringList &names);
QString deleteManyButton(qsizetype count);
QString deleteOneTitle(const QString &name);
QString deleteOneMessage(qsizetype panels, qsizetype presets);
QString deleteGroupMessage(const DeviceGroup &group);

} // namespace SidebarText
