#include "ui/deck/HyperDeckSettingsSheet.h"

#include "control/RouterController.h"
#include "drivers/deck/HyperDeckConfig.h"
#include "drivers/deck/HyperDeckModel.h"
#include "ui/deck/DeckSettingsRules.h"
#include "ui/deck/DeckStyle.h"
#include "ui/deck/RecordNamingNote.h"
#include "ui/deck/RecordPrefixDraft.h"
#include "ui/deck/RecordPrefixField.h"
#include "ui/design/ComboItems.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/KeyedRows.h"
#include "ui/design/SheetFit.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTElidedLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int settingsSheetWidth = 520;

bool settingsSheetReads(const QString &key)
{
    return key.startsWith(u"device.") || key.startsWith(u"config.") || key.startsWith(u"storage.") ||
        key == u"transport.status";
}

bool deckPartReads(const QString &key)
{
    return key.startsWith(u"device.");
}

bool storagePartReads(const QString &key)
{
    return key.startsWith(u"storage.") || key == u"transport.status";
}

bool inputsPartReads(const QString &key)
{
    return key == u"#connected" || key == u"config.video input" || key.startsWith(u"config.timecode") ||
        key.startsWith(u"config.audio") || key.startsWith(u"config.xlr") || key.startsWith(u"config.rca");
}

bool recordingPartReads(const QString &key)
{
    return key == u"#connected" || key == u"transport.status" || key.startsWith(u"device.") ||
        key.startsWith(u"config.");
}

bool referencePartReads(const QString &key)
{
    return key == u"#connected" || key == u"config.reference source" ||
        key == u"config.genlock input resync" || key == u"config.default standard";
}

bool maintenancePartReads(const QString &key)
{
    return key == u"#connected" || key == u"#identifying";
}

// What decides which rows a part has: a change to anything else it reads updates its controls in
// place, so a keyboard user keeps their place after choosing a value.
QStringList settingsWholeShape(const QMap<QString, QString> &reads)
{
    QStringList shape;
    for (auto it = reads.cbegin(); it != reads.cend(); ++it)
        shape << it.key() + u'=' + it.value();
    return shape;
}

QStringList settingsRowsShape(const QMap<QString, QString> &reads, const QStringList &present,
                              const QStringList &filled)
{
    QStringList shape;
    for (const QString &key : present)
        shape << (reads.contains(key) ? key : QString());
    for (const QString &key : filled)
        shape << (reads.value(key).isEmpty() ? QString() : key);
    return shape;
}

QStringList inputsPartShape(const QMap<QString, QString> &reads)
{
    return settingsRowsShape(reads, {},
                             {QStringLiteral("config.timecode preset"),
                              QStringLiteral("config.audio input channels"),
                              QStringLiteral("config.xlr mapping"), QStringLiteral("config.rca mapping"),
                              QStringLiteral("config.xlr type")});
}

// Whether the deck reports storage decides the section; its shares and drives are rows kept per
// name, and which one is in use and whether the deck records change marks, inks and what is
// enabled in place.
QStringList storagePartShape(const QMap<QString, QString> &reads)
{
    return DeckSettingsRules::storage(reads) ? QStringList{QStringLiteral("storage")} : QStringList();
}

// A transport word changes texts and what is enabled in the section, never its rows.
QStringList recordingPartShape(const QMap<QString, QString> &reads)
{
    return settingsRowsShape(reads,
                             {QStringLiteral("config.append timestamp"),
                              QStringLiteral("config.record cache"), QStringLiteral("config.usb spill")},
                             {});
}

QStringList referencePartShape(const QMap<QString, QString> &reads)
{
    return settingsRowsShape(reads, {QStringLiteral("config.genlock input resync")},
                             {QStringLiteral("config.default standard")});
}

QStringList maintenancePartShape(const QMap<QString, QString> &)
{
    return {};
}

// The places 0 to count - 1, as the keys of rows kept by their place.
QList<qint64> places(qsizetype count)
{
    QList<qint64> keys;
    for (qsizetype at = 0; at < count; ++at)
        keys.append(at);
    return keys;
}

DeckSettingsRules::Storage storageOf(const QMap<QString, QString> &shown)
{
    return DeckSettingsRules::storage(shown).value_or(DeckSettingsRules::Storage{});
}

