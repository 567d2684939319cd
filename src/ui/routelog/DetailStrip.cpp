#include "ui/routelog/DetailStrip.h"

#include "routelog/RouteLog.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

DetailStrip::DetailStrip(RouteLog &log, Pin pin, Jump jump, QWidget *parent)
    : QWidget(parent)
    , log_(log)
    , pin_(std::move(pin))
    , jump_(std::move(jump))
    , sentence_(new QLabel(this))
    , proof_(new QLabel(this))
    , onlyOut_(new QPushButton(this))
    , onlyIn_(new QPushButton(this))
    , press_(new QLabel(this))
    , superseded_(new QToolButton(this))
{
    setObjectName(QStringLiteral("routeLogDetail"));
    setAccessibleName(QStringLiteral("Selected change"));
    vtCard(this, 14);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(14, 14, 14, 14);
    column->setSpacing(6);
    QFont mono = Font::vtFootnote();
    mono.setFamily(DesignFonts::monospacedFamily());
    mono.setStyleHint(QFont::Monospace);
    sentence_->setFont(mono);
    sentence_->setTextFormat(Qt::PlainText);
    sentence_->setWordWrap(true);
    sentence_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Two lines at most; the selectable text keeps the whole line.
    sentence_->setMaximumHeight(QFontMetrics(mono).lineSpacing() * 2 + 2);
    proof_->setTextFormat(Qt::PlainText);
    vtFootnoteStyle(proof_);
    column->addWidget(sentence_);
    column->addWidget(proof_);
    auto *actions = new QHBoxLayout;
    actions->setSpacing(8);
    for (QPushButton *button : {onlyOut_, onlyIn_})
        actions->addWidget(button);
    press_->setTextFormat(Qt::PlainText);
    press_->setFont(Font::vtFootnote());
    vtForeground(press_, SystemColor::secondaryLabel);
    actions->addWidget(press_);
    superseded_->setAutoRaise(true);
    QFont link = Font::vtFootnote();
    link.setUnderline(true);
    superseded_->setFont(link);
    vtForeground(superseded_, ThemedColor(SystemColor::secondaryLabel));
    superseded_->setCursor(Qt::PointingHandCursor);
    actions->addWidget(superseded_);
    actions->addStretch();
    column->addLayout(actions);
    connect(onlyOut_, &QPushButton::clicked, this, [this] {
        if (entry_)
            pin_(entry_->destination, std::nullopt);
    });
    connect(onlyIn_, &QPushButton::clicked, this, [this] {
        if (entry_ && entry_->to)
            pin_(std::nullopt, *entry_->to);
    });
    connect(superseded_, &QToolButton::clicked, this, [this] {
        if (superseder_)
            jump_(*superseder_);
    });
    // A newer change on the same output shows up as the link without the operator doing anything.
    connect(&log_, &RouteLog::entriesChanged, this, [this] {
        if (entry_ && isVisible())
            refresh();
    });
}

void DetailStrip::setEntry(const std::optional<RouteLogEntry> &entry)
{
    entry_ = entry;
    refresh();
}

void DetailStrip::refresh()
{
    if (!entry_)
        return;
    const RouteLogEntry &entry = *entry_;
    sentence_->setText(entry.sentence());
    proof_->setText(entry.proof.sentence());
    const bool portEntry = entry.kind.isRoute() || entry.kind.isLock();
    onlyOut_->setVisible(portEntry);
    onlyOut_->setText(QStringLiteral("Only OUT %1").arg(entry.destination + 1));
    onlyIn_->setVisible(portEntry && entry.to.has_value());
    onlyIn_->setText(QStringLiteral("Only IN %1").arg(entry.to.value_or(0) + 1));
    const RouteLogAction *press = entry.press();
    press_->setVisible(press != nullptr);
    press_->setText(press ? press->label : QString());
    superseder_ = log_.superseder(entry);
    superseded_->setVisible(superseder_.has_value());
    superseded_->setText(superseder_ ? QStringLiteral("superseded at ") + superseder_->clockText : QString());
    superseded_->setAccessibleName(superseded_->text());
}

#include "moc_DetailStrip.cpp"
