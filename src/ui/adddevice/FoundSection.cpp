/*
 * Builds the section for announced devices and brings it up to date from one State at a time. The
 * constructor makes all the blocks once, and present() then works out the Stand, shows either the
 * card or a line of text in its place, and refreshes the batch line, the skipped devices and the
 * saved ones. Skipped and saved rows are made by callbacks from string keys and look their data up
 * in skippedDevices_ and saved_, so those lists must be set before the keys. User actions leave
 * the section as signals.
 */
#include "ui/adddevice/FoundSection.h"

#include "ui/design/KeyedRows.h"

#include "ui/adddevice/FoundCard.h"
#include "ui/adddevice/SheetText.h"
#include "ui/design/Font.h"
#include "ui/design/Spinner.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using Device = RouterDiscovery::Device;
using Stand = DiscoveredList::Stand;

namespace {

// Installs the layout on the owner and clears its margins, so nested rows line up with the
// section's edges; any padding is set on the widget itself.
QHBoxLayout *row(QWidget *owner, int spacing)
{
    auto *layout = new QHBoxLayout(owner);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return layout;
}

QPushButton *smallButton(const QString &text, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setFont(Font::vtFootnote());
    // In a dialog, Qt would otherwise let a focused button like this become the default one that
    // Enter presses.
    button->setAutoDefault(false);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

} // namespace

FoundSection::FoundSection(QWidget *parent)
    : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);

    heading_ =
        SheetText::heading(QStringLiteral("On your network"), DiscoveredList::headingNote(false), this);
    column->addWidget(heading_);

    stand_ = new QWidget(this);
    QHBoxLayout *standRow = row(stand_, 10);
    // These margins belong to the widget and add to the layout's zero margins, giving the text 10
    // of space above and below.
    stand_->setContentsMargins(0, 10, 0, 10);
    standSymbol_ = new SymbolView(QStringLiteral("wifi.exclamationmark"), 15, VTColor::warning, stand_);
    standSpinner_ = new Spinner(16, stand_);
    standLabel_ = SheetText::label(QString(), Font::vtSupport(), SystemColor::secondaryLabel, true, stand_);
    standRow->addWidget(standSymbol_, 0, Qt::AlignTop);
    standRow->addWidget(standSpinner_, 0, Qt::AlignVCenter);
    standRow->addWidget(standLabel_, 1);
    column->addWidget(stand_);

    card_ = new FoundCard(this);
    connect(card_, &FoundCard::addRequested, this, &FoundSection::addRequested);
    column->addWidget(card_);

    batchLine_ = new QWidget(this);
    QHBoxLayout *batchRow = row(batchLine_, 10);
    // The caption stays empty here because it carries a count; showBatchLine() fills it in before
    // the button is shown.
    addAll_ = new QPushButton(SymbolIcon::icon(QStringLiteral("text.badge.plus")), QString(), batchLine_);
    addAll_->setAutoDefault(false);
    connect(addAll_, &QPushButton::clicked, this, &FoundSection::addAllRequested);
    progress_ = new QWidget(batchLine_);
    QHBoxLayout *progressRow = row(progress_, 10);
    progressRow->addWidget(new Spinner(16, progress_));
    progressLabel_ =
        SheetText::label(QString(), Font::vtSupport(), SystemColor::secondaryLabel, false, progress_);
    progressRow->addWidget(progressLabel_, 1);
    QPushButton *stop = smallButton(QStringLiteral("Stop"), progress_);
    connect(stop, &QPushButton::clicked, this, &FoundSection::stopRequested);
    progressRow->addWidget(stop);
    batchRow->addWidget(addAll_);
    batchRow->addWidget(progress_, 1);
    batchRow->addStretch();
    column->addWidget(batchLine_);

    // The callback receives a service name as its key and builds the row for it.
    skipped_ = new KeyedRows(
        6, false, [this](const QString &name, QWidget *parent) { return skippedRow(name, parent); }, this);
    column->addWidget(skipped_);

    savedToggle_ = new QToolButton(this);
    savedToggle_->setCheckable(true);
    savedToggle_->setArrowType(Qt::RightArrow);
    savedToggle_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    savedToggle_->setAutoRaise(true);
    savedToggle_->setFont(Font::vtFootnote());
    connect(savedToggle_, &QToolButton::toggled, this, [this](bool open) {
        // The arrow is turned first, then showSaved() makes or hides the rows according to the new
        // checked state.
        savedToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        showSaved();
    });
    column->addWidget(savedToggle_, 0, Qt::AlignLeft);
    savedRows_ = new KeyedRows(
        0, false, [this](const QString &key, QWidget *parent) { return savedRow(key, parent); }, this);
    column->addWidget(savedRows_);
    // The stretch takes up spare height, so the blocks stay together at the top.
    column->addStretch(1);
    // With nothing saved yet the disclosure would be a bare triangle.
    showSaved();
}

