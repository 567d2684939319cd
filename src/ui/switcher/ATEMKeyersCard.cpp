/*
 * Shows the switcher's upstream and downstream keyers and sends the user's changes as text
 * commands. refresh() is the way in for new readings: it fits the groups and keyers to the
 * reported counts, fills the source lists, then lets showKeyer() put each keyer's state on its
 * widgets. Widgets are kept from one refresh to the next, and keyers are added or removed only at
 * the end of a group, so the number each click handler captured stays right. The setup rows are
 * made later than the buttons, so their pointers have to be tested before use.
 */
#include "ui/switcher/ATEMKeyersCard.h"

#include "control/RouterController.h"
#include "ui/design/ComboItems.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SettingRow.h"
#include "ui/design/SystemColor.h"
#include "ui/switcher/ATEMTenthsSlider.h"
#include "ui/switcher/SwitcherButton.h"
#include "ui/switcher/SwitcherLooks.h"
#include "ui/switcher/SwitcherReadings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
using Sources = QList<std::pair<int, QString>>;
// Bounds how many widgets a reported count can create.
constexpr int maximumKeyers = 255;

// Builds the settings key of a keyer's field, with keyers counted from 1: the second upstream
// keyer's "onair" is "usk.2.onair".
QString keyerKey(bool upstream, int n, const char *field)
{
    return (upstream ? QStringLiteral("usk.") : QStringLiteral("dsk.")) + QString::number(n) +
        QLatin1Char('.') + QLatin1String(field);
}

QString prefix(bool upstream)
{
    return upstream ? QStringLiteral("usk") : QStringLiteral("dsk");
}

QComboBox *sourceBox(const QString &title)
{
    auto *box = new QComboBox;
    box->setAccessibleName(title);
    // The lists are filled after the box is made, so its width has to follow its contents.
    box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    SwitcherLooks::tabFocusOnly(box);
    return box;
}

QList<ComboItems::Item> sourceItems(const Sources &sources)
{
    QList<ComboItems::Item> items;
    // The source's index travels as item data. Selection and commands use it instead of the row
    // number, as indexes need not match the order of the list.
    for (const auto &[index, label] : sources)
        items.append({label, index});
    return items;
}

void select(QComboBox *box, int value)
{
    // A source that is not in the list gives -1, which leaves the box with nothing selected.
    // Setting the index from here sends no command, because the boxes are connected to activated,
    // which only a user's choice emits.
    const int at = box->findData(value);
    if (box->currentIndex() != at)
        box->setCurrentIndex(at);
}
} // namespace

