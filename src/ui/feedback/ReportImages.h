#pragma once

#include "ui/feedback/ReportAttachment.h"

#include <QImage>

#include <expected>
#include <optional>

class Redactor;

// Pictures and text files into upload-ready attachments: a picture is made upright, kept to
// 2560 px and encoded as PNG or JPEG within 1,400,000 bytes; a text file must be UTF-8 without
// NUL and passes the redactor. Safe on any thread.
namespace ReportImages {
inline constexpr int longestEdge = 2560;
inline constexpr qint64 pictureBudget = 1'400'000;
inline constexpr qint64 largestText = 1'000'000;
// Turning a text file into an attachment holds at most this many times the file while it is
// redacted: the text, its redacted copies and the tables of the host and media-file rules take
// 7 to 10 times, and every distinct address keeps its pseudonym, so a file of nothing but
// different addresses holds 29 times its size while the table of them grows.
inline constexpr qint64 textHeldPerByte = 32;

// The operator's sentences for refused attachments.
QString tooLarge(qint64 bytes);
QString notAnImage();
QString unreadable();
QString notText();
QString tooMany();

// The picture in a file, upright and at most 2560 px on its longest edge; the reader's
// allocation limit stays on, so a hostile header cannot claim gigabytes.
std::expected<QImage, QString> decode(const QString &path);
std::expected<QImage, QString> decodeData(const QByteArray &data);
QImage scaled(const QImage &image, int maxEdge);
// PNG when it fits, else JPEG at 0.85, 0.75, 0.65 over four sizes, each 0.75 of the last.
std::optional<std::pair<QByteArray, QString>> encode(const QImage &image, qint64 budget);
std::expected<ReportAttachment, QString> imageAttachment(const QImage &image, const QString &name);
// The picture again with its marks and crop burnt in (or none), encoded within the budget;
// an attachment without a picture comes back unchanged.
ReportAttachment reencoded(ReportAttachment attachment);
std::expected<ReportAttachment, QString> textAttachment(const QByteArray &bytes, const QString &name,
                                                        const Redactor &redactor);
} // namespace ReportImages
