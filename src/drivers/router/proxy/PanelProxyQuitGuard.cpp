#include "drivers/router/proxy/PanelProxyQuitGuard.h"

PanelProxyQuitGuard::PanelProxyQuitGuard(const PanelProxyHost &host)
    : host_(host)
{ }

std::optional<PanelProxyHost::QuitWarning> PanelProxyQuitGuard::alertFor(int panels)
{
    if (panels < 1)
        return std::nullopt;
    return PanelProxyHost::quitWarning(panels);
}
