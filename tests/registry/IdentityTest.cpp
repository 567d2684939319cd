#include "RackFixture.h"

#include <QSignalSpy>

class Identity : public RackFixture { };

TEST_F(Identity, ObservedUnitAgainstTheSavedOne)
{
    RouterConnection hub;
    hub.name = QStringLiteral("Hub");
    hub.vendor = RouterVendor::blackmagicVideohub;
    RouterConnection simulated = hyperDeck("Sim", "");
    simulated.vendor = RouterVendor::simulator;
    simulated.simulates = RouterVendor::blackmagicHyperDeck;
    const RouterConnection other = hyperDeck("Other", "10.0.0.9");
    setList({hub, simulated, other});

    EXPECT_EQ(registry->identityState(simulated), IdentityState::notApplicable());
    EXPECT_EQ(registry->identityState(hub), IdentityState::unconfirmed());
    EXPECT_EQ(registry->unconfirmedRack().size(), 2);

    registry->noteHardwareID("videohub-uid:AAA", QStringLiteral("Hub One"), hub.id);
    registry->noteHardwareID("hyperdeck-uid:BBB", std::nullopt, other.id);
    registry->confirmIdentities({hub.id, simulated.id, other.id}, std::nullopt);
    EXPECT_EQ(undo.undoActionName(), "Confirm 2 Devices");
    EXPECT_EQ(entry(hub.id).hardwareID, "videohub-uid:AAA");
    EXPECT_EQ(registry->identityState(entry(hub.id)), IdentityState::confirmed());

    // Another unit answers at the address.
    registry->noteHardwareID("videohub-uid:ZZZ", QStringLiteral("Spare"), hub.id);
    const IdentityState state = registry->identityState(entry(hub.id));
    EXPECT_EQ(state, IdentityState::mismatch(QStringLiteral("Spare")));
    EXPECT_EQ(state.mismatchSentence(), "Answering as Spare — not the one this entry was confirmed against");
    EXPECT_EQ(IdentityState::mismatch(std::nullopt).mismatchSentence(),
              "A different unit is answering — not the one this entry was confirmed against");

    // The session ends: confirmed again until a unit reports otherwise.
    registry->forgetObservation(hub.id);
    EXPECT_EQ(registry->identityState(entry(hub.id)), IdentityState::confirmed());

    undo.undo();
    EXPECT_EQ(entry(hub.id).hardwareID, std::nullopt);
    EXPECT_EQ(entry(other.id).hardwareID, std::nullopt);
    undo.redo();
    EXPECT_EQ(entry(other.id).hardwareID, "hyperdeck-uid:BBB");

    registry->noteHardwareID("hyperdeck-uid:CCC", std::nullopt, other.id);
    registry->confirmIdentities({other.id}, std::nullopt);
    EXPECT_EQ(undo.undoActionName(), "Confirm Device");
    EXPECT_EQ(entry(other.id).hardwareID, "hyperdeck-uid:CCC");
}

TEST_F(Identity, ReportedNameReplacesOnlyADefaultName)
{
    const QString shortName = RouterVendors::shortName(RouterVendor::blackmagicHyperDeck);
    const RouterConnection fresh = hyperDeck(shortName + " 01", "10.0.0.1");
    const RouterConnection oneDigit = hyperDeck(shortName + " 1", "10.0.0.2");
    const RouterConnection chosen = hyperDeck("Left Deck", "10.0.0.3");
    const RouterConnection clash = hyperDeck(shortName + " 02", "10.0.0.4");
    setList({fresh, oneDigit, chosen, clash});

    registry->adoptReportedName(QStringLiteral("  Studio Deck\t"), fresh.id);
    registry->adoptReportedName(QStringLiteral("Other"), oneDigit.id);
    registry->adoptReportedName(QStringLiteral("Other"), chosen.id);
    registry->adoptReportedName(QStringLiteral("Studio Deck"), clash.id);
    EXPECT_EQ(entry(fresh.id).name, "Studio Deck");
    EXPECT_EQ(entry(oneDigit.id).name, oneDigit.name);
    EXPECT_EQ(entry(chosen.id).name, "Left Deck");
    EXPECT_EQ(entry(clash.id).name, clash.name);
    EXPECT_EQ(undo.undoActionName(), "Rename " + fresh.name);
}

