// The feedback views. Targets: a keystroke in the details with a 600 KB bundle collected within
// 2 ms (nothing encoded again); switching a section off within 2 ms on the main thread, with the
// new size ready within 60 ms from its worker; the feedback window with its picture of a
// 1920 x 1080 main window to first paint within 80 ms; on a 5120 x 2880 picture a mark-up drag
// frame within 4 ms and a committed mark rendered off the main thread within 150 ms (5 ms on
// it); the diagnostics review of a 400-entry log to first paint within 40 ms; a crash preview
// of 20 records within 30 ms.
#include "core/AppLog.h"
#include "core/ErrorReporter.h"
#include "diagnostics/CrashReporter.h"
#include "diagnostics/CrashStore.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "ui/feedback/AnnotationEditorView.h"
#include "ui/feedback/CrashReviewSheet.h"
#include "ui/feedback/DiagnosticsReviewView.h"
#include "ui/feedback/FeedbackCenter.h"
#include "ui/feedback/FeedbackDraft.h"
#include "ui/feedback/FeedbackView.h"
#include "ui/feedback/FeedbackWindowRoot.h"
#include "ui/feedback/NoteEditor.h"
#include "ui/feedback/ReportImages.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>

#include <benchmark/benchmark.h>

namespace {

// A log of 400 long lines, so the collected bundle is over 600 KB.
void fillLog()
{
    static bool filled = false;
    if (std::exchange(filled, true))
        return;
    for (int i = 0; i < 400; ++i)
        AppLog::error(LogSubsystem::connection, QStringLiteral("line %1 ").arg(i) + QString(1600, u'x'));
}

// A draft with its diagnostics collected and their sent size known.
std::unique_ptr<FeedbackDraft> collectedDraft()
{
    fillLog();
    auto draft = std::make_unique<FeedbackDraft>(ReportKind::bug, ReportContext::menu(), nullptr);
    draft->startCollecting();
    if (!QTest::qWaitFor([&] { return draft->diagnostics() && draft->sentDiagnostics(); }, 30000))
        qFatal("The diagnostics were not collected.");
    return draft;
}

void keystrokeInDetails(benchmark::State &state)
{
    auto draft = collectedDraft();
    FeedbackView view(*draft, [] {}, {});
    view.resize(640, 780);
    view.show();
    QApplication::processEvents();
    NoteEditor *details = view.findChildren<NoteEditor *>().first();
    details->setFocus();
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state) {
        QTest::keyClick(details, Qt::Key_A);
        if (state.range(0) == 0)
            view.repaint(); // the whole form painted again, as a worst case
        else
            QCoreApplication::sendPostedEvents(); // what the keystroke asked for: its layouts and paints
    }
    // The target is the keystroke's own cost; the worst case is shown beside it.
    if (state.range(0) == 1)
        BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 2);
}
BENCHMARK(keystrokeInDetails)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void toggleSection(benchmark::State &state)
{
    auto draft = collectedDraft();
    const QString id = draft->diagnostics()->sections.value(0).id;
    bool on = false;
    std::vector<double> mainThread;
    std::vector<double> sizeReady;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double start = BenchTarget::threadCpuMs();
        draft->setSectionIncluded(id, on);
        mainThread.push_back(BenchTarget::threadCpuMs() - start);
        state.PauseTiming();
        if (!QTest::qWaitFor([&] { return draft->sentDiagnostics().has_value(); }, 5000)) {
            state.ResumeTiming();
            state.SkipWithError("the diagnostics were not written again");
            break;
        }
        sizeReady.push_back(double(timer.nsecsElapsed()) / 1e6);
        on = !on;
        state.ResumeTiming();
    }
    BenchTarget::atMost(state, BenchTarget::median(mainThread), 2);
    // A wait for the worker's result: wall time.
    BenchTarget::atMost(state, BenchTarget::median(sizeReady), 60, "sizeReady");
}
BENCHMARK(toggleSection)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(20));

void openFeedbackWindow(benchmark::State &state)
{
    QWidget main;
    main.resize(1920, 1080);
    main.show();
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    if (!QTest::qWaitForWindowExposed(&main))
        qFatal("The window was not shown.");
    std::vector<double> times;
    for (auto _ : state) {
        const double start = BenchTarget::threadCpuMs();
        FeedbackCenter::shared().prepare(ReportKind::bug, ReportContext::menu());
        FeedbackWindowRoot::open();
        FeedbackWindowRoot::shared().repaint();
        times.push_back(BenchTarget::threadCpuMs() - start);
        state.PauseTiming();
        FeedbackWindowRoot::shared().close();
        FeedbackCenter::shared().discard();
        QApplication::setActiveWindow(&main);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 80);
}
BENCHMARK(openFeedbackWindow)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(10));

