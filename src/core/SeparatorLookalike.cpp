#include "core/SeparatorLookalike.h"

#include <unicode/unistr.h>
#include <unicode/uspoof.h>

#include <algorithm>
#include <memory>

namespace {

struct SpoofCloser {
    void operator()(USpoofChecker *checker) const { uspoof_close(checker); }
};

// One checker for the process: its skeleton call is safe from any thread once it is open.
const USpoofChecker *checker()
{
    static const std::unique_ptr<USpoofChecker, SpoofCloser> opened = [] {
        UErrorCode status = U_ZERO_ERROR;
        USpoofChecker *made = uspoof_open(&status);
        return std::unique_ptr<USpoofChecker, SpoofCloser>(U_SUCCESS(status) ? made : nullptr);
    }();
    return opened.get();
}

QString skeleton(QChar c)
{
    if (!checker())
        return QString(c);
    const icu::UnicodeString typed(char16_t(c.unicode()));
    icu::UnicodeString folded;
    UErrorCode status = U_ZERO_ERROR;
    uspoof_getSkeletonUnicodeString(checker(), 0, typed, folded, &status);
    if (U_FAILURE(status))
        return QString(c);
    return QString(reinterpret_cast<const QChar *>(folded.getBuffer()), folded.length());
}

} // namespace

QString SeparatorLookalike::readings(QChar c)
{
    const QString compatible = QString(c).normalized(QString::NormalizationForm_KC);
    const QString confusable = skeleton(c);
    return compatible == confusable ? compatible : compatible + confusable;
}

bool SeparatorLookalike::isLookalike(QChar c, QStringView separators)
{
    if (c.unicode() < 0x80 || c.isSurrogate())
        return false;
    const QString read = readings(c);
    return std::ranges::any_of(read, [&](QChar m) { return separators.contains(m); });
}

bool SeparatorLookalike::readsAs(QChar c, QChar separator, QStringView separators)
{
    return c == separator || (isLookalike(c, separators) && readings(c).contains(separator));
}