// A share's row or a drive's button: its symbol and the deck's own text, and at the trailing edge
// a checkmark on the one the deck records to. Gives what brings its text, ink and mark up to date.
std::function<void(const QString &text, SystemColor ink, bool selected)> fillStorageEntry(
    QWidget *holder, const QString &symbol)
{
    auto *line = new QHBoxLayout(holder);
    // A button draws no content of its own here, so the line sets its size.
    line->setSizeConstraint(QLayout::SetMinimumSize);
    if (qobject_cast<QPushButton *>(holder))
        line->setContentsMargins(10, 5, 10, 5);
    else
        line->setContentsMargins(0, 0, 0, 0);
    auto *icon = new SymbolView(symbol, 14, SystemColor::label, holder);
    line->addWidget(icon);
    auto *name = new VTElidedLabel(Qt::ElideMiddle, holder);
    name->setAttribute(Qt::WA_TransparentForMouseEvents);
    line->addWidget(name, 1);
    auto *check = new SymbolView(QStringLiteral("checkmark"), 14, SystemColor::accent, holder);
    check->setObjectName(QStringLiteral("selectedMark"));
    check->setAccessibleName(QStringLiteral("In use"));
    line->addWidget(check);
    return [icon, name, check](const QString &text, SystemColor ink, bool selected) {
        if (name->fullText() != text)
            name->setFullText(text);
        icon->setColor(ink);
        DeckStyle::setInk(name, ink);
        check->setVisible(selected);
    };
}

// The rows at `headings` name the group below them: they are read, never chosen.
void markHeadings(QComboBox *picker, const QList<int> &headings)
{
    auto *rows = qobject_cast<QStandardItemModel *>(picker->model());
    if (!rows)
        return;
    for (int row : headings) {
        QStandardItem *heading = rows->item(row);
        if (!heading->isEnabled())
            continue;
        heading->setEnabled(false);
        QFont bold = picker->font();
        bold.setBold(true);
        heading->setFont(bold);
    }
}

} // namespace

