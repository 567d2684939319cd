// Preparing a feedback report. Targets: the picture budget loop over all 13 encodings of a
// 2560 x 1600 noise picture within 1.5 s of CPU; fingerprinting 6.6 MB of attachments and building
// the 7 MB multipart body within 40 ms; adding a 40 MB picture file within 30 ms of main-thread time;
// rendering marks with one blur on a 5120 x 2880 picture within 150 ms.
#include "diagnostics/FeedbackDocument.h"
#include "diagnostics/Redactor.h"
#include "reports/ReportUploader.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "ui/feedback/AnnotationRenderer.h"
#include "ui/feedback/FeedbackDraft.h"
#include "ui/feedback/ReportImages.h"

#include <QCoreApplication>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QImage noise(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<quint32 *>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return image;
}

// A budget nothing meets: every one of the 13 encodings is made.
void pictureBudgetLoop(benchmark::State &state)
{
    const QImage picture = noise(2560, 1600);
    std::vector<double> times;
    for (auto _ : state) {
        const double start = BenchTarget::processCpuMs();
        benchmark::DoNotOptimize(ReportImages::encode(picture, 1));
        times.push_back(BenchTarget::processCpuMs() - start);
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 1500);
}
BENCHMARK(pictureBudgetLoop)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(BenchSmoke::times(3));

void fingerprintAndMultipart(benchmark::State &state)
{
    FeedbackDocument document;
    document.id = QStringLiteral("0f5a3c1e-8d2b-4c6a-9e7f-1a2b3c4d5e6f");
    document.summary = QStringLiteral("Tally stuck");
    document.details = QStringLiteral("After a take the tally stayed red.");
    QList<UploadPart> parts;
    for (int i = 0; i < 5; ++i) {
        QByteArray data(1'320'000, char('a' + i));
        document.attachments.append({QStringLiteral("shot%1.png").arg(i), data});
        parts.append({QStringLiteral("file%1").arg(i), QStringLiteral("shot%1.png").arg(i),
                      QStringLiteral("image/png"), data});
    }
    parts.append({QStringLiteral("diagnostics"), QStringLiteral("diagnostics.json"),
                  QStringLiteral("application/json"), QByteArray(400'000, '{')});
    const Redactor redactor;
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state) {
        const QByteArray report = document.encoded(redactor);
        benchmark::DoNotOptimize(ReportUploader::multipart(QStringLiteral("VANTREL-X"), report, parts));
    }
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 40);
}
BENCHMARK(fingerprintAndMultipart)->Unit(benchmark::kMillisecond);

void addLargePictureFile(benchmark::State &state)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("big.png"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x10\0\0\0\x10\0\x08\x02\0\0\0", 33));
        file.resize(40'000'000);
    }
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        FeedbackDraft draft(ReportKind::bug, ReportContext::menu(), nullptr);
        state.ResumeTiming();
        // The main thread's share: the call, then taking in what the worker prepared.
        const double start = BenchTarget::threadCpuMs();
        draft.addFile(path);
        state.PauseTiming();
        while (draft.preparing() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        times.push_back(BenchTarget::threadCpuMs() - start);
        state.ResumeTiming();
    }
    BenchTarget::atMost(state, BenchTarget::median(times), 30);
}
BENCHMARK(addLargePictureFile)->Unit(benchmark::kMillisecond)->Iterations(BenchSmoke::times(5));

} // namespace

namespace {

void renderMarksWithOneBlur(benchmark::State &state)
{
    QImage picture(5120, 2880, QImage::Format_ARGB32_Premultiplied);
    picture.fill(QColor(40, 90, 160));
    const auto make = [](Annotation::Tool tool, QPointF start, QPointF end, const QString &text = {}) {
        Annotation mark;
        mark.tool = tool;
        mark.start = start;
        mark.end = end;
        mark.text = text;
        return mark;
    };
    const QList<Annotation> marks = {
        make(Annotation::Tool::blur, {0.1, 0.1}, {0.5, 0.5}),
        make(Annotation::Tool::arrow, {0.6, 0.6}, {0.8, 0.7}),
        make(Annotation::Tool::rectangle, {0.55, 0.2}, {0.9, 0.4}),
        make(Annotation::Tool::text, {0.6, 0.8}, {}, QStringLiteral("This button stays grey")),
    };
    const double start = BenchTarget::threadCpuMs();
    for (auto _ : state)
        benchmark::DoNotOptimize(AnnotationRenderer::render(picture, marks));
    BenchTarget::atMost(state, BenchTarget::meanCpuMs(state, start), 150);
}
BENCHMARK(renderMarksWithOneBlur)->Unit(benchmark::kMillisecond);

} // namespace
