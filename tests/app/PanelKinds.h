#pragma once

#include "core/RouterVendor.h"

#include <QString>

#include <optional>
#include <string>

// Every kind of panel the window shows, each brought up by a simulated device of that kind, for the
// tests that walk them all.
struct PanelKind {
    const char *name;
    std::optional<RouterVendor> simulates;
    // A group of two such devices, its page shown instead of a device's panel.
    bool group = false;
};

inline const PanelKind panelKinds[] = {
    {"router", std::nullopt},
    {"switcher", RouterVendor::blackmagicATEM},
    {"deck", RouterVendor::blackmagicHyperDeck},
    {"camera", RouterVendor::viscaCamera},
    {"camera-panel", RouterVendor::panasonicController},
    {"image-pro", RouterVendor::barcoImagePro},
    {"teranex", RouterVendor::blackmagicTeranex},
    {"projector", RouterVendor::pjlinkProjector},
    {"multiview", RouterVendor::blackmagicMultiView},
    {"capture", RouterVendor::blackmagicCapture},
    {"media-player", RouterVendor::blackmagicMediaPlayer},
    {"supersource", RouterVendor::atemSuperSource},
    {"offload", RouterVendor::hyperDeckTransport},
    {"group", RouterVendor::blackmagicHyperDeck, true},
};

// A test name from a kind's name: letters and digits only.
inline std::string panelKindTestName(const char *name)
{
    return QString::fromLatin1(name).remove(QLatin1Char('-')).toStdString();
}