HyperDeckSettingsSheet::HyperDeckSettingsSheet(RouterController &controller, QWidget *parent)
    : QDialog(parent)
    , controller_(controller)
    , draft_(new RecordPrefixDraft(this))
    , prefixField_(new RecordPrefixField(controller, *draft_, this))
    , alive_(&controller)
{
    setObjectName(QStringLiteral("hyperDeckSettingsSheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(QStringLiteral("Deck Settings"));
    SheetFit::follow(this, [this](QSizeF window) {
        setFixedSize(settingsSheetWidth, DeckSettingsRules::height(window.height()));
    });
    prefixField_->hide();

    holder_ = DeckStyle::sheetFrame(this, QStringLiteral("Deck Settings"), &done_);

    refresh();
    connect(&controller_, &RouterController::changed, this, &HyperDeckSettingsSheet::scheduleRefresh);
}

HyperDeckSettingsSheet::~HyperDeckSettingsSheet()
{
    // A sheet taken down while still shown commits too, unless its deck went first.
    if (!committed_ && alive_)
        draft_->commit(controller_);
}

void HyperDeckSettingsSheet::done(int result)
{
    committed_ = true;
    draft_->commit(controller_);
    QDialog::done(result);
}

void HyperDeckSettingsSheet::hideEvent(QHideEvent *event)
{
    committed_ = true;
    draft_->commit(controller_);
    QDialog::hideEvent(event);
}

QMessageBox *HyperDeckSettingsSheet::alert() const
{
    return alert_;
}

bool HyperDeckSettingsSheet::isRecording() const
{
    return controller_.deviceConfig().raw.value(QStringLiteral("transport.status")) == u"record";
}

QString HyperDeckSettingsSheet::value(const QString &key) const
{
    return shown_.value(key);
}

void HyperDeckSettingsSheet::write(const QString &key, const QString &text)
{
    controller_.setDeviceSetting(key, text);
}

void HyperDeckSettingsSheet::scheduleRefresh()
{
    refreshTurn_.request();
}

void HyperDeckSettingsSheet::refresh()
{
    QMap<QString, QString> shown;
    const QMap<QString, QString> &raw = controller_.deviceConfig().raw;
    for (auto it = raw.cbegin(); it != raw.cend(); ++it)
        if (settingsSheetReads(it.key()))
            shown.insert(it.key(), it.value());
    shown.insert(QStringLiteral("#connected"), controller_.isConnected() ? QStringLiteral("1") : QString());
    shown.insert(QStringLiteral("#identifying"),
                 controller_.isIdentifying() ? QStringLiteral("1") : QString());
    if (built_ && shown == shown_)
        return;
    shown_ = std::move(shown);
    built_ = true;
    rebuild();
}

void HyperDeckSettingsSheet::rebuild()
{
    if (!content_) {
        content_ = new QWidget(holder_->parentWidget());
        sections_ = new QVBoxLayout(content_);
        sections_->setContentsMargins(0, 0, 0, 0);
        sections_->setSpacing(14);
        sections_->addStretch(1);
        holder_->addWidget(content_);
    }
    // Only the sections whose rows changed are made again, and a section whose rows stay updates
    // its controls in place: an open fold, an open menu and the focus stay where they were while
    // the deck starts, stops or flashes its display, and after the operator chooses a value.
    using Build = void (HyperDeckSettingsSheet::*)();
    struct Part {
        bool (*reads)(const QString &);
        QStringList (*shape)(const QMap<QString, QString> &);
        Build build;
    };
    const std::array<Part, 6> parts{{
        {deckPartReads, settingsWholeShape, &HyperDeckSettingsSheet::addDeckSection},
        {storagePartReads, storagePartShape, &HyperDeckSettingsSheet::addStorageSection},
        {inputsPartReads, inputsPartShape, &HyperDeckSettingsSheet::addInputs},
        {recordingPartReads, recordingPartShape, &HyperDeckSettingsSheet::addRecordingSection},
        {referencePartReads, referencePartShape, &HyperDeckSettingsSheet::addReference},
        {maintenancePartReads, maintenancePartShape, &HyperDeckSettingsSheet::addMaintenance},
    }};
    insertAt_ = 0;
    for (std::size_t part = 0; part < parts.size(); ++part) {
        QMap<QString, QString> reads;
        for (auto it = shown_.cbegin(); it != shown_.cend(); ++it)
            if (parts[part].reads(it.key()))
                reads.insert(it.key(), it.value());
        const int index = int(part);
        const bool known = partReads_.contains(index);
        if (known && partReads_.value(index) == reads) {
            insertAt_ += int(partBoxes_[part].size());
            continue;
        }
        const QStringList shape = parts[part].shape(reads);
        const bool sameRows = known && parts[part].shape(partReads_.value(index)) == shape;
        partReads_.insert(index, reads);
        if (sameRows) {
            for (const std::function<void()> &update : std::as_const(partUpdates_[part]))
                update();
            insertAt_ += int(partBoxes_[part].size());
            continue;
        }
        ++builds_;
        remakePart(part, parts[part].build);
    }
}

void HyperDeckSettingsSheet::remakePart(std::size_t part, void (HyperDeckSettingsSheet::*build)())
{
    QList<QPointer<QWidget>> &boxes = partBoxes_[part];
    // The prefix field keeps its draft and focus across rebuilds of its section.
    QWidget *focused = focusWidget();
    const bool prefixFocused = focused && (focused == prefixField_ || prefixField_->isAncestorOf(focused));
    for (const QPointer<QWidget> &box : std::as_const(boxes)) {
        if (box && box->isAncestorOf(prefixField_)) {
            prefixField_->hide();
            prefixField_->setParent(this);
        }
        delete box.data();
    }
    builtBoxes_.clear();
    builtUpdates_.clear();
    (this->*build)();
    boxes = builtBoxes_;
    partUpdates_[part] = std::move(builtUpdates_);
    builtUpdates_.clear();
    insertAt_ += int(boxes.size());
    if (prefixFocused && prefixField_->parentWidget() != this) {
        // A section made into a shown sheet shows at once, so the field can take the focus back.
        prefixField_->parentWidget()->show();
        prefixField_->setFocus();
    }
}

QFormLayout *HyperDeckSettingsSheet::section(const QString &title, const QString &footer)
{
    auto *box = new QGroupBox(title, content_);
    box->setObjectName(title);
    auto *form = new QFormLayout(box);
    form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
    sections_->insertWidget(insertAt_ + int(builtBoxes_.size()), box);
    builtBoxes_ << box;
    forms_.insert(title, form);
    if (!footer.isEmpty()) {
        auto *note = DeckStyle::plain(footer, box);
        vtFootnoteStyle(note);
        note->setObjectName(QStringLiteral("footer"));
        form->addRow(note);
    }
    return form;
}

QStringList HyperDeckSettingsSheet::sectionTitles() const
{
    QStringList titles;
    for (int i = 0; i < sections_->count(); ++i)
        if (auto *box = qobject_cast<QGroupBox *>(sections_->itemAt(i)->widget()))
            titles << box->title();
    return titles;
}

QWidget *HyperDeckSettingsSheet::control(const QString &sectionTitle, const QString &label) const
{
    QFormLayout *form = forms_.value(sectionTitle);
    if (!form)
        return nullptr;
    for (int row = 0; row < form->rowCount(); ++row) {
        QLayoutItem *labelItem = form->itemAt(row, QFormLayout::LabelRole);
        QLayoutItem *fieldItem = form->itemAt(row, QFormLayout::FieldRole);
        auto *shown = labelItem ? qobject_cast<QLabel *>(labelItem->widget()) : nullptr;
        if (shown && shown->text() == label && fieldItem)
            return fieldItem->widget();
        if (!labelItem && fieldItem)
            if (auto *box = qobject_cast<QCheckBox *>(fieldItem->widget()); box && box->text() == label)
                return box;
    }
    return nullptr;
}

void HyperDeckSettingsSheet::addValue(QFormLayout *form, const QString &label, const QString &key,
                                      bool monospaced)
{
    if (value(key).isEmpty())
        return;
    // One line on the trailing side, cut when the deck reports more than the sheet's width holds.
    auto *shown = new VTElidedLabel(Qt::ElideRight, form->parentWidget());
    if (monospaced)
        shown->setFont(DeckStyle::monospaced(Font::vtBody()));
    const auto update = [this, shown, key] { shown->setFullText(value(key)); };
    update();
    builtUpdates_ << update;
    shown->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    shown->setTextInteractionFlags(Qt::TextSelectableByMouse);
    DeckStyle::setInk(shown, SystemColor::secondaryLabel);
    form->addRow(DeckStyle::plain(label, form->parentWidget()), shown);
}

void HyperDeckSettingsSheet::addDeckSection()
{
    QFormLayout *form = section(QStringLiteral("Deck"));
    addValue(form, QStringLiteral("Model"), QStringLiteral("device.model"));
    addValue(form, QStringLiteral("Software"), QStringLiteral("device.software version"));
    addValue(form, QStringLiteral("Protocol"), QStringLiteral("device.protocol version"));
    addValue(form, QStringLiteral("Unique ID"), QStringLiteral("device.unique id"), true);
    const auto model = shown_.contains(QStringLiteral("device.model"))
        ? std::optional(value(QStringLiteral("device.model")))
        : std::nullopt;
    if (const auto profile = HyperDeckModel::profile(model)) {
        QWidget *column = DeckStyle::ratedLinkSpeed(profile->portDescription(), form->parentWidget());
        form->addRow(DeckStyle::plain(QStringLiteral("Ethernet"), form->parentWidget()), column);
    }
    const QString commands = value(QStringLiteral("device.commands xml"));
    if (commands.isEmpty())
        return;
    auto *fold = new QToolButton(form->parentWidget());
    fold->setText(QStringLiteral("What this deck reports it supports"));
    fold->setCheckable(true);
    fold->setAutoRaise(true);
    fold->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    fold->setArrowType(Qt::RightArrow);
    form->addRow(fold);
    auto *body = new QWidget(form->parentWidget());
    auto *stack = new QVBoxLayout(body);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    auto *why = DeckStyle::plain(
        QStringLiteral("The app's setting menus were written without a source for their options. This is "
                       "what your deck actually says. Copying it is what lets those menus be replaced "
                       "with the real values."),
        body);
    vtFootnoteStyle(why);
    stack->addWidget(why);
    auto *list = new QPlainTextEdit(commands, body);
    list->setReadOnly(true);
    const QFont mono = DeckStyle::monospaced(Font::vtFootnote());
    list->setFont(mono);
    list->setMaximumHeight(QFontMetrics(mono).lineSpacing() * 12 + 8);
    stack->addWidget(list);
    auto *copy =
        new QPushButton(SymbolIcon::icon(QStringLiteral("doc.on.doc")), QStringLiteral("Copy"), body);
    copy->setAutoDefault(false);
    connect(copy, &QPushButton::clicked, this, [commands] {
        QApplication::clipboard()->clear();
        QApplication::clipboard()->setText(commands);
    });
    stack->addWidget(copy, 0, Qt::AlignLeft);
    body->hide();
    form->addRow(body);
    connect(fold, &QToolButton::toggled, body, [this, fold, body](bool open) {
        fold->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
        body->setVisible(open);
        foldOpen_ = open;
    });
    // A new report of the deck's own facts leaves the list as open as it was.
    fold->setChecked(foldOpen_);
}

void HyperDeckSettingsSheet::addStorageSection()
{
    storageDrives_ = nullptr;
    if (!DeckSettingsRules::storage(controller_.deviceConfig().raw))
        return;
    QFormLayout *form = section(QStringLiteral("Storage"));
    QWidget *box = form->parentWidget();
    // Shares and drives are kept by their place in the deck's lists: a renamed one is the same row.
    auto *shares = new KeyedRows(6, false, [this](const QString &key, QWidget *parent) {
        auto *row = new QWidget(parent);
        const auto mark = fillStorageEntry(row, QStringLiteral("externaldrive.connected.to.line.below"));
        const int at = key.toInt();
        return KeyedRows::Row{row, [this, mark, at] {
                                  const DeckSettingsRules::Storage storage = storageOf(shown_);
                                  const QString share = storage.shares.value(at);
                                  const bool selected = share == storage.shareSelected;
                                  mark(share, selected ? SystemColor::label : SystemColor::secondaryLabel,
                                       selected);
                              }};
    });
    form->addRow(shares);
    storageStop_ = new QPushButton(box);
    storageStop_->setAutoDefault(false);
    // Releasing the share the deck records to is destructive, and looks it.
    DeckStyle::setInk(storageStop_, VTColor::fault);
    connect(storageStop_, &QPushButton::clicked, this,
            [this] { write(QStringLiteral("command"), QStringLiteral("nas:deselect")); });
    form->addRow(storageStop_);
    storageDrives_ = new KeyedRows(6, false, [this](const QString &key, QWidget *parent) {
        auto *button = new QPushButton(parent);
        const auto mark = fillStorageEntry(button, QStringLiteral("externaldrive"));
        button->setAutoDefault(false);
        const int at = key.toInt();
        // The drive's text goes back whole: it is the deck's own identifier for the drive, read
        // when pressed, as the button shows it.
        connect(button, &QPushButton::clicked, this, [this, at] {
            write(QStringLiteral("command"),
                  QStringLiteral("drive:select:") + storageOf(shown_).drives.value(at));
        });
        return KeyedRows::Row{
            button, [this, mark, button, at] {
                const DeckSettingsRules::Storage storage = storageOf(shown_);
                const QString drive = storage.drives.value(at);
                const bool selected = drive == storage.driveSelected;
                const bool recording = isRecording();
                mark(drive, recording ? SystemColor::tertiaryLabel : SystemColor::label, selected);
                button->setEnabled(!recording);
                button->setAccessibleName(drive + (selected ? QStringLiteral(", selected") : QString()));
            }};
    });
    form->addRow(storageDrives_);
    storageRescan_ = new QPushButton(QStringLiteral("Rescan"), box);
    storageRescan_->setAutoDefault(false);
    connect(storageRescan_, &QPushButton::clicked, this, [this] {
        write(QStringLiteral("command"), QStringLiteral("nas:refresh"));
        write(QStringLiteral("command"), QStringLiteral("drive:refresh"));
    });
    form->addRow(storageRescan_);
    auto *footer = DeckStyle::footnote(QString(), SystemColor::secondaryLabel, box);
    form->addRow(footer);
    const auto update = [this, shares, footer] {
        const DeckSettingsRules::Storage storage = storageOf(shown_);
        const bool recording = isRecording();
        const bool listsShares = !storage.shares.isEmpty() || !storage.shareSelected.isEmpty();
        shares->setKeys(places(listsShares ? storage.shares.size() : 0));
        shares->setVisible(listsShares && !storage.shares.isEmpty());
        const QString stop = vtLiteralMnemonics(QStringLiteral("Stop using ") + storage.shareSelected);
        if (storageStop_->text() != stop)
            storageStop_->setText(stop);
        storageStop_->setVisible(listsShares && !storage.shareSelected.isEmpty());
        storageStop_->setEnabled(!recording);
        storageDrives_->setKeys(places(storage.drives.size()));
        storageDrives_->setVisible(!storage.drives.isEmpty());
        storageRescan_->setEnabled(!recording);
        DeckStyle::setText(
            footer,
            recording
                ? QStringLiteral("The deck is recording. Changing where it records would end the take on the "
                                 "current disk — stop it first.")
                : QStringLiteral(
                      "The deck records straight to its selected storage — nothing is copied by the app, "
                      "because this protocol has no file transfer. Shares are chosen on the deck itself; "
                      "the app can release one and can select an attached drive."));
        DeckStyle::setInk(footer, recording ? VTColor::warning : SystemColor::secondaryLabel);
    };
    update();
    builtUpdates_ << update;
}

QList<QPushButton *> HyperDeckSettingsSheet::storageButtons() const
{
    if (!storageDrives_)
        return {};
    QList<QPushButton *> buttons;
    if (storageStop_ && !storageStop_->isHidden())
        buttons << storageStop_;
    for (QWidget *drive : storageDrives_->rows())
        buttons << static_cast<QPushButton *>(drive);
    buttons << storageRescan_;
    return buttons;
}

void HyperDeckSettingsSheet::addPicker(QFormLayout *form, const QString &label, const QString &key,
                                       const QStringList &choices)
{
    auto *picker = new QComboBox(form->parentWidget());
    picker->setAccessibleName(label);
    // A key the deck has not reported leaves the picker without a choice; it says so.
    picker->setPlaceholderText(QStringLiteral("Not reported"));
    const auto update = [this, picker, key, choices] {
        const QString current = value(key);
        // In place, so that a value the deck reports leaves the open list on the operator's item.
        QList<ComboItems::Item> items;
        for (const DeckSettingsRules::Option &option : DeckSettingsRules::pickerOptions(current, choices))
            items.append({option.text, option.value});
        ComboItems::set(picker, items);
        picker->setCurrentIndex(current.isEmpty() ? -1 : picker->findData(current));
        picker->setEnabled(DeckSettingsRules::pickerEnabled(controller_.isConnected(), current));
    };
    update();
    builtUpdates_ << update;
    connect(picker, &QComboBox::activated, this, [this, picker, key](int index) {
        const QString chosen = picker->itemData(index).toString();
        if (chosen != value(key))
            write(key, chosen);
    });
    form->addRow(DeckStyle::plain(label, form->parentWidget()), picker);
}

void HyperDeckSettingsSheet::addToggle(QFormLayout *form, const QString &label, const QString &key,
                                       bool lockedWhileRecording)
{
    if (!shown_.contains(key))
        return;
    auto *toggle = new QCheckBox(vtLiteralMnemonics(label), form->parentWidget());
    const auto update = [this, toggle, key, lockedWhileRecording] {
        toggle->setChecked(value(key) == u"true");
        toggle->setEnabled(controller_.isConnected() && !(lockedWhileRecording && isRecording()));
    };
    update();
    builtUpdates_ << update;
    connect(toggle, &QCheckBox::clicked, this,
            [this, key](bool on) { write(key, on ? QStringLiteral("true") : QStringLiteral("false")); });
    form->addRow(toggle);
}

void HyperDeckSettingsSheet::addInputs()
{
    QFormLayout *video = section(QStringLiteral("Video"));
    addPicker(video, QStringLiteral("Input"), QStringLiteral("config.video input"),
              HyperDeckConfig::videoInputs());
    QFormLayout *timecode = section(QStringLiteral("Timecode"));
    addPicker(timecode, QStringLiteral("Input"), QStringLiteral("config.timecode input"),
              HyperDeckConfig::timecodeInputs());
    addPicker(timecode, QStringLiteral("Output"), QStringLiteral("config.timecode output"),
              HyperDeckConfig::timecodeOutputs());
    addPicker(timecode, QStringLiteral("Drop frame"), QStringLiteral("config.timecode preference"),
              HyperDeckConfig::timecodePreferences());
    addValue(timecode, QStringLiteral("Preset"), QStringLiteral("config.timecode preset"), true);
    QFormLayout *audio = section(QStringLiteral("Audio"));
    addPicker(audio, QStringLiteral("Input"), QStringLiteral("config.audio input"),
              HyperDeckConfig::audioInputs());
    addPicker(audio, QStringLiteral("Codec"), QStringLiteral("config.audio codec"),
              HyperDeckConfig::audioCodecs());
    addValue(audio, QStringLiteral("Recorded channels"), QStringLiteral("config.audio input channels"));
    addValue(audio, QStringLiteral("XLR mapping"), QStringLiteral("config.xlr mapping"));
    addValue(audio, QStringLiteral("RCA mapping"), QStringLiteral("config.rca mapping"));
    addValue(audio, QStringLiteral("XLR type"), QStringLiteral("config.xlr type"));
}

void HyperDeckSettingsSheet::addReference()
{
    QFormLayout *reference = section(QStringLiteral("Reference"));
    addPicker(reference, QStringLiteral("Source"), QStringLiteral("config.reference source"),
              HyperDeckConfig::referenceSources());
    addToggle(reference, QStringLiteral("Genlock input resync"),
              QStringLiteral("config.genlock input resync"));
    addValue(reference, QStringLiteral("Default playback standard"),
             QStringLiteral("config.default standard"));
}

void HyperDeckSettingsSheet::addRecordingSection()
{
    QFormLayout *form = section(QStringLiteral("Recording"));
    QWidget *box = form->parentWidget();
    fileFormat_ = new QComboBox(box);
    fileFormat_->setAccessibleName(QStringLiteral("File format"));
    fileFormat_->setPlaceholderText(QStringLiteral("Not reported"));
    connect(fileFormat_, &QComboBox::activated, this, [this](int index) {
        const QString chosen = fileFormat_->itemData(index).toString();
        // The picker goes on showing the deck's format until the deck reports the one asked for.
        fillFormatPicker();
        askFileFormat(chosen);
    });
    form->addRow(DeckStyle::plain(QStringLiteral("File format"), box), fileFormat_);
    QLabel *restarts = DeckStyle::footnote(QString(), SystemColor::secondaryLabel, box);
    form->addRow(restarts);
    addPicker(form, QStringLiteral("Trigger"), QStringLiteral("config.record trigger"),
              HyperDeckConfig::recordTriggers());
    prefixField_->setParent(box);
    prefixField_->show();
    form->addRow(DeckStyle::plain(QStringLiteral("Filename prefix"), box), prefixField_);
    addToggle(form, QStringLiteral("Add time to filename"), QStringLiteral("config.append timestamp"), true);
    form->addRow(new RecordNamingNote(controller_, box));
    QLabel *nextTake =
        DeckStyle::footnote(QStringLiteral("The deck names a file when the take starts, so this "
                                           "takes effect on the next recording."),
                            SystemColor::secondaryLabel, box);
    form->addRow(nextTake);
    const auto update = [this, restarts, nextTake] {
        const bool recording = isRecording();
        fillFormatPicker();
        restarts->setText(recording
                              ? QStringLiteral("The deck is recording. Changing the file format restarts "
                                               "the deck, so stop the take first.")
                              : QStringLiteral("Changing the file format restarts the deck. You are "
                                               "asked before it is sent."));
        DeckStyle::setInk(restarts, recording ? VTColor::warning : SystemColor::secondaryLabel);
        nextTake->setVisible(recording);
    };
    update();
    builtUpdates_ << update;
    addToggle(form, QStringLiteral("Record cache"), QStringLiteral("config.record cache"));
    addToggle(form, QStringLiteral("Spill between USB disks"), QStringLiteral("config.usb spill"));
}

void HyperDeckSettingsSheet::fillFormatPicker()
{
    const DeckSettingsRules::FormatPicker formats = DeckSettingsRules::formatPicker(
        controller_.deviceConfig().raw, controller_.isConnected(), isRecording());
    const QString current = value(QStringLiteral("config.file format"));
    QList<ComboItems::Item> items;
    QList<int> headers;
    if (formats.setOnDeck)
        items << ComboItems::Item{*formats.setOnDeck, current} << ComboItems::Item{.separator = true};
    const auto addSection = [&](const QString &title,
                                const QList<DeckSettingsRules::FormatPicker::Entry> &entries) {
        headers << int(items.size());
        // A heading's data is a list, so that it never matches a format the deck names.
        items << ComboItems::Item{title, QStringList{title}};
        for (const auto &entry : entries)
            items << ComboItems::Item{entry.label, entry.format};
    };
    for (const DeckSettingsRules::FormatPicker::Section &family : formats.families)
        addSection(family.title, family.entries);
    if (!formats.notListed.isEmpty())
        addSection(QStringLiteral("Not listed for this model"), formats.notListed);
    // In place, so that a report from the deck leaves an open list on the operator's item.
    ComboItems::set(fileFormat_, items);
    markHeadings(fileFormat_, headers);
    fileFormat_->setCurrentIndex(current.isEmpty() ? -1 : fileFormat_->findData(current));
    fileFormat_->setEnabled(formats.enabled);
}

void HyperDeckSettingsSheet::addMaintenance()
{
    QFormLayout *form = section(QStringLiteral("Maintenance"));
    QWidget *box = form->parentWidget();
    identify_ = new QPushButton(box);
    identify_->setAutoDefault(false);
    connect(identify_, &QPushButton::clicked, this,
            [this] { controller_.identify(!controller_.isIdentifying()); });
    form->addRow(identify_);
    reboot_ = new QPushButton(SymbolIcon::icon(QStringLiteral("arrow.clockwise")),
                              QStringLiteral("Reboot deck"), box);
    reboot_->setAutoDefault(false);
    DeckStyle::setInk(reboot_, VTColor::fault);
    const auto update = [this] {
        const bool identifying = controller_.isIdentifying();
        identify_->setIcon(SymbolIcon::icon(identifying ? QStringLiteral("light.beacon.max.fill")
                                                        : QStringLiteral("light.beacon.max"),
                                            SystemColor::label));
        identify_->setText(identifying ? QStringLiteral("Stop flashing the deck's display")
                                       : QStringLiteral("Flash the deck's display"));
        identify_->setEnabled(controller_.isConnected());
        reboot_->setEnabled(controller_.isConnected());
    };
    update();
    builtUpdates_ << update;
    connect(reboot_, &QPushButton::clicked, this, &HyperDeckSettingsSheet::askReboot);
    form->addRow(reboot_);
    auto *footer = DeckStyle::plain(
        QStringLiteral("The deck's IP address, DHCP and network settings aren't part of the HyperDeck "
                       "Ethernet Protocol — set those on the deck itself or in Blackmagic HyperDeck "
                       "Setup."),
        box);
    vtFootnoteStyle(footer);
    form->addRow(footer);
}

void HyperDeckSettingsSheet::showAlert(QMessageBox *alert)
{
    if (alert_)
        alert_->deleteLater();
    alert_ = alert;
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

void HyperDeckSettingsSheet::askReboot()
{
    auto *alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("Reboot the deck?"),
                                  QStringLiteral("Reboot the deck?"), QMessageBox::NoButton, this);
    alert->setInformativeText(
        QStringLiteral("The deck stops recording or playing and drops this connection while it "
                       "restarts."));
    QPushButton *reboot = alert->addButton(QStringLiteral("Reboot"), QMessageBox::DestructiveRole);
    QPushButton *cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    connect(alert, &QMessageBox::buttonClicked, this, [this, reboot](QAbstractButton *button) {
        if (button == reboot)
            write(QStringLiteral("command"), QStringLiteral("reboot"));
    });
    showAlert(alert);
}

void HyperDeckSettingsSheet::askFileFormat(const QString &format)
{
    if (format == value(QStringLiteral("config.file format")))
        return;
    const QString label = HyperDeckConfig::fileFormatLabel(format);
    auto *alert = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Change the file format to ") + label + u'?',
        QStringLiteral("Change the file format to ") + label + u'?', QMessageBox::NoButton, this);
    alert->setInformativeText(
        QStringLiteral("The deck restarts to change its file format, and drops this connection "
                       "while it does. Anything it is playing stops."));
    QPushButton *change =
        alert->addButton(QStringLiteral("Change and Restart"), QMessageBox::DestructiveRole);
    QPushButton *cancel = alert->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    alert->setDefaultButton(cancel);
    alert->setEscapeButton(cancel);
    connect(alert, &QMessageBox::buttonClicked, this, [this, change, format](QAbstractButton *button) {
        if (button == change)
            write(QStringLiteral("config.file format"), format);
    });
    showAlert(alert);
}

#include "moc_HyperDeckSettingsSheet.cpp"
