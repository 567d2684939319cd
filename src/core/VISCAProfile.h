#pragma once

#include "core/CameraCapabilities.h"

#include <QList>
#include <QString>

// A named VISCA camera profile. A device record keeps only the profile's name and finds the
// profile again by that name.
struct VISCAProfile {
    QString name;
    // The head's VISCA address; its low three bits go into each message's header byte.
    int address = 1;
    CameraCapabilities capabilities;
    // The head answers inquiries, so its state is asked for.
    bool answersInquiries = true;
    // The pause between two messages sent to the head.
    qint64 minimumCommandIntervalMs = 40;
    // Brightness and contrast (A1, A2) and the colour-temperature white balance (0x20) are not
    // in every maker's command set; a head without them refuses them as a syntax error.
    bool offersBrightnessContrast = true;
    bool offersColorTemperature = true;

    bool operator==(const VISCAProfile &) const = default;

    // The named profiles, in the order names are looked up: "Generic VISCA", "PTZOptics", "Sony",
    // "HuddleCamHD".
    static const QList<VISCAProfile> &all();
    // The profile of that exact name, else "Generic VISCA".
    static const VISCAProfile &named(const QString &name);
};
