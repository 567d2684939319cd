#include "ui/design/VTStyle.h"

#include "ui/design/ChosenRows.h"
#include "ui/design/Contrast.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/FocusRing.h"
#include "ui/design/FocusRingView.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTAlertLook.h"
#include "ui/design/VTButtonLook.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTKeyboardHandoff.h"
#include "ui/design/VTPickerListRule.h"
#include "ui/design/VTScrollBarLook.h"
#include "ui/design/VTWheelRule.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextCharFormat>
#include <QToolButton>

namespace {

constexpr double focusFrameRadius = 5;
// The room a box without a label leaves around it for the keyboard's ring.
constexpr int ringRoom = 3;

struct IndicatorLook {
    QColor fill;
    QColor outline;
    QColor mark;
};

IndicatorLook indicatorLook(const QStyleOption &option)
{
    const QPalette &palette = option.palette;
    const bool on = option.state & (QStyle::State_On | QStyle::State_NoChange);
    const bool sunken = option.state & QStyle::State_Sunken;
    IndicatorLook look;
    if (on) {
        look.fill = palette.color(QPalette::Highlight);
        look.outline = look.fill;
        look.mark = palette.color(QPalette::HighlightedText);
    } else {
        look.fill = palette.color(QPalette::Base);
        look.outline = VTStyle::indicatorOutline(palette);
        look.mark = palette.color(QPalette::Text);
    }
    if (sunken)
        look.fill = VTColor::mixOklab(look.fill, palette.color(QPalette::WindowText), 0.15);
    return look;
}

void drawCheckBox(const QStyleOption &option, QPainter &painter)
{
    const IndicatorLook look = indicatorLook(option);
    const QRectF box = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(look.outline, 1));
    painter.setBrush(look.fill);
    painter.drawRoundedRect(box, 3, 3);
    const double side = box.width();
    QPen mark(look.mark, std::max(1.5, side / 7), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(mark);
    painter.setBrush(Qt::NoBrush);
    if (option.state & QStyle::State_NoChange) {
        painter.drawLine(QPointF(box.left() + side * 0.28, box.center().y()),
                         QPointF(box.right() - side * 0.28, box.center().y()));
    } else if (option.state & QStyle::State_On) {
        QPainterPath tick;
        tick.moveTo(box.left() + side * 0.24, box.top() + side * 0.52);
        tick.lineTo(box.left() + side * 0.43, box.top() + side * 0.71);
        tick.lineTo(box.left() + side * 0.76, box.top() + side * 0.30);
        painter.drawPath(tick);
    }
}

void drawRadioButton(const QStyleOption &option, QPainter &painter)
{
    const IndicatorLook look = indicatorLook(option);
    const QRectF circle = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(look.outline, 1));
    painter.setBrush(look.fill);
    painter.drawEllipse(circle);
    if (option.state & QStyle::State_On) {
        const double dot = circle.width() * 0.36;
        painter.setPen(Qt::NoPen);
        painter.setBrush(look.mark);
        painter.drawEllipse(circle.center(), dot / 2, dot / 2);
    }
}

bool isButton(const QWidget *widget)
{
    return qobject_cast<const QPushButton *>(widget) || qobject_cast<const QToolButton *>(widget);
}

// A tool button that opens its menu from anywhere on it shows a chevron beside its label.
bool instantMenu(const QStyleOptionToolButton &option, const QWidget *widget)
{
    return (option.features & QStyleOptionToolButton::HasMenu) &&
        !(option.features & QStyleOptionToolButton::MenuButtonPopup) &&
        VTButtonLook::wantsMenuIndicator(widget);
}

} // namespace

VTStyle::VTStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion")))
{ }

QColor VTStyle::indicatorOutline(const QPalette &palette)
{
    return VTColor::mixOklab(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.6);
}

void VTStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                            const QWidget *widget) const
{
    if (element == PE_FrameLineEdit) {
        drawFieldFrame(*option, *painter);
        return;
    }
    // A field drawn without a frame (a heading one edits in place) is ringed all the same while it
    // takes the typing; one inside a picker or a number field is ringed with its control.
    if (element == PE_PanelLineEdit) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        const auto *frame = qstyleoption_cast<const QStyleOptionFrame *>(option);
        const QWidget *above = widget ? widget->parentWidget() : nullptr;
        const bool inControl = above &&
            (qobject_cast<const QComboBox *>(above) || qobject_cast<const QAbstractSpinBox *>(above) ||
             above->focusProxy() == widget);
        if (frame && frame->lineWidth <= 0 && !inControl && (option->state & State_HasFocus))
            FocusRing::paint(*painter, QRectF(option->rect), focusFrameRadius, DesignEnv::current());
        return;
    }
    if (element == PE_PanelButtonCommand || element == PE_PanelButtonTool) {
        const auto *button = qobject_cast<const QPushButton *>(widget);
        VTButtonLook::paintPanel(*painter, option->rect, *option, button && button->isDefault());
        return;
    }
    if (element == PE_IndicatorArrowDown && isButton(widget)) {
        const QFontMetrics metrics(widget->font());
        VTButtonLook::paintChevron(*painter, QRectF(option->rect).center().x(),
                                   VTButtonLook::centredBaseline(option->rect, metrics), metrics,
                                   option->palette.color(QPalette::ButtonText));
        return;
    }
    // A push button rings itself once its label is drawn (drawPushButtonFocus).
    if (element == PE_FrameFocusRect && isButton(widget)) {
        if ((option->state & State_KeyboardFocusChange) && !qobject_cast<const QPushButton *>(widget))
            drawFocusRing(*painter, widget->rect(), option->palette);
        return;
    }
    // A chosen row is filled with the deepened accent, on which its white words and the accent
    // ring of the keyboard both read.
    if (element == PE_PanelItemViewItem && (option->state & State_Selected)) {
        if (const auto *item = qstyleoption_cast<const QStyleOptionViewItem *>(option)) {
            QStyleOptionViewItem copy = *item;
            copy.palette.setColor(QPalette::Highlight, vtChosenFill());
            QProxyStyle::drawPrimitive(element, &copy, painter, widget);
            return;
        }
    }
    // Every other focus frame (a radio button's or check box's label, an item view's current row)
    // is the accent ring too, never the platform's box.
    if (element == PE_FrameFocusRect) {
        // The common style marks a row's focus frame as come by keys whatever put the keyboard
        // there: a row follows its window's cue, as every other control does, so a click rings none.
        const bool keys = widget && (option->state & State_Item)
            ? widget->window()->testAttribute(Qt::WA_KeyboardFocusChange)
            : bool(option->state & State_KeyboardFocusChange);
        if (!keys)
            return;
        FocusRing::paint(*painter, QRectF(option->rect), focusFrameRadius, DesignEnv::current());
        // A selected row is filled with the accent itself: a line in its text colour inside the
        // ring shows the keyboard there.
        if (option->state & State_Selected) {
            painter->save();
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(QPen(option->palette.color(QPalette::HighlightedText), 1.5));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(option->rect).adjusted(3.5, 3.5, -3.5, -3.5),
                                     focusFrameRadius - 3, focusFrameRadius - 3);
            painter->restore();
        }
        return;
    }
    // A menu marks its checked items on the highlight, where Fusion's own marks read.
    const bool indicator = element == PE_IndicatorCheckBox || element == PE_IndicatorRadioButton;
    if (!indicator || qobject_cast<const QMenu *>(widget)) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (element == PE_IndicatorCheckBox)
        drawCheckBox(*option, *painter);
    else
        drawRadioButton(*option, *painter);
    painter->restore();
    // A box without a label has no label to ring: the ring goes around the box, in the room
    // left for it (drawControl, sizeFromContents).
    const auto *button = qobject_cast<const QAbstractButton *>(widget);
    if (button && button->text().isEmpty() && (option->state & State_HasFocus) &&
        (option->state & State_KeyboardFocusChange)) {
        const QRectF ring = QRectF(option->rect).adjusted(-ringRoom, -ringRoom, ringRoom, ringRoom);
        FocusRing::paint(*painter, ring, element == PE_IndicatorRadioButton ? ring.width() / 2 : 4 + ringRoom,
                         DesignEnv::current());
    }
}

