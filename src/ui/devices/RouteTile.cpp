#include "ui/devices/RouteTile.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"

#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

RouteTile::RouteTile(std::function<void(QMenu &menu)> fill, SystemColor tint, QWidget *parent)
    : QToolButton(parent)
    , fill_(std::move(fill))
    , tint_(tint)
    , menu_(new QMenu(this))
{
    setFocusPolicy(Qt::StrongFocus);
    setPopupMode(QToolButton::InstantPopup);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMenu(menu_);
    connect(menu_, &QMenu::aboutToShow, this, [this] {
        menu_->clear();
        fill_(*menu_);
    });
}

void RouteTile::setFace(const Face &face)
{
    if (face == face_)
        return;
    face_ = face;
    update();
}

QSize RouteTile::sizeHint() const
{
    const QFontMetrics caption(Font::vtFootnote());
    const QFontMetrics body(Font::vtBodyEmphasis());
    const int textWidth =
        std::max(caption.horizontalAdvance(face_.caption), body.horizontalAdvance(face_.text));
    return {10 + 18 + 8 + std::min(textWidth, 220) + 10, 10 + caption.height() + 1 + body.height() + 10};
}

QSize RouteTile::minimumSizeHint() const
{
    return {80, sizeHint().height()};
}

void RouteTile::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        showMenu();
        return;
    }
    QToolButton::keyPressEvent(event);
}

void RouteTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath shape;
    shape.addRoundedRect(box, 10, 10);
    painter.fillPath(shape, VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), 0.35));
    painter.setPen(QPen(VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7), 1));
    painter.drawPath(shape);
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), 10, DesignEnv::current());

    const QFont numberFont = Font::scaled(10.5, QFont::Bold);
    const QFontMetrics numberMetrics(numberFont);
    const int numberWidth = std::max(18, numberMetrics.horizontalAdvance(face_.number));
    QRectF area = QRectF(rect()).adjusted(10, 10, -10, -10);
    painter.setFont(numberFont);
    painter.setPen(SystemColors::current(tint_));
    painter.drawText(QRectF(area.left(), area.top(), numberWidth, area.height()),
                     Qt::AlignRight | Qt::AlignVCenter, face_.number);
    area.setLeft(area.left() + numberWidth + 8);
    const QFontMetrics caption(Font::vtFootnote());
    painter.setFont(Font::vtFootnote());
    painter.setPen(SystemColors::current(SystemColor::secondaryLabel));
    painter.drawText(QRectF(area.left(), area.top(), area.width(), caption.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     caption.elidedText(face_.caption, Qt::ElideRight, int(area.width())));
    const QFontMetrics body(Font::vtBodyEmphasis());
    painter.setFont(Font::vtBodyEmphasis());
    painter.setPen(
        SystemColors::current(face_.textMissing ? SystemColor::tertiaryLabel : SystemColor::label));
    const double markSide = face_.mark.isEmpty() ? 0 : caption.height();
    const double markRoom = markSide > 0 ? markSide + 6 : 0;
    const QString text = body.elidedText(face_.text, Qt::ElideRight, int(area.width() - markRoom));
    const QRectF line(area.left(), area.top() + caption.height() + 1, area.width(), body.height());
    painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter, text);
    if (markSide > 0) {
        const double left = line.left() + body.horizontalAdvance(text) + 6;
        SymbolIcon::paint(painter, QRectF(left, line.center().y() - markSide / 2, markSide, markSide),
                          face_.mark, SystemColors::current(SystemColor::accent));
    }
}

#include "moc_RouteTile.cpp"
