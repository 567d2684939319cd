#include "ui/editor/EditorSections.h"

#include "offload/transfer/TransferTarget.h"
#include "registry/ConnectionStore.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/Spinner.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTColor.h"
#include "ui/editor/EditorWidgets.h"
#include "ui/editor/FormSection.h"
#include "ui/editor/OffloadRules.h"
#include "ui/editor/RouterEditorModel.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

using EditorSections::Built;
using EditorWidgets::setText;

namespace {

// A one-line label cut at its head when too narrow, so a long path keeps its last folders.
class HeadElidedLabel : public QLabel {
public:
    using QLabel::QLabel;
    void setFullText(const QString &text)
    {
        if (text == full_)
            return;
        full_ = text;
        setToolTip(text);
        update();
    }
    QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }
    QSize sizeHint() const override
    {
        return {fontMetrics().horizontalAdvance(full_), fontMetrics().height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.setFont(font());
        painter.drawText(rect(), Qt::AlignRight | Qt::AlignVCenter,
                         fontMetrics().elidedText(full_, Qt::ElideLeft, width()));
    }

private:
    QString full_;
};

QFont monospaced(QFont font)
{
    font.setFamily(DesignFonts::monospacedFamily());
    return font;
}

QToolButton *pasteButton(QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(QStringLiteral("Paste"));
    button->setAutoRaise(true);
    button->setFont(Font::vtFootnote());
    return button;
}

QWidget *fieldWithPaste(QLineEdit *field, QToolButton *paste, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(field, 1);
    layout->addWidget(paste);
    return row;
}

QString startingFolder()
{
    const QString media = QStringLiteral("/media/") + qEnvironmentVariable("USER");
    return QDir(media).exists() && !qEnvironmentVariable("USER").isEmpty() ? media : QDir::homePath();
}

void chooseFolder(RouterEditorModel &model, QWidget *anchor)
{
    auto *dialog = new QFileDialog(
        anchor->window(), QStringLiteral("Where should clips from the decks land?"), startingFolder());
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    dialog->setLabelText(QFileDialog::Accept, QStringLiteral("Use This Folder"));
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<RouterEditorModel> alive(&model);
    QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [alive](const QString &path) {
        if (alive && !path.isEmpty())
            alive->chooseDestinationFolder(path);
    });
    dialog->open();
}

// The Connect button, its progress row and the outcome line.
struct ConnectParts {
    QPushButton *button;
    QWidget *progress;
    QWidget *outcome;
    QLabel *outcomeText;
    SymbolView *outcomeSymbol;
};

ConnectParts connectParts(RouterEditorModel &model, FormSection *section)
{
    ConnectParts parts{};
    parts.button = new QPushButton(QStringLiteral("Connect"), section);
    parts.button->setAutoDefault(false);
    parts.button->setObjectName(QStringLiteral("connectDestination"));
    parts.progress = new QWidget(section);
    auto *progressLayout = new QHBoxLayout(parts.progress);
    progressLayout->setContentsMargins(0, 0, 0, 0);
    progressLayout->setSpacing(6);
    progressLayout->addStretch(1);
    progressLayout->addWidget(new Spinner(16, parts.progress));
    progressLayout->addWidget(new QLabel(QStringLiteral("Connecting…"), parts.progress));
    progressLayout->addStretch(1);
    parts.outcome = EditorWidgets::symbolCaption(QStringLiteral("checkmark.circle.fill"), VTColor::online,
                                                 section, &parts.outcomeText, &parts.outcomeSymbol);
    parts.outcome->setObjectName(QStringLiteral("connectOutcome"));
    // A long failure wraps onto further lines instead of being cut.
    QSizePolicy wraps = parts.outcome->sizePolicy();
    wraps.setHeightForWidth(true);
    parts.outcome->setSizePolicy(wraps);
    QObject::connect(parts.button, &QPushButton::clicked, &model, &RouterEditorModel::testTransferConnection);
    return parts;
}

