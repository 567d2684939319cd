#pragma once

#include "core/ServerPassword.h"

#include <QString>

#include <optional>
#include <vector>

// Destination addresses as an operator may type or paste them, each with what is left of it once
// its password is taken out: every place that stores, exports, answers, imports or reports an
// address runs through this one table, so that each keeps exactly the same text.
namespace ServerAddressCases {

using ServerPassword::Reading;

struct Case {
    QString typed;
    QString kept;
    // The password taken out of an address read one way only; none when there is none.
    std::optional<QString> password;
    Reading reading = Reading::one;
};

// What of the typed text is gone from what is kept: the ":" and the password as typed, or for an
// address not read one way only what stood between its first ":" and its last "@".
inline QString removed(const Case &c)
{
    qsizetype same = 0;
    while (same < c.kept.size() && c.typed[same] == c.kept[same])
        ++same;
    qsizetype tail = 0;
    while (tail < c.kept.size() - same &&
           c.typed[c.typed.size() - 1 - tail] == c.kept[c.kept.size() - 1 - tail])
        ++tail;
    return c.typed.mid(same, c.typed.size() - same - tail);
}

inline const std::vector<Case> &all()
{
    static const std::vector<Case> cases{
        {"ftp://op:s3cret@10.0.0.5/clips", "ftp://op@10.0.0.5/clips", "s3cret"},
        {"op:s3cret@nas/media", "op@nas/media", "s3cret"},
        {"smb://op:pass word@nas/media", "smb://op@nas/media", "pass word"},
        {"ftp://op:50%off@nas/clips", "ftp://op@nas/clips", "50%off"},
        {"  SMB://op:pw@nas:445/media ", "  SMB://op@nas:445/media ", "pw"},
        {"smb:///op:pw@nas/media", "smb:///op@nas/media", "pw"},
        {"cifs://op:pw@nas", "cifs://op@nas", "pw"},
        {"smb://op:a:b@nas/share", "smb://op@nas/share", "a:b"},
        {"smb://op:p@ss@nas/share", "smb://op@nas/share", "p@ss"},
        {"ftp://op:@host", "ftp://op@host", ""},
        {"ftp://op@host:21/x", "ftp://op@host:21/x", std::nullopt},
        {"nas:445/media", "nas:445/media", std::nullopt},
        {"server/Media/Day 1/Cam A", "server/Media/Day 1/Cam A", std::nullopt},
        {"/media/op:pw@x", "/media/op:pw@x", std::nullopt},
        {"~op:pw@x/clips", "~op:pw@x/clips", std::nullopt},
        {"file://op:pw@x/clips", "file://op:pw@x/clips", std::nullopt},
        // Every scheme the file manager's Connect to Server offers, and one nobody knows.
        {"davs://op:pw@nas/media", "davs://op@nas/media", "pw"},
        {"DAV://op:pw@nas:8080", "DAV://op@nas:8080", "pw"},
        {"webdav://op:pw@nas/x", "webdav://op@nas/x", "pw"},
        {"sftp://op:pw@nas:22/clips", "sftp://op@nas:22/clips", "pw"},
        {"ftps://op:pw@nas/clips", "ftps://op@nas/clips", "pw"},
        {"x-new+v1.2://op:pw@nas/clips", "x-new+v1.2://op@nas/clips", "pw"},
        {"smb:/op:pw@nas/media", "smb:/op@nas/media", "pw"},
        {"//op:pw@nas/media", "//op@nas/media", "pw"},
        {"//op:pw@nas:445/media/Day 1", "//op@nas:445/media/Day 1", "pw"},
        {"//media/op:pw@x", "//media/op:pw@x", std::nullopt},
        {"smb://", "smb://", std::nullopt},
        {"", "", std::nullopt},
        // The server part ends at the first "/", "?" or "#": an "@" after it is a path's, a query's
        // or a fragment's, and a user name may hold "@" of its own.
        {"smb://nas#a:b@c", "smb://nas#a:b@c", std::nullopt},
        {"smb://nas?a:b@c", "smb://nas?a:b@c", std::nullopt},
        {"smb://op@example.com:pw@nas/x", "smb://op@example.com@nas/x", "pw"},
        {"smb://op@nas/media@2024", "smb://op@nas/media@2024", std::nullopt},
        {"davs://op@cloud.example.com/remote.php/dav/files/op@example.com/Footage",
         "davs://op@cloud.example.com/remote.php/dav/files/op@example.com/Footage", std::nullopt},
        {"smb://[fd00::5]/media@home", "smb://[fd00::5]/media@home", std::nullopt},
        {"smb://op%40home@nas/x", "smb://op%40home@nas/x", std::nullopt},
        // A "/", "?" or "#" typed into a password: the password runs on to the "@" a server
        // follows, where no URL reader takes what comes before it for a port.
        {"smb://op:Sw0rd/fish@nas/media", "smb://op@nas/media", "Sw0rd/fish"},
        {"smb://op:S3c#ret@nas/media", "smb://op@nas/media", "S3c#ret"},
        {"smb://op:S3c?ret@nas:445/media", "smb://op@nas:445/media", "S3c?ret"},
        {"smb://op:S3c#ret@[fd00::5]/media", "smb://op@[fd00::5]/media", "S3c#ret"},
        {"smb://nas:abc/media", "smb://nas:abc/media", std::nullopt},
        // Windows' "\" ends the server part after the user's "@", and is a domain's before it,
        // whatever the password holds.
        {"smb://CORP\\op:pw@nas/media", "smb://CORP\\op@nas/media", "pw"},
        {"smb://CORP\\op:PWt/x@nas/share", "smb://CORP\\op@nas/share", "PWt/x"},
        {"smb://CORP\\op:PWu#x@nas/share", "smb://CORP\\op@nas/share", "PWu#x"},
        {"//CORP\\op:PWv?x@nas/share", "//CORP\\op@nas/share", "PWv?x"},
        {"smb://CORP\\op:1234/x@nas/share", "smb://CORP\\op@nas/share", "1234/x"},
        {"smb://nas\\media\\a:b", "smb://nas\\media\\a:b", std::nullopt},
        // An e-mail login: its "@" is the user's, and the password after it may hold a "/".
        {"davs://op@example.com:PWx/x@cloud.example.com/dav", "davs://op@example.com@cloud.example.com/dav",
         "PWx/x"},
        // A known scheme typed without its slashes is the scheme, never a user called that.
        {"smb:op:S3cret@nas/media", "smb:op@nas/media", "S3cret"},
        {"davs:op:pw@nas", "davs:op@nas", "pw"},
        {"ftp:21/in", "ftp:21/in", std::nullopt},
        // Bracketed addresses: their colons belong to the server, with a password or without.
        {"smb://[fd00::5]:445/media@home", "smb://[fd00::5]:445/media@home", std::nullopt},
        {"//[fd00::5]/a:b@c", "//[fd00::5]/a:b@c", std::nullopt},
        {"smb://op@[fd00::5]/x", "smb://op@[fd00::5]/x", std::nullopt},
        {"smb://op:a:b@[fd00::5]", "smb://op@[fd00::5]", "a:b"},
        {"ftp://op:pw@host /x", "ftp://op@host /x", "pw"},
        // Percent-encoded characters are data: the password comes out decoded once, and one in
        // the user's name ends nothing.
        {"smb://op:p%40ss@nas/x", "smb://op@nas/x", "p@ss"},
        {"ftp://op:50%25off@nas/clips", "ftp://op@nas/clips", "50%off"},
        {"ftp://op:100%25%2541@nas", "ftp://op@nas", "100%%41"},
        {"smb://op:p%C3%A9%2Fx%3a@nas", "smb://op@nas", "p\u00E9/x:"},
        {"smb://op:%zz%4@nas", "smb://op@nas", "%zz%4"},
        {"smb://op:hun%74er2@[fd00::5]/Media", "smb://op@[fd00::5]/Media", "hunter2"},
        {"smb://a%2Fb:secret@nas/share", "smb://a%2Fb@nas/share", "secret"},
        {"ftp://op%2f:pw@h/x", "ftp://op%2f@h/x", "pw"},
        {"smb://op%40home:pw@nas/x", "smb://op%40home@nas/x", "pw"},
        {"smb://op:pw%40nas/x", "smb://op:pw%40nas/x", std::nullopt},
        // What a paste brings along unseen in front of the address or after it.
        {"\u200Bsmb://op:pw@nas/media", "\u200Bsmb://op@nas/media", "pw"},
        {"\u200Bsmb://op:pw@nas/media\u00A0", "\u200Bsmb://op@nas/media\u00A0", "pw"},
        {"\uFEFFop:pw@nas/media", "\uFEFFop@nas/media", "pw"},
        {"\u00A0\u2060 ftp://op:pw@nas\r\n", "\u00A0\u2060 ftp://op@nas\r\n", "pw"},
        {"\u200E//op:pw@nas", "\u200E//op@nas", "pw"},
        {"\u200B/media/op:pw@x", "\u200B/media/op:pw@x", std::nullopt},
        {"\uFEFF/srv/clips\r\n", "\uFEFF/srv/clips\r\n", std::nullopt},
        // An "@" in the path, and none after a port, with no password typed: the server part ends
        // where URL readers end it.
        {"smb://op@nas:445/media/Day 1", "smb://op@nas:445/media/Day 1", std::nullopt},
        // No server follows any "@" that could end the password.
        {"smb://op:pw/x@/media", "smb://op:x/x@/media", std::nullopt, Reading::noEnd},
        {"smb://op:S3c#ret@@", "smb://op:x#x@@", std::nullopt, Reading::noEnd},
        {"//op:a?b@ nas/x", "//op:x?x@ nas/x", std::nullopt, Reading::noEnd},
        {"smb://op:pw@/share", "smb://op:x@/share", std::nullopt, Reading::noEnd},
        // What follows a ":" may be a port or a password that holds a "/", with a user before the
        // server or none, and with a port written or left empty: either reading would hand the
        // other's text to the wrong place.
        {"ftp://admin:2024/Show@10.0.0.5/clips", "ftp://admin:0/x@10.0.0.5/clips", std::nullopt,
         Reading::twoWays},
        {"smb://op:1234/5678@nas/media", "smb://op:0/0@nas/media", std::nullopt, Reading::twoWays},
        {"smb://op:1234/5678@nas:/media", "smb://op:0/0@nas:/media", std::nullopt, Reading::twoWays},
        {"ftp://nas:2121/Day@2/clips", "ftp://nas:0/x@2/clips", std::nullopt, Reading::twoWays},
        {"smb://nas:/media@2024/clips", "smb://nas:/x@2024/clips", std::nullopt, Reading::twoWays},
        {"davs://cloud.example.com:8443/remote.php/dav/files/op@example.com/Footage",
         "davs://cloud.example.com:0/x/x/x/x@example.com/Footage", std::nullopt, Reading::twoWays},
        {"ftp://op@example.com:2024/Show@10.0.0.5/clips", "ftp://op@example.com:0/x@10.0.0.5/clips",
         std::nullopt, Reading::twoWays},
        {"ftp://op@nas:2121/Day@2/clips", "ftp://op@nas:0/x@2/clips", std::nullopt, Reading::twoWays},
        {"smb://op@nas:445/a:b@c", "smb://op@nas:0/x:x@c", std::nullopt, Reading::twoWays},
        // An "@" after a port ends a password even before a server with a mistyped port or none.
        {"ftp://host:21/a@b:c", "ftp://host:0/x@b:c", std::nullopt, Reading::twoWays},
        {"smb://op:1234/5678@nas:x/share", "smb://op:0/0@nas:x/share", std::nullopt, Reading::twoWays},
        {"davs://op@cloud.example.com:8443/remote.php/dav/files/op@example.com/Footage",
         "davs://op@cloud.example.com:0/x/x/x/x@example.com/Footage", std::nullopt, Reading::twoWays},
        // Digits before a "#" or "?" are a port with a fragment or a query to URL readers, and the
        // start of a password to a reading that runs on to the "@", with an e-mail login or none.
        {"smb://op:1234#5678@nas/media", "smb://op:0#0@nas/media", std::nullopt, Reading::twoWays},
        {"smb://op:77?x@nas/media", "smb://op:0?x@nas/media", std::nullopt, Reading::twoWays},
        {"smb://op@example.com:1234#5678@nas/media", "smb://op@example.com:0#0@nas/media", std::nullopt,
         Reading::twoWays},
        {"smb://op@example.com:77?x@nas/media", "smb://op@example.com:0?x@nas/media", std::nullopt,
         Reading::twoWays},
        // The password may end at more than one "@" a server follows, before the path or in it.
        {"smb://op:p@ss/x@nas/share", "smb://op:x@x/x@nas/share", std::nullopt, Reading::manyEnds},
        {"smb://op:p@ss/w0rd@nas/media", "smb://op:x@x/x@nas/media", std::nullopt, Reading::manyEnds},
        {"smb://op:pw@nas/media@2024", "smb://op:x@x/x@2024", std::nullopt, Reading::manyEnds},
        {"smb://op:pw@nas?at=a@b", "smb://op:x@x?*@b", std::nullopt, Reading::manyEnds},
        {"smb://op:pw@nas:?q=a@b", "smb://op:x@x:?*@b", std::nullopt, Reading::manyEnds},
        {"ftp://op:x/y@nas:445/media@2024", "ftp://op:x/x@x:0/x@2024", std::nullopt, Reading::manyEnds},
        {"ftp://op:a/b@c@nas/in@2", "ftp://op:x/x@x@x/x@2", std::nullopt, Reading::manyEnds},
        {"smb://op:S3cret@nas\\media\\clips@2024", "smb://op:x@x\\x\\x@2024", std::nullopt,
         Reading::manyEnds},
        {"ftp://op:pw@[fe80::1]:21/in@2", "ftp://op:x@[0::0]:0/x@2", std::nullopt, Reading::manyEnds},
        {"ftp://op:s3cret%40x@[fd00::5]:21/in@2", "ftp://op:x@[0::0]:0/x@2", std::nullopt, Reading::manyEnds},
        {"davs://op:pw@cloud.example.com/remote.php/dav/files/op@example.com/Footage",
         "davs://op:x@x/x/x/x/x@example.com/Footage", std::nullopt, Reading::manyEnds},
        // A character some readers take for a separator and others keep.
        {"smb://op:S3cret\uFF20nas/share", "smb://op:x\uFF20nas/share", std::nullopt, Reading::lookalike},
        {"smb://op\uFF1AS3cret@nas/share", "smb://op\uFF1Ax@nas/share", std::nullopt, Reading::lookalike},
        {"smb://op:S3c\uFF0Fret@nas/share", "smb://op:x\uFF0Fx@nas/share", std::nullopt, Reading::lookalike},
        {"smb://op:S3cret\uFE6Bnas/share", "smb://op:x\uFE6Bnas/share", std::nullopt, Reading::lookalike},
        {"smb://op\u2236S3cret@nas/share", "smb://op\u2236x@nas/share", std::nullopt, Reading::lookalike},
        {"smb://op\uA789S3cret@nas/share", "smb://op\uA789x@nas/share", std::nullopt, Reading::lookalike},
        {"smb://op%3AS3cret@nas/share", "smb://op%3Ax@nas/share", std::nullopt, Reading::lookalike},
        {"smb://op%3apw@nas/media", "smb://op%3ax@nas/media", std::nullopt, Reading::lookalike},
        // A bracket that encloses no server's address.
        {"smb://[op:S3cret@nas/share", "smb://[op:x@nas/share", std::nullopt, Reading::bracket},
        {"ftp://op:pw@[fd00::5/x", "ftp://op:x@[fd00::5/x", std::nullopt, Reading::bracket},
        {"smb://[op:S3cret]@nas/share", "smb://[op:x]@nas/share", std::nullopt, Reading::bracket},
        // What stands before "://" is no scheme: one reader takes it for a server, another the
        // text after it.
        {"sm[b://op:S3cret@nas/media", "sm[b://op:x@nas/media", std::nullopt, Reading::notScheme},
        {"sm@b://op:S3cret@nas/media", "sm@b://op:x@nas/media", std::nullopt, Reading::notScheme},
        {"sm/b://op:S3cret@nas/media", "sm/b://op:x@nas/media", std::nullopt, Reading::notScheme},
        {"://op:S3cret@nas/media", "://op:x@nas/media", std::nullopt, Reading::notScheme},
        {"smb\u200B://op:S3cret@nas/media", "smb\u200B://op:x@nas/media", std::nullopt, Reading::notScheme},
        {"smb ://op:S3cret@nas/media", "smb ://op:x@nas/media", std::nullopt, Reading::notScheme},
    };
    return cases;
}

} // namespace ServerAddressCases
