/*
 * Builds the fixture on which the erase confirmation tests run: loopback decks are added to a
 * store and connected, a plan is computed from their live state, and the sheet is presented with a
 * callback that records each press and, unless told otherwise, hands it to the shared erase
 * runner. A scripted driver takes the place of the offload machine, so that a test can publish
 * clip rows and change what the plan says about a deck. Decks come first, then an optional offload
 * reading, then the sheet, because the offload rows are built from the members known at that
 * moment.
 */
#pragma once

#include "DeckPanelRig.h"
#include "EraseShots.h"

#include "core/DriverFactory.h"
#include "erase/runner/DeckEraseAction.h"
#include "erase/runner/ErasePlan.h"
#include "erase/runner/HyperDeckEraseRunner.h"
#include "offload/HyperDeckTransferConfig.h"
#include "ui/deck/HyperDeckEraseConfirm.h"
#include "ui/design/Prefs.h"
#include "ui/design/SheetPresenter.h"

#include <QLineEdit>
#include <QPushButton>

// A device that takes every write and publishes only what the test makes it say.
class ScriptedUnit final : public RouterDriver {
public:
    // Writes pile up here in call order. No event follows a write, so the controller learns
    // nothing new until say() is called.
    QList<QMap<QString, QString>> sent;
    void say(const QMap<QString, QString> &settings)
    {
        Q_EMIT event(DriverEvent::ConfigurationChanged{settings});
    }
    // connect() completes without reporting anything; the test decides when the link is up by
    // sending this.
    void connected() { Q_EMIT event(DriverEvent::Connected{RouterState{}}); }
    QCoro::Task<> connect() override { co_return; }
    QCoro::Task<> disconnect() override { co_return; }
    DriverResult take(int, int, int) override { co_return {}; }
    DriverResult setLock(int, int, bool) override { co_return {}; }
    DriverResult setLabel(QString, int, PortKind) override { co_return {}; }
    DriverResult setConfiguration(QMap<QString, QString> settings) override
    {
        sent.append(settings);
        co_return {};
    }
};

// A group of HyperDecks on loopback through the real driver, confirmed in the real sheet as the
// group page opens it, with the application's erase runner behind `confirm`.
struct EraseConfirmRig : DeckPanelRig {
    // One press as the callback received it. `forced` holds the ids that go ahead without a full
    // proof, and the phrase arrives trimmed but in the case it was typed.
    struct Confirmed {
        HyperDeckFormatter::Filesystem filesystem;
        QSet<QUuid> included;
        QSet<QUuid> forced;
        QString phrase;
    };

    // decksOf() appends to this and to `decks` together, so one index names both the store entry
    // and the fixture behind it.
    QList<RouterConnection> members;
    QList<Confirmed> confirmed;
    std::optional<RouterConnection> offload;
    // Borrowed: the driver is owned by whoever the factory hands it to, and the next driver made
    // overwrites this pointer.
    ScriptedUnit *offloadDevice = nullptr;
    QWidget window;
    std::unique_ptr<SheetPresenter> presenter;
    QString groupName = QStringLiteral("Stage Rack");
    // When false, a press is recorded but no run begins, so the decks are sent no format command.
    bool startRuns = true;

    void SetUp() override
    {
        DeckPanelRig::SetUp();
        DriverFactory::registerDriver(DriverFactory::DriverType::hyperDeckTransport,
                                      [this](const RouterConnection &) {
                                          auto made = std::make_unique<ScriptedUnit>();
                                          // Taken before the return moves ownership out of `made`.
                                          offloadDevice = made.get();
                                          return made;
                                      });
        // The runner and the preferences are shared and outlive a test. Without the removal below,
        // a filesystem picked in one test would be the starting choice of the next.
        HyperDeckEraseRunner::shared().setTimings({0.05});
        Prefs::shared().remove(HyperDeckEraseConfirm::filesystemKey);
        window.resize(700, 700);
        window.show();
        presenter = std::make_unique<SheetPresenter>(&window);
    }

    void TearDown() override
    {
        // The presenter goes first, while the window it points to still exists. The window itself
        // outlives this function, so its remaining dialogs have to be deleted by hand.
        presenter.reset();
        // Sheets go before the controllers they read.
        qDeleteAll(window.findChildren<QDialog *>(Qt::FindDirectChildrenOnly));
        DeckPanelRig::TearDown();
        // Registers the application's drivers again, because the factory set in SetUp() captures
        // this rig and must not be called once the rig is gone.
        DriverRegistry::registerAll();
    }

    // Decks of one disk each, connected and interrogated.
    void decksOf(int count)
    {
        for (int i = 0; i < count; ++i) {
            decks.push_back(std::make_unique<HyperDeckFixture>());
            HyperDeckFixture &device = *decks.back();
            device.slotCount = 1;
            // Letters start at A on each call, so a second call names its first deck "Deck A"
            // again; tell decks apart by index or id.
            const RouterConnection entry = addDeck(QStringLiteral("Deck %1").arg(QChar(u'A' + i)),
                                                   RouterVendor::blackmagicHyperDeck, device.port());
            RouterController &controller = *store->controller(entry);
            controller.connect();
            // Being connected is not enough, since the plan rests on what the deck has answered.
            // On a timeout the ASSERT leaves this helper only, and the test carries on with fewer
            // members.
            ASSERT_TRUE(runUntil([&] {
                return controller.isConnected() && controller.deviceConfig().raw.value("clips.reads") == "2";
            }));
            members << entry;
        }
    }

    void startRecording(int deck)
    {
        HyperDeckFixture &device = *decks.at(deck);
        device.transport["status"] = "record";
        device.write(device.transportBlock(508));
        RouterController &controller = *store->controller(members.at(deck));
        ASSERT_TRUE(
            runUntil([&] { return controller.deviceConfig().raw.value("transport.status") == "record"; }));
    }