// A text field's edge, seen in either scheme: Fusion derives it from the window colour, which on
// a dark window leaves the field without an edge at all.
void VTStyle::drawFieldFrame(const QStyleOption &option, QPainter &painter)
{
    const QPalette &palette = option.palette;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(fieldOutline(palette), 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter.restore();
    // The field that takes the typing is ringed however the keyboard came to it.
    if (option.state & State_HasFocus)
        FocusRing::paint(painter, QRectF(option.rect), focusFrameRadius, DesignEnv::current());
}

QColor VTStyle::fieldOutline(const QPalette &palette)
{
    return VTColor::mixOklab(palette.color(QPalette::Window), palette.color(QPalette::WindowText), 0.5);
}

void VTStyle::drawFocusRing(QPainter &painter, const QRectF &rect, const QPalette &palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.color(QPalette::Highlight), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), VTButtonLook::radius - 1, VTButtonLook::radius - 1);
    painter.restore();
}

// A menu item that destroys something is worded in the fault colour, as its button would be.
void VTStyle::drawMenuItem(const QStyleOption *option, QPainter *painter, const QWidget *widget) const
{
    const auto *menu = qobject_cast<const QMenu *>(widget);
    const QAction *action = menu ? menu->actionAt(option->rect.center()) : nullptr;
    if (!action || !vtIsDestructive(action) || (option->state & State_Selected) ||
        !(option->state & State_Enabled)) {
        QProxyStyle::drawControl(CE_MenuItem, option, painter, widget);
        return;
    }
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    QStyleOptionMenuItem copy = *item;
    const QColor ink = Contrast::readableOn(VTColor::ink(VTColor::fault, ThemeManager::shared().scheme()),
                                            option->palette.color(QPalette::Window));
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        copy.palette.setColor(role, ink);
    QProxyStyle::drawControl(CE_MenuItem, &copy, painter, widget);
}

// The keyboard on a push button: the accent ring, with a white line inside it on a button filled
// with the accent, where the ring alone would sink into the fill.
void VTStyle::drawPushButtonFocus(const QStyleOption &option, QPainter &painter, const QWidget *widget)
{
    if (!(option.state & State_HasFocus) || !(option.state & State_KeyboardFocusChange))
        return;
    const auto *push = qobject_cast<const QPushButton *>(widget);
    const bool filled =
        (push && push->isDefault()) || option.palette.color(QPalette::Button).toHsv().hsvSaturationF() > 0.3;
    const QRectF rect(option.rect);
    if (filled)
        FocusRing::paintOnChosen(painter, rect, VTButtonLook::radius, DesignEnv::current());
    else
        FocusRing::paint(painter, rect, VTButtonLook::radius, DesignEnv::current());
}

