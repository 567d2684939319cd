#pragma once

#include "ui/group/DeviceGroupView.h"

class QDialog;

// The typed-phrase confirmation of a group erase, built for one target of the page: its scope,
// the plan rows read afresh on every call, the confirm step and the remedies of blocked rows.
namespace GroupEraseSheet {
// Whether this build has the confirmation sheet; without it nothing offers an erase.
bool available();
QDialog *make(DeviceGroupView &view, const DeviceGroupView::EraseTarget &target, QWidget *window);
} // namespace GroupEraseSheet

namespace GroupEraseSheet {
// The card of one erase run; `open` of a deck selects that member.
QWidget *runCard(DeviceGroupView &view, const QUuid &run, QWidget *parent);
// The plain-text log of a run, as copied.
QString report(const EraseRun &run);
// Shows the run's current state in a card `runCard` made.
void updateRunCard(QWidget *card, const EraseRun &run);
} // namespace GroupEraseSheet

namespace GroupEraseSheet {
// How a member deck's offload seal reads, for its row to paint.
struct SealFace {
    QString symbol;
    QString text;
    SystemColor tint = SystemColor::tertiaryLabel;
    QString help;
};
// None where this build has no seal.
std::optional<SealFace> sealFace(DeviceGroupView &view, const RouterConnection &member);
} // namespace GroupEraseSheet
