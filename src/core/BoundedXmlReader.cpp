#include "core/BoundedXmlReader.h"

#include <algorithm>

namespace {

// Small enough that a token is cut soon after its limit, large enough that a document costs
// few hand-overs.
constexpr qsizetype pieceBytes = 64 * 1024;

} // namespace

BoundedXmlReader::BoundedXmlReader(QByteArrayView document, qsizetype tokenLimit)
    : document_(document)
    , tokenLimit_(tokenLimit)
{ }

QXmlStreamReader::TokenType BoundedXmlReader::readNext()
{
    for (;;) {
        const QXmlStreamReader::TokenType token = reader_.readNext();
        const bool wantsMore = token == QXmlStreamReader::Invalid &&
            reader_.error() == QXmlStreamReader::PrematureEndOfDocumentError;
        const bool stopped = tagSpan_.stop() != XmlTagSpan::Stop::none;
        if (!wantsMore || (fed_ == document_.size() && !stopped)) {
            if (token == QXmlStreamReader::StartElement && ++depth_ > nestingLimit) {
                reader_.raiseError(
                    QStringLiteral("The elements nest more than %1 levels deep.").arg(nestingLimit));
                return QXmlStreamReader::Invalid;
            }
            if (token == QXmlStreamReader::EndElement)
                --depth_;
            sinceToken_ = 0;
            return token;
        }
        if (sinceToken_ > tokenLimit_) {
            reader_.raiseError(QStringLiteral("A tag or text is longer than %1 bytes.").arg(tokenLimit_));
            return QXmlStreamReader::Invalid;
        }
        if (stopped) {
            reader_.raiseError(stopSentence());
            return QXmlStreamReader::Invalid;
        }
        const QByteArrayView piece = document_.sliced(fed_, std::min(pieceBytes, document_.size() - fed_));
        const qsizetype allowed = tagSpan_.within(piece, tagLimit, attributeLimit);
        reader_.addData(piece.first(allowed).toByteArray());
        fed_ += allowed;
        sinceToken_ += allowed;
    }
}

QString BoundedXmlReader::stopSentence() const
{
    switch (tagSpan_.stop()) {
    case XmlTagSpan::Stop::longTag:
        return QStringLiteral("A tag is longer than %1 bytes.").arg(tagLimit);
    case XmlTagSpan::Stop::manyAttributes:
        return QStringLiteral("A tag has more than %1 attributes.").arg(attributeLimit);
    case XmlTagSpan::Stop::declaration:
        return QStringLiteral(
            "The document declares entities or attribute lists of its own, which are not read.");
    case XmlTagSpan::Stop::none:
        break;
    }
    return QString();
}