void refreshConnect(const ConnectParts &parts, const EditorViewState &view, bool parses)
{
    parts.button->setVisible(!view.transferTesting);
    parts.progress->setVisible(view.transferTesting);
    parts.button->setEnabled(!view.transferTesting && parses);
    const bool shown = view.transferTestResult.has_value() && !view.transferTesting;
    parts.outcome->setVisible(shown);
    if (!shown)
        return;
    setText(parts.outcomeText, *view.transferTestResult);
    parts.outcomeSymbol->setSymbol(view.transferTestOK ? QStringLiteral("checkmark.circle.fill")
                                                       : QStringLiteral("exclamationmark.triangle.fill"));
    parts.outcomeSymbol->setColor(view.transferTestOK ? VTColor::online : VTColor::fault);
    EditorWidgets::setHue(parts.outcomeText,
                          view.transferTestOK ? std::nullopt : std::optional<SystemColor>(VTColor::fault));
}

Built destination(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Where clips go"), parent);
    auto *field = new QLineEdit(section);
    field->setObjectName(QLatin1String(EditorSections::destinationField));
    field->setAccessibleName(QStringLiteral("Where clips go"));
    field->setPlaceholderText(OffloadRules::destinationPlaceholder());
    field->setFont(monospaced(Font::vtBody()));
    auto *choose = new QPushButton(SymbolIcon::icon(QStringLiteral("folder")),
                                   QStringLiteral("Choose a Mounted Folder…"), section);
    choose->setAutoDefault(false);

    auto *understood = new QWidget(section);
    auto *understoodLayout = new QHBoxLayout(understood);
    understoodLayout->setContentsMargins(0, 0, 0, 0);
    understoodLayout->addWidget(new QLabel(QStringLiteral("Understood as"), understood), 0, Qt::AlignTop);
    auto *column = new QVBoxLayout;
    column->setSpacing(1);
    auto *kind = new QLabel(understood);
    kind->setTextFormat(Qt::PlainText);
    kind->setAlignment(Qt::AlignRight);
    auto *detail = new HeadElidedLabel(understood);
    detail->setFont(monospaced(Font::vtFootnote()));
    EditorWidgets::setHue(detail, std::nullopt);
    column->addWidget(kind);
    column->addWidget(detail);
    understoodLayout->addLayout(column, 1);

    auto *user = new QLineEdit(section);
    user->setObjectName(QStringLiteral("destinationUser"));
    user->setPlaceholderText(QStringLiteral("Name"));
    user->setAccessibleName(QStringLiteral("Name"));
    auto *password = new QLineEdit(section);
    password->setObjectName(QStringLiteral("destinationPassword"));
    password->setEchoMode(QLineEdit::Password);
    password->setPlaceholderText(QStringLiteral("Password"));
    password->setAccessibleName(QStringLiteral("Password"));
    QToolButton *pasteUser = pasteButton(section);
    QToolButton *pastePassword = pasteButton(section);
    QWidget *userRow = fieldWithPaste(user, pasteUser, section);
    QWidget *passwordRow = fieldWithPaste(password, pastePassword, section);
    const ConnectParts connect = connectParts(model, section);

    for (QWidget *row :
         {static_cast<QWidget *>(field), static_cast<QWidget *>(choose), understood, userRow, passwordRow,
          static_cast<QWidget *>(connect.button), connect.progress, connect.outcome})
        section->addRow(row);

    QObject::connect(field, &QLineEdit::textEdited, &model, &RouterEditorModel::setDestination);
    QObject::connect(field, &QLineEdit::editingFinished, &model, &RouterEditorModel::liftDestinationPassword);
    QObject::connect(choose, &QPushButton::clicked, section,
                     [&model, choose] { chooseFolder(model, choose); });
    QObject::connect(user, &QLineEdit::textEdited, &model, [&model](const QString &text) {
        model.setTextField(&RouterConnection::transferUsername, text);
    });
    QObject::connect(password, &QLineEdit::textEdited, &model, [&model](const QString &text) {
        model.setPassword(TransferSecrets::Vault::hyperDeckTransport, text);
    });
    QObject::connect(pasteUser, &QToolButton::clicked, &model, [&model] {
        const QString text = QGuiApplication::clipboard()->text();
        if (!text.isEmpty())
            model.setTextField(&RouterConnection::transferUsername, OffloadRules::pasted(text));
    });
    QObject::connect(pastePassword, &QToolButton::clicked, &model, [&model] {
        const QString text = QGuiApplication::clipboard()->text();
        if (!text.isEmpty())
            model.setPassword(TransferSecrets::Vault::hyperDeckTransport, OffloadRules::pasted(text));
    });
    return {section, [=, &model] {
                const RouterConnection &draft = model.draft();
                setText(field, draft.transferServerURL);
                const auto read = OffloadRules::understood(draft.transferServerURL);
                understood->setVisible(read.has_value());
                if (read) {
                    setText(kind, read->kind);
                    detail->setFullText(read->detail);
                }
                const bool login = OffloadRules::asksForLogin(draft.transferServerURL);
                userRow->setVisible(login);
                passwordRow->setVisible(login);
                setText(user, draft.transferUsername);
                setText(password, model.view().transferPassword);
                refreshConnect(connect, model.view(), read.has_value());
                section->setFooter(OffloadRules::destinationFooter(draft.transferServerURL));
            }};
}