QImage bigPicture()
{
    QImage image(5120, 2880, QImage::Format_RGB32);
    image.fill(QColor(30, 60, 90));
    return image;
}

void markUpDragFrame(benchmark::State &state)
{
    ReportAttachment attachment;
    attachment.original = bigPicture();
    AnnotationEditorView editor(attachment);
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        qFatal("The editor was not shown.");
    editor.setTool(Annotation::Tool::rectangle);
    AnnotationCanvas &canvas = *editor.canvas();
    const QRectF r = canvas.pictureRect();
    QTest::mousePress(&canvas, Qt::LeftButton, {}, r.center().toPoint());
    int step = 0;
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state) {
        const QPoint at = (r.center() + QPointF(step % 200, step % 100)).toPoint();
        ++step;
        QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&canvas, &move);
        canvas.repaint();
    }
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 4);
}
BENCHMARK(markUpDragFrame)->Unit(benchmark::kMillisecond);

void markUpCommit(benchmark::State &state)
{
    ReportAttachment attachment;
    attachment.original = bigPicture();
    AnnotationEditorView editor(attachment);
    editor.show();
    if (!QTest::qWaitForWindowExposed(&editor))
        qFatal("The editor was not shown.");
    editor.setTool(Annotation::Tool::blur);
    AnnotationCanvas &canvas = *editor.canvas();
    const QRectF r = canvas.pictureRect();
    // The sheet as the operator first sees it: open, with its picture drawn.
    (void)QTest::qWaitFor([&] { return editor.flattened().has_value(); }, 10000);
    std::vector<double> mainThread;
    std::vector<double> rendered;
    for (auto _ : state) {
        QSignalSpy redrawn(&editor, &AnnotationEditorView::redrawn);
        QElapsedTimer timer;
        timer.start();
        double start = BenchTarget::threadCpuMs();
        QTest::mousePress(&canvas, Qt::LeftButton, {}, r.center().toPoint());
        const QPoint to = (r.center() + QPointF(120, 80)).toPoint();
        QMouseEvent move(QEvent::MouseMove, to, canvas.mapToGlobal(to), Qt::NoButton, Qt::LeftButton, {});
        QApplication::sendEvent(&canvas, &move);
        QTest::mouseRelease(&canvas, Qt::LeftButton, {}, to);
        double spent = BenchTarget::threadCpuMs() - start;
        state.PauseTiming();
        // The rendering may already be back (a wait would then miss it).
        (void)QTest::qWaitFor([&] { return redrawn.count() > 0; }, 10000);
        rendered.push_back(double(timer.nsecsElapsed()) / 1e6);
        state.ResumeTiming();
        // The main thread's part when the rendering arrives: one paint, no scaling.
        start = BenchTarget::threadCpuMs();
        canvas.repaint();
        mainThread.push_back(spent + BenchTarget::threadCpuMs() - start);
    }
    BenchTarget::atMost(state, BenchTarget::median(mainThread), 5);
    // A wait for the worker's rendering: wall time.
    BenchTarget::atMost(state, BenchTarget::median(rendered), 150, "rendered");
}
BENCHMARK(markUpCommit)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(5));

void reviewFirstPaint(benchmark::State &state)
{
    auto draft = collectedDraft();
    std::vector<double> times;
    for (auto _ : state) {
        const double start = BenchTarget::threadCpuMs();
        DiagnosticsReviewView review(*draft);
        review.show();
        review.repaint();
        times.push_back(BenchTarget::threadCpuMs() - start);
        state.PauseTiming();
        review.hide();
        state.ResumeTiming();
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 40);
}
BENCHMARK(reviewFirstPaint)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(10));

void crashPreview(benchmark::State &state)
{
    AppLog log{std::nullopt};
    ErrorReporter ledger{log};
    CrashStore store{std::nullopt};
    CrashReporter reporter{ledger, store};
    reporter.start();
    for (int i = 0; i < 20; ++i) {
        CrashRecord record;
        record.occurredAt = QDateTime::currentDateTimeUtc().addSecs(-i);
        record.incidentKey = QString::number(i);
        record.reason = QStringLiteral("Studio A at 10.0.0.%1 stopped").arg(i);
        for (int t = 0; t < 8; ++t)
            record.threads.append(CrashThread{});
        reporter.add(record);
    }
    std::vector<double> times;
    for (auto _ : state) {
        const double start = BenchTarget::threadCpuMs();
        CrashReviewSheet sheet(reporter);
        sheet.show();
        sheet.repaint();
        times.push_back(BenchTarget::threadCpuMs() - start);
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 30);
}
BENCHMARK(crashPreview)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(10));

} // namespace
