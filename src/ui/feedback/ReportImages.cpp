/*
 * Turns pictures and text files into attachments that fit the upload limits, or into a sentence
 * saying why not. A picture is read by decode or decodeData, given its first attachment by
 * imageAttachment, and passes through reencoded whenever its marks or crop change; both of these
 * rely on encode to find a format and size within the budget. Text takes its own path through
 * textAttachment, which checks size, extension and content before redacting. The functions share
 * no state, and a refusal comes back as the error of a std::expected.
 */
#include "ui/feedback/ReportImages.h"

#include "diagnostics/Redactor.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLocale>
#include <QPainter>
#include <QStringDecoder>

namespace {
constexpr int jpegPasses = 4;
// Applied to the longest edge after a pass in which no quality fitted.
constexpr double shrink = 0.75;
// Tried in this order at each size, so the first result that fits is also the best one for that
// size.
const int qualities[] = {85, 75, 65};

// Encodes into memory. A negative quality leaves the writer's default in place, which is how PNG
// is written. A failed write gives no value, and encode treats that like a result that does not
// fit.
std::optional<QByteArray> write(const QImage &image, const char *format, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    if (quality >= 0)
        writer.setQuality(quality);
    if (!writer.write(image))
        return std::nullopt;
    return bytes;
}

// The size within maxEdge on its longest side, kept at least one pixel on each side: a very
// narrow picture would otherwise scale to nothing.
QSize withinEdge(const QSize &size, int maxEdge)
{
    // A 10000 × 2 picture at an edge of 2560 scales to 2560 × 0 in whole numbers, and the next
    // line makes it 2560 × 1.
    const QSize scaled = size.scaled(maxEdge, maxEdge, Qt::KeepAspectRatio);
    return {std::max(scaled.width(), 1), std::max(scaled.height(), 1)};
}
} // namespace

QString ReportImages::tooLarge(qint64 bytes)
{
    // SI units count in thousands, so 2,500,000 bytes read as 2.5 MB, with the decimal sign of the
    // current locale.
    return QStringLiteral("That file is too large to attach (%1).")
        .arg(QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat));
}

QString ReportImages::notAnImage()
{
    return QStringLiteral("That file isn’t a picture this app can read.");
}

QString ReportImages::unreadable()
{
    return QStringLiteral("That file couldn’t be read.");
}

QString ReportImages::notText()
{
    return QStringLiteral("Only pictures and plain-text files (such as .txt or .log) can be attached.");
}

QString ReportImages::tooMany()
{
    return QStringLiteral("A report can carry 5 attachments at most.");
}

namespace {
// Shared by both decoders. The size in the header is used to shrink while reading, so a picture of
// 5120 × 2880 is asked for at 2560 × 1440 and need not be scaled afterwards.
std::expected<QImage, QString> readUpright(QImageReader &reader)
{
    // Applies the orientation stored with the picture. A quarter turn swaps the sides but not the
    // longest edge, so the limit below holds before and after it.
    reader.setAutoTransform(true);
    if (!reader.canRead())
        return std::unexpected(ReportImages::notAnImage());
    const QSize size = reader.size();
    const int edge = ReportImages::longestEdge;
    // Some formats cannot tell their size before reading. They are read in full and shrunk by the
    // last line instead.
    if (size.isValid() && std::max(size.width(), size.height()) > edge)
        reader.setScaledSize(withinEdge(size, edge));
    QImage image = reader.read();
    if (image.isNull())
        return std::unexpected(ReportImages::notAnImage());
    // Also needed when the size already fits, because it brings the picture into the one pixel
    // format used here.
    return ReportImages::scaled(image, ReportImages::longestEdge);
}
} // namespace

std::expected<QImage, QString> ReportImages::decode(const QString &path)
{
    QImageReader reader(path);
    return readUpright(reader);
}

std::expected<QImage, QString> ReportImages::decodeData(const QByteArray &data)
{
    // The reader only points to the buffer, so the buffer has to be declared first and live until
    // the read is done.
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return readUpright(reader);
}

