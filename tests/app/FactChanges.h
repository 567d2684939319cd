#pragma once

#include "KeepsPlaceChecks.h"
#include "SourceWatch.h"
#include "ViewSources.h"

#include "support/FakeBonjour.h"

#include "control/RouterController.h"
#include "core/CameraPresetStore.h"
#include "core/Json.h"
#include "core/ViewReads.h"
#include "drivers/camera/CameraDriver.h"
#include "drivers/camera/CameraKeys.h"
#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "groups/CommandStore.h"
#include "groups/DeviceGroupStore.h"
#include "groups/LabelStore.h"
#include "groups/MultiViewPresetStore.h"
#include "groups/PanelStore.h"
#include "groups/SalvoStore.h"
#include "links/LinkStore.h"
#include "registry/ConnectionStore.h"
#include "registry/RouterDiscovery.h"
#include "routelog/ActivityLog.h"
#include "sync/service/PeerSync.h"
#include "ui/design/ThemeManager.h"

#include <QApplication>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>

// A signal of an object outside the views that a view connected to: the view follows what the
// sender announces.
struct Followed {
    QPointer<QObject> sender;
    QMetaMethod signal;
    const QMetaObject *declaredBy = nullptr;

    QString name() const
    {
        return QString::fromLatin1(declaredBy->className()) + QStringLiteral("::") +
            QString::fromLatin1(signal.methodSignature());
    }
};

// Every fact a view reads, as the models note their reads, in the order first read; every source a
// view connects to, as the view connects; and, for each read made in the handling of an object
// (a slot called, a queued call delivered), the view that read it.
class FactRecorder : public ViewReadListener, public SourceWatch {
public:
    FactRecorder()
    {
        ViewReads::listener = this;
        SourceWatch::listener = this;
        qApp->installEventFilter(&queuedCalls_);
    }
    ~FactRecorder() override
    {
        qApp->removeEventFilter(&queuedCalls_);
        ViewReads::listener = nullptr;
        SourceWatch::listener = nullptr;
    }
    FactRecorder(const FactRecorder &) = delete;
    FactRecorder &operator=(const FactRecorder &) = delete;

    void read(const ViewRead &read) override
    {
        const QObject *reader = SourceWatch::reader();
        if (QWidget *view = viewOf(reader))
            readBy(read, view, reader);
        note(read);
    }
    const QList<ViewRead> &facts() const { return facts_; }

    // A fact read, and the view whose handling read it; while a change is made, whether that view
    // was then under the view the change is checked on (a row the change replaces is gone by the
    // time it is asked).
    struct ReadBy {
        ViewRead read;
        QPointer<QWidget> view;
        bool under = false;
        QPointer<const QObject> reader;
    };

    // The facts read in the handling of `root` or of anything under it, in the order first read.
    QList<ViewRead> readUnder(const QWidget *root) const
    {
        QList<ViewRead> found;
        for (const ReadBy &each : readsBy_)
            if (each.view && within(root, each.view) && !found.contains(each.read))
                found.append(each.read);
        return found;
    }

    // Whether `root` or anything under it read the fact in its own handling.
    bool readUnder(const QWidget *root, const ViewRead &fact) const
    {
        return std::any_of(readsBy_.cbegin(), readsBy_.cend(), [&](const ReadBy &each) {
            return each.read == fact && each.view && within(root, each.view);
        });
    }

    // Whether the handling of `reader` has read the fact.
    bool readBy(const QObject *reader, const ViewRead &fact) const
    {
        return reader && readers_.value(fact).contains(QPointer<const QObject>(reader));
    }

    // What was read in any handling while `make` ran, with whose, and whether under `root`.
    QList<ReadBy> during(const std::function<void()> &make, const QPointer<QWidget> &root = {})
    {
        QList<ReadBy> reads;
        QList<ReadBy> *outer = std::exchange(changing_, &reads);
        QPointer<QWidget> outerRoot = std::exchange(changingRoot_, root);
        make();
        changing_ = outer;
        changingRoot_ = outerRoot;
        return reads;
    }

    // A connection into the views from anything but a widget: an engine object, a store or a
    // service, and a helper a view keeps (a feed checker, a model of its own), which may hear of
    // changes the operator did not make. Qt's own plumbing (a model's rows, a timer, a scroll bar)
    // is the view's, not a source.
    void connected(const QObject *sender, const QMetaMethod &signal, const QMetaObject *declaredBy,
                   const QObject *receiver) override
    {
        if (paused_ > 0 || !receiver || receiver == sender || !inViews(receiver) || sender->isWidgetType() ||
            !ViewSources::programs(declaredBy))
            return;
        const auto key = std::pair{sender, signal.methodIndex()};
        if (followedSeen_.contains(key))
            return;
        followedSeen_.insert(key);
        followed_.append({const_cast<QObject *>(sender), signal, declaredBy});
        for (const ViewRead &fact : ViewSources::factsOf(sender, signal, declaredBy))
            note(fact);
    }
    const QList<Followed> &followed() const { return followed_; }

