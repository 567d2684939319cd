#include "ui/editor/EditorSections.h"

#include "registry/ConnectionStore.h"
#include "ui/design/ComboItems.h"
#include "ui/design/Font.h"
#include "ui/design/KeyedRows.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTForeground.h"
#include "ui/design/VTSegment.h"
#include "ui/editor/EditorWidgets.h"
#include "ui/editor/FormSection.h"
#include "ui/editor/RouterEditorModel.h"
#include "ui/editor/StandInRow.h"
#include "ui/editor/StandInRules.h"
#include "ui/editor/StepperRow.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using EditorSections::Built;
using EditorWidgets::setText;
using Vault = TransferSecrets::Vault;

namespace {

using V = RouterVendor;

// Return in the field does nothing: a dialog would otherwise press its default button.
class SwallowReturn : public QObject {
public:
    // The field is the parent, so the filter lives exactly as long as it is needed and callers can
    // drop the pointer.
    explicit SwallowReturn(QWidget *field)
        : QObject(field)
    {
        field->installEventFilter(this);
    }

protected:
    // Returning true stops the event before the field sees it, so the key is neither handled there
    // nor passed up to the dialog. Other keys and other events go through as usual.
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Key_Enter is the one on the number pad; both would press a dialog's default button.
        return key == Qt::Key_Return || key == Qt::Key_Enter;
    }
};

// Wires one direction only: typing goes to the model under the given vault. The caller's refresh
// has to put the stored password back into the field.
QLineEdit *passwordField(RouterEditorModel &model, Vault vault, const QString &title, QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setEchoMode(QLineEdit::Password);
    field->setPlaceholderText(title);
    field->setAccessibleName(title);
    // textEdited ignores setText, so showing a stored password in a refresh doesn't store it
    // again.
    QObject::connect(field, &QLineEdit::textEdited, &model,
                     [&model, vault](const QString &text) { model.setPassword(vault, text); });
    return field;
}

Built customTransport(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Transport"), parent);
    auto *row = new QWidget(section);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *picker = new VTSegment(QStringLiteral("Transport"),
                                 VTSegment::titled({QStringLiteral("TCP"), QStringLiteral("UDP")}), row);
    layout->addWidget(picker);
    layout->addStretch(1);
    QLabel *note = EditorWidgets::caption({}, section);
    section->addRow(row);
    section->addRow(note);
    section->setFooter(QStringLiteral("You write this device's commands in its panel, after it's added."));
    // The custom device keeps its port whichever transport is chosen.
    QObject::connect(picker, &VTSegment::picked, &model, [&model](int index) {
        // The index follows the order of the titles above: 1 is UDP, anything else is stored as
        // "tcp". Reordering the titles means changing this and the setCurrent call below.
        model.change([index](RouterConnection &d) {
            d.customTransportRaw = index == 1 ? QStringLiteral("udp") : QStringLiteral("tcp");
        });
    });
    return {section, [=, &model] {
                // The picker and the note both follow this one answer, so they can't disagree
                // about the transport.
                const bool isUDP = EditorRules::usesUDP(model.draft());
                picker->setCurrent(isUDP ? 1 : 0);
                setText(note,
                        isUDP
                            ? QStringLiteral("Fire and forget. Nothing confirms the device received it, and "
                                             "there is no reply to read.")
                            : QStringLiteral("A persistent connection. The device can answer, and the app "
                                             "reconnects if it drops."));
            }};
}

Built cameraConnection(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Connection"), parent);
    auto *picker = new QComboBox(section);
    // The width is taken from the 12 characters set below rather than from the longest item, so a
    // long title doesn't widen the form.
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setMinimumContentsLength(12);
    picker->setAccessibleName(QStringLiteral("Connection"));
    // Item order matters: index 1 means UDP both in the handler and in the refresh.
    picker->addItem(QStringLiteral("VISCA over TCP"));
    picker->addItem(QStringLiteral("VISCA over UDP (Sony)"));
    section->addRow(picker);
    // activated fires when the user picks an item, not when the refresh sets the index, so showing
    // the draft doesn't change it.
    QObject::connect(picker, &QComboBox::activated, &model,
                     [&model](int index) { model.setUDP(index == 1); });
    return {section, [=, &model] {
                const bool udp = EditorRules::usesUDP(model.draft());
                // Holds back the picker's index-change signals until the closure ends.
                const QSignalBlocker blocker(picker);
                picker->setCurrentIndex(udp ? 1 : 0);
                section->setFooter(EditorRules::transportFooter(udp));
            }};
}

