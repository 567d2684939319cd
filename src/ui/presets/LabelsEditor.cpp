#include "ui/presets/LabelsEditor.h"

#include "control/RouterController.h"
#include "core/BoundedXmlReader.h"
#include "core/RunDetached.h"
#include "groups/LabelExport.h"
#include "groups/LabelImport.h"
#include "groups/LabelStore.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/FocusRingView.h"
#include "ui/design/Font.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SheetFit.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/StoreSaveNotice.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/ThemedColor.h"
#include "ui/design/VTButtonLook.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTForeground.h"
#include "ui/presets/LabelBufferModel.h"
#include "ui/presets/LabelRowDelegate.h"
#include "ui/presets/PasteLabelsSheet.h"
#include "ui/presets/PresetPrompts.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <array>
#include <climits>
#include <memory>

#include <QCoro/QCoroTask>

namespace {

struct LabelEntry {
    QString caption;
    QString symbol;
    void (LabelsEditor::*action)();
    bool destructive = false;
};

const QList<LabelEntry> &entries()
{
    static const QList<LabelEntry> list{
        {QStringLiteral("Paste from Spreadsheet…"), QStringLiteral("doc.on.clipboard"),
         &LabelsEditor::openPaste},
        {QStringLiteral("Import File…"), QStringLiteral("square.and.arrow.down"),
         &LabelsEditor::openImporter},
        {QStringLiteral("Copy as XML"), QStringLiteral("doc.text"), &LabelsEditor::copyXml},
        {QStringLiteral("Copy as Spreadsheet"), QStringLiteral("tablecells"), &LabelsEditor::copyTsv},
        {QStringLiteral("Reset to Device Names"), QStringLiteral("arrow.uturn.backward"),
         &LabelsEditor::askReset, true},
        {QStringLiteral("Reset Router Names to Defaults…"), QStringLiteral("arrow.counterclockwise"),
         &LabelsEditor::askDeviceReset, true},
    };
    return list;
}

// Where a document stops being well-formed, as "line n: reason"; none for a sound one. The
// reader resolves no external entity and reads no DTD.
std::optional<QString> xmlFault(const QByteArray &document)
{
    BoundedXmlReader bounded(document, LabelImport::xmlTokenLimit);
    QXmlStreamReader &reader = bounded.reader();
    while (!reader.atEnd())
        bounded.readNext();
    if (!reader.hasError())
        return std::nullopt;
    return QStringLiteral("Line %1: %2").arg(reader.lineNumber()).arg(reader.errorString());
}

// The router's own number-to-index rule, with the listed numbers looked up in a table made once,
// so a file of many thousands of lines costs no search per line.
LabelImport::IndexOf indexLookup(const RouterState &state)
{
    struct Side {
        QHash<qint64, int> listed;
        bool deviceNumbered = false;
    };
    auto sides = std::make_shared<std::array<Side, 2>>();
    for (const auto &[ports, side] : {std::pair{&state.sources, 0}, std::pair{&state.destinations, 1}}) {
        for (const Port &port : *ports) {
            (*sides)[side].listed.insert(port.number(), port.index);
            (*sides)[side].deviceNumbered = (*sides)[side].deviceNumbered || port.deviceNumber.has_value();
        }
    }
    return [sides](qint64 number, PortKind kind) -> qint64 {
        if (number < INT_MIN || number > INT_MAX)
            return -1;
        const Side &side = (*sides)[kind == PortKind::destination ? 1 : 0];
        if (const auto found = side.listed.constFind(number); found != side.listed.cend())
            return *found;
        return side.deviceNumbered || number == INT_MIN ? number : number - 1;
    };
}

QString importedSentence(qsizetype count, const QString &origin)
{
    return QStringLiteral("Imported %1 %2 from %3.")
        .arg(count)
        .arg(count == 1 ? QStringLiteral("name") : QStringLiteral("names"), origin);
}

} // namespace

