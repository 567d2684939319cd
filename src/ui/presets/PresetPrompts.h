#pragma once

#include <QString>

#include <functional>

class QDialog;
class QMessageBox;
class QWidget;
class RouterController;
class SheetPresenter;
struct Salvo;

// The questions the preset views ask, each a dialog for a SheetPresenter to open.
namespace PresetPrompts {

// A destructive question: `action` (destructive) runs `act`; Cancel is the default and the
// escape button, so Return cancels and only a click acts.
QMessageBox *destructive(const QString &title, const QString &message, const QString &action,
                         const std::function<void()> &act, QWidget *window);

// A name prompt ("New Preset", "Rename Preset"): a "Name" field holding `draft`, "Save" (the
// default button) hands the typed text to `save`; Cancel does nothing more.
QDialog *name(const QString &title, const QString &message, const QString &draft,
              const std::function<void(const QString &)> &save, QWidget *window);

// One button "OK" under a title and message.
QMessageBox *notice(const QString &title, const QString &message, QWidget *window);

// The questions before a preset is updated from the current routing or deleted, presented
// through `prompts`; confirming one acts on the preset through the controller.
void askUpdate(SheetPresenter &prompts, RouterController &controller, const Salvo &salvo);
void askDelete(SheetPresenter &prompts, RouterController &controller, const Salvo &salvo);

} // namespace PresetPrompts
