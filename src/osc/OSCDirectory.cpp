/*
 * Translates between the names people give things and the words used in OSC addresses, in both
 * directions. The constructor derives a token from each entry's name and indexes entries by id and
 * by token; addressToken then writes an address word and resolve reads one back. A token is used
 * only while exactly one entry has it, otherwise the id stands in. Ports are resolved from a list
 * the caller passes in, not from these indexes.
 */
#include "osc/OSCDirectory.h"

#include "core/Port.h"
#include "core/PortNumbers.h"
#include "core/TextRules.h"

#include <QStringList>

namespace {

// Includes the wildcards OSCCommandParser refuses and the slash that splits words, so a token can
// stand in an address as one word. The space is absent because token turns it into an underscore.
bool isForbidden(QChar c)
{
    switch (c.unicode()) {
    case u'#':
    case u'*':
    case u',':
    case u'/':
    case u'?':
    case u'[':
    case u']':
    case u'{':
    case u'}':
        return true;
    default:
        return c.unicode() < 32;
    }
}

bool sameIgnoringCase(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

OSCDirectory::OSCDirectory(QList<Entry> entries, QString noun)
    : entries_(std::move(entries))
    , noun_(std::move(noun))
{
    tokens_.reserve(entries_.size());
    for (qsizetype i = 0; i < entries_.size(); ++i) {
        index_.insert(entries_[i].id, i);
        // Appended even when the name gives no token, so that positions in tokens_ and entries_
        // stay the same.
        tokens_.append(token(entries_[i].name));
        if (tokens_.last())
            byToken_[*tokens_.last()].append(i);
    }
}

// Without braces the text is 36 characters long, the length resolve tests for.
QString OSCDirectory::idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

// "Studio Deck 1" becomes "studio_deck_1". Different names can meet in one token, as "Deck A" and
// "deck_a" do.
std::optional<QString> OSCDirectory::token(const QString &name)
{
    const QString trimmed = OSCText::trimmedBlanksAndBreaks(name);
    if (trimmed.isEmpty() || std::any_of(trimmed.begin(), trimmed.end(), isForbidden))
        return std::nullopt;
    QString result = trimmed;
    result.replace(u' ', u'_');
    return result.toLower();
}

QString OSCDirectory::addressToken(const QUuid &id) const
{
    const auto found = index_.constFind(id);
    if (found == index_.constEnd())
        return idText(id);
    const std::optional<QString> &tokenOf = tokens_[*found];
    // A shared token would be refused by resolve as ambiguous, so the id is given instead.
    if (!tokenOf || byToken_.value(*tokenOf).size() != 1)
        return idText(id);
    return *tokenOf;
}

std::expected<QUuid, OSCRefusal> OSCDirectory::resolve(const QString &word) const
{
    if (word.size() == 36) {
        const QUuid id = QUuid::fromString(word);
        // Text of 36 characters that is no id parses to the null id and is tried as a name below.
        if (!id.isNull()) {
            if (index_.contains(id))
                return id;
            return std::unexpected(OSCRefusal{QStringLiteral("No ") + noun_ + QStringLiteral(" has the id ") +
                                              word + QStringLiteral(".")});
        }
    }
    // Tokens are stored in lower case, so the word is lowered to match. Entries without a token
    // are not found here, only by id.
    const QList<qsizetype> matches = byToken_.value(word.toLower());
    if (matches.size() == 1)
        return entries_[matches.front()].id;
    if (matches.isEmpty())
        return std::unexpected(OSCRefusal{QStringLiteral("No ") + noun_ + QStringLiteral(" is called “") +
                                          word + QStringLiteral("”. Spaces in a name are written as _.")});
    QStringList list;
    for (qsizetype at : matches)
        list.append(QStringLiteral("“") + entries_[at].name + QStringLiteral("” (") +
                    idText(entries_[at].id) + QStringLiteral(")"));
    return std::unexpected(OSCRefusal{QString::number(matches.size()) + QStringLiteral(" ") + noun_ +
                                      QStringLiteral("s are called “") + word + QStringLiteral("”: ") +
                                      list.join(QStringLiteral(", ")) +
                                      QStringLiteral(". Use the id form to say which.")});
}

std::expected<int, OSCRefusal> OSCDirectory::resolvePort(const OSCPortRef &ref, const QList<Port> &ports,
                                                         const PortNumbers &numbers, const QString &noun,
                                                         const QString &device)
{
    if (const auto *number = std::get_if<qint64>(&ref.value)) {
        const std::optional<qsizetype> at = numbers.find(*number);
        // The position is trusted only if it lies inside this list and the port there bears the
        // number, so a table that does not fit the list gives a refusal, not a wrong port.
        if (at && *at < ports.size() && ports[*at].number() == *number)
            return ports[*at].index;
        return std::unexpected(OSCRefusal{device + QStringLiteral(" has no ") + noun.toLower() +
                                          QStringLiteral(" ") + QString::number(*number) +
                                          QStringLiteral(".")});
    }
    const QString word = noun.toLower();
    const QString &label = std::get<QString>(ref.value);
    QList<const Port *> matches;
    for (const Port &port : ports) {
        // Only the port's side is trimmed here; portRef has already trimmed the label it makes and
        // never makes an empty one, so such a reference does not match unlabelled ports.
        if (sameIgnoringCase(trimBlanks(port.label), label))
            matches.append(&port);
    }
    if (matches.size() == 1)
        return matches.front()->index;
    if (matches.isEmpty())
        return std::unexpected(OSCRefusal{device + QStringLiteral(" has no ") + word +
                                          QStringLiteral(" labelled “") + label + QStringLiteral("”.")});
    QStringList shown;
    for (const Port *port : matches)
        shown.append(QString::number(port->number()));
    return std::unexpected(OSCRefusal{QString::number(matches.size()) + QStringLiteral(" ") + word +
                                      QStringLiteral("s on ") + device + QStringLiteral(" are labelled “") +
                                      label + QStringLiteral("” (") + shown.join(QStringLiteral(", ")) +
                                      QStringLiteral("). Send the number instead.")});
}
