/*
 * Connects the command store and the router controller to two cards, one of command rows and one
 * of transcript lines. A change in the controller refreshes both cards; a change in the store
 * refreshes the rows. Signals from a row go to the store or the controller, and the view does not
 * alter its rows itself but waits for their changed signals. Two members carry the state between
 * refreshes: commands_, from which the rows read their command, and shownLines_, which mirrors the
 * items of the transcript list.
 */
#include "ui/devices/CustomDeviceView.h"

#include "control/RouterController.h"
#include "groups/CommandStore.h"
#include "ui/design/CardScroll.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/KeyedRows.h"
#include "ui/design/PanelColumns.h"
#include "ui/design/PanelPage.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/StoreSaveNotice.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTColor.h"
#include "ui/devices/CommandRow.h"
#include "ui/devices/CustomCommandEditor.h"
#include "ui/devices/CustomCommandRules.h"
#include "ui/devices/DeviceStyle.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QListWidget>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
const QString logKey = QStringLiteral("custom.log");

// Resolves the colour for the appearance of the moment, so the result goes stale when the
// appearance changes and has to be asked for again.
QColor lineColor(const QString &line)
{
    const ColorScheme scheme = DesignEnv::current().scheme;
    switch (CustomCommandRules::lineTone(line)) {
    case CustomCommandRules::LineTone::received:
        return VTColor::ink(VTColor::online, scheme);
    case CustomCommandRules::LineTone::failure:
        return VTColor::ink(VTColor::fault, scheme);
    case CustomCommandRules::LineTone::other:
        break;
    }
    return SystemColors::current(SystemColor::secondaryLabel);
}

QWidget *customCard(const QString &title, const QString &symbol, QWidget *content)
{
    auto *made = new RouterCard(new CardLabel(title, symbol), content, 12);
    made->setObjectName(title + QStringLiteral(" card"));
    return made;
}
} // namespace

CustomDeviceView::CustomDeviceView(RouterController &controller, CommandStore &store, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , store_(store)
    , presenter_(new SheetPresenter(this))
{
    setObjectName(QStringLiteral("customDeviceView"));
    // The two card functions create the widgets that showCommands and showTranscript use; until
    // they have run, those members are null. Keep this ahead of the first refresh.
    auto *columns = new PanelColumns(
        14, {customCard(tr("Commands"), QStringLiteral("list.bullet.rectangle"), commandCard())},
        {customCard(tr("Transcript"), QStringLiteral("text.alignleft"), transcriptCard())});
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new PanelPage(EnvScope::controlBarClearance(parent ? parent : this), columns, this));
    showCommands();
    showTranscript();
    connect(&controller_, &RouterController::changed, this, [this] {
        showCommands();
        showTranscript();
    });
    connect(&store_, &CommandStore::changed, this, &CustomDeviceView::showCommands);
    // A list item stores a finished colour and does not follow the palette, so every line is
    // coloured again from its own text.
    followAppearance(this, [this] {
        for (int i = 0; i < transcript_->count(); ++i)
            transcript_->item(i)->setForeground(lineColor(transcript_->item(i)->text()));
    });
}