// Never enlarges. The target from withinEdge already has the right proportions, so the aspect
// ratio is not worked out a second time, and its floor of one pixel stays.
QImage ReportImages::scaled(const QImage &image, int maxEdge)
{
    const int edge = std::max(image.width(), image.height());
    // No edge at all means no limit.
    QImage result = maxEdge > 0 && edge > maxEdge
        ? image.scaled(withinEdge(image.size(), maxEdge), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
        : image;
    return result.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

// The budget is inclusive. PNG comes first because it loses nothing; after it come at most 4 × 3
// JPEG attempts, and no value means that even the smallest and coarsest was too big.
std::optional<std::pair<QByteArray, QString>> ReportImages::encode(const QImage &image, qint64 budget)
{
    QImage current = scaled(image, longestEdge);
    if (const auto png = write(current, "png", -1); png && png->size() <= budget)
        return std::pair(*png, QStringLiteral("image/png"));
    // JPEG has no alpha: flatten onto white rather than black.
    for (int pass = 0; pass < jpegPasses; ++pass) {
        QImage flat(current.size(), QImage::Format_RGB32);
        flat.fill(Qt::white);
        {
            // The inner block ends the painter before the picture is encoded.
            QPainter painter(&flat);
            painter.drawImage(0, 0, current);
        }
        for (const int quality : qualities) {
            if (const auto jpeg = write(flat, "jpeg", quality); jpeg && jpeg->size() <= budget)
                return std::pair(*jpeg, QStringLiteral("image/jpeg"));
        }
        // From 2560 the passes run at 2560, 1920, 1440 and 1080. The floor of 1 matters because
        // scaled takes 0 as no limit.
        const int edge = int(std::max(current.width(), current.height()) * shrink);
        current = scaled(current, std::max(edge, 1));
    }
    return std::nullopt;
}

std::expected<ReportAttachment, QString> ReportImages::imageAttachment(const QImage &image,
                                                                       const QString &name)
{
    const auto encoded = encode(image, pictureBudget);
    // The refused size is that of the raw pixels, four bytes each: 4000 × 3000 gives 48 MB.
    // Widening the first factor keeps the product from overflowing an int.
    if (!encoded)
        return std::unexpected(tooLarge(qint64(image.width()) * image.height() * 4));
    // Only the last extension goes, since the encoder picks the new one: "shot.final.bmp" becomes
    // "shot.final.png" or "shot.final.jpg". A bare ".png" leaves nothing and takes the default
    // name.
    QString base = QFileInfo(name).completeBaseName();
    if (name.lastIndexOf(u'.') < 0)
        base = name;
    if (base.isEmpty())
        base = QStringLiteral("Screenshot");
    const QString extension = encoded->second == u"image/png" ? QStringLiteral("png") : QStringLiteral("jpg");
    return ReportAttachment{QUuid::createUuid(),
                            base + u'.' + extension,
                            encoded->second,
                            encoded->first,
                            image,
                            std::nullopt,
                            {},
                            std::nullopt};
}

// Renders from the untouched original each time, so repeated edits do not pile up and removing the
// last mark brings the plain picture back. The id stays the same; the extension follows the
// format, which can switch between PNG and JPEG from one edit to the next.
ReportAttachment ReportImages::reencoded(ReportAttachment attachment)
{
    if (!attachment.original)
        return attachment;
    const bool marked = !attachment.annotations.isEmpty() || attachment.crop;
    attachment.edited = marked ? std::optional(AnnotationRenderer::render(
                                     *attachment.original, attachment.annotations, attachment.crop))
                               : std::nullopt;
    const auto encoded = encode(attachment.edited.value_or(*attachment.original), pictureBudget);
    if (!encoded)
        return attachment;
    const QString stem = QFileInfo(attachment.name).completeBaseName();
    attachment.data = encoded->first;
    attachment.mime = encoded->second;
    attachment.name =
        stem + (encoded->second == u"image/png" ? QStringLiteral(".png") : QStringLiteral(".jpg"));
    return attachment;
}

std::expected<ReportAttachment, QString> ReportImages::textAttachment(const QByteArray &bytes,
                                                                      const QString &name,
                                                                      const Redactor &redactor)
{
    // Measured on the raw bytes, before the costlier decoding and redaction.
    if (bytes.size() > largestText)
        return std::unexpected(tooLarge(bytes.size()));
    static const QStringList admitted = {"txt", "log", "json", "csv", "md", "vantrelconfig"};
    // Only the part after the last dot counts, in either case: "RUN.LOG" passes, "run.log.gz" and
    // a name without a dot do not.
    const qsizetype dot = name.lastIndexOf(u'.');
    if (dot < 0 || !admitted.contains(name.mid(dot + 1).toLower()))
        return std::unexpected(notText());
    // Stateless makes a sequence cut off at the end an error instead of a remainder kept for a
    // next call. The error can be read only after the decoding above it has run.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(bytes);
    if (decoder.hasError() || text.contains(QChar(0)))
        return std::unexpected(notText());
    // The picture fields stay empty, so isImage is false and reencoded hands the attachment back
    // as it is.
    return ReportAttachment{QUuid::createUuid(), name, QStringLiteral("text/plain"),
                            redactor.redact(text).toUtf8()};
}
