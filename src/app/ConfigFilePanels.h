#pragma once

#include <QString>

class QWidget;

// The open and save panels of configuration files; an empty path means cancelled.
namespace ConfigFilePanels {
// Configuration documents and plain JSON files.
QString askOpenPath(QWidget *parent);
// The document's extension is added to a name typed without it.
QString askSavePath(QWidget *parent, const QString &proposedName);
} // namespace ConfigFilePanels
