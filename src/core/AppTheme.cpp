#include "core/AppTheme.h"

#include "core/EnumNames.h"

namespace {
constexpr auto appThemeNames = enumNames<AppTheme>("system", "light", "dark");
} // namespace

QString AppThemes::rawValue(AppTheme theme)
{
    return appThemeNames.rawValue(theme);
}

std::optional<AppTheme> AppThemes::fromRaw(QStringView text)
{
    return appThemeNames.fromRaw(text);
}

const QList<AppTheme> &AppThemes::allCases()
{
    static const QList<AppTheme> cases{AppTheme::system, AppTheme::light, AppTheme::dark};
    return cases;
}