    // What the check itself reads to make a change is no fact of the view's, nor read by the view
    // whose handling the check may run in.
    struct Pause {
        explicit Pause(FactRecorder &recorder)
            : recorder(recorder)
        {
            ++recorder.paused_;
        }
        ~Pause() { --recorder.paused_; }
        FactRecorder &recorder;
        SourceWatch::Reading nobody{nullptr};
    };

private:
    // `view` is `root` or lies under it, across window edges too: a menu a view opens, and the
    // items in it, are that view's.
    static bool within(const QWidget *root, const QWidget *view)
    {
        for (; view; view = view->parentWidget())
            if (view == root)
                return true;
        return false;
    }

    static bool inViews(const QObject *object)
    {
        for (; object; object = object->parent())
            if (object->isWidgetType())
                return true;
        return false;
    }

    static QWidget *viewOf(const QObject *object)
    {
        for (; object; object = object->parent())
            if (object->isWidgetType())
                return static_cast<QWidget *>(const_cast<QObject *>(object));
        return nullptr;
    }

    void note(const ViewRead &read)
    {
        if (paused_ == 0 && !seen_.contains(read)) {
            seen_.insert(read);
            facts_.append(read);
        }
    }

    void readBy(const ViewRead &read, QWidget *view, const QObject *reader)
    {
        if (changing_)
            changing_->append({read, view, changingRoot_ && within(changingRoot_, view), reader});
        // Held weakly: an object made where a gone one was is not its reader.
        if (QList<QPointer<const QObject>> &readers = readers_[read]; !readers.contains(reader))
            readers.append(reader);
        if (!readsBySeen_.contains({read, view})) {
            readsBySeen_.insert({read, view});
            readsBy_.append({read, view, false, reader});
        }
    }

    // A queued call (a view's coalesced refresh, a zero-time single shot) is its receiver's
    // handling: delivered here, inside the mark, instead of by the application.
    class QueuedCalls : public QObject {
    protected:
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() != QEvent::MetaCall)
                return false;
            const SourceWatch::Reading reading(watched);
            watched->event(event);
            return true;
        }
    };

    QList<ViewRead> facts_;
    QSet<ViewRead> seen_;
    QList<Followed> followed_;
    QSet<std::pair<const QObject *, int>> followedSeen_;
    QList<ReadBy> readsBy_;
    QSet<std::pair<ViewRead, const QWidget *>> readsBySeen_;
    QHash<ViewRead, QList<QPointer<const QObject>>> readers_;
    QList<ReadBy> *changing_ = nullptr;
    QPointer<QWidget> changingRoot_;
    QueuedCalls queuedCalls_;
    int paused_ = 0;
};

// Service discovery whose browsers start with a standing set of results per service type, as a
// network with devices and other copies on it would answer.
class StandingBonjour : public FakeBonjour {
public:
    std::unique_ptr<BonjourBrowser> browse(const QString &serviceType) override
    {
        std::unique_ptr<BonjourBrowser> browser = FakeBonjour::browse(serviceType);
        QPointer<FakeBonjourBrowser> made(static_cast<FakeBonjourBrowser *>(browser.get()));
        QTimer::singleShot(0, made,
                           [this, made, serviceType] { made->publish(standing.value(serviceType)); });
        return browser;
    }
    // Every live browser of the type hears its results again, with `more` after them.
    void announce(const QString &serviceType, const QList<BonjourResult> &more = {})
    {
        for (FakeBonjourBrowser *browser : browsers(serviceType))
            browser->publish(standing.value(serviceType) + more);
    }
    QHash<QString, QList<BonjourResult>> standing;
};

// How each kind of fact changes in a show and changes back: every recorded fact in turn on its
// own device, and the same kind of fact, all at once, on each other device.
class FactChanges {
public:
    using Change = KeepsPlaceChecks::Change;

    FactChanges(ConnectionStore &store, SuperSourceLayoutStore &layouts, StandingBonjour &bonjour,
                FactRecorder &recorder, std::function<void()> land)
        : store_(store)
        , layouts_(layouts)
        , bonjour_(bonjour)
        , recorder_(recorder)
        , land_(std::move(land))
    { }

