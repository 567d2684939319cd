// The readers of files and texts from outside cost work in proportion to what they read: each is
// timed on an input of its costliest shape and, as its floor in the same turn, on the same shape at
// a quarter of the size. The ratio of the two is judged: about 4 for a reader whose cost grows with
// its input, 7 to 16 for one whose cost grows faster, as Qt's XML reader's does with the square of
// one tag's attributes.
#include "control/ReportBounds.h"
#include "core/BoundedXmlReader.h"
#include "drivers/switcher/supersource/H2RMacroImport.h"
#include "groups/LabelImport.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace {

// Room for the ratio to wander on a busy machine; a tag of four times the attributes cost the
// reader 7 times as long.
constexpr double linearRatio = 5;

// A tag of `count` attributes, each named anew.
QByteArray tag(int count)
{
    QByteArray text = "<port";
    for (int i = 0; i < count; ++i)
        text += " a" + QByteArray::number(i) + "=\"\"";
    return text + "/>";
}

// `unit` repeated within `head` and `tail` to about `size` bytes.
QByteArray filled(const QByteArray &head, const QByteArray &unit, const QByteArray &tail, qsizetype size)
{
    return head + unit.repeated(std::max<qsizetype>(size / unit.size(), 1)) + tail;
}

using Input = std::function<QByteArray(qsizetype size)>;

// The shapes that cost the XML readers most per byte, each as large as `size`.
const Input oneTagOfEverMoreAttributes = [](qsizetype size) -> QByteArray {
    // Some 9 bytes an attribute: within the tag limit, which alone once bounded how many the reader took.
    return "<sources>" + tag(int(size / 10)) + "</sources>";
};
const Input tagsOfTheMostAttributesTaken = [](qsizetype size) -> QByteArray {
    return filled("<sources>", tag(BoundedXmlReader::attributeLimit - 1), "</sources>", size);
};
const Input emptyElements = [](qsizetype size) -> QByteArray {
    return filled("<sources>", "<p/>", "</sources>", size);
};
const Input deepRuns = [](qsizetype size) -> QByteArray {
    const QByteArray run = QByteArray("<p>").repeated(200) + QByteArray("</p>").repeated(200);
    return filled("<sources>", run, "</sources>", size);
};

void labels(const QByteArray &document)
{
    benchmark::DoNotOptimize(
        LabelImport::parseXml(document, [](qint64 number, PortKind) { return number - 1; }).sources.size());
}

void macro(const QByteArray &document)
{
    QSet<QString> unknown;
    benchmark::DoNotOptimize(H2RMacroImport::layout(document, QStringLiteral("a"), QString(), unknown));
}

void fourTimesTheInput(benchmark::State &state, const std::function<void(const QByteArray &)> &read,
                       const Input &input, qsizetype size)
{
    const QByteArray quarter = input(size / 4);
    const QByteArray whole = input(size);
    BenchFloor::Turns turns;
    for (auto _ : state)
        turns.time([&] { read(whole); }, [&] { read(quarter); });
    BenchTarget::atMost(state, turns.ratio(), linearRatio);
    state.counters["bytes"] = double(whole.size());
}

// A tag's growth is bounded by the tag limit; the documents by what each reader takes.
const qsizetype tagBytes = BenchSmoke::size<qsizetype>(BoundedXmlReader::tagLimit, 2048);
const qsizetype documentBytes = BenchSmoke::size<qsizetype>(512 * 1024, 32 * 1024);

void BM_LabelFileOneTagOfEverMoreAttributes(benchmark::State &state)
{
    fourTimesTheInput(state, labels, oneTagOfEverMoreAttributes, tagBytes);
}
void BM_LabelFileTagsOfTheMostAttributes(benchmark::State &state)
{
    fourTimesTheInput(state, labels, tagsOfTheMostAttributesTaken, documentBytes);
}
void BM_LabelFileEmptyElements(benchmark::State &state)
{
    fourTimesTheInput(state, labels, emptyElements, documentBytes);
}
void BM_LabelFileDeepRuns(benchmark::State &state)
{
    fourTimesTheInput(state, labels, deepRuns, documentBytes);
}
void BM_MacroFileOneTagOfEverMoreAttributes(benchmark::State &state)
{
    fourTimesTheInput(state, macro, oneTagOfEverMoreAttributes, tagBytes);
}
void BM_MacroFileTagsOfTheMostAttributes(benchmark::State &state)
{
    fourTimesTheInput(state, macro, tagsOfTheMostAttributesTaken, documentBytes);
}

// What a device reports, every text of it held within the device-text bound: one endless
// sentence, and a state of ever more ports, each label past its bound.
void deviceTexts(benchmark::State &state, const std::function<RouterDriverEvent(qsizetype)> &event)
{
    const qsizetype size = BenchSmoke::size<qsizetype>(4 * 1024 * 1024, 64 * 1024);
    const RouterDriverEvent quarter = event(size / 4);
    const RouterDriverEvent whole = event(size);
    BenchFloor::Turns turns;
    for (auto _ : state) {
        turns.time([&] { benchmark::DoNotOptimize(ReportBounds::texts(whole)); },
                   [&] { benchmark::DoNotOptimize(ReportBounds::texts(quarter)); });
    }
    BenchTarget::atMost(state, turns.ratio(), linearRatio);
}

void BM_DeviceTextOneEndlessSentence(benchmark::State &state)
{
    deviceTexts(state,
                [](qsizetype size) -> RouterDriverEvent { return DriverEvent::Status{QString(size, u'w')}; });
}

void BM_DeviceTextManyLongLabels(benchmark::State &state)
{
    deviceTexts(state, [](qsizetype size) -> RouterDriverEvent {
        RouterState reported;
        for (qsizetype i = 0; i < size / 1024; ++i) {
            reported.sources.append(
                Port{int(i), PortKind::source, QString(1024, QChar(char16_t(u'a' + i % 26)))});
            reported.destinations.append(Port{int(i), PortKind::destination, QString(1024, u'd')});
        }
        return DriverEvent::StateReplaced{reported};
    });
}

} // namespace

BENCHMARK(BM_LabelFileOneTagOfEverMoreAttributes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(9));
BENCHMARK(BM_LabelFileTagsOfTheMostAttributes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(9));
BENCHMARK(BM_LabelFileEmptyElements)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(9));
BENCHMARK(BM_LabelFileDeepRuns)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(9));
BENCHMARK(BM_MacroFileOneTagOfEverMoreAttributes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(9));
BENCHMARK(BM_MacroFileTagsOfTheMostAttributes)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(9));
BENCHMARK(BM_DeviceTextOneEndlessSentence)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(9));
BENCHMARK(BM_DeviceTextManyLongLabels)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(9));
