#pragma once

#include <QString>

#include <optional>

// A password typed into a file-server address ("op:s3cret@nas/media",
// "ftp://op:pw@host:21/clips"). Passwords live only in the keyring, so every place that stores,
// exports, imports or shares an address takes it out first; all of them use this one reading,
// which finds the user information wherever the destination reader looks for a server.
namespace ServerPassword {

// The address without the password (the user and "@" stay), and the password when there was one.
struct Lifted {
    QString text;
    std::optional<QString> password;
    bool operator==(const Lifted &) const = default;
};

// Local paths ("/…", "~…", "file://…") carry no password and come back unchanged; so does every
// address without a ":" before the last "@" of its server part.
Lifted lift(const QString &address);

} // namespace ServerPassword
