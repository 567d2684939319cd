#include "drivers/devices/DeckLinkBridge.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

#include <algorithm>

namespace {

using Backend = DeckLinkBridge::Backend;
constexpr auto id = DeckLinkBridge::fourCC;

// The name under which the vendor's installer places its library on the loader's path.
constexpr const char *libraryName = "libDeckLinkAPI.so";
constexpr quint16 blackmagicVendorID = 0xbdbd;
// The driver's answer to an argument it does not take.
constexpr int invalidArgument = int(0x80070057);

// Loaded at most once and kept for the life of the process, as the driver's own objects would
// be; none when it is not installed.
void *library()
{
    static void *const handle = ::dlopen(libraryName, RTLD_NOW | RTLD_LOCAL);
    return handle;
}

// The installed library, reached without the vendor's interface definitions: it can say that the
// driver is there, but it lists no device.
class LibraryBackend final : public Backend {
public:
    class Empty final : public Iterator {
    public:
        std::unique_ptr<Device> next() override { return nullptr; }
    };

    std::unique_ptr<Iterator> createIterator() const override
    {
        return library() ? std::make_unique<Empty>() : nullptr;
    }
    bool listsDevices() const override { return false; }
};

LibraryBackend libraryBackend;
const Backend *installedBackend = nullptr;
const DeckLinkBridge::Source *installedSource = nullptr;
QString sysfsRoot = QStringLiteral("/sys");

const Backend &backend()
{
    return installedBackend ? *installedBackend : libraryBackend;
}

DeckLinkBridge::Error failure(int code, const QString &description)
{
    return {QCoreApplication::applicationName() + QStringLiteral(".DeckLink"), code, description};
}

bool fail(DeckLinkBridge::Error *error, int code, const QString &description)
{
    if (error)
        *error = failure(code, description);
    return false;
}

bool detached(DeckLinkBridge::Error *error)
{
    return fail(error, 5, QStringLiteral("That device is no longer attached."));
}

bool noConfiguration(DeckLinkBridge::Error *error)
{
    return fail(error, 2, QStringLiteral("This device doesn't expose configuration."));
}

bool isSingleConnection(VTVideoConnection connection)
{
    return connection != 0 && VTVideoConnections::masked(connection) == connection &&
        (connection & (connection - 1)) == 0;
}

QString readAttribute(const QString &folder, const char *name)
{
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.read(64)).trimmed();
}

// A device behind an external (Thunderbolt) port: the kernel marks it removable, or its place in
// the device tree passes through a Thunderbolt domain.
bool isTunnelled(const QString &folder)
{
    if (readAttribute(folder, "removable") == QLatin1String("removable"))
        return true;
    const QStringList steps = QFileInfo(folder).canonicalFilePath().split(QLatin1Char('/'));
    return std::any_of(steps.cbegin(), steps.cend(),
                       [](const QString &step) { return step.startsWith(QLatin1String("domain")); });
}

std::optional<QString> settingValueFor(const Backend::Configuration &configuration,
                                       const DeckLinkBridge::FlagSetting &row)
{
    const std::optional<bool> on = configuration.flag(row.flag);
    if (!on)
        return std::nullopt;
    return *on ? row.on : row.off;
}

// The driver's result of setting `value` for `key`, or none for a key the bridge does not know.
std::optional<int> applySetting(const Backend::Device &device, Backend::Configuration &configuration,
                                const QString &key, const QString &value)
{
    for (const DeckLinkBridge::FlagSetting &row : DeckLinkBridge::flagSettings()) {
        if (row.key != key)
            continue;
        if (value != row.on && value != row.off)
            return invalidArgument;
        return configuration.setFlag(row.flag, value == row.on);
    }
    if (key == VTOutputIdle) {
        if (value == QLatin1String("Black"))
            return configuration.setInteger(id("voio"), id("blac"));
        if (value == QLatin1String("Last frame"))
            return configuration.setInteger(id("voio"), id("lafa"));
        return invalidArgument;
    }
    if (key == VTOutputVideoStandard) {
        const std::unique_ptr<Backend::Output> output = device.output();
        const auto modes = output ? output->displayModes() : std::nullopt;
        if (!modes)
            return invalidArgument;
        for (const Backend::DisplayMode &mode : *modes) {
            if (mode.name == value)
                return configuration.setInteger(id("dvom"), mode.id);
        }
        return invalidArgument;
    }
    return std::nullopt;
}

} // namespace

