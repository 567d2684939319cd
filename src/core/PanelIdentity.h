#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <optional>

// A hardware panel connected through the panel proxy: its address, and a name once one is known.
// The route log carries it to say which panel made a change.
struct PanelIdentity {
    // Where a panel's name came from.
    enum class NameSource {
        // The operator's label for the panel's address.
        operatorLabel,
        // The network's own name for the address, from a reverse lookup.
        network,
    };

    // Dotted IPv4, an IPv4-mapped IPv6 address in its IPv4 form, other IPv6 without a zone suffix.
    QString address;
    std::optional<QString> name;
    // Absent while there is no name.
    std::optional<NameSource> nameSource;

    bool operator==(const PanelIdentity &) const = default;

    // "the panel at 10.0.0.5", followed by " (Desk A)" when a name is known.
    QString prose() const;

    // Drops control and format characters, keeps the first 64 code points and trims spaces and
    // tabs, so that a label or a looked-up name is safe to show and to log on one line.
    static QString sanitized(QStringView text);

    // "operatorLabel" or "network".
    static QString rawValue(NameSource source);
    // None for a text that is no case name.
    static std::optional<NameSource> nameSourceFromRaw(QStringView text);
};

inline size_t qHash(PanelIdentity::NameSource source, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(source), seed);
}

size_t qHash(const PanelIdentity &identity, size_t seed = 0) noexcept;
