#pragma once

#include <QString>
#include <QStringList>

// The redactor's rules for URLs, mail addresses and host names, read in one pass each. As
// patterns they cost the square of a long run without spaces ("a.a.a…", "a-a-a…"): the engine
// tries every start against the whole run, and past some 64 K characters it gave up and left the
// rest of the text as it was. Each reads as the pattern beside it, leftmost match first.
namespace AddressNames {

// "\b([a-z][a-z0-9+.-]*)://(?!(?:[a-z0-9-]+\.)*(allowed)\b)[^\s"'<>]+" in any case, each
// replaced by "<scheme>://[server]".
QString hideUrls(const QString &text, const QStringList &allowedDomains);

// "[A-Z0-9._%+-]+@[A-Z0-9.-]+\.[A-Z]{2,}" in any case, each replaced by "[email]".
QString hideMailAddresses(const QString &text);

// "\b(?!(?:[a-z0-9-]+\.)*(allowed)\b)(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\.)+(endings)\b" in
// lower case, each replaced by "[host]".
QString hideHostNames(const QString &text, const QStringList &allowedDomains, const QStringList &endings);

} // namespace AddressNames
