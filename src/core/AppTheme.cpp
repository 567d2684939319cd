#include "core/AppTheme.h"

QString AppThemes::rawValue(AppTheme theme)
{
    switch (theme) {
    case AppTheme::system:
        return QStringLiteral("system");
    case AppTheme::light:
        return QStringLiteral("light");
    case AppTheme::dark:
        return QStringLiteral("dark");
    }
    return {};
}

std::optional<AppTheme> AppThemes::fromRaw(QStringView text)
{
    for (AppTheme theme : allCases()) {
        if (rawValue(theme) == text)
            return theme;
    }
    return std::nullopt;
}

const QList<AppTheme> &AppThemes::allCases()
{
    static const QList<AppTheme> cases{AppTheme::system, AppTheme::light, AppTheme::dark};
    return cases;
}
