#pragma once

#include <QLocale>
#include <QString>

#include <optional>

// How full one recording medium is: a disk in a deck's slot, or the volume an offload copies to.
// Built only from a total of at least 1 and a free count of at least 0.
struct DriveCapacity {
    qint64 free = 0;
    qint64 total = 1;

    bool operator==(const DriveCapacity &) const = default;

    // From the reported byte counts; none unless both read as integers, total ≥ 1 and free ≥ 0.
    static std::optional<DriveCapacity> read(const std::optional<QString> &free,
                                             const std::optional<QString> &total);

    qint64 usedBytes() const { return total - free; }
    // In 0 … 1; more free than total counts as empty.
    double usedShare() const;
    bool isNearlyFull() const { return usedShare() >= 0.9; }
    // "0%", "<0.1%", one decimal in the locale's own form below 0.95 %, whole percent from there.
    QString percentText(const QLocale &locale = QLocale()) const;
    QString percentSpoken(const QLocale &locale = QLocale()) const;
};
