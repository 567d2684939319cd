#include "ui/presets/PresetChip.h"

#include "control/ControllerTypes.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"
#include "ui/presets/PresetText.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int sideInset = 12;
constexpr int verticalInset = 5;
constexpr int glyphGap = 5;
} // namespace

PresetChip::PresetChip(const Salvo &salvo, QWidget *parent)
    : QAbstractButton(parent)
    , salvo_(salvo)
{
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (form_ == Form::fire)
            Q_EMIT fireRequested(salvo_);
    });
    describe();
}

void PresetChip::setSalvo(const Salvo &salvo)
{
    if (salvo == salvo_)
        return;
    const bool resized = salvo.name != salvo_.name;
    salvo_ = salvo;
    describe();
    if (resized)
        updateGeometry();
    update();
}

PresetChip::Form PresetChip::formFor(const SalvoDiff &diff, bool connected)
{
    if (PresetText::isLive(diff))
        return Form::live;
    return connected && PresetText::hasSomethingToFire(diff) ? Form::fire : Form::disabled;
}

void PresetChip::setForm(Form form)
{
    if (form == form_)
        return;
    form_ = form;
    describe();
    update();
}

void PresetChip::describe()
{
    setToolTip(QStringLiteral("Fire ") + PresetText::quoted(salvo_.name));
    setAccessibleName(form_ == Form::live ? salvo_.name + QStringLiteral(", currently live") : salvo_.name);
    setAccessibleDescription(form_ == Form::disabled ? tr("Unavailable") : QString());
    setCursor(form_ == Form::fire ? Qt::PointingHandCursor : Qt::ArrowCursor);
}

QFont PresetChip::chipFont() const
{
    QFont font = Font::vtSupport();
    font.setWeight(form_ == Form::live ? QFont::DemiBold : QFont::Medium);
    return font;
}

QString PresetChip::symbol() const
{
    return form_ == Form::live ? QStringLiteral("checkmark") : QStringLiteral("play.fill");
}

QSize PresetChip::sizeHint() const
{
    QFont font = Font::vtSupport();
    font.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(font);
    const int glyph = metrics.height() - 4;
    return {2 * sideInset + glyph + glyphGap + metrics.horizontalAdvance(salvo_.name) + 1,
            metrics.height() + 2 * verticalInset};
}

bool PresetChip::hitButton(const QPoint &pos) const
{
    // A live or unavailable chip takes no click: nothing to fire.
    return form_ == Form::fire && rect().contains(pos);
}

void PresetChip::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = frame.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(frame, radius, radius);
    const QColor accent = SystemColors::current(SystemColor::accent);
    QColor text;
    if (form_ == Form::live) {
        const QColor online = SystemColors::current(VTColor::online);
        painter.fillPath(capsule, VTColor::withAlpha(online, 0.22));
        painter.setPen(QPen(VTColor::withAlpha(online, 0.7), 1));
        painter.drawPath(capsule);
        text = SystemColors::current(SystemColor::label);
    } else {
        const double fade = form_ == Form::fire ? 1.0 : 0.45;
        painter.fillPath(capsule, VTColor::withAlpha(accent, (isDown() ? 0.3 : 0.16) * fade));
        text = VTColor::withAlpha(accent, fade);
    }
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), height() / 2.0, DesignEnv::current());
    painter.setFont(chipFont());
    const QFontMetrics metrics(painter.font());
    const int glyph = metrics.height() - 4;
    const QRectF glyphRect(sideInset, (height() - glyph) / 2.0, glyph, glyph);
    SymbolIcon::paint(painter, glyphRect, symbol(), text);
    painter.setPen(text);
    const QRect textRect(int(glyphRect.right()) + glyphGap, 0, width(), height());
    painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, salvo_.name);
}

void PresetChip::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Left || event->key() == Qt::Key_Right) {
        focusNextPrevChild(event->key() == Qt::Key_Right);
        return;
    }
    QAbstractButton::keyPressEvent(event);
}

void PresetChip::contextMenuEvent(QContextMenuEvent *event)
{
    // Opened without blocking, so the rest of the window keeps following the router meanwhile.
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(SymbolIcon::icon(QStringLiteral("camera.viewfinder")), tr("Update from Current Routing…"),
                    this, [this] { Q_EMIT updateRequested(salvo_); });
    menu->addSeparator();
    QAction *remove = menu->addAction(SymbolIcon::icon(QStringLiteral("trash")), tr("Delete Preset…"), this,
                                      [this] { Q_EMIT deleteRequested(salvo_); });
    vtDestructiveAction(remove);
    menu->popup(event->globalPos());
}

#include "moc_PresetChip.cpp"
