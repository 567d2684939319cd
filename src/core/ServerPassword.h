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
// Not readable when a password is typed whose end no reading finds ("smb://op:pw/x@/media"):
// the text then keeps nothing from the first ":" of the user to the last "@", so that no part
// of the password is left, and such an address is refused where it is typed.
struct Lifted {
    QString text;
    std::optional<QString> password;
    bool readable = true;
    bool operator==(const Lifted &) const = default;
};

// Local paths ("/…", "~…", "file:…") carry no password and come back unchanged; so does every
// address whose user information holds no ":". The server part follows any scheme ("davs://",
// "smb:/", "smb:" typed without slashes, one never heard of) or the two slashes of
// "//server/…", after the white space and invisible characters a paste brings, and ends where
// serverPart says: the password runs from the first ":" to the last "@" of that part. The
// password comes back decoded ("p%40ss" is "p@ss"); the user stays as typed. Lifting never
// changes the server, the share or the path.
Lifted lift(const QString &address);

// Where an address's server part (the user information, the server and its port) lies in the
// text, the one reading the lifter and the destination reader share. It ends as URL readers
// end it, at the first "/", "?" or "#"; at a "\" too, the way a Windows path is written
// ("nas\media"), unless it comes before the user's "@", as a domain's does ("CORP\op@nas"). Where
// what URL readers would take for the server is none, a server whose "port" holds letters, the
// password holds one of those characters ("op:S3c#ret@nas") and the part runs to the first "@"
// a server follows. None for a local path and for an address that is not readable.
struct ServerPart {
    qsizetype start = 0;
    qsizetype end = 0;
};
std::optional<ServerPart> serverPart(const QString &address);

// The schemes of the servers a destination can name, by any name the file manager takes.
bool isServerScheme(QStringView name);
// Whether the text begins with one of those schemes typed without its slashes ("smb:nas",
// "davs:"), as against a server with a port ("ftp:21").
bool namesBareScheme(QStringView text);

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
