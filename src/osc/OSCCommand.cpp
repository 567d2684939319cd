/*
 * Sorts one decoded OSC message into a command, a refusal with a sentence for the sender, a
 * button's release, or "not ours". The parser tests the prefix, then the server's own output, then
 * wildcards, and only then splits the address into words and picks a handler by how many there
 * are. Handlers check the arguments, and the button-like ones end in withButtonValue. No device,
 * group or port is looked up here and no state is kept between calls, so a command can still name
 * something that does not exist.
 */
#include "osc/OSCCommand.h"

#include "core/TextRules.h"

#include <QStringList>

namespace {

namespace C = OSCCommands;
using OSCParses::NotOurs;
using OSCParses::Refused;
using OSCParses::Release;

// For addresses with no word after the prefix or with an empty one, as in "/vantrel//stop"; the
// other unknown addresses are quoted back by unknownAddress.
const QString shortUnknown =
    QStringLiteral("Unknown address. See /vantrel/devices for what this app answers.");

Refused unknownAddress(const QString &address)
{
    return {QStringLiteral("Unknown address ") + address +
            QStringLiteral(". See /vantrel/devices for what this app answers.")};
}

// Closing brackets count too, so a half-written pattern such as "deck]" is refused as a wildcard
// and not looked up as a name.
bool isWildcard(QChar c)
{
    return c == u'*' || c == u'?' || c == u'[' || c == u']' || c == u'{' || c == u'}';
}

// Without an argument the port stays empty, which stands for the port the message came from. 0 is
// refused, not read as "no port".
OSCParse subscription(const QString &word, std::span<const OSCArgument> arguments, bool subscribe)
{
    std::optional<int> port;
    if (arguments.size() > 1)
        return Refused{word + QStringLiteral(" takes at most one argument, a port.")};
    if (arguments.size() == 1) {
        const auto number = arguments.front().wholeNumber();
        if (!number || *number < 1 || *number > 65535)
            return Refused{
                word +
                QStringLiteral(" takes a UDP port from 1 to 65535, or nothing to use the port this "
                               "message came from.")};
        // Narrowing to int loses nothing, because the range check above has already passed.
        port = int(*number);
    }
    if (subscribe)
        return OSCCommand{C::Subscribe{port}};
    return OSCCommand{C::Unsubscribe{port}};
}

OSCParse route(const QString &device, std::span<const OSCArgument> arguments)
{
    if (arguments.size() != 2 && arguments.size() != 3)
        return Refused{QStringLiteral("route takes a destination, a source and optionally a level.")};
    const auto destination = OSCCommandParser::portRef(arguments[0]);
    if (!destination)
        return Refused{QStringLiteral("route: the destination must be a number or a label.")};
    const auto source = OSCCommandParser::portRef(arguments[1]);
    if (!source)
        return Refused{QStringLiteral("route: the source must be a number or a label.")};
    // Stays empty when only two arguments came. With three, an unreadable level is refused, so it
    // cannot pass for a missing one.
    std::optional<qint64> level;
    if (arguments.size() == 3) {
        level = arguments[2].wholeNumber();
        if (!level || *level < 1)
            return Refused{QStringLiteral("route: the level must be a whole number from 1.")};
    }
    return OSCCommand{C::Route{device, *destination, *source, level}};
}

// Does not go through withButtonValue: there a 0 is a button's release and does nothing, while
// here a 0 is a command of its own, the unlock.
OSCParse lock(const QString &device, std::span<const OSCArgument> arguments)
{
    const Refused refused{QStringLiteral("lock takes a destination and 1 to lock or 0 to release.")};
    if (arguments.size() != 2)
        return refused;
    const auto destination = OSCCommandParser::portRef(arguments[0]);
    if (!destination)
        return refused;
    std::optional<bool> locked;
    if (arguments[1].type == OSCArgument::Type::bool_) {
        locked = arguments[1].asBool();
    } else if (const auto number = arguments[1].wholeNumber(); number && (*number == 0 || *number == 1)) {
        locked = *number == 1;
    }
    if (!locked)
        return refused;
    return OSCCommand{C::Lock{device, *destination, *locked}};
}

// Serves both "preset" and "salvo"; the word only changes the refusal's text, the command is the
// same.
OSCParse preset(const QString &device, const QString &word, std::span<const OSCArgument> arguments)
{
    const QString name =
        !arguments.empty() && arguments.front().isText() ? trimBlanks(arguments.front().text) : QString();
    if (name.isEmpty())
        return Refused{word + QStringLiteral(" takes the preset's name.")};
    // A name was found, so there is a first argument to skip. What follows it may be a button
    // value: "Intro" with 1 recalls the preset, "Intro" with 0 is a release.
    return OSCCommandParser::withButtonValue(arguments.subspan(1), C::Preset{device, name}, word);
}

OSCParse record(const QString &device, std::span<const OSCArgument> arguments)
{
    if (!arguments.empty() && arguments.front().isText()) {
        const QString name = OSCText::trimmedBlanksAndBreaks(arguments.front().text);
        // A name of nothing but blanks and breaks counts as no name: the recording still starts,
        // just without a clip name.
        const std::optional<QString> clip = name.isEmpty() ? std::nullopt : std::optional(name);
        return OSCCommandParser::withButtonValue(
            arguments.subspan(1), C::Deck{device, OSCDeckVerb::record, clip}, QStringLiteral("record"));
    }
    // The first argument is not text, so all of them go on: none or a 1 records without a name, a
    // 0 is a release, two numbers are refused.
    return OSCCommandParser::withButtonValue(arguments, C::Deck{device, OSCDeckVerb::record, std::nullopt},
                                             std::nullopt);
}

OSCParse oneWord(const QString &word, const QString &address, std::span<const OSCArgument> arguments)
{
    // Words are compared exactly, so "Ping" is an unknown address.
    if (word == u"ping")
        return OSCCommandParser::withButtonValue(arguments, C::Ping{}, std::nullopt);
    if (word == u"devices")
        return OSCCommandParser::withButtonValue(arguments, C::Devices{}, std::nullopt);
    if (word == u"subscribe" || word == u"unsubscribe")
        return subscription(word, arguments, word == u"subscribe");
    return unknownAddress(address);
}

// The device word is not checked, so "/vantrel/group/stop" is a stop for a device called "group";
// only the three-word form reaches a group.
OSCParse deviceWords(const QString &device, const QString &word, const QString &address,
                     std::span<const OSCArgument> arguments)
{
    const auto button = [&](const OSCCommand &command) {
        return OSCCommandParser::withButtonValue(arguments, command, std::nullopt);
    };
    if (word == u"route")
        return route(device, arguments);
    if (word == u"take")
        return button(C::Take{device});
    if (word == u"clear")
        return button(C::Clear{device});
    if (word == u"dump")
        return button(C::Dump{device});
    if (word == u"preset" || word == u"salvo")
        return preset(device, word, arguments);
    if (word == u"lock")
        return lock(device, arguments);
    if (word == u"record")
        return record(device, arguments);
    if (word == u"stop")
        return button(C::Deck{device, OSCDeckVerb::stop, std::nullopt});
    if (word == u"play")
        return button(C::Deck{device, OSCDeckVerb::play, std::nullopt});
    return unknownAddress(address);
}

} // namespace