    // The changes of the recorded facts: the device the view shows (none for a view of the whole
    // program) has each of its facts changed in turn, every other device has each kind of fact
    // the view read changed all at once, and the program's own lists change as a whole.
    QList<Change> of(const QList<ViewRead> &facts, const QUuid &shown)
    {
        QList<Change> changes;
        QList<ViewRead::Fact> deviceKinds;
        for (const ViewRead &fact : facts) {
            if (fact.owner.isNull() || fact.owner == shown)
                changes += tagged(own(fact), fact);
            if (!fact.owner.isNull() && !deviceKinds.contains(fact.fact))
                deviceKinds.append(fact.fact);
        }
        for (const ViewRead::Fact kind : std::as_const(deviceKinds))
            for (const RouterConnection &device : devices())
                if (device.id != shown)
                    changes += tagged(whole({kind, device.id}), {kind, device.id});
        // The same change asked for by two facts (a renamed device is a record and a list entry),
        // or by a fact first read later, is made once. A device going offline comes last: it may
        // close the view (a popup of the panel the connect prompt then stands in for).
        QList<Change> once;
        for (const Change &each : std::as_const(changes))
            if (!made_.contains(each.what)) {
                made_.insert(each.what);
                once.append(each);
            }
        std::stable_partition(once.begin(), once.end(), [](const Change &each) {
            return !each.fact || each.fact->fact != ViewRead::Fact::status;
        });
        return once;
    }

    // Each change of a fact `root` was seen to read in its own handling, checked to reach it: when
    // the change has some part of the program read the fact again, `root` reads it again too, or
    // it goes on showing the fact as it was. A change that nothing reads again is one no view can
    // show, and asks nothing of `root`, unless it surely alters the fact: then nothing reading it
    // again is the fault, a copy the writer does not reach. Each fault is told once, by the change.
    // Whether `root` read the fact is asked as each change is made: a view that first reads a fact
    // in its own handling during the walk (after a menu opened, a device came back) is held to it
    // from then on.
    static QList<Change> reaching(QList<Change> changes, QWidget *root, FactRecorder &recorder)
    {
        const auto told = std::make_shared<QSet<QString>>();
        const QPointer<QWidget> view(root);
        const QString name = KeepsPlaceChecks::describe(root);
        for (Change &change : changes) {
            if (!change.fact)
                continue;
            change.make = [make = change.make, fact = *change.fact, what = change.what,
                           alters = change.alters, view, name, told, &recorder] {
                if (!view || !recorder.readUnder(view, fact)) {
                    make();
                    return;
                }
                bool again = false, anyone = false;
                const QList<FactRecorder::ReadBy> reads = recorder.during(make, view);
                for (const FactRecorder::ReadBy &each : reads) {
                    if (each.read != fact)
                        continue;
                    anyone = true;
                    again = again || each.under;
                }
                // A handling that read the fact, run again without reading it, was told and no
                // longer shows it: a route log's empty state, which tells the device's status,
                // gives way to the log's rows.
                again = again || std::any_of(reads.cbegin(), reads.cend(), [&](const auto &each) {
                            return each.under && recorder.readBy(each.reader, fact);
                        });
                if ((anyone || alters) && !again && view && !told->contains(what)) {
                    told->insert(what);
                    ADD_FAILURE() << name.toStdString() << " read what " << what.toStdString()
                                  << " changed, and did not read it again: nothing it follows tells it";
                }
            };
        }
        return changes;
    }

    // The sources followed that change by being announced again, each signal sent as it would be
    // with nothing else changed; a source the check knows no change of fails, by its name.
    static QList<Change> announced(const QList<Followed> &followed, const std::function<void()> &land,
                                   ConnectionStore *store = nullptr)
    {
        QList<Change> changes;
        for (const Followed &each : followed) {
            const ViewSources::Source *source = ViewSources::find(each.signal, each.declaredBy);
            if (!source) {
                ADD_FAILURE() << "a view follows " << each.name().toStdString()
                              << ", whose facts the keeps-place check does not change (see ViewSources)";
                continue;
            }
            if (source->changed != ViewSources::Source::Changed::announced)
                continue;
            if (each.signal.parameterCount() > 0 && !source->announce) {
                ADD_FAILURE() << each.name().toStdString()
                              << " carries values, and nothing says how to send it again";
                continue;
            }
            const QPointer<QObject> sender = each.sender;
            const QMetaMethod signal = each.signal;
            const auto announce = source->announce;
            changes.append(
                {each.name() + QStringLiteral(" announced"), [land, sender, signal, announce, store] {
                     if (sender && announce)
                         announce(sender.data(), store);
                     else if (sender)
                         signal.invoke(sender.data(), Qt::DirectConnection);
                     land();
                 }});
        }
        return changes;
    }

