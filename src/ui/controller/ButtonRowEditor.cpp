/*
 * Builds a form from a snapshot of inputs and sends the operator's choices back out. refresh()
 * asks inputs_ for the present values and, when they differ from shown_, has build() make a whole
 * new content. If that content has the same parts as the old one, adopt() moves its texts and
 * choices into the old widgets; otherwise it replaces them. The pickers' handlers pass a choice to
 * actions_() and leave shown_ alone, so a result appears here only once the owner calls refresh()
 * again.
 */
#include "ui/controller/ButtonRowEditor.h"

#include "ui/design/ComboItems.h"
#include "ui/design/Font.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTForeground.h"
#include "ui/design/WrapLabel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>
#include <tuple>

ButtonRowEditor::ButtonRowEditor(std::function<ButtonRowInputs()> inputs,
                                 std::function<ButtonRowActions()> actions, QWidget *parent)
    : QFrame(parent, Qt::Popup)
    , inputs_(std::move(inputs))
    , actions_(std::move(actions))
{
    setFrameShape(QFrame::StyledPanel);
    // Closing also deletes the editor, so whoever holds a pointer to it must let go by then.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(14, 14, 14, 14);
    layout_ = outer;
    // One width whatever the row, the router or its port names: the editor opens at one place
    // beside its pencil and stays there as the router changes under it.
    setFixedWidth(fixedWidth);
    // Calls inputs_ at once, so that callback must already work during construction. It also gives
    // the editor its height before anyone places or shows it.
    refresh();
}

QString ButtonRowEditor::seatKey(const PadAssignment::Seat &seat)
{
    return seat.id();
}

void ButtonRowEditor::hideEvent(QHideEvent *event)
{
    // Any hide is reported as closed, whether close() was called or a click elsewhere dismissed
    // the popup.
    QFrame::hideEvent(event);
    Q_EMIT closed();
}

void ButtonRowEditor::refresh()
{
    ButtonRowInputs next = inputs_();
    // A cut or a link event leaves what the editor shows as it was: an open picker stays open.
    if (content_ && next == shown_)
        return;
    shown_ = std::move(next);
    QWidget *old = content_;
    // Saved before build() points the five members at the pickers of the new content.
    const std::array<QComboBox *, 5> kept{camera_, router_, input_, output_, source_};
    build();
    // With the same parts in the same order the old widgets stay. A renamed camera changes a
    // choice but no part; a note that appears adds a part and forces a full swap.
    if (old && outline(old) == outline(content_)) {
        adopt(old, content_);
        // The new content served only as a source of values and was never shown, so the members go
        // back to the old widgets before it is deleted.
        content_->deleteLater();
        content_ = old;
        std::tie(camera_, router_, input_, output_, source_) =
            std::tuple(kept[0], kept[1], kept[2], kept[3], kept[4]);
        return;
    }
    // Focus is carried over by accessible name, such as "Input for button 3", because the focused
    // widget itself is about to go.
    QWidget *focused = focusWidget();
    const QString focusName = focused ? focused->accessibleName() : QString();
    if (old) {
        old->hide();
        // Deferred, since a picker in the old content can be the very one whose signal led to this
        // call.
        old->deleteLater();
    }
    layout_->addWidget(content_);
    content_->show();
    adjustSize();
    if (!focusName.isEmpty())
        for (QWidget *child : content_->findChildren<QWidget *>())
            if (child->accessibleName() == focusName) {
                child->setFocus();
                break;
            }
}

// The texts and pickers a content is made of, in order; not what a picker makes for its list.
QList<QWidget *> ButtonRowEditor::parts(const QWidget *content)
{
    QList<QWidget *> found;
    for (QWidget *child : content->findChildren<QWidget *>()) {
        if (!qobject_cast<QLabel *>(child) && !qobject_cast<QComboBox *>(child))
            continue;
        bool inPicker = false;
        // Walks up from the parent to the content; a combo box on the way means the child belongs
        // to that picker. Starting at the parent keeps a picker from ruling itself out.
        for (QWidget *up = child->parentWidget(); up && up != content && !inPicker; up = up->parentWidget())
            inPicker = qobject_cast<QComboBox *>(up) != nullptr;
        if (!inPicker)
            found.append(child);
    }
    return found;
}

