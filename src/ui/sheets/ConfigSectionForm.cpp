/*
 * Offers the five sections of a configuration as check boxes and hands over the chosen ones with
 * confirmed(). The two factories prepare texts and counts, and the constructor builds the rows
 * from them. A toggle writes through field() into selection_ and then asks nothingChosen() whether
 * the confirm button may be pressed. A section is known by its index from 0 to 4, which must mean
 * the same in the titles, counts, toggles, field() and nothingChosen().
 */
#include "ui/sheets/ConfigSectionForm.h"

#include "ui/design/DateText.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/VTElidedLabel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Also the order of the rows on the sheet. One more section needs a title here, a case in field(),
// a value in nothingChosen() and higher limits wherever five is written.
const std::array<QString, 5> rowTitles = {QStringLiteral("Devices"), QStringLiteral("Device groups"),
                                          QStringLiteral("Virtual panels"), QStringLiteral("Salvos"),
                                          QStringLiteral("Labels")};
} // namespace

ConfigSectionForm::ConfigSectionForm(const Texts &texts, const ConfigTransferService::Counts &counts,
                                     QWidget *parent)
    : QDialog(parent)
    , counts_(counts)
{
    setWindowTitle(texts.title);
    setMinimumWidth(340);
    // A few rows of choices: a longer text than this holds is cut rather than widen the sheet
    // past its window.
    setMaximumWidth(640);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 22, 22, 22);
    layout->setSpacing(14);

    auto *heading = new QVBoxLayout;
    heading->setSpacing(3);
    auto *title = new QLabel(texts.title, this);
    title->setFont(Font::vtTitle());
    heading->addWidget(title);
    if (texts.subtitle) {
        // It quotes who wrote the file or the reply, which may run to a device name's bound: cut
        // in the middle to the sheet's width, so that its start and where it came from still show.
        auto *subtitle = new VTElidedLabel(Qt::ElideMiddle, this);
        subtitle->setFullText(*texts.subtitle);
        subtitle->setFont(Font::vtFootnote());
        vtForeground(subtitle, SystemColor::secondaryLabel);
        heading->addWidget(subtitle);
    }
    layout->addLayout(heading);

    auto *rows = new QVBoxLayout;
    rows->setSpacing(8);
    for (int section = 0; section < 5; ++section) {
        auto *toggle = new QCheckBox(
            vtLiteralMnemonics(rowTitles.at(section) + QStringLiteral(" (%1)").arg(counts.at(section))),
            this);
        // An empty section is shown off and left as it is in the selection.
        toggle->setChecked(counts.at(section) != 0);
        toggle->setEnabled(counts.at(section) != 0);
        // Connected after the starting state is set, so that building the rows does not run the
        // handler: confirm_ is still null then, and selection_ keeps its initial values.
        connect(toggle, &QCheckBox::toggled, this, [this, section](bool on) {
            field(section) = on;
            confirm_->setEnabled(!nothingChosen());
        });
        toggles_.at(section) = toggle;
        rows->addWidget(toggle);
    }
    layout->addLayout(rows);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    confirm_ = new QPushButton(texts.verb, this);
    confirm_->setDefault(true);
    // When every count is 0 the button starts disabled and stays so, since all toggles are
    // disabled too.
    confirm_->setEnabled(!nothingChosen());
    buttons->addWidget(cancel);
    buttons->addWidget(confirm_);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &ConfigSectionForm::cancelled);
    // Sends the choice as it stands at the click. An empty section goes out with whatever value
    // selection_ started with, so the receiver must not read it as the operator's choice.
    connect(confirm_, &QPushButton::clicked, this, [this] { Q_EMIT confirmed(selection_); });
}

ConfigSectionForm *ConfigSectionForm::exportPicker(const ConfigTransferService::Counts &counts,
                                                   QWidget *parent)
{
    return new ConfigSectionForm(
        {QStringLiteral("Export Configuration"), std::nullopt, QStringLiteral("Export")}, counts, parent);
}

ConfigSectionForm *ConfigSectionForm::importPreview(const ConfigTransferService &service,
                                                    const ConfigArchive &archive, QWidget *parent,
                                                    const QString &origin)
{
    // The export time is turned into local time for display, and the counts come from the archive,
    // so the rows show what it holds.
    const ConfigTransferService::Provenance from = service.provenance(archive);
    const QString when = DateText::abbreviatedWithShortTime(from.exportedAt.toLocalTime(), QLocale());
    QString subtitle = QStringLiteral("Written by Vantrel ") + from.exportedBy + QStringLiteral(" · ") + when;
    if (!origin.isEmpty())
        subtitle += QStringLiteral(" · from ") + origin;
    return new ConfigSectionForm({QStringLiteral("Import Configuration"), subtitle, QStringLiteral("Import")},
                                 service.counts(archive), parent);
}

// A section counts as chosen only when it is on and has items. Devices on with 0 devices, and
// labels off with 3 labels, still means nothing is chosen.
bool ConfigSectionForm::nothingChosen() const
{
    const std::array<bool, 5> on = {selection_.devices, selection_.groups, selection_.panels,
                                    selection_.salvos, selection_.labels};
    for (int section = 0; section < 5; ++section) {
        if (on.at(section) && counts_.at(section) > 0)
            return false;
    }
    return true;
}

// Returns a reference into selection_, so assigning to the result changes the selection itself.
// Any index outside 0 to 3 lands on the labels, so callers must stay within 0 to 4.
bool &ConfigSectionForm::field(int section)
{
    switch (section) {
    case 0:
        return selection_.devices;
    case 1:
        return selection_.groups;
    case 2:
        return selection_.panels;
    case 3:
        return selection_.salvos;
    default:
        return selection_.labels;
    }
}

#include "moc_ConfigSectionForm.cpp"
