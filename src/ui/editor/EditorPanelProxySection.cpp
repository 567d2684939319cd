/*
 * Builds the editor section where hardware panels are given names, and words the status lines it
 * shows. The builder makes its widgets once and hands back the section with a refresh closure.
 * What the user types goes through editSettings into the model's draft, and the closure reads the
 * draft back into the widgets, together with the live status that PanelProxyHost holds under the
 * record's id. Name rows are keyed by id in both directions, so an edit, a removal and a refresh
 * find the same entry wherever it sits in the list.
 */
#include "ui/editor/EditorSections.h"

#include "drivers/router/proxy/PanelProxyHost.h"
#include "ui/design/Font.h"
#include "ui/design/KeyedRows.h"
#include "ui/design/UnspokenCaption.h"
#include "ui/design/VTColor.h"
#include "ui/editor/EditorWidgets.h"
#include "ui/editor/FormSection.h"
#include "ui/editor/RouterEditorModel.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using EditorSections::Built;
using EditorWidgets::setText;

namespace {

// Returns a copy, with default settings where the record has none, so reading for display doesn't
// put settings on the draft.
PanelProxySettings settingsOf(const RouterConnection &draft)
{
    return draft.panelProxy.value_or(PanelProxySettings());
}

// Every write leaves the record carrying settings, the defaults filled in where it had none.
void editSettings(RouterEditorModel &model, const std::function<void(PanelProxySettings &)> &change)
{
    // The change is made on a copy that is then stored whole. The lambda borrows `change` by
    // reference, so it has to run before this function returns.
    model.change([&](RouterConnection &draft) {
        PanelProxySettings settings = settingsOf(draft);
        change(settings);
        draft.panelProxy = settings;
    });
}

// One panel name's row, found in the settings by its id each time it updates, so that a name added
// or removed beside it leaves the row, its fields and the keyboard where they are.
KeyedRows::Row nameRow(RouterEditorModel &model, const QUuid &id, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *address = new QLineEdit(row);
    address->setPlaceholderText(QStringLiteral("panel address"));
    address->setAccessibleName(QStringLiteral("Panel address"));
    address->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // The two fields carry their own names; "is" only joins them for the eye.
    auto *is =
        new UnspokenCaption(QStringLiteral("is"), Font::vtFootnote(), SystemColor::secondaryLabel, row);
    auto *name = new QLineEdit(row);
    name->setPlaceholderText(QStringLiteral("its name"));
    name->setAccessibleName(QStringLiteral("Panel name"));
    auto *remove = new QToolButton(row);
    remove->setText(QStringLiteral("−"));
    remove->setAccessibleName(QStringLiteral("Remove this name"));
    layout->addWidget(address, 1);
    layout->addWidget(is);
    layout->addWidget(name, 1);
    layout->addWidget(remove);
    // Looks the entry up by id on each edit instead of holding a pointer, which would dangle once
    // the list is changed or the settings are replaced. If the id is gone, no entry is touched.
    const auto editEntry = [&model, id](const std::function<void(PanelProxySettings::PanelName &)> &change) {
        editSettings(model, [&](PanelProxySettings &settings) {
            for (PanelProxySettings::PanelName &each : settings.names) {
                if (each.id == id)
                    change(each);
            }
        });
    };
    // textEdited reports typing but not setText, so the refresh below can fill the fields without
    // writing back to the model.
    QObject::connect(address, &QLineEdit::textEdited, row, [editEntry](const QString &text) {
        editEntry([&](PanelProxySettings::PanelName &each) { each.address = text; });
    });
    QObject::connect(name, &QLineEdit::textEdited, row, [editEntry](const QString &text) {
        editEntry([&](PanelProxySettings::PanelName &each) { each.name = text; });
    });
    QObject::connect(remove, &QToolButton::clicked, row, [&model, id] {
        editSettings(model, [id](PanelProxySettings &settings) {
            settings.names.removeIf(
                [id](const PanelProxySettings::PanelName &each) { return each.id == id; });
        });
    });
    // Once its id is no longer in the settings the row keeps its last text; taking the row away is
    // left to the key list set in buildPanelProxy.
    return {row, [&model, id, address, name] {
                for (const PanelProxySettings::PanelName &each : settingsOf(model.draft()).names) {
                    if (each.id != id)
                        continue;
                    setText(address, each.address);
                    setText(name, each.name);
                }
            }};
}

} // namespace