// One added head's row, found in the draft by its id each time it updates, so that a head added or
// removed beside it leaves the row, its fields and the keyboard where they are.
KeyedRows::Row headRow(RouterEditorModel &model, const QUuid &id, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *number = new QLabel(row);
    number->setFont(Font::vtNumeric());
    vtForeground(number, [](const DesignEnv &env) { return env.color(SystemColor::secondaryLabel); });
    number->setMinimumWidth(24);
    number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto *name = new QLineEdit(row);
    name->setAccessibleName(QStringLiteral("Name"));
    auto *host = new QLineEdit(row);
    host->setAccessibleName(QStringLiteral("Address"));
    host->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto *remove = new QToolButton(row);
    remove->setText(QStringLiteral("−"));
    layout->addWidget(number);
    layout->addWidget(name, 1);
    layout->addWidget(host, 1);
    layout->addWidget(remove);
    // Finds the head by id inside the change, so the row stays tied to its camera when others are
    // added or removed. If the id is gone, nothing is written. `write` receives the draft's own
    // entry by reference and edits it in place.
    const auto editHead = [&model, id](auto &&write) {
        model.change([&](RouterConnection &draft) {
            for (CameraEndpoint &each : draft.cameras) {
                if (each.id == id)
                    write(each);
            }
        });
    };
    // The handlers take a copy of editHead, since the local one ends with this function; the copy
    // still refers to the model, which must outlive them. With the model as context, the
    // connections also end when it does.
    QObject::connect(name, &QLineEdit::textEdited, &model, [editHead](const QString &text) {
        editHead([&](CameraEndpoint &h) { h.name = text; });
    });
    QObject::connect(host, &QLineEdit::textEdited, &model, [editHead](const QString &text) {
        editHead([&](CameraEndpoint &h) { h.host = text; });
    });
    QObject::connect(remove, &QToolButton::clicked, &model, [&model, id] {
        model.change([id](RouterConnection &draft) {
            // Removes the entry from the draft. The row itself goes when cameraHeads next hands
            // its key list to KeyedRows without this id.
            draft.cameras.removeIf([id](const CameraEndpoint &each) { return each.id == id; });
        });
    });
    // Number, name and address are read afresh from the draft. A head that is no longer listed
    // leaves the widgets as they were.
    return {row, [&model, id, number, name, host, remove] {
                for (const CameraEndpoint &head : model.draft().cameras) {
                    if (head.id != id)
                        continue;
                    setText(number, QString::number(head.number));
                    setText(name, head.name);
                    setText(host, head.host);
                    // Set here and not when the button is made, because the head's number can
                    // change while its row stays.
                    remove->setAccessibleName(QStringLiteral("Remove camera %1").arg(head.number));
                }
            }};
}

// `name` is the object name by which the label can be found, not the text it shows.
QLabel *namedPlainLabel(const QString &name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(name);
    // A label guesses the format by default, so a camera named "<b>Left</b>" would be shown in
    // bold; plain text shows it as typed.
    label->setTextFormat(Qt::PlainText);
    return label;
}

// The record's own camera, first in the list and read-only: its button, name and address.
struct HostCameraRow {
    // These pointers don't own anything: the labels are children of the row, and the row is a
    // child of the widget passed to hostCameraRow.
    QWidget *row;
    QLabel *number;
    QLabel *name;
    QLabel *host;
};

HostCameraRow hostCameraRow(QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    // The values are matched to the members by position, so this order must follow the struct's
    // declaration. Swapping two labels would still compile and show the wrong text in each.
    const HostCameraRow parts{row, namedPlainLabel(QStringLiteral("hostCameraNumber"), row),
                              namedPlainLabel(QStringLiteral("hostCameraName"), row),
                              namedPlainLabel(QStringLiteral("hostCameraAddress"), row)};
    parts.number->setFont(Font::vtNumeric());
    // The same minimum width and alignment as in headRow, so the numbers of the record's own
    // camera and the added ones line up.
    parts.number->setMinimumWidth(24);
    parts.number->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    parts.number->setToolTip(
        QStringLiteral("Its button on the controller — set from the controller's Buttons card, which "
                       "moves the camera that was there and brings this one's rules along."));
    parts.host->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    vtForeground(parts.host, [](const DesignEnv &env) { return env.color(SystemColor::secondaryLabel); });
    // Left out of the returned parts because its text is fixed and no refresh needs it.
    QLabel *note = namedPlainLabel(QStringLiteral("hostCameraNote"), row);
    note->setText(QStringLiteral("button set on the controller page"));
    note->setFont(Font::vtFootnote());
    vtForeground(note, [](const DesignEnv &env) { return env.color(SystemColor::tertiaryLabel); });
    layout->addWidget(parts.number);
    layout->addWidget(parts.name);
    layout->addWidget(parts.host);
    layout->addStretch(1);
    layout->addWidget(note);
    return parts;
}

