#include "registry/HardwareIdentity.h"

std::optional<QString> IdentityState::mismatchSentence() const
{
    if (kind != Case::mismatch)
        return std::nullopt;
    const QString ending = QStringLiteral(" — not the one this entry was confirmed against");
    if (answeringAs)
        return QStringLiteral("Answering as ") + *answeringAs + ending;
    return QStringLiteral("A different unit is answering") + ending;
}
