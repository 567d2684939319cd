/*
 * Runs the two halves of a backup pane over one sheet presenter and one result line. Export shows
 * a section picker, rebuilds the archive on confirmation, cuts it down to the chosen sections, and
 * only then asks for a path and writes. Import goes the other way round: the path and the reading
 * come first, then a preview, then the merge into the store. Both end in showResult, while
 * cancelling at a panel or a sheet leaves the previous result as it was.
 */
#include "app/ConfigPane.h"

#include "app/ConfigFilePanels.h"
#include "core/Clock.h"
#include "registry/ConnectionStore.h"
#include "sync/ConfigTransferService.h"
#include "sync/service/ConfigTransfer.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/SymbolView.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"
#include "ui/design/ViewServices.h"
#include "ui/sheets/ConfigSectionForm.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

namespace {

// Only the message varies: one code covers a failed write, a failed read and a merge that could
// not be saved, so a report tells them apart by its text.
QVariantMap failureContext(const QString &message)
{
    return {{QStringLiteral("source"), QStringLiteral("error")},
            {QStringLiteral("errorCategory"), QStringLiteral("config")},
            {QStringLiteral("errorCode"), QStringLiteral("transfer.failed")},
            {QStringLiteral("operation"), QStringLiteral("import-export")},
            {QStringLiteral("correlationID"), QString()},
            {QStringLiteral("message"), message},
            {QStringLiteral("deviceKind"), QString()}};
}

} // namespace

ConfigPane::ConfigPane(ConnectionStore &store, ConfigTransferService &service, QWidget *parent)
    : ConfigPane(store, service, Panels{ConfigFilePanels::askSavePath, ConfigFilePanels::askOpenPath}, parent)
{ }

// The widgets made here have the pane, or a widget inside it, as parent, so Qt deletes them with
// it. The store and the service are held by reference and must outlive the pane.
ConfigPane::ConfigPane(ConnectionStore &store, ConfigTransferService &service, Panels panels, QWidget *parent)
    : PaneForm(parent)
    , store_(store)
    , service_(service)
    , panels_(std::move(panels))
    , sheet_(new SheetPresenter(this))
    , export_(new QPushButton(QStringLiteral("Export Configuration…"), this))
    , import_(new QPushButton(QStringLiteral("Import Configuration…"), this))
    , resultRow_(new QWidget(this))
{
    auto *buttons = new QWidget(this);
    buttons_ = new QBoxLayout(QBoxLayout::LeftToRight, buttons);
    buttons_->setContentsMargins(0, 0, 0, 0);
    for (QPushButton *button : {export_, import_}) {
        button->setFlat(true);
        buttons_->addWidget(button);
    }
    buttons_->addStretch();
    addRow(buttons,
           QStringLiteral("Saves your devices, virtual panels, presets, and custom labels to one file — "
                          "for moving a rig to another copy of Vantrel, or keeping a copy before a show."));

    resultBox_ = new QVBoxLayout(resultRow_);
    resultBox_->setContentsMargins(0, 0, 0, 0);
    resultBox_->setSpacing(8);
    auto *line = new QHBoxLayout;
    resultBox_->addLayout(line);
    resultSymbol_ =
        new SymbolView(QStringLiteral("checkmark.circle.fill"),
                       TypeScale::shared().pixelSize(TextStyle::callout), VTColor::online, resultRow_);
    line->addWidget(resultSymbol_, 0, Qt::AlignTop);
    // The symbol is inked like the text beside it, in the current scheme.
    followAppearance(resultSymbol_, [this] {
        resultSymbol_->setFixedColor(VTColor::ink(resultIsError_ ? VTColor::warning : VTColor::online,
                                                  ThemeManager::shared().scheme()));
    });
    resultText_ = new QLabel(resultRow_);
    resultText_->setObjectName(QStringLiteral("configResult"));
    resultText_->setWordWrap(true);
    // As plain text, a message that contains "<" is shown as it stands and not read as markup.
    resultText_->setTextFormat(Qt::PlainText);
    resultText_->setFont(Font::vtSupport());
    line->addWidget(resultText_, 1);
    addRow(resultRow_);
    // Hidden explicitly, because result() takes the row's hidden flag to mean that there is no
    // result yet.
    resultRow_->hide();

    connect(export_, &QPushButton::clicked, this, &ConfigPane::startExport);
    connect(import_, &QPushButton::clicked, this, &ConfigPane::startImport);
    connect(&TypeScale::shared(), &TypeScale::changed, this, &ConfigPane::arrangeButtons);
    // The signal above tells only of later changes, so the first arrangement is made by hand.
    arrangeButtons();
}

ConfigPane::~ConfigPane() = default;

QString ConfigPane::proposedName()
{
    // Near midnight the UTC date can differ from the operator's: at 23:30 on 14 November, five
    // hours behind UTC, the name already says the 15th.
    return QStringLiteral("Vantrel ") + Clock::now().toUTC().date().toString(Qt::ISODate);
}

