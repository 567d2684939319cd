/*
 * Lays out a one-row header with a painted tinted dot, a title, a subtitle, action buttons and a
 * count badge, and drops pieces as the row gets narrower. The setters and resizing end in
 * arrange(), which measures the pieces, lets choose() pick one of four arrangements and then
 * applies visibility, button style and subtitle text. The result is kept in arrangement_, which
 * painting reads to decide whether the badge gets its capsule. The dot and the capsule are drawn
 * by the widget itself, beneath its child labels.
 */
#include "ui/panel/PaneHeader.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTForeground.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>

namespace {

constexpr double headerPadX = 16;
constexpr double headerPadY = 12;
constexpr double dot = 9;
constexpr double headerSpacing = 8;

// Measures the buttons as they would be in the given style, whatever style they have now: each is
// switched, asked for its size hint and switched back. One spacing is counted per button, so no
// buttons give 0.
double buttonsWidth(const QList<QToolButton *> &buttons, Qt::ToolButtonStyle style)
{
    double width = 0;
    for (QToolButton *button : buttons) {
        const Qt::ToolButtonStyle was = button->toolButtonStyle();
        button->setToolButtonStyle(style);
        width += button->sizeHint().width() + headerSpacing;
        button->setToolButtonStyle(was);
    }
    return width;
}

} // namespace

PaneHeader::PaneHeader(const QString &title, SystemColor tint, bool subtitleIsPriority, QWidget *parent)
    : QWidget(parent)
    , tint_(tint)
    , subtitleIsPriority_(subtitleIsPriority)
    , title_(new QLabel(title, this))
    , subtitleLabel_(new QLabel(this))
    , badge_(new QLabel(this))
    , buttons_(new QHBoxLayout)
{
    auto *row = new QHBoxLayout(this);
    // The left margin is 16 + 9 + 8 = 33, which keeps the labels clear of the dot that
    // paintEvent() draws there.
    row->setContentsMargins(int(headerPadX + dot + headerSpacing), int(headerPadY), int(headerPadX),
                            int(headerPadY));
    row->setSpacing(int(headerSpacing));
    // Plain text shows markup characters in a title or subtitle literally instead of interpreting
    // them.
    title_->setTextFormat(Qt::PlainText);
    subtitleLabel_->setTextFormat(Qt::PlainText);
    QFont headline = Font::vtSection();
    title_->setFont(headline);
    subtitleLabel_->setFont(Font::vtSupport());
    vtForeground(subtitleLabel_, SystemColor::secondaryLabel);
    badge_->setFont(Font::vtNumeric());
    badge_->setContentsMargins(8, 3, 8, 3);
    vtForeground(badge_, SystemColor::secondaryLabel);
    badge_->setAccessibleName(tr("Count"));
    buttons_->setSpacing(int(headerSpacing));
    // A fixed size keeps the badge from stretching, since its geometry is also the outline of the
    // painted capsule.
    badge_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    badge_->setAlignment(Qt::AlignCenter);
    row->addWidget(title_);
    row->addWidget(subtitleLabel_);
    row->addStretch(1);
    row->addSpacing(4);
    row->addLayout(buttons_);
    row->addWidget(badge_);
}

// Gives the richest arrangement that fits: 0 has everything, 1 drops the badge, 2 also drops the
// title and the button texts, 3 is what remains when even that is too wide. With title 100,
// subtitle 60, badge 30, buttons 150 with text and 60 as icons, 0 needs a width of 417, 1 needs
// 379 and 2 needs 181.
int PaneHeader::choose(double width, double title, double subtitle, double badge, double buttonsWithText,
                       double buttonsAsIcons)
{
    const double base = 2 * headerPadX + dot + 4 + headerSpacing;
    // Without a subtitle, its spacing is not counted either.
    const double sub = subtitle > 0 ? subtitle + headerSpacing : 0;
    if (base + title + headerSpacing + sub + buttonsWithText + badge + headerSpacing <= width)
        return 0;
    if (base + title + headerSpacing + sub + buttonsWithText <= width)
        return 1;
    if (base + sub + buttonsAsIcons <= width)
        return 2;
    return 3;
}

void PaneHeader::setSubtitle(const std::optional<QString> &subtitle)
{
    // No subtitle and an empty one differ here: only the former hides the label.
    if (subtitle == subtitle_)
        return;
    subtitle_ = subtitle;
    arrange();
}

void PaneHeader::setCount(qsizetype count)
{
    const QString text = QString::number(count);
    if (badge_->text() == text)
        return;
    badge_->setText(text);
    // A longer number widens the badge and can push the header into another arrangement.
    arrange();
}

