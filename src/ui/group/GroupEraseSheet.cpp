/*
 * Connects the page of a device group with the erase widgets through free functions that keep no
 * state of their own. make builds the confirmation sheet around callbacks that ask the page for
 * its plan rows and hand back the confirmation or a chosen remedy. runCard and updateRunCard build
 * and later refresh the card of a run, while report and sealFace turn a run or a seal into plain
 * values.
 */
#include "ui/group/GroupEraseSheet.h"

#include "control/RouterController.h"
#include "erase/runner/DeckSeal.h"
#include "erase/runner/ErasePlan.h"
#include "erase/runner/HyperDeckEraseRunner.h"
#include "registry/ConnectionStore.h"
#include "ui/deck/DeckSealChip.h"
#include "ui/deck/HyperDeckEraseConfirm.h"
#include "ui/deck/erase/EraseRunCard.h"
#include "ui/deck/erase/EraseRunReport.h"

#include <QPointer>

namespace GroupEraseSheet {

bool available()
{
    return true;
}

QDialog *make(DeviceGroupView &view, const DeviceGroupView::EraseTarget &target, QWidget *window)
{
    const DeviceGroupView::EraseScope scope = view.eraseSheetScope(target);
    const HyperDeckEraseConfirm::Scope sheetScope = scope.deck
        ? HyperDeckEraseConfirm::Scope::ofDeck(*scope.deck)
        : HyperDeckEraseConfirm::Scope::ofGroup(scope.name, scope.reach);
    // The callbacks hold a guarded pointer because the page may be destroyed before the sheet;
    // they then return no rows or do nothing.
    const QPointer<DeviceGroupView> page(&view);
    auto *sheet = new HyperDeckEraseConfirm(
        sheetScope, [page, target] { return page ? page->erasePlanRows(target) : QList<ErasePlanRow>(); },
        [page, target](HyperDeckFormatter::Filesystem filesystem, const QSet<QUuid> &included,
                       const QSet<QUuid> &forced, const QString &phrase) {
            // The page takes the filesystem by name, and any value other than hfs is passed on as
            // exFAT.
            if (page)
                page->confirmErase(target,
                                   filesystem == HyperDeckFormatter::Filesystem::hfs
                                       ? QStringLiteral("HFS+")
                                       : QStringLiteral("exFAT"),
                                   included, forced, phrase);
        },
        [page](EraseBlock::Remedy remedy, const RouterConnection &deck) {
            if (page)
                page->eraseRemedy(int(remedy), deck);
        },
        window);
    // The sheet follows the store and the controller of each member in scope; a member without a
    // controller is passed over.
    sheet->follow(view.store());
    for (const RouterConnection &member : view.scopedMembers(target.scope()))
        if (RouterController *controller = view.controllerOf(member))
            sheet->follow(*controller);
    return sheet;
}

QWidget *runCard(DeviceGroupView &view, const QUuid &run, QWidget *parent)
{
    // An id the runner does not know gives a card with a default EraseRun, not a null widget.
    const std::optional<EraseRun> found = HyperDeckEraseRunner::shared().run(run);
    const QPointer<DeviceGroupView> page(&view);
    return new EraseRunCard(
        found.value_or(EraseRun()),
        [page](const QUuid &id) {
            if (page)
                page->open(id);
        },
        parent);
}

void updateRunCard(QWidget *card, const EraseRun &run)
{
    // The cast gives null for a null card or a widget of another type, and the call then does
    // nothing.
    if (auto *shown = qobject_cast<EraseRunCard *>(card))
        shown->setRun(run);
}

QString report(const EraseRun &run)
{
    return EraseRunReport::text(run);
}

std::optional<SealFace> sealFace(DeviceGroupView &view, const RouterConnection &member)
{
    const DeckSeal seal = DeckSeal::read(member.host, view.store());
    const DeckSealChip::Face face = DeckSealChip::face(seal);
    return SealFace{face.symbol, face.text, face.tint, seal.headline()};
}

} // namespace GroupEraseSheet
