#pragma once

#include <QSet>
#include <QString>

// What an inventory looks for: the full paths of files below one folder (a deck's clips as they
// land), and the folders between that folder and them. An inventory keeps only these files and
// lists only these folders, so a destination of any size costs what is looked for, never what the
// server or the share holds beside it.
class InventoryWanted {
public:
    InventoryWanted(QString under, QSet<QString> files);

    const QString &under() const { return under_; }
    const QSet<QString> &files() const { return files_; }
    bool wantsFile(const QString &path) const { return files_.contains(path); }
    // A folder below `under` that leads to a wanted file.
    bool wantsFolder(const QString &path) const { return folders_.contains(path); }

private:
    QString under_;
    QSet<QString> files_;
    QSet<QString> folders_;
};
