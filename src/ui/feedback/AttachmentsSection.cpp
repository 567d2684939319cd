#include "ui/feedback/AttachmentsSection.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTElidedLabel.h"
#include "ui/feedback/FeedbackDraft.h"
#include "ui/feedback/ProblemLine.h"
#include "ui/feedback/ScreenshotCapture.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr QSize thumbSize(64, 44);

QPixmap thumbnail(const QImage &image, qreal ratio)
{
    QPixmap out(thumbSize * ratio);
    out.setDevicePixelRatio(ratio);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(QPointF(0, 0), QSizeF(thumbSize)).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
    painter.setClipPath(clip);
    painter.fillRect(QRect(QPoint(0, 0), thumbSize),
                     VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), 0.35));
    const QSize fitted = image.size().scaled(thumbSize, Qt::KeepAspectRatio);
    const QRect target(
        QPoint((thumbSize.width() - fitted.width()) / 2, (thumbSize.height() - fitted.height()) / 2), fitted);
    painter.drawImage(target, image.scaled(fitted * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    painter.setClipping(false);
    QColor border = SystemColors::current(SystemColor::separator);
    border.setAlphaF(0.7);
    painter.setPen(QPen(border, 1));
    painter.drawPath(clip);
    return out;
}

QLabel *thumbLabel(QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setFixedSize(thumbSize);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Cut in the middle to the row's width, so a long name keeps its beginning and its extension.
QLabel *elidedName(const QString &name, QWidget *parent)
{
    auto *label = new VTElidedLabel(Qt::ElideMiddle, parent);
    label->setFont(Font::vtBody());
    label->setFullText(name);
    return label;
}
const QString thumbName = QStringLiteral("attachmentThumbnail");

} // namespace

AttachmentsSection::AttachmentsSection(FeedbackDraft &draft, QWidget *parent)
    : QWidget(parent)
    , draft_(&draft)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    offer_ = new QWidget(this);
    auto *offerRow = new QHBoxLayout(offer_);
    offerRow->setContentsMargins(0, 0, 0, 0);
    offerRow->setSpacing(12);
    offerThumb_ = thumbLabel(offer_);
    offerRow->addWidget(offerThumb_);
    auto *offerText = new QVBoxLayout;
    offerText->setSpacing(4);
    auto *ask = new QLabel(QStringLiteral("Add a picture of the window you were using?"), offer_);
    ask->setFont(Font::vtBodyEmphasis());
    auto *explain = new QLabel(
        QStringLiteral(
            "Only Vantrel’s own window — never other apps. You can mark it up or blur parts first."),
        offer_);
    vtFootnoteStyle(explain);
    explain->setWordWrap(true);
    auto *offerButtons = new QHBoxLayout;
    auto *add = new QPushButton(QStringLiteral("Add Picture"), offer_);
    auto *again = new QPushButton(QStringLiteral("Take Again"), offer_);
    connect(add, &QPushButton::clicked, this, [this] { draft_->attachOfferedSnapshot(); });
    connect(again, &QPushButton::clicked, this, &AttachmentsSection::takePicture);
    offerButtons->addWidget(add);
    offerButtons->addWidget(again);
    offerButtons->addStretch(1);
    offerText->addWidget(ask);
    offerText->addWidget(explain);
    offerText->addLayout(offerButtons);
    offerRow->addLayout(offerText, 1);
    column->addWidget(offer_);

    rows_.layout()->setSpacing(6);
    column->addLayout(rows_.layout());

    actions_ = new QWidget(this);
    auto *actionRow = new QHBoxLayout(actions_);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(10);
    window_ = new QPushButton(SymbolIcon::icon(QStringLiteral("macwindow"), SystemColor::label),
                              QStringLiteral("Window"), actions_);
    window_->setToolTip(QStringLiteral("Take a picture of the Vantrel window you were using"));
    connect(window_, &QPushButton::clicked, this, &AttachmentsSection::takePicture);
    file_ = new QPushButton(SymbolIcon::icon(QStringLiteral("paperclip"), SystemColor::label),
                            QStringLiteral("File…"), actions_);
    connect(file_, &QPushButton::clicked, this, &AttachmentsSection::chooseFiles);
    count_ = new QLabel(actions_);
    vtFootnoteStyle(count_);
    // Beside the stretch a label that ignores its width would be squeezed to nothing.
    count_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    actionRow->addWidget(window_);
    actionRow->addWidget(file_);
    actionRow->addStretch(1);
    actionRow->addWidget(count_);
    column->addWidget(actions_);

    auto *hint =
        new QLabel(QStringLiteral("You can also drop pictures or log files onto this window."), this);
    vtFootnoteStyle(hint);
    hint->setWordWrap(true);
    column->addWidget(hint);
    problem_ = new ProblemLine(this);
    column->addWidget(problem_);
    // The thumbnails are drawn on a well in the appearance's colours.
    followAppearance(this, [this] {
        offerShown_ = -1;
        redrawThumbnails();
        refresh();
    });
}

QString AttachmentsSection::sizeText(qint64 bytes)
{
    return QLocale().formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat);
}

