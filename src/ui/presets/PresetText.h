#pragma once

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

class RouterController;
struct Salvo;
struct SalvoDiff;

// The sentences and rules the preset views share, kept apart from the widgets so that each can be
// read in isolation. Every function reads the controller only, never a view.
namespace PresetText {

// The routing already is what the preset would make it: nothing unlocked changes, no locked
// destination differs and at least one route is in place.
bool isLive(const SalvoDiff &diff);
// Firing would send something: a change or a re-assert.
bool hasSomethingToFire(const SalvoDiff &diff);
// The distinct destinations of the locked routes, ascending.
QList<int> lockedDestinations(const SalvoDiff &diff);

// "Fire “name”?"; empty without a preset.
QString fireTitle(const std::optional<Salvo> &salvo);
// "Fire", "Fire — 3 Changes" or "Fire — Re-assert 4 Routes".
QString fireButtonTitle(const std::optional<SalvoDiff> &diff);
// What firing does to the router now, in sentences joined by one blank.
QString fireMessage(const RouterController &controller, const Salvo &salvo, const SalvoDiff &diff);

// "Preset n" for the first n from count + 1 that none of the scope's names takes, case ignored.
QString proposedName(const QList<Salvo> &scopeSalvos);
// The name to save under: the stored name of the scope's preset that matches the trimmed typed
// name case-insensitively (so it is re-captured in place), else the trimmed name; none when blank.
std::optional<QString> nameToSave(const QList<Salvo> &salvos, const std::optional<QUuid> &scope,
                                  const QString &typed);
// The presets saved for exactly that scope (none for the full router), in stored order.
QList<Salvo> savedIn(const QList<Salvo> &salvos, const std::optional<QUuid> &scope);
// The new-preset prompt's message; `withCount` adds the panel's destination count.
QString newPresetMessage(const RouterController &controller, const std::optional<QUuid> &scope,
                         bool withCount);

// The label of a port, or "Src n" for a source index the router has no port for.
QString sourceName(const RouterController &controller, int index);
QString destinationName(const RouterController &controller, int index);

// Typographic quotes around a name.
QString quoted(const QString &name);

} // namespace PresetText
