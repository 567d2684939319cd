#pragma once

#include "drivers/switcher/supersource/SuperSourceLayout.h"
#include "ui/supersource/SuperSourceImport.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <optional>

class QFileDialog;
class QMenu;
class QWidget;
class SuperSourceWorkspace;

// The library's operations on one layout and on files: the saved-layout and template menus,
// the macro XML on the clipboard or in a file, and the import of macro files and folders, read on
// a worker thread so that a folder of hundreds of macros never holds up the interface.
class SuperSourceLayoutMenus : public QObject {
    Q_OBJECT
public:
    SuperSourceLayoutMenus(SuperSourceWorkspace &workspace, QWidget *window);
    ~SuperSourceLayoutMenus() override;

    // "XML Files…" and "Folder…": no file dialog here picks files and folders at once.
    QMenu *importMenu() const { return importMenu_; }
    // A new menu for the tile (deleted when it closes, when popped up).
    QMenu *menu(const SuperSourceLayout &layout, bool isTemplate);
    void popup(const SuperSourceLayout &layout, bool isTemplate, const QPoint &at);

    void duplicate(const SuperSourceLayout &layout);
    void saveTemplate(const SuperSourceLayout &layout);
    void copyXML(const SuperSourceLayout &layout);
    // Opens the window-modal save dialog; the file is written when it is confirmed.
    void exportLayout(const SuperSourceLayout &layout);
    // Writes the macro whole or not at all; the operator's sentence when it cannot.
    std::optional<QString> writeXML(const SuperSourceLayout &layout, const QString &path) const;
    // Reads the chosen locations on a worker thread, then adds and reports on this one.
    void importPaths(const QStringList &paths);
    bool isImporting() const { return importing_; }
    QFileDialog *openDialog() const;

Q_SIGNALS:
    void importFinished();

private:
    void chooseForImport(bool folders);
    void readPending();
    void showFailure(const QString &text);

    SuperSourceWorkspace &workspace_;
    QWidget *window_;
    QMenu *importMenu_;
    QPointer<QFileDialog> dialog_;
    bool importing_ = false;
    QStringList pending_;
    SuperSourceImport::Outcome gathered_;
};