const QList<DeckLinkBridge::FlagSetting> &DeckLinkBridge::flagSettings()
{
    static const QList<FlagSetting> rows{
        {id("fdfr"), VTOutputPaused, QStringLiteral("Single field"), QStringLiteral("Full frame")},
        {id("smta"), VTOutput3GLevel, QStringLiteral("Level A"), QStringLiteral("Level B")},
        {id("pfpr"), VTOutput1080pFormat, QStringLiteral("PsF"), QStringLiteral("Progressive")},
        {id("444o"), VTOutputColorSpace, QStringLiteral("RGB 4:4:4"), QStringLiteral("YCbCr 4:2:2")},
    };
    return rows;
}

bool DeckLinkBridge::driverAvailable()
{
    if (installedSource)
        return installedSource->driverAvailable();
    return backend().createIterator() != nullptr;
}

bool DeckLinkBridge::canListDevices()
{
    return installedSource || backend().listsDevices();
}

QList<VTCaptureDevice> DeckLinkBridge::devices()
{
    if (installedSource)
        return installedSource->devices();
    QList<VTCaptureDevice> found;
    const std::unique_ptr<Backend::Iterator> iterator = backend().createIterator();
    if (!iterator)
        return found;
    while (const std::unique_ptr<Backend::Device> device = iterator->next())
        found.append(snapshot(*device));
    return found;
}

bool DeckLinkBridge::withDevice(const QString &persistentID,
                                const std::function<bool(Backend::Device &)> &body)
{
    const std::unique_ptr<Backend::Iterator> iterator = backend().createIterator();
    if (!iterator)
        return false;
    while (const std::unique_ptr<Backend::Device> device = iterator->next()) {
        if (persistentIDFor(*device) == persistentID)
            return body(*device);
    }
    return false;
}

std::optional<VTCaptureDevice> DeckLinkBridge::deviceWithPersistentID(const QString &persistentID)
{
    std::optional<VTCaptureDevice> found;
    withDevice(persistentID, [&](Backend::Device &device) {
        found = snapshot(device);
        return true;
    });
    return found;
}

QString DeckLinkBridge::persistentIDFor(const Backend::Device &device)
{
    if (const std::unique_ptr<Backend::Attributes> attributes = device.attributes()) {
        const std::optional<qint64> peid = attributes->integer(id("peid"));
        if (peid && *peid != 0)
            return QString::number(quint64(*peid), 16);
    }
    const std::optional<QString> name = device.displayName();
    if (name && !name->isEmpty())
        return *name;
    return QStringLiteral("unknown");
}

QString DeckLinkBridge::busNameFor(const Backend::Device &device)
{
    const std::unique_ptr<Backend::Attributes> attributes = device.attributes();
    const std::optional<qint64> bus = attributes ? attributes->integer(id("dbus")) : std::nullopt;
    if (!bus)
        return {};
    if (*bus == id("thun"))
        return QStringLiteral("Thunderbolt");
    if (*bus == id("usb "))
        return QStringLiteral("USB");
    if (*bus == id("pci "))
        return hasTunnelledBlackmagicDevice() ? QStringLiteral("Thunderbolt") : QStringLiteral("PCIe");
    return {};
}

bool DeckLinkBridge::hasTunnelledBlackmagicDevice()
{
    const QDir pci(sysfsRoot + QStringLiteral("/bus/pci/devices"));
    const QStringList entries = pci.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System);
    return std::any_of(entries.cbegin(), entries.cend(), [&](const QString &entry) {
        const QString folder = pci.filePath(entry);
        bool read = false;
        const uint vendor = readAttribute(folder, "vendor").toUInt(&read, 16);
        return read && vendor == blackmagicVendorID && isTunnelled(folder);
    });
}

QStringList DeckLinkBridge::standardsFor(const Backend::Device &device, quint32 current, QString *currentName)
{
    const std::unique_ptr<Backend::Output> output = device.output();
    const auto modes = output ? output->displayModes() : std::nullopt;
    QStringList names;
    for (const Backend::DisplayMode &mode : modes.value_or(QList<Backend::DisplayMode>{})) {
        if (!mode.name)
            continue;
        names.append(*mode.name);
        if (currentName && mode.id == current)
            *currentName = *mode.name;
    }
    return names;
}

