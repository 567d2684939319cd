#pragma once

#include "core/Json.h"

#include <utility>

namespace Json {

// Reads the fields of one object in order and keeps the first failure, so that a fromJson reads
// its fields one after the other and checks once, reporting the same failure as stopping at the
// first bad field would. After a failure the reader hands out empty values, so the code between
// the reads and the check must only compute, never act on what it read.
//     Json::Fields read;
//     const qint64 index = read(Json::requiredInteger(object, QLatin1StringView("index")));
//     const auto kind = read(kindFromRaw(kindText), QLatin1StringView("kind"), QLatin1StringView("a kind"));
//     if (!read)
//         return read.failure();
class Fields {
public:
    template <typename T>
    T operator()(Result<T> &&result)
    {
        if (result)
            return std::move(*result);
        fail(result.error());
        return T{};
    }

    // A conversion that found no value fails as a value of the wrong type under key.
    template <typename T>
    T operator()(std::optional<T> &&value, QLatin1StringView key, QLatin1StringView expected)
    {
        if (value)
            return std::move(*value);
        if (!failure_)
            failure_ = wrongType(key, expected);
        return T{};
    }

    // Records a failure of the caller's own, unless an earlier field failed first.
    void fail(const QString &failure)
    {
        if (!failure_)
            failure_ = failure;
    }

    explicit operator bool() const { return !failure_; }
    std::unexpected<QString> failure() const { return std::unexpected(failure_.value_or(QString())); }

private:
    std::optional<QString> failure_;
};

} // namespace Json
