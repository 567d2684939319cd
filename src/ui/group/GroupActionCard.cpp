/*
 * Keeps the group's action controls, census, erase band and note in step with the view. refresh()
 * pulls everything from DeviceGroupView and rebuilds the control widgets only when the list of
 * control ids changes; otherwise it updates those in place. Buttons and menus hold an id rather
 * than a control, and look the control up again when they are refreshed, clicked or opened.
 * Presses go back through the view's press(), so nothing is sent from here.
 */
#include "ui/group/GroupActionCard.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/FocusRing.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/group/DeviceGroupView.h"
#include "ui/group/GroupActionButton.h"
#include "ui/group/GroupCensusLabel.h"
#include "ui/group/GroupEraseSheet.h"
#include "ui/group/GroupInk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QVBoxLayout>

namespace {

// Returns a copy, because controls() hands back a temporary list that is gone when the loop ends.
// An id that no longer exists gives nullopt, which callers must check.
std::optional<GroupControl> controlOf(const DeviceGroupView &view, const QString &id)
{
    for (const GroupControl &control : view.controls())
        if (control.id() == id)
            return control;
    return std::nullopt;
}

} // namespace

// Members are initialised in the order the header declares them. controlLayout_ and eraseAll_ take
// controlRow_ and band_ as parents, so those two must stay declared first.
GroupActionCard::GroupActionCard(DeviceGroupView &view, QWidget *parent)
    : QWidget(parent)
    , view_(view)
    , controlRow_(new QWidget(this))
    , controlLayout_(new QHBoxLayout(controlRow_))
    , noControls_(new QLabel(this))
    , census_(new GroupCensusLabel(this))
    , band_(new QWidget(this))
    , eraseAll_(new GroupActionButton(band_))
    , note_(new QLabel(this))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    controlLayout_->setContentsMargins(0, 0, 0, 0);
    controlLayout_->setSpacing(10);
    column->addWidget(controlRow_);
    vtFootnoteStyle(noControls_);
    column->addWidget(noControls_);
    column->addWidget(census_);
    auto *bandColumn = new QVBoxLayout(band_);
    bandColumn->setContentsMargins(0, 0, 0, 0);
    bandColumn->setSpacing(6);
    bandColumn->addWidget(GroupInk::rule(band_));
    auto *bandRow = new QHBoxLayout;
    bandRow->setSpacing(10);
    bandRow->addWidget(eraseAll_);
    bandRow->addStretch(1);
    bandColumn->addLayout(bandRow);
    auto *bandNote =
        new QLabel(QStringLiteral("Wipes the cards. You pick which decks, and it asks you to type a "
                                  "word before anything is sent."),
                   band_);
    vtFootnoteStyle(bandNote);
    bandColumn->addWidget(bandNote);
    column->addWidget(band_);
    vtFootnoteStyle(note_);
    column->addWidget(note_);
    // A default EraseTarget has kind all and no ids, so it stands for the whole group. Passing a
    // sheet callback makes press() open the erase sheet, by setting the view's erase target,
    // instead of sending the action.
    connect(eraseAll_, &QAbstractButton::clicked, this, [this] {
        const GroupAction action = DeviceGroupView::eraseAction({});
        view_.press(action, [this] { view_.setEraseTarget(DeviceGroupView::EraseTarget{}); });
    });
}

void GroupActionCard::rebuildControls()
{
    // deleteLater() keeps the old widgets alive until control returns to the event loop, so a
    // rebuild reached from a button's own click does not destroy that button while its signal is
    // still running.
    for (GroupActionButton *button : std::as_const(buttons_))
        button->deleteLater();
    for (QToolButton *menu : std::as_const(menus_))
        menu->deleteLater();
    buttons_.clear();
    menus_.clear();
    // takeAt() gives up ownership of the layout item, so it is deleted here. That frees the item
    // and the trailing stretch, not the widgets, which belong to controlRow_.
    while (QLayoutItem *item = controlLayout_->takeAt(0))
        delete item;
    controlIDs_.clear();
    for (const GroupControl &control : view_.controls()) {
        const QString id = control.id();
        controlIDs_.append(id);
        if (control.action) {
            auto *button = new GroupActionButton(controlRow_);
            // Captures the id and not the action, so a click sends the action as it stands at that
            // moment, and does nothing if the control has gone.
            connect(button, &QAbstractButton::clicked, this, [this, id] {
                if (const auto found = controlOf(view_, id); found && found->action)
                    view_.press(*found->action);
            });
            buttons_.insert(id, button);
            controlLayout_->addWidget(button);
        } else {
            auto *menu = new GroupMenuButton(view_, id, controlRow_);
            menus_.insert(id, menu);
            controlLayout_->addWidget(menu);
        }
    }
    controlLayout_->addStretch(1);
}

// Plans the action for the whole group and lets that plan drive both the tooltip and the enabled
// state. With five members of which two are eligible, the button is enabled unless the view calls
// the action redundant; with none eligible it is disabled.
void GroupActionCard::refreshButton(GroupActionButton *button, const QString &actionID)
{
    const auto control = controlOf(view_, actionID);
    if (!control || !control->action)
        return;
    const GroupAction &action = *control->action;
    const DeviceGroupView::Plan plan = view_.plan(action, std::nullopt);
    button->set(action.title, action.symbol, GroupInk::name(action.tint));
    button->setToolTip(view_.actionHelp(action, plan));
    button->setEnabled(!plan.eligible.isEmpty() && !view_.isRedundant(action, plan));
}

