#include "ui/presets/PortRowsModel.h"

void PortRowsModel::setRows(const QList<int> &indices, const QHash<int, const Port *> &ports)
{
    rows_ = indices;
    ports_ = ports;
    QStringList keys;
    keys.reserve(indices.size());
    for (const int index : indices)
        keys.append(QString::number(index));
    setKeys(keys);
}

QVariant PortRowsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int portIndex = keyAt(index.row()).toInt();
    const Port *port = ports_.value(portIndex);
    switch (role) {
    case Qt::DisplayRole:
        return port ? port->label : QStringLiteral("Port %1 — not on this router").arg(qint64{portIndex} + 1);
    case Qt::AccessibleTextRole:
        return QString(
            QString::number(port ? port->number() : qint64{portIndex} + 1) + QLatin1Char(' ') +
            (port ? port->label : QStringLiteral("Port %1 — not on this router").arg(qint64{portIndex} + 1)));
    case indexRole:
        return portIndex;
    case numberRole:
        return port ? port->number() : qint64{portIndex} + 1;
    case missingRole:
        return port == nullptr;
    default:
        return {};
    }
}

#include "moc_PortRowsModel.cpp"
