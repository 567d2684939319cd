#include "ui/design/VTAlertLook.h"

#include "ui/design/DesignModifiers.h"

#include <QEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace {
// What a window manager draws beside the title: its buttons and the bar's own margins.
constexpr int titleBarChrome = 140;
} // namespace

VTAlertLook::VTAlertLook(QMessageBox *box)
    : QObject(box)
{
    setObjectName(QStringLiteral("vtAlertLook"));
    box->installEventFilter(this);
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

bool VTAlertLook::eventFilter(QObject *watched, QEvent *event)
{
    // The box lays itself out as it shows, from what it holds then.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::Show)
        apply(*static_cast<QMessageBox *>(watched));
    return false;
}

void VTAlertLook::apply(QMessageBox &box) const
{
    for (QAbstractButton *button : box.buttons()) {
        if (box.buttonRole(button) == QMessageBox::DestructiveRole && !vtIsDestructive(button))
            vtDestructiveButton(button);
    }
    // The box sizes itself from its text, so the text is what keeps the title's room.
    if (auto *text = box.findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))) {
        const int iconWidth = box.iconPixmap().isNull() ? 0 : box.iconPixmap().width() + 24;
        text->setMinimumWidth(std::max(0, titleRoom(box) - iconWidth));
    }
}

#include "moc_VTAlertLook.cpp"
