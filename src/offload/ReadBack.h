#pragma once

#include <QList>
#include <QString>

#include <optional>

// How strongly a landed copy was proved: every byte read back, or three windows of a big clip.
enum class ClipProof { unstated, sampled, whole };

namespace ClipProofText {
QString text(ClipProof proof); // "", "sampled", "whole"
std::optional<ClipProof> parse(const QString &text); // none for any other text
} // namespace ClipProofText

// The byte ranges of a clip that are read back after a copy: the whole clip up to 24 MiB, else
// an 8 MiB head, middle and tail, so proving a copy costs at most 24 MiB of reading.
namespace ReadBack {

inline constexpr qint64 windowBytes = 8 * 1024 * 1024;
inline constexpr qint64 wholeLimit = 3 * windowBytes;

// A half-open byte range [lower, upper).
struct Window {
    qint64 lower = 0;
    qint64 upper = 0;
    qint64 length() const { return upper - lower; }
    bool operator==(const Window &) const = default;
};

QList<Window> windows(qint64 size);
bool isWhole(qint64 size);
// Bytes the windows of a clip of this size cover.
qint64 checkShare(qint64 size);

} // namespace ReadBack
