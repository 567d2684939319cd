#include "core/PanelIdentity.h"

#include "core/EnumNames.h"
#include "core/HashCombine.h"

#include <QChar>
#include <QList>

namespace {
constexpr auto nameSourceNames = enumNames<PanelIdentity::NameSource>("operatorLabel", "network");
} // namespace

namespace {

constexpr qsizetype nameLimit = 64;

bool isControl(char32_t scalar)
{
    const QChar::Category category = QChar::category(scalar);
    return category == QChar::Other_Control || category == QChar::Other_Format;
}

bool isBlank(char32_t scalar)
{
    return scalar == U'\t' || QChar::category(scalar) == QChar::Separator_Space;
}

} // namespace

QString PanelIdentity::prose() const
{
    QString text = QStringLiteral("the panel at ") + address;
    if (name)
        text += QStringLiteral(" (") + *name + QLatin1Char(')');
    return text;
}

QString PanelIdentity::sanitized(QStringView text)
{
    QList<char32_t> kept;
    for (const char32_t scalar : text.toUcs4()) {
        if (kept.size() == nameLimit)
            break;
        if (!isControl(scalar))
            kept.append(scalar);
    }
    qsizetype first = 0;
    qsizetype last = kept.size();
    while (first < last && isBlank(kept[first]))
        ++first;
    while (last > first && isBlank(kept[last - 1]))
        --last;
    return QString::fromUcs4(kept.constData() + first, last - first);
}

QString PanelIdentity::rawValue(NameSource source)
{
    return nameSourceNames.rawValue(source);
}

std::optional<PanelIdentity::NameSource> PanelIdentity::nameSourceFromRaw(QStringView text)
{
    return nameSourceNames.fromRaw(text);
}

size_t qHash(const PanelIdentity &identity, size_t seed) noexcept
{
    return HashCombine(seed).add(identity.address).add(identity.name).add(identity.nameSource).value();
}
