/*
 * Lets the user edit a command field by field and shows at once what the result would send. The
 * change handlers write the new value into command_ and call showCommand, which works out the
 * footer, the delay text and the enabled buttons from that copy alone. The fields are filled
 * before their handlers are connected, so the constructor ends with a showCommand call of its own.
 * Save passes the copy to the callback and closes the dialog; the callback decides where it is
 * stored.
 */
#include "ui/devices/CustomCommandEditor.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTColor.h"
#include "ui/devices/CustomCommandRules.h"
#include "ui/devices/DeviceStyle.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// The order here is the order of the picker's items, and an index in the picker is used directly
// as an index in this list: item 1 is read back as hex. A new encoding needs an entry here to be
// selectable.
const QList<std::pair<CustomCommand::Encoding, QString>> encodings{
    {CustomCommand::Encoding::ascii, QStringLiteral("Text")},
    {CustomCommand::Encoding::hex, QStringLiteral("Hex")},
    {CustomCommand::Encoding::escaped, QStringLiteral("Text with escapes")},
};
// Shares its indices with the terminator picker in the same way: item 3 is read back as crlf.
const QList<std::pair<CustomCommand::Terminator, QString>> terminators{
    {CustomCommand::Terminator::none, QStringLiteral("None")},
    {CustomCommand::Terminator::cr, QStringLiteral("CR (\\r)")},
    {CustomCommand::Terminator::lf, QStringLiteral("LF (\\n)")},
    {CustomCommand::Terminator::crlf, QStringLiteral("CR LF (\\r\\n)")},
    {CustomCommand::Terminator::null, QStringLiteral("Null (0x00)")},
};

// Takes the font by value, so size and weight stay as given and just the family changes.
QFont monospaced(QFont font)
{
    font.setFamily(DesignFonts::monospacedFamily());
    return font;
}

QGroupBox *section(const QString &title, QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setFlat(true);
    return box;
}
} // namespace