// A refusal or failure supplies its own text. A phase that is none of the three tested here is
// worded as listening, so a new phase needs its own test above the last return. With route R and
// two panels the line reads "Listening: R. 2 connected."
QString EditorSections::proxyPhaseLine(const PanelProxyHost::Status &status)
{
    if (const auto *refused = std::get_if<PanelProxyHost::Refused>(&status.phase))
        return refused->text;
    if (const auto *failed = std::get_if<PanelProxyHost::Failed>(&status.phase))
        return failed->text;
    if (std::holds_alternative<PanelProxyHost::Starting>(status.phase))
        return QStringLiteral("Starting…");
    return status.panels.isEmpty()
        ? QStringLiteral("Listening: %1. No panel is connected yet.").arg(status.route)
        : QStringLiteral("Listening: %1. %2 connected.").arg(status.route).arg(status.panels.size());
}

// A panel without a name is labelled by its address: for address A, not yet through, the line is
// "Panel A: A · waiting for the router". With the name Desk it starts "Desk: A".
QString EditorSections::proxyPanelLine(const VideohubPanelProxy::SessionStatus &session)
{
    const QString label = session.panel.name.value_or(QStringLiteral("Panel ") + session.panel.address);
    // The QString casts give both arms one type; where + yields a string builder, the two
    // expressions would differ and the conditional would not compile.
    const QString value = session.upstreamReady
        ? QString(session.panel.address + QStringLiteral(" · through since ") +
                  session.since.toLocalTime().toString(QStringLiteral("HH:mm")))
        : QString(session.panel.address + QStringLiteral(" · waiting for the router"));
    return label + QStringLiteral(": ") + value;
}

// Picks the first connected panel, in status order, whose address no entry has yet. With A named
// and A, B and C connected it gives B. Without a status, or when each connected panel is named, it
// gives an empty string and the new row starts blank.
QString EditorSections::nextPanelAddress(const PanelProxySettings &settings,
                                         const std::optional<PanelProxyHost::Status> &status)
{
    if (!status)
        return {};
    QSet<QString> named;
    for (const PanelProxySettings::PanelName &each : settings.names)
        named.insert(each.address);
    for (const VideohubPanelProxy::SessionStatus &session : status->panels) {
        if (!named.contains(session.panel.address))
            return session.panel.address;
    }
    return {};
}

