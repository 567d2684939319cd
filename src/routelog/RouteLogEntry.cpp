/*
 * Puts a log entry's values into words and estimates the memory it holds. A route entry can leave
 * its body, sentence and search key pending; they are then built from its fields at each read
 * through RouteLogBodies, and nothing is stored. Setters store fixed words in a block that copies
 * of the entry share, and clear the matching pending bits. Proofs and origins supply the
 * explanations of who made a change and how that is known.
 */
#include "routelog/RouteLogEntry.h"

#include "core/EnumNames.h"
#include "core/Overloaded.h"
#include "routelog/RouteLogBodies.h"
#include "routelog/RouteLogTexts.h"

#include <algorithm>

namespace {
constexpr auto originNames = enumNames<RouteLogOrigin>("here", "elsewhere", "whileAway", "osc");
constexpr auto ownerNames = enumNames<RouteLogOwner>("thisMac", "another", "unattributed");
constexpr auto actionKindNames = enumNames<RouteLogAction::Kind>("take", "preset", "undo");
} // namespace

namespace RouteLogOrigins {

QString rawValue(RouteLogOrigin origin)
{
    return originNames.rawValue(origin);
}

QString exportWord(RouteLogOrigin origin)
{
    switch (origin) {
    case RouteLogOrigin::here: {
        // The computer's name is read once, so the word is made once.
        static const QString word = [] {
            const std::optional<QString> &name = RouteLogTexts::thisComputerName();
            return name ? QStringLiteral("this computer (") + *name + u')' : QStringLiteral("this computer");
        }();
        return word;
    }
    case RouteLogOrigin::elsewhere:
        return QStringLiteral("another controller");
    case RouteLogOrigin::whileAway:
        return QStringLiteral("while disconnected");
    case RouteLogOrigin::osc:
        return QStringLiteral("OSC");
    }
    return {};
}
} // namespace RouteLogOrigins

QString RouteLogOwners::rawValue(RouteLogOwner owner)
{
    return ownerNames.rawValue(owner);
}

// An unrouted destination and an unknown prior both give none; a caller that must tell them apart
// has to look at `value` itself.
std::optional<qint64> RouteLogPrior::sourceIndex() const
{
    if (const auto *source = std::get_if<Source>(&value))
        return source->index;
    return std::nullopt;
}

QString RouteLogAction::rawValue(Kind kind)
{
    return actionKindNames.rawValue(kind);
}

// An action without an OSC sender is put down to this computer, since actions describe what was
// sent from here.
QString RouteLogAction::whoWords() const
{
    if (via)
        return QStringLiteral("OSC from ") + *via;
    return RouteLogOrigins::exportWord(RouteLogOrigin::here);
}