void PaneHeader::setActions(const QList<Action> &actions)
{
    QList<QString> labels;
    for (const Action &action : actions)
        labels << action.label;
    // Equal labels in the same order mean the buttons already match one for one, so only their
    // handlers are replaced. The old connection has to go first, or one click would run both
    // handlers.
    if (labels == actionLabels_) {
        for (int i = 0; i < actions.size(); ++i) {
            buttonList_[i]->disconnect();
            connect(buttonList_[i], &QToolButton::clicked, this, actions[i].run);
        }
        return;
    }
    actionLabels_ = labels;
    const ThemedColor ink = ThemedColor::ink(tint_);
    // The buttons there are relabelled in place ("Multiple" becoming "Select All", which becomes
    // "Deselect All"), so that the button just pressed keeps the keyboard; only those past the new
    // number go, or are made.
    while (buttonList_.size() > actions.size())
        delete buttonList_.takeLast();
    while (buttonList_.size() < actions.size()) {
        auto *button = new QToolButton(this);
        button->setAutoRaise(false);
        QFont font = Font::vtFootnote();
        font.setWeight(QFont::DemiBold);
        button->setFont(font);
        buttons_->addWidget(button);
        buttonList_ << button;
    }
    for (int i = 0; i < actions.size(); ++i) {
        QToolButton *button = buttonList_[i];
        const Action &action = actions[i];
        button->disconnect();
        button->setText(action.label);
        button->setIcon(SymbolIcon::icon(action.symbol, ink));
        // The tooltip still names the action when only its icon is shown.
        button->setToolTip(action.label);
        button->setAccessibleName(action.label);
        connect(button, &QToolButton::clicked, this, action.run);
    }
    arrange();
}

void PaneHeader::arrange()
{
    const QFontMetricsF subtitleMetrics(subtitleLabel_->font());
    // Measured from the full subtitle, not from the label, which may hold an already shortened
    // text. Rounding up keeps the whole text within the integer minimum width set below.
    const double subtitle = subtitle_ ? std::ceil(subtitleMetrics.horizontalAdvance(*subtitle_)) : 0;
    arrangement_ = choose(width(), title_->sizeHint().width(), subtitle, badge_->sizeHint().width(),
                          buttonsWidth(buttonList_, Qt::ToolButtonTextBesideIcon),
                          buttonsWidth(buttonList_, Qt::ToolButtonIconOnly));
    const bool showTitle = arrangement_ <= 1;
    title_->setVisible(showTitle);
    badge_->setVisible(arrangement_ == 0);
    for (QToolButton *button : std::as_const(buttonList_))
        button->setToolButtonStyle(showTitle ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    subtitleLabel_->setVisible(subtitle_.has_value());
    // The subtitle keeps its full text where it has priority or stands alone; elsewhere it is cut.
    const bool keepWhole = arrangement_ != 3 && (subtitleIsPriority_ || !showTitle);
    // A minimum of 0 lets the label shrink when its text may be cut.
    subtitleLabel_->setMinimumWidth(keepWhole ? int(subtitle) : 0);
    // What the other pieces leave of the row.
    double room = width() - 2 * headerPadX - dot - headerSpacing - 12;
    if (showTitle)
        room -= title_->sizeHint().width() + headerSpacing;
    if (arrangement_ == 0)
        room -= badge_->sizeHint().width() + headerSpacing;
    room -= buttonsWidth(buttonList_, showTitle ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    // The room can come out negative in a narrow header, so at least 1 is passed for shortening.
    subtitleLabel_->setText(
        subtitle_ ? (keepWhole ? *subtitle_
                               : subtitleMetrics.elidedText(*subtitle_, Qt::ElideRight, std::max(room, 1.0)))
                  : QString());
    subtitleLabel_->setToolTip(subtitle_.value_or(QString()));
    // The capsule depends on the arrangement and is painted here, not by the badge, so this widget
    // needs a repaint too.
    update();
}

QSize PaneHeader::sizeHint() const
{
    return {int(2 * headerPadX + dot + headerSpacing + title_->sizeHint().width() + 200),
            int(2 * headerPadY + std::max(title_->sizeHint().height(), 24))};
}

QSize PaneHeader::minimumSizeHint() const
{
    // Far less than the contents need, so that a parent layout can squeeze the header and
    // arrange() gets to drop pieces.
    return {int(2 * headerPadX + dot + 40), sizeHint().height()};
}

void PaneHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange();
}

void PaneHeader::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(headerPadX, height() / 2.0 - dot / 2, dot, dot);
    const DesignEnv env = DesignEnv::current();
    // The colour is looked up at each paint, so a repaint picks up the current design environment.
    const QColor tint = env.color(tint_);
    QLinearGradient gradient(circle.topLeft(), circle.bottomLeft());
    gradient.setColorAt(0, VTColor::mixOklab(tint, Qt::white, 0.2));
    gradient.setColorAt(1, tint);
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawEllipse(circle);
    if (arrangement_ == 0 && badge_->isVisible()) {
        // Children paint after their parent, so the count appears on top of the capsule. A radius
        // of half the height makes the ends round.
        const QRectF capsule = QRectF(badge_->geometry());
        painter.setBrush(env.color(SystemColor::quaternaryLabel, 0.6));
        painter.drawRoundedRect(capsule, capsule.height() / 2, capsule.height() / 2);
    }
}

#include "moc_PaneHeader.cpp"