LabelsEditor::LabelsEditor(RouterController &controller, QWidget *window)
    : QDialog(window)
    , controller_(controller)
    , sources_(new LabelBufferModel(PortKind::source, this))
    , destinations_(new LabelBufferModel(PortKind::destination, this))
    , prompts_(new SheetPresenter(this))
{
    setObjectName(QStringLiteral("labelsEditor"));
    setWindowTitle(tr("Edit Labels"));
    setFixedWidth(560);
    SheetFit::follow(this, [this](QSizeF window) {
        setMaximumHeight(formHeight(window.height()) + 60);
        resize(560, formHeight(window.height()) + 60);
    });
    auto *rows = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *title = new QLabel(tr("Edit Labels"), this);
    title->setFont(Font::vtTitle());
    auto *menuButton = new QToolButton(this);
    menuButton->setObjectName(QStringLiteral("importExportMenu"));
    menuButton->setIcon(SymbolIcon::icon(QStringLiteral("square.and.arrow.up.on.square")));
    menuButton->setToolTip(tr("Import / Export"));
    menuButton->setAccessibleName(tr("Import / Export"));
    menuButton->setAutoRaise(true);
    menuButton->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(menuButton);
    menuButton->setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        menu->clear();
        fillMenu(*menu);
    });
    top->addWidget(title);
    top->addStretch(1);
    top->addWidget(menuButton);
    rows->addLayout(top);
    rows->addWidget(importExportSection());

    bannerRow_ = new QWidget(this);
    auto *bannerLayout = new QHBoxLayout(bannerRow_);
    bannerLayout->setContentsMargins(0, 0, 0, 0);
    bannerSymbol_ = new QLabel(bannerRow_);
    bannerLine_ = new QLabel(bannerRow_);
    bannerLine_->setObjectName(QStringLiteral("banner"));
    bannerLine_->setTextFormat(Qt::PlainText);
    bannerLine_->setWordWrap(true);
    bannerLine_->setFont(Font::vtSupport());
    bannerLayout->addWidget(bannerSymbol_, 0, Qt::AlignTop);
    bannerLayout->addWidget(bannerLine_, 1);
    bannerRow_->setVisible(false);
    rows->addWidget(bannerRow_);
    if (LabelStore *store = controller_.labelStore())
        rows->addWidget(StoreSaveNotice::following(*store, this));

    rows->addWidget(section(tr("Sources"), QStringLiteral("arrow.right.circle.fill"), sources_, &sourceList_),
                    1);
    rows->addWidget(section(tr("Destinations"), QStringLiteral("arrow.down.right.circle.fill"), destinations_,
                            &destinationList_),
                    1);
    sourceCount_ = findChildren<QLabel *>(QStringLiteral("sectionCount")).value(0);
    destinationCount_ = findChildren<QLabel *>(QStringLiteral("sectionCount")).value(1);

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    done->setObjectName(QStringLiteral("doneButton"));
    done->setDefault(true);
    buttons->addButton(QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &LabelsEditor::applyAll);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    rows->addWidget(buttons);

    sources_->rebuild(controller_.state().sources);
    destinations_->rebuild(controller_.state().destinations);
    connect(&controller_, &RouterController::changed, this, &LabelsEditor::refreshChrome);
    refreshChrome();
}

int LabelsEditor::formHeight(double windowHeight)
{
    return int(std::max(windowHeight - 80, 360.0));
}

QWidget *LabelsEditor::importExportSection()
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto *header = new QLabel(tr("Import / Export"), box);
    header->setFont(Font::vtSection());
    column->addWidget(header);
    QList<QPushButton *> buttons;
    for (int i = 0; i < entries().size(); ++i) {
        const LabelEntry &entry = entries()[i];
        auto *button =
            new QPushButton(SymbolIcon::icon(entry.symbol), vtLiteralMnemonics(entry.caption), box);
        button->setAutoDefault(false);
        button->setFlat(true);
        button->setStyleSheet(QStringLiteral("text-align: left"));
        // A style sheet draws the button, and no ring with it.
        FocusRingView::attach(button, VTButtonLook::radius);
        connect(button, &QPushButton::clicked, this, entry.action);
        if (entry.destructive)
            vtDestructiveButton(button);
        if (i == entries().size() - 1)
            deviceResetButton_ = button;
        buttons.append(button);
    }
    // The entries go two to a row, paired as the menu groups them, when every caption fits in half
    // the sheet: the room they leave goes to the name lists. A caption that would not fit puts them
    // one to a row.
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(0);
    const int half = (width() - margins.left() - margins.right()) / 2;
    const bool paired = std::all_of(buttons.cbegin(), buttons.cend(), [half](const QPushButton *button) {
        return button->sizeHint().width() <= half;
    });
    for (int i = 0; i < buttons.size(); ++i)
        grid->addWidget(buttons[i], paired ? i / 2 : i, paired ? i % 2 : 0);
    column->addLayout(grid);
    return box;
}

