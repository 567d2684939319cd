// The feedback views. Targets: a keystroke in the details with a 600 KB bundle collected within
// 2 ms (nothing encoded again); switching a section off within 2 ms on the main thread, with the
// new size ready within 60 ms from its worker; the feedback window with its picture of a
// 1920 x 1080 main window to first paint within 80 ms; on a 5120 x 2880 picture a mark-up drag
// frame within 4 ms and a committed mark rendered off the main thread within 150 ms (5 ms on
// it); the diagnostics review of a 400-entry log to first paint within 40 ms; a crash preview
// of 20 records within 30 ms. Each is judged against a floor measured in turn with it: a plain
// text editor taking the same keystroke; one call through the event loop; Qt's writer encoding the
// same diagnostics on a worker thread; a plain panel of as many controls made and painted (with, for
// the feedback window, the same window's picture taken); a plain canvas painting the same picture
// with a frame over it; a plain rendering of the same marks on a worker thread.
#include "core/AppLog.h"
#include "core/ErrorReporter.h"
#include "diagnostics/CrashReporter.h"
#include "diagnostics/CrashStore.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/Floors.h"
#include "support/UiFloors.h"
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
#include <QFutureWatcher>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>
#include <QtConcurrent/QtConcurrentRun>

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

// How long a job on a worker thread takes to come back, from its start to its result handed to
// this thread: the wall clock, as the operator waits it.
template <typename Job>
double workerWallMs(Job job)
{
    QElapsedTimer timer;
    timer.start();
    QFutureWatcher<void> watcher;
    bool done = false;
    QObject::connect(&watcher, &QFutureWatcher<void>::finished, [&done] { done = true; });
    watcher.setFuture(QtConcurrent::run(job));
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
    return double(timer.nsecsElapsed()) / 1e6;
}

// A plain canvas: the same picture scaled once to its size, painted whole with a frame over it.
class PlainCanvas : public QWidget {
public:
    PlainCanvas(const QImage &picture, QSize size)
        : scaled_(picture.scaled(size, Qt::KeepAspectRatio))
    {
        resize(size);
    }
    QPoint frameCorner;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, scaled_);
        painter.setPen(QPen(Qt::red, 2));
        painter.drawRect(QRect(QPoint(width() / 2, height() / 2), frameCorner));
    }

private:
    QImage scaled_;
};

void keystrokeInDetails(benchmark::State &state)
{
    auto draft = collectedDraft();
    FeedbackView view(*draft, [] {}, {});
    view.resize(640, 780);
    view.show();
    QApplication::processEvents();
    NoteEditor *details = view.findChildren<NoteEditor *>().first();
    details->setFocus();
    QPlainTextEdit plain;
    plain.resize(details->size());
    plain.show();
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                QTest::keyClick(details, Qt::Key_A);
                if (state.range(0) == 0)
                    view.repaint(); // the whole form painted again, as a worst case
                else
                    QCoreApplication::sendPostedEvents(); // what the keystroke asked for: its layouts and
                                                          // paints
            },
            [&] {
                QTest::keyClick(&plain, Qt::Key_A);
                QCoreApplication::sendPostedEvents();
            });
        state.SetIterationTime(spent / 1e3);
    }
    // The target is the keystroke's own cost, 2 ms where the plain editor's takes 79.4 µs here; the worst
    // case is shown beside it.
    if (state.range(0) == 1)
        BenchFloor::atMost(state, turns, 2, 0.0794);
}
BENCHMARK(keystrokeInDetails)
    ->Arg(0)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(300));

void toggleSection(benchmark::State &state)
{
    auto draft = collectedDraft();
    const QString id = draft->diagnostics()->sections.value(0).id;
    const QJsonDocument diagnostics(draft->diagnostics()->toJson());
    QObject receiver;
    bool on = false;
    BenchFloor::Turns mainThread;
    BenchFloor::Turns sizeReady;
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        const double start = BenchTarget::threadCpuMs();
        draft->setSectionIncluded(id, on);
        const double spent = BenchTarget::threadCpuMs() - start;
        state.PauseTiming();
        if (!QTest::qWaitFor([&] { return draft->sentDiagnostics().has_value(); }, 5000)) {
            state.ResumeTiming();
            state.SkipWithError("the diagnostics were not written again");
            break;
        }
        const double ready = double(timer.nsecsElapsed()) / 1e6;
        mainThread.addAfter(spent, [&] { Floors::queuedCalls(&receiver, 1); });
        sizeReady.add(ready, workerWallMs([&diagnostics] { Floors::writeJson(diagnostics); }));
        on = !on;
        state.ResumeTiming();
    }
    // 2 ms where one call through the event loop takes 4.9 µs here.
    BenchFloor::atMost(state, mainThread, 2, 0.0049);
    // A wait for the worker's result, as the plain worker's: wall time. 60 ms where Qt's writer on
    // a worker took 3.2 ms here.
    BenchFloor::atMost(state, sizeReady, 60, 3.2, "sizeReady");
}
BENCHMARK(toggleSection)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(20));

// About as many controls as the feedback window makes.
constexpr int feedbackWindowControls = 130;