// One deck of the registry as a toggle: its name, then its address, copyable.
QWidget *deckRow(RouterEditorModel &model, const RouterConnection &deck, QWidget *parent, QCheckBox **box)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    *box = new QCheckBox(vtLiteralMnemonics(deck.name), row);
    (*box)->setAccessibleName(deck.name);
    auto *host = new QLabel(deck.host, row);
    host->setTextFormat(Qt::PlainText);
    host->setFont(monospaced(Font::vtFootnote()));
    EditorWidgets::setHue(host, std::nullopt);
    vtCopyableAddress(host, deck.host);
    layout->addWidget(*box);
    layout->addSpacing(8);
    layout->addStretch(1);
    layout->addWidget(host);
    QObject::connect(*box, &QCheckBox::clicked, &model, [&model, deck](bool on) {
        model.editSources([&](QList<TransferSource> &sources) { OffloadRules::tick(sources, deck, on); });
    });
    return row;
}

QToolButton *captionButton(const QString &text, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setText(vtLiteralMnemonics(text)); // a group's name may hold an "&"
    button->setAutoRaise(true);
    button->setFont(Font::vtFootnote());
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

// What the block is built from: the registry's decks and the deck groups. Changes of anything
// else are shown in place.
QString deckShape(const QList<RouterConnection> &decks, const QList<DeviceGroup> &groups,
                  const QList<RouterConnection> &registry)
{
    QStringList parts;
    for (const RouterConnection &deck : decks)
        parts << deck.id.toString() + deck.name + u'\t' + deck.host;
    for (const DeviceGroup &group : groups)
        parts << group.id.toString() + group.name + u'\t' + OffloadRules::followOption(group, registry) +
                QString::number(OffloadRules::membersAmong(group, decks).size());
    return parts.join(u'\n');
}

// The registry's decks that are members of the group now; none when the group is gone.
QList<RouterConnection> currentMembers(RouterEditorModel &model, const QUuid &groupID)
{
    const QList<RouterConnection> decks = OffloadRules::decks(model.store().connections());
    for (const DeviceGroup &group : model.store().groups().groups())
        if (group.id == groupID)
            return OffloadRules::membersAmong(group, decks);
    return {};
}

struct DeckBlock {
    QWidget *content = nullptr;
    QComboBox *picker = nullptr;
    QLabel *note = nullptr;
    QList<std::pair<QCheckBox *, QString>> boxes; // with the deck's host
    QToolButton *none = nullptr;
    QList<QUuid> options; // the picker's groups, after "The list below"
};

DeckBlock buildDeckBlock(RouterEditorModel &model, QWidget *parent)
{
    const QList<RouterConnection> &registry = model.store().connections();
    const QList<DeviceGroup> &groups = model.store().groups().groups();
    const QList<RouterConnection> decks = OffloadRules::decks(registry);
    DeckBlock block;
    block.content = new QWidget(parent);
    auto *layout = new QVBoxLayout(block.content);
    layout->setContentsMargins(0, 0, 0, 0);
    if (const QList<DeviceGroup> followable = OffloadRules::followableGroups(groups, registry);
        !followable.isEmpty()) {
        block.picker = new QComboBox(block.content);
        block.picker->setAccessibleName(QStringLiteral("Decks to pull from"));
        block.picker->addItem(QStringLiteral("The list below"));
        for (const DeviceGroup &group : followable) {
            block.picker->addItem(OffloadRules::followOption(group, registry));
            block.options << group.id;
        }
        block.note = EditorWidgets::caption({}, block.content);
        layout->addWidget(block.picker);
        layout->addWidget(block.note);
        const QList<QUuid> options = block.options;
        QObject::connect(block.picker, &QComboBox::activated, &model, [&model, options](int index) {
            model.followGroup(index <= 0 ? std::nullopt : std::optional(options.value(index - 1)));
        });
    }
    if (decks.isEmpty()) {
        layout->addWidget(
            EditorWidgets::caption(QStringLiteral("No HyperDecks are configured yet. Add them as "
                                                  "devices first and they will appear here."),
                                   block.content));
        return block;
    }
    for (const RouterConnection &deck : decks) {
        QCheckBox *box = nullptr;
        layout->addWidget(deckRow(model, deck, block.content, &box));
        block.boxes.append({box, deck.host});
    }
    for (const DeviceGroup &group : OffloadRules::deckGroups(groups)) {
        const QList<RouterConnection> members = OffloadRules::membersAmong(group, decks);
        if (members.isEmpty())
            continue;
        QToolButton *add =
            captionButton(OffloadRules::addAllLabel(group.name, int(members.size())), block.content);
        add->setIcon(SymbolIcon::icon(QStringLiteral("rectangle.3.group")));
        layout->addWidget(add, 0, Qt::AlignLeft);
        // The group's members as they are when pressed: a deck swapped for another since the
        // block was built keeps the label's count, so the block is not built again for it.
        QObject::connect(add, &QToolButton::clicked, &model, [&model, id = group.id] {
            const QList<RouterConnection> now = currentMembers(model, id);
            model.editSources([&](QList<TransferSource> &sources) { OffloadRules::addAll(sources, now); });
        });
    }
    auto *selection = new QWidget(block.content);
    auto *selectionLayout = new QHBoxLayout(selection);
    selectionLayout->setContentsMargins(0, 0, 0, 0);
    QToolButton *all = captionButton(QStringLiteral("Select all"), selection);
    block.none = captionButton(QStringLiteral("Select none"), selection);
    selectionLayout->addWidget(all);
    selectionLayout->addWidget(block.none);
    selectionLayout->addStretch(1);
    layout->addWidget(selection);
    QObject::connect(all, &QToolButton::clicked, &model, [&model, decks] {
        model.editSources([&](QList<TransferSource> &sources) { OffloadRules::addAll(sources, decks); });
    });
    QObject::connect(block.none, &QToolButton::clicked, &model, [&model] {
        model.editSources([](QList<TransferSource> &sources) { sources.clear(); });
    });
    return block;
}

void refreshDeckBlock(const DeckBlock &block, const RouterConnection &draft, const QList<DeviceGroup> &groups)
{
    if (block.picker) {
        const qsizetype followed =
            draft.transferGroupID ? block.options.indexOf(*draft.transferGroupID) : qsizetype(-1);
        const QSignalBlocker blocker(block.picker);
        // A followed group that is gone is offered nowhere; the picker then shows no choice.
        block.picker->setCurrentIndex(!draft.transferGroupID ? 0 : followed < 0 ? -1 : int(followed) + 1);
        block.note->setVisible(followed >= 0);
        if (followed >= 0) {
            const auto group = std::find_if(groups.cbegin(), groups.cend(), [&](const DeviceGroup &g) {
                return g.id == *draft.transferGroupID;
            });
            setText(block.note, OffloadRules::followNote(group != groups.cend() ? group->name : QString()));
        }
    }
    for (const auto &[box, host] : block.boxes)
        box->setChecked(OffloadRules::isTicked(draft.transferSources, host));
    if (block.none)
        block.none->setEnabled(!draft.transferSources.isEmpty());
}

Built deckSources(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Decks to pull from"), parent);
    section->setFooter(
        QStringLiteral("Clips move from each deck straight to the server — one clip at a time per "
                       "deck, every deck at once. A deck that is recording is left alone until it "
                       "stops."));
    auto block = std::make_shared<DeckBlock>();
    auto shape = std::make_shared<QString>();
    return {section, [=, &model] {
                const QList<RouterConnection> &registry = model.store().connections();
                const QList<DeviceGroup> &groups = model.store().groups().groups();
                const QString now = deckShape(OffloadRules::decks(registry), groups, registry);
                if (!block->content || now != *shape) {
                    *shape = now;
                    delete block->content;
                    *block = buildDeckBlock(model, section);
                    section->addRow(block->content);
                }
                refreshDeckBlock(*block, model.draft(), groups);
            }};
}

} // namespace

QList<Built> EditorSections::buildOffload(RouterEditorModel &model, QWidget *parent)
{
    return {destination(model, parent), deckSources(model, parent)};
}
