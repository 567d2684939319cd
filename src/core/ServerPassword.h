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

// How an address's password can be told from the rest of it.
enum class Reading {
    one, // one way only, or there is no password
    // A password may be typed but no server follows any "@" that could end it
    // ("smb://op:pw/x@/media", "smb://op:pw@/share").
    noEnd,
    // What follows the server's ":" may be its port or the start of a password holding a "/"
    // ("ftp://nas:2121/Day@2/clips", "ftp://op@example.com:2024/x@nas/clips").
    twoWays,
    // The password may end at more than one "@" a server follows ("smb://op:p@ss/x@nas/share").
    manyEnds,
    // A character some readers take for ":", "@", "/" or another separator and others keep as
    // it is ("smb://op:S3cret＠nas/share").
    lookalike,
    // A "[" or "]" that does not enclose a server's address ("smb://[op:S3cret@nas/share").
    bracket,
    // What comes before "://" is no scheme ("sm[b://op:pw@nas", "smb ://op:pw@nas", "://…").
    notScheme,
    // Other URL readers name another server, user or port than this reading does
    // ("smb://op:1234#5678@nas:x/media@cam/clips", where they read "op" and port 1234).
    readersDiffer,
    // A user or a port is typed, but no server ("//op@/share", "nfs://:").
    noServer,
};

// The address without the password (the user and "@" stay), and the password when there was one.
// An address read other than one way only keeps none of what may be a password: from its first
// ":" to its last "@", every run of other characters becomes "0" (digits), "x" (what a server's
// name may hold), " " (blanks) or "*", so that what is kept is refused again for the same reason
// wherever it goes, and lifting it again changes nothing.
struct Lifted {
    QString text;
    std::optional<QString> password;
    Reading reading = Reading::one;
    bool readable() const { return reading == Reading::one; }
    bool operator==(const Lifted &) const = default;
};

// Local paths ("/…", "~…", "file:…") carry no password and come back unchanged; so does every
// address whose user information holds no ":". The server part follows any scheme ("davs://",
// "smb:/", "smb:" typed without slashes, one never heard of) or the two slashes of
// "//server/…", after the white space and invisible characters a paste brings, and ends where
// serverPart says. The password comes back decoded ("p%40ss" is "p@ss"); the user stays as
// typed. Lifting never changes the scheme, the server, the share or the path.
Lifted lift(const QString &address);

// Why an address not read one way only cannot be used, as a sentence that tells the operator what
// to type instead; none for an address read one way only. The editor refuses such an address with
// it, and a destination stored before it was refused says it.
std::optional<QString> refusal(const QString &address);

// Where an address's server part (the user information, the server and its port) lies in the
// text, the one reading the lifter and the destination reader share. The server part ends where
// every reader ends it, or the address is not read one way only: a password begins at the first
// ":" before the first "/", "?" or "#" and may run to any "@" a server follows, so it may hold any
// of them ("op:S3c#ret@nas", "op:Sw0rd/fish@nas"); a user may be a domain's ("CORP\op:pw@nas")
// or an e-mail address ("op@example.com:pw@nas"); a ":" with digits or nothing after it up to
// the path may be a port's. Exactly one of these readings must name a server, a host's name or
// address, and Qt's and libcurl's URL readers, where they read the address at all, must name the
// same user, host and port; what is kept once the password is lifted reads so again. With no password
// the part ends as URL readers end it, at the first "/", "?" or "#", or at a "\" that writes a
// Windows path ("nas\media"). None for a local path and for an address not read one way only.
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
