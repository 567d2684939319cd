#pragma once

#include <QDialog>

class ConnectionStore;
class RouterEditor;
struct EditorTarget;

// The device editor as a sheet of its own: a window-modal dialog, 460 wide, no taller than the
// main window allows, opened with open(). It closes when the editor finishes or is cancelled.
class RouterEditorDialog : public QDialog {
    Q_OBJECT
public:
    RouterEditorDialog(ConnectionStore &store, const EditorTarget &target, QWidget *parent);

    RouterEditor *editor() const { return editor_; }

    // Fills the shell's slot for the editor sheet; called once at start-up.
    static void registerWithViews();

private:
    void fitHeight(double windowHeight);

    RouterEditor *editor_;
};