    // Matches by prefix: u"format" counts prepare and confirm lines alike, u"format: confirm" only
    // the latter.
    qsizetype linesOf(int deck, QStringView start) const
    {
        qsizetype count = 0;
        for (const QString &line : decks.at(deck)->lines)
            count += line.startsWith(start) ? 1 : 0;
        return count;
    }

    // Lists every member with `clips` clips, all verified unless `unverified`.
    void offloadReading(int clips, bool unverified = false)
    {
        RouterConnection record;
        record.name = QStringLiteral("Offload");
        record.vendor = RouterVendor::hyperDeckTransport;
        record.host = QStringLiteral("127.0.0.9");
        for (const RouterConnection &deck : members)
            record.transferSources << TransferSource{QUuid::createUuid(), deck.name, deck.host, std::nullopt};
        store->add(record);
        offload = record;
        RouterController &controller = *store->controller(record);
        controller.connect();
        // The driver is made some turns after connect(), and the next step needs the object
        // itself.
        ASSERT_TRUE(runUntil([&] { return offloadDevice != nullptr; }));
        offloadDevice->connected();
        ASSERT_TRUE(runUntil([&] { return controller.isConnected(); }));
        publish(clips, unverified);
    }

    // `settleAfter` false leaves the sheet's redraw for the next turn, as a change that lands
    // between the last redraw and a press does.
    void publish(int clips, bool unverified, bool settleAfter = true)
    {
        QList<HyperDeckTransferConfig::DeckRow> rows;
        QMap<QString, QString> settings;
        for (const RouterConnection &deck : members) {
            // The same upper-case spelling goes into the deck row and the clip key, so that a clip
            // list finds its deck.
            const QString id = deck.id.toString(QUuid::WithoutBraces).toUpper();
            rows << HyperDeckTransferConfig::DeckRow{id, deck.name, deck.host};
            QList<HyperDeckTransferConfig::ClipRow> clipRows;
            // With 2 clips and `unverified` set, each deck lists C0 as "copied" and C1 as
            // "verified", which is enough to spoil the proof of every member.
            for (int i = 0; i < clips; ++i)
                clipRows << HyperDeckTransferConfig::ClipRow{
                    QStringLiteral("C%1").arg(i),
                    10,
                    unverified && i == 0 ? QStringLiteral("copied") : QStringLiteral("verified"),
                    10,
                    QString(),
                    QString(),
                    QStringLiteral("/C%1").arg(i),
                    QStringLiteral("whole")};
            settings.insert(HyperDeckTransferConfig::deckKey(id, u".clips"),
                            HyperDeckTransferConfig::encodeRows(clipRows));
        }
        settings.insert(QStringLiteral("xfer.decks"), HyperDeckTransferConfig::encodeDecks(rows));
        offloadDevice->say(settings);
        // The controller holds configuration changes back for this long, so the clock must pass it
        // before the new rows count.
        clock.advance(RouterController::configFlushMs);
        if (settleAfter)
            settle();
    }

    // The plan as the group page builds it: refusals and offline decks excluded with their reason.
    QList<ErasePlanRow> plan()
    {
        QList<RouterConnection> eligible;
        QList<ErasePlan::Excluded> excluded;
        for (const RouterConnection &member : members) {
            RouterController &controller = *store->controller(member);
            // The order matters: a refusal wins over being offline, so a deck with both is listed
            // with the refusal's own words.
            if (const auto refusal = DeckEraseAction::memberRefusal(controller))
                excluded << ErasePlan::Excluded{member, *refusal};
            else if (controller.isConnected())
                eligible << member;
            else
                excluded << ErasePlan::Excluded{member, QStringLiteral("offline")};
        }
        return ErasePlan::rows(members, eligible, excluded, *store);
    }

    HyperDeckEraseConfirm &openGroup()
    {
        presenter->present(QStringLiteral("Group/Erase"), [this](QWidget *parent) {
            // The sheet gets a function and not a list, so it can ask for a fresh plan whenever a
            // deck changes.
            auto *sheet = new HyperDeckEraseConfirm(
                HyperDeckEraseConfirm::Scope::ofGroup(groupName, members.size()), [this] { return plan(); },
                [this](HyperDeckFormatter::Filesystem filesystem, const QSet<QUuid> &included,
                       const QSet<QUuid> &forced, const QString &phrase) {
                    // Recorded before the run begins. The runner gets a plan built at this moment,
                    // not the one the sheet last drew.
                    confirmed << Confirmed{filesystem, included, forced, phrase};
                    if (startRuns)
                        HyperDeckEraseRunner::shared().begin(std::nullopt, QStringLiteral("Erase"), plan(),
                                                             included, forced, filesystem, phrase, *store);
                },
                {}, parent);
            sheet->follow(*store);
            return sheet;
        });
        settle();
        auto *sheet = qobject_cast<HyperDeckEraseConfirm *>(presenter->dialog());
        EXPECT_TRUE(sheet);
        return *sheet;
    }

    // Clears first, so the field is left with this text alone, and types key by key, so the sheet
    // also judges each partial phrase.
    static void type(HyperDeckEraseConfirm &sheet, const QString &text)
    {
        sheet.phraseField()->clear();
        QTest::keyClicks(sheet.phraseField(), text);
    }

    static void pressReturn(HyperDeckEraseConfirm &sheet)
    {
        QTest::keyClick(sheet.phraseField(), Qt::Key_Return);
    }

    qsizetype formatLines() const
    {
        qsizetype count = 0;
        for (const auto &deck : decks)
            for (const QString &line : deck->lines)
                count += line.startsWith(u"format") ? 1 : 0;
        return count;
    }
};