    // What a value reads as after a change of the same shape: a flag flips, a number moves on, a
    // text gets longer, a list gets one more item.
    static QString changed(const QString &value)
    {
        if (const QStringList items = value.split(u','); items.size() >= 2) {
            bool numbers = true;
            qlonglong highest = 0;
            for (const QString &item : items) {
                bool number = false;
                highest = std::max(highest, item.trimmed().toLongLong(&number));
                numbers = numbers && number;
            }
            return value + QLatin1Char(',') +
                (numbers ? QString::number(highest + 1)
                         : QString(items.last().trimmed() + QStringLiteral(" 2")));
        }
        if (value.compare(u"true", Qt::CaseInsensitive) == 0)
            return QStringLiteral("false");
        if (value.compare(u"false", Qt::CaseInsensitive) == 0)
            return QStringLiteral("true");
        bool whole = false;
        if (const qlonglong number = value.toLongLong(&whole); whole)
            return QString::number(number + 1);
        bool real = false;
        if (const double number = value.toDouble(&real); real)
            return QString::number(number + 1);
        return value.isEmpty() ? QStringLiteral("1") : QString(value + QStringLiteral(" 2"));
    }

    // Keys that differ only in their numbers are one family ("slot.#.status").
    static QString family(const QString &key)
    {
        static const QRegularExpression digits(QStringLiteral("\\d+"));
        return QString(key).replace(digits, QStringLiteral("#"));
    }

private:
    static QList<Change> tagged(QList<Change> changes, const ViewRead &fact)
    {
        for (Change &change : changes)
            change.fact = fact;
        return changes;
    }

    QList<RouterConnection> devices()
    {
        const FactRecorder::Pause pause(recorder_);
        return store_.connections();
    }

    RouterController *live(const QUuid &id)
    {
        const FactRecorder::Pause pause(recorder_);
        RouterController *controller = store_.existingController(id);
        return controller && controller->driver() ? controller : nullptr;
    }

    QString nameOf(const QUuid &id)
    {
        const FactRecorder::Pause pause(recorder_);
        for (const RouterConnection &device : store_.connections())
            if (device.id == id)
                return device.name;
        return id.toString();
    }

    // A change made, landed, put back and landed again; the check's own reads are paused.
    Change change(const QString &what, std::function<void()> make, std::function<void()> undo)
    {
        return {what, [this, make = std::move(make), undo = std::move(undo)] {
                    {
                        const FactRecorder::Pause pause(recorder_);
                        make();
                    }
                    land_();
                    KeepsPlaceChecks::atMidpoint();
                    {
                        const FactRecorder::Pause pause(recorder_);
                        undo();
                    }
                    land_();
                }};
    }

    // A change written straight to a store, which surely alters what a view of it read.
    Change imported(const QString &what, std::function<void()> make, std::function<void()> undo)
    {
        Change made = change(what, std::move(make), std::move(undo));
        made.alters = true;
        return made;
    }

    // The first source's label override imported, and the overrides as they were put back.
    Change labelsImported(const QUuid &id)
    {
        const RouterState state = stateOf(id);
        if (state.sources.isEmpty())
            return {};
        const QString key = Json::uuidText(id);
        const QString port = QString::number(state.sources.first().index);
        return imported(
            QStringLiteral("a label override imported to ") + nameOf(id),
            [this, key, port] {
                PortLabels incoming;
                incoming.sources.insert(port, QStringLiteral("Imported name"));
                store_.labels().importAll({{key, incoming}});
            },
            [this, key, was = labelsOf(key)] {
                if (was)
                    store_.labels().byConnection().insert(key, *was);
                else
                    store_.labels().byConnection().remove(key);
                store_.labels().save();
            });
    }

    std::optional<PortLabels> labelsOf(const QString &key)
    {
        const auto found = store_.labels().byConnection().constFind(key);
        return found != store_.labels().byConnection().cend() ? std::optional(*found) : std::nullopt;
    }

    static void emitEvent(RouterController *controller, const RouterDriverEvent &event)
    {
        if (controller && controller->driver())
            Q_EMIT controller->driver()->event(event);
    }

    // The detailed changes of one recorded fact.
    QList<Change> own(const ViewRead &fact)
    {
        switch (fact.fact) {
        case ViewRead::Fact::settings:
            return settingsByFamily(fact.owner);
        case ViewRead::Fact::ports:
            return ports(fact.owner);
        case ViewRead::Fact::devices: {
            QList<Change> all{deviceAdded()};
            for (const RouterConnection &device : devices())
                all += record(device.id);
            return all;
        }
        default:
            return whole(fact);
        }
    }