void openFeedbackWindow(benchmark::State &state)
{
    QWidget main;
    main.resize(1920, 1080);
    main.show();
    main.activateWindow();
    QApplication::setActiveWindow(&main);
    if (!QTest::qWaitForWindowExposed(&main))
        qFatal("The window was not shown.");
    FeedbackCenter::shared().prepare(ReportKind::bug, ReportContext::menu());
    FeedbackWindowRoot::open();
    const QSize size = FeedbackWindowRoot::shared().size();
    FeedbackWindowRoot::shared().close();
    FeedbackCenter::shared().discard();
    QApplication::setActiveWindow(&main);
    QApplication::processEvents();
    QImage backing(size, QImage::Format_ARGB32_Premultiplied);
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double start = BenchTarget::threadCpuMs();
        FeedbackCenter::shared().prepare(ReportKind::bug, ReportContext::menu());
        FeedbackWindowRoot::open();
        FeedbackWindowRoot::shared().repaint();
        const double spent = BenchTarget::threadCpuMs() - start;
        state.counters["controls"] = double(FeedbackWindowRoot::shared().findChildren<QWidget *>().size());
        state.SetIterationTime(spent / 1e3);
        state.PauseTiming();
        FeedbackWindowRoot::shared().close();
        FeedbackCenter::shared().discard();
        QApplication::setActiveWindow(&main);
        QApplication::processEvents();
        turns.addAfter(spent, [&] {
            benchmark::DoNotOptimize(main.grab());
            UiFloors::firstPaint(size, feedbackWindowControls, backing);
        });
        state.ResumeTiming();
    }
    // 80 ms where the picture and the plain panel takes 9.68 ms here.
    BenchFloor::atMost(state, turns, 80, 9.68);
}
BENCHMARK(openFeedbackWindow)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(10));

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
    PlainCanvas plain(*attachment.original, canvas.size());
    plain.show();
    if (!QTest::qWaitForWindowExposed(&plain) || plain.size().isEmpty())
        qFatal("The plain canvas was not shown.");
    state.counters["canvas_px"] = double(plain.width() * plain.height());
    int step = 0;
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const QPoint at = (r.center() + QPointF(step % 200, step % 100)).toPoint();
        ++step;
        const double spent = turns.time(
            [&] {
                QMouseEvent move(QEvent::MouseMove, at, canvas.mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                                 {});
                QApplication::sendEvent(&canvas, &move);
                canvas.repaint();
            },
            [&] {
                plain.frameCorner = at;
                plain.repaint();
            });
        state.SetIterationTime(spent / 1e3);
    }
    // 4 ms where the plain canvas takes 0.413 ms here.
    BenchFloor::atMost(state, turns, 4, 0.413);
}
BENCHMARK(markUpDragFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(300));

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
    PlainCanvas plain(*attachment.original, canvas.size());
    plain.show();
    const QImage original = *attachment.original;
    const auto plainRender = [&original] {
        QImage copy = original.copy();
        QPainter painter(&copy);
        painter.fillRect(QRect(QPoint(0, 0), copy.size() / 4), QColor(128, 128, 128, 128));
        painter.end();
        benchmark::DoNotOptimize(copy.constBits());
    };
    BenchFloor::Turns mainThread;
    BenchFloor::Turns rendered;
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
        rendered.add(double(timer.nsecsElapsed()) / 1e6, workerWallMs(plainRender));
        state.ResumeTiming();
        // The main thread's part when the rendering arrives: one paint, no scaling.
        start = BenchTarget::threadCpuMs();
        canvas.repaint();
        mainThread.addAfter(spent + BenchTarget::threadCpuMs() - start, [&] { plain.repaint(); });
    }
    // 5 ms where the plain canvas takes 0.784 ms here.
    BenchFloor::atMost(state, mainThread, 5, 0.784);
    // A wait for the worker's rendering, as the plain worker's: wall time. 150 ms where the plain
    // rendering on a worker took 52 ms here.
    BenchFloor::atMost(state, rendered, 150, 52, "rendered");
}
BENCHMARK(markUpCommit)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(5));

// About as many controls as the review makes.
constexpr int reviewControls = 40;

void reviewFirstPaint(benchmark::State &state)
{
    auto draft = collectedDraft();
    QSize size;
    {
        DiagnosticsReviewView review(*draft);
        size = review.sizeHint();
    }
    QImage backing(size, QImage::Format_ARGB32_Premultiplied);
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                DiagnosticsReviewView review(*draft);
                review.show();
                review.repaint();
                review.hide();
                state.counters["controls"] = double(review.findChildren<QWidget *>().size());
            },
            [&] { UiFloors::firstPaint(size, reviewControls, backing); });
        state.SetIterationTime(spent / 1e3);
    }
    // 40 ms where the plain panel takes 2.35 ms here.
    BenchFloor::atMost(state, turns, 40, 2.35);
}
BENCHMARK(reviewFirstPaint)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(10));

// About as many controls as the sheet makes.
constexpr int crashSheetControls = 13;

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
    QSize size;
    {
        CrashReviewSheet sheet(reporter);
        size = sheet.sizeHint();
    }
    QImage backing(size, QImage::Format_ARGB32_Premultiplied);
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                CrashReviewSheet sheet(reporter);
                sheet.show();
                sheet.repaint();
                state.counters["controls"] = double(sheet.findChildren<QWidget *>().size());
            },
            [&] { UiFloors::firstPaint(size, crashSheetControls, backing); });
        state.SetIterationTime(spent / 1e3);
    }
    // 30 ms where the plain panel takes 1.06 ms here.
    BenchFloor::atMost(state, turns, 30, 1.06);
}
BENCHMARK(crashPreview)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(10));

} // namespace
