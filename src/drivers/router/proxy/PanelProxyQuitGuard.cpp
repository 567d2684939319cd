#include "drivers/router/proxy/PanelProxyQuitGuard.h"

PanelProxyQuitGuard::PanelProxyQuitGuard(const PanelProxyHost &host)
    : m_host(host)
{
}

std::optional<PanelProxyHost::QuitWarning> PanelProxyQuitGuard::alertBeforeQuit() const
{
    const int panels = m_host.connectedPanelCount();
    if (panels < 1)
        return std::nullopt;
    return PanelProxyHost::quitWarning(panels);
}