    // One change of everything of a kind a device or the program holds.
    QList<Change> whole(const ViewRead &fact)
    {
        const QUuid id = fact.owner;
        switch (fact.fact) {
        case ViewRead::Fact::settings:
            return everySetting(id);
        case ViewRead::Fact::ports:
            return everyPort(id);
        case ViewRead::Fact::status:
            return status(id);
        case ViewRead::Fact::record:
            return record(id);
        case ViewRead::Fact::devices:
            return {deviceAdded()};
        case ViewRead::Fact::salvos:
            return salvos(id);
        case ViewRead::Fact::panels:
            return panels(id);
        case ViewRead::Fact::multiViewPresets:
            return multiViewPresets(id);
        case ViewRead::Fact::commands:
            return commands(id);
        case ViewRead::Fact::cameraPresets:
            return cameraPresets(id);
        case ViewRead::Fact::groups:
            return groups();
        case ViewRead::Fact::links:
            return links();
        case ViewRead::Fact::offers:
            return offers();
        case ViewRead::Fact::activity:
            return activity();
        case ViewRead::Fact::discovery:
            return discovery();
        case ViewRead::Fact::layouts:
            return superSourceLayouts();
        case ViewRead::Fact::routeLog:
            return take(id);
        case ViewRead::Fact::appearance:
            return appearance();
        case ViewRead::Fact::capabilities:
            return otherHead(id);
        case ViewRead::Fact::selection:
            return takeModeAndSelection(id);
        }
        ADD_FAILURE() << "no change is known for a fact of kind " << int(fact.fact);
        return {};
    }

    QMap<QString, QString> settingsOf(const QUuid &id)
    {
        const FactRecorder::Pause pause(recorder_);
        RouterController *controller = live(id);
        return controller ? controller->deviceConfig().raw : QMap<QString, QString>();
    }

    Change settingsChange(const QUuid &id, const QString &what, const QMap<QString, QString> &before)
    {
        QMap<QString, QString> after;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            after.insert(it.key(), changed(it.value()));
        return change(
            what,
            [this, id, after] {
                emitEvent(live(id), DriverEvent::ConfigurationChanged{after, {}});
            },
            [this, id, before] {
                emitEvent(live(id), DriverEvent::ConfigurationChanged{before, {}});
            });
    }

    QList<Change> settingsByFamily(const QUuid &id)
    {
        QMap<QString, QMap<QString, QString>> families;
        const QMap<QString, QString> settings = settingsOf(id);
        for (auto it = settings.cbegin(); it != settings.cend(); ++it)
            families[family(it.key())].insert(it.key(), it.value());
        QList<Change> all;
        for (auto it = families.cbegin(); it != families.cend(); ++it)
            all.append(settingsChange(
                id, nameOf(id) + QStringLiteral("'s \"") + it.key() + QStringLiteral("\""), it.value()));
        return all;
    }

    QList<Change> everySetting(const QUuid &id)
    {
        const QMap<QString, QString> settings = settingsOf(id);
        if (settings.isEmpty())
            return {};
        return {settingsChange(id, QStringLiteral("every setting of ") + nameOf(id), settings)};
    }

    RouterState stateOf(const QUuid &id)
    {
        const FactRecorder::Pause pause(recorder_);
        RouterController *controller = live(id);
        return controller ? controller->state() : RouterState();
    }

    Change labels(const QUuid &id, PortKind kind)
    {
        const RouterState state = stateOf(id);
        const QList<Port> ports = kind == PortKind::source ? state.sources : state.destinations;
        const auto tell = [this, id, kind, ports](bool changedNames) {
            for (const Port &port : ports)
                emitEvent(live(id),
                          DriverEvent::LabelChanged{kind, port.index,
                                                    changedNames ? QString(port.label + QStringLiteral(" 2"))
                                                                 : port.label});
        };
        return change(
            nameOf(id) +
                (kind == PortKind::source ? QStringLiteral("'s source labels")
                                          : QStringLiteral("'s destination labels")),
            [tell] { tell(true); }, [tell] { tell(false); });
    }

    Change routes(const QUuid &id)
    {
        const RouterState state = stateOf(id);
        const auto tell = [this, id, state](bool moved) {
            const qsizetype count = state.sources.size();
            for (const Port &destination : state.destinations) {
                const std::optional<int> was = state.source(destination.index, 0);
                std::optional<int> now = was;
                if (moved && count > 0)
                    now = int(((was ? *was : -1) + 1) % count);
                emitEvent(live(id), DriverEvent::RouteChanged{0, destination.index, now});
            }
        };
        return change(
            nameOf(id) + QStringLiteral("'s routes"), [tell] { tell(true); }, [tell] { tell(false); });
    }

    QList<Change> everyPort(const QUuid &id)
    {
        QList<Change> parts{labels(id, PortKind::source), labels(id, PortKind::destination), routes(id)};
        if (const Change overrides = labelsImported(id); overrides.make)
            parts.append(overrides);
        if (stateOf(id).sources.isEmpty() && stateOf(id).destinations.isEmpty())
            return {};
        return {{QStringLiteral("every label and route of ") + nameOf(id),
                 [parts] {
                     for (const Change &part : parts)
                         part.make();
                 },
                 std::nullopt, parts.size() > 3}};
    }

