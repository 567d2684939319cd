#include "ui/feedback/OutboxRow.h"

#include "reports/ReportOutbox.h"
#include "ui/design/DateText.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TimeTicker.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
QPushButton *iconButton(const QString &symbol, const QString &tooltip, const QString &name, QWidget *parent)
{
    auto *button = new QPushButton(parent);
    button->setIcon(SymbolIcon::icon(symbol, SystemColor::secondaryLabel));
    button->setFlat(true);
    button->setMinimumSize(28, 28);
    button->setToolTip(tooltip);
    button->setAccessibleName(name);
    return button;
}

std::optional<SystemColor> stateInk(OutboxItem::State state)
{
    switch (state) {
    case OutboxItem::State::sent:
        return SystemColor::green;
    case OutboxItem::State::failed:
    case OutboxItem::State::expired:
        return SystemColor::orange;
    default:
        return std::nullopt;
    }
}
} // namespace

QString OutboxRow::kindSymbol(ReportKind kind)
{
    static const QString symbols[] = {"ladybug", "lightbulb", "bubble.left.and.text.bubble.right",
                                      "gauge.with.dots.needle.67percent"};
    return symbols[int(kind)];
}

OutboxRow::OutboxRow(const OutboxItem &item, ReportOutbox &outbox, QWidget *parent)
    : QWidget(parent)
    , item_(item)
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 4, 0, 4);
    row->setSpacing(10);
    auto *symbol = new SymbolView(kindSymbol(item.kind), 16, SystemColor::secondaryLabel, this);
    symbol->setFixedWidth(22);
    row->addWidget(symbol, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *summary = new QLabel(this);
    summary->setFont(Font::vtBody());
    summary->setTextFormat(Qt::PlainText);
    // At most two lines of the summary.
    const QStringList lines = item.summary.split(u'\n');
    summary->setText(lines.mid(0, 2).join(u'\n'));
    summary->setWordWrap(true);
    // Top-aligned, so a summary that wraps past two lines shows its first two, not its middle.
    summary->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    summary->setMaximumHeight(QFontMetrics(summary->font()).lineSpacing() * 2);
    texts->addWidget(summary);
    auto *state = new QLabel(this);
    // A queued report names its last problem only until the retry is due.
    (new TimeTicker(state, [this, state](const QDateTime &now) -> std::optional<qint64> {
        state->setText(item_.stateText(now));
        if (item_.state != OutboxItem::State::queued || !item_.nextAttempt || *item_.nextAttempt <= now)
            return std::nullopt;
        return now.msecsTo(*item_.nextAttempt);
    }))->redraw();
    state->setFont(Font::vtFootnote());
    state->setWordWrap(true);
    state->setTextFormat(Qt::PlainText);
    if (const auto ink = stateInk(item.state))
        vtStatusInk(state, *ink);
    else
        vtFootnoteStyle(state);
    texts->addWidget(state);
    auto *created =
        new QLabel(DateText::abbreviatedWithShortTime(item.created.toLocalTime(), QLocale()), this);
    vtFootnoteStyle(created);
    texts->addWidget(created);
    row->addLayout(texts, 1);
    row->addSpacing(8);

    const QString id = item.id;
    if (item.serverID) {
        const QString serverID = *item.serverID;
        auto *copy = iconButton(QStringLiteral("doc.on.doc"), QStringLiteral("Copy ") + serverID,
                                QStringLiteral("Copy report id ") + serverID, this);
        connect(copy, &QPushButton::clicked, this, [serverID] {
            QApplication::clipboard()->clear();
            QApplication::clipboard()->setText(serverID);
        });
        row->addWidget(copy, 0, Qt::AlignTop);
    }
    switch (item.state) {
    case OutboxItem::State::queued:
    case OutboxItem::State::failed: {
        auto *now = new QPushButton(QStringLiteral("Send Now"), this);
        connect(now, &QPushButton::clicked, &outbox, [&outbox, id] {
            outbox.retry(id);
            outbox.pump(true);
        });
        auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
        vtDestructiveButton(cancel); // it deletes the stored report
        connect(cancel, &QPushButton::clicked, &outbox, [&outbox, id] { outbox.cancel(id); });
        row->addWidget(now, 0, Qt::AlignTop);
        row->addWidget(cancel, 0, Qt::AlignTop);
        break;
    }
    case OutboxItem::State::sending:
        break;
    case OutboxItem::State::sent:
    case OutboxItem::State::cancelled:
    case OutboxItem::State::expired: {
        auto *remove = iconButton(QStringLiteral("xmark"), QStringLiteral("Remove from this list"),
                                  QStringLiteral("Remove from the list"), this);
        connect(remove, &QPushButton::clicked, &outbox, [&outbox, id] { outbox.remove(id); });
        row->addWidget(remove, 0, Qt::AlignTop);
        break;
    }
    }
}

QList<QPushButton *> OutboxRow::buttons() const
{
    return findChildren<QPushButton *>();
}

#include "moc_OutboxRow.cpp"
