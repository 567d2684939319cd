/*
 * Supplies the shared pieces of the add sheet: labels, headings, accent tints, the type icon and
 * the divider line. A label's colour is kept as a property on the label, so the callback given to
 * followAppearance can resolve it again for a new appearance. Headings are a pair of labels found
 * again by object name, which lets setHeading() change them later. paintIcon() holds the icon's
 * drawing, and TypeIconView adds only a widget that remembers symbol and tint.
 */
#include "ui/adddevice/SheetText.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"

#include <QAccessible>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// Sets three roles so the colour takes effect whether a widget draws with the window, text or
// button role.
void setForeground(QWidget *view, const QColor &color)
{
    QPalette palette = view->palette();
    for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, color);
    view->setPalette(palette);
}

bool isStatus(SystemColor color)
{
    return color == VTColor::online || color == VTColor::warning || color == VTColor::fault;
}

// Status colours get an ink chosen for the current scheme; the rest are resolved as plain system
// colours. The result holds for the present appearance only, so it must be worked out again when
// that changes.
QColor colourOf(SystemColor color)
{
    return isStatus(color) ? VTColor::ink(color, ThemeManager::shared().scheme())
                           : SystemColors::current(color);
}

} // namespace

QLabel *SheetText::label(const QString &text, const QFont &font, SystemColor color, bool wraps,
                         QWidget *parent)
{
    auto *shown = new QLabel(text, parent);
    // Names come from the network and the operator: never read as markup.
    shown->setTextFormat(Qt::PlainText);
    shown->setFont(font);
    shown->setWordWrap(wraps);
    // Wrapped text asks for the height its lines need. An unwrapped label ignores its own width,
    // so a long name is cut off and does not widen the sheet.
    if (wraps) {
        shown->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        shown->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    } else
        shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    colour(shown, color);
    return shown;
}

// May be called on each refresh: the same colour returns early, and only a label's first call
// registers with followAppearance, so callbacks do not pile up.
void SheetText::colour(QLabel *label, SystemColor color)
{
    const QVariant before = label->property("sheetTextColour");
    // isValid() tells a label not yet coloured from one whose stored colour happens to be 0.
    if (before.isValid() && before.toInt() == int(color))
        return;
    // Stored before followAppearance is called, because the callback reads the property and not
    // the argument. That way it picks up colours set later.
    label->setProperty("sheetTextColour", int(color));
    if (before.isValid()) {
        setForeground(label, colourOf(color));
        return;
    }
    followAppearance(label, [label] {
        setForeground(label, colourOf(SystemColor(label->property("sheetTextColour").toInt())));
    });
}

QWidget *SheetText::heading(const QString &title, const QString &note, QWidget *parent)
{
    auto *column = new QWidget(parent);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    QLabel *titleLabel = label(title, Font::vtSection(), SystemColor::label, false, column);
    titleLabel->setObjectName(QStringLiteral("headingTitle"));
    QLabel *noteLabel = label(note, Font::vtFootnote(), SystemColor::secondaryLabel, true, column);
    noteLabel->setObjectName(QStringLiteral("headingNote"));
    layout->addWidget(titleLabel);
    layout->addWidget(noteLabel);
    // Run for new headings too, so hiding an empty note and building the spoken name are done in
    // one place.
    setHeading(column, title, note);
    return column;
}

// Takes only a widget made by heading(): the two labels are looked up by name and used without a
// check.
void SheetText::setHeading(QWidget *heading, const QString &title, const QString &note)
{
    auto *titleLabel = heading->findChild<QLabel *>(QStringLiteral("headingTitle"));
    auto *noteLabel = heading->findChild<QLabel *>(QStringLiteral("headingNote"));
    titleLabel->setText(title);
    noteLabel->setText(note);
    noteLabel->setVisible(!note.isEmpty());
    // "Found" with the note "2 devices" is read as "Found, 2 devices"; without a note there is no
    // trailing comma.
    heading->setAccessibleName(note.isEmpty() ? title : title + QStringLiteral(", ") + note);
}

QColor SheetText::tint(const AccentColor &accent)
{
    // A custom colour has to return here, since std::get<Tint> throws when the variant holds
    // something else.
    if (const auto *own = std::get_if<HsbColor>(&accent))
        return QColor::fromHsvF(float(own->hue), float(own->saturation), float(own->brightness),
                                float(own->alpha));
    switch (std::get<Tint>(accent)) {
    case Tint::blue:
        return QColor(0x00, 0x7a, 0xff);
    case Tint::purple:
        return QColor(0xaf, 0x52, 0xde);
    case Tint::teal:
        return QColor(0x30, 0xb0, 0xc7);
    case Tint::indigo:
        return QColor(0x58, 0x56, 0xd6);
    case Tint::mint:
        return QColor(0x00, 0xc7, 0xbe);
    case Tint::orange:
        return QColor(0xff, 0x95, 0x00);
    case Tint::cyan:
        return QColor(0x32, 0xad, 0xe6);
    case Tint::pink:
        return QColor(0xff, 0x2d, 0x55);
    case Tint::yellow:
        return QColor(0xff, 0xcc, 0x00);
    case Tint::red:
        return QColor(0xff, 0x3b, 0x30);
    case Tint::green:
        return QColor(0x34, 0xc7, 0x59);
    case Tint::gray:
        return QColor(0x8e, 0x8e, 0x93);
    case Tint::brown:
        return QColor(0xa2, 0x84, 0x5e);
    }
    // Reached only for a value outside the listed tints; it gives the same colour as gray.
    return QColor(0x8e, 0x8e, 0x93);
}

void SheetText::paintIcon(QPainter &painter, const QRectF &frame, const QString &symbol, const QColor &tint)
{
    // Saved and restored so the caller's render hints survive the antialiasing set here.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = tint;
    // Replaces the tint's own alpha, so the square is equally faint for a translucent accent. The
    // symbol is given the tint unchanged.
    fill.setAlphaF(0.14f);
    QPainterPath square;
    square.addRoundedRect(frame, 7, 7);
    painter.fillPath(square, fill);
    // Centres a 16 by 16 glyph: in a 30 by 30 frame at the origin it runs from 7 to 23 on both
    // axes.
    const QRectF glyph(frame.center() - QPointF(8, 8), QSizeF(16, 16));
    SymbolIcon::paint(painter, glyph, symbol, tint);
    painter.restore();
}

TypeIconView::TypeIconView(const QString &symbol, const QColor &tint, QWidget *parent)
    : QWidget(parent)
    , symbol_(symbol)
    , tint_(tint)
{
    // Matches the 30 by 30 frame that paintEvent() passes on; the two must change together.
    setFixedSize(30, 30);
    setAccessibleName(QString());
    setFocusPolicy(Qt::NoFocus);
}

void TypeIconView::set(const QString &symbol, const QColor &tint)
{
    // Rows set the icon whenever they redraw, so an unchanged one skips the repaint.
    if (symbol == symbol_ && tint == tint_)
        return;
    symbol_ = symbol;
    tint_ = tint;
    update();
}

void TypeIconView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    SheetText::paintIcon(painter, QRectF(0, 0, 30, 30), symbol_, tint_);
}

SheetDivider::SheetDivider(int inset, QWidget *parent)
    : QWidget(parent)
    , inset_(inset)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void SheetDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The inset applies on the left only: at width 200 and inset 54 the line starts at 54 and is
    // 146 long, reaching the right edge.
    painter.fillRect(QRect(inset_, 0, width() - inset_, 1),
                     DesignEnv::current().color(SystemColor::separator));
}

#include "moc_SheetText.cpp"