void GroupActionCard::refresh()
{
    QStringList ids;
    const QList<GroupControl> controls = view_.controls();
    for (const GroupControl &control : controls)
        ids.append(control.id());
    // The comparison includes order, so the same ids in a different sequence also rebuild the row.
    // This comes before the loops below, which must run over the new widgets.
    if (ids != controlIDs_)
        rebuildControls();
    controlRow_->setVisible(!controls.isEmpty());
    noControls_->setVisible(controls.isEmpty());
    if (controls.isEmpty())
        noControls_->setText(
            view_.kind() ? QStringLiteral("This group has no shared controls.")
                         : QStringLiteral("This group was saved by a newer version of Vantrel and "
                                          "this one doesn't recognise its device type. Its devices "
                                          "are listed below and each one still opens its own panel."));
    for (auto it = buttons_.cbegin(); it != buttons_.cend(); ++it)
        refreshButton(it.value(), it.key());
    // A repaint is enough for menus, since fill() reads their options when they open.
    for (QToolButton *menu : std::as_const(menus_))
        menu->update();

    QList<GroupCensusLabel::Run> runs;
    for (const DeviceGroupView::CensusPart &part : view_.censusParts())
        runs.append({part.text, part.tint});
    if (runs.isEmpty())
        runs.append({QStringLiteral("No devices on this computer"), SystemColor::secondaryLabel});
    census_->setRuns(runs);

    // The erase plan is worked out only while the band is shown. Unlike the buttons above, this
    // one is enabled by eligible members alone, with no check for redundancy.
    const bool band = view_.showsEraseBand() && GroupEraseSheet::available();
    band_->setVisible(band);
    if (band) {
        const GroupAction erase = DeviceGroupView::eraseAction({});
        const DeviceGroupView::Plan plan = view_.plan(erase, std::nullopt);
        eraseAll_->set(erase.title + QStringLiteral("…"), erase.symbol, GroupInk::name(erase.tint));
        eraseAll_->setToolTip(view_.actionHelp(erase, plan));
        eraseAll_->setEnabled(!plan.eligible.isEmpty());
    }

    // A group with no members here gets the explanation of its absent devices in place of the note
    // for its kind. When neither applies, the label is hidden so it takes no space.
    std::optional<QString> note;
    if (view_.members().isEmpty())
        note = QStringLiteral(
            "None of this group's devices are on this computer. Its membership is kept, and these "
            "buttons will drive the devices when they arrive.");
    else
        note = GroupAction::sharedControlNote(view_.kind());
    note_->setVisible(note.has_value());
    note_->setText(note.value_or(QString()));
}

GroupMenuButton::GroupMenuButton(DeviceGroupView &view, const QString &menuID, QWidget *parent)
    : QToolButton(parent)
    , view_(view)
    , menuID_(menuID)
{
    setPopupMode(QToolButton::InstantPopup);
    setFocusPolicy(Qt::StrongFocus);
    setFont(Font::vtBodyEmphasis());
    if (const auto control = controlOf(view_, menuID_); control && control->menu) {
        setText(control->menu->title);
        setToolTip(control->menu->help);
        setAccessibleName(control->menu->title);
        symbol_ = control->menu->symbol;
    }
    auto *menu = new QMenu(this);
    setMenu(menu);
    // InstantPopup opens the menu on press, and aboutToShow fires before it appears, so the menu
    // can stay empty until then.
    connect(menu, &QMenu::aboutToShow, this, &GroupMenuButton::fill);
}

QSize GroupMenuButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    // The same sum as GroupActionButton::sizeHint(), since GroupMenuFace draws with that padding,
    // symbol size and gap. An 80-pixel title gives 28 + 15 + 6 + 80 = 129.
    return {14 * 2 + 15 + 6 + metrics.horizontalAdvance(text()), std::max(34, metrics.height() + 12)};
}

void GroupMenuButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // GroupMenuFace draws with whatever font the painter holds, so it must be the one sizeHint()
    // measured.
    painter.setFont(font());
    GroupMenuFace::paint(painter, rect(), text(), symbol_, SystemColors::current(SystemColor::label),
                         FocusRing::shows(this));
}

void GroupMenuButton::fill()
{
    QMenu *shown = menu();
    // Clearing deletes the actions this menu owns along with their connections, so repeated
    // openings do not pile up items.
    shown->clear();
    const auto control = controlOf(view_, menuID_);
    if (!control || !control->menu)
        return;
    for (const GroupMenuSection &section : control->menu->sections) {
        if (section.title)
            shown->addSection(vtLiteralMnemonics(*section.title));
        for (const GroupAction &option : section.options) {
            QAction *item =
                shown->addAction(SymbolIcon::icon(option.symbol), vtLiteralMnemonics(option.title));
            // The option is captured by value because the looked-up control is a local copy that
            // ends with this method, long before an item is chosen.
            connect(item, &QAction::triggered, this, [this, option] { view_.press(option); });
        }
    }
}

#include "moc_GroupActionCard.cpp"
