#pragma once

#include "drivers/router/proxy/PanelProxyHost.h"
#include "ui/editor/EditorRules.h"

#include <QList>

#include <functional>

class FormSection;
class QWidget;
class RouterEditorModel;

// The form sections of the device editor. Each is built once for the section set it belongs to
// and brought up to date in place by its refresh, which reads the model afresh.
namespace EditorSections {

struct Built {
    FormSection *section = nullptr;
    std::function<void()> refresh;
};

// The sections standing for one entry of the editor's section list (the protocol entry may stand
// for none or several).
QList<Built> build(EditorRules::Section section, RouterEditorModel &model, QWidget *parent);

// The parts built apart from the list.
QList<Built> buildProtocol(RouterEditorModel &model, QWidget *parent);
Built buildAddress(RouterEditorModel &model, QWidget *parent);
Built buildNetwork(RouterEditorModel &model, QWidget *parent);
Built buildPanelProxy(RouterEditorModel &model, QWidget *parent);
Built buildCameraBrowser(RouterEditorModel &model, QWidget *parent);
// An offload engine's destination with its connection test, and the decks it pulls from.
QList<Built> buildOffload(RouterEditorModel &model, QWidget *parent);

// The panel proxy's texts: its phase, one connected panel, and the address "Name a Panel" fills in.
QString proxyPhaseLine(const PanelProxyHost::Status &status);
QString proxyPanelLine(const VideohubPanelProxy::SessionStatus &session);
QString nextPanelAddress(const PanelProxySettings &settings,
                         const std::optional<PanelProxyHost::Status> &status);

// Object names the tests and the keyboard handling find fields by.
inline constexpr auto nameField = "deviceName";
inline constexpr auto addressField = "address";
inline constexpr auto portField = "port";
inline constexpr auto hostField = "host";
inline constexpr auto pjlinkField = "pjlinkPassword";
inline constexpr auto destinationField = "destination";

} // namespace EditorSections
