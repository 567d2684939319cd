#include "ui/presets/PanelMenuContent.h"

#include "control/RouterController.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/SymbolIcon.h"
#include "ui/presets/PresetText.h"

#include <QActionGroup>
#include <QMenu>

namespace PanelMenuContent {

void fill(QMenu &menu, RouterController &controller, const std::function<void()> &onNew,
          const std::function<void()> &onManage)
{
    QActionGroup *choice = nullptr;
    const auto add = [&](const QIcon &icon, const QString &text, const std::optional<QUuid> &id) {
        QAction *item = menu.addAction(icon, text);
        // The group lives with the first item, so a menu cleared before each opening leaves none behind.
        if (!choice) {
            choice = new QActionGroup(item);
            choice->setExclusive(true);
        }
        item->setCheckable(true);
        item->setChecked(controller.activePanelID() == id);
        choice->addAction(item);
        // Picking the checked item again changes nothing: the controller ignores an equal value.
        QObject::connect(item, &QAction::triggered, &controller,
                         [&controller, id] { controller.setActivePanelID(id); });
    };
    add(SymbolIcon::icon(QStringLiteral("rectangle.grid.3x2")), QObject::tr("Full Router"), std::nullopt);
    for (const SubPanel &panel : controller.panels())
        add(QIcon(), vtLiteralMnemonics(panel.name), panel.id);
    menu.addSeparator();
    menu.addAction(SymbolIcon::icon(QStringLiteral("plus")), QObject::tr("New Virtual Panel…"), &menu,
                   [onNew] {
                       if (onNew)
                           onNew();
                   });
    if (!controller.panels().isEmpty())
        menu.addAction(SymbolIcon::icon(QStringLiteral("slider.horizontal.3")),
                       QObject::tr("Edit Virtual Panels…"), &menu, [onManage] {
                           if (onManage)
                               onManage();
                       });
}

} // namespace PanelMenuContent
