#pragma once

#include <QByteArray>
#include <QStringView>

namespace Json {

// Appends `text` as a JSON string: quote, backslash and control characters escaped, the rest as
// UTF-8. For the files and replies written straight to bytes rather than through a JSON tree.
void appendString(QByteArray &out, QStringView text);

} // namespace Json