    QList<Change> ports(const QUuid &id)
    {
        const RouterState state = stateOf(id);
        QList<Change> all{labels(id, PortKind::source), labels(id, PortKind::destination), routes(id)};
        if (const Change overrides = labelsImported(id); overrides.make)
            all.append(overrides);
        if (!state.destinations.isEmpty()) {
            const int first = state.destinations.first().index;
            const bool locked = state.isLocked(first);
            all.append(change(
                nameOf(id) + QStringLiteral("'s first lock"),
                [this, id, first, locked] {
                    emitEvent(live(id), DriverEvent::LockChanged{first, !locked, true});
                },
                [this, id, first, locked, state] {
                    emitEvent(live(id),
                              DriverEvent::LockChanged{first, locked, state.isLockedByOther(first)});
                }));
        }
        // One more of each port, as a unit that reports new inputs and outputs.
        RouterState grown = state;
        for (QList<Port> *ports : {&grown.sources, &grown.destinations}) {
            const int next = ports->isEmpty() ? 0 : ports->last().index + 1;
            const PortKind kind = ports == &grown.sources ? PortKind::source : PortKind::destination;
            ports->append(Port{next, kind, QStringLiteral("Added %1").arg(next + 1), std::nullopt});
        }
        all.append(change(
            nameOf(id) + QStringLiteral("'s ports, one more of each"),
            [this, id, grown] { emitEvent(live(id), DriverEvent::StateReplaced{grown}); },
            [this, id, state] { emitEvent(live(id), DriverEvent::StateReplaced{state}); }));
        return all;
    }

    QList<Change> status(const QUuid &id)
    {
        const FactRecorder::Pause pause(recorder_);
        RouterController *controller = store_.existingController(id);
        if (!controller)
            return {};
        if (!controller->driver())
            return {change(
                nameOf(id) + QStringLiteral(" tried again"),
                [this, id] { store_.existingController(id)->connect(); }, [] {})};
        const Change refusal = change(
            nameOf(id) + QStringLiteral(" refusing a command"),
            [this, id] {
                emitEvent(live(id), DriverEvent::CommandRefused{QStringLiteral("The device refused that.")});
            },
            [this, id] {
                if (RouterController *controller = live(id))
                    controller->clearLastError();
            });
        // A unit not up only refuses.
        const RouterState was = stateOf(id);
        if (!controller->isConnected())
            return {refusal};
        // The session lost as a unit that drops off the network loses it, the unit then answering
        // again with the state it had, then a refusal on the live session. A session lost surely
        // alters the status: a view that read it reads it again, though nothing else on screen
        // does (the sidebar's rows read it only as they are painted). It comes first, so that what
        // the refusal adds (a route log's refused line) does not stand in for the status.
        Change offline = change(
            nameOf(id) + QStringLiteral(" going offline"),
            [this, id] {
                emitEvent(live(id),
                          DriverEvent::Disconnected{QStringLiteral("The device closed the connection.")});
            },
            [this, id, was] { emitEvent(live(id), DriverEvent::Connected{was}); });
        offline.alters = true;
        return {offline, refusal};
    }

    QList<Change> record(const QUuid &id)
    {
        const QString name = nameOf(id);
        return {change(
            name + QStringLiteral(" renamed"),
            [this, id, name] { store_.rename(id, name + QStringLiteral(" 2")); },
            [this, id, name] { store_.rename(id, name); })};
    }

    Change deviceAdded()
    {
        RouterConnection added;
        added.name = QStringLiteral("Added router");
        added.vendor = RouterVendor::simulator;
        return change(
            QStringLiteral("a device added"), [this, added] { store_.add(added); },
            [this, added] { store_.remove(added); });
    }

    // Presets and virtual panels change through the device's controller, as the operator's own
    // sheets, an import or a nearby copy change them.
    RouterController *owner(const QUuid &id)
    {
        const FactRecorder::Pause pause(recorder_);
        return store_.existingController(id);
    }

    QList<Change> salvos(const QUuid &id)
    {
        RouterController *controller = owner(id);
        if (!controller)
            return {};
        // Written to the store as an import or a nearby copy writes it, past the controller: an
        // edit on the controller ends in the same store.
        const Salvo added{
            QUuid::createUuid(), QStringLiteral("Added preset"), {}, std::nullopt, std::nullopt};
        QList<Change> all{imported(
            QStringLiteral("a preset imported to ") + nameOf(id),
            [this, id, added] {
                store_.salvoStore().importAll({{Json::uuidText(id), {added}}});
            },
            [this, id, added] { store_.salvoStore().remove(added.id, id); })};
        const QList<Salvo> kept = [&] {
            const FactRecorder::Pause pause(recorder_);
            return controller->salvos();
        }();
        if (!kept.isEmpty())
            all.append(change(
                nameOf(id) + QStringLiteral("'s presets renamed"),
                [this, id, kept] {
                    if (RouterController *controller = owner(id))
                        for (const Salvo &salvo : kept)
                            controller->renameSalvo(salvo, salvo.name + QStringLiteral(" 2"));
                },
                [this, id, kept] {
                    if (RouterController *controller = owner(id))
                        for (const Salvo &salvo : kept)
                            controller->renameSalvo(salvo, salvo.name);
                }));
        return all;
    }

