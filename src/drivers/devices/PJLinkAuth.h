#pragma once

#include <QString>

#include <optional>

// The projector's greeting and the answer to its challenge.
namespace PJLinkAuth {

struct Banner {
    bool challenge = false; // false: the projector asks for no password
    QString random; // the challenge's eight hexadecimal digits
    bool operator==(const Banner &) const = default;
};

// None for a greeting that is not PJLink's.
std::optional<Banner> banner(const QString &greeting);
// MD5 of the random text followed at once by the password, in 32 lower-case hexadecimal digits.
QString digest(const QString &random, const QString &password);

} // namespace PJLinkAuth
