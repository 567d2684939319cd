/*
 * Draws one announced device as a single clickable row and reports its own height. setDevice() and
 * setResolving() store what is to be shown and ask for a repaint, and paintEvent() reads that
 * state together with the hover flag. The plus is painted while the spinner is a child widget, and
 * both occupy the same 18 by 18 square at the right edge. sizeHint() and paintEvent() must agree
 * on the number of text lines.
 */
#include "ui/adddevice/FoundRow.h"

#include "ui/adddevice/DiscoveredList.h"
#include "ui/adddevice/SheetText.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/Spinner.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"

#include <QPainter>

namespace {

constexpr int padding = 12;
constexpr int iconSide = 30;
const QString uncertainLine = QStringLiteral("Type not certain — it did not say what kind of device it is.");

} // namespace

FoundRow::FoundRow(QWidget *parent)
    : QAbstractButton(parent)
    , spinner_(new Spinner(18, this))
{
    // Hidden to match resolving_, which starts as false; setResolving(false) would return early
    // and not hide it.
    spinner_->hide();
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FoundRow::setDevice(const RouterDiscovery::Device &device)
{
    // The detail text is empty until the first call, so that call goes through even for a device
    // equal to a default one.
    if (device == device_ && !detail_.isEmpty())
        return;
    device_ = device;
    detail_ = DiscoveredList::detail(device);
    setAccessibleName(device.serviceName);
    setAccessibleDescription(detail_);
    setToolTip(device.serviceName);
    // Going from a recognised type to an unrecognised one adds a text line and so changes the
    // height.
    updateGeometry();
    update();
}

void FoundRow::setResolving(bool resolving)
{
    if (resolving == resolving_)
        return;
    resolving_ = resolving;
    spinner_->setVisible(resolving);
    update();
}

QSize FoundRow::sizeHint() const
{
    // With a name line of 17 and a footnote line of 14 this gives 17 + 2 + 14 = 33, and 49 with
    // the padding. An unrecognised device adds 2 + 14 and comes to 65.
    const int lines = QFontMetrics(Font::vtBodyEmphasis()).height() + 2 +
        QFontMetrics(Font::vtFootnote()).height() +
        (device_.recognised() ? 0 : 2 + QFontMetrics(Font::vtFootnote()).height());
    return {300, std::max(46, lines + 16)};
}

void FoundRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const DesignEnv env = DesignEnv::current();
    // A disabled row gives no hover or press feedback.
    if ((hovered_ || isDown()) && isEnabled())
        painter.fillRect(rect(), env.color(SystemColor::label, isDown() ? 0.08 : 0.04));
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), 6, env);
    const RouterVendor type = DiscoveredList::effectiveType(device_);
    const QRectF icon(padding, (height() - iconSide) / 2.0, iconSide, iconSide);
    SheetText::paintIcon(painter, icon, RouterVendors::symbol(type),
                         SheetText::tint(RouterVendors::tint(type)));

    const int trailing = 18 + padding + 8;
    const int left = padding + iconSide + 12;
    // A row 400 wide leaves 400 - 54 - 38 = 308 for text. The clamp keeps a very narrow row from
    // passing a negative width on.
    const int width = std::max(0, this->width() - left - trailing);
    const QFontMetrics name(Font::vtBodyEmphasis());
    const QFontMetrics foot(Font::vtFootnote());
    // Taking the 16 of padding off again gives the height of the text block, so at its hinted
    // height the text starts 8 below the top edge.
    const int block = sizeHint().height() - 16;
    int y = (height() - block) / 2;
    painter.setFont(Font::vtBodyEmphasis());
    painter.setPen(env.color(SystemColor::label));
    painter.drawText(QRect(left, y, width, name.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     name.elidedText(device_.serviceName, Qt::ElideRight, width));
    y += name.height() + 2;
    painter.setFont(Font::vtFootnote());
    painter.setPen(env.color(SystemColor::secondaryLabel));
    painter.drawText(QRect(left, y, width, foot.height()), Qt::AlignLeft | Qt::AlignVCenter,
                     foot.elidedText(detail_, Qt::ElideRight, width));
    // The same condition adds the third line in sizeHint(); if the two differed, this line would
    // be cut off or leave a gap.
    if (!device_.recognised()) {
        y += foot.height() + 2;
        painter.setPen(VTColor::ink(VTColor::warning, env.scheme));
        painter.drawText(QRect(left, y, width, foot.height()), Qt::AlignLeft | Qt::AlignVCenter,
                         foot.elidedText(uncertainLine, Qt::ElideRight, width));
    }

    const QRectF mark(this->width() - padding - 18, (height() - 18) / 2.0, 18, 18);
    // While resolving, the spinner takes this place, so the plus is left out.
    if (!resolving_) {
        const QColor accent =
            isEnabled() ? env.color(SystemColor::accent) : env.color(SystemColor::tertiaryLabel);
        SymbolIcon::paint(painter, mark, QStringLiteral("plus.circle.fill"), accent);
    }
}

void FoundRow::resizeEvent(QResizeEvent *event)
{
    QAbstractButton::resizeEvent(event);
    // The same square as the plus in paintEvent(), in whole pixels: a height of 46 puts the
    // spinner at (46 - 18) / 2 = 14.
    spinner_->move(width() - padding - 18, (height() - 18) / 2);
}

void FoundRow::enterEvent(QEnterEvent *event)
{
    // Kept by hand because paintEvent() draws the hover tint itself; each change needs its own
    // repaint.
    hovered_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void FoundRow::leaveEvent(QEvent *event)
{
    hovered_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

#include "moc_FoundRow.cpp"
