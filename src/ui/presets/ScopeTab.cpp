/*
 * Draws one routing-scope tab and reports its size. Whether id_ is set picks the font, text and
 * colour, while name_ and active_ hold what the owner last passed to setName and setActive. A
 * click does not make the tab active by itself. Size and painting both go through tabFont() and
 * shownText(), so a change to either affects both.
 */
#include "ui/presets/ScopeTab.h"

#include "ui/design/Contrast.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int tabMinimumHeight = 28;
constexpr int lineInset = 3;
constexpr double underlineHeight = 2.0;
} // namespace

ScopeTab::ScopeTab(const std::optional<QUuid> &id, const QString &name, QWidget *parent)
    : QAbstractButton(parent)
    , id_(id)
    , name_(name)
{
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(name);
    setToolTip(id ? tr("Only this panel's ports") : tr("Every port on the device"));
    // The button keeps no checked state of its own; the active look comes from setActive alone.
    setCheckable(false);
}

void ScopeTab::setName(const QString &name)
{
    if (name == name_)
        return;
    name_ = name;
    setAccessibleName(name);
    // The width depends on the name, so the layout must measure again before the repaint.
    updateGeometry();
    update();
}

void ScopeTab::setActive(bool active)
{
    if (active == active_)
        return;
    active_ = active;
    // Read out as the selected tab.
    setAccessibleDescription(active ? tr("Selected") : QString());
    // A repaint is enough, because sizeHint() gives the same result for an active and an inactive
    // tab.
    update();
}

QFont ScopeTab::tabFont() const
{
    QFont font = Font::vtSupport();
    // The full router is bold in both states, so its activity shows in colour and underline; a
    // panel's tab changes weight instead.
    if (!id_) {
        font.setWeight(QFont::Bold);
        font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    } else {
        font.setWeight(active_ ? QFont::DemiBold : QFont::Normal);
    }
    return font;
}

QString ScopeTab::shownText() const
{
    return id_ ? name_ : name_.toUpper();
}

QSize ScopeTab::sizeHint() const
{
    // Measured in the heaviest weight, so that activating a tab never shifts its neighbours.
    QFont font = tabFont();
    if (id_)
        font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    // A text height of 16 needs 16 + 6 + 2 = 24 and is raised to 28, while one of 22 needs 30 and
    // keeps it.
    return {metrics.horizontalAdvance(shownText()) + 2,
            std::max(tabMinimumHeight, metrics.height() + 2 * lineInset + int(underlineHeight))};
}

void ScopeTab::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        // Right moves the focus on and Left moves it back. Returning here keeps the base class
        // from handling the arrow a second time.
        focusNextPrevChild(event->key() == Qt::Key_Right);
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void ScopeTab::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor ink;
    if (!id_)
        ink = Contrast::readableOn(
            VTColor::withAlpha(SystemColors::current(SystemColor::accent), active_ ? 1.0 : 0.75),
            SystemColors::current(SystemColor::windowBackground));
    else
        ink = SystemColors::current(active_ ? SystemColor::label : SystemColor::secondaryLabel);
    painter.setFont(tabFont());
    painter.setPen(ink);
    const QFontMetrics metrics(painter.font());
    const int textTop = (height() - metrics.height()) / 2;
    const QRect textRect(0, textTop, width(), metrics.height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shownText());
    if (active_) {
        QPainterPath capsule;
        // QRect::bottom() is one less than the true lower edge, hence the + 1. At height 28 with
        // text 16 high, the text spans 6 to 22 and the bar 23 to 25, so it ends lineInset below
        // the text.
        const QRectF bar(0, textRect.bottom() + lineInset - underlineHeight + 1, width(), underlineHeight);
        capsule.addRoundedRect(bar, underlineHeight / 2, underlineHeight / 2);
        painter.fillPath(capsule, SystemColors::current(SystemColor::accent));
    }
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), 4, DesignEnv::current());
}

#include "moc_ScopeTab.cpp"