TEST_F(Identity, ASimulatorTakesAReportedNameByTheVendorItPlays)
{
    const QString deckName = RouterVendors::shortName(RouterVendor::blackmagicHyperDeck);
    const QString simulatorName = RouterVendors::shortName(RouterVendor::simulator);
    RouterConnection deckDemo = hyperDeck(deckName + " 03", "");
    deckDemo.vendor = RouterVendor::simulator;
    deckDemo.simulates = RouterVendor::blackmagicHyperDeck;
    RouterConnection plain = deckDemo;
    plain.id = QUuid::createUuid();
    plain.name = simulatorName + " 04";
    plain.simulates.reset();
    RouterConnection plainWithDeckName = plain;
    plainWithDeckName.id = QUuid::createUuid();
    plainWithDeckName.name = deckName + " 05";
    setList({deckDemo, plain, plainWithDeckName});

    registry->adoptReportedName(QStringLiteral("Deck Demo"), deckDemo.id);
    registry->adoptReportedName(QStringLiteral("Router Demo"), plain.id);
    registry->adoptReportedName(QStringLiteral("Other Demo"), plainWithDeckName.id);
    EXPECT_EQ(entry(deckDemo.id).name, "Deck Demo");
    EXPECT_EQ(entry(plain.id).name, "Router Demo");
    EXPECT_EQ(entry(plainWithDeckName.id).name, plainWithDeckName.name);
    registry->adoptReportedName(QStringLiteral("   "), plainWithDeckName.id);
    EXPECT_EQ(entry(plainWithDeckName.id).name, plainWithDeckName.name);
}

TEST_F(Identity, TheSameUnitReportedAgainNotifiesNobody)
{
    const RouterConnection deck = hyperDeck("Deck", "10.0.0.1");
    setList({deck});
    QSignalSpy changed(registry.get(), &ConnectionStore::observedHardwareChanged);
    registry->noteHardwareID("hyperdeck-uid:A", QStringLiteral("Deck A"), deck.id);
    registry->noteHardwareID("hyperdeck-uid:A", QStringLiteral("Deck A"), deck.id);
    EXPECT_EQ(changed.size(), 1);
    registry->noteHardwareID("hyperdeck-uid:A", std::nullopt, deck.id);
    EXPECT_EQ(changed.size(), 2) << "another name replaces the stored value";
    EXPECT_EQ(registry->observedIdentity(deck.id), (ObservedHardware{"hyperdeck-uid:A", std::nullopt}));
}

TEST_F(Identity, OffloadEngineLearnsTheUnitToExpectAtTrimmedHost)
{
    const RouterConnection deck = hyperDeck("Deck 1", "10.0.0.5");
    const RouterConnection engine = offload({source(" 10.0.0.5 ")});
    setList({deck, engine});
    RouterController &offloader = connectDeck(engine.id);

    registry->noteHardwareID("hyperdeck-uid:U1", std::nullopt, deck.id);
    registry->confirmIdentities({deck.id}, std::nullopt);
    const TransferSource &held = offloader.connection().transferSources.at(0);
    EXPECT_EQ(held.hardwareID, "hyperdeck-uid:U1");
    EXPECT_EQ(
        drivers.at(engine.id)->sent("xfer.command"),
        QStringList{"expect " + held.id.toString(QUuid::WithoutBraces).toUpper() + " hyperdeck-uid:U1"});

    // A second entry at that address confirmed against another unit: no agreed unit.
    const RouterConnection twin = hyperDeck("Deck 1b", "10.0.0.5\t");
    addEntry(twin);
    registry->noteHardwareID("hyperdeck-uid:U2", std::nullopt, twin.id);
    registry->confirmIdentities({twin.id}, std::nullopt);
    EXPECT_EQ(offloader.connection().transferSources.at(0).hardwareID, std::nullopt);
    EXPECT_TRUE(drivers.at(engine.id)->sent("xfer.command").last().endsWith(u' '));
}

TEST_F(Identity, EditingADecksHostTellsTheOffloadEnginesAtTheOldAndTheNewHost)
{
    const RouterConnection deck = hyperDeck("Deck 1", "deck-1.local", "hyperdeck-uid:U1");
    const RouterConnection oldReader = offload({source("deck-1.local")});
    const RouterConnection newReader = offload({source("Deck-1.local")});
    setList({deck, oldReader, newReader});
    connectDeck(oldReader.id);
    connectDeck(newReader.id);
    const auto expectLine = [&](const RouterConnection &engine, const QString &unit) -> QString {
        return "expect " + engine.transferSources.at(0).id.toString(QUuid::WithoutBraces).toUpper() + u' ' +
            unit;
    };

    // Only the letter case changes, and that is another host to the engines.
    RouterConnection moved = deck;
    moved.host = QStringLiteral("Deck-1.local");
    registry->update(moved);
    EXPECT_EQ(drivers.at(oldReader.id)->sent("xfer.command"), QStringList{expectLine(oldReader, QString())});
    EXPECT_EQ(drivers.at(newReader.id)->sent("xfer.command"),
              QStringList{expectLine(newReader, "hyperdeck-uid:U1")});
    EXPECT_EQ(registry->existingController(newReader.id)->connection().transferSources.at(0).hardwareID,
              "hyperdeck-uid:U1");

    // Another confirmed unit at the same address is news to the engines reading it.
    moved.hardwareID = QStringLiteral("hyperdeck-uid:U2");
    registry->update(moved);
    EXPECT_EQ(drivers.at(newReader.id)->sent("xfer.command").last(),
              expectLine(newReader, "hyperdeck-uid:U2"));
    EXPECT_EQ(drivers.at(oldReader.id)->sent("xfer.command").size(), 1);
}
