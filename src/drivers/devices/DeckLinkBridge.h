#pragma once

#include "drivers/devices/VTCaptureDevice.h"

#include <QList>

#include <functional>
#include <memory>
#include <optional>

// The only place that talks to the capture-card vendor's DeckLink driver. It turns the driver's
// devices into plain snapshots and makes the few changes the program makes to a card: the video
// input and a handful of output settings. It keeps nothing between calls: every operation lists
// the attached devices afresh and lets go of every device interface before it returns.
//
// The driver's library is looked up at run time and never shipped. Its interfaces are reached
// through `Backend`, named after the calls used; the program carries no binding to the vendor's
// own interface definitions, so with the library installed the driver is reported available and
// no device is listed. Tests install a backend of their own.
class DeckLinkBridge {
public:
    // A four-character identifier of the driver, first character in the most significant byte.
    static constexpr quint32 fourCC(const char (&id)[5])
    {
        return quint32(quint8(id[0])) << 24 | quint32(quint8(id[1])) << 16 | quint32(quint8(id[2])) << 8 |
            quint32(quint8(id[3]));
    }

    // The driver's calls the bridge makes. A result code of 0 is success. An interface that could
    // not be obtained is null; releasing an interface is destroying it.
    class Backend {
    public:
        struct DisplayMode {
            std::optional<QString> name; // none when it cannot be read
            quint32 id = 0;
        };
        class Attributes {
        public:
            virtual ~Attributes() = default;
            virtual std::optional<qint64> integer(quint32 id) const = 0;
            virtual std::optional<QString> text(quint32 id) const = 0;
        };
        class Configuration {
        public:
            virtual ~Configuration() = default;
            virtual std::optional<qint64> integer(quint32 id) const = 0;
            virtual std::optional<bool> flag(quint32 id) const = 0;
            virtual int setInteger(quint32 id, qint64 value) = 0;
            virtual int setFlag(quint32 id, bool value) = 0;
            virtual int writeToPreferences() = 0;
        };
        class Status {
        public:
            virtual ~Status() = default;
            virtual std::optional<bool> flag(quint32 id) const = 0;
        };
        class Output {
        public:
            virtual ~Output() = default;
            // The display mode iterator run to its end; none when it cannot be had.
            virtual std::optional<QList<DisplayMode>> displayModes() const = 0;
        };
        class Device {
        public:
            virtual ~Device() = default;
            virtual std::optional<QString> displayName() const = 0;
            virtual std::unique_ptr<Attributes> attributes() const = 0;
            virtual std::unique_ptr<Configuration> configuration() const = 0;
            virtual std::unique_ptr<Status> status() const = 0;
            virtual std::unique_ptr<Output> output() const = 0;
        };
        class Iterator {
        public:
            virtual ~Iterator() = default;
            virtual std::unique_ptr<Device> next() = 0; // null ends the list
        };

        virtual ~Backend() = default;
        // None when the driver is not installed.
        virtual std::unique_ptr<Iterator> createIterator() const = 0;
        // False when the driver is installed but its devices cannot be reached from here, so an
        // empty list says nothing about what is attached.
        virtual bool listsDevices() const { return true; }
    };

    // The attached-device listing alone, for the registry's tests; installed, it answers
    // `driverAvailable` and `devices` in place of the backend.
    class Source {
    public:
        virtual ~Source() = default;
        virtual bool driverAvailable() const = 0;
        virtual QList<VTCaptureDevice> devices() const = 0;
    };

    // A refused change; the description is the operator's sentence.
    struct Error {
        QString domain;
        int code = 0;
        QString description;
        bool operator==(const Error &) const = default;
    };

    // One output setting that is a driver configuration flag.
    struct FlagSetting {
        quint32 flag;
        QString key;
        QString on;
        QString off;
    };

    DeckLinkBridge() = delete;

    static bool driverAvailable();
    // Whether `devices` can tell an attached device from a missing one.
    static bool canListDevices();
    static QList<VTCaptureDevice> devices();
    static std::optional<VTCaptureDevice> deviceWithPersistentID(const QString &persistentID);
    // The body's answer for the device of that ID; false when none is attached.
    static bool withDevice(const QString &persistentID, const std::function<bool(Backend::Device &)> &body);
    static VTCaptureDevice snapshot(const Backend::Device &device);
    static QString persistentIDFor(const Backend::Device &device);
    static QString busNameFor(const Backend::Device &device);
    static bool hasTunnelledBlackmagicDevice();
    static QStringList standardsFor(const Backend::Device &device, quint32 current, QString *currentName);
    static bool setInput(VTVideoConnection connection, const QString &persistentID, Error *error = nullptr);
    static bool setOutputSetting(const QString &key, const QString &value, const QString &persistentID,
                                 Error *error = nullptr);
    static std::optional<Error> failureForSet(int result, Backend::Configuration &configuration,
                                              const QString &noun);

    static const QList<FlagSetting> &flagSettings();

    // Install for the whole process (tests only); nullptr restores the driver's own.
    static void installBackend(const Backend *backend);
    static void install(const Source *source);
    // Where the PCI devices are read for the tunnelled-device test ("/sys" unless a test says).
    static void setSysfsRoot(const QString &root);
};
