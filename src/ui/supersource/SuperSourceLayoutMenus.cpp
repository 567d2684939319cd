/*
 * Builds the context menu for a layout or template and carries out its duplicate, export and
 * import work. Actions hold their own copy of what they act on and look up the workspace's store
 * when triggered, doing nothing to it if there is none. An import passes from the file dialog
 * through importPaths to readPending, which reads on a background pool and adds the layouts once
 * back on this object's thread. pending_ and gathered_ join overlapping imports, so importFinished
 * follows the last read instead of each one.
 */
#include "ui/supersource/SuperSourceLayoutMenus.h"

#include "core/BackgroundWork.h"
#include "drivers/switcher/supersource/H2RMacroImport.h"
#include "drivers/switcher/supersource/SuperSourceLayoutStore.h"
#include "ui/design/DesignModifiers.h"
#include "ui/supersource/SuperSourceImport.h"
#include "ui/supersource/SuperSourceWorkspace.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMenu>
#include <QMessageBox>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

SuperSourceLayoutMenus::SuperSourceLayoutMenus(SuperSourceWorkspace &workspace, QWidget *window)
    : QObject(window)
    , workspace_(workspace)
    , window_(window)
    , importMenu_(new QMenu(window))
{
    importMenu_->addAction(tr("XML Files…"), this, [this] { chooseForImport(false); });
    importMenu_->addAction(tr("Folder…"), this, [this] { chooseForImport(true); });
}

SuperSourceLayoutMenus::~SuperSourceLayoutMenus() = default;

QFileDialog *SuperSourceLayoutMenus::openDialog() const
{
    return dialog_;
}

// The menu belongs to window_ and lives as long as it does, unless the caller deletes it sooner;
// popup does so through WA_DeleteOnClose. Enabled states are read while building, so a menu
// already open does not follow later changes.
QMenu *SuperSourceLayoutMenus::menu(const SuperSourceLayout &layout, bool isTemplate)
{
    auto *menu = new QMenu(window_);
    const bool ready = workspace_.ready();
    if (isTemplate) {
        menu->addAction(tr("Recall"), this, [this, layout] { workspace_.recall(layout); })->setEnabled(ready);
        menu->addAction(tr("Save as Layout"), this, [this, layout] { saveTemplate(layout); });
        return menu;
    }
    menu->addAction(tr("Recall"), this, [this, layout] { workspace_.recall(layout); })->setEnabled(ready);
    menu->addAction(tr("Recall and Edit Boxes"), this, [this, layout] { workspace_.openInEditor(layout); })
        ->setEnabled(ready);
    menu->addSeparator();
    menu->addAction(tr("Edit…"), this, [this, layout] { workspace_.editLayout(layout); });
    menu->addAction(tr("Rename…"), this, [this, layout] { workspace_.beginRename(layout); });
    menu->addAction(tr("Duplicate"), this, [this, layout] { duplicate(layout); });
    QAction *update = menu->addAction(tr("Update from Switcher"), this, [this, layout] {
        if (auto *store = workspace_.store())
            store->replace(workspace_.updateKeepingKind(layout));
    });
    update->setEnabled(workspace_.hasReported());
    update->setToolTip(tr("Re-record the boxes from what the switcher is doing now"));
    // QMenu does not show its actions' tooltips unless told to.
    menu->setToolTipsVisible(true);
    QMenu *xml = menu->addMenu(tr("Export XML…"));
    xml->addAction(tr("Copy to Clipboard"), this, [this, layout] { copyXML(layout); });
    xml->addAction(tr("Save XML File…"), this, [this, layout] { exportLayout(layout); });
    menu->addAction(tr("Record to Switcher Macro…"), this, [this, layout] { workspace_.setBaking(layout); });
    menu->addSeparator();
    // Deleting needs just the id, so the whole layout is not captured.
    vtDestructiveAction(menu->addAction(tr("Delete"), this, [this, id = layout.id] {
        if (auto *store = workspace_.store())
            store->remove({id});
    }));
    return menu;
}

void SuperSourceLayoutMenus::popup(const SuperSourceLayout &layout, bool isTemplate, const QPoint &at)
{
    QMenu *shown = menu(layout, isTemplate);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    shown->popup(at);
}

void SuperSourceLayoutMenus::duplicate(const SuperSourceLayout &layout)
{
    SuperSourceLayout copy = layout;
    // A new id keeps the copy apart from its original. The suffix is added without looking at
    // other names, so duplicating "Wide" twice passes on "Wide copy" both times.
    copy.id = QUuid::createUuid();
    copy.name = layout.name + QStringLiteral(" copy");
    if (auto *store = workspace_.store())
        store->add({copy});
}

void SuperSourceLayoutMenus::saveTemplate(const SuperSourceLayout &layout)
{
    SuperSourceLayout copy = layout;
    copy.id = QUuid::createUuid();
    // The name is kept and the set replaced. Each save makes a new id, so saving a template twice
    // adds two layouts.
    copy.group = QStringLiteral("Saved");
    if (auto *store = workspace_.store())
        store->add({copy});
}

