/*
 * Fills the shared ViewServices registry with factories for the deck's panel, its two erase
 * dialogs and its two device sheets. install() only stores the factories; a widget is built when
 * one of them is called, with the controller and parent handed in at that moment. The connection
 * store is passed as a function and asked for inside the factories, so it needn't be ready when
 * install() runs but must be when a panel or erase confirmation opens.
 */
#include "ui/deck/DeckViews.h"

#include "control/RouterController.h"
#include "erase/runner/ErasePlan.h"
#include "registry/ConnectionStore.h"
#include "ui/deck/HyperDeckEraseConfirm.h"
#include "ui/deck/HyperDeckEraseSheet.h"
#include "ui/deck/HyperDeckIOSheet.h"
#include "ui/deck/HyperDeckSettingsSheet.h"
#include "ui/deck/HyperDeckView.h"
#include "ui/design/ViewServices.h"

namespace DeckViews {

namespace {

void installEraseConfirm(const std::function<ConnectionStore &()> &store)
{
    // The capture copies the function object. Capturing by reference would leave the factory with
    // install()'s parameter, which is gone once install() returns.
    ViewServices::shared().deckEraseConfirm = [store](RouterController &controller,
                                                      std::function<QList<ErasePlanRow>()> plan, auto confirm,
                                                      QWidget *window) -> QDialog * {
        auto *sheet = new HyperDeckEraseConfirm(
            HyperDeckEraseConfirm::Scope::ofDeck(controller.connection()), std::move(plan),
            [confirm](HyperDeckFormatter::Filesystem filesystem, const QSet<QUuid> &included,
                      const QSet<QUuid> &forced, const QString &phrase) {
                // The dialog reports the filesystem as an enum while the caller's confirm takes
                // its word, so it is converted here and the other arguments pass through
                // unchanged.
                confirm(HyperDeckFormatter::word(filesystem), included, forced, phrase);
            },
            {}, window);
        sheet->follow(controller);
        sheet->follow(store());
        return sheet;
    };
}

void installSlotErase()
{
    ViewServices::shared().deckSlotEraseSheet = [](RouterController &controller, int slot,
                                                   HyperDeckEraseSheet::Erase erase,
                                                   QWidget *window) -> QDialog * {
        return new HyperDeckEraseSheet(controller, slot, std::move(erase), window);
    };
}

void installDeckSheets()
{
    // The whole string is the lookup key, so whoever opens the sheet must use the same spelling;
    // assigning to a key again replaces its factory.
    ViewServices::shared().deviceSheets[QStringLiteral("Deck/Connections")] =
        [](RouterController &controller, QWidget *window) -> QDialog * {
        return new HyperDeckIOSheet(controller, window);
    };
    ViewServices::shared().deviceSheets[QStringLiteral("Deck/Settings")] = [](RouterController &controller,
                                                                              QWidget *window) -> QDialog * {
        return new HyperDeckSettingsSheet(controller, window);
    };
}

} // namespace

void install(std::function<ConnectionStore &()> store)
{
    ViewServices::shared().kindPanels[DeviceKind::deck] = [store](RouterController &controller,
                                                                  QWidget *parent) -> QWidget * {
        return new HyperDeckView(controller, &store(), parent);
    };
    installEraseConfirm(store);
    installSlotErase();
    installDeckSheets();
}

} // namespace DeckViews
