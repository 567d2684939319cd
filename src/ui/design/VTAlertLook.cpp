#include "ui/design/VTAlertLook.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace {
// What a window manager draws beside the title: its buttons and the bar's own margins.
constexpr int titleBarChrome = 140;
} // namespace

VTAlertLook::VTAlertLook(QMessageBox *box)
    : QObject(box)
{
    setObjectName(QStringLiteral("vtAlertLook"));
    box->installEventFilter(this);
    // A box shown across a change of scheme redraws its symbol in the new scheme's ink.
    followAppearance(this, [this, box] {
        if (box->isVisible())
            drawSymbol(*box);
    });
}

void VTAlertLook::attach(QMessageBox *box)
{
    if (!box->findChild<VTAlertLook *>(QStringLiteral("vtAlertLook"), Qt::FindDirectChildrenOnly))
        new VTAlertLook(box);
}

int VTAlertLook::titleRoom(const QMessageBox &box)
{
    QFont bold = box.font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(box.windowTitle()) + titleBarChrome;
}

int VTAlertLook::textRoom(const QLabel &text)
{
    int widest = 0;
    for (const QString &line : text.text().split(QLatin1Char('\n')))
        widest = std::max(widest, text.fontMetrics().horizontalAdvance(line));
    return widest + 2 * text.margin();
}

int VTAlertLook::wrapsPast(const QMessageBox &box)
{
    // The width past which a box wraps its text: half its screen, and never more than 500.
    const QScreen *screen = box.screen();
    return std::min(screen ? screen->availableGeometry().width() / 2 : 500, 500);
}

std::optional<VTAlertLook::Symbol> VTAlertLook::symbolFor(QMessageBox::Icon kind)
{
    switch (kind) {
    case QMessageBox::Warning:
        return Symbol{QStringLiteral("exclamationmark.triangle.fill"), VTColor::warning};
    case QMessageBox::Critical:
        return Symbol{QStringLiteral("exclamationmark.octagon.fill"), VTColor::fault};
    case QMessageBox::Information:
        return Symbol{QStringLiteral("info.circle"), VTColor::present};
    case QMessageBox::Question:
        return Symbol{QStringLiteral("questionmark.circle.fill"), VTColor::present};
    case QMessageBox::NoIcon:
        break;
    }
    return std::nullopt;
}

bool VTAlertLook::eventFilter(QObject *watched, QEvent *event)
{
    // While the box is being destroyed it is a box no longer, and its last events pass by.
    auto *box = qobject_cast<QMessageBox *>(watched);
    if (!box)
        return false;
    // The box lays itself out as it shows, from what it holds then.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::Show)
        apply(*box);
    // A change of style puts the platform's icon back once the box has handled it.
    if (event->type() == QEvent::StyleChange)
        QMetaObject::invokeMethod(
            this, [this, box] { drawSymbol(*box); }, Qt::QueuedConnection);
    return false;
}

void VTAlertLook::drawSymbol(QMessageBox &box)
{
    // Only the picture shown changes: the box still reports its kind to whoever asks, and a
    // picture of the caller's own (no kind) stays as it is.
    const std::optional<Symbol> symbol = symbolFor(box.icon());
    auto *shown = box.findChild<QLabel *>(QStringLiteral("qt_msgboxex_icon_label"));
    if (!symbol || !shown)
        return;
    const int side = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    shown->setPixmap(SymbolIcon::pixmap(symbol->name, side,
                                        VTColor::ink(symbol->tint, DesignEnv::current().scheme),
                                        box.devicePixelRatioF()));
}

void VTAlertLook::apply(QMessageBox &box)
{
    drawSymbol(box);
    for (QAbstractButton *button : box.buttons()) {
        if (box.buttonRole(button) == QMessageBox::DestructiveRole && !vtIsDestructive(button))
            vtDestructiveButton(button);
    }
    // The box sizes itself from its text's minimum, and with a detail line below it gives the text
    // none of its own: the minimum keeps the title's room and the text's, up to the width past
    // which the box wraps its text anyway.
    if (auto *text = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        const int iconWidth = box.iconPixmap().isNull() ? 0 : box.iconPixmap().width() + 24;
        text->setMinimumWidth(
            std::max({0, titleRoom(box) - iconWidth, std::min(textRoom(*text), wrapsPast(box) - iconWidth)}));
    }
}

#include "moc_VTAlertLook.cpp"