void SuperSourceLayoutMenus::copyXML(const SuperSourceLayout &layout)
{
    QClipboard *clipboard = QApplication::clipboard();
    clipboard->clear();
    clipboard->setText(H2RMacroImport::xmlMacro(layout, workspace_.superSource()));
}

void SuperSourceLayoutMenus::exportLayout(const SuperSourceLayout &layout)
{
    auto *dialog = new QFileDialog(window_, tr("Save XML File"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(tr("XML files (*.xml)"));
    dialog->setDefaultSuffix(QStringLiteral("xml"));
    dialog->selectFile(layout.name + QStringLiteral(".xml"));
    // open() returns at once and the path arrives later, so the layout is captured by value.
    connect(dialog, &QFileDialog::fileSelected, this, [this, layout](const QString &path) {
        if (const auto failure = writeXML(layout, path))
            showFailure(*failure);
    });
    dialog_ = dialog;
    dialog->open();
}

// Returns nothing on success and a message for the operator on failure.
std::optional<QString> SuperSourceLayoutMenus::writeXML(const SuperSourceLayout &layout,
                                                        const QString &path) const
{
    // Written aside and moved into place, so a failure leaves an earlier file whole.
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        file.write(H2RMacroImport::xmlMacro(layout, workspace_.superSource()).toUtf8());
        // commit() also fails if an earlier write did, so the write above needs no test of its
        // own.
        if (file.commit())
            return std::nullopt;
    }
    // Both values go into one arg() call: a file name that contains "%2" is then not taken for the
    // second placeholder.
    return tr("\u201C%1\u201D could not be saved: %2.").arg(QFileInfo(path).fileName(), file.errorString());
}

void SuperSourceLayoutMenus::showFailure(const QString &text)
{
    auto *alert = new QMessageBox(QMessageBox::Warning, tr("Export"), text, QMessageBox::Ok, window_);
    alert->setAttribute(Qt::WA_DeleteOnClose);
    // The message carries a file name, which must not be read as markup.
    alert->setTextFormat(Qt::PlainText);
    alert->setWindowModality(Qt::WindowModal);
    alert->open();
}

// One folder, or any number of files, can be chosen; both arrive through filesSelected as a list.
void SuperSourceLayoutMenus::chooseForImport(bool folders)
{
    auto *dialog = new QFileDialog(window_, folders ? tr("Import Folder") : tr("Import XML Files"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    if (folders) {
        dialog->setFileMode(QFileDialog::Directory);
        dialog->setOption(QFileDialog::ShowDirsOnly);
    } else {
        dialog->setFileMode(QFileDialog::ExistingFiles);
        dialog->setNameFilter(tr("XML files (*.xml *.XML)"));
    }
    connect(dialog, &QFileDialog::filesSelected, this, &SuperSourceLayoutMenus::importPaths);
    dialog_ = dialog;
    dialog->open();
}

void SuperSourceLayoutMenus::importPaths(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // Locations chosen while a read runs are read after it and counted in the same report.
    pending_ += paths;
    // At most one read runs at a time. If one is running, its finished handler picks up what was
    // just queued.
    if (!importing_)
        readPending();
}

// Reads all that is queued as one batch. If A is being read when B and C are chosen, those two
// form the next batch; with 4 layouts from A and 3 from the others, a single report counts 7.
void SuperSourceLayoutMenus::readPending()
{
    importing_ = true;
    // Emptied before the read starts, so whatever is in pending_ at the end was chosen meanwhile.
    const QStringList paths = std::exchange(pending_, {});
    auto *watcher = new QFutureWatcher<SuperSourceImport::Outcome>(this);
    // Connected before setFuture, so that even a very quick read is noticed.
    connect(watcher, &QFutureWatcher<SuperSourceImport::Outcome>::finished, this, [this, watcher] {
        // Deleted later because the watcher is still sending this signal.
        watcher->deleteLater();
        const SuperSourceImport::Outcome outcome = watcher->result();
        // Each batch is stored as soon as it is read; gathered_ serves the report alone.
        if (auto *store = workspace_.store())
            store->add(outcome.layouts);
        gathered_.layouts.append(outcome.layouts);
        gathered_.skipped += outcome.skipped;
        gathered_.unknownOps.unite(outcome.unknownOps);
        // importing_ stays true across the next batch, and the report waits.
        if (!pending_.isEmpty()) {
            readPending();
            return;
        }
        // The flag and totals are reset before the signal, so a listener that starts another
        // import begins from zero.
        importing_ = false;
        const SuperSourceImport::Outcome all = std::exchange(gathered_, {});
        workspace_.setImportReport(
            SuperSourceImport::report(int(all.layouts.size()), all.skipped, all.unknownOps));
        Q_EMIT importFinished();
    });
    watcher->setFuture(
        QtConcurrent::run(&BackgroundWork::pool(), [paths] { return SuperSourceImport::read(paths); }));
}

#include "moc_SuperSourceLayoutMenus.cpp"