Built cameraHeads(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Cameras"), parent);
    auto *add = new QToolButton(section->headerRow());
    add->setText(QStringLiteral("Add camera"));
    add->setIcon(SymbolIcon::icon(QStringLiteral("plus")));
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add->setAutoRaise(true);
    section->headerRow()->layout()->addWidget(add);
    // Made once and outside the keyed list, since this camera is the record itself: it can't be
    // removed here, and its values come from the draft's own number, name and host.
    const HostCameraRow own = hostCameraRow(section);
    section->addRow(own.row);
    // Each key is a camera id as text, written by the refresh with toString and parsed back here
    // for headRow.
    auto *heads = new KeyedRows(
        -1, false, [&model](const QString &key, QWidget *rows) { return headRow(model, QUuid(key), rows); },
        section);
    section->addRow(heads);
    section->setFooter(QStringLiteral("The address under Network is the first camera; its number is the "
                                      "button it sits on at the controller, so a "
                                      "camera on button 5 is 5 here. Add the other heads below. These "
                                      "numbers are what a PTZ controller and tally "
                                      "links refer to."));
    QObject::connect(add, &QToolButton::clicked, &model, &RouterEditorModel::addCameraHead);
    return {section, [=, &model] {
                const RouterConnection &draft = model.draft();
                // A record with no stored number is shown as camera 1; showing it doesn't store
                // it.
                setText(own.number, QString::number(draft.hostCameraNumber.value_or(1)));
                // The fallbacks here and below are display text only and don't reach the draft.
                setText(own.name, draft.name.isEmpty() ? QStringLiteral("Camera") : draft.name);
                setText(own.host, draft.host.isEmpty() ? QStringLiteral("no address yet") : draft.host);
                QStringList ids;
                for (const CameraEndpoint &head : draft.cameras)
                    ids.append(head.id.toString());
                // Handed over after the labels, in the order of the draft's cameras. An added or
                // removed head shows up here as a new or missing id.
                heads->setKeys(ids);
            }};
}

Built levels(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Router"), parent);
    // The numbers are the lowest value, the highest and the step: 1 to 32 levels, one at a time.
    // The formatter turns the value into the row's text.
    auto *stepper =
        new StepperRow([](int n) { return QStringLiteral("Levels: %1").arg(n); }, 1, 32, 1, section);
    section->addRow(stepper);
    section->setFooter(
        QStringLiteral("As many as the controller is configured for. SC-4, SC-40, SC-400 and UDS "
                       "controllers answer on port 5001; a UTAH-200 on 5002."));
    QObject::connect(stepper, &StepperRow::stepped, &model, &RouterEditorModel::setLevelCount);
    // The stepper shows what levelsShown makes of the draft, so after a step the visible number
    // comes from the model and not from the stepper's own count.
    return {section, [=, &model] { stepper->setValue(EditorRules::levelsShown(model.draft())); }};
}

Built projector(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Projector"), parent);
    // The password goes to the model's pjlink vault, apart from the draft's fields, which is why
    // the refresh reads it from the view.
    QLineEdit *password = passwordField(model, Vault::pjlink, QStringLiteral("PJLink password"), section);
    password->setObjectName(QLatin1String(EditorSections::pjlinkField));
    // Not a leak: the filter makes itself a child of the field and is deleted with it.
    new SwallowReturn(password);
    section->addRow(password);
    section->setFooter(
        QStringLiteral("Only if PJLink authentication is on at the projector. Kept in the keyring, "
                       "never in the device list."));
    return {section, [=, &model] { setText(password, model.view().pjlinkPassword); }};
}

