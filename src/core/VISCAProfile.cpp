#include "core/VISCAProfile.h"

namespace {

// Pan, tilt, zoom, focus and presets, with or without the exposure and colour controls.
CameraCapabilities headCapabilities(bool shading, bool tally, int presetCount)
{
    CameraCapabilities caps;
    caps.supportsIris = shading;
    caps.supportsGain = shading;
    caps.supportsShutter = shading;
    caps.supportsWhiteBalance = shading;
    caps.supportsColorCorrection = shading;
    caps.supportsTally = tally;
    caps.presetCount = presetCount;
    return caps;
}

VISCAProfile profile(const char *name, CameraCapabilities caps, bool sonyCommandSet = false)
{
    VISCAProfile made;
    made.name = QString::fromLatin1(name);
    made.capabilities = caps;
    made.offersBrightnessContrast = !sonyCommandSet;
    made.offersColorTemperature = !sonyCommandSet;
    return made;
}

} // namespace

const QList<VISCAProfile> &VISCAProfile::all()
{
    static const QList<VISCAProfile> profiles{
        profile("Generic VISCA", headCapabilities(false, false, 10)),
        profile("PTZOptics", headCapabilities(true, true, 10)),
        profile("Sony", headCapabilities(true, false, 16), true),
        profile("HuddleCamHD", headCapabilities(false, false, 10)),
    };
    return profiles;
}

const VISCAProfile &VISCAProfile::named(const QString &name)
{
    for (const VISCAProfile &profile : all()) {
        if (profile.name == name)
            return profile;
    }
    return all().first();
}
