/*
 * Runs the router editor's address check against small peers listening on loopback, with real
 * sockets but a fake clock for the deadlines. A test starts its peer, starts the check, and then
 * turns the event loop until an answer arrives or moves the clock past the deadlines. It reads the
 * outcome from the model's view and draft: a matching device is applied, one of another type
 * becomes a suggestion, and silence ends as a failure. A peer has to be listening before the event
 * loop runs, as the check connects from there.
 */
#include "EditorFixture.h"
#include "ProbePeer.h"
#include "app/LookChecks.h"

#include "ui/editor/EditorSections.h"
#include "ui/editor/RouterEditor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTest>

#include <memory>

namespace {

// Each test its own loopback address, so the real ports can be bound side by side, also by the
// other test processes running at the same time (each test runs in a process of its own).
QString peerAddress()
{
    // The upper bound is exclusive, so both parts lie between 1 and 254 and never give 0 or 255.
    QRandomGenerator &random = *QRandomGenerator::global();
    return QStringLiteral("127.77.%1.%2").arg(random.bounded(1, 255)).arg(random.bounded(1, 255));
}

class AddressCheck : public EditorFixture {
protected:
    // Lets real network work run until the check waits on fake time again, or ends.
    void settle(RouterEditorModel &model)
    {
        // Sockets need real time while the deadlines sit on the fake clock, so a real timer caps
        // the wait at five seconds. A pending fake timer means the check is now waiting on its
        // deadline, and more real time would bring nothing.
        QElapsedTimer real;
        real.start();
        while (model.view().probing && clock.pendingTimers() == 0 && real.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QCoreApplication::processEvents();
    }

    // Waits for a peer's answer, which ends the check without any deadline passing.
    void answered(RouterEditorModel &model)
    {
        QElapsedTimer real;
        real.start();
        while (model.view().probing && real.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // Runs a check nobody answers to its end, moving fake time on by each two-second deadline.
    int finish(RouterEditorModel &model)
    {
        int deadlines = 0;
        // settle runs before each look at the condition, so the next deadline is on the clock
        // before time moves. Stopping at eight keeps a check that never ends from hanging the
        // test; the count returned then shows it.
        for (settle(model); model.view().probing && deadlines < 8; settle(model)) {
            clock.advance(2000);
            ++deadlines;
        }
        return deadlines;
    }

    // The check is already running in the returned model, but no event has been processed yet, so
    // a test can still change something before the answer comes in.
    std::unique_ptr<RouterEditorModel> checking(RouterVendor vendor, const QString &host)
    {
        auto model = newEditor(vendor);
        model->setHost(host);
        model->identifyDevice();
        return model;
    }

    // GoogleTest builds a new fixture object for each test, so the address is drawn once and
    // shared by that test's peers and model.
    const QString host = peerAddress();
};

} // namespace

TEST_F(AddressCheck, AVideohubAnswerIsAppliedAtOnce)
{
    ProbePeer hub(host, 9990, ProbeAnswers::videohub);
    ASSERT_TRUE(hub.listening);
    auto model = checking(RouterVendor::blackmagicVideohub, host);
    EXPECT_TRUE(model->view().probing);
    answered(*model);
    EXPECT_FALSE(model->view().probing);
    EXPECT_EQ(model->view().probeResult, QStringLiteral("Blackmagic Smart Videohub 12x12 · port 9990"));
    // The device's name and port go into the draft too, not just into the result line.
    EXPECT_EQ(model->draft().name, QStringLiteral("Blackmagic Smart Videohub 12x12"));
    EXPECT_EQ(model->draft().port, 9990);
}

TEST_F(AddressCheck, AMultiViewBecomesASuggestionUntilUsed)
{
    ProbePeer hub(host, 9990, ProbeAnswers::multiView);
    ASSERT_TRUE(hub.listening);
    auto model = checking(RouterVendor::blackmagicVideohub, host);
    answered(*model);
    ASSERT_TRUE(model->view().probeSuggestion);
    // The suggestion alone leaves the draft's type as it was; applySuggestion switches it, clears
    // the suggestion and leaves a result in its place.
    EXPECT_EQ(model->draft().vendor, RouterVendor::blackmagicVideohub);
    model->applySuggestion();
    EXPECT_EQ(model->draft().vendor, RouterVendor::blackmagicMultiView);
    EXPECT_EQ(model->draft().port, 9990);
    EXPECT_FALSE(model->view().probeSuggestion);
    EXPECT_TRUE(model->view().probeResult);
}

TEST_F(AddressCheck, ANamedDeckRenamesTheRecordAndGivesItsIdentity)
{
    // The deck sends two texts, its greeting and its info.
    ProbePeer deck(host, 9993, ProbeAnswers::deckGreeting, ProbeAnswers::deckInfo);
    ASSERT_TRUE(deck.listening);
    auto model = checking(RouterVendor::blackmagicHyperDeck, host);
    answered(*model);
    EXPECT_EQ(model->view().probeResult, QStringLiteral("Deck A · HyperDeck Studio HD Plus · port 9993"));
    // This unit reports a name of its own, so the record is called "Deck A" and not by the model,
    // as the videohub was.
    EXPECT_TRUE(model->view().probeNamedUnit);
    EXPECT_EQ(model->draft().name, QStringLiteral("Deck A"));
    EXPECT_EQ(model->view().probedName, QStringLiteral("Deck A"));
    EXPECT_EQ(model->draft().hardwareID, QStringLiteral("hyperdeck-uid:4A7F00C3D2E1"));

    // A new address drops the answer and the identity it carried; the old text is kept as typed.
    model->setHost(host + QStringLiteral(" "));
    // A single trailing space already counts as a new address.
    EXPECT_FALSE(model->view().probeResult);
    EXPECT_EQ(model->view().staleProbeHost, host);
    EXPECT_FALSE(model->draft().hardwareID);
}

TEST_F(AddressCheck, TheTypedPortIsTriedFirst)
{
    // Port 0 lets the system choose a free port. Nothing of this test listens on the usual ports,
    // so the check succeeds only by asking the typed one.
    ProbePeer hub(host, 0, ProbeAnswers::videohub);
    ASSERT_TRUE(hub.listening);
    const QString port = QString::number(hub.port());
    struct Case {
        QString address;
        std::optional<int> portField;
    };
    // In the address after a colon, or in the port field.
    for (const Case &c : {Case{host + QLatin1Char(':') + port, std::nullopt}, Case{host, hub.port()}}) {
        auto model = newEditor(RouterVendor::blackmagicVideohub);
        model->setHost(c.address);
        if (c.portField)
            model->setPort(*c.portField);
        model->identifyDevice();
        answered(*model);
        EXPECT_FALSE(model->view().probeFailed) << c.address.toStdString();
        // A port typed after the colon ends up in the draft's port, just like one from the port
        // field.
        EXPECT_EQ(model->draft().port, hub.port()) << c.address.toStdString();
        EXPECT_EQ(model->view().probeResult.value_or(QString()),
                  QStringLiteral("Blackmagic Smart Videohub 12x12 · port ") + port);
    }
}

TEST_F(AddressCheck, SilenceOnEveryPortEndsAfterFourDeadlines)
{
    // Peers without an answer text accept the connection and stay silent, so each of the four
    // ports uses up its own deadline: four times two seconds of fake time.
    ProbePeer a(host, 9990), b(host, 9993), c(host, 9800), d(host, 6107);
    ASSERT_TRUE(a.listening && b.listening && c.listening && d.listening);
    auto model = checking(RouterVendor::blackmagicVideohub, host);
    EXPECT_EQ(finish(*model), 4);
    EXPECT_TRUE(model->view().probeFailed);
    EXPECT_FALSE(model->view().probeResult);
}

TEST_F(AddressCheck, AnEditMidCheckLeavesNothingBehind)
{
    ProbePeer a(host, 9990), b(host, 9993), c(host, 9800), d(host, 6107);
    auto model = checking(RouterVendor::blackmagicVideohub, host);
    // Gets the check as far as a waiting deadline, so the edit really interrupts something.
    settle(*model);
    model->setHost(QStringLiteral("10.0.0.1"));
    EXPECT_FALSE(model->view().probing);
    // Ten seconds of fake time is more than the eight a whole unanswered check takes, so a
    // leftover deadline would show itself here.
    for (int i = 0; i < 5; ++i) {
        clock.advance(2000);
        QCoreApplication::processEvents();
    }
    EXPECT_FALSE(model->view().probeFailed);
    EXPECT_FALSE(model->view().probeResult);
    // No answer had arrived before the edit, so there is no old address to remember.
    EXPECT_FALSE(model->view().staleProbeHost);
}

TEST_F(AddressCheck, ATypeChangeMidCheckMeasuresTheAnswerAgainstTheNewType)
{
    ProbePeer hub(host, 9990, ProbeAnswers::videohub);
    auto model = checking(RouterVendor::blackmagicVideohub, host);
    // No events have run since the check began, so the answer is bound to arrive after the type
    // has changed.
    model->chooseType(RouterVendor::blackmagicHyperDeck);
    answered(*model);
    ASSERT_TRUE(model->view().probeSuggestion);
    EXPECT_EQ(model->view().probeSuggestion->vendor, RouterVendor::blackmagicVideohub);
    EXPECT_EQ(model->draft().vendor, RouterVendor::blackmagicHyperDeck);
}

// Closing the editor ends the check at once: its connection to the device goes, no deadline of
// it stays on the clock, and the deadlines it would have met later change nothing.
TEST_F(AddressCheck, ClosingTheEditorMidCheckIsHarmless)
{
    ProbePeer silent(host, 9990);
    auto model = checking(RouterVendor::blackmagicVideohub, host);
    QElapsedTimer real;
    real.start();
    // Waits for the connection itself, so that there is both an open socket and a pending deadline
    // to clean up when the model goes.
    while (silent.open == 0 && real.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    ASSERT_EQ(silent.open, 1) << "the check is waiting on the device's greeting";
    ASSERT_GT(clock.pendingTimers(), 0);

    model.reset();
    real.restart();
    while (silent.open > 0 && real.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(silent.open, 0) << "the connection closes without waiting for its deadline";
    EXPECT_EQ(clock.pendingTimers(), 0);
    // Moves past the deadlines a full check would have had, which must not touch the destroyed
    // model.
    for (int i = 0; i < 5; ++i) {
        clock.advance(2000);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(silent.open, 0);
    EXPECT_TRUE(store->connections().isEmpty());
}

TEST_F(AddressCheck, ReturnInTheAddressFieldStartsTheCheckNotTheAdd)
{
    auto *editor = new RouterEditor(RouterEditorModel::forTarget(
        *store, EditorTarget{EditorTarget::New{RouterVendor::blackmagicVideohub}}, nullptr));
    std::unique_ptr<RouterEditor> owner(editor);
    editor->show();
    auto *field = editor->findChild<QLineEdit *>(QLatin1String(EditorSections::addressField));
    ASSERT_TRUE(field);
    field->setFocus();
    QTest::keyClicks(field, host);
    // Lets the editor catch up with the typed address before Return is pressed.
    editor->refreshNow();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(editor->model()->view().probing);
    // Return must not reach the editor's button that adds the record, so the store stays empty.
    EXPECT_TRUE(store->connections().isEmpty());
    editor->model()->close();
}

// "Check" and the "Use …" that takes an answer of another type are the address row's prominent
// buttons, read from what the editor draws.
TEST_F(AddressCheck, CheckAndUseAreProminent)
{
    // Declared before the editor, so it is destroyed after it.
    const LookChecks::DesignStyle style;
    ProbePeer unit(host, 9990, ProbeAnswers::multiView);
    ASSERT_TRUE(unit.listening);
    auto *editor = new RouterEditor(RouterEditorModel::forTarget(
        *store, EditorTarget{EditorTarget::New{RouterVendor::blackmagicVideohub}}, nullptr));
    std::unique_ptr<RouterEditor> owner(editor);
    editor->resize(760, 900);
    editor->show();
    auto *field = editor->findChild<QLineEdit *>(QLatin1String(EditorSections::addressField));
    ASSERT_TRUE(field);
    QTest::keyClicks(field, host);
    editor->refreshNow();
    EXPECT_EQ(LookChecks::expectTextsInTheirRoles(editor), 1) << "Check";
    editor->model()->identifyDevice();
    answered(*editor->model());
    // The buttons are read from the drawn editor, so the suggestion has to be drawn first; the
    // count then rises from one to two.
    editor->refreshNow();
    ASSERT_TRUE(editor->model()->view().probeSuggestion);
    EXPECT_EQ(LookChecks::expectTextsInTheirRoles(editor), 2) << "Check and Use";
    editor->model()->close();
}
