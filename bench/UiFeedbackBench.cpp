// Preparing a feedback report. Targets: the picture budget loop over all 13 encodings of a
// 2560 x 1600 noise picture within 1.5 s of CPU; fingerprinting 6.6 MB of attachments and building
// the 7 MB multipart body within 40 ms; adding a 40 MB picture file within 30 ms of main-thread time;
// rendering marks with one blur on a 5120 x 2880 picture within 150 ms. Each is judged against a
// floor measured in turn with it: one PNG and one JPEG encoding of the same picture by Qt; the same
// attachments' SHA-256 digests and a plain copy of the same parts into one body; the same file
// opened, its header read by Qt's image reader and one call through the event loop; a plain copy of
// the same picture with the marks' shapes painted over it.
#include "diagnostics/FeedbackDocument.h"
#include "diagnostics/Redactor.h"
#include "reports/ReportUploader.h"
#include "support/BenchFloor.h"
#include "support/BenchSmoke.h"
#include "support/BenchTarget.h"
#include "support/Floors.h"
#include "ui/feedback/AnnotationRenderer.h"
#include "ui/feedback/FeedbackDraft.h"
#include "ui/feedback/ReportImages.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QImageReader>
#include <QPainter>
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
    const auto plainEncodings = [&picture] {
        for (const char *format : {"PNG", "JPEG"}) {
            QBuffer out;
            out.open(QIODevice::WriteOnly);
            picture.save(&out, format);
            benchmark::DoNotOptimize(out.size());
        }
    };
    // The encodings run on worker threads too: the process's processor time counts them all.
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double start = BenchTarget::processCpuMs();
        benchmark::DoNotOptimize(ReportImages::encode(picture, 1));
        const double spent = BenchTarget::processCpuMs() - start;
        const double floorStart = BenchTarget::processCpuMs();
        plainEncodings();
        turns.add(spent, BenchTarget::processCpuMs() - floorStart);
        state.SetIterationTime(spent / 1e3);
    }
    // 1500 ms where the two plain encodings takes 680 ms here.
    BenchFloor::atMost(state, turns, 1500, 680);
}
BENCHMARK(pictureBudgetLoop)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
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
    const auto plainBody = [&] {
        QByteArray body;
        for (const auto &attachment : std::as_const(document.attachments))
            body += QCryptographicHash::hash(attachment.data, QCryptographicHash::Sha256).toHex();
        for (const UploadPart &part : std::as_const(parts))
            body += part.data;
        benchmark::DoNotOptimize(body.size());
    };
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] {
                const QByteArray report = document.encoded(redactor);
                benchmark::DoNotOptimize(
                    ReportUploader::multipart(QStringLiteral("VANTREL-X"), report, parts));
            },
            plainBody);
        state.SetIterationTime(spent / 1e3);
    }
    // 40 ms where the digests and the plain body takes 56.6 ms here.
    BenchFloor::atMost(state, turns, 40, 56.6);
}
BENCHMARK(fingerprintAndMultipart)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(60));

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
    QObject receiver;
    const auto plainOpen = [&] {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        benchmark::DoNotOptimize(QImageReader(&file).canRead());
        Floors::queuedCalls(&receiver, 1);
    };
    BenchFloor::Turns turns;
    for (auto _ : state) {
        FeedbackDraft draft(ReportKind::bug, ReportContext::menu(), nullptr);
        // The main thread's share: the call, then taking in what the worker prepared.
        const double start = BenchTarget::threadCpuMs();
        draft.addFile(path);
        while (draft.preparing() > 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        const double spent = BenchTarget::threadCpuMs() - start;
        turns.addAfter(spent, plainOpen);
        state.SetIterationTime(spent / 1e3);
    }
    // 30 ms where the plain opening takes 13 µs here.
    BenchFloor::atMost(state, turns, 30, 0.013);
}
BENCHMARK(addLargePictureFile)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(15));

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
    // The plainest rendering: a copy of the picture with the marks' shapes painted over it, the
    // blurred area as a translucent fill.
    const auto plainRender = [&picture] {
        QImage copy = picture.copy();
        QPainter painter(&copy);
        const QSizeF size = copy.size();
        painter.fillRect(
            QRectF(0.1 * size.width(), 0.1 * size.height(), 0.4 * size.width(), 0.4 * size.height()),
            QColor(128, 128, 128, 128));
        painter.setPen(QPen(Qt::red, 12));
        painter.drawLine(QPointF(0.6 * size.width(), 0.6 * size.height()),
                         QPointF(0.8 * size.width(), 0.7 * size.height()));
        painter.drawRect(
            QRectF(0.55 * size.width(), 0.2 * size.height(), 0.35 * size.width(), 0.2 * size.height()));
        painter.drawText(QPointF(0.6 * size.width(), 0.8 * size.height()),
                         QStringLiteral("This button stays grey"));
        painter.end();
        benchmark::DoNotOptimize(copy.constBits());
    };
    BenchFloor::Turns turns;
    for (auto _ : state) {
        const double spent = turns.time(
            [&] { benchmark::DoNotOptimize(AnnotationRenderer::render(picture, marks)); }, plainRender);
        state.SetIterationTime(spent / 1e3);
    }
    // 150 ms where the plain rendering takes 43.4 ms here.
    BenchFloor::atMost(state, turns, 150, 43.4);
}
BENCHMARK(renderMarksWithOneBlur)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(BenchSmoke::times(20));

} // namespace
