#include "core/PTZModel.h"

#include "core/RouterConnection.h"

namespace {

constexpr QStringView panasonicFamilyID = u"panasonic-aw";
constexpr QStringView sonyFamilyID = u"sony-brc-srg";
constexpr QStringView ptzOpticsFamilyID = u"ptzoptics";
constexpr QStringView huddleCamFamilyID = u"huddlecam";
constexpr QStringView viscaTCPFamilyID = u"visca-tcp";
constexpr QStringView viscaUDPFamilyID = u"visca-udp";

PTZModel panasonic(const QString &code)
{
    return PTZModel{
        code,         code, code, PTZModel::Maker::panasonic, RouterVendor::panasonicCamera, std::nullopt,
        std::nullopt, 80,   false};
}

PTZModel sony(const QString &id, const QString &name, const QString &label, bool isFamily = false)
{
    return PTZModel{id,
                    name,
                    label,
                    PTZModel::Maker::sony,
                    RouterVendor::viscaCamera,
                    QStringLiteral("Sony"),
                    CustomTransport::udp,
                    52381,
                    isFamily};
}

PTZModel viscaFamily(const QString &id, const QString &name, const QString &label, PTZModel::Maker maker,
                     const QString &profile, CustomTransport transport)
{
    const int port = transport == CustomTransport::udp ? 52381 : 5678;
    return PTZModel{id, name, label, maker, RouterVendor::viscaCamera, profile, transport, port, true};
}

} // namespace

QString PTZModel::title(Maker maker)
{
    switch (maker) {
    case Maker::panasonic:
        return QStringLiteral("Panasonic");
    case Maker::sony:
        return QStringLiteral("Sony");
    case Maker::ptzOptics:
        return QStringLiteral("PTZOptics");
    case Maker::huddleCam:
        return QStringLiteral("HuddleCamHD");
    case Maker::other:
        break;
    }
    return QStringLiteral("Other");
}

const QList<PTZModel> &PTZModel::all()
{
    static const QList<PTZModel> catalogue{
        panasonic(QStringLiteral("AW-UE100")),
        panasonic(QStringLiteral("AW-UE160")),
        panasonic(QStringLiteral("AW-UE150")),
        panasonic(QStringLiteral("AW-UE80")),
        panasonic(QStringLiteral("AW-UE70")),
        panasonic(QStringLiteral("AW-UE65")),
        panasonic(QStringLiteral("AW-UE63")),
        panasonic(QStringLiteral("AW-UE50")),
        panasonic(QStringLiteral("AW-UE30")),
        panasonic(QStringLiteral("AW-UE20")),
        panasonic(QStringLiteral("AW-HE145")),
        panasonic(QStringLiteral("AW-HE130")),
        panasonic(QStringLiteral("AW-HE120")),
        panasonic(QStringLiteral("AW-HE50")),
        panasonic(QStringLiteral("AW-UB50")),
        panasonic(QStringLiteral("AW-UB10")),
        PTZModel{panasonicFamilyID.toString(), QStringLiteral("Other Panasonic AW head"),
                 QStringLiteral("Panasonic AW"), Maker::panasonic, RouterVendor::panasonicCamera,
                 std::nullopt, std::nullopt, 80, true},
        sony(QStringLiteral("ILME-FR7"), QStringLiteral("ILME-FR7 (FR7)"), QStringLiteral("FR7")),
        sony(QStringLiteral("BRC-AM7"), QStringLiteral("BRC-AM7"), QStringLiteral("BRC-AM7")),
        sony(QStringLiteral("BRC-X400"), QStringLiteral("BRC-X400"), QStringLiteral("BRC-X400")),
        sony(QStringLiteral("BRC-X401"), QStringLiteral("BRC-X401"), QStringLiteral("BRC-X401")),
        sony(QStringLiteral("BRC-X100"), QStringLiteral("BRC-X100"), QStringLiteral("BRC-X100")),
        sony(QStringLiteral("BRC-H800"), QStringLiteral("BRC-H800"), QStringLiteral("BRC-H800")),
        sony(QStringLiteral("SRG-A40"), QStringLiteral("SRG-A40"), QStringLiteral("SRG-A40")),
        sony(QStringLiteral("SRG-A12"), QStringLiteral("SRG-A12"), QStringLiteral("SRG-A12")),
        sony(QStringLiteral("SRG-X402"), QStringLiteral("SRG-X402"), QStringLiteral("SRG-X402")),
        sony(QStringLiteral("SRG-X120"), QStringLiteral("SRG-X120"), QStringLiteral("SRG-X120")),
        sony(QStringLiteral("SRG-XP1"), QStringLiteral("SRG-XP1"), QStringLiteral("SRG-XP1")),
        sony(QStringLiteral("SRG-XB25"), QStringLiteral("SRG-XB25"), QStringLiteral("SRG-XB25")),
        sony(sonyFamilyID.toString(), QStringLiteral("Other Sony BRC / SRG head"),
             QStringLiteral("Sony BRC/SRG"), true),
        viscaFamily(ptzOpticsFamilyID.toString(), QStringLiteral("PTZOptics — any model"),
                    QStringLiteral("PTZOptics"), Maker::ptzOptics, QStringLiteral("PTZOptics"),
                    CustomTransport::tcp),
        viscaFamily(huddleCamFamilyID.toString(), QStringLiteral("HuddleCamHD — any model"),
                    QStringLiteral("HuddleCamHD"), Maker::huddleCam, QStringLiteral("HuddleCamHD"),
                    CustomTransport::tcp),
        viscaFamily(viscaTCPFamilyID.toString(), QStringLiteral("Other VISCA head — TCP 5678"),
                    QStringLiteral("VISCA (TCP)"), Maker::other, QStringLiteral("Generic VISCA"),
                    CustomTransport::tcp),
        viscaFamily(viscaUDPFamilyID.toString(), QStringLiteral("Other VISCA head — Sony-style UDP 52381"),
                    QStringLiteral("VISCA (UDP)"), Maker::other, QStringLiteral("Generic VISCA"),
                    CustomTransport::udp),
    };
    return catalogue;
}

