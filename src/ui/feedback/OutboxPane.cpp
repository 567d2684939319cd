#include "ui/feedback/OutboxPane.h"

#include "reports/ReportOutbox.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/feedback/FeedbackViews.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

OutboxPane::OutboxPane(ReportOutbox &outbox, QWidget *parent)
    : QWidget(parent)
    , outbox_(outbox)
{
    auto *layout = new QVBoxLayout(this);
    auto *starts = new QHBoxLayout;
    for (const ReportKind kind : reportKindNames.allCases()) {
        auto *button = new QPushButton(FeedbackViews::commandTitle(kind), this);
        connect(button, &QPushButton::clicked, this,
                [kind] { FeedbackViews::openReport(kind, ReportContext::menu()); });
        starts->addWidget(button);
    }
    starts->addStretch(1);
    layout->addLayout(starts);
    auto *title = new QLabel(QStringLiteral("Outbox"), this);
    title->setFont(Font::vtSection());
    layout->addWidget(title);
    rows_ = new QVBoxLayout;
    layout->addLayout(rows_);
    layout->addStretch(1);
    connect(&outbox, &ReportOutbox::itemsChanged, this, &OutboxPane::refresh);
    refresh();
}

void OutboxPane::refresh()
{
    while (QLayoutItem *item = rows_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (outbox_.items().isEmpty()) {
        auto *empty = new QLabel(QStringLiteral("No reports waiting."), this);
        vtFootnoteStyle(empty);
        rows_->addWidget(empty);
        return;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const OutboxItem &item : outbox_.items()) {
        auto *row = new QWidget(this);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        auto *text = new QVBoxLayout;
        auto *summary =
            new QLabel(item.summary.isEmpty() ? QStringLiteral("(no summary)") : item.summary, row);
        auto *state = new QLabel(item.stateText(now), row);
        vtFootnoteStyle(state);
        text->addWidget(summary);
        text->addWidget(state);
        line->addLayout(text, 1);
        const QString id = item.id;
        const auto button = [&](const QString &title, auto action) {
            auto *b = new QPushButton(title, row);
            connect(b, &QPushButton::clicked, this, [this, id, action] { (outbox_.*action)(id); });
            line->addWidget(b);
        };
        if (item.state == OutboxItem::State::queued || item.state == OutboxItem::State::failed) {
            button(QStringLiteral("Send Now"), &ReportOutbox::retry);
            button(QStringLiteral("Cancel"), &ReportOutbox::cancel);
        }
        if (item.state != OutboxItem::State::sending)
            button(QStringLiteral("Remove"), &ReportOutbox::remove);
        rows_->addWidget(row);
    }
}