// What a content is made of apart from its texts, choices and selections: its parts in order.
QStringList ButtonRowEditor::outline(const QWidget *content)
{
    QStringList lines;
    for (const QWidget *child : parts(content))
        lines.append(QString::fromLatin1(child->metaObject()->className()));
    return lines;
}

// The shown content takes the texts, choices and selections of the one just made, widget by
// widget, and keeps its own widgets: a rename, a new route or another router added keeps the open
// picker open.
void ButtonRowEditor::adopt(QWidget *shown, const QWidget *made)
{
    // Relies on equal outlines: part i has the same class on both sides, which is what makes the
    // static casts below valid.
    const QList<QWidget *> into = parts(shown);
    const QList<QWidget *> from = parts(made);
    for (qsizetype i = 0; i < into.size() && i < from.size(); ++i) {
        into[i]->setEnabled(from[i]->isEnabled());
        if (auto *label = qobject_cast<QLabel *>(into[i]);
            label && label->text() != static_cast<QLabel *>(from[i])->text())
            label->setText(static_cast<QLabel *>(from[i])->text());
        auto *picker = qobject_cast<QComboBox *>(into[i]);
        if (!picker)
            continue;
        const auto *fresh = static_cast<QComboBox *>(from[i]);
        QList<ComboItems::Item> items;
        for (int item = 0; item < fresh->count(); ++item)
            items.append({fresh->itemText(item), fresh->itemData(item)});
        // The choices go in before the index, which counts rows of the new list. Setting an index
        // from code does not emit activated, so a refresh sends no action.
        ComboItems::set(picker, items);
        if (picker->currentIndex() != fresh->currentIndex())
            picker->setCurrentIndex(fresh->currentIndex());
        picker->setAccessibleName(fresh->accessibleName());
    }
}

// Puts the control behind a caption of fixed width, so the controls of the rows made here line up.
// The row's layout makes the line the control's parent in place of content_.
QWidget *ButtonRowEditor::field(const QString &label, QWidget *control)
{
    auto *line = new QWidget(content_);
    auto *row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto *caption = new QLabel(label, line);
    caption->setFont(Font::vtFootnote());
    caption->setFixedWidth(52);
    caption->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setBuddy(control);
    row->addWidget(caption);
    row->addWidget(control, 1);
    // Takes the room that a control with a maximum width leaves over, which keeps that control
    // next to its caption.
    row->addStretch();
    return line;
}

// A picker as wide as its row gives it, not as its longest choice: the names of the router picked
// would otherwise set the editor's width. Its list shows every choice whole.
QComboBox *ButtonRowEditor::fittedPicker(int characters)
{
    auto *picker = new QComboBox(content_);
    picker->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    picker->setMinimumContentsLength(characters);
    picker->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return picker;
}

QWidget *ButtonRowEditor::note(const QString &text)
{
    auto *label = new WrapLabel(text, content_);
    label->setFont(Font::vtFootnote());
    vtForeground(label, SystemColor::secondaryLabel);
    return label;
}

QList<std::pair<qint64, QString>> ButtonRowEditor::portChoices(const QList<Port> &ports, bool byIndex,
                                                               std::optional<qint64> current)
{
    QList<std::pair<qint64, QString>> choices;
    if (ports.isEmpty()) {
        // With no ports known, bare numbers stand in. The current number stretches the list so
        // that it can be selected: 64 gives 1 to 64, while 12 or no number gives 1 to 40.
        const qint64 last = std::max<qint64>(40, current.value_or(0));
        for (qint64 n = 1; n <= last; ++n)
            choices.append({n, QString::number(n)});
        return choices;
    }
    for (const Port &port : ports) {
        // byIndex picks which of a port's two numberings becomes the choice's value; the one-entry
        // map gives the label under that same number.
        const qint64 number = byIndex ? port.index : port.number();
        choices.append({number, DeskButtons::port(number, {{number, port.label}})});
    }
    return choices;
}

