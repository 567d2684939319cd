/*
 * Turns the switcher's reported settings into a row of layer buttons, and presses back into
 * command strings. Each show() stores the settings, matches the number of buttons to the reported
 * keyer count and then restyles them. A press builds its command from those stored settings and
 * emits it; the buttons themselves change only when show() runs again.
 */
#include "ui/switcher/ATEMNextRow.h"

#include "ui/design/Font.h"
#include "ui/switcher/SwitcherButton.h"
#include "ui/switcher/SwitcherLooks.h"
#include "ui/switcher/SwitcherReadings.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ATEMNextRow::ATEMNextRow(QWidget *parent)
    : QWidget(parent)
    , row_(new QHBoxLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(SwitcherLooks::eyebrow(tr("NEXT TRANSITION"), 10, this));
    row_->setSpacing(6);
    row_->addStretch(1);
    column->addLayout(row_);
}

// BKGD and a button per keyer; the buttons the count keeps stay, and only the keyers that came or
// went are added or removed at the end.
void ATEMNextRow::fit(int keyers)
{
    keyers_ = keyers;
    while (buttons_.size() > keyers + 1) {
        // buttons_ and flags_ run in parallel, so both must shrink and grow together; deleting a
        // button also takes it out of row_.
        delete buttons_.takeLast();
        flags_.removeLast();
    }
    const QFont font = Font::scaled(10, QFont::Bold);
    while (buttons_.size() < keyers + 1) {
        const int n = int(buttons_.size());
        const ATEMConfig::NextTransition flag =
            n == 0 ? ATEMConfig::NextTransition::background() : ATEMConfig::NextTransition::key(n);
        auto *button = new SwitcherButton(n == 0 ? tr("BKGD") : tr("KEY ") + QString::number(n), font,
                                          QSize(0, 26), this);
        button->setPadding(10);
        connect(button, &QAbstractButton::clicked, this, [this, flag] {
            Q_EMIT command(SwitcherReadings::layerCommand(SwitcherReadings::nextSelection(settings_), flag));
        });
        // Positions 0 to n - 1 already hold buttons, so n lands just before the trailing stretch.
        // Going from 1 keyer to 3 starts with two buttons and adds n = 2 and n = 3.
        row_->insertWidget(n, button);
        buttons_ << button;
        flags_ << flag.raw;
    }
}

void ATEMNextRow::show(const QMap<QString, QString> &settings, bool connected)
{
    settings_ = settings;
    // Keyers are numbered 1 to 255; a larger count makes no more buttons than could be addressed.
    const int keyers = std::clamp(SwitcherReadings::uskCount(settings), 0, 255);
    // keyers_ starts at -1, so the first call builds the row even when the count is 0 and BKGD
    // stands alone.
    if (keyers != keyers_)
        fit(keyers);
    const ATEMConfig::NextTransition selection = SwitcherReadings::nextSelection(settings);
    for (qsizetype i = 0; i < buttons_.size(); ++i) {
        const bool lit = selection.contains({flags_[i]});
        SwitcherButton::Look look = lit ? SwitcherLooks::lit(SystemColor::orange) : SwitcherLooks::plain();
        if (!lit)
            look.border = ThemedColor::fixed(Qt::transparent);
        look.borderWidth = 2;
        buttons_[i]->setLook(look);
        buttons_[i]->setEnabled(connected);
    }
}

#include "moc_ATEMNextRow.cpp"
