#include "drivers/devices/TeranexConfig.h"

namespace {

TeranexConfig::OutputFamily family(const QString &name, const QStringList &rates)
{
    TeranexConfig::OutputFamily made{name, {}};
    for (const QString &rate : rates)
        made.modes.append(TeranexConfig::OutputMode{rate, name + rate});
    return made;
}

} // namespace

const QStringList &TeranexConfig::testPatterns()
{
    static const QStringList patterns{QStringLiteral("Black"), QStringLiteral("Bars"),
                                      QStringLiteral("SMPTEBars"), QStringLiteral("Grid"),
                                      QStringLiteral("Multiburst")};
    return patterns;
}

const QStringList &TeranexConfig::videoSources()
{
    static const QStringList sources{QStringLiteral("SDI1"),      QStringLiteral("SDI2"),
                                     QStringLiteral("HDMI"),      QStringLiteral("Optical"),
                                     QStringLiteral("Component"), QStringLiteral("Composite")};
    return sources;
}

const QList<TeranexConfig::OutputFamily> &TeranexConfig::outputFamilies()
{
    static const QList<OutputFamily> families = [] {
        const QStringList all{QStringLiteral("23.98"), QStringLiteral("24"), QStringLiteral("25"),
                              QStringLiteral("29.97"), QStringLiteral("30"), QStringLiteral("50"),
                              QStringLiteral("59.94"), QStringLiteral("60")};
        const QStringList fast{QStringLiteral("50"), QStringLiteral("59.94"), QStringLiteral("60")};
        return QList<OutputFamily>{
            OutputFamily{QStringLiteral("525i NTSC"),
                         {OutputMode{QStringLiteral("59.94"), QStringLiteral("525i59.94 NTSC")}}},
            OutputFamily{QStringLiteral("625i PAL"),
                         {OutputMode{QStringLiteral("50"), QStringLiteral("625i50 PAL")}}},
            family(QStringLiteral("720p"), fast),
            family(QStringLiteral("1080i"), fast),
            family(QStringLiteral("1080p"), all),
            family(QStringLiteral("1080PsF"), all.mid(0, 5)),
            family(QStringLiteral("2160p"), all),
        };
    }();
    return families;
}

QString TeranexConfig::string(const QMap<QString, QString> &values, const QString &block, const QString &key)
{
    return values.value(block + u'/' + key);
}
