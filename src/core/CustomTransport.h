#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// The byte transport of a custom device or of a camera head; saved by case name.
enum class CustomTransport {
    tcp,
    udp,
};

inline size_t qHash(CustomTransport transport, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(transport), seed);
}

namespace CustomTransports {

QString rawValue(CustomTransport transport);
// None for a text that is no case name (letter case counts).
std::optional<CustomTransport> fromRaw(QStringView text);

} // namespace CustomTransports