// The cameras-on-the-pad and poll steppers of a controller panel, with their ranges and defaults.
struct PollRange {
    // Lowest and highest interval and the step between them, in milliseconds.
    int low;
    int high;
    int step;
    // The interval shown when the draft has none stored, for a range that doesn't start at 1000.
    int absent;
};

// Adds the two rows to the caller's section and appends one closure to `refreshes`. The caller
// must run that closure from its own refresh, or the steppers won't follow the draft.
void controllerSteppers(RouterEditorModel &model, FormSection *section, PollRange poll,
                        std::vector<std::function<void()>> &refreshes)
{
    auto *cameras = new StepperRow([](int n) { return QStringLiteral("Cameras on the pad: %1").arg(n); }, 1,
                                   200, 1, section);
    auto *interval =
        new StepperRow([](int n) { return QStringLiteral("Check the panel every %1 ms").arg(n); }, poll.low,
                       poll.high, poll.step, section);
    section->addRow(cameras);
    section->addRow(interval);
    QObject::connect(cameras, &StepperRow::stepped, &model, [&model](int n) {
        // Stores the count as stepped. The refresh passes the draft through cameraCountShown, so
        // what is displayed may be settled by that rule and not by the raw field alone.
        model.change([n](RouterConnection &d) { d.controllerCameraCountRaw = n; });
    });
    QObject::connect(interval, &StepperRow::stepped, &model, [&model](int n) {
        model.change([n](RouterConnection &d) { d.controllerPollMillisecondsRaw = n; });
    });
    // `poll` is copied into the closure, which runs long after this call has returned.
    refreshes.push_back([=, &model] {
        const RouterConnection &draft = model.draft();
        cameras->setValue(EditorRules::cameraCountShown(draft));
        // A range starting at 1000, as Canon's does, takes its value from pollShown. Others show
        // the raw interval or the fallback: for Panasonic's range, a draft without one shows 200.
        // Changing Canon's lower limit would therefore switch it to the other branch.
        interval->setValue(poll.low == 1000 ? EditorRules::pollShown(draft)
                                            : draft.controllerPollMillisecondsRaw.value_or(poll.absent));
    });
}

Built panasonicController(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Controller"), parent);
    std::vector<std::function<void()>> refreshes;
    // From 50 to 2000 ms in steps of 50, so 200, then 250 and so on, with 200 shown when none is
    // stored.
    controllerSteppers(model, section, {50, 2000, 50, 200}, refreshes);
    section->setFooter(
        QStringLiteral("The panel can't announce a button press, so it's asked on this interval. "
                       "Shorter reacts faster; longer is kinder to the desk."));
    // controllerSteppers has added exactly one closure, and as nothing else here follows the
    // draft, it serves as the whole refresh.
    return {section, refreshes.front()};
}

Built canonController(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Controller"), parent);
    auto *user = new QLineEdit(section);
    user->setPlaceholderText(QStringLiteral("User name"));
    user->setAccessibleName(QStringLiteral("User name"));
    QLineEdit *password = passwordField(model, Vault::canonController, QStringLiteral("Password"), section);
    section->addRow(user);
    section->addRow(password);
    std::vector<std::function<void()>> refreshes;
    // From 1000 to 5000 ms in steps of 250. The lower limit also selects pollShown in
    // controllerSteppers.
    controllerSteppers(model, section, {1000, 5000, 250, 1000}, refreshes);
    section->setFooter(
        QStringLiteral("On the RC-IP1000, set SYSTEM › Network › Application Control to HTTP/HTTPS, "
                       "and the same user name and password as here. The password is kept in the "
                       "keyring. An RC-IP100 has no network control."));
    QObject::connect(user, &QLineEdit::textEdited, &model, [&model](const QString &text) {
        // The user name is an ordinary field of the draft, named by its member pointer, whereas
        // the password goes to the vault. They are read back from those two places below.
        model.setTextField(&RouterConnection::controllerUsername, text);
    });
    // The closure copies the vector, so the stepper refresh inside it outlives this function.
    return {section, [=, &model] {
                setText(user, model.draft().controllerUsername);
                setText(password, model.view().canonPassword);
                // Runs the steppers' refresh; without it the two login fields would update and the
                // steppers would stay still.
                refreshes.front()();
            }};
}

