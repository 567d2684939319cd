#include "ui/panel/PanelDialogs.h"

#include "control/RouterController.h"
#include "ui/design/DesignModifiers.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QMessageBox *question(const QString &title, QWidget *window)
{
    auto *box = new QMessageBox(window);
    box->setWindowTitle(title);
    box->setText(title);
    box->setIcon(QMessageBox::Warning);
    return box;
}

// A label or a button text kept in step with the controller while the dialog lives.
void follow(QMessageBox *box, RouterController &controller, const std::function<void()> &apply)
{
    apply();
    vtPlainMessage(box); // names come from the device and the operator
    QObject::connect(&controller, &RouterController::changed, box, apply);
}

// Labels go to line-based protocols: line breaks and tabs become spaces.
QString oneLine(QString text)
{
    for (QChar &c : text) {
        if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    }
    return text;
}

} // namespace

namespace PanelDialogs {

QString unlockMessage(const RouterController &controller, int destination)
{
    if (controller.state().isLockedByOther(destination))
        return QObject::tr("This output is locked at the device or by another control client. Unlocking it "
                           "here overrides whoever set it.");
    return QObject::tr("This output is locked. Unlocking it lets anything route to it again, and there is no "
                       "undo for that.");
}

QMessageBox *unlockConfirmation(RouterController &controller, int destination, QWidget *window)
{
    QMessageBox *box = question(QObject::tr("Force unlock?"), window);
    box->setObjectName(QStringLiteral("unlockConfirmation"));
    QPushButton *unlock = box->addButton(QObject::tr("Unlock"), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Cancel);
    follow(box, controller, [box, unlock, &controller, destination] {
        box->setInformativeText(unlockMessage(controller, destination));
        unlock->setText(controller.state().isLockedByOther(destination) ? QObject::tr("Force Unlock")
                                                                        : QObject::tr("Unlock"));
    });
    QObject::connect(unlock, &QPushButton::clicked, box, [&controller, destination] {
        // Only a destination still locked is unlocked: a toggle would lock an unlocked one.
        if (controller.state().isLocked(destination))
            controller.toggleLock(destination);
    });
    return box;
}

QString forceUnlockAllMessage(const RouterController &controller, const QList<int> &destinations)
{
    return QString::number(controller.foreignLockCount(destinations)) +
        QObject::tr(" of these outputs are locked at the device or by another ") +
        QObject::tr("control client. Unlocking them here overrides whoever set them.");
}

QMessageBox *forceUnlockAll(RouterController &controller, const QList<int> &destinations, QWidget *window)
{
    QMessageBox *box = question(QObject::tr("Force unlock?"), window);
    box->setObjectName(QStringLiteral("forceUnlockAll"));
    QPushButton *unlock = box->addButton(QObject::tr("Force Unlock"), QMessageBox::DestructiveRole);
    box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(QMessageBox::Cancel);
    follow(box, controller, [box, &controller, destinations] {
        box->setInformativeText(forceUnlockAllMessage(controller, destinations));
    });
    QObject::connect(unlock, &QPushButton::clicked, box,
                     [&controller, destinations] { controller.setLockOnAll(false, destinations); });
    return box;
}

QString deletePanelMessage(const RouterController &controller, const SubPanel &panel)
{
    const int presets = controller.salvoCount(panel);
    if (presets == 0)
        return QObject::tr("Routing is not affected — only this saved panel layout is removed.");
    return QObject::tr(
               "Routing is not affected. Also deletes %1 %2 saved for this panel — they cannot be recovered.")
        .arg(qint64(presets))
        .arg(presets == 1 ? QObject::tr("preset") : QObject::tr("presets"));
}

QMessageBox *deletePanel(RouterController &controller, const SubPanel &panel, QWidget *window)
{
    QMessageBox *box = question(QObject::tr("Delete “%1”?").arg(panel.name), window);
    box->setObjectName(QStringLiteral("deletePanel"));
    QPushButton *remove = box->addButton(QObject::tr("Delete"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(cancel);
    follow(box, controller,
           [box, &controller, panel] { box->setInformativeText(deletePanelMessage(controller, panel)); });
    QObject::connect(remove, &QPushButton::clicked, box,
                     [&controller, panel] { controller.deletePanel(panel); });
    return box;
}

QString renameTitle(const RouterController &controller)
{
    const bool source = controller.renameTarget() && controller.renameTarget()->kind == PortKind::source;
    return source ? QObject::tr("Rename Source") : QObject::tr("Rename Destination");
}

QDialog *rename(RouterController &controller, QWidget *window)
{
    auto *dialog = new QDialog(window);
    dialog->setObjectName(QStringLiteral("renamePort"));
    dialog->setWindowTitle(renameTitle(controller));
    auto *column = new QVBoxLayout(dialog);
    auto *title = new QLabel(renameTitle(controller), dialog);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    auto *field = new QLineEdit(controller.renameDraft(), dialog);
    field->setPlaceholderText(QObject::tr("Name"));
    field->setMinimumWidth(260);
    column->addWidget(field);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *save = buttons->addButton(QObject::tr("Save"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    vtConfirmButton(save);
    column->addWidget(buttons);
    QObject::connect(field, &QLineEdit::textEdited, dialog,
                     [&controller](const QString &text) { controller.setRenameDraft(text); });
    // The draft may also be written elsewhere (a paste through the controller); the field shows it.
    QObject::connect(&controller, &RouterController::changed, field, [&controller, field] {
        if (field->text() != controller.renameDraft())
            field->setText(controller.renameDraft());
    });
    QObject::connect(save, &QPushButton::clicked, dialog, [&controller, dialog] {
        controller.setRenameDraft(oneLine(controller.renameDraft()));
        controller.commitRename();
        dialog->accept();
    });
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return dialog;
}

} // namespace PanelDialogs