QComboBox *ButtonRowEditor::portPicker(const QList<Port> &ports, std::optional<qint64> current,
                                       const QString &none, bool byIndex, const QString &accessible)
{
    QComboBox *picker = fittedPicker(6);
    picker->setAccessibleName(accessible);
    picker->setMaximumWidth(170);
    // -1 marks the none row, and the handlers in build() test for a negative value.
    picker->addItem(none, qint64(-1));
    for (const auto &[number, text] : portChoices(ports, byIndex, current))
        picker->addItem(text, number);
    // No current number looks up -1 and finds the none row; a number that no choice carries ends
    // there too, through the max below.
    const int at = picker->findData(current.value_or(-1));
    picker->setCurrentIndex(std::max(at, 0));
    return picker;
}

void ButtonRowEditor::chooseInput(qint64 input)
{
    // The output kept is the one the button sends now, on the router chosen now.
    const ButtonRowInputs now = inputs_();
    // A route needs an output as well. It comes from the present route, else the default, else the
    // first port listed, else 1: with 2 to 7 in force, choosing input 5 sends 5 to 7.
    qint64 output = 1;
    if (now.row.route)
        output = now.row.route->output;
    else if (now.defaultOutput)
        output = *now.defaultOutput;
    else if (!now.outputs.isEmpty())
        output = now.outputs.first().number();
    actions_().setRoute(DeskRouting::Route{input, output});
}

