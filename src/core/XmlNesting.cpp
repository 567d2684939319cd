#include "core/XmlNesting.h"

QXmlStreamReader::TokenType readNextWithin(QXmlStreamReader &reader, int &depth)
{
    const QXmlStreamReader::TokenType token = reader.readNext();
    if (token == QXmlStreamReader::StartElement && ++depth > xmlNestingLimit) {
        reader.raiseError(QStringLiteral("The elements nest more than %1 levels deep.").arg(xmlNestingLimit));
        return QXmlStreamReader::Invalid;
    }
    if (token == QXmlStreamReader::EndElement)
        --depth;
    return token;
}
