#pragma once

#include "core/Port.h"
#include "drivers/switcher/supersource/SuperSourceArt.h"
#include "drivers/switcher/supersource/SuperSourceBorder.h"
#include "drivers/switcher/supersource/SuperSourceBox.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// What the workspace reads out of a switcher's "ssrc." settings. Every reading is total: a value
// that does not parse falls back to its minimum or default, never fails the page.
namespace SuperSourceReadings {
using Settings = QMap<QString, QString>;

// At least 4 boxes and at least 1 SuperSource, whatever the switcher says.
int boxCount(const Settings &settings);
int superSourceCount(const Settings &settings);
// The box a switcher has not reported: off, no input, centred, half size, uncropped.
SuperSourceBox defaultBox();
// Exactly `count` boxes; an absent or unreadable box reads as the default box.
QList<SuperSourceBox> boxes(const Settings &settings, int superSource, int count);
bool hasReported(const Settings &settings, int superSource);
std::optional<bool> onProgram(const Settings &settings, int superSource);
QString signature(const QList<SuperSourceBox> &boxes);
// The ports the list under `key` allows, in source order; every port when it allows none.
QList<Port> eligibleSources(const Settings &settings, const QList<Port> &sources, const QString &key);
QString sourceName(const QList<Port> &sources, std::optional<qint64> source);
SuperSourceArt art(const Settings &settings, int superSource);
SuperSourceBorder border(const Settings &settings, int superSource);
// Art and border writes need protocol 2.28 or later.
bool supportsLook(const Settings &settings);
// "model · protocol 2.30 · 2 SuperSources"; empty when nothing is known.
QString identityLine(const Settings &settings);
// The stage strip's height limit for a window height.
double stageHeight(double windowHeight);
} // namespace SuperSourceReadings