QWidget *CustomDeviceView::commandCard()
{
    auto *box = new QWidget;
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    stack->addWidget(StoreSaveNotice::following(store_, box));
    auto *list = new QWidget;
    auto *listStack = new QVBoxLayout(list);
    listStack->setContentsMargins(0, 0, 0, 0);
    listStack->setSpacing(8);
    emptyCommands_ = new QWidget(list);
    auto *empty = new QVBoxLayout(emptyCommands_);
    empty->setContentsMargins(0, 8, 0, 8);
    empty->setSpacing(6);
    empty->addWidget(DeviceStyle::label(tr("No commands yet."), Font::vtBodyEmphasis(), SystemColor::label,
                                        emptyCommands_));
    auto *help = new QLabel(
        tr("Add the strings your device's manual lists. Text, hex or escapes — whichever the manual "
           "prints."),
        emptyCommands_);
    vtFootnoteStyle(help);
    empty->addWidget(help);
    // The rows are keyed by the command's id as text. The function given here makes the row for a
    // key, turning the text back into an id, so the keys must stay in a form QUuid can parse.
    rows_ = new KeyedRows(
        8, false, [this](const QString &id, QWidget *parent) { return commandRow(QUuid(id), parent); }, list);
    listStack->addWidget(emptyCommands_);
    listStack->addWidget(rows_);
    // Takes up the spare height, so a short list stays at the top of the card.
    listStack->addStretch(1);
    stack->addWidget(new CardScroll(list), 1);
    auto *add = new QToolButton(box);
    add->setObjectName(QStringLiteral("addCommand"));
    add->setAutoRaise(true);
    add->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    add->setIcon(SymbolIcon::icon(QStringLiteral("plus")));
    add->setText(tr("Add command"));
    stack->addWidget(add);
    connect(add, &QToolButton::clicked, this, &CustomDeviceView::addCommand);
    return box;
}

QWidget *CustomDeviceView::transcriptCard()
{
    auto *box = new QWidget;
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(6);
    emptyTranscript_ = new QLabel(tr("Nothing sent yet. Bytes out and in appear here as they happen."), box);
    vtFootnoteStyle(emptyTranscript_);
    emptyTranscript_->setContentsMargins(0, 8, 0, 8);
    transcript_ = new QListWidget(box);
    transcript_->setObjectName(QStringLiteral("transcript"));
    transcript_->setAccessibleName(tr("Transcript"));
    transcript_->setFrameShape(QFrame::NoFrame);
    transcript_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // The selected lines go to the clipboard as text, from the keyboard or the context menu.
    auto *copy = new QAction(tr("Copy"), transcript_);
    copy->setShortcut(QKeySequence::Copy);
    // The shortcut works just while the list has the focus, so Copy in other widgets keeps its
    // usual meaning.
    copy->setShortcutContext(Qt::WidgetShortcut);
    connect(copy, &QAction::triggered, this, &CustomDeviceView::copySelectedLines);
    transcript_->addAction(copy);
    transcript_->setContextMenuPolicy(Qt::ActionsContextMenu);
    // Lets the list measure one item and use that size for the rest, which keeps a long transcript
    // quick. It holds because the items are single lines in one font.
    transcript_->setUniformItemSizes(true);
    QFont mono = Font::vtFootnote();
    mono.setFamily(DesignFonts::monospacedFamily());
    transcript_->setFont(mono);
    stack->addWidget(emptyTranscript_);
    stack->addWidget(transcript_, 1);
    stack->addStretch(0);
    return box;
}

void CustomDeviceView::copySelectedLines() const
{
    QStringList lines;
    // Walking the items from the top puts the copied lines in transcript order, whatever order
    // they were selected in.
    for (int i = 0; i < transcript_->count(); ++i)
        if (transcript_->item(i)->isSelected())
            lines << transcript_->item(i)->text();
    // With nothing selected, the clipboard keeps what it had.
    if (!lines.isEmpty())
        QApplication::clipboard()->setText(lines.join(u'\n'));
}

// A row per command, kept while the command is saved: a command added, edited or deleted leaves
// the other rows, an open menu and the keyboard where they are. A row's own menu may delete it:
// the row goes once its signal has returned.
void CustomDeviceView::showCommands()
{
    // Fetched before the keys are set, because a row looks its command up in commands_ both when
    // it is made and when it is refreshed.
    commands_ = store_.commands(controller_.connection().id);
    QStringList ids;
    for (const CustomCommand &command : std::as_const(commands_))
        ids.append(command.id.toString());
    rows_->setKeys(ids);
    emptyCommands_->setVisible(commands_.isEmpty());
}