void VTStyle::drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                          const QWidget *widget) const
{
    // A box without a label is drawn inside the room it keeps for its ring.
    if (element == CE_CheckBox || element == CE_RadioButton) {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (button && button->text.isEmpty() && button->icon.isNull()) {
            QStyleOptionButton inside = *button;
            inside.rect.adjust(ringRoom, 0, -ringRoom, 0);
            QProxyStyle::drawControl(element, &inside, painter, widget);
            return;
        }
    }
    if (element == CE_MenuItem) {
        drawMenuItem(option, painter, widget);
        return;
    }
    if (element == CE_PushButton) {
        QProxyStyle::drawControl(element, option, painter, widget);
        drawPushButtonFocus(*option, *painter, widget);
        return;
    }
    const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
    if (!button || (element != CE_PushButtonBevel && element != CE_PushButtonLabel)) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    QStyleOptionButton copy = *button;
    const auto *push = qobject_cast<const QPushButton *>(widget);
    if (element == CE_PushButtonLabel) {
        // The default button is filled with the accent and labelled in white.
        if (push && push->isDefault() && (option->state & State_Enabled))
            copy.palette.setColor(QPalette::ButtonText, option->palette.color(QPalette::HighlightedText));
        // A borderless button has no panel to say it can be pressed: its label is in the accent,
        // unless the view inked it itself.
        else if (push && push->isFlat() && (option->state & State_Enabled) &&
                 !push->palette().isBrushSet(QPalette::Active, QPalette::ButtonText))
            copy.palette.setColor(QPalette::ButtonText,
                                  Contrast::readableOn(SystemColors::current(SystemColor::accent),
                                                       option->palette.color(QPalette::Window)));
        QProxyStyle::drawControl(element, &copy, painter, widget);
        return;
    }
    copy.features &= ~QStyleOptionButton::HasMenu;
    QProxyStyle::drawControl(element, &copy, painter, widget);
    if (!(button->features & QStyleOptionButton::HasMenu) || !VTButtonLook::wantsMenuIndicator(widget))
        return;
    const QFontMetrics metrics(button->fontMetrics);
    const QRectF rect = button->rect;
    VTButtonLook::paintChevron(*painter, rect.right() - VTButtonLook::chevronRoom / 2.0 - 2,
                               VTButtonLook::centredBaseline(rect, metrics), metrics,
                               copy.palette.color(QPalette::ButtonText));
}

void VTStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
                                 const QWidget *widget) const
{
    if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        bar && control == CC_ScrollBar) {
        VTScrollBarLook::paint(*painter, *bar);
        return;
    }
    // A picker, a slider or a number field is ringed as a whole while the keyboard is on it:
    // Fusion marks them with a hairline at most.
    if (control == CC_ComboBox || control == CC_Slider || control == CC_SpinBox) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        if ((option->state & State_HasFocus) && (option->state & State_KeyboardFocusChange))
            FocusRing::paint(*painter, QRectF(option->rect), focusFrameRadius, DesignEnv::current());
        return;
    }
    const auto *tool = qstyleoption_cast<const QStyleOptionToolButton *>(option);
    if (control != CC_ToolButton || !tool) {
        QProxyStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // One panel under the whole button, its menu part included; Fusion would draw two.
    QStyleOptionToolButton copy = *tool;
    // A button that rises only under the pointer draws no panel at rest.
    const bool resting = (tool->state & State_AutoRaise) &&
        !((tool->state & State_MouseOver) && (tool->state & State_Enabled));
    const bool pressed = tool->state & (State_Sunken | State_On);
    if (pressed || ((tool->state & State_Raised) && !resting)) {
        drawPrimitive(PE_PanelButtonTool, tool, painter, widget);
        if (tool->features & QStyleOptionToolButton::MenuButtonPopup) {
            const QRect menu = subControlRect(control, tool, SC_ToolButtonMenu, widget);
            painter->save();
            painter->setPen(VTColor::mixOklab(tool->palette.color(QPalette::Button),
                                              tool->palette.color(QPalette::ButtonText), 0.3));
            painter->drawLine(menu.topLeft() + QPoint(0, 5), menu.bottomLeft() - QPoint(0, 5));
            painter->restore();
        }
    }
    copy.state &= ~(State_Raised | State_Sunken | State_On);
    // Fusion marks such a button in its bottom corner, below the label's line: the chevron is ours.
    if (!(tool->features & QStyleOptionToolButton::MenuButtonPopup))
        copy.features &= ~QStyleOptionToolButton::HasMenu;
    const bool chevron = instantMenu(*tool, widget);
    if (chevron)
        copy.rect.setWidth(copy.rect.width() - VTButtonLook::chevronRoom);
    QProxyStyle::drawComplexControl(control, &copy, painter, widget);
    if (!chevron)
        return;
    const QRectF rect = tool->rect;
    const QFontMetrics metrics(tool->font);
    VTButtonLook::paintChevron(*painter, rect.right() - VTButtonLook::chevronRoom / 2.0 - 1,
                               VTButtonLook::centredBaseline(rect, metrics), metrics,
                               tool->palette.color(QPalette::ButtonText));
}

