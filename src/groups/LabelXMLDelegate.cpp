#include "groups/LabelXMLDelegate.h"

#include <QSet>

namespace {

const QSet<QString> sourceContainers{QStringLiteral("sources"), QStringLiteral("inputs"),
                                     QStringLiteral("sourcelist"), QStringLiteral("inputlist")};
const QSet<QString> destContainers{QStringLiteral("destinations"), QStringLiteral("outputs"),
                                   QStringLiteral("destinationlist"), QStringLiteral("outputlist")};
const QSet<QString> sourceElements{QStringLiteral("source"), QStringLiteral("input"), QStringLiteral("in"),
                                   QStringLiteral("src")};
const QSet<QString> destElements{QStringLiteral("destination"), QStringLiteral("output"), QStringLiteral("out"),
                                 QStringLiteral("dst"), QStringLiteral("dest")};
const QSet<QString> portElements{QStringLiteral("port"), QStringLiteral("label"), QStringLiteral("entry"),
                                 QStringLiteral("item"), QStringLiteral("row"), QStringLiteral("io"),
                                 QStringLiteral("xpt")};
const QStringList numberAttributes{QStringLiteral("index"), QStringLiteral("number"), QStringLiteral("id"),
                                   QStringLiteral("n"), QStringLiteral("num"), QStringLiteral("idx"),
                                   QStringLiteral("port")};
const QStringList nameAttributes{QStringLiteral("name"), QStringLiteral("label"), QStringLiteral("title"),
                                 QStringLiteral("text"), QStringLiteral("value"), QStringLiteral("alias")};

}

LabelXMLDelegate::LabelXMLDelegate(LabelImport::IndexOf indexOf)
    : m_indexOf(std::move(indexOf))
{
}

void LabelXMLDelegate::startElement(QStringView name, const QXmlStreamAttributes &attributes)
{
    m_characters.clear();
    const QString element = name.toString().toLower();
    if (sourceContainers.contains(element)) {
        m_containerStack.append(PortKind::source);
        return;
    }
    if (destContainers.contains(element)) {
        m_containerStack.append(PortKind::destination);
        return;
    }
    if (sourceElements.contains(element))
        m_pendingKind = PortKind::source;
    else if (destElements.contains(element))
        m_pendingKind = PortKind::destination;
    else if (portElements.contains(element) && !m_containerStack.isEmpty())
        m_pendingKind = m_containerStack.last();
    else {
        m_pendingKind.reset();
        return;
    }
    m_pendingIndex = intValue(attributes, numberAttributes);
    m_pendingName = stringValue(attributes, nameAttributes);
}

void LabelXMLDelegate::characters(QStringView text)
{
    m_characters.append(text);
}

void LabelXMLDelegate::endElement(QStringView name)
{
    const QString element = name.toString().toLower();
    if (sourceContainers.contains(element) || destContainers.contains(element)) {
        if (!m_containerStack.isEmpty())
            m_containerStack.removeLast();
        return;
    }
    if (!m_pendingKind)
        return;
    finishPort();
    clearPending();
}

void LabelXMLDelegate::finishPort()
{
    const QString fromName = m_pendingName ? m_pendingName->trimmed() : QString();
    const QString label = fromName.isEmpty() ? m_characters.trimmed() : fromName;
    if (label.isEmpty())
        return;
    const PortKind kind = *m_pendingKind;
    qint64 &counter = kind == PortKind::source ? m_autoSource : m_autoDest;
    const qint64 number = m_pendingIndex.value_or(counter);
    const qint64 index = m_indexOf(number, kind);
    if (index < 0)
        return;
    (kind == PortKind::source ? sources : destinations).insert(index, label);
    if (number < std::numeric_limits<qint64>::max())
        counter = std::max(counter, number + 1);
}

void LabelXMLDelegate::clearPending()
{
    m_pendingKind.reset();
    m_pendingIndex.reset();
    m_pendingName.reset();
    m_characters.clear();
}

std::optional<QString> LabelXMLDelegate::stringValue(const QXmlStreamAttributes &attributes, const QStringList &names)
{
    for (const QString &wanted : names) {
        for (const QXmlStreamAttribute &attribute : attributes) {
            if (attribute.qualifiedName().toString().toLower() == wanted)
                return attribute.value().toString();
        }
    }
    return std::nullopt;
}

std::optional<qint64> LabelXMLDelegate::intValue(const QXmlStreamAttributes &attributes, const QStringList &names)
{
    const std::optional<QString> text = stringValue(attributes, names);
    if (!text)
        return std::nullopt;
    return LabelImport::number(text->trimmed());
}
