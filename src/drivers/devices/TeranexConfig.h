#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The converter's vocabulary that group actions write to every unit: its test patterns, input
// ports and output standards, and the reading of one block's value.
namespace TeranexConfig {

struct OutputMode {
    QString rate;
    QString wire; // the standard's text on the wire, for instance "1080p59.94"
};
struct OutputFamily {
    QString name;
    QList<OutputMode> modes;
};

const QStringList &testPatterns();
const QStringList &videoSources();
const QList<OutputFamily> &outputFamilies();

// The value stored under the block and key ("block/key"), or the empty text.
QString string(const QMap<QString, QString> &values, const QString &block, const QString &key);

} // namespace TeranexConfig
