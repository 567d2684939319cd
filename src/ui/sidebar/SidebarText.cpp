#include "ui/sidebar/SidebarText.h"

#include "core/CameraEndpoint.h"
#include "core/RouterVendor.h"

#include <QSet>
#include <QStringBuilder>

#include <algorithm>

namespace SidebarText {

const QString dot = QStringLiteral(" · ");

namespace {

const QString thisComputer = QStringLiteral("This computer");
const QString notCabled = QStringLiteral("Not cabled yet");

bool isSimulator(const RouterConnection &record)
{
    return record.vendor == RouterVendor::simulator;
}

CompositeSummary::Run run(const QString &text, CompositeSummary::Tint tint = CompositeSummary::Tint::routine)
{
    CompositeSummary::Run made;
    made.text = text;
    made.tint = tint;
    return made;
}

} // namespace

QString quoted(const QString &name)
{
    return u'“' % name % u'”';
}

QString counted(qsizetype count, const QString &noun)
{
    return QString::number(count) % u' ' % noun % (count == 1 ? QString() : QStringLiteral("s"));
}

QString addressLine(const RouterConnection &record)
{
    switch (record.vendor) {
    case RouterVendor::simulator:
        return QStringLiteral("Demo");
    case RouterVendor::blackmagicCapture:
        return thisComputer;
    case RouterVendor::hyperDeckTransport:
        return {};
    case RouterVendor::blackmagicMediaPlayer:
        return record.host.isEmpty() ? notCabled : thisComputer;
    default:
        break;
    }
    if (!record.host.isEmpty()) {
        if (record.port == RouterVendors::standardPort(record.vendor))
            return record.host;
        return record.host % u':' % QString::number(record.port);
    }
    return record.bonjourName ? *record.bonjourName : QStringLiteral("No address");
}

LineThree lineThree(const RouterConnection &record, const IdentityState &identity, qsizetype twins,
                    const QString &firstTwin, const std::optional<QString> &refusal)
{
    if (const std::optional<QString> sentence = identity.mismatchSentence())
        return {*sentence, LineThree::Ink::warning, false};
    if (refusal)
        return {*refusal, LineThree::Ink::warning, false};
    const QString address = addressLine(record);
    if (twins == 1)
        return {QStringLiteral("Same address as ") % quoted(firstTwin) % dot % address,
                LineThree::Ink::warning, false};
    if (twins > 1)
        return {QStringLiteral("Same address as %1 other entries").arg(twins) % dot % address,
                LineThree::Ink::warning, false};
    if (identity.kind == IdentityState::Case::unconfirmed)
        return {address % dot % QStringLiteral("unconfirmed"), LineThree::Ink::tertiary, false};
    return {address, LineThree::Ink::secondary, true};
}

QString modelText(const RouterConnection &record, const QString &reportedModel)
{
    return reportedModel.isEmpty() ? record.typeLabel() : reportedModel;
}

QString deviceLineTwo(const QString &modelText, const std::optional<CompositeSummary> &summary)
{
    if (summary && !summary->countClause.isEmpty())
        return modelText % dot % summary->countClause;
    return modelText;
}

std::optional<QString> modelClause(const QString &name, const QString &modelText, const QString &lineTwo,
                                   const IdentityState &identity, qsizetype twins)
{
    if (identity.isMismatch() || twins > 0)
        return std::nullopt;
    if (name.contains(modelText, Qt::CaseInsensitive) || modelText.contains(name, Qt::CaseInsensitive))
        return std::nullopt;
    return lineTwo;
}

QString transportWord(DeviceTransport transport)
{
    switch (transport) {
    case DeviceTransport::ethernet:
        return QStringLiteral("Ethernet");
    case DeviceTransport::usb:
        return QStringLiteral("USB");
    case DeviceTransport::thunderbolt:
        return QStringLiteral("Thunderbolt");
    case DeviceTransport::pcie:
        return QStringLiteral("PCIe");
    case DeviceTransport::virtual_:
        break;
    }
    return QStringLiteral("Virtual");
}

QString transportSymbol(DeviceTransport transport)
{
    switch (transport) {
    case DeviceTransport::ethernet:
        return QStringLiteral("network");
    case DeviceTransport::usb:
        return QStringLiteral("cable.connector");
    case DeviceTransport::thunderbolt:
        return QStringLiteral("bolt");
    case DeviceTransport::pcie:
        return QStringLiteral("square.stack.3d.up");
    case DeviceTransport::virtual_:
        break;
    }
    return QStringLiteral("square.dashed");
}

RouterVendor standsFor(const RouterConnection &member);

QString tileSymbol(const RouterConnection &record)
{
    return RouterVendors::symbol(standsFor(record));
}

QString rosterPlain(const QList<CompositeSummary::Run> &runs)
{
    QString plain;
    for (const CompositeSummary::Run &each : runs)
        plain += each.text;
    return plain;
}

QString deviceHelpText(const RouterConnection &record, const ConnectionStatus &status,
                       const QString &rosterPlain, const QString &modelText)
{
    QString help = status.spokenDescription(isSimulator(record));
    if (!rosterPlain.isEmpty())
        help += dot % rosterPlain;
    return help % dot % modelText % dot % transportWord(record.transport()) % dot %
        record.endpointDescription();
}

QString deviceAccessibleLabel(const RouterConnection &record, const QString &lineTwo)
{
    return record.name % QStringLiteral(", ") % lineTwo % QStringLiteral(", over ") %
        transportWord(record.transport());
}

QString caretLabel(bool expanded, const QString &name)
{
    return (expanded ? QStringLiteral("Collapse ") : QStringLiteral("Expand ")) % name;
}

RouterVendor standsFor(const RouterConnection &member)
{
    if (member.vendor == RouterVendor::simulator)
        return member.simulates.value_or(RouterVendor::simulator);
    return member.vendor;
}

namespace {

std::optional<RouterVendor> sharedVendor(const QList<RouterConnection> &members)
{
    QSet<RouterVendor> vendors;
    for (const RouterConnection &member : members)
        vendors.insert(standsFor(member));
    if (vendors.size() != 1)
        return std::nullopt;
    return *vendors.cbegin();
}

} // namespace

QString typeLine(const DeviceGroup &group, const QList<RouterConnection> &members)
{
    const std::optional<DeviceKind> kind = DeviceKinds::fromRaw(group.kindRaw);
    if (!kind)
        return QStringLiteral("Group");
    if (const std::optional<RouterVendor> vendor = sharedVendor(members))
        return RouterVendors::shortName(*vendor) % QStringLiteral(" Group");
    return DeviceKinds::groupNoun(*kind) % QStringLiteral(" Group");
}

QList<CompositeSummary::Run> roster(const QList<MemberState> &members, std::optional<DeviceKind> kind)
{
    using Tint = CompositeSummary::Tint;
    if (!kind)
        return {run(counted(members.size(), QStringLiteral("device")))};
    if (members.isEmpty())
        return {run(QStringLiteral("No devices yet"))};
    const auto count = [&](auto test) { return std::count_if(members.cbegin(), members.cend(), test); };
    const auto connecting = count([](const MemberState &m) { return m.connecting; });
    const auto online = count([](const MemberState &m) { return m.connected; });
    const auto offline = count([](const MemberState &m) { return !m.connected && !m.connecting; });
    const bool deck = *kind == DeviceKind::deck;
    QList<CompositeSummary::Run> runs;
    if (deck) {
        const auto recording = count([](const MemberState &m) { return m.connected && m.recording; });
        if (recording > 0)
            runs.append(run(counted(recording, QStringLiteral("deck")) % QStringLiteral(" recording"),
                            Tint::recording));
    }
    if (connecting > 0) {
        runs.append(run(QStringLiteral("Connecting…")));
    } else if (offline > 0) {
        if (!deck && online > 0)
            runs.append(run(QString::number(online) % QStringLiteral(" online")));
        runs.append(run(QString::number(offline) % QStringLiteral(" offline"), Tint::offline));
    }
    if (runs.isEmpty())
        runs.append(run(QStringLiteral("All online")));
    return separated(runs);
}

QList<CompositeSummary::Run> separated(const QList<CompositeSummary::Run> &runs)
{
    if (runs.size() < 2)
        return runs;
    QList<CompositeSummary::Run> result;
    for (const CompositeSummary::Run &each : runs) {
        if (!result.isEmpty())
            result.append(run(dot));
        result.append(each);
    }
    return result;
}

CompositeSummary summary(const DeviceGroup &group, const QList<MemberState> &members)
{
    const std::optional<DeviceKind> kind = DeviceKinds::fromRaw(group.kindRaw);
    const QString noun = kind ? DeviceKinds::countNoun(*kind) : QStringLiteral("device");
    CompositeSummary made;
    if (!members.isEmpty())
        made.countClause = counted(members.size(), noun);
    made.roster = roster(members, kind);
    return made;
}

GroupBadge badge(const QList<RouterConnection> &members, const QList<MemberState> &states)
{
    GroupBadge made;
    if (const std::optional<RouterVendor> vendor = sharedVendor(members)) {
        made.symbol = RouterVendors::symbol(*vendor);
        made.tint = RouterVendors::tint(*vendor);
    } else {
        made.symbol = QStringLiteral("rectangle.3.group");
    }
    made.isLive =
        std::any_of(states.cbegin(), states.cend(), [](const MemberState &m) { return m.connected; });
    return made;
}

QString groupLineTwo(const DeviceGroup &group, const QString &typeLine, const CompositeSummary &summary,
                     const QString &sharedModel, qsizetype clocked)
{
    if (!sharedModel.isEmpty() && clocked > 1)
        return QString::number(clocked) % QStringLiteral(" × ") % sharedModel;
    if (!summary.countClause.isEmpty())
        return typeLine == group.name ? summary.countClause : typeLine % dot % summary.countClause;
    return typeLine;
}

std::optional<QString> memberAddressWord(const RouterConnection &member)
{
    switch (member.vendor) {
    case RouterVendor::simulator:
        return member.host.isEmpty() ? std::nullopt : std::optional(member.host);
    case RouterVendor::blackmagicCapture:
        return thisComputer;
    case RouterVendor::hyperDeckTransport:
        return std::nullopt;
    case RouterVendor::blackmagicMediaPlayer:
        return member.host.isEmpty() ? notCabled : thisComputer;
    default:
        break;
    }
    if (!member.host.isEmpty())
        return member.host;
    if (member.bonjourName && !member.bonjourName->isEmpty())
        return member.bonjourName;
    return std::nullopt;
}

MemberFacts memberFacts(const MemberInput &in)
{
    MemberFacts facts;
    const bool connected = in.status.is<ConnectionStatus::Connected>();
    facts.failed = in.status.is<ConnectionStatus::Failed>();
    facts.alerting = connected && in.stateIsAlert;
    const std::optional<QString> word = memberAddressWord(in.member);
    facts.addressMode = connected && word;
    const bool hasDetail = in.stateDetail && !in.stateDetail->isEmpty();
    if (in.status.is<ConnectionStatus::Disconnected>())
        facts.label = QStringLiteral("Offline");
    else if (in.status.is<ConnectionStatus::Connecting>())
        facts.label = QStringLiteral("Connecting…");
    else if (facts.failed)
        facts.label = QStringLiteral("Failed");
    else
        facts.label = word.value_or(in.stateDetail.value_or(QString()));
    const bool mismatchShown = in.identity.isMismatch() && connected;
    facts.warns = connected && (in.identity.isMismatch() || (in.twinName && word));
    QStringList sentences;
    if (mismatchShown)
        sentences.append(in.identity.mismatchSentence().value_or(QString()));
    if (in.twinName)
        sentences.append(QStringLiteral("Same address as ") % quoted(*in.twinName));
    if (!sentences.isEmpty())
        facts.warningSentence = sentences.join(QStringLiteral(". "));

    facts.help = in.member.name % QStringLiteral(" · in ") % in.parentName;
    QStringList tip{facts.help};
    if (facts.addressMode && hasDetail)
        tip.append(*in.stateDetail);
    if (!facts.label.isEmpty())
        tip.append(facts.label);
    if (facts.warningSentence)
        tip.append(*facts.warningSentence);
    facts.slotTooltip = tip.join(dot);

    if (in.member.kindForLinking() == DeviceKind::deck && in.member.deckID)
        facts.accessibleLabel =
            QStringLiteral("Deck %1, %2, in %3").arg(*in.member.deckID).arg(in.member.name, in.parentName);
    else
        facts.accessibleLabel = in.member.name % QStringLiteral(", in ") % in.parentName;
    QStringList value{in.status.spokenDescription(in.member.vendor == RouterVendor::simulator)};
    if (connected && hasDetail)
        value.append(*in.stateDetail);
    if (facts.addressMode)
        value.append(QStringLiteral("at ") % *word);
    facts.accessibleValue = value.join(QStringLiteral(", "));
    if (facts.warningSentence)
        facts.accessibleValue += QStringLiteral(". ") % *facts.warningSentence;
    return facts;
}

std::optional<std::pair<QString, QString>> splitSlot(const MemberFacts &facts, const QString &prefix)
{
    if (!facts.addressMode || facts.warns || facts.alerting || prefix.isEmpty() ||
        !facts.label.startsWith(prefix) || prefix.size() >= facts.label.size())
        return std::nullopt;
    return std::pair(prefix, facts.label.mid(prefix.size()));
}

QString headTitle(const CameraEndpoint &head, const QString &parentName)
{
    if (head.name == parentName)
        return QStringLiteral("Camera ") % QString::number(head.number);
    return head.displayName();
}

QString headAddress(const CameraEndpoint &head)
{
    if (head.host.isEmpty())
        return QStringLiteral("No address");
    return head.host % u':' % QString::number(head.port);
}

QString headAccessibleLabel(const CameraEndpoint &head, const QString &parentName)
{
    return QStringLiteral("Camera %1, %2, in %3")
        .arg(head.number)
        .arg(headTitle(head, parentName), parentName);
}

QString statusSummary(int online, int total, bool anyConnecting)
{
    if (total == 0)
        return {};
    if (anyConnecting)
        return QStringLiteral("Connecting…");
    if (online == total)
        return QString::number(online) % QStringLiteral(" online");
    return QString::number(total - online) % QStringLiteral(" offline");
}

QString unconfirmedNotice(qsizetype count)
{
    return counted(count, QStringLiteral("unconfirmed device"));
}

QString deleteManyTitle(qsizetype count)
{
    return QStringLiteral("Delete %1 devices?").arg(count);
}

QString deleteManyMessage(const QStringList &names)
{
    return names.join(QStringLiteral(", ")) %
        QStringLiteral(".\n\nTheir panels, presets, labels and group memberships go with them, and any live "
                       "connection drops now. Undo (Ctrl+Z) restores all of it in one step.");
}

QString deleteManyButton(qsizetype count)
{
    return QStringLiteral("Delete %1 Devices").arg(count);
}

QString deleteOneTitle(const QString &name)
{
    return QStringLiteral("Delete ") % quoted(name) % u'?';
}

QString deleteOneMessage(qsizetype panels, qsizetype presets)
{
    if (panels == 0 && presets == 0)
        return QStringLiteral("Its panels, presets, labels and group memberships go with it. Undo (Ctrl+Z) "
                              "restores them.");
    return QStringLiteral("Also deletes %1 %2, %3 %4, and any custom labels for this device. Undo (Ctrl+Z) "
                          "restores them.")
        .arg(panels)
        .arg(panels == 1 ? QStringLiteral("virtual panel") : QStringLiteral("virtual panels"))
        .arg(presets)
        .arg(presets == 1 ? QStringLiteral("preset") : QStringLiteral("presets"));
}

QString deleteGroupMessage(const DeviceGroup &group)
{
    return QStringLiteral(
               "The %1 devices in it are not affected. No device, connection, panel, preset or label "
               "is removed.")
        .arg(group.memberIDs.size());
}

} // namespace SidebarText