Built EditorSections::buildPanelProxy(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Hardware panels"), parent);
    auto *toggle = new QCheckBox(QStringLiteral("Name hardware panels in the Route Log"), section);
    section->addRow(toggle);
    auto *details = new QWidget(section);
    auto *column = new QVBoxLayout(details);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(EditorWidgets::caption(
        QStringLiteral(
            "New, and not yet tried with a real Blackmagic panel. Try it before a show, not during one."),
        details, VTColor::warning));
    column->addWidget(EditorWidgets::caption(
        QStringLiteral(
            "A Videohub never says which panel made a change. To know, each panel is pointed at this "
            "computer instead of the router, and this computer passes everything through unchanged. While "
            "this is on, those panels reach the router only through this app: if it quits, crashes or "
            "updates, or this computer sleeps, they lose the router until it is back. Quitting asks first "
            "while a panel is connected. To undo it, point the panels at the router again."),
        details));
    auto *host = new QLineEdit(details);
    host->setPlaceholderText(QStringLiteral("10.0.0.200"));
    host->setAccessibleName(QStringLiteral("Address on this computer"));
    auto *port = new QLineEdit(details);
    port->setAccessibleName(QStringLiteral("Port"));
    auto *form = new QHBoxLayout;
    form->addWidget(new QLabel(QStringLiteral("Address on this computer"), details));
    form->addWidget(host, 2);
    form->addWidget(new QLabel(QStringLiteral("Port"), details));
    form->addWidget(port, 1);
    column->addLayout(form);
    QLabel *phase = EditorWidgets::caption({}, details);
    QLabel *panels = EditorWidgets::caption({}, details);
    column->addWidget(phase);
    column->addWidget(panels);
    // Keys are the entries' ids as text. The refresh writes them with toString and this factory
    // parses them back, so both ends must keep the same form.
    auto *names = new KeyedRows(
        -1, false, [&model](const QString &key, QWidget *rows) { return nameRow(model, QUuid(key), rows); },
        details);
    column->addWidget(names);
    auto *add = new QPushButton(QStringLiteral("Name a Panel"), details);
    // In a dialog a push button is auto-default, and Return in a text field could press it and add
    // a row.
    add->setAutoDefault(false);
    add->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    column->addWidget(add);
    section->addRow(details);

    // Taken once at build time; both status lookups below use this id, so the section belongs to
    // the record it was built for.
    const QUuid device = model.draft().id;
    // clicked comes from the user, while toggled would also fire for the setChecked in the refresh
    // and write to the draft.
    QObject::connect(toggle, &QCheckBox::clicked, &model, [&model](bool on) {
        editSettings(model, [on](PanelProxySettings &s) { s.enabled = on; });
    });
    QObject::connect(host, &QLineEdit::textEdited, &model, [&model](const QString &text) {
        editSettings(model, [&](PanelProxySettings &s) { s.listenHost = text; });
    });
    QObject::connect(port, &QLineEdit::textEdited, &model, [&model](const QString &text) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        // Text that isn't a whole number, such as an emptied field, leaves the stored port as it
        // was.
        if (ok)
            editSettings(model, [value](PanelProxySettings &s) { s.listenPort = value; });
    });
    // Text that never reached the record (letters, a number too large) does not stay on show.
    QObject::connect(port, &QLineEdit::editingFinished, port, [&model, port] {
        setText(port, QString::number(settingsOf(model.draft()).listenPort));
    });
    QObject::connect(add, &QPushButton::clicked, &model, [&model, device] {
        // A record with no status entry becomes nullopt, so the end iterator is not dereferenced.
        const auto found = PanelProxyHost::shared().statuses().constFind(device);
        const std::optional<PanelProxyHost::Status> status =
            found == PanelProxyHost::shared().statuses().cend() ? std::nullopt : std::optional(*found);
        editSettings(model, [&](PanelProxySettings &s) {
            s.names.append({.id = QUuid::createUuid(), .address = nextPanelAddress(s, status), .name = {}});
        });
    });
    return {
        section, [=, &model] {
            const PanelProxySettings settings = settingsOf(model.draft());
            // Needs stored settings as well as the flag: a record without them counts as off
            // whatever the defaults say.
            const bool on = model.draft().panelProxy && settings.enabled;
            toggle->setChecked(settings.enabled);
            details->setVisible(on);
            section->setFooter(
                on ? QStringLiteral(
                         "Point each panel’s Videohub address at the address above, at the panel or in "
                         "Blackmagic’s setup tool. This computer is kept from sleeping on its own while "
                         "panels can connect.")
                   : QStringLiteral("Off. Panels talk to the router directly and the Route Log calls their "
                                    "changes “Another controller”."));
            // The fields below are hidden when off, and are filled by the first refresh after the
            // section is turned on.
            if (!on)
                return;
            setText(host, settings.listenHost);
            // While the port is being typed, the field may hold text the record refused. Clearing
            // it to enter another number would otherwise bring the old port back at the next
            // refresh; editingFinished restores it instead.
            if (!port->hasFocus())
                setText(port, QString::number(settings.listenPort));
            const auto found = PanelProxyHost::shared().statuses().constFind(device);
            const bool hasStatus = found != PanelProxyHost::shared().statuses().cend();
            phase->setVisible(hasStatus);
            // hasStatus must be tested first, because `found` may be the end iterator.
            panels->setVisible(hasStatus && !found->panels.isEmpty());
            if (hasStatus) {
                setText(phase, proxyPhaseLine(*found));
                const bool trouble = std::holds_alternative<PanelProxyHost::Refused>(found->phase) ||
                    std::holds_alternative<PanelProxyHost::Failed>(found->phase);
                // Passing nullopt when the trouble is over takes the warning hue off again.
                EditorWidgets::setHue(phase, trouble ? std::optional(VTColor::warning) : std::nullopt);
                QStringList lines;
                for (const VideohubPanelProxy::SessionStatus &session : found->panels)
                    lines.append(proxyPanelLine(session));
                setText(panels, lines.join(QLatin1Char('\n')));
            }
            // Ids are listed in settings order, including one just added by the button, whose row
            // is made from its key.
            QStringList ids;
            for (const PanelProxySettings::PanelName &each : settings.names)
                ids.append(each.id.toString());
            names->setKeys(ids);
        }};
}
