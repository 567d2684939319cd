#pragma once

#include <QList>
#include <QString>

class QDialog;
class QMessageBox;
class QWidget;
class RouterController;
struct SubPanel;

// The confirmations and alerts of a device panel, each a window-modal dialog for its presenter
// to open. Their texts are read from the controller again whenever it changes while they are
// shown, so a lock released elsewhere updates the question at once. Each acts on the controller
// only through its confirming button.
namespace PanelDialogs {

// "Force unlock?" for one locked destination; its button reads "Force Unlock" while the lock is
// held elsewhere, else "Unlock".
QMessageBox *unlockConfirmation(RouterController &controller, int destination, QWidget *window);
QString unlockMessage(const RouterController &controller, int destination);

// "Force unlock?" for the destinations a panel shows, some of them held elsewhere.
QMessageBox *forceUnlockAll(RouterController &controller, const QList<int> &destinations, QWidget *window);
QString forceUnlockAllMessage(const RouterController &controller, const QList<int> &destinations);

// "Delete “name”?" for a virtual panel and the presets saved for it. Return cancels.
QMessageBox *deletePanel(RouterController &controller, const SubPanel &panel, QWidget *window);
QString deletePanelMessage(const RouterController &controller, const SubPanel &panel);

// "Rename Source" or "Rename Destination" with one field over the controller's rename draft.
QDialog *rename(RouterController &controller, QWidget *window);
QString renameTitle(const RouterController &controller);

} // namespace PanelDialogs