// Makes a new content_ from shown_ and points the picker members into it. Placing it and disposing
// of the earlier content are left to refresh().
void ButtonRowEditor::build()
{
    content_ = new QWidget(this);
    content_->hide();
    auto *column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    const DeskButton &row = shown_.row;

    auto *title = new QLabel(QStringLiteral("Button %1").arg(row.number), content_);
    title->setFont(Font::vtSection());
    column->addWidget(title);

    // Camera
    std::optional<PadAssignment::Seat> here;
    // Only a single addressed seat counts as the camera here. With two on button 4, onButton is 2
    // and here is cleared, which leads to the shared-button note below if the row names a camera.
    int onButton = 0;
    for (const PadAssignment::Seat &seat : shown_.seats)
        if (seat.button == row.number && DeskButtons::isAddressed(seat)) {
            ++onButton;
            here = seat;
        }
    // A camera without an address counts on no button, as on its row: the picker shows what the
    // row shows and offers that camera with " · no address".
    if (onButton != 1)
        here.reset();
    camera_ = fittedPicker(12);
    camera_->setAccessibleName(QStringLiteral("Camera"));
    // Without a single camera the first choice is a placeholder with the row's own text, and the
    // selection falls back to it.
    if (!here)
        camera_->addItem(row.camera.value_or(QStringLiteral("none")), QString());
    for (const PadAssignment::Seat &seat : shown_.seats) {
        QString text = seat.name;
        if (seat.deviceName != seat.name)
            text += QStringLiteral(" · ") + seat.deviceName;
        if (!DeskButtons::isAddressed(seat))
            text += QStringLiteral(" · no address");
        camera_->addItem(text, seatKey(seat));
    }
    camera_->setCurrentIndex(std::max(0, camera_->findData(here ? seatKey(*here) : QString())));
    // The key is looked up in the present shown_.seats, since adopt() may have refilled this
    // picker after the connection was made.
    connect(camera_, &QComboBox::activated, this, [this](int index) {
        const QString key = camera_->itemData(index).toString();
        for (const PadAssignment::Seat &seat : shown_.seats)
            if (seatKey(seat) == key) {
                actions_().assignCamera(seat);
                return;
            }
    });
    column->addWidget(field(QStringLiteral("Camera"), camera_));
    // A camera picked for this button without an address counts on no button: say so where the
    // pick was made, rather than leave the row reading "no camera" without a reason.
    if (!here && !row.camera)
        for (const PadAssignment::Seat &seat : shown_.seats)
            if (seat.button == row.number && !DeskButtons::isAddressed(seat)) {
                column->addWidget(note(seat.name +
                                       QStringLiteral(" has no address, so it is on no button and the panel "
                                                      "cannot select it.")));
                break;
            }

    // Routing
    router_ = input_ = output_ = source_ = nullptr;
    // A picker that is not made below stays null, so the accessors do not return one that belongs
    // to a discarded content.
    if (shown_.routers.isEmpty()) {
        column->addWidget(note(QStringLiteral("Add a router to send this button's feed anywhere.")));
    } else {
        if (shown_.routers.size() >= 2) {
            router_ = fittedPicker(12);
            router_->setAccessibleName(QStringLiteral("Router"));
            for (const RouterConnection &router : shown_.routers)
                router_->addItem(router.name, router.id);
            router_->setCurrentIndex(
                std::max(0, router_->findData(shown_.routerID.value_or(shown_.routers.first().id))));
            connect(router_, &QComboBox::activated, this,
                    [this](int index) { actions_().setRouter(router_->itemData(index).toUuid()); });
            column->addWidget(field(QStringLiteral("Router"), router_));
        }
        auto *sends = new QWidget(content_);
        auto *line = new QHBoxLayout(sends);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(6);
        const auto routeIn = row.route ? std::optional<qint64>(row.route->input) : std::nullopt;
        const auto routeOut = row.route ? std::optional<qint64>(row.route->output) : std::nullopt;
        input_ = portPicker(shown_.inputs, routeIn, QStringLiteral("nothing"), false,
                            QStringLiteral("Input for button %1").arg(row.number));
        output_ = portPicker(shown_.outputs, routeOut, QStringLiteral("—"), false,
                             QStringLiteral("Output for button %1").arg(row.number));
        // Without a route there is no input to pair an output with, so the output picker waits for
        // one.
        output_->setEnabled(row.route.has_value());
        input_->setParent(sends);
        output_->setParent(sends);
        auto *arrow = new QLabel(QStringLiteral("→"), sends);
        vtForeground(arrow, SystemColor::secondaryLabel);
        line->addWidget(input_, 1);
        line->addWidget(arrow);
        line->addWidget(output_, 1);
        connect(input_, &QComboBox::activated, this, [this](int index) {
            const qint64 input = input_->itemData(index).toLongLong();
            if (input < 0)
                actions_().setRoute(std::nullopt);
            else
                chooseInput(input);
        });
        connect(output_, &QComboBox::activated, this, [this](int index) {
            const qint64 output = output_->itemData(index).toLongLong();
            // The input comes from the route in force now, not from shown_: with 5 to 7, choosing
            // output 9 sends 5 to 9. The dash row carries -1 and sends nothing.
            const auto route = inputs_().row.route;
            if (output >= 0 && route)
                actions_().setRoute(DeskRouting::Route{route->input, output});
        });
        column->addWidget(field(QStringLiteral("Sends"), sends));
        if (shown_.inputs.isEmpty())
            column->addWidget(note(
                QStringLiteral("The router hasn't reported its port names yet, so these are bare numbers.")));
    }

    // Tally
    if (!here && row.camera) {
        column->addWidget(
            note(QStringLiteral("Two cameras share this button, so it cannot be lit. Move one.")));
    } else if (here && !here->lightable) {
        column->addWidget(
            note(here->name + QStringLiteral(" has no tally over IP — this app can only light a ") +
                 QStringLiteral("Panasonic AW camera's lamp, and will not guess a Sony's byte.")));
    } else if (here && !shown_.switcherName) {
        column->addWidget(
            note(QStringLiteral("Add a switcher to light this camera's lamp when it is on air.")));
    } else if (here) {
        // The branch above has ruled out a missing switcherName, so it can be dereferenced.
        // Sources are matched by index, unlike the router's ports, which go by number().
        source_ =
            portPicker(shown_.sources, row.tallySource, QStringLiteral("nothing on ") + *shown_.switcherName,
                       true, QStringLiteral("Lit by"));
        connect(source_, &QComboBox::activated, this, [this](int index) {
            const qint64 source = source_->itemData(index).toLongLong();
            actions_().setTally(source < 0 ? std::nullopt : std::optional<qint64>(source));
        });
        column->addWidget(field(QStringLiteral("Lit by"), source_));
    }
}

#include "moc_ButtonRowEditor.cpp"
