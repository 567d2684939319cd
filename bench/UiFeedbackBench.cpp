// Preparing a feedback report. Targets: the picture budget loop over all 13 encodings of a
// 2560 x 1600 noise picture within 1.5 s of CPU; fingerprinting 6.6 MB of attachments and building
// the 7 MB multipart body within 40 ms; adding a 40 MB picture file within 30 ms of main-thread time.
#include "diagnostics/FeedbackDocument.h"
#include "diagnostics/Redactor.h"
#include "reports/ReportUploader.h"
#include "ui/feedback/FeedbackDraft.h"
#include "ui/feedback/ReportImages.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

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
    for (auto _ : state)
        benchmark::DoNotOptimize(ReportImages::encode(picture, 1));
}
BENCHMARK(pictureBudgetLoop)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->Iterations(3);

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
    for (auto _ : state) {
        const QByteArray report = document.encoded(redactor);
        benchmark::DoNotOptimize(ReportUploader::multipart(QStringLiteral("VANTREL-X"), report, parts));
    }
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
    for (auto _ : state) {
        state.PauseTiming();
        FeedbackDraft draft(ReportKind::bug, ReportContext::menu(), nullptr);
        state.ResumeTiming();
        draft.addFile(path);
        state.PauseTiming();
        QTest::qWaitFor([&] { return draft.preparing() == 0; }, 30000);
        state.ResumeTiming();
    }
}
BENCHMARK(addLargePictureFile)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