QString ConfigPane::result() const
{
    // isHidden looks at the row's own flag. isVisible would also be false while the window is not
    // on screen, and an existing result would then read as empty.
    return resultRow_->isHidden() ? QString() : resultText_->text();
}

void ConfigPane::arrangeButtons()
{
    const bool stacked = TypeScale::shared().isAccessibilitySize();
    buttons_->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    buttons_->setSpacing(stacked ? 8 : 12);
    // The empty alignment undoes an earlier AlignLeft when the text size goes back down. Stacked
    // buttons need AlignLeft, or the vertical layout would stretch them across the pane.
    buttons_->setAlignment(export_, stacked ? Qt::AlignLeft : Qt::Alignment());
    buttons_->setAlignment(import_, stacked ? Qt::AlignLeft : Qt::Alignment());
}

void ConfigPane::startExport()
{
    sheet_->present(QStringLiteral("export"), [this](QWidget *window) -> QDialog * {
        // The counts of the configuration as it is now; the file gets it as it is at Export.
        ConfigSectionForm *form =
            ConfigSectionForm::exportPicker(service_.counts(service_.buildArchive(store_)), window);
        new ScreenTracker(form, QStringLiteral("ExportConfiguration"));
        connect(form, &ConfigSectionForm::cancelled, sheet_, &SheetPresenter::clear);
        connect(form, &ConfigSectionForm::confirmed, this, [this](const ConfigSelection &selection) {
            // Taken before the sheet is cleared and copied into the timer's lambda, since this
            // local is gone when the timer fires. With the pane as the timer's context, the export
            // is dropped if the pane is destroyed first.
            const ConfigArchive archive =
                ConfigTransferService::restricted(service_.buildArchive(store_), selection);
            sheet_->clear();
            // The save panel opens only once the picker has gone.
            QTimer::singleShot(0, this, [this, archive] { exportChosen(archive); });
        });
        return form;
    });
}

void ConfigPane::exportChosen(const ConfigArchive &archive)
{
    const QString path = panels_.savePath(window(), proposedName());
    if (path.isEmpty())
        return;
    if (const auto written = ConfigTransfer::writeFile(archive, path); !written)
        showResult(written.error().message, true);
    else
        showResult(QStringLiteral("Configuration exported."), false);
}

void ConfigPane::startImport()
{
    const QString path = panels_.openPath(window());
    if (path.isEmpty())
        return;
    std::expected<ConfigArchive, ConfigTransfer::TransferError> archive = ConfigTransfer::readFile(path);
    // An expected holds either a value or an error, so this branch has to return before the
    // archive is dereferenced below.
    if (!archive) {
        showResult(archive.error().message, true);
        return;
    }
    // The lambda keeps its own copy, as the local ends with this function. Preview and merge
    // therefore work on the same decoded archive, and a later change to the file has no effect on
    // them.
    sheet_->present(QStringLiteral("pending"), [this, archive = *archive](QWidget *window) -> QDialog * {
        ConfigSectionForm *form = ConfigSectionForm::importPreview(service_, archive, window);
        new ScreenTracker(form, QStringLiteral("ImportConfiguration"));
        connect(form, &ConfigSectionForm::cancelled, sheet_, &SheetPresenter::clear);
        connect(form, &ConfigSectionForm::confirmed, this, [this, archive](const ConfigSelection &selection) {
            sheet_->clear();
            const ConfigArchive::Summary summary = store_.importConfiguration(archive, selection);
            // Merged but not saved is a failure: the next launch would not have it.
            if (summary.saveFailure)
                showResult(*summary.saveFailure, true);
            else
                showResult(summary.sentence(), false);
        });
        return form;
    });
}

void ConfigPane::showResult(const QString &text, bool error)
{
    // Stored first because the appearance callback set up in the constructor reads it to pick the
    // ink again when the scheme changes.
    resultIsError_ = error;
    resultText_->setText(text);
    resultSymbol_->setSymbol(error ? QStringLiteral("exclamationmark.circle.fill")
                                   : QStringLiteral("checkmark.circle.fill"));
    const SystemColor hue = error ? VTColor::warning : VTColor::online;
    resultSymbol_->setFixedColor(VTColor::ink(hue, ThemeManager::shared().scheme()));
    vtStatusInk(resultText_, hue);
    resultRow_->show();
    // The old button carries the previous message, so it goes even when the new result is a
    // success. The pointer is reset because reportButton() hands it out and the next result
    // deletes it again.
    delete report_;
    report_ = nullptr;
    const auto &makeReport = ViewServices::shared().reportButton;
    // The report factory is optional: without one, a failure is shown as text alone.
    if (error && makeReport) {
        ReportButtonRequest request{QStringLiteral("bug"), failureContext(text),
                                    QStringLiteral("Report This Issue…"), ReportButtonRequest::Style::button,
                                    true};
        report_ = makeReport(request, resultRow_);
        resultBox_->addWidget(report_, 0, Qt::AlignLeft);
    }
}

#include "moc_ConfigPane.cpp"
