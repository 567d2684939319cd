// The erase views' main-thread costs, offscreen: the confirmation of 64 decks redrawn after a plan
// change and a keystroke in its phrase field; the erase run card of 64 decks on one 5-second tick
// and the report of 64 transcripts of 200 lines; the deck connections page and settings sheet over
// a map of 400 keys, their first paint and a republished unchanged map.
#include "control/ScriptedDriver.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/DriverFactory.h"
#include "drivers/DriverRegistry.h"
#include "erase/EraseLedger.h"
#include "erase/runner/ErasePlan.h"
#include "support/FakeClock.h"
#include "ui/deck/HyperDeckEraseConfirm.h"
#include "ui/deck/HyperDeckIOSheet.h"
#include "ui/deck/HyperDeckSettingsSheet.h"
#include "ui/deck/erase/EraseRunCard.h"
#include "ui/deck/erase/EraseRunReport.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QTimeZone>

#include <memory>

namespace {

void ready()
{
    static const bool done = [] {
        DesignFonts::load();
        SymbolIcon::installTheme();
        DriverRegistry::registerAll();
        return true;
    }();
    Q_UNUSED(done);
}

QList<ErasePlanRow> planOf(int decks, int salt)
{
    QList<ErasePlanRow> rows;
    static QList<QUuid> ids;
    while (ids.size() < decks)
        ids << QUuid::createUuid();
    for (int i = 0; i < decks; ++i) {
        ErasePlanRow row;
        row.member.id = ids.at(i);
        row.member.name = QStringLiteral("Deck %1").arg(i + 1);
        row.member.host = QStringLiteral("10.0.1.%1").arg(i + 1);
        row.seal.verdict = {DeckSeal::Verdict::Kind::counted,
                            QStringLiteral("Offload"),
                            40 + (i == 0 ? salt : 0),
                            0,
                            i % 7 == 3 ? 1 : 0,
                            0};
        if (i % 16 == 15)
            row.block = EraseBlock{EraseBlock::Kind::recording, {}};
        rows << row;
    }
    return rows;
}

void confirmRedrawAfterPlanChange64(benchmark::State &state)
{
    ready();
    int salt = 0;
    QWidget window;
    window.resize(700, 800);
    window.show();
    auto *sheet = new HyperDeckEraseConfirm(
        HyperDeckEraseConfirm::Scope::ofGroup(QStringLiteral("Rack"), 64), [&] { return planOf(64, salt); },
        {}, {}, &window);
    sheet->show();
    QApplication::processEvents();
    for (auto _ : state) {
        ++salt; // one deck's verified count moves, as an offload publishing does
        sheet->redraw();
        sheet->repaint();
    }
    delete sheet;
}
BENCHMARK(confirmRedrawAfterPlanChange64)->Unit(benchmark::kMillisecond);

void confirmKeystroke64(benchmark::State &state)
{
    ready();
    QWidget window;
    window.resize(700, 800);
    window.show();
    auto *sheet = new HyperDeckEraseConfirm(
        HyperDeckEraseConfirm::Scope::ofGroup(QStringLiteral("Rack"), 64), [] { return planOf(64, 0); }, {},
        {}, &window);
    sheet->show();
    QApplication::processEvents();
    QLineEdit *field = sheet->phraseField();
    bool typed = false;
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, typed ? Qt::Key_Backspace : Qt::Key_D, Qt::NoModifier,
                        typed ? QString() : QStringLiteral("D"));
        QCoreApplication::sendEvent(field, &press);
        typed = !typed;
    }
    delete sheet;
}
BENCHMARK(confirmKeystroke64)->Unit(benchmark::kMicrosecond);

EraseRun runOf(int decks, int lines, const QDateTime &start)
{
    EraseRun run;
    run.id = QUuid::createUuid();
    run.action = QStringLiteral("Erase");
    run.startedAt = start;
    QStringList transcript;
    for (int l = 0; l < lines; ++l)
        transcript << QStringLiteral("%1 slot info: slot id: 1 status: mounted").arg(200 + l % 20);
    for (int i = 0; i < decks; ++i) {
        EraseEntry entry;
        entry.id = QUuid::createUuid();
        entry.name = QStringLiteral("Deck %1").arg(i + 1);
        entry.host = QStringLiteral("10.0.1.%1").arg(i + 1);
        entry.state = i % 2 ? EraseState{EraseState::Kind::erasing, QStringLiteral("erasing slot 1")}
                            : EraseState{EraseState::Kind::erasedConfirmed, QStringLiteral("erased")};
        entry.phaseSince = start;
        entry.startedAt = start;
        if (i % 2 == 0)
            entry.finishedAt = start.addSecs(40);
        entry.sealAtPress = QStringLiteral("all 40 verified in full");
        entry.filesystem = QStringLiteral("exFAT");
        entry.phraseTyped = QStringLiteral("Rack");
        entry.bays = QList<int>{1, 2};
        entry.transcript = transcript.join(u'\n');
        run.order << entry.id;
        run.entries.insert(entry.id, entry);
    }
    return run;
}