Built sonyController(QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Controller"), parent);
    auto *row = new QWidget(section);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new QLabel(QStringLiteral("Enquiry port"), row));
    layout->addStretch(1);
    layout->addWidget(new QLabel(QStringLiteral("UDP 52380"), row));
    section->addRow(row);
    section->setFooter(
        QStringLiteral("An RM-IP500 has no web page and no open TCP port. This one UDP enquiry — the "
                       "one Sony's RM-IP Setup Tool uses — is all it answers, and it reports the "
                       "panel's identity, not its selection."));
    // The section is fixed text, so its refresh is an empty closure that can be called like the
    // others.
    return {section, [] {}};
}

Built mediaPlayer(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Thunderbolt"), parent);
    // Filled in by symbolCaption through the pointer. The row is what gets shown or hidden, and
    // the label inside it is what gets its text.
    QLabel *note = nullptr;
    QWidget *noteRow = EditorWidgets::symbolCaption(QStringLiteral("bolt.slash"), SystemColor::secondaryLabel,
                                                    section, &note);
    auto *picker = new QComboBox(section);
    picker->setAccessibleName(QStringLiteral("Which unit"));
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setMinimumContentsLength(12);
    section->addRow(noteRow);
    section->addRow(picker);
    section->setFooter(
        QStringLiteral("Nothing to dial: the box is on this computer's Thunderbolt or it is nowhere. The "
                       "row binds itself to the first Media Player 10G that appears; choose a unit "
                       "here only when more than one is cabled."));
    QObject::connect(picker, &QComboBox::activated, &model, [&model, picker](int index) {
        // The choice is stored in the record's host field, using the item's data and not its
        // title, which is there for the reader.
        model.setTextField(&RouterConnection::host, picker->itemData(index).toString());
    });
    // The units are read each time the section is built for the record, not polled.
    model.readAttachedPlayers();
    return {section, [=, &model] {
                const RouterConnection &draft = model.draft();
                const EditorViewState &view = model.view();
                const QList<VTCaptureDevice> free =
                    EditorRules::freePlayers(view.attachedPlayers, draft, model.store().connections());
                const bool missing = !view.desktopVideoInstalled;
                // A record already bound to a unit doesn't count as having none, so its picker
                // stays even when no free unit is found and the binding can still be seen.
                const bool none = free.isEmpty() && draft.host.isEmpty();
                // The two conditions are exact opposites, so either the note or the picker is on
                // show, not both and not neither.
                noteRow->setVisible(missing || none);
                picker->setVisible(!missing && !none);
                setText(note,
                        missing
                            ? QStringLiteral("Blackmagic Desktop Video isn't installed on this computer, so "
                                             "no Media Player 10G can be seen.")
                            : QStringLiteral("No Media Player 10G is cabled to this computer right now."));
                QList<ComboItems::Item> items;
                for (const auto &[title, value] : EditorRules::playerChoices(free, draft.host))
                    items.append({title, value});
                ComboItems::set(picker, items);
                const QSignalBlocker blocker(picker);
                // findData gives -1 when the host isn't among the items, and the picker then shows
                // the first one. This changes the display only: activated doesn't fire for it, so
                // the draft keeps its host. The items must be in place before the lookup.
                picker->setCurrentIndex(std::max(0, picker->findData(draft.host)));
            }};
}