void FoundSection::present(const State &state)
{
    // The discovery is dereferenced without a check, so a State handed to present() must carry
    // one.
    const Stand stand = DiscoveredList::stand(*state.discovery, state.settled, state.visible, state.search);
    SheetText::setHeading(heading_, QStringLiteral("On your network"),
                          DiscoveredList::headingNote(!state.visible.isEmpty()));
    showStand(stand, state);
    card_->setVisible(stand == Stand::card);
    if (stand == Stand::card) {
        // setGroups() gives rows the card's stored resolving and enabled values, and the two calls
        // after it bring them to the new ones. Rows can be pressed only while no device is being
        // resolved and no batch runs.
        card_->setGroups(DiscoveredList::groups(state.visible));
        card_->setResolving(state.resolving);
        card_->setRowsEnabled(!state.resolving && !state.batch);
    }
    // Without the card an empty State goes in: no batch and no visible devices, which hides the
    // whole line. That is possible because showBatchLine() does not touch the discovery.
    showBatchLine(stand == Stand::card ? state : State{});
    showSkipped(state.skipped);
    // The sizes are compared first because this form of std::equal takes no end for the second
    // range and would read past a shorter one. Device and entry are both compared, so a renamed
    // saved entry refreshes its row too.
    if (saved_.size() != state.alreadySaved.size() ||
        !std::equal(
            saved_.cbegin(), saved_.cend(), state.alreadySaved.cbegin(),
            [](const auto &a, const auto &b) { return a.device == b.device && a.entry == b.entry; })) {
        saved_ = state.alreadySaved;
        showSaved();
    }
}

void FoundSection::showStand(Stand stand, const State &state)
{
    stand_->setVisible(stand != Stand::card);
    if (stand == Stand::card)
        return;
    // These states show the warning symbol and colour. Listening shows the spinner, and the others
    // are plain text with neither.
    const bool warns = stand == Stand::error || stand == Stand::permission || stand == Stand::network;
    standSymbol_->setVisible(warns);
    standSpinner_->setVisible(stand == Stand::listening);
    standLabel_->setText(DiscoveredList::standText(stand, *state.discovery, state.search));
    SheetText::colour(standLabel_, warns ? VTColor::warning : SystemColor::secondaryLabel);
}

void FoundSection::showBatchLine(const State &state)
{
    // Adding all makes sense from two devices on; a single one has the plus in its row. The count
    // is that of the visible devices, so a search that leaves 3 of 8 gives "Add All 3".
    const bool several = state.visible.size() >= 2;
    batchLine_->setVisible(state.batch || several);
    progress_->setVisible(state.batch.has_value());
    // Progress and button exclude each other: a running batch replaces the button even while
    // several devices are still visible.
    addAll_->setVisible(!state.batch && several);
    if (state.batch)
        progressLabel_->setText(
            DiscoveredAdding::progressLine(state.batch->done, state.batch->total, state.batch->current));
    if (several) {
        addAll_->setText(QStringLiteral("Add All %1").arg(state.visible.size()));
        addAll_->setAccessibleName(QStringLiteral("Add all %1 discovered devices").arg(state.visible.size()));
    }
    addAll_->setEnabled(!state.resolving);
}

// A line per device a batch did not reach, kept while it stays unreached.
void FoundSection::showSkipped(const QList<Device> &skipped)
{
    // Stored before setKeys(), since the row callbacks search this list by name.
    skippedDevices_ = skipped;
    skipped_->setVisible(!skipped.isEmpty());
    QStringList names;
    for (const Device &device : skipped)
        names.append(device.serviceName);
    skipped_->setKeys(names);
}