ATEMKeyersCard::ATEMKeyersCard(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , stack_(new QVBoxLayout(this))
{
    stack_->setContentsMargins(0, 0, 0, 0);
    stack_->setSpacing(12);
    // The card makes no connection to the controller, so later readings appear only when refresh()
    // is called again.
    refresh();
}

bool ATEMKeyersCard::applies(const QMap<QString, QString> &settings)
{
    return SwitcherReadings::uskCount(settings) >= 1 || SwitcherReadings::dskCount(settings) >= 1;
}

void ATEMKeyersCard::send(const QString &value)
{
    controller_.setDeviceSetting(QStringLiteral("command"), value);
}

void ATEMKeyersCard::refresh()
{
    const auto &settings = controller_.deviceConfig().raw;
    const int usk = std::min(SwitcherReadings::uskCount(settings), maximumKeyers);
    const int dsk = std::min(SwitcherReadings::dskCount(settings), maximumKeyers);
    sources_.clear();
    for (const Port &port : controller_.state().sources)
        sources_.append({port.index, port.label});
    // The widgets must fit the counts before the loop below walks them.
    fitGroups(usk, dsk);
    const QList<ComboItems::Item> items = sourceItems(sources_);
    const bool connected = controller_.isConnected();
    for (const Group &group : groups_) {
        for (qsizetype i = 0; i < group.keyers.size(); ++i) {
            const Keyer &keyer = group.keyers[i];
            // Null until the group's setup has been opened. The lists are filled before
            // showKeyer() runs, because it looks the selected source up in them.
            if (keyer.fill) {
                ComboItems::set(keyer.fill, items);
                ComboItems::set(keyer.key, items);
            }
            showKeyer(group, int(i) + 1, keyer, settings, connected);
        }
    }
}

// A group is there while the switcher has a keyer of its kind; the keyers it shows follow the
// switcher's count, the ones kept staying the same widgets.
void ATEMKeyersCard::fitGroups(int usk, int dsk)
{
    for (const bool upstream : {true, false}) {
        const int count = upstream ? usk : dsk;
        const auto at = std::find_if(groups_.begin(), groups_.end(),
                                     [upstream](const Group &group) { return group.upstream == upstream; });
        if (count < 1 && at != groups_.end()) {
            // The block owns the group's buttons and setup rows, so this deletes them all. The
            // entry is erased right after, leaving no pointers to them in groups_.
            delete at->block;
            groups_.erase(at);
        } else if (count >= 1 && at == groups_.end()) {
            // Upstream goes first in both the list and the stack. makeGroup() runs before the
            // stack is counted below, so the closing stretch is already there: with an upstream
            // block and the stretch the count is 2, and the downstream block goes in at 1, between
            // them.
            groups_.insert(upstream ? 0 : groups_.size(), makeGroup(upstream));
            stack_->insertWidget(upstream ? 0 : stack_->count() - 1,
                                 groups_[upstream ? 0 : groups_.size() - 1].block);
        }
    }
    // Runs after the groups are settled, so a new group gets its keyers in the same pass.
    for (Group &group : groups_)
        fitKeyers(group, group.upstream ? usk : dsk);
    const bool both = groups_.size() == 2;
    if (both && !between_) {
        between_ = SwitcherLooks::horizontalDivider(this);
        // With both groups present the blocks are at 0 and 1, so inserting at 1 puts the divider
        // between them.
        stack_->insertWidget(1, between_);
    } else if (!both && between_) {
        delete between_;
        between_ = nullptr;
    }
}

ATEMKeyersCard::Group ATEMKeyersCard::makeGroup(bool upstream)
{
    // The stretch is added once, with the first group, and stays last to hold the blocks at the
    // top.
    if (stack_->count() == 0)
        stack_->addStretch(1);
    Group group;
    group.upstream = upstream;
    const QString title = upstream ? tr("UPSTREAM") : tr("DOWNSTREAM");
    group.block = new QWidget(this);
    auto *column = new QVBoxLayout(group.block);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(7);
    column->addWidget(SwitcherLooks::eyebrow(title, 10, group.block));
    group.buttons = new QHBoxLayout;
    group.buttons->setSpacing(6);
    // A line parts the on-air buttons from the AUTO buttons. Its three items (spacing, line,
    // spacing) are counted in the insert position that addKeyer() works out, so the two must
    // change together.
    if (!upstream) {
        auto *line = new QFrame(group.block);
        line->setFrameShape(QFrame::VLine);
        line->setFixedSize(1, 22);
        group.buttons->addSpacing(2);
        group.buttons->addWidget(line);
        group.buttons->addSpacing(2);
    }
    // Stays last in the row and keeps the buttons at the left.
    group.buttons->addStretch(1);
    column->addLayout(group.buttons);

    group.disclosure = new QToolButton(group.block);
    group.disclosure->setText(tr("Setup"));
    group.disclosure->setCheckable(true);
    group.disclosure->setAutoRaise(true);
    group.disclosure->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    group.disclosure->setFont(Font::vtFootnote());
    vtForeground(group.disclosure, SystemColor::secondaryLabel);
    SwitcherLooks::tabFocusOnly(group.disclosure);
    const bool open = upstream ? showingUSK_ : showingDSK_;
    group.disclosure->setChecked(open);
    group.disclosure->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    column->addWidget(group.disclosure);
    // The setup rows (two source lists a keyer) are made when the section first opens.
    group.detail = new QWidget(group.block);
    auto *holder = new QVBoxLayout(group.detail);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->setSpacing(10);
    group.detail->setVisible(open);
    column->addWidget(group.detail);
    QToolButton *disclosure = group.disclosure;
    // Captures the kind and the button, not the group: this one is a local, and entries in groups_
    // can move when the list changes.
    connect(disclosure, &QToolButton::toggled, this, [this, upstream, disclosure](bool on) {
        disclosure->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        openSetup(upstream, on);
    });
    return group;
}

void ATEMKeyersCard::openSetup(bool upstream, bool open)
{
    (upstream ? showingUSK_ : showingDSK_) = open;
    for (Group &group : groups_) {
        if (group.upstream != upstream)
            continue;
        // An empty layout means the rows were never made, so they are built on the first opening
        // only. The refresh then fills them before the section is shown.
        if (open && group.detail->layout()->isEmpty()) {
            for (int n = 1; n <= group.keyers.size(); ++n)
                addSetup(group, n);
            refresh();
        }
        group.detail->setVisible(open);
    }
}

void ATEMKeyersCard::fitKeyers(Group &group, int count)
{
    const int shown = std::max(count, 1);
    // Removes from the end, so the remaining keyers keep their numbers. A deleted widget leaves
    // its layout by itself, and deleting a setup that was not made does nothing.
    while (group.keyers.size() > shown) {
        const Keyer gone = group.keyers.takeLast();
        delete gone.onAir;
        delete gone.autoButton;
        delete gone.setup;
    }
    // If the group's rows exist already, a new keyer needs its own now, since openSetup() will not
    // build them again. Otherwise they wait for the first opening.
    const bool setupMade = !group.detail->layout()->isEmpty();
    while (group.keyers.size() < shown) {
        addKeyer(group, int(group.keyers.size()) + 1);
        if (setupMade)
            addSetup(group, int(group.keyers.size()));
    }
}

// Keyer n's buttons: its on-air button after the others and, downstream, its AUTO after theirs.
void ATEMKeyersCard::addKeyer(Group &group, int n)
{
    const bool upstream = group.upstream;
    Keyer keyer;
    keyer.onAir =
        new SwitcherButton(QString::number(n), Font::scaled(12, QFont::Bold), QSize(40, 30), group.block);
    connect(keyer.onAir, &QAbstractButton::clicked, this, [this, upstream, n] {
        // The state is read when the click comes, not when the button was made, and the opposite
        // is sent: an upstream key 2 that is off sends "usk:2:on".
        const bool on =
            SwitcherReadings::flag(controller_.deviceConfig().raw, keyerKey(upstream, n, "onair"));
        send(prefix(upstream) + QStringLiteral(":%1:").arg(n) +
             (on ? QStringLiteral("off") : QStringLiteral("on")));
    });
    keyer.onAir->setAccessibleName((upstream ? tr("Upstream") : tr("Downstream")) + tr(" key ") +
                                   QString::number(n));
    group.buttons->insertWidget(n - 1, keyer.onAir);
    if (!upstream) {
        auto *run = new SwitcherButton(tr("AUTO ") + QString::number(n), Font::scaled(9, QFont::DemiBold),
                                       QSize(0, 30), group.block);
        run->setPadding(8);
        run->setLook({SystemColor::blue, ThemedColor(SystemColor::blue, 0.14),
                      ThemedColor::fixed(Qt::transparent), 0, 10, 1});
        run->setToolTip(tr("Run downstream keyer ") + QString::number(n) + tr("'s own transition"));
        connect(run, &QAbstractButton::clicked, this,
                [this, n] { send(QStringLiteral("dskauto:%1").arg(n)); });
        // After the on-air buttons (n of them now), the spacing, the line and the spacing, and the
        // AUTO buttons before this one.
        group.buttons->insertWidget(n + 3 + (n - 1), run);
        keyer.autoButton = run;
    }
    // Keyer n lands at position n - 1, where addSetup() and refresh() look for it.
    group.keyers.append(keyer);
}

void ATEMKeyersCard::addSetup(Group &group, int n)
{
    const bool upstream = group.upstream;
    // The keyer must already be in the list; its entry is filled in place.
    Keyer &keyer = group.keyers[n - 1];
    keyer.setup = new QWidget(group.detail);
    auto *column = new QVBoxLayout(keyer.setup);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The divider belongs to the keyer's own setup widget, so it goes when that keyer is removed.
    if (n > 1)
        column->addWidget(SwitcherLooks::horizontalDivider(keyer.setup));
    column->addWidget(SwitcherLooks::eyebrow(tr("KEY ") + QString::number(n), 9, keyer.setup));
    auto *rows = new QWidget(keyer.setup);
    auto *stack = new QVBoxLayout(rows);
    stack->setContentsMargins(0, 6, 0, 0);
    stack->setSpacing(2);
    keyer.fill = sourceBox(tr("Fill"));
    keyer.key = sourceBox(tr("Key"));
    for (auto [box, verb] : {std::pair{keyer.fill, "fill:"}, std::pair{keyer.key, "cut:"}}) {
        connect(box, &QComboBox::activated, this, [this, box, upstream, n, verb](int index) {
            // The command joins kind, verb, keyer and source index: choosing source 5 as fill of
            // upstream key 2 sends "uskfill:2:5", and as its key "uskcut:2:5".
            send(prefix(upstream) + QLatin1String(verb) + QString::number(n) + QLatin1Char(':') +
                 QString::number(box->itemData(index).toInt()));
        });
    }
    stack->addWidget(new SettingRow(tr("Fill"), QStringLiteral("paintbrush"), std::nullopt, keyer.fill));
    stack->addWidget(SwitcherLooks::horizontalDivider(rows));
    stack->addWidget(new SettingRow(tr("Key"), QStringLiteral("scissors"), std::nullopt, keyer.key));
    stack->addWidget(SwitcherLooks::horizontalDivider(rows));
    if (upstream) {
        keyer.type = new QComboBox;
        keyer.type->setAccessibleName(tr("Type"));
        // Rows follow the order of allKeyTypes, so a row number indexes that array when a command
        // is sent. showKeyer() uses the type's numeric value as the row, so values and order have
        // to agree.
        for (const ATEMConfig::KeyType type : ATEMConfig::allKeyTypes)
            keyer.type->addItem(ATEMConfig::label(type));
        SwitcherLooks::tabFocusOnly(keyer.type);
        connect(keyer.type, &QComboBox::activated, this, [this, n](int index) {
            send(QStringLiteral("usktype:%1:").arg(n) +
                 ATEMConfig::label(ATEMConfig::allKeyTypes[size_t(index)]).toLower());
        });
        stack->addWidget(
            new SettingRow(tr("Type"), QStringLiteral("square.3.layers.3d"), std::nullopt, keyer.type));
    } else {
        keyer.premultiplied = new QCheckBox(tr("Pre-multiplied"));
        SwitcherLooks::tabFocusOnly(keyer.premultiplied);
        // clicked comes from the user only. toggled would also fire when showKeyer() sets the box,
        // and send the reading back as a command.
        connect(keyer.premultiplied, &QCheckBox::clicked, this, [this, n](bool on) {
            send(QStringLiteral("dskpremul:%1:").arg(n) +
                 (on ? QStringLiteral("on") : QStringLiteral("off")));
        });
        stack->addWidget(keyer.premultiplied);
        // One holder for both sliders and their dividers, so showKeyer() can hide them together.
        keyer.clipAndGain = new QWidget(rows);
        auto *sliders = new QVBoxLayout(keyer.clipAndGain);
        sliders->setContentsMargins(0, 0, 0, 0);
        sliders->setSpacing(2);
        keyer.clip =
            new ATEMTenthsSlider([this, n](int v) { send(QStringLiteral("dskclip:%1:%2").arg(n).arg(v)); });
        keyer.gain =
            new ATEMTenthsSlider([this, n](int v) { send(QStringLiteral("dskgain:%1:%2").arg(n).arg(v)); });
        sliders->addWidget(SwitcherLooks::horizontalDivider(keyer.clipAndGain));
        sliders->addWidget(
            new SettingRow(tr("Clip"), QStringLiteral("dial.medium"), std::nullopt, keyer.clip));
        sliders->addWidget(SwitcherLooks::horizontalDivider(keyer.clipAndGain));
        sliders->addWidget(
            new SettingRow(tr("Gain"), QStringLiteral("dial.medium"), std::nullopt, keyer.gain));
        stack->addWidget(keyer.clipAndGain);
    }
    column->addWidget(rows);
    group.detail->layout()->addWidget(keyer.setup);
}

// Puts the readings on one keyer's widgets, with n counted from 1. Apart from the on-air button,
// each part is optional: AUTO and pre-multiplied exist downstream, the type upstream, and nothing
// of the setup before it is first opened.
void ATEMKeyersCard::showKeyer(const Group &group, int n, const Keyer &keyer,
                               const QMap<QString, QString> &settings, bool connected)
{
    using namespace SwitcherReadings;
    const bool upstream = group.upstream;
    const bool on = flag(settings, keyerKey(upstream, n, "onair"));
    keyer.onAir->setLook(on ? SwitcherLooks::lit(SystemColor::red, 1) : SwitcherLooks::plain());
    const QString spoken = upstream ? tr("Upstream") : tr("Downstream");
    const QString name = spoken + tr(" key ") + QString::number(n);
    keyer.onAir->setToolTip(on ? QString(name + tr(" is on air"))
                               : QString(tr("Put ") + name + tr(" on air")));
    keyer.onAir->setEnabled(connected);
    if (keyer.autoButton)
        keyer.autoButton->setEnabled(connected);
    // Fill is made together with the other setup widgets, so its absence means there are none to
    // update.
    if (!keyer.fill)
        return;
    // A missing reading becomes -1, and the box then shows no source unless one has that index.
    select(keyer.fill, integer(settings, keyerKey(upstream, n, "fill"), -1));
    select(keyer.key, integer(settings, keyerKey(upstream, n, "cut"), -1));
    keyer.fill->setEnabled(connected);
    keyer.key->setEnabled(connected);
    if (keyer.type) {
        const int type = int(keyType(settings, n));
        if (keyer.type->currentIndex() != type)
            keyer.type->setCurrentIndex(type);
        keyer.type->setEnabled(connected);
    }
    if (keyer.premultiplied) {
        const bool premultiplied = flag(settings, keyerKey(false, n, "premultiplied"));
        keyer.premultiplied->setChecked(premultiplied);
        keyer.premultiplied->setEnabled(connected);
        // Clip and gain are offered only while the key is not pre-multiplied. Their values are
        // still updated when hidden, so they are current when shown again.
        keyer.clipAndGain->setVisible(!premultiplied);
        keyer.clip->show(decimal(settings, keyerKey(false, n, "clip")), connected);
        keyer.gain->show(decimal(settings, keyerKey(false, n, "gain")), connected);
    }
}

#include "moc_ATEMKeyersCard.cpp"