VTCaptureDevice DeckLinkBridge::snapshot(const Backend::Device &device)
{
    VTCaptureDevice shot;
    shot.displayName = device.displayName().value_or(QString());
    if (shot.displayName.isEmpty())
        shot.displayName = QStringLiteral("Blackmagic device");
    if (const std::unique_ptr<Backend::Attributes> attributes = device.attributes()) {
        shot.availableInputs = VTVideoConnections::masked(attributes->integer(id("vicn")).value_or(0));
        shot.availableOutputs = VTVideoConnections::masked(attributes->integer(id("vocn")).value_or(0));
        shot.modelName = attributes->text(id("mdln")).value_or(QString());
    }
    if (const std::unique_ptr<Backend::Configuration> configuration = device.configuration()) {
        shot.currentInput = VTVideoConnections::masked(configuration->integer(id("vicn")).value_or(0));
        if (shot.availableOutputs != 0) {
            for (const FlagSetting &row : flagSettings()) {
                if (const std::optional<QString> value = settingValueFor(*configuration, row))
                    shot.outputSettings.insert(row.key, *value);
            }
            if (const std::optional<qint64> idle = configuration->integer(id("voio")))
                shot.outputSettings.insert(VTOutputIdle,
                                           *idle == id("blac") ? QStringLiteral("Black")
                                                               : QStringLiteral("Last frame"));
            const std::optional<qint64> mode = configuration->integer(id("dvom"));
            QString name;
            shot.videoStandards = standardsFor(device, quint32(mode.value_or(0)), mode ? &name : nullptr);
            if (!name.isEmpty())
                shot.outputSettings.insert(VTOutputVideoStandard, name);
        }
    }
    const std::unique_ptr<Backend::Status> status = device.status();
    shot.signalLocked = status && status->flag(id("visl")).value_or(false);
    shot.persistentID = persistentIDFor(device);
    shot.busName = busNameFor(device);
    return shot;
}

bool DeckLinkBridge::setInput(VTVideoConnection connection, const QString &persistentID, Error *error)
{
    if (!isSingleConnection(connection))
        return fail(error, 1, QStringLiteral("That isn't a single video input."));
    std::optional<Error> refused;
    const bool found = withDevice(persistentID, [&](Backend::Device &device) {
        const std::unique_ptr<Backend::Configuration> configuration = device.configuration();
        if (!configuration)
            refused = failure(2, QStringLiteral("This device doesn't expose configuration."));
        else
            refused = failureForSet(configuration->setInteger(id("vicn"), qint64(connection)), *configuration,
                                    QStringLiteral("input"));
        return true;
    });
    if (!found)
        return detached(error);
    if (refused && error)
        *error = *refused;
    return !refused;
}

bool DeckLinkBridge::setOutputSetting(const QString &key, const QString &value, const QString &persistentID,
                                      Error *error)
{
    bool configured = true;
    bool known = true;
    std::optional<Error> refused;
    const bool found = withDevice(persistentID, [&](Backend::Device &device) {
        const std::unique_ptr<Backend::Configuration> configuration = device.configuration();
        if (!configuration) {
            configured = false;
            return true;
        }
        const std::optional<int> result = applySetting(device, *configuration, key, value);
        known = result.has_value();
        if (result)
            refused = failureForSet(*result, *configuration, QStringLiteral("setting"));
        return true;
    });
    if (!found)
        return detached(error);
    if (!configured)
        return noConfiguration(error);
    if (!known)
        return fail(error, 6, QStringLiteral("That isn't a setting this app knows how to change."));
    if (refused && error)
        *error = *refused;
    return !refused;
}

std::optional<DeckLinkBridge::Error> DeckLinkBridge::failureForSet(int result,
                                                                   Backend::Configuration &configuration,
                                                                   const QString &noun)
{
    // Written whatever the set's outcome, so that an accepted part is kept.
    const int written = configuration.writeToPreferences();
    if (result != 0)
        return failure(3, QStringLiteral("The device refused that ") + noun + QStringLiteral("."));
    if (written != 0)
        return failure(
            4,
            QStringLiteral("The ") + noun +
                QStringLiteral(" changed, but couldn't be saved — it will revert when the app quits."));
    return std::nullopt;
}

void DeckLinkBridge::installBackend(const Backend *backend)
{
    installedBackend = backend;
}

void DeckLinkBridge::install(const Source *source)
{
    installedSource = source;
}

void DeckLinkBridge::setSysfsRoot(const QString &root)
{
    sysfsRoot = root;
}