void runCardTick64(benchmark::State &state)
{
    ready();
    FakeClock clock;
    Clock::install(&clock);
    {
        EraseRunCard card(runOf(64, 20, clock.now()), {});
        card.resize(600, 800);
        card.show();
        QApplication::processEvents();
        for (auto _ : state) {
            clock.advance(EraseRunCard::tickMs); // the card's own timer fires the tick
            QApplication::processEvents(); // and paints what it changed
        }
    }
    Clock::install(nullptr);
}
BENCHMARK(runCardTick64)->Unit(benchmark::kMillisecond);

void report64x200(benchmark::State &state)
{
    const EraseRun run = runOf(64, 200, QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()));
    const QLocale locale(QLocale::English, QLocale::UnitedStates);
    for (auto _ : state)
        benchmark::DoNotOptimize(EraseRunReport::text(run, locale, QTimeZone::utc()));
}
BENCHMARK(report64x200)->Unit(benchmark::kMillisecond);

// A connected HyperDeck whose map holds 400 keys.
struct Deck {
    FakeClock clock;
    RouterConnection record;
    DriverFactory::DriverType type;
    ScriptedDriver *driver = nullptr;
    std::unique_ptr<RouterController> controller;
    QMap<QString, QString> settings;

    Deck()
    {
        ready();
        Clock::install(&clock);
        record.vendor = RouterVendor::blackmagicHyperDeck;
        record.name = QStringLiteral("Deck");
        record.host = QStringLiteral("192.0.2.20");
        record.port = 9993;
        type = DriverFactory::driverType(record);
        DriverFactory::registerDriver(type, [this](const RouterConnection &) {
            auto made = std::make_unique<ScriptedDriver>();
            driver = made.get();
            return made;
        });
        controller = std::make_unique<RouterController>(record, nullptr, nullptr, nullptr);
        controller->connect();
        driver->say(DriverEvent::Connected{RouterState{}});
        settings = {{"device.model", "HyperDeck Studio HD Plus"},
                    {"device.slot count", "2"},
                    {"config.video input", "SDI"},
                    {"config.file format", "QuickTimeProResHQ"},
                    {"config.record prefix", "CAM"},
                    {"config.append timestamp", "false"},
                    {"transport.status", "stopped"},
                    {"slot.1.status", "mounted"},
                    {"storage.nas discovered", "Share A\nShare B"},
                    {"remote.enabled", "true"}};
        for (int i = 0; settings.size() < 400; ++i)
            settings.insert((i % 2 ? QStringLiteral("config.field ") : QStringLiteral("transport.field ")) +
                                QString::number(i),
                            QString::number(i));
        publish();
    }
    ~Deck()
    {
        controller.reset();
        DriverRegistry::registerAll();
        Clock::install(nullptr);
    }
    void publish()
    {
        driver->say(DriverEvent::ConfigurationChanged{settings});
        clock.advance(RouterController::configFlushMs);
    }
};

template <typename Sheet>
void firstPaint400(benchmark::State &state)
{
    Deck deck;
    QWidget window;
    window.resize(1000, 800);
    window.show();
    for (auto _ : state) {
        auto *sheet = new Sheet(*deck.controller, &window);
        sheet->show();
        sheet->repaint();
        state.PauseTiming();
        delete sheet;
        state.ResumeTiming();
    }
}

template <typename Sheet>
void unchangedMap400(benchmark::State &state)
{
    Deck deck;
    QWidget window;
    auto *sheet = new Sheet(*deck.controller, &window);
    sheet->show();
    QApplication::processEvents();
    const int builds = sheet->builds();
    for (auto _ : state) {
        deck.publish();
        QApplication::processEvents();
    }
    state.counters["rebuilds"] = double(sheet->builds() - builds);
    delete sheet;
}

BENCHMARK_TEMPLATE(firstPaint400, HyperDeckIOSheet)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(firstPaint400, HyperDeckSettingsSheet)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(unchangedMap400, HyperDeckIOSheet)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(unchangedMap400, HyperDeckSettingsSheet)->Unit(benchmark::kMicrosecond);

} // namespace