QRect VTStyle::subControlRect(ComplexControl control, const QStyleOptionComplex *option, SubControl part,
                              const QWidget *widget) const
{
    if (const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        bar && control == CC_ScrollBar)
        return VTScrollBarLook::subControlRect(*bar, part);
    return QProxyStyle::subControlRect(control, option, part, widget);
}

QSize VTStyle::sizeFromContents(ContentsType type, const QStyleOption *option, const QSize &size,
                                const QWidget *widget) const
{
    QSize result = QProxyStyle::sizeFromContents(type, option, size, widget);
    if (type == CT_CheckBox || type == CT_RadioButton) {
        const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option);
        if (button && button->text.isEmpty() && button->icon.isNull())
            result += QSize(2 * ringRoom, 2 * ringRoom);
    }
    if (type == CT_ToolButton) {
        if (const auto *tool = qstyleoption_cast<const QStyleOptionToolButton *>(option);
            tool && instantMenu(*tool, widget))
            result.rwidth() += VTButtonLook::chevronRoom;
    }
    return result;
}

int VTStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                       QStyleHintReturn *returnData) const
{
    // A confirmation's buttons carry their words alone: a stock stop sign on Cancel reads as danger.
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons)
        return 0;
    // Every sheet ends its row the same way: Cancel, then the button that confirms, at the trailing
    // edge. The platform's own order differs from desktop to desktop.
    if (hint == SH_DialogButtonLayout)
        return QDialogButtonBox::GnomeLayout;
    // A link the keyboard is on is ringed in the accent, as every other control is, rather than
    // boxed in a dotted line.
    if (hint == SH_TextControl_FocusIndicatorTextCharFormat && option) {
        if (auto *variant = qstyleoption_cast<QStyleHintReturnVariant *>(returnData)) {
            QTextCharFormat format;
            format.setProperty(QTextFormat::OutlinePen, QPen(option->palette.color(QPalette::Highlight), 2));
            variant->variant = format;
        }
        return 1;
    }
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void VTStyle::polish(QWidget *widget)
{
    QProxyStyle::polish(widget);
    if (auto *box = qobject_cast<QMessageBox *>(widget))
        VTAlertLook::attach(box);
    // A label shows names, addresses, what a device answered and what a file or a peer wrote, as
    // typed or sent: none is markup, whatever it looks like, so a label that leaves its format to
    // be guessed (tooltips' too) shows plain text. One that draws markup of its own says so.
    if (auto *label = qobject_cast<QLabel *>(widget); label && label->textFormat() == Qt::AutoText)
        label->setTextFormat(Qt::PlainText);
    // A scrolling form never holds the keyboard itself, where no ring could show it: Tab and an
    // opening window go to its first control, which the form scrolls into view.
    if (auto *scroll = qobject_cast<QScrollArea *>(widget))
        scroll->setFocusPolicy(Qt::NoFocus);
    VTWheelRule::keepKeyboardFromWheel(widget);
    // A list's rows show the keyboard; one the keyboard reaches before it has a row to be on is
    // ringed whole. A picker's popup list always has a row.
    if (auto *view = qobject_cast<QAbstractItemView *>(widget); view &&
        !view->property("vtNoRowRing").toBool() && !view->window()->inherits("QComboBoxPrivateContainer")) {
        view->setProperty("vtNoRowRing", true);
        FocusRingView::attachWhileOnNoRow(view);
    }
}

void VTStyle::polish(QApplication *application)
{
    QProxyStyle::polish(application);
    application->installEventFilter(&VTWheelRule::shared());
    application->installEventFilter(&VTPickerListRule::shared());
    application->installEventFilter(this);
    VTKeyboardHandoff::shared().watch(application);
}

