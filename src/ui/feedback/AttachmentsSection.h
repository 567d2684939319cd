#pragma once

#include "ui/feedback/KeyedRows.h"

#include <QPointer>
#include <QRectF>
#include <QUuid>
#include <QWidget>

#include <optional>

class FeedbackDraft;
class ProblemLine;
struct ReportAttachment;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The report's pictures and files: the offered window picture, one row per attachment with
// its preview, name, size, Mark Up and remove, the add buttons with the count, the drop hint
// and the last refusal.
class AttachmentsSection : public QWidget {
    Q_OBJECT
public:
    explicit AttachmentsSection(FeedbackDraft &draft, QWidget *parent = nullptr);

    void refresh();
    QWidget *actionRow() const { return actions_; }
    QPushButton *windowButton() const { return window_; }
    QPushButton *fileButton() const { return file_; }
    ProblemLine *problem() const { return problem_; }
    // The attachment rows, in the draft's order.
    QList<QWidget *> rows() const;
    static QString sizeText(qint64 bytes);

Q_SIGNALS:
    void markUpRequested(const QUuid &attachment);

private:
    // What an attachment's row shows: its thumbnail follows the drawn picture, so a crop or a
    // mark that leaves the count and the size as they were still shows.
    struct RowLook {
        QString name;
        qsizetype size = 0;
        bool image = false;
        qint64 picture = 0; // the cache key of the picture the thumbnail is of
        bool marked = false;
        std::optional<QRectF> crop;
        bool operator==(const RowLook &) const = default;
    };
    static RowLook lookOf(const ReportAttachment &attachment);
    void showRows();
    void redrawThumbnails();
    QWidget *row(const ReportAttachment &attachment);
    void takePicture();
    void chooseFiles();

    QPointer<FeedbackDraft> draft_;
    QWidget *offer_;
    QLabel *offerThumb_;
    KeyedRows<RowLook> rows_{new QVBoxLayout};
    QWidget *actions_;
    QPushButton *window_;
    QPushButton *file_;
    QLabel *count_;
    ProblemLine *problem_;
    qint64 offerShown_ = 0; // the offered picture the thumbnail shows
};
