#include "drivers/switcher/ATEMTopology.h"

namespace {

std::optional<int> byteIn(const QByteArray &body, qsizetype offset)
{
    if (offset >= body.size())
        return std::nullopt;
    return quint8(body[offset]);
}

int firstOf(std::optional<int> said, std::optional<int> modelled, int atMost)
{
    return said.value_or(modelled.value_or(atMost));
}

template <typename Field>
std::optional<int> modelled(const std::optional<ATEMModel> &model, Field field)
{
    return model ? std::optional<int>(*model.*field) : std::nullopt;
}

} // namespace

void ATEMTopology::readTop(const QByteArray &body, bool multiViewersInTop)
{
    const int shift = multiViewersInTop ? 1 : 0;
    mixEffects = byteIn(body, 0);
    downstreamKeyers = byteIn(body, 2);
    aux = byteIn(body, 3);
    if (multiViewersInTop)
        multiViewers = byteIn(body, 6);
    superSources = byteIn(body, 10 + shift);
}

int ATEMTopology::count(ATEMNumbering::Part part, int owner, const std::optional<ATEMModel> &model) const
{
    using Part = ATEMNumbering::Part;
    const auto ownedBy = [owner](const std::map<int, int> &counts) {
        const auto found = counts.find(owner);
        return found == counts.end() ? std::nullopt : std::optional(found->second);
    };
    switch (part) {
    case Part::mixEffect:
        return firstOf(mixEffects, modelled(model, &ATEMModel::mixEffects), mixEffectsAtMost);
    case Part::upstreamKeyer:
        return firstOf(ownedBy(keyersByME), modelled(model, &ATEMModel::upstreamKeyersPerME), keyersAtMost);
    case Part::downstreamKeyer:
        return firstOf(downstreamKeyers, modelled(model, &ATEMModel::downstreamKeyers),
                       downstreamKeyersAtMost);
    case Part::aux:
        return firstOf(aux, model ? model->auxOutputs : std::nullopt, auxAtMost);
    case Part::multiViewer:
        return multiViewers.value_or(multiViewersAtMost);
    case Part::multiViewWindow:
        return windowsAtMost;
    case Part::superSource:
        return superSources.value_or(superSourcesAtMost);
    case Part::box:
        return ownedBy(boxesBySuperSource).value_or(boxesAtMost);
    case Part::input:
        break;
    }
    return 0;
}