    QList<Change> panels(const QUuid &id)
    {
        RouterController *controller = owner(id);
        if (!controller)
            return {};
        const SubPanel added{QUuid::createUuid(), QStringLiteral("Added panel"), {0}, {0}};
        QList<Change> all{imported(
            QStringLiteral("a virtual panel imported to ") + nameOf(id),
            [this, id, added] {
                store_.panelStore().importAll({{Json::uuidText(id), {added}}}, {});
            },
            [this, id, added] { store_.panelStore().remove(added.id, id); })};
        const QList<SubPanel> kept = [&] {
            const FactRecorder::Pause pause(recorder_);
            return controller->panels();
        }();
        if (!kept.isEmpty())
            all.append(change(
                nameOf(id) + QStringLiteral("'s virtual panels renamed"),
                [this, id, kept] {
                    if (RouterController *controller = owner(id))
                        for (SubPanel panel : kept) {
                            panel.name += QStringLiteral(" 2");
                            controller->savePanel(panel);
                        }
                },
                [this, id, kept] {
                    if (RouterController *controller = owner(id))
                        for (const SubPanel &panel : kept)
                            controller->savePanel(panel);
                }));
        return all;
    }

    QList<Change> multiViewPresets(const QUuid &id)
    {
        MultiViewPreset added;
        added.name = QStringLiteral("Added view");
        added.windows = {{0, 1}};
        return {change(
            QStringLiteral("a multiviewer preset added to ") + nameOf(id),
            [this, id, added] { store_.multiViewPresets().save(added, id); },
            [this, id, added] { store_.multiViewPresets().remove(added, id); })};
    }

    QList<Change> commands(const QUuid &id)
    {
        CustomCommand added;
        added.name = QStringLiteral("Added command");
        added.payload = QStringLiteral("PING");
        return {change(
            QStringLiteral("a command added to ") + nameOf(id),
            [this, id, added] { store_.commandStore().save(added, id); },
            [this, id, added] { store_.commandStore().remove(added, id); })};
    }

    QList<Change> cameraPresets(const QUuid &scope)
    {
        const QList<CameraPreset> kept = [&] {
            const FactRecorder::Pause pause(recorder_);
            return store_.cameraPresets().presets(scope, 1);
        }();
        if (kept.isEmpty())
            return {};
        const CameraPreset first = kept.first();
        return {change(
            QStringLiteral("a camera preset renamed"),
            [this, scope, first] {
                store_.cameraPresets().rename(first, first.name + QStringLiteral(" 2"), scope, 1);
            },
            [this, scope, first] {
                CameraPreset renamed = first;
                renamed.name += QStringLiteral(" 2");
                store_.cameraPresets().rename(renamed, first.name, scope, 1);
            })};
    }

    QList<Change> groups()
    {
        const QList<DeviceGroup> kept = [&] {
            const FactRecorder::Pause pause(recorder_);
            return store_.groups().groups();
        }();
        QList<Change> all;
        for (const DeviceGroup &group : kept)
            all.append(change(
                group.name + QStringLiteral(" renamed"),
                [this, group] { store_.groups().rename(group.id, group.name + QStringLiteral(" 2")); },
                [this, group] { store_.groups().rename(group.id, group.name); }));
        return all;
    }

    QList<Change> links()
    {
        const QList<DeviceLink> kept = [&] {
            const FactRecorder::Pause pause(recorder_);
            return store_.links().links();
        }();
        if (kept.isEmpty())
            return {};
        DeviceLink added = kept.first();
        added.id = QUuid::createUuid();
        added.name = QStringLiteral("Added link");
        return {change(
                    QStringLiteral("a link added"), [this, added] { store_.links().save(added); },
                    [this, added] { store_.links().remove(added.id); }),
                change(
                    QStringLiteral("every link renamed"),
                    [this, kept] {
                        for (DeviceLink link : kept) {
                            link.name += QStringLiteral(" 2");
                            store_.links().save(link);
                        }
                    },
                    [this, kept] {
                        for (const DeviceLink &link : kept)
                            store_.links().save(link);
                    })};
    }

    static BonjourResult announced(const QString &name, const QString &type)
    {
        return {{name, type, QStringLiteral("local.")}, std::nullopt};
    }

