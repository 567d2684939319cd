#include "ui/feedback/FeedbackSentView.h"

#include "reports/ReportOutbox.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTForeground.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
const QString waitingSymbol = QStringLiteral("tray.and.arrow.up.fill");

SystemColor colorOf(const QString &symbol, const std::optional<OutboxItem> &item)
{
    if (symbol == u"checkmark.circle.fill")
        return SystemColor::green;
    if (symbol == u"exclamationmark.triangle.fill")
        return SystemColor::orange;
    // Cancelled, expired and removed reports are not on their way: a neutral symbol.
    if (!item || item->state == OutboxItem::State::cancelled || item->state == OutboxItem::State::expired)
        return SystemColor::secondaryLabel;
    return SystemColor::accent;
}
} // namespace

FeedbackSentView::FeedbackSentView(const QString &id, ReportKind kind, std::function<void()> onSendAnother,
                                   QWidget *parent)
    : QWidget(parent)
    , id_(id)
    , kind_(kind)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(14);
    column->addStretch(1);
    symbol_ = new SymbolView(waitingSymbol, 44, SystemColor::accent, this);
    column->addWidget(symbol_, 0, Qt::AlignHCenter);
    title_ = new QLabel(this);
    title_->setFont(Font::vtTitle());
    title_->setAlignment(Qt::AlignCenter);
    title_->setWordWrap(true);
    column->addWidget(title_);
    detail_ = new QLabel(this);
    detail_->setFont(Font::vtSupport());
    detail_->setAlignment(Qt::AlignCenter);
    detail_->setWordWrap(true);
    detail_->setTextFormat(Qt::PlainText);
    vtForeground(detail_, SystemColor::secondaryLabel);
    detail_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(detail_);

    idRow_ = new QWidget(this);
    auto *idLine = new QHBoxLayout(idRow_);
    idLine->setContentsMargins(0, 0, 0, 0);
    idLine->setSpacing(8);
    serverID_ = new QLabel(idRow_);
    QFont idFont = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    idFont.setPixelSize(Font::vtTitle().pixelSize());
    idFont.setWeight(QFont::DemiBold);
    serverID_->setFont(idFont);
    serverID_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    copy_ = new QPushButton(idRow_);
    copy_->setIcon(SymbolIcon::icon(QStringLiteral("doc.on.doc"), SystemColor::label));
    copy_->setFlat(true);
    copy_->setMinimumSize(28, 28);
    copy_->setToolTip(QStringLiteral("Copy"));
    copy_->setAccessibleName(QStringLiteral("Copy the report id"));
    connect(copy_, &QPushButton::clicked, this, [this] {
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(serverID_->text());
    });
    idLine->addStretch(1);
    idLine->addWidget(serverID_);
    idLine->addWidget(copy_);
    idLine->addStretch(1);
    column->addWidget(idRow_);
    refused_ = new QLabel(this);
    vtFootnoteStyle(refused_);
    refused_->setAlignment(Qt::AlignCenter);
    refused_->setWordWrap(true);
    column->addWidget(refused_);

    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(12);
    buttons->addStretch(1);
    retry_ = new QPushButton(QStringLiteral("Try Again"), this);
    connect(retry_, &QPushButton::clicked, this, [this] {
        ReportOutbox::shared().retry(id_);
        ReportOutbox::shared().pump(true);
    });
    buttons->addWidget(retry_);
    another_ = new QPushButton(QStringLiteral("Send Another"), this);
    another_->setAutoDefault(false);
    another_->setVisible(bool(onSendAnother));
    if (onSendAnother)
        connect(another_, &QPushButton::clicked, this, std::move(onSendAnother));
    buttons->addWidget(another_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    column->addStretch(1);
    connect(&ReportOutbox::shared(), &ReportOutbox::itemsChanged, this, &FeedbackSentView::refresh);
    refresh();
}

FeedbackSentView::Look FeedbackSentView::lookOf(const std::optional<OutboxItem> &item, ReportKind kind,
                                                bool hasService, const QString &host, const QString &folder)
{
    if (!item)
        return {waitingSymbol, QStringLiteral("Removed from the outbox — it will not be sent."), QString()};
    switch (item->state) {
    case OutboxItem::State::sending:
        return {waitingSymbol, QStringLiteral("Sending…"), QStringLiteral("This takes a moment.")};
    case OutboxItem::State::sent:
        return {
            QStringLiteral("checkmark.circle.fill"), QStringLiteral("Thank you — it’s arrived"),
            kind == ReportKind::feature
                ? QStringLiteral("Your suggestion is in the list. Keep the id if you want to ask about it.")
                : QStringLiteral("Keep this id if you want to ask about it, or quote it in an email.")};
    case OutboxItem::State::failed:
        return {QStringLiteral("exclamationmark.triangle.fill"),
                QStringLiteral("The server didn’t accept it"),
                item->lastProblem.value_or(QStringLiteral("It was refused."))};
    case OutboxItem::State::cancelled:
    case OutboxItem::State::expired:
        return {waitingSymbol, item->stateText(QDateTime::currentDateTimeUtc()), QString()};
    case OutboxItem::State::queued:
        break;
    }
    // Nothing will ever send it: say where it is kept rather than that it is on its way.
    if (!hasService)
        return {waitingSymbol, QStringLiteral("Kept on this computer"),
                QStringLiteral("This build has no report service, so the report is not sent. It is kept in "
                               "the outbox folder ") +
                    folder + QStringLiteral(" — copy that folder to pass the report on.")};
    QString sentence = QStringLiteral("There’s no connection to ") + host + QStringLiteral(" right now");
    if (item->lastProblem)
        sentence += QStringLiteral(" (") + *item->lastProblem + u')';
    sentence +=
        QStringLiteral(". It’s saved on this computer and goes by itself when there is. You can see it in "
                       "Settings › Help & Feedback.");
    return {waitingSymbol, QStringLiteral("Saved — it will send shortly"), sentence};
}

void FeedbackSentView::refresh()
{
    const std::optional<OutboxItem> item = ReportOutbox::shared().item(id_);
    const std::optional<QUrl> endpoint = ReportOutbox::shared().endpoint();
    const Look look = lookOf(item, kind_, endpoint.has_value(), endpoint ? endpoint->host() : QString(),
                             QDir(ReportOutbox::shared().directory()).filePath(id_));
    symbol_->setSymbol(look.symbol);
    symbol_->setColor(colorOf(look.symbol, item));
    title_->setText(look.title);
    detail_->setText(look.detail);
    detail_->setVisible(!look.detail.isEmpty());
    const bool hasID = item && item->serverID;
    idRow_->setVisible(hasID);
    serverID_->setText(hasID ? *item->serverID : QString());
    const bool refused = item && !item->refused.isEmpty();
    refused_->setVisible(refused);
    refused_->setText(refused ? QStringLiteral("Not accepted by the server: ") +
                              item->refused.join(QStringLiteral(", ")) + u'.'
                              : QString());
    retry_->setVisible(item && item->state == OutboxItem::State::failed);
}

QString FeedbackSentView::title() const
{
    return title_->text();
}

QString FeedbackSentView::detail() const
{
    return detail_->text();
}

QString FeedbackSentView::symbol() const
{
    return symbol_->symbol();
}

#include "moc_FeedbackSentView.cpp"
