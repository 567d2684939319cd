#pragma once

#include <QHostAddress>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringView>

#include <optional>

// One IPv4 address of one active interface of this computer. An interface with two IPv4
// addresses appears twice, with the same name.
struct NetworkInterface {
    QString name;
    QString address; // dotted decimal
    QString netmask; // dotted decimal; "255.255.255.0" when the system reports none
    QString broadcast; // the directed broadcast address, or a copy of address
    bool isWiFi = false; // the kernel marks the interface as wireless
    bool isLoopback = false;

    bool operator==(const NetworkInterface &) const = default;

    // One address of one interface as the system reports it, before any choosing.
    struct SystemAddress {
        QString interface;
        QHostAddress address;
        QHostAddress netmask; // null when the system reports none
        bool up = false;
        bool loopback = false;
    };

    // The active IPv4 interfaces without loopback, sorted by name.
    static QList<NetworkInterface> all();
    // Install for the whole process (tests only): `all` answers this list; nullptr restores the
    // system's.
    static void install(const QList<NetworkInterface> *interfaces);
    // The same choice made from a given address list, with wireless marks read under sysRoot.
    static QList<NetworkInterface> fromSystem(const QList<SystemAddress> &addresses, const QString &sysRoot);

    // A host address on the interface's subnet that is neither its own nor in `avoiding`, tried
    // from network + startingAt upward and wrapping around; none when every one is taken.
    static std::optional<QString> candidateAddress(const NetworkInterface &on, const QSet<QString> &avoiding,
                                                   int startingAt);

    static QString dotted(quint32 address);
    // A dotted address as a number, the first part most significant; none unless exactly four
    // numbers below 256 remain after dropping empty and non-numeric parts.
    static std::optional<quint32> ipv4(QStringView text);
};

size_t qHash(const NetworkInterface &interface, size_t seed = 0);