QString OSCDeckVerbs::rawValue(OSCDeckVerb verb)
{
    switch (verb) {
    case OSCDeckVerb::record:
        return QStringLiteral("record");
    case OSCDeckVerb::stop:
        return QStringLiteral("stop");
    case OSCDeckVerb::play:
        return QStringLiteral("play");
    }
    return {};
}

// Goes through rawValue so both directions share one spelling. A new verb must also join this
// list, or its word is not recognised.
std::optional<OSCDeckVerb> OSCDeckVerbs::fromRaw(QStringView text)
{
    for (OSCDeckVerb verb : {OSCDeckVerb::record, OSCDeckVerb::stop, OSCDeckVerb::play}) {
        if (text == rawValue(verb))
            return verb;
    }
    return std::nullopt;
}

QString OSCText::trimmedBlanksAndBreaks(const QString &text)
{
    const auto strip = [](QChar c) { return isBlank(c) || isLineBreak(c); };
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && strip(text.at(start)))
        ++start;
    // Stopping at start keeps text that is all blanks from running below it; the result is then
    // empty. For "  a\n" start ends at 2 and end at 3, which leaves "a".
    while (end > start && strip(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

// Does not look at the first piece, so the caller must have checked the prefix. "device" is a
// reply while "devices" is a command, and likewise "recording" and "record"; a new command word
// must stay off these lists or it would be ignored.
bool OSCCommandParser::isOwnOutput(QStringView address)
{
    const auto pieces = address.split(u'/', Qt::SkipEmptyParts);
    if (pieces.size() == 2)
        return pieces[1] == u"error" || pieces[1] == u"pong" || pieces[1] == u"device";
    if (pieces.size() == 3) {
        const QStringView last = pieces[2];
        return last == u"routed" || last == u"locked" || last == u"connected" || last == u"transport" ||
            last == u"recording";
    }
    return false;
}

// Text made of digits becomes a number, for controllers that send only strings: " 12 " and "+12"
// both give 12. A label consisting of digits alone therefore cannot be addressed as a label.
std::optional<OSCPortRef> OSCCommandParser::portRef(const OSCArgument &argument)
{
    if (const auto number = argument.wholeNumber())
        return OSCPortRef::number(*number);
    if (!argument.isText())
        return std::nullopt;
    const QString text = trimBlanks(argument.text);
    if (text.isEmpty())
        return std::nullopt;
    const qsizetype digitsFrom = (text.front() == u'+' || text.front() == u'-') ? 1 : 0;
    // A lone sign has no digits after it and stays a label.
    bool digits = text.size() > digitsFrom;
    for (qsizetype i = digitsFrom; i < text.size() && digits; ++i)
        digits = text.at(i) >= u'0' && text.at(i) <= u'9';
    if (digits) {
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        // Digits too long for 64 bits fail to convert and fall through to a label.
        if (ok)
            return OSCPortRef::number(number);
    }
    return OSCPortRef::label(text);
}

// `rest` is what remains after the arguments the caller has used. `verb` is set where a name may
// come first and only selects the wording of the refusal.
OSCParse OSCCommandParser::withButtonValue(std::span<const OSCArgument> rest, const OSCCommand &command,
                                           const std::optional<QString> &verb)
{
    using Type = OSCArgument::Type;
    if (rest.empty())
        return command;
    if (rest.size() == 1) {
        const OSCArgument &value = rest.front();
        switch (value.type) {
        case Type::int32:
        case Type::int64:
            return value.bits == 0 ? OSCParse{Release{}} : OSCParse{command};
        case Type::float32:
        case Type::double_:
            // Any value but zero is a press, so a fader at 0.5 fires the command; -0.0 compares
            // equal to 0 and is a release.
            return value.real == 0 ? OSCParse{Release{}} : OSCParse{command};
        case Type::bool_:
            return value.asBool() ? OSCParse{command} : OSCParse{Release{}};
        default:
            break;
        }
    }
    const QString allowed = QStringLiteral(" (a button value of 0 or 1 is allowed).");
    if (verb)
        return Refused{*verb + QStringLiteral(" takes only its name") + allowed};
    return Refused{QStringLiteral("This address takes no arguments") + allowed};
}

OSCParse OSCCommandParser::parse(const OSCMessage &message)
{
    const QString &address = message.address;
    // The slash in the prefix keeps "/vantrel2/ping" from counting as ours.
    if (address != u"/vantrel" && !address.startsWith(u"/vantrel/"))
        return NotOurs{};
    // Must come before the checks that refuse, so that another server's notification is passed
    // over even when its address would not parse as a command.
    if (isOwnOutput(address))
        return NotOurs{};
    if (std::any_of(address.begin(), address.end(), isWildcard))
        return Refused{
            QStringLiteral("Wildcards are not accepted — one message addresses one device. Use a group "
                           "to reach several decks.")};
    QStringList words = address.split(u'/');
    // The leading slash makes an empty first word: "/vantrel/a/stop" splits into "", "vantrel",
    // "a", "stop", and dropping two leaves "a", "stop". The prefix check guarantees those two
    // exist.
    words.remove(0, 2);
    // Empty words come from doubled or trailing slashes; bare "/vantrel" leaves no words at all.
    if (words.isEmpty() ||
        std::any_of(words.begin(), words.end(), [](const QString &w) { return w.isEmpty(); }))
        return Refused{shortUnknown};
    // A view into the message's own list, valid for the length of this call; handlers copy what
    // they keep.
    const std::span<const OSCArgument> arguments(message.arguments);
    switch (words.size()) {
    case 1:
        return oneWord(words[0], address, arguments);
    case 2:
        return deviceWords(words[0], words[1], address, arguments);
    case 3:
        if (words[0] == u"group") {
            // Groups take only the deck verbs; any other third word falls through to the unknown
            // address.
            if (const auto verb = OSCDeckVerbs::fromRaw(words[2]))
                return withButtonValue(arguments, C::Group{words[1], *verb}, std::nullopt);
        }
        return unknownAddress(address);
    default:
        return unknownAddress(address);
    }
}