Built standIns(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Read selection by standing in for cameras"), parent);
    auto *recheck = new QToolButton(section->headerRow());
    recheck->setText(QStringLiteral("Recheck"));
    recheck->setIcon(SymbolIcon::icon(QStringLiteral("arrow.clockwise")));
    auto *add = new QToolButton(section->headerRow());
    add->setText(QStringLiteral("Add camera"));
    add->setIcon(SymbolIcon::icon(QStringLiteral("plus")));
    // The order in this list is the order in the header: Recheck, then Add camera.
    for (QToolButton *button : {recheck, add}) {
        button->setFont(Font::vtFootnote());
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setAutoRaise(true);
        section->headerRow()->layout()->addWidget(button);
    }
    section->addRow(EditorWidgets::caption(
        QStringLiteral(
            "The panel can't be asked which camera is selected — it only ever calls the camera it has "
            "selected. So each of its camera slots is pointed at an address this computer holds instead: "
            "the app sees the call, learns the selection, and passes everything through to the real "
            "camera. A forwarding address — the envelope is read, the letter goes through unopened. While "
            "this runs the app is in the control path: if it stops, the panel stops driving the cameras."),
        section));
    section->addRow(EditorWidgets::caption(
        QStringLiteral(
            "The panel has no way to type an address: its camera list only offers what it has found on the "
            "network. So each stand-in answers the same enquiry a Sony camera answers, passing on that "
            "camera's own reply, and shows up in the panel's list to be picked."),
        section));
    // A row per stand-in, kept while it is listed: removing one leaves the others, and hands the
    // keyboard to the next.
    auto *rows = new KeyedRows(
        -1, false,
        [&model](const QString &key, QWidget *parent) {
            auto *row = new StandInRow(model, QUuid(key), parent);
            return KeyedRows::Row{row, [row] { row->refresh(); }};
        },
        section);
    section->addRow(rows);
    QLabel *repeated = nullptr;
    // The label for the duplicate warning comes back through `repeated`, for the refresh to write
    // the camera number into.
    QWidget *repeatedRow = EditorWidgets::symbolCaption(QStringLiteral("exclamationmark.triangle"),
                                                        VTColor::warning, section, &repeated);
    EditorWidgets::setHue(repeated, VTColor::warning);
    section->layout()->addWidget(repeatedRow);
    QObject::connect(recheck, &QToolButton::clicked, &model, &RouterEditorModel::recheckInterfaces);
    QObject::connect(add, &QToolButton::clicked, &model, &RouterEditorModel::addStandIn);
    return {section, [=, &model] {
                const RouterConnection &draft = model.draft();
                QStringList ids;
                for (const SonyProxyRoute &route : draft.sonyProxyRoutes)
                    ids.append(route.id.toString());
                // The ids follow the order of the routes in the draft, and the factory above turns
                // each new one into a row.
                rows->setKeys(ids);
                // Set on each refresh because its last part depends on the draft and on the
                // interfaces this computer has, which Recheck may change.
                section->setFooter(
                    QStringLiteral(
                        "With no cameras listed the panel just reports what it is, and nothing stands in "
                        "its path. Each camera needs its own stand-in address — the panel's camera table "
                        "has no port field, so one address is one camera.\n\n") +
                    StandInRules::interfaceFooter(draft, model.view().localInterfaces));
                // Holds a camera number when a repeat is found. With two rows both numbered 3, the
                // warning names camera 3.
                const std::optional<int> twice = StandInRules::repeatedCamera(draft.sonyProxyRoutes);
                repeatedRow->setVisible(twice.has_value());
                // Reading the number is valid only when there is one; otherwise the row is hidden
                // and its old text doesn't matter.
                if (twice)
                    setText(repeated,
                            QStringLiteral("Camera %1 is listed twice. Each row needs its own number — it is "
                                           "what the panel's buttons and your links both refer to.")
                                .arg(*twice));
            }};
}

} // namespace

// The vendor is read once, at the call. If the draft's vendor changes, this has to be called
// again, as the sections already built don't change kind. The order in each list is the order the
// caller receives.
QList<Built> EditorSections::buildProtocol(RouterEditorModel &model, QWidget *parent)
{
    switch (model.draft().vendor) {
    case V::blackmagicVideohub:
        return {buildPanelProxy(model, parent)};
    case V::custom:
        return {customTransport(model, parent)};
    case V::viscaCamera:
        // While the model still has to be chosen, the connection picker is left out and the camera
        // list stands alone.
        if (model.needsModel())
            return {cameraHeads(model, parent)};
        return {cameraConnection(model, parent), cameraHeads(model, parent)};
    case V::panasonicCamera:
        return {cameraHeads(model, parent)};
    case V::panasonicController:
        return {panasonicController(model, parent)};
    case V::sonyController:
        return {sonyController(parent), standIns(model, parent), buildCameraBrowser(model, parent)};
    case V::utahScientific:
        return {levels(model, parent)};
    case V::pjlinkProjector:
        return {projector(model, parent)};
    case V::canonController:
        return {canonController(model, parent)};
    case V::blackmagicMediaPlayer:
        return {mediaPlayer(model, parent)};
    // Already a list of sections, so it is returned as it is and not wrapped in braces like the
    // others.
    case V::hyperDeckTransport:
        return buildOffload(model, parent);
    // A vendor without sections of its own gets an empty list. Because of this default, the
    // compiler won't point out a newly added vendor that has no case here.
    default:
        return {};
    }
}
