#include "ui/editor/EditorSections.h"

#include "drivers/camera/panel/SonyCameraBrowser.h"
#include "ui/design/KeyedRows.h"
#include "ui/design/SymbolIcon.h"
#include "ui/editor/EditorWidgets.h"
#include "ui/editor/FormSection.h"
#include "ui/editor/RouterEditorModel.h"
#include "ui/editor/StandInRules.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using EditorSections::Built;
using EditorWidgets::setText;

namespace {

// A row per camera that answered, kept while it answers: one using a camera, or another camera
// answering, leaves the rows, a press and the keyboard where they are.
KeyedRows::Row foundRow(RouterEditorModel &model, const QString &address, QWidget *parent)
{
    const auto found = [&model, address] {
        for (const SonyControllerDiscovery::Found &each : model.browser().found())
            if (each.address == address)
                return each;
        return SonyControllerDiscovery::Found{};
    };
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    QLabel *summary = EditorWidgets::caption({}, row);
    QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    fixed.setPixelSize(summary->font().pixelSize());
    summary->setFont(fixed);
    column->addWidget(summary);
    QLabel *noteLabel = EditorWidgets::caption({}, row);
    column->addWidget(noteLabel);
    layout->addLayout(column, 1);
    auto *use = new QPushButton(QStringLiteral("Use"), row);
    use->setFlat(true);
    use->setAutoDefault(false);
    layout->addWidget(use);
    QObject::connect(use, &QPushButton::clicked, &model, [&model, found] { model.useFound(found()); });
    return {row, [&model, found, summary, noteLabel, use] {
                const SonyControllerDiscovery::Found now = found();
                setText(summary, now.summary());
                const StandInRules::FoundNote note = StandInRules::foundNote(model.draft(), now);
                setText(noteLabel, note.note);
                noteLabel->setVisible(!note.note.isEmpty());
                use->setVisible(note.offersUse);
                use->setAccessibleName(QStringLiteral("Use %1 as a camera").arg(now.summary()));
            }};
}

} // namespace

Built EditorSections::buildCameraBrowser(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Cameras on the network"), parent);
    section->setFooter(QStringLiteral("Sony cameras answer the same enquiry the panel does, so this asks and "
                                      "lists what answers. It asks each "
                                      "address on the subnet in turn rather than relying on a broadcast: "
                                      "asked by broadcast, only one of two "
                                      "cameras on the bench replied — asked directly, both did, every time. "
                                      "Picking a camera fills in its address, "
                                      "and its number when the camera's own name says one."));
    QLabel *reason = EditorWidgets::caption({}, section);
    section->addRow(reason);
    auto *controls = new QWidget(section);
    auto *line = new QHBoxLayout(controls);
    line->setContentsMargins(0, 0, 0, 0);
    auto *find = new QToolButton(controls);
    find->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    find->setAutoRaise(true);
    QLabel *progress = EditorWidgets::caption({}, controls);
    line->addWidget(find);
    line->addSpacing(8);
    line->addWidget(progress, 1);
    section->addRow(controls);
    auto *list = new KeyedRows(
        -1, false,
        [&model](const QString &address, QWidget *parent) { return foundRow(model, address, parent); },
        section);
    section->addRow(list);
    QLabel *none = EditorWidgets::caption({}, section);
    section->addRow(none);

    SonyCameraBrowser &browser = model.browser();
    QObject::connect(find, &QToolButton::clicked, &model, [&model] {
        SonyCameraBrowser &sweep = model.browser();
        const std::optional<NetworkInterface> on =
            StandInRules::proxyInterface(model.draft().host, model.view().localInterfaces);
        if (sweep.isRunning())
            sweep.stop();
        else if (on)
            sweep.start(*on);
    });
    auto refresh = [=, &model, &browser] {
        const std::optional<NetworkInterface> on =
            StandInRules::proxyInterface(model.draft().host, model.view().localInterfaces);
        reason->setVisible(!on);
        controls->setVisible(on.has_value());
        list->setVisible(on.has_value());
        none->setVisible(false);
        if (!on) {
            setText(reason,
                    StandInRules::noProxyInterfaceReason(model.draft().host, model.view().localInterfaces));
            return;
        }
        find->setText(browser.isRunning() ? QStringLiteral("Stop") : QStringLiteral("Find cameras"));
        find->setIcon(SymbolIcon::icon(browser.isRunning() ? QStringLiteral("stop.circle")
                                                           : QStringLiteral("magnifyingglass")));
        progress->setVisible(browser.isRunning());
        setText(
            progress,
            QStringLiteral("asked %1 of %2 on %3").arg(browser.asked()).arg(browser.total()).arg(on->name));
        QStringList addresses;
        for (const SonyControllerDiscovery::Found &found : browser.found())
            addresses.append(found.address);
        list->setKeys(addresses);
        const bool silent =
            browser.hasRun() && !browser.isRunning() && browser.found().isEmpty() && browser.asked() >= 1;
        none->setVisible(silent);
        setText(none,
                QStringLiteral(
                    "None of the %1 addresses asked on %2 answered. A Sony camera answers this enquiry "
                    "the way the panel does, so check the cameras are powered on and on this network.")
                    .arg(browser.asked())
                    .arg(on->name));
    };
    QObject::connect(&browser, &SonyCameraBrowser::changed, section, refresh);
    return {section, refresh};
}
