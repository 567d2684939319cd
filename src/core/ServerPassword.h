#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// A password typed into a file-server address ("op:s3cret@nas/media",
// "ftp://op:pw@host:21/clips"). Passwords live only in the keyring, so every place that stores,
// exports, imports or shares an address takes it out first; all of them use this one reading,
// which finds the user information wherever an address can name a server, in every form the
// destination reader takes and in the ones it refuses.
namespace ServerPassword {

// The address without the password (the user and "@" stay), and the password when there was one.
struct Lifted {
    QString text;
    std::optional<QString> password;
    bool operator==(const Lifted &) const = default;
};

// Local paths ("/…", "~…", "file:…") carry no password and come back unchanged; so does every
// address whose user information holds no ":". The server part follows any scheme ("davs://",
// "smb:/", one never heard of) or the two slashes of "//server/…", after the white space and
// invisible characters a paste brings, and runs to the first "/", "?" or "#", as a URL reader
// reads it: the password runs from the first ":" to the last "@" of that part. The password
// comes back decoded ("p%40ss" is "p@ss"); the user stays as typed.
Lifted lift(const QString &address);

// The user typed before the server ("op" of "smb://op:pw@nas/media"); empty when there is none.
QString user(const QString &address);

// The scheme a text begins with, as typed: letters, digits, "+", "-" and "." after a first
// letter, then ":" and at least one "/". Empty when there is none, as in "op:pw@nas" or
// "nas:445/media", which name a server and not a scheme.
QStringView scheme(QStringView text);

// The address without what a paste brings at either end unseen: white space of every kind
// (no-break spaces, line breaks), zero-width characters, byte-order marks and control characters.
QString trimmed(const QString &address);

} // namespace ServerPassword
