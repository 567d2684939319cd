#include "ui/presets/PresetViews.h"

#include "ui/design/ViewServices.h"
#include "ui/presets/LabelsEditor.h"
#include "ui/presets/PanelEditor.h"
#include "ui/presets/PanelManagerSheet.h"
#include "ui/presets/PanelMenuContent.h"
#include "ui/presets/SalvoFireConfirmation.h"
#include "ui/presets/SalvoSheet.h"
#include "ui/presets/ScopeBar.h"

#include <QPointer>

namespace PresetViews {

void install()
{
    ViewServices &views = ViewServices::shared();
    views.scopeBar = [](RouterController &controller, const ScopeBarActions &actions,
                        QWidget *parent) -> QWidget * { return new ScopeBar(controller, actions, parent); };
    views.deviceSheets.insert(QStringLiteral("Presets"),
                              [](RouterController &controller, QWidget *window) -> QDialog * {
                                  return new SalvoSheet(controller, window);
                              });
    views.deviceSheets.insert(QStringLiteral("VirtualPanels"),
                              [](RouterController &controller, QWidget *window) -> QDialog * {
                                  return new PanelManagerSheet(controller, window);
                              });
    views.deviceSheets.insert(QStringLiteral("Labels"),
                              [](RouterController &controller, QWidget *window) -> QDialog * {
                                  return new LabelsEditor(controller, window);
                              });
    views.panelEditor = [](RouterController &controller, const SubPanel &panel, bool isNew,
                           QWidget *window) -> QDialog * {
        return new PanelEditor(controller, panel, isNew, window);
    };
    views.panelMenu = &PanelMenuContent::fill;
    views.salvoFireConfirmation = [](RouterController &controller,
                                     QWidget *window) -> std::function<void(const Salvo &)> {
        QPointer<SalvoFireConfirmation> confirmation(new SalvoFireConfirmation(controller, window));
        return [confirmation](const Salvo &salvo) {
            if (confirmation)
                confirmation->setFiring(salvo);
        };
    };
}

} // namespace PresetViews