void AttachmentsSection::refresh()
{
    if (!draft_)
        return;
    const FeedbackDraft &draft = *draft_;
    offer_->setVisible(draft.offeredSnapshot.has_value());
    // Typing refreshes the form too: the offered picture is scaled only when it is a new one.
    const qint64 offered = draft.offeredSnapshot ? draft.offeredSnapshot->cacheKey() : 0;
    if (offered != offerShown_) {
        offerShown_ = offered;
        offerThumb_->setPixmap(offered ? thumbnail(*draft.offeredSnapshot, devicePixelRatioF()) : QPixmap());
    }
    window_->setVisible(!draft.offeredSnapshot.has_value());
    const qsizetype count = draft.attachments().size();
    actions_->setEnabled(count < FeedbackDraft::attachmentLimit);
    count_->setVisible(count > 0);
    count_->setText(QStringLiteral("%1 of %2 · %3")
                        .arg(count)
                        .arg(FeedbackDraft::attachmentLimit)
                        .arg(sizeText(draft.attachmentBytes())));
    problem_->setProblem(draft.attachmentProblem());
    showRows();
}

QList<QWidget *> AttachmentsSection::rows() const
{
    return rows_.widgets();
}

AttachmentsSection::RowLook AttachmentsSection::lookOf(const ReportAttachment &attachment)
{
    const auto &picture = attachment.edited ? attachment.edited : attachment.original;
    return {attachment.name,
            attachment.data.size(),
            attachment.isImage(),
            picture ? picture->cacheKey() : 0,
            !attachment.annotations.isEmpty() || attachment.crop,
            attachment.crop};
}

void AttachmentsSection::showRows()
{
    // Typing in the form changes the draft too: a row is made again only when what it shows did.
    QList<KeyedRows<RowLook>::Item> rows;
    for (const ReportAttachment &attachment : draft_->attachments())
        rows.append(
            {attachment.id.toString(), lookOf(attachment), [this, attachment] { return row(attachment); }});
    rows_.show(rows);
}

// The rows stay; only their pictures take the well's new colours.
void AttachmentsSection::redrawThumbnails()
{
    if (!draft_)
        return;
    for (const ReportAttachment &attachment : draft_->attachments()) {
        QWidget *row = rows_.row(attachment.id.toString());
        auto *thumb = row ? row->findChild<QLabel *>(thumbName) : nullptr;
        if (const auto &picture = attachment.edited ? attachment.edited : attachment.original;
            thumb && picture)
            thumb->setPixmap(thumbnail(*picture, devicePixelRatioF()));
    }
}

QWidget *AttachmentsSection::row(const ReportAttachment &attachment)
{
    auto *row = new QWidget(this);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(12);
    if (const auto &picture = attachment.edited ? attachment.edited : attachment.original) {
        QLabel *thumb = thumbLabel(row);
        thumb->setObjectName(thumbName);
        thumb->setPixmap(thumbnail(*picture, devicePixelRatioF()));
        line->addWidget(thumb);
    } else {
        auto *symbol = new SymbolView(QStringLiteral("doc.text"), 22, SystemColor::secondaryLabel, row);
        symbol->setFixedSize(thumbSize);
        line->addWidget(symbol);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(elidedName(attachment.name, row));
    const bool marked = !attachment.annotations.isEmpty() || attachment.crop;
    auto *size = new QLabel(
        sizeText(attachment.data.size()) + (marked ? QStringLiteral(" · marked up") : QString()), row);
    vtFootnoteStyle(size);
    texts->addWidget(size);
    line->addLayout(texts, 1);
    const QUuid id = attachment.id;
    if (attachment.isImage()) {
        auto *markUp = new QPushButton(QStringLiteral("Mark Up"), row);
        markUp->setAccessibleName(QStringLiteral("Mark up ") + attachment.name);
        connect(markUp, &QPushButton::clicked, this, [this, id] { Q_EMIT markUpRequested(id); });
        line->addWidget(markUp);
    }
    auto *remove = new QPushButton(row);
    remove->setIcon(SymbolIcon::icon(QStringLiteral("trash"), SystemColor::red));
    remove->setFlat(true);
    remove->setMinimumSize(28, 28);
    remove->setToolTip(QStringLiteral("Remove"));
    remove->setAccessibleName(QStringLiteral("Remove ") + attachment.name);
    connect(remove, &QPushButton::clicked, this, [this, id] { draft_->remove(id); });
    line->addWidget(remove);
    return row;
}

void AttachmentsSection::takePicture()
{
    draft_->offeredSnapshot = ScreenshotCapture::captureWorkingWindow();
    draft_->touch();
}

void AttachmentsSection::chooseFiles()
{
    // Opened rather than run in a loop of its own: the form and its draft may go while it is up.
    auto *dialog = new QFileDialog(this, QStringLiteral("Attach Files"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setNameFilter(QStringLiteral(
        "Pictures, text and logs (*.png *.jpg *.jpeg *.gif *.bmp *.webp *.heic *.tif *.tiff *.txt "
        "*.json *.csv *.log)"));
    connect(dialog, &QFileDialog::filesSelected, this, [this](const QStringList &files) {
        for (const QString &file : files) {
            if (draft_)
                draft_->addFile(file);
        }
    });
    dialog->open();
}

#include "moc_AttachmentsSection.cpp"
