#pragma once

#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>

// The texts an enum is saved and sent as, one per case in the order the cases are declared (the
// cases must be numbered 0, 1, 2 ... as they are by default). One table per enum replaces a
// hand-written switch and its reverse loop:
//     constexpr auto themeNames = enumNames<AppTheme>("system", "light", "dark");
//     themeNames.rawValue(AppTheme::dark) == "dark";  themeNames.fromRaw(u"light") == AppTheme::light
template <typename Enum, std::size_t count>
struct EnumNames {
    std::array<QLatin1StringView, count> names;

    QString rawValue(Enum value) const
    {
        const auto index = static_cast<std::size_t>(value);
        return index < count ? QString(names[index]) : QString();
    }

    // Exact match, letter case included; any other text names no case.
    std::optional<Enum> fromRaw(QStringView text) const
    {
        for (std::size_t i = 0; i < count; ++i) {
            if (text == names[i])
                return static_cast<Enum>(i);
        }
        return std::nullopt;
    }

    QList<Enum> allCases() const
    {
        QList<Enum> cases;
        cases.reserve(qsizetype(count));
        for (std::size_t i = 0; i < count; ++i)
            cases.append(static_cast<Enum>(i));
        return cases;
    }
};

template <typename Enum, std::size_t... lengths>
constexpr EnumNames<Enum, sizeof...(lengths)> enumNames(const char (&...texts)[lengths])
{
    return {{QLatin1StringView(texts, qsizetype(lengths - 1))...}};
}
