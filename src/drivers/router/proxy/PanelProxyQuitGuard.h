#pragma once

#include "drivers/router/proxy/PanelProxyHost.h"

#include <QString>

#include <optional>

// The engine's half of the quit guard: whether quitting must be confirmed because hardware
// panels reach their router through this computer, and the alert's texts. The application's
// quit path shows the alert (warning style, "Cancel" first and default, "Quit Anyway" second)
// and quits only on "Quit Anyway".
class PanelProxyQuitGuard {
public:
    static inline const QString cancelButton = QStringLiteral("Cancel");
    static inline const QString quitButton = QStringLiteral("Quit Anyway");

    explicit PanelProxyQuitGuard(const PanelProxyHost &host = PanelProxyHost::shared());

    // None: quit at once, no panel depends on this computer.
    std::optional<PanelProxyHost::QuitWarning> alertBeforeQuit() const
    {
        return alertFor(host_.connectedPanelCount());
    }
    // The same for a given number of connected panels.
    static std::optional<PanelProxyHost::QuitWarning> alertFor(int panels);
    // Whether the button the operator chose lets the application quit.
    static bool quitsOn(const QString &button) { return button == quitButton; }

private:
    const PanelProxyHost &host_;
};
