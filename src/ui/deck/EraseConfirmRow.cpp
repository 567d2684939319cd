/*
 * Lays out one deck's row and redraws it from a Look that the owner passes to show. The row does
 * not change its own Look: a click on the box, the row or the remedy button calls onToggle or
 * onRemedy with the id, and the owner answers with a new Look. Either callback may be left empty.
 */
#include "ui/deck/EraseConfirmRow.h"

#include "ui/deck/DeckStyle.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTColor.h"

#include <QCheckBox>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>

namespace {
constexpr double rowSymbolSize = 11;
constexpr double untickedRowOpacity = 0.45;
} // namespace

EraseConfirmRow::EraseConfirmRow(const QUuid &id, QWidget *parent)
    : QWidget(parent)
    , id_(id)
    , check_(new QCheckBox(this))
    , blockedMark_(
          new SymbolView(QStringLiteral("minus.circle"), rowSymbolSize, SystemColor::tertiaryLabel, this))
    , seal_(new SymbolView(QStringLiteral("seal"), rowSymbolSize, SystemColor::secondaryLabel, this))
    , name_(new QLabel(this))
    , host_(new QLabel(this))
    , line_(DeckStyle::footnote(QString(), SystemColor::tertiaryLabel, this))
    , remedy_(new QPushButton(this))
    , fade_(new QGraphicsOpacityEffect(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(check_);
    layout->addWidget(blockedMark_);
    layout->addWidget(seal_);
    name_->setTextFormat(Qt::PlainText);
    name_->setFont(Font::vtFootnote());
    layout->addWidget(name_);
    host_->setTextFormat(Qt::PlainText);
    host_->setFont(Font::vtNumeric());
    host_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DeckStyle::setInk(host_, SystemColor::tertiaryLabel);
    layout->addWidget(host_);
    layout->addSpacing(8);
    line_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Ignored keeps a long sentence from widening the row; the line takes the room left over, down
    // to 40 pixels.
    line_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    line_->setMinimumWidth(40);
    // The room for the line changes with the layout, not just with its text, so its resizes are
    // watched as well.
    line_->installEventFilter(this);
    layout->addWidget(line_, 1);
    remedy_->setFlat(true);
    remedy_->setFont(Font::vtFootnote());
    remedy_->setAutoDefault(false);
    remedy_->hide();
    layout->addWidget(remedy_);
    fade_->setOpacity(untickedRowOpacity);
    fade_->setEnabled(false);
    setGraphicsEffect(fade_);
    // clicked comes from the operator's action and not from setChecked, so show cannot set off a
    // toggle.
    connect(check_, &QCheckBox::clicked, this, [this] {
        if (onToggle)
            onToggle(id_);
    });
    connect(remedy_, &QPushButton::clicked, this, [this] {
        if (onRemedy)
            onRemedy(id_);
    });
}

void EraseConfirmRow::show(const Look &look)
{
    // shown_ lets the first call through even when the Look equals the default one.
    if (shown_ && look == look_)
        return;
    shown_ = true;
    look_ = look;
    check_->setVisible(!look.blocked);
    blockedMark_->setVisible(look.blocked);
    {
        const QSignalBlocker quiet(check_);
        check_->setChecked(look.ticked);
    }
    check_->setAccessibleName(QStringLiteral("Erase ") + look.name);
    seal_->setSymbol(look.verified ? QStringLiteral("checkmark.seal.fill") : QStringLiteral("seal"));
    // Transparent rather than hidden, so the seal still takes up its width in the row.
    if (look.blocked)
        seal_->setFixedColor(Qt::transparent);
    else
        seal_->setColor(look.verified ? VTColor::online : SystemColor::secondaryLabel);
    DeckStyle::setText(name_, look.name);
    DeckStyle::setInk(name_, look.blocked ? SystemColor::secondaryLabel : SystemColor::label);
    DeckStyle::setText(host_, look.host);
    DeckStyle::setText(line_, look.line);
    alignLine();
    remedy_->setText(look.remedy);
    remedy_->setAccessibleName(look.remedy + QStringLiteral(" ") + look.name);
    remedy_->setVisible(look.blocked && !look.remedy.isEmpty());
    // Fades just the rows that could be ticked and are not; a blocked row has its own mark and
    // ink.
    fade_->setEnabled(!look.blocked && !look.ticked);
    setAccessibleName(look.name + QStringLiteral(", ") + look.host + QStringLiteral(", ") + look.line);
}

bool EraseConfirmRow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == line_ && event->type() == QEvent::Resize)
        alignLine();
    return QWidget::eventFilter(watched, event);
}

// A count stands at the row's right end; a sentence too long for the room beside the name wraps
// onto more lines, read from the left, so the operator reads all of it before erasing.
void EraseConfirmRow::alignLine()
{
    // With 200 pixels of room, a 150 pixel text goes right and a 260 pixel one left. Runs from
    // show and from each resize of the line.
    const bool fits = line_->fontMetrics().horizontalAdvance(look_.line) <= line_->contentsRect().width();
    const Qt::Alignment wanted = (fits ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
    if (line_->alignment() != wanted)
        line_->setAlignment(wanted);
}

void EraseConfirmRow::mousePressEvent(QMouseEvent *event)
{
    // Accepted even on a blocked row, so the press does not travel on to the parent widget.
    event->accept();
    if (!look_.blocked && onToggle)
        onToggle(id_);
}

#include "moc_EraseConfirmRow.cpp"