CustomCommandEditor::CustomCommandEditor(const CustomCommand &command,
                                         std::function<void(const CustomCommand &)> onSave, QWidget *parent)
    : QDialog(parent)
    , command_(command)
    , onSave_(std::move(onSave))
{
    setObjectName(QStringLiteral("customCommandEditor"));
    setWindowTitle(tr("Command"));
    setFixedSize(460, 520);
    auto *layout = new QVBoxLayout(this);

    QGroupBox *nameBox = section(tr("Name"), this);
    name_ = new QLineEdit(command.name, nameBox);
    name_->setPlaceholderText(tr("Name"));
    name_->setAccessibleName(tr("Name"));
    (new QVBoxLayout(nameBox))->addWidget(name_);
    layout->addWidget(nameBox);

    QGroupBox *sendBox = section(tr("What to send"), this);
    auto *form = new QFormLayout(sendBox);
    payload_ = new QPlainTextEdit(command.payload, sendBox);
    payload_->setPlaceholderText(tr("Payload"));
    payload_->setAccessibleName(tr("Payload"));
    payload_->setFont(monospaced(Font::vtBody()));
    // Tab moves on to the next field instead of entering a tab character. With the escapes
    // encoding a tab can still be written as \t.
    payload_->setTabChangesFocus(true);
    // The field grows between two and six lines of text, with 12 pixels to spare: a line spacing
    // of 16 gives heights from 44 to 108.
    const int line = payload_->fontMetrics().lineSpacing();
    payload_->setMinimumHeight(2 * line + 12);
    payload_->setMaximumHeight(6 * line + 12);
    encoding_ = new QComboBox(sendBox);
    for (const auto &[value, title] : encodings)
        encoding_->addItem(title);
    terminator_ = new QComboBox(sendBox);
    for (const auto &[value, title] : terminators)
        terminator_->addItem(title);
    encoding_->setAccessibleName(tr("Encoding"));
    terminator_->setAccessibleName(tr("Terminator"));
    form->addRow(payload_);
    form->addRow(tr("Encoding"), encoding_);
    form->addRow(tr("Terminator"), terminator_);
    footerTitle_ =
        DeviceStyle::label(tr("On the wire:"), Font::vtFootnote(), SystemColor::secondaryLabel, sendBox);
    footer_ = new QLabel(sendBox);
    footer_->setObjectName(QStringLiteral("wirePreview"));
    // The preview can hold any characters the payload has; as plain text, something like <b> is
    // shown literally and not read as markup.
    footer_->setTextFormat(Qt::PlainText);
    footer_->setWordWrap(true);
    footer_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The helper makes the warning symbol itself, so it is fetched from the finished line.
    // showCommand uses the pointer without a check and relies on the line containing one.
    QWidget *footerLine = vtSymbolLine(QStringLiteral("exclamationmark.triangle"), footer_, VTColor::fault);
    footerMark_ = footerLine->findChild<SymbolView *>();
    form->addRow(footerTitle_);
    form->addRow(footerLine);
    layout->addWidget(sendBox);

    auto *delayBox = new QWidget(this);
    auto *delayRow = new QHBoxLayout(delayBox);
    delay_ = new QLabel(delayBox);
    down_ = new QToolButton(delayBox);
    up_ = new QToolButton(delayBox);
    down_->setText(QStringLiteral("−"));
    up_->setText(QStringLiteral("+"));
    down_->setAccessibleName(tr("Shorter delay"));
    up_->setAccessibleName(tr("Longer delay"));
    // Tool buttons take the focus by Tab alone unless told otherwise; this lets a click give it to
    // them too.
    down_->setFocusPolicy(Qt::StrongFocus);
    up_->setFocusPolicy(Qt::StrongFocus);
    delayRow->addWidget(delay_, 1);
    delayRow->addWidget(down_);
    delayRow->addWidget(up_);
    layout->addWidget(delayBox);
    auto *delayNote = DeviceStyle::label(tr("Used when this command runs as part of a sequence."),
                                         Font::vtFootnote(), SystemColor::secondaryLabel, this);
    layout->addWidget(delayNote);
    layout->addStretch(1);

    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(QDialogButtonBox::Cancel);
    // The accept role makes a click on this button arrive as the box's accepted signal, which is
    // handled below.
    save_ = buttons->addButton(tr("Save"), QDialogButtonBox::AcceptRole);
    vtConfirmButton(save_);
    layout->addWidget(buttons);

    // The position in the list becomes the picker's index, so hex selects item 1. A value absent
    // from the list would give the list's length, which is no item of the picker. This runs before
    // the handlers are connected, so selecting the initial items does not write to command_.
    encoding_->setCurrentIndex(
        int(std::ranges::find(encodings, command.encoding, &decltype(encodings)::value_type::first) -
            encodings.begin()));
    terminator_->setCurrentIndex(
        int(std::ranges::find(terminators, command.terminator, &decltype(terminators)::value_type::first) -
            terminators.begin()));
    connect(name_, &QLineEdit::textChanged, this, [this](const QString &text) {
        command_.name = text;
        showCommand();
    });
    connect(payload_, &QPlainTextEdit::textChanged, this, [this] {
        command_.payload = payload_->toPlainText();
        showCommand();
    });
    connect(encoding_, &QComboBox::currentIndexChanged, this, [this](int index) {
        // A combo box reports -1 when nothing is selected; the command then keeps its encoding,
        // and the list is not read out of range.
        if (index >= 0)
            command_.encoding = encodings[index].first;
        showCommand();
    });
    connect(terminator_, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0)
            command_.terminator = terminators[index].first;
        showCommand();
    });
    connect(down_, &QToolButton::clicked, this, [this] { stepDelay(-1); });
    connect(up_, &QToolButton::clicked, this, [this] { stepDelay(1); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The command is tested again here, so the callback receives just what canSave accepts,
    // however the signal came about. The callback runs before the dialog closes and must not be
    // empty, since calling an empty std::function throws.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (!CustomCommandRules::canSave(command_))
            return;
        onSave_(command_);
        accept();
    });
    new ScreenTracker(this, QStringLiteral("Custom/CommandEditor"));
    // Needs the widgets made above, as it sets the footer, the delay line and the buttons in one
    // go.
    showCommand();
}

void CustomCommandEditor::stepDelay(int steps)
{
    command_.delay = CustomCommandRules::steppedDelay(command_.delay, steps);
    showCommand();
}

// Run after each edit. It reads command_, not the fields, so a handler must store its value before
// calling this.
void CustomCommandEditor::showCommand()
{
    const CustomCommandRules::Footer footer = CustomCommandRules::footer(command_);
    // The title and the warning symbol exclude each other: one introduces the bytes, the other
    // marks the reason why there are none.
    footerTitle_->setVisible(footer.valid);
    footerMark_->setVisible(!footer.valid);
    DeviceStyle::setText(footer_, footer.text);
    footer_->setFont(footer.valid ? monospaced(Font::vtFootnote()) : Font::vtFootnote());
    DeviceStyle::tone(footer_, footer.valid ? VTColor::online : VTColor::fault, true);
    DeviceStyle::setText(delay_, CustomCommandRules::delayText(command_.delay));
    // The limits match the range that steppedDelay clamps to, so a button goes dead exactly where
    // a further step would change nothing. Change both together.
    down_->setEnabled(command_.delay > 0);
    up_->setEnabled(command_.delay < 10);
    save_->setEnabled(CustomCommandRules::canSave(command_));
}

#include "moc_CustomCommandEditor.cpp"
