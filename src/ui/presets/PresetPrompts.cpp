#include "ui/presets/PresetPrompts.h"

#include "control/RouterController.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/SheetPresenter.h"
#include "ui/presets/PresetText.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace PresetPrompts {

QMessageBox *destructive(const QString &title, const QString &message, const QString &action,
                         const std::function<void()> &act, QWidget *window)
{
    auto *box = new QMessageBox(window);
    box->setIcon(QMessageBox::Warning);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    vtPlainMessage(box);
    QPushButton *acting = box->addButton(action, QMessageBox::DestructiveRole);
    acting->setObjectName(QStringLiteral("actionButton"));
    QPushButton *cancel = box->addButton(QMessageBox::Cancel);
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    QObject::connect(box, &QMessageBox::buttonClicked, box, [acting, act](QAbstractButton *clicked) {
        if (clicked == acting)
            act();
    });
    return box;
}

QDialog *name(const QString &title, const QString &message, const QString &draft,
              const std::function<void(const QString &)> &save, QWidget *window)
{
    auto *dialog = new QDialog(window);
    dialog->setObjectName(QStringLiteral("namePrompt"));
    dialog->setWindowTitle(title);
    auto *rows = new QVBoxLayout(dialog);
    auto *heading = new QLabel(title, dialog);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    rows->addWidget(heading);
    if (!message.isEmpty()) {
        auto *text = new QLabel(message, dialog);
        text->setTextFormat(Qt::PlainText);
        text->setWordWrap(true);
        rows->addWidget(text);
    }
    auto *field = new QLineEdit(draft, dialog);
    field->setObjectName(QStringLiteral("nameField"));
    field->setPlaceholderText(QObject::tr("Name"));
    field->setAccessibleName(QObject::tr("Name"));
    field->selectAll();
    rows->addWidget(field);
    auto *buttons = new QDialogButtonBox(dialog);
    QPushButton *saveButton = buttons->addButton(QObject::tr("Save"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    saveButton->setDefault(true);
    rows->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, [dialog, field, save] {
        // The name goes out while the prompt is still up: closing it first clears the presenter,
        // and with it what the caller was naming.
        save(field->text());
        if (dialog->isVisible())
            dialog->accept();
    });
    dialog->setMinimumWidth(340);
    return dialog;
}

QMessageBox *notice(const QString &title, const QString &message, QWidget *window)
{
    auto *box = new QMessageBox(window);
    box->setWindowTitle(title);
    box->setText(title);
    box->setInformativeText(message);
    vtPlainMessage(box);
    box->addButton(QMessageBox::Ok);
    return box;
}

void askUpdate(SheetPresenter &prompts, RouterController &controller, const Salvo &salvo)
{
    prompts.present(QStringLiteral("update:") + salvo.id.toString(), [&controller, salvo](QWidget *window) {
        return destructive(
            QStringLiteral("Update ") + PresetText::quoted(salvo.name) + QStringLiteral("?"),
            QObject::tr("Replaces its saved snapshot with the current routing. The old snapshot cannot be "
                        "recovered."),
            QObject::tr("Update"), [&controller, salvo] { controller.updateSalvo(salvo); }, window);
    });
}

void askDelete(SheetPresenter &prompts, RouterController &controller, const Salvo &salvo)
{
    prompts.present(QStringLiteral("delete:") + salvo.id.toString(), [&controller, salvo](QWidget *window) {
        return destructive(
            QStringLiteral("Delete ") + PresetText::quoted(salvo.name) + QStringLiteral("?"),
            QObject::tr("This preset cannot be recovered."), QObject::tr("Delete"),
            [&controller, salvo] { controller.deleteSalvo(salvo); }, window);
    });
}

} // namespace PresetPrompts