    QList<Change> offers()
    {
        const QString type = QString::fromLatin1(PeerSync::syncType);
        return {change(
            QStringLiteral("another copy offering"),
            [this, type] { bonjour_.announce(type, {announced(QStringLiteral("Added copy [cd34]"), type)}); },
            [this, type] { bonjour_.announce(type); })};
    }

    QList<Change> discovery()
    {
        return {change(
            QStringLiteral("another device announcing itself"),
            [this] {
                for (const QString &type : RouterDiscovery::serviceTypes())
                    bonjour_.announce(type, {announced(QStringLiteral("Added unit"), type)});
            },
            [this] {
                for (const QString &type : RouterDiscovery::serviceTypes())
                    bonjour_.announce(type);
            })};
    }

    QList<Change> activity()
    {
        // The log keeps what happened: a newer failure is not taken back.
        return {change(
            QStringLiteral("a newer failure logged"),
            [] {
                ActivityLog::shared().note(ActivityLogEntry::Kind::clipFailed, QStringLiteral("Place deck"),
                                           QStringLiteral("127.0.0.1"), {}, std::nullopt,
                                           QStringLiteral("The clip did not land."), {});
            },
            [] {})};
    }

    QList<Change> superSourceLayouts()
    {
        // In a set of its own, so that the set pickers change too.
        SuperSourceLayout added;
        added.name = QStringLiteral("Added layout");
        added.group = QStringLiteral("Added set");
        return {change(
            QStringLiteral("a SuperSource layout added"), [this, added] { layouts_.add({added}); },
            [this, added] { layouts_.remove({added.id}); })};
    }

    QList<Change> take(const QUuid &id)
    {
        const RouterState state = stateOf(id);
        if (state.sources.size() < 2 || state.destinations.isEmpty())
            return {};
        const int destination = state.destinations.last().index;
        const int was = state.source(destination, 0).value_or(0);
        const int other =
            was == state.sources.first().index ? state.sources.at(1).index : state.sources.first().index;
        return {change(
            QStringLiteral("a take on ") + nameOf(id),
            [this, id, destination, other] {
                if (RouterController *controller = live(id))
                    controller->take(other, destination);
            },
            [this, id, destination, was] {
                if (RouterController *controller = live(id))
                    controller->take(was, destination);
            })};
    }

    // The operator's appearance turned the other way and back.
    QList<Change> appearance()
    {
        const AppTheme was = ThemeManager::shared().theme();
        const AppTheme other =
            ThemeManager::shared().scheme() == ColorScheme::dark ? AppTheme::light : AppTheme::dark;
        return {change(
            QStringLiteral("the appearance turned"), [other] { ThemeManager::shared().setTheme(other); },
            [was] { ThemeManager::shared().setTheme(was); })};
    }

    // The take mode turned and another destination selected, as a second operator's panel or an
    // OSC client turns them, and both put back.
    QList<Change> takeModeAndSelection(const QUuid &id)
    {
        RouterController *controller = owner(id);
        if (!controller)
            return {};
        const FactRecorder::Pause pause(recorder_);
        const TakeMode mode = controller->takeMode();
        const std::optional<int> selected = controller->selectedDestination();
        std::optional<int> other;
        for (const Port &destination : controller->state().destinations)
            if (destination.index != selected)
                other = other.value_or(destination.index);
        return {change(
            nameOf(id) + QStringLiteral("'s take mode turned and another destination selected"),
            [this, id, mode, other] {
                if (RouterController *controller = owner(id)) {
                    controller->setTakeMode(mode == TakeMode::confirm ? TakeMode::immediate
                                                                      : TakeMode::confirm);
                    if (other)
                        controller->setSelectedDestination(other);
                }
            },
            [this, id, mode, selected] {
                if (RouterController *controller = owner(id)) {
                    controller->setSelectedDestination(selected);
                    controller->setTakeMode(mode);
                }
            })};
    }

    // Another head of the rig selected and the first again: what the selected head can do changes
    // where the heads are of other models.
    QList<Change> otherHead(const QUuid &id)
    {
        RouterController *controller = live(id);
        const auto *rig = controller ? qobject_cast<CameraDriver *>(controller->driver()) : nullptr;
        if (!rig || rig->endpoints().size() < 2)
            return {};
        const int was = rig->selected();
        int other = was;
        for (const CameraEndpoint &head : rig->endpoints())
            if (head.number != was)
                other = head.number;
        const auto select = [this, id](int number) {
            if (RouterController *controller = live(id))
                controller->setDeviceSetting(CameraKeys::select, QString::number(number));
        };
        return {change(
            nameOf(id) + QStringLiteral("'s other head selected"), [select, other] { select(other); },
            [select, was] { select(was); })};
    }

    ConnectionStore &store_;
    SuperSourceLayoutStore &layouts_;
    StandingBonjour &bonjour_;
    FactRecorder &recorder_;
    std::function<void()> land_;
    QSet<QString> made_;
};
