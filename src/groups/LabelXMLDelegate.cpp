#include "groups/LabelXMLDelegate.h"

#include <QSet>

namespace {

const QSet<QString> sourceContainers{QStringLiteral("sources"), QStringLiteral("inputs"),
                                     QStringLiteral("sourcelist"), QStringLiteral("inputlist")};
const QSet<QString> destContainers{QStringLiteral("destinations"), QStringLiteral("outputs"),
                                   QStringLiteral("destinationlist"), QStringLiteral("outputlist")};
const QSet<QString> sourceElements{QStringLiteral("source"), QStringLiteral("input"), QStringLiteral("in"),
                                   QStringLiteral("src")};
const QSet<QString> destElements{QStringLiteral("destination"), QStringLiteral("output"),
                                 QStringLiteral("out"), QStringLiteral("dst"), QStringLiteral("dest")};
const QSet<QString> portElements{QStringLiteral("port"), QStringLiteral("label"), QStringLiteral("entry"),
                                 QStringLiteral("item"), QStringLiteral("row"),   QStringLiteral("io"),
                                 QStringLiteral("xpt")};
const QStringList numberAttributes{QStringLiteral("index"), QStringLiteral("number"), QStringLiteral("id"),
                                   QStringLiteral("n"),     QStringLiteral("num"),    QStringLiteral("idx"),
                                   QStringLiteral("port")};
const QStringList nameAttributes{QStringLiteral("name"), QStringLiteral("label"), QStringLiteral("title"),
                                 QStringLiteral("text"), QStringLiteral("value"), QStringLiteral("alias")};

} // namespace

LabelXMLDelegate::LabelXMLDelegate(LabelImport::IndexOf indexOf)
    : indexOf_(std::move(indexOf))
{ }

void LabelXMLDelegate::startElement(QStringView name, const QXmlStreamAttributes &attributes)
{
    characters_.clear();
    const QString element = name.toString().toLower();
    if (sourceContainers.contains(element)) {
        containerStack_.append(PortKind::source);
        return;
    }
    if (destContainers.contains(element)) {
        containerStack_.append(PortKind::destination);
        return;
    }
    if (sourceElements.contains(element))
        pendingKind_ = PortKind::source;
    else if (destElements.contains(element))
        pendingKind_ = PortKind::destination;
    else if (portElements.contains(element) && !containerStack_.isEmpty())
        pendingKind_ = containerStack_.last();
    else {
        pendingKind_.reset();
        return;
    }
    pendingIndex_ = intValue(attributes, numberAttributes);
    pendingName_ = stringValue(attributes, nameAttributes);
}

void LabelXMLDelegate::characters(QStringView text)
{
    characters_.append(text);
}

void LabelXMLDelegate::endElement(QStringView name)
{
    const QString element = name.toString().toLower();
    if (sourceContainers.contains(element) || destContainers.contains(element)) {
        if (!containerStack_.isEmpty())
            containerStack_.removeLast();
        return;
    }
    if (!pendingKind_)
        return;
    finishPort();
    clearPending();
}

void LabelXMLDelegate::finishPort()
{
    const QString fromName = pendingName_ ? pendingName_->trimmed() : QString();
    const QString label = fromName.isEmpty() ? characters_.trimmed() : fromName;
    if (label.isEmpty())
        return;
    const PortKind kind = *pendingKind_;
    qint64 &counter = kind == PortKind::source ? autoSource_ : autoDest_;
    const qint64 number = pendingIndex_.value_or(counter);
    const qint64 index = indexOf_(number, kind);
    // No device has a port at or past the index limit, so such a label would name none.
    if (index < 0 || index >= deviceIndexLimit)
        return;
    (kind == PortKind::source ? sources : destinations).insert(index, label);
    if (number < std::numeric_limits<qint64>::max())
        counter = std::max(counter, number + 1);
}

void LabelXMLDelegate::clearPending()
{
    pendingKind_.reset();
    pendingIndex_.reset();
    pendingName_.reset();
    characters_.clear();
}

std::optional<QString> LabelXMLDelegate::stringValue(const QXmlStreamAttributes &attributes,
                                                     const QStringList &names)
{
    for (const QString &wanted : names) {
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.qualifiedName().toString().toLower() == wanted)
                return attribute.value().toString();
        }
    }
    return std::nullopt;
}

std::optional<qint64> LabelXMLDelegate::intValue(const QXmlStreamAttributes &attributes,
                                                 const QStringList &names)
{
    const std::optional<QString> text = stringValue(attributes, names);
    if (!text)
        return std::nullopt;
    return LabelImport::number(text->trimmed());
}