QWidget *LabelsEditor::section(const QString &title, const QString &symbol, LabelBufferModel *model,
                               QListView **list)
{
    auto *box = new QWidget(this);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *header = new QHBoxLayout;
    auto *icon = new QLabel(box);
    vtSymbolPixmap(icon, symbol, 16, SystemColor::accent);
    auto *name = new QLabel(title, box);
    name->setFont(Font::vtSection());
    auto *count = new QLabel(box);
    count->setObjectName(QStringLiteral("sectionCount"));
    count->setFont(Font::vtNumeric());
    vtForeground(count, SystemColor::secondaryLabel);
    header->addWidget(icon);
    header->addWidget(name);
    header->addStretch(1);
    header->addWidget(count);
    column->addLayout(header);
    auto *view = new QListView(box);
    view->setAccessibleName(title);
    view->setModel(model);
    view->setUniformItemSizes(true);
    view->setItemDelegate(new LabelRowDelegate(view));
    // Rows take the list's width: there is nothing beside them to scroll to.
    view->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    view->setEditTriggers(QAbstractItemView::AllEditTriggers);
    column->addWidget(view, 1);
    *list = view;
    return box;
}

void LabelsEditor::refreshChrome()
{
    if (sourceCount_)
        sourceCount_->setText(QString::number(sources_->rowCount()));
    if (destinationCount_)
        destinationCount_->setText(QString::number(destinations_->rowCount()));
    if (deviceResetButton_)
        deviceResetButton_->setVisible(controller_.isConnected());
}

void LabelsEditor::fillMenu(QMenu &menu)
{
    for (int i = 0; i < entries().size(); ++i) {
        const LabelEntry &entry = entries()[i];
        if (i == entries().size() - 1 && !controller_.isConnected())
            continue;
        if (i == 2 || i == 4)
            menu.addSeparator();
        QAction *action = menu.addAction(SymbolIcon::icon(entry.symbol), vtLiteralMnemonics(entry.caption),
                                         this, entry.action);
        if (entry.destructive)
            vtDestructiveAction(action);
    }
}

void LabelsEditor::setBanner(const QString &text, bool isError)
{
    banner_ = Banner{text, isError};
    const SystemColor hue = isError ? VTColor::warning : VTColor::online;
    vtStatusInk(bannerLine_, hue);
    vtSymbolPixmap(bannerSymbol_,
                   isError ? QStringLiteral("exclamationmark.circle.fill")
                           : QStringLiteral("checkmark.circle.fill"),
                   16, ThemedColor::ink(hue));
    bannerLine_->setText(text);
    bannerRow_->setVisible(true);
}

void LabelsEditor::applyAll()
{
    // One rename of every changed row: the names are stored and shown once, and each side goes
    // to the device in one request.
    const auto changed = [](const LabelBufferModel &side) {
        QList<PortLabel> labels;
        for (const LabelBufferModel::Editable &row : side.changedRows())
            labels.append(PortLabel{row.index, row.name});
        return labels;
    };
    const QList<PortLabel> sources = changed(*sources_);
    const QList<PortLabel> destinations = changed(*destinations_);
    if (!sources.isEmpty() || !destinations.isEmpty())
        controller_.renameAll(sources, destinations);
    accept();
}

void LabelsEditor::reloadBuffers(const ParsedLabels *imported)
{
    sources_->rebuild(controller_.state().sources, imported ? &imported->sources : nullptr);
    destinations_->rebuild(controller_.state().destinations, imported ? &imported->destinations : nullptr);
    refreshChrome();
}

void LabelsEditor::applyParsed(const ParsedLabels &parsed, const QString &origin)
{
    if (LabelStore *store = controller_.labelStore())
        store->merge(parsed, controller_.connection().id);
    controller_.applyLabelOverrides();
    reloadBuffers(&parsed);
    setBanner(importedSentence(parsed.sources.size() + parsed.destinations.size(), origin), false);
}

