#include "ui/switcher/ATEMAuxCard.h"

#include "control/RouterController.h"
#include "ui/design/SettingRow.h"
#include "ui/switcher/SwitcherLooks.h"
#include "ui/switcher/SwitcherReadings.h"

#include <QComboBox>
#include <QVBoxLayout>

ATEMAuxCard::ATEMAuxCard(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , stack_(new QVBoxLayout(this))
{
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(2);
    refresh();
}

void ATEMAuxCard::refresh()
{
    const RouterState &state = controller_.state();
    if (!hasBuilt_ || !state.sources.isSharedWith(shownSources_) ||
        !state.destinations.isSharedWith(shownDestinations_)) {
        shownSources_ = state.sources;
        shownDestinations_ = state.destinations;
        Built built;
        for (const Port &port : SwitcherReadings::auxes(state))
            built.first.append({port.index, port.label});
        for (const Port &port : state.sources)
            built.second.append({port.index, port.label});
        if (!hasBuilt_ || built != built_)
            rebuild(built);
    }
    const bool connected = controller_.isConnected();
    for (qsizetype i = 0; i < pickers_.size(); ++i) {
        const std::optional<int> routed = state.source(destinations_[i], 0);
        const int at = routed ? pickers_[i]->findData(*routed) : -1;
        if (pickers_[i]->currentIndex() != at)
            pickers_[i]->setCurrentIndex(at);
        pickers_[i]->setEnabled(connected);
    }
}

void ATEMAuxCard::rebuild(const Built &built)
{
    built_ = built;
    hasBuilt_ = true;
    pickers_.clear();
    destinations_.clear();
    while (QLayoutItem *item = stack_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const auto &[destination, label] : built.first) {
        if (!pickers_.isEmpty())
            stack_->addWidget(SwitcherLooks::horizontalDivider(this));
        auto *picker = new QComboBox;
        picker->setAccessibleName(label);
        picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        for (const auto &[index, name] : built.second)
            picker->addItem(name, index);
        SwitcherLooks::tabFocusOnly(picker);
        connect(picker, &QComboBox::activated, this, [this, picker, destination](int index) {
            controller_.take(picker->itemData(index).toInt(), destination);
        });
        stack_->addWidget(
            new SettingRow(label, QStringLiteral("arrow.triangle.branch"), std::nullopt, picker));
        pickers_ << picker;
        destinations_ << destination;
    }
    stack_->addStretch(1);
}

#include "moc_ATEMAuxCard.cpp"
