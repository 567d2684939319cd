#pragma once

#include "osc/OSCValues.h"

#include <QString>

#include <ostream>

// Readable failures: texts and messages as the wire would show them.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

inline void PrintTo(const OSCArgument &argument, std::ostream *out)
{
    *out << int(argument.type) << ':' << argument.bits << '/' << argument.real << '/'
         << argument.text.toStdString();
}

inline void PrintTo(const OSCMessage &message, std::ostream *out)
{
    *out << message.address.toStdString();
    for (const OSCArgument &argument : message.arguments) {
        *out << ' ';
        PrintTo(argument, out);
    }
}
