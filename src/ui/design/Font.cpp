/*
 * Builds the fonts the interface draws with and sets the defaults that widgets inherit. The style
 * functions get a pixel size for a text style from the shared TypeScale, and Font::system() puts
 * that size and a weight on a copy of the application font. DesignFonts::load() therefore belongs
 * before the first style is asked for, as it chooses that application font and the fixed-width
 * family. followTextSize() comes after it and sets the widgets' default font again at each change
 * of the scale.
 */
#include "ui/design/Font.h"

#include "ui/design/TypeScale.h"

#include <QApplication>
#include <QFontDatabase>

#include <cmath>

namespace {

QFont styled(TextStyle style, QFont::Weight weight)
{
    return Font::system(TypeScale::shared().pixelSize(style), weight);
}

QString &monoFamily()
{
    static QString family;
    return family;
}

} // namespace

QFont Font::system(double pixelSize, QFont::Weight weight)
{
    QFont font = QGuiApplication::font();
    // Pixel sizes are whole and at least 1, as QFont takes no size of zero or less: 12.5 becomes
    // 13 and 0.3 becomes 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    font.setWeight(weight);
    return font;
}

QFont Font::scaled(double basePixelSize, QFont::Weight weight)
{
    return system(TypeScale::shared().scaled(basePixelSize), weight);
}

QFont Font::vtTitle()
{
    return styled(TextStyle::title3, QFont::DemiBold);
}

QFont Font::vtSection()
{
    return styled(TextStyle::subheadline, QFont::DemiBold);
}

QFont Font::vtBody()
{
    return styled(TextStyle::body, QFont::Normal);
}

QFont Font::vtBodyEmphasis()
{
    return styled(TextStyle::body, QFont::Medium);
}

QFont Font::vtSupport()
{
    return styled(TextStyle::callout, QFont::Normal);
}

QFont Font::vtFootnote()
{
    return styled(TextStyle::caption, QFont::Normal);
}

QFont Font::vtNumeric()
{
    return withMonospacedDigits(styled(TextStyle::caption, QFont::Normal));
}

QFont Font::withMonospacedDigits(QFont base)
{
    // DejaVu Sans draws every digit at one width already; the mono family is the fallback for a
    // desktop where the sans family was not loaded.
    if (base.family() != u"DejaVu Sans")
        base.setFamily(DesignFonts::monospacedFamily());
    return base;
}

void DesignFonts::load()
{
    const QString folder = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
    const char *files[] = {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSansMono.ttf",
                           "DejaVuSansMono-Bold.ttf"};
    for (const char *file : files)
        QFontDatabase::addApplicationFont(folder + QLatin1String(file));
    // Asks the font database instead of the load results, so the family also counts when the
    // desktop has it installed itself.
    monoFamily() = QFontDatabase::families().contains(QStringLiteral("DejaVu Sans Mono"))
        ? QStringLiteral("DejaVu Sans Mono")
        : QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    QGuiApplication::setFont(font);
}

QString DesignFonts::monospacedFamily()
{
    return monoFamily().isEmpty() ? QGuiApplication::font().family() : monoFamily();
}

void DesignFonts::followTextSize()
{
    // A second call would connect a second time and set the font twice for each change.
    static bool following = false;
    if (following)
        return;
    following = true;
    // The widget font, not the application's own: the text styles are worked out from the latter.
    const auto follow = [] { QApplication::setFont(Font::vtBody(), "QWidget"); };
    QObject::connect(&TypeScale::shared(), &TypeScale::changed, qApp, follow);
    follow();
}