void VTStyle::unpolish(QApplication *application)
{
    application->removeEventFilter(&VTWheelRule::shared());
    application->removeEventFilter(&VTPickerListRule::shared());
    VTKeyboardHandoff::shared().unwatch(application);
    application->removeEventFilter(this);
    QProxyStyle::unpolish(application);
}

QString VTStyle::wrapped(const QString &text, const QFontMetrics &metrics, int width)
{
    QStringList lines;
    for (const QString &paragraph : text.split(u'\n')) {
        QString line;
        for (const QString &word : paragraph.split(u' ')) {
            const QString longer = line.isEmpty() ? word : line + u' ' + word;
            if (!line.isEmpty() && metrics.horizontalAdvance(longer) > width) {
                lines << line;
                line = word;
            } else {
                line = longer;
            }
        }
        lines << line;
    }
    return lines.join(u'\n');
}

// The rings show while the operator works a window by keys: a press of the pointer puts them away
// and a key that moves the keyboard (Tab, an arrow, a page key) brings them back, as the ring
// otherwise stays on a control the pointer chose once any key had moved the keyboard there.
void VTStyle::followKeyboardCue(QWidget *widget, const QEvent &event)
{
    bool keys = false;
    if (event.type() == QEvent::KeyPress) {
        switch (static_cast<const QKeyEvent &>(event).key()) {
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            keys = true;
            break;
        default:
            return;
        }
    }
    QWidget *window = widget->window();
    if (window->testAttribute(Qt::WA_KeyboardFocusChange) == keys)
        return;
    window->setAttribute(Qt::WA_KeyboardFocusChange, keys);
    // The control holding the keyboard draws its ring again, or without it.
    if (QWidget *focus = window->focusWidget()) {
        focus->update();
        if (auto *area = qobject_cast<QAbstractScrollArea *>(focus))
            area->viewport()->update();
    }
}

bool VTStyle::eventFilter(QObject *watched, QEvent *event)
{
    // A tooltip wider than a few words wraps: the platform's tip keeps plain text on one line.
    if (event->type() == QEvent::Resize && watched->inherits("QTipLabel")) {
        auto *tip = static_cast<QLabel *>(watched);
        const int room = tipWidth + tip->width() - tip->contentsRect().width();
        if (tip->width() > room) {
            const QString lines = wrapped(tip->text(), tip->fontMetrics(), tipWidth);
            if (lines != tip->text()) {
                tip->setText(lines);
                tip->adjustSize();
            }
        }
        return QProxyStyle::eventFilter(watched, event);
    }
    if ((event->type() == QEvent::MouseButtonPress || event->type() == QEvent::KeyPress) &&
        watched->isWidgetType()) {
        followKeyboardCue(static_cast<QWidget *>(watched), *event);
        return QProxyStyle::eventFilter(watched, event);
    }
    if (event->type() != QEvent::FocusIn || !watched->isWidgetType())
        return QProxyStyle::eventFilter(watched, event);
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason &&
        reason != Qt::ShortcutFocusReason && reason != Qt::OtherFocusReason)
        return QProxyStyle::eventFilter(watched, event);
    auto *focused = static_cast<QWidget *>(watched);
    // The keyboard moved by keys, however they were sent: its ring shows.
    if (reason != Qt::OtherFocusReason)
        focused->window()->setAttribute(Qt::WA_KeyboardFocusChange);
    // Before the list itself picks a row for the keyboard, which would be its first.
    if (auto *list = qobject_cast<QAbstractItemView *>(focused); list && reason != Qt::OtherFocusReason)
        ChosenRows::enter(*list);
    for (QWidget *above = focused->parentWidget(); above; above = above->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(above);
            scroll && scroll->widget() && scroll->widget()->isAncestorOf(focused))
            scroll->ensureWidgetVisible(focused, 8, 8);
    }
    return QProxyStyle::eventFilter(watched, event);
}

#include "moc_VTStyle.cpp"