std::optional<PTZModel> PTZModel::named(const std::optional<QString> &id)
{
    if (!id)
        return std::nullopt;
    for (const PTZModel &model : all()) {
        if (model.id == *id)
            return model;
    }
    return std::nullopt;
}

std::optional<PTZModel> PTZModel::inferred(const RouterConnection &connection)
{
    const std::optional<RouterVendor> vendor =
        connection.vendor == RouterVendor::simulator ? connection.simulates : connection.vendor;
    if (vendor == RouterVendor::panasonicCamera)
        return named(panasonicFamilyID.toString());
    if (vendor != RouterVendor::viscaCamera)
        return std::nullopt;
    const QString profile = connection.cameraProfileName.value_or(QString());
    if (profile == u"Sony")
        return named(sonyFamilyID.toString());
    if (profile == u"PTZOptics")
        return named(ptzOpticsFamilyID.toString());
    if (profile == u"HuddleCamHD")
        return named(huddleCamFamilyID.toString());
    // Exactly "udp": the same test the camera driver makes when it picks the wrapped UDP transport.
    if (connection.customTransportRaw == QStringLiteral("udp"))
        return named(viscaUDPFamilyID.toString());
    return named(viscaTCPFamilyID.toString());
}

QStringList PTZModel::searchTerms()
{
    QStringList terms;
    for (Maker maker : {Maker::panasonic, Maker::sony, Maker::ptzOptics, Maker::huddleCam})
        terms.append(title(maker));
    for (const PTZModel &model : all()) {
        if (!model.isFamily)
            terms.append(model.name);
    }
    for (const PTZModel &model : all()) {
        if (!model.isFamily)
            terms.append(model.label);
    }
    terms << QStringLiteral("AW-UE") << QStringLiteral("AW-HE") << QStringLiteral("AW-UB")
          << QStringLiteral("BRC") << QStringLiteral("SRG") << QStringLiteral("FR7")
          << QStringLiteral("ILME");
    return terms;
}