KeyedRows::Row FoundSection::skippedRow(const QString &name, QWidget *parent)
{
    // The device is looked up by name at each use instead of being captured, so a row that stays
    // under the same name shows and sends the latest data. A name no longer in the list gives an
    // empty device.
    const auto device = [this, name] {
        for (const Device &each : std::as_const(skippedDevices_))
            if (each.serviceName == name)
                return each;
        return Device{};
    };
    auto *line = new QWidget(parent);
    QHBoxLayout *layout = row(line, 8);
    QLabel *text = SheetText::label(DiscoveredList::skippedLine(device()), Font::vtFootnote(),
                                    VTColor::warning, true, line);
    QPushButton *byAddress = smallButton(QStringLiteral("Add with an address"), line);
    connect(byAddress, &QPushButton::clicked, this, [this, device] { Q_EMIT byAddressRequested(device()); });
    layout->addWidget(text, 1);
    layout->addWidget(byAddress);
    // The second part of the row refreshes its text without building the widgets again.
    return {line, [text, device] { text->setText(DiscoveredList::skippedLine(device())); }};
}

// The rows are made only while the disclosure is open: most visits never open it. Each stays
// while its device is saved and announced.
void FoundSection::showSaved()
{
    savedToggle_->setVisible(!saved_.isEmpty());
    savedToggle_->setText(DiscoveredList::savedLabel(saved_.size()));
    // The toggle keeps its checked state while it is hidden, so the rows come back open when saved
    // devices turn up again.
    const bool open = savedToggle_->isChecked() && !saved_.isEmpty();
    savedRows_->setVisible(open);
    // While closed, the keys are left as they were; the next opening sets them from the current
    // saved_.
    if (!open)
        return;
    // The key joins entry id and service name because one saved entry can match two announcements,
    // one by name and another by host. The id alone would then occur twice.
    QStringList keys;
    for (const DiscoveredList::SavedPair &pair : std::as_const(saved_))
        keys.append(pair.entry.id.toString() + QLatin1Char('|') + pair.device.serviceName);
    savedRows_->setKeys(keys);
}

KeyedRows::Row FoundSection::savedRow(const QString &key, QWidget *parent)
{
    // Builds the same key as showSaved() for the comparison; if the two forms differed, no pair
    // would be found and the row would stay blank.
    const auto pair = [this, key] {
        for (const DiscoveredList::SavedPair &each : std::as_const(saved_))
            if (each.entry.id.toString() + QLatin1Char('|') + each.device.serviceName == key)
                return each;
        return DiscoveredList::SavedPair{};
    };
    auto *line = new QWidget(parent);
    line->setContentsMargins(0, 4, 0, 4);
    QHBoxLayout *layout = row(line, 10);
    // Icon and labels start out empty, and only the function returned at the end fills them in.
    auto *icon = new TypeIconView(QString(), QColor(), line);
    layout->addWidget(icon);
    auto *names = new QWidget(line);
    auto *namesColumn = new QVBoxLayout(names);
    namesColumn->setContentsMargins(0, 0, 0, 0);
    namesColumn->setSpacing(1);
    QLabel *name = SheetText::label(QString(), Font::vtBody(), SystemColor::label, false, names);
    QLabel *service =
        SheetText::label(QString(), Font::vtFootnote(), SystemColor::secondaryLabel, false, names);
    namesColumn->addWidget(name);
    namesColumn->addWidget(service);
    layout->addWidget(names, 1);
    QPushButton *open = smallButton(QStringLiteral("Open"), line);
    // The entry is fetched at the click, so a record edited since the row was made is sent in its
    // current form.
    connect(open, &QPushButton::clicked, this, [this, pair] { Q_EMIT openRequested(pair().entry); });
    layout->addWidget(open);
    return {line, [icon, name, service, open, pair] {
                const DiscoveredList::SavedPair now = pair();
                // A simulator is shown as the type it simulates: one that simulates a Videohub
                // gets the Videohub icon and tint. With no simulated type set, it keeps the
                // simulator's own.
                const RouterVendor shown = now.entry.vendor == RouterVendor::simulator
                    ? now.entry.simulates.value_or(RouterVendor::simulator)
                    : now.entry.vendor;
                icon->set(RouterVendors::symbol(shown), SheetText::tint(RouterVendors::tint(shown)));
                name->setText(now.entry.name);
                service->setText(now.device.serviceName);
                open->setAccessibleName(QStringLiteral("Open %1").arg(now.entry.name));
            }};
}

#include "moc_FoundSection.cpp"