void LabelsEditor::importFile(const QString &path)
{
    const QString name = QFileInfo(path).fileName();
    QFile file(path);
    // A file too large to be a label list is refused before it is read, and one that states no
    // size (a pipe, a device) one byte past the largest.
    if (!file.open(QIODevice::ReadOnly) || file.size() > LabelImport::xmlSizeLimit) {
        setBanner(QStringLiteral("Couldn't read %1.").arg(name), true);
        return;
    }
    const QByteArray data = file.read(LabelImport::xmlSizeLimit + 1);
    if (file.error() != QFileDevice::NoError || data.size() > LabelImport::xmlSizeLimit) {
        setBanner(QStringLiteral("Couldn't read %1.").arg(name), true);
        return;
    }
    const LabelImport::IndexOf indexOf = indexLookup(controller_.state());
    if (QFileInfo(path).suffix().toLower() == QLatin1String("xml")) {
        const ParsedLabels parsed = LabelImport::parseXml(data, indexOf);
        applyParsed(parsed, name);
        if (const std::optional<QString> fault = xmlFault(data))
            setBanner(banner_->text + QLatin1Char(' ') + *fault, true);
        return;
    }
    applyParsed(LabelImport::parseDelimited(QString::fromUtf8(data), DelimitedTarget::both, indexOf), name);
}

void LabelsEditor::copyXml()
{
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(LabelExport::xml(controller_.state()));
    setBanner(tr("Copied XML to clipboard."), false);
}

void LabelsEditor::copyTsv()
{
    QApplication::clipboard()->clear();
    QApplication::clipboard()->setText(LabelExport::tsv(controller_.state()));
    setBanner(tr("Copied TSV to clipboard."), false);
}

void LabelsEditor::resetToDeviceNames()
{
    controller_.clearLabelOverrides();
    reloadBuffers(nullptr);
    setBanner(tr("Reset to device names."), false);
}

void LabelsEditor::resetDeviceNames()
{
    runDetached([](QPointer<LabelsEditor> self, RouterController *controller) -> QCoro::Task<> {
        const std::expected<void, DriverError> result = co_await controller->resetDeviceNamesToDefaults();
        // The sheet may have closed meanwhile; then there is nothing to show.
        if (!self)
            co_return;
        if (result) {
            self->reloadBuffers(nullptr);
            self->setBanner(QStringLiteral("Router names reset to Input 1… and Output 1…."), false);
        } else {
            self->setBanner(QStringLiteral("The router did not take the reset: ") + result.error().text(),
                            true);
        }
        Q_EMIT self->deviceResetFinished();
    }(QPointer<LabelsEditor>(this), &controller_));
}

void LabelsEditor::openPaste()
{
    const LabelImport::IndexOf indexOf = indexLookup(controller_.state());
    prompts_->present(QStringLiteral("Labels/Paste"), [this, indexOf](QWidget *window) {
        auto *sheet = new PasteLabelsSheet(
            indexOf,
            [this](const ParsedLabels &parsed) { applyParsed(parsed, QStringLiteral("spreadsheet")); },
            window);
        new ScreenTracker(sheet, QStringLiteral("Labels/Paste"));
        return sheet;
    });
}

void LabelsEditor::openImporter()
{
    prompts_->present(QStringLiteral("import"), [this](QWidget *window) {
        auto *dialog = new QFileDialog(window, tr("Import File…"));
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setNameFilters({tr("Label files (*.xml *.txt *.csv *.tsv)"), tr("All files (*)")});
        connect(dialog, &QFileDialog::fileSelected, this, &LabelsEditor::importFile);
        return dialog;
    });
}

void LabelsEditor::askReset()
{
    prompts_->present(QStringLiteral("reset"), [this](QWidget *window) {
        return PresetPrompts::destructive(
            tr("Reset every name to the device's own?"),
            tr("Discards every renamed source and destination and shows the names the router reports. This "
               "takes "
               "effect immediately and cannot be undone by cancelling this editor."),
            tr("Reset"), [this] { resetToDeviceNames(); }, window);
    });
}

void LabelsEditor::askDeviceReset()
{
    const QString message =
        QStringLiteral(
            "This writes “Input 1 … Input %1” and “Output 1 … Output %2” to the router itself, so every "
            "panel and app on the network sees them. The router keeps no copy of today's names: Copy as "
            "Spreadsheet first if you might want them back. The app's own overrides are cleared too.")
            .arg(controller_.state().sources.size())
            .arg(controller_.state().destinations.size());
    prompts_->present(QStringLiteral("deviceReset"), [this, message](QWidget *window) {
        return PresetPrompts::destructive(
            tr("Reset the router's own names to Input 1, Output 1…?"), message, tr("Reset Router Names"),
            [this] { resetDeviceNames(); }, window);
    });
}

#include "moc_LabelsEditor.cpp"
