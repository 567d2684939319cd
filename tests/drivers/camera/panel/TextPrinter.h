#pragma once

#include <QString>

#include <ostream>

// Texts in failure messages as text.
[[maybe_unused]] static void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}
