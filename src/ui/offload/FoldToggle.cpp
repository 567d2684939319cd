/*
 * Draws and animates a one-line disclosure control on a checkable QAbstractButton, whose checked
 * state is the record of being open. A click arrives through toggled, which starts the chevron's
 * turn, refreshes the descriptions and emits openChanged. setOpen() bypasses that handler and sets
 * the end position directly. turn_ runs from 0 when closed to 1 when open and is what paintEvent()
 * hands to the static paint().
 */
#include "ui/offload/FoldToggle.h"

#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

FoldToggle::FoldToggle(const QString &title, const QString &deckName, const QString &what, int target,
                       QWidget *parent)
    : QAbstractButton(parent)
    , deckName_(deckName)
    , what_(what)
    , target_(target)
{
    setCheckable(true);
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::toggled, this, [this](bool open) {
        auto *turn = new QVariantAnimation(this);
        turn->setDuration(150);
        turn->setEasingCurve(QEasingCurve::InOutQuad);
        turn->setStartValue(turn_);
        turn->setEndValue(open ? 1.0 : 0.0);
        connect(turn, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
            turn_ = v.toDouble();
            update();
        });
        // Each toggle makes a new animation; without this policy they would pile up as children
        // until the widget is destroyed.
        turn->start(QAbstractAnimation::DeleteWhenStopped);
        describe();
        Q_EMIT openChanged(open);
    });
    // No toggled signal comes from construction, so the tooltip and accessible texts need this
    // first fill.
    describe();
}

void FoldToggle::setTitle(const QString &title)
{
    if (text() == title)
        return;
    setText(title);
    describe();
    // sizeHint() depends on the title's width, so the layout has to be told to ask again.
    updateGeometry();
}

void FoldToggle::setDeckName(const QString &deckName)
{
    if (deckName_ == deckName)
        return;
    deckName_ = deckName;
    describe();
}

void FoldToggle::setOpen(bool open)
{
    if (open == isChecked())
        return;
    // Blocking toggled means the caller gets no openChanged back and no animation starts. The
    // angle, the descriptions and the repaint, which that handler would see to, are therefore done
    // here.
    const QSignalBlocker quiet(this);
    setChecked(open);
    turn_ = open ? 1 : 0;
    describe();
    update();
}

// The text names what a click will do: "clips" on "Deck A" gives "Show clips on Deck A" while
// closed.
QString FoldToggle::help(const QString &what, const QString &deckName, bool open)
{
    return (open ? QStringLiteral("Hide ") : QStringLiteral("Show ")) + what + QStringLiteral(" on ") +
        deckName;
}

void FoldToggle::describe()
{
    setToolTip(help(what_, deckName_, isChecked()));
    setAccessibleName(text());
    setAccessibleDescription(QStringLiteral("Lists ") + what_ + QStringLiteral(" on ") + deckName_);
    DesignAccessibility::setValue(this,
                                  isChecked() ? QStringLiteral("Expanded") : QStringLiteral("Collapsed"));
}

void FoldToggle::paint(QPainter &painter, const QRectF &rect, const QString &title, double turn,
                       bool hovering, ColorScheme scheme)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (hovering) {
        QPainterPath path;
        path.addRoundedRect(rect, 7, 7);
        painter.fillPath(path,
                         VTColor::withAlpha(SystemColors::value(SystemColor::quaternaryLabel, scheme), 0.35));
    }
    const QRectF chevron(rect.left() + 4, rect.center().y() - 5, 10, 10);
    // Moving the origin to the chevron's centre makes it spin in place. A turn of 0.5 rotates it
    // 45 degrees, and 1 points it down.
    painter.translate(chevron.center());
    painter.rotate(90 * turn);
    painter.translate(-chevron.center());
    SymbolIcon::paint(painter, chevron, QStringLiteral("chevron.right"),
                      SystemColors::value(SystemColor::tertiaryLabel, scheme));
    painter.resetTransform();
    painter.setFont(Font::vtFootnote());
    painter.setPen(SystemColors::value(SystemColor::secondaryLabel, scheme));
    // For a rect from 0 to 200 the chevron spans 4 to 14, and the text starts at 20 and is 176
    // wide, ending 4 short of the edge.
    const QRectF text(chevron.right() + 6, rect.top(), rect.right() - 4 - chevron.right() - 6, rect.height());
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(Font::vtFootnote()).elidedText(title, Qt::ElideRight, int(text.width())));
    painter.restore();
}

QSize FoldToggle::sizeHint() const
{
    const QFontMetrics metrics(Font::vtFootnote());
    // Two margins of 4, the chevron's 10 and the gap of 6 match paint(), so a title 60 wide asks
    // for 84.
    return {8 + 10 + 6 + metrics.horizontalAdvance(text()), std::max(target_, metrics.height())};
}

void FoldToggle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paint(painter, rect(), text(), turn_, hovering_, ThemeManager::shared().scheme());
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), 8, DesignEnv::current());
}

void FoldToggle::enterEvent(QEnterEvent *event)
{
    hovering_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FoldToggle::leaveEvent(QEvent *event)
{
    hovering_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

#include "moc_FoldToggle.cpp"