namespace {
QString capitalizedFirst(QString text)
{
    // Indexing an empty string would be out of range. The text is taken by value, so the caller's
    // string keeps its first letter.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// Gives only the start of a sentence, which the caller must finish: with 42 ms and " registered."
// it reads "The router echoed this 42 ms after a take this computer registered."
QString echoSentence(qint64 ms)
{
    return QStringLiteral("The router echoed this ") + QString::number(ms) +
        QStringLiteral(" ms after a take this computer");
}
} // namespace

QString RouteLogProof::sentence() const
{
    using P = RouteLogProof;
    // There is no catch-all here, so a new kind of proof does not compile until it has been given
    // a sentence.
    return std::visit(
        Overloaded{
            [](const P::Echoed &p) -> QString { return echoSentence(p.ms) + QStringLiteral(" registered."); },
            [](const P::OscEchoed &p) -> QString {
                return echoSentence(p.ms) + QStringLiteral(" sent because an OSC message from ") + p.from +
                    QStringLiteral(" asked for it.");
            },
            [](const P::Unmatched &) -> QString {
                return QStringLiteral("Nobody here asked for this. The protocol names no client.");
            },
            [](const P::ComparedAfterReconnect &) -> QString {
                return QStringLiteral(
                    "Found by comparing tables after the link came back — not even the moment is known.");
            },
            [](const P::LockAttributed &) -> QString {
                return QStringLiteral("The protocol says whose a lock is, so this row names its holder.");
            },
            [](const P::LockUnattributed &) -> QString {
                return QStringLiteral("This device reports locks without saying who holds them.");
            },
            [](const P::LockForOSC &p) -> QString {
                return QStringLiteral("This computer asked for this lock because an OSC message from ") +
                    p.from + QStringLiteral(" did.");
            },
            [](const P::Transport &) -> QString {
                return QStringLiteral("Reported by the link itself, in its own words.");
            },
            [](const P::NamedByPeer &p) -> QString {
                QString out =
                    QStringLiteral("Nobody here asked for this. Vantrel on “") + p.name + QStringLiteral("”");
                if (p.address)
                    out += QStringLiteral(" at ") + *p.address;
                return out +
                    QStringLiteral(" says it made this change — by its own account; the router itself names "
                                   "no client.");
            },
            [](const P::SeenAtPanelProxy &p) -> QString {
                // The panel's prose opens a sentence here and so gets a capital; in the lock proof
                // below it stands mid-sentence and is used as it comes.
                return QStringLiteral("Nobody here asked for this. ") + capitalizedFirst(p.panel.prose()) +
                    QStringLiteral(" is pointed at this computer, and this computer saw the command leave "
                                   "that panel’s connection before passing it to the router.") +
                    RouteLogTexts::panelNameNote(p.panel);
            },
            [](const P::LockSeenAtPanelProxy &p) -> QString {
                return QStringLiteral("This computer saw ") + p.panel.prose() +
                    QStringLiteral(" send this lock command through it. Whose lock it is, is the router’s "
                                   "own word.") +
                    RouteLogTexts::panelNameNote(p.panel);
            },
        },
        value);
}

QString RouteLogEntry::whoLabel() const
{
    // The order is the rule: a named peer comes before a panel, and a panel before the origin. An
    // entry credited to someone thus shows that credit instead of "Another controller". With none
    // of the three the label is empty.
    if (peer)
        return *peer;
    if (panel)
        return panel->name ? *panel->name : QStringLiteral("Panel ") + panel->address;
    if (!origin)
        return {};
    switch (*origin) {
    case RouteLogOrigin::here:
        return RouteLogTexts::thisComputerName().value_or(QStringLiteral("This computer"));
    case RouteLogOrigin::elsewhere:
        return QStringLiteral("Another controller");
    case RouteLogOrigin::whileAway:
        return QStringLiteral("While away");
    case RouteLogOrigin::osc:
        return QStringLiteral("OSC");
    }
    return {};
}

QString RouteLogEntry::whoInFull() const
{
    if (peer) {
        QString out = QStringLiteral("Vantrel on ") + *peer;
        if (peerAddress)
            out += QStringLiteral(" · ") + *peerAddress;
        return out;
    }
    // The address leads here and the name follows if there is one, whereas whoLabel shows the name
    // alone when it is known.
    if (panel) {
        QString out = QStringLiteral("Panel at ") + panel->address;
        if (panel->name)
            out += QStringLiteral(" · ") + *panel->name;
        return out + QStringLiteral(" — through this computer");
    }
    // Comparing an empty optional with a value gives false, so an entry without an origin passes
    // on to the check below.
    if (origin == RouteLogOrigin::here) {
        const std::optional<QString> &name = RouteLogTexts::thisComputerName();
        return name ? *name + QStringLiteral(" — this computer") : QStringLiteral("This computer");
    }
    if (!origin)
        return {};
    return whoLabel();
}

// Null for an entry without a batch, for one that belongs to an away window, and for a press that
// holds no action. The pointer is borrowed from the batch and must not be used after the action is
// gone.
const RouteLogAction *RouteLogEntry::press() const
{
    if (!batch)
        return nullptr;
    const auto *press = std::get_if<RouteLogBatch::Press>(&batch->value);
    return press ? press->action.get() : nullptr;
}

namespace {

qint64 textBytes(const QString &text)
{
    // Counts 2 bytes per UTF-16 unit of reserved room plus a fixed 24, so 10 characters with a
    // capacity of 15 cost 54. The larger of the two is taken because a string that refers to
    // literal data reports a capacity of 0. A string shared between entries is counted in full for
    // each.
    return text.isEmpty() ? 0 : 24 + 2 * std::max(text.size(), text.capacity());
}

qint64 textBytes(const std::optional<QString> &text)
{
    return text ? textBytes(*text) : 0;
}

qint64 panelBytes(const PanelIdentity &panel)
{
    return textBytes(panel.address) + textBytes(panel.name);
}

// Kinds other than these two count as 0, so a new kind that carries text must be added here or the
// budget will not see it.
qint64 kindBytes(const RouteLogKind &kind)
{
    if (const auto *lost = std::get_if<RouteLogKind::LinkLost>(&kind.value))
        return textBytes(lost->reason);
    if (const auto *refused = std::get_if<RouteLogKind::Refused>(&kind.value))
        return textBytes(refused->message) + textBytes(refused->take);
    return 0;
}

qint64 proofBytes(const RouteLogProof &proof)
{
    // The last overload takes the remaining proofs as holding no text. Unlike in sentence(), a new
    // proof compiles without being listed, so one that holds strings needs its own line.
    return std::visit(
        Overloaded{
            [](const RouteLogProof::OscEchoed &p) { return textBytes(p.from); },
            [](const RouteLogProof::LockForOSC &p) { return textBytes(p.from); },
            [](const RouteLogProof::NamedByPeer &p) { return textBytes(p.name) + textBytes(p.address); },
            [](const RouteLogProof::SeenAtPanelProxy &p) { return panelBytes(p.panel); },
            [](const RouteLogProof::LockSeenAtPanelProxy &p) { return panelBytes(p.panel); },
            [](const auto &) { return qint64(0); },
        },
        proof.value);
}

} // namespace

// An estimate for the shared budget: the fixed size of the entry plus the texts it refers to.
// Storing or replacing texts changes the result, so a total built from it has to take in the
// difference.
qint64 RouteLogEntry::heldBytes() const
{
    qint64 bytes = sizeof(RouteLogEntry) + textBytes(levelName) + textBytes(destinationLabel) +
        textBytes(toLabel) + kindBytes(kind) + proofBytes(proof) + textBytes(peer) + textBytes(peerAddress) +
        (panel ? panelBytes(*panel) : 0);
    if (const auto *source = std::get_if<RouteLogPrior::Source>(&prior.value))
        bytes += textBytes(source->label);
    // Only stored texts count; pending ones are built for the reader and take no room in the
    // entry.
    if (texts_)
        bytes += 16 + textBytes(texts_->body) + textBytes(texts_->sentence) + textBytes(texts_->searchKey);
    return bytes;
}

std::optional<QUuid> RouteLogEntry::window() const
{
    if (!batch)
        return std::nullopt;
    if (const auto *window = std::get_if<RouteLogBatch::Window>(&batch->value))
        return window->id;
    return std::nullopt;
}

// Call this for route entries only, as the texts are built from the route fields. The number width
// is kept with the entry, so a later change of the log's width leaves its lines as they were.
// Clamping comes before the narrowing, which would otherwise turn 256 into 0.
void RouteLogEntry::makeRouteTextsOnRead(qint64 portDigits)
{
    // Port numbers have at most a handful of digits: no router counts past 1,000,000 ports.
    portDigits_ = quint8(std::clamp<qint64>(portDigits, 0, 255));
    pending_ = pendingBody | pendingSentence | pendingSearchKey;
}

const RouteLogEntry::Texts &RouteLogEntry::texts() const
{
    // Lets an entry without stored texts return a reference too; it reads as three empty strings.
    static const Texts none;
    return texts_ ? *texts_ : none;
}

// Copies of an entry share its texts until one of them is given words of its own.
RouteLogEntry::Texts &RouteLogEntry::ownTexts()
{
    // The block is copied before it is written to, so other entries that hold the old one keep
    // their words. The reference stays valid after this pointer goes, because texts_ holds the new
    // block.
    auto own = std::make_shared<Texts>(texts());
    texts_ = own;
    return *own;
}

void RouteLogEntry::setTexts(const QString &body, const QString &sentence, const QString &searchKey)
{
    // Replaces the three texts together and ends building on read, whatever was pending before.
    texts_ = std::make_shared<const Texts>(Texts{body, sentence, searchKey});
    pending_ = none;
}

void RouteLogEntry::setSentence(const QString &sentence)
{
    ownTexts().sentence = sentence;
    // Only this bit is cleared: after a new sentence on a pending route entry, the body and the
    // search key are still built on read. The cast is needed because ~ widens its operand to int.
    pending_ &= quint8(~pendingSentence);
}

void RouteLogEntry::setSearchKey(const QString &searchKey)
{
    ownTexts().searchKey = searchKey;
    pending_ &= quint8(~pendingSearchKey);
}

QString RouteLogEntry::body() const
{
    // While the bit is set, the text follows the fields, so changing a label changes the next
    // result. Each call builds it anew; keep the result if it is needed more than once.
    if (!(pending_ & pendingBody))
        return texts().body;
    return RouteLogBodies::routeBody(
        RouteLogBodies::Route{level, levelName, destination, destinationLabel, prior, to, toLabel},
        portDigits_);
}

QString RouteLogEntry::sentence() const
{
    if (!(pending_ & pendingSentence))
        return texts().sentence;
    // A missing origin is worded as another controller, and searchKey() makes the same choice, so
    // the two texts agree.
    const RouteLogOrigin who = origin.value_or(RouteLogOrigin::elsewhere);
    // A change found after the link came back has no moment of its own.
    const QStringView lead =
        who == RouteLogOrigin::whileAway ? QStringView(u"   --   ") : QStringView(clockText);
    // The body is fetched through body(), so a stored one is used where there is one.
    return RouteLogBodies::routeSentence(lead, body(), who, press());
}

QString RouteLogEntry::searchKey() const
{
    if (!(pending_ & pendingSearchKey))
        return texts().searchKey;
    return RouteLogBodies::routeSearchKey(
        RouteLogBodies::Route{level, levelName, destination, destinationLabel, prior, to, toLabel}, press(),
        origin.value_or(RouteLogOrigin::elsewhere));
}

bool RouteLogEntry::operator==(const RouteLogEntry &other) const
{
    // Texts are compared as a reader gets them, so an entry with pending texts equals one that
    // stores the same words. They come last because && stops at the first difference, which spares
    // building them for entries whose fields already differ.
    return id == other.id && seq == other.seq && at == other.at && clockText == other.clockText &&
        dateKey == other.dateKey && kind == other.kind && origin == other.origin && batch == other.batch &&
        proof == other.proof && level == other.level && levelName == other.levelName &&
        destination == other.destination && destinationLabel == other.destinationLabel &&
        prior == other.prior && to == other.to && toLabel == other.toLabel && roundTrip == other.roundTrip &&
        peer == other.peer && peerAddress == other.peerAddress && panel == other.panel &&
        body() == other.body() && sentence() == other.sentence() && searchKey() == other.searchKey();
}
