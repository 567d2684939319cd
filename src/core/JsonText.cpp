#include "core/JsonText.h"

void Json::appendString(QByteArray &out, QStringView text)
{
    static constexpr char hex[] = "0123456789abcdef";
    out += '"';
    for (qsizetype i = 0; i < text.size();) {
        const char16_t c = text[i].unicode();
        if (c >= 0x80) {
            // A run of other characters goes through the encoder whole, surrogate pairs intact.
            const qsizetype begin = i;
            while (i < text.size() && text[i].unicode() >= 0x80)
                ++i;
            out += text.sliced(begin, i - begin).toUtf8();
            continue;
        }
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += char(c);
        } else if (c < 0x20) {
            out += "\\u00";
            out += hex[c >> 4];
            out += hex[c & 0xF];
        } else {
            out += char(c);
        }
        ++i;
    }
    out += '"';
}