// Returns the widget together with the function that refreshes it. That function outlives this
// call, so its captures are copies of the id and of pointers, not references to locals.
KeyedRows::Row CustomDeviceView::commandRow(const QUuid &id, QWidget *parent)
{
    // Looks the command up by id at each call instead of keeping the one found first, so a refresh
    // shows the edited version. An id that is no longer in the list gives a default command rather
    // than a failure.
    const auto command = [this, id] {
        for (const CustomCommand &each : std::as_const(commands_))
            if (each.id == id)
                return each;
        return CustomCommand{};
    };
    auto *row = new CommandRow(command(), parent);
    connect(row, &CommandRow::sendRequested, this, &CustomDeviceView::send);
    connect(row, &CommandRow::editRequested, this, &CustomDeviceView::edit);
    connect(row, &CommandRow::duplicateRequested, this, [this](const CustomCommand &command) {
        store_.save(CustomCommandRules::duplicate(command), controller_.connection().id);
    });
    connect(row, &CommandRow::deleteRequested, this,
            [this](const CustomCommand &command) { store_.remove(command, controller_.connection().id); });
    // The connection state is read at each refresh as well, which is how the send button follows a
    // connect or disconnect.
    return {row, [this, row, command] { row->setCommand(command(), controller_.isConnected()); }};
}

QList<CommandRow *> CustomDeviceView::rows() const
{
    // The cast holds because commandRow is the one place where these rows are made, and it makes
    // CommandRow widgets.
    QList<CommandRow *> all;
    for (QWidget *row : rows_->rows())
        all.append(static_cast<CommandRow *>(row));
    return all;
}

void CustomDeviceView::showTranscript()
{
    const QStringList lines =
        CustomCommandRules::transcriptLines(controller_.deviceConfig().raw.value(logKey));
    // The controller's signal also comes for changes unrelated to the transcript; equal lines
    // leave the list, its selection and its scroll position alone.
    if (lines != shownLines_) {
        const CustomCommandRules::TranscriptStep step =
            CustomCommandRules::transcriptStep(shownLines_, lines);
        // Counts the times the whole shown transcript was replaced. The first fill has no lines to
        // drop and is not counted.
        if (step.dropped == shownLines_.size() && !shownLines_.isEmpty())
            ++transcriptResets_;
        // Must be read before the items change, since new lines raise the maximum. The list
        // follows new lines if it stood at the end, and stays put if the user had scrolled up.
        const bool atEnd =
            transcript_->verticalScrollBar()->value() == transcript_->verticalScrollBar()->maximum();
        // takeItem hands the item over to the caller, so it is deleted here. The index stays 0
        // because the remaining items move up.
        for (qsizetype i = 0; i < step.dropped; ++i)
            delete transcript_->takeItem(0);
        for (const QString &line : step.added) {
            // Naming the list as parent appends the item at the end and gives the list ownership.
            auto *item = new QListWidgetItem(line, transcript_);
            item->setForeground(lineColor(line));
        }
        // Has to match the items in the list, as the next step is worked out from it.
        shownLines_ = lines;
        if (atEnd)
            transcript_->scrollToBottom();
    }
    emptyTranscript_->setVisible(lines.isEmpty());
    transcript_->setVisible(!lines.isEmpty());
}

void CustomDeviceView::addCommand()
{
    // The new command exists just in the editor until Save; cancelling leaves the store as it was.
    edit(CustomCommand{});
}

void CustomDeviceView::edit(const CustomCommand &command)
{
    presenter_->present(QStringLiteral("editor:") + command.id.toString(), [this, command](QWidget *window) {
        // The device is noted when the editor is made, so Save stores the command for that device
        // even if the controller has moved to another connection meanwhile.
        const QUuid device = controller_.connection().id;
        return new CustomCommandEditor(
            command, [this, device](const CustomCommand &saved) { store_.save(saved, device); }, window);
    });
}

void CustomDeviceView::send(const CustomCommand &command)
{
    // A payload that does not encode sends nothing.
    if (const auto value = CustomCommandRules::sendValue(command))
        controller_.setDeviceSetting(QStringLiteral("custom.send"), *value);
}

#include "moc_CustomDeviceView.cpp"
