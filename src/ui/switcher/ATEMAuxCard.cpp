/*
 * Lists the switcher's aux outputs, each with a picker for its source. refresh() reads the outputs
 * from the controller's state and passes their port indexes as keys to rows_, whose callback
 * builds a row together with the function that updates it. A choice goes to controller_.take(),
 * and the picker is later set from the routed state. The card does not subscribe to state changes,
 * so its owner has to call refresh(), and the controller must outlive the card.
 */
#include "ui/switcher/ATEMAuxCard.h"

#include "control/RouterController.h"
#include "ui/design/ComboItems.h"
#include "ui/design/KeyedRows.h"
#include "ui/design/SettingRow.h"
#include "ui/switcher/SwitcherLooks.h"
#include "ui/switcher/SwitcherReadings.h"

#include <QComboBox>
#include <QVBoxLayout>

ATEMAuxCard::ATEMAuxCard(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , rows_(new KeyedRows(
          2, true,
          [this](const QString &key, QWidget *parent) {
              // The key is the output's port index as text, so "3" means destination 3. It
              // identifies the row even when the output's label changes.
              const int destination = key.toInt();
              auto *picker = new QComboBox;
              picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
              SwitcherLooks::tabFocusOnly(picker);
              // activated fires for a user's choice only, not for setCurrentIndex(), so updating
              // the picker from state below cannot send a take back to the switcher.
              connect(picker, &QComboBox::activated, this, [this, picker, destination](int index) {
                  controller_.take(picker->itemData(index).toInt(), destination);
              });
              auto *row = new SettingRow(QString(), QStringLiteral("arrow.triangle.branch"), std::nullopt,
                                         picker, parent);
              return KeyedRows::Row{row, [this, row, picker, destination] {
                                        const RouterState &state = controller_.state();
                                        // The port may be absent from the state; the row then
                                        // shows an empty title.
                                        const Port *port =
                                            RouterState::findPort(destination, state.destinations);
                                        const QString label = port ? port->label : QString();
                                        row->setTitle(label);
                                        picker->setAccessibleName(label);
                                        QList<ComboItems::Item> items;
                                        // Each entry carries the source's port index as its data.
                                        // That number, not the position in the list, is what
                                        // take() receives and findData() looks for.
                                        for (const Port &source : state.sources)
                                            items.append({source.label, source.index});
                                        ComboItems::set(picker, items);
                                        const std::optional<int> routed = state.source(destination, 0);
                                        // With nothing routed, or a source that is not in the
                                        // list, the index is -1 and the picker shows no selection.
                                        const int at = routed ? picker->findData(*routed) : -1;
                                        if (picker->currentIndex() != at)
                                            picker->setCurrentIndex(at);
                                        // The last known route stays visible while disconnected,
                                        // but cannot be changed.
                                        picker->setEnabled(controller_.isConnected());
                                    }};
          },
          this))
{
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(rows_);
    stack->addStretch(1);
    refresh();
}

QList<QComboBox *> ATEMAuxCard::pickers() const
{
    QList<QComboBox *> all;
    // Relies on each row holding a single combo box, as findChild() returns just one match.
    for (QWidget *row : rows_->rows())
        all.append(row->findChild<QComboBox *>());
    return all;
}

void ATEMAuxCard::refresh()
{
    QList<qint64> destinations;
    // Port indexes serve as keys, not labels, so renaming an output leaves its key as it was.
    for (const Port &port : SwitcherReadings::auxes(controller_.state()))
        destinations.append(port.index);
    rows_->setKeys(destinations);
}

#include "moc_ATEMAuxCard.cpp"
