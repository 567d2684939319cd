// Which sections a device type's form shows, read off the open editor as the operator sees it: the
// headers top to bottom, and the wording and choice inside the type's own settings sections.
#include "EditorFixture.h"

#include "ui/design/Font.h"
#include "ui/design/VTSegment.h"
#include "ui/editor/FormSection.h"
#include "ui/editor/RouterEditor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QToolButton>

#include <functional>

using V = RouterVendor;

namespace {

// What one section must show: its header, texts among its visible labels, and the checked choice.
struct ShownWording {
    // Finds the section: the first visible one with this header is the one read.
    QString header;
    // Each text must be present, but further labels in the section are allowed.
    QStringList texts;
    // Empty means that no picker in the section may have a choice checked.
    QString chosen;
};

struct DispatchCase {
    const char *what;
    // For a new record only the vendor reaches the editor, through open(). The other fields matter
    // for saved records alone.
    RouterConnection record;
    // In the table below the Address section appears for new records and is absent for saved ones.
    bool isNew = true;
    // An edit the operator makes before the form is read.
    std::function<void(RouterEditorModel &)> edit;
    // Every visible section's header, top to bottom; the identity header has none.
    QStringList headers;
    // Sections not listed here are checked for their place in the order only, not for their
    // content.
    QList<ShownWording> wording;
};

QString headerOf(const FormSection *section)
{
    // Visibility is asked relative to the section, so the answer does not depend on whether the
    // window itself is on screen.
    if (!section->headerRow()->isVisibleTo(section))
        return {};
    // Direct children only, so a label nested inside a control of the header row is not taken for
    // the title.
    const auto *label = section->headerRow()->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    return label ? label->text() : QString();
}

// Keeps the order of sections(), which is what lets the test compare the order of the headers as
// well as their presence.
QList<FormSection *> visibleSections(const RouterEditor &editor)
{
    QList<FormSection *> shown;
    for (FormSection *section : editor.sections()) {
        if (section->isVisibleTo(&editor))
            shown.append(section);
    }
    return shown;
}

// Gathers labels at any depth, so the header's own text is in the list along with footers and row
// labels.
QStringList labelTexts(const FormSection *section)
{
    QStringList texts;
    for (const QLabel *label : section->findChildren<QLabel *>()) {
        if (label->isVisibleTo(section))
            texts.append(label->text());
    }
    return texts;
}

// Reads the first picker that has a selection. A negative index means nothing is chosen and must
// not be used to look up a segment.
QString checkedChoice(const FormSection *section)
{
    for (const VTSegment *picker : section->findChildren<VTSegment *>()) {
        if (picker->current() >= 0)
            return picker->segments().at(picker->current())->text();
    }
    return {};
}

// Starts from the type's fresh record, so fields not named here keep that type's starting values.
// The fixed host is the address the Panasonic case expects to read in its Cameras section.
RouterConnection recordOf(V vendor, const QString &name, int port, std::optional<QString> transport = {})
{
    RouterConnection record = RouterEditorModel::freshRecord(vendor);
    record.name = name;
    record.host = QStringLiteral("10.0.0.30");
    record.port = port;
    // Assigned even when no transport is passed, so an empty value replaces whatever the fresh
    // record held.
    record.customTransportRaw = std::move(transport);
    return record;
}

// These sentences are written out in full rather than taken from the editor, so a change in the
// form's wording shows up as a failure.
const QString persistentNote =
    QStringLiteral("A persistent connection. The device can answer, and the app reconnects if it drops.");
const QString fireAndForgetNote = QStringLiteral(
    "Fire and forget. Nothing confirms the device received it, and there is no reply to read.");
const QString customFooter =
    QStringLiteral("You write this device's commands in its panel, after it's added.");
const QString headsFooter = QStringLiteral(
    "The address under Network is the first camera; its number is the button it sits on at the "
    "controller, so a camera on button 5 is 5 here. Add the other heads below. These numbers are what a "
    "PTZ controller and tally links refer to.");
const QString sonyPanelFooter = QStringLiteral(
    "An RM-IP500 has no web page and no open TCP port. This one UDP enquiry — the one Sony's RM-IP Setup "
    "Tool uses — is all it answers, and it reports the panel's identity, not its selection.");

QList<DispatchCase> dispatchCases()
{
    // The identity section has no visible header, so headerOf() gives an empty string for it and
    // each expected list starts with one.
    const QString none;
    const QString type = QStringLiteral("Device type");
    const QString hardware = QStringLiteral("Hardware");
    const QString address = QStringLiteral("Address");
    const QString colour = QStringLiteral("Colour");
    const QString network = QStringLiteral("Network");
    const QString transport = QStringLiteral("Transport");
    const QString model = QStringLiteral("Camera model");
    const QString cameras = QStringLiteral("Cameras");
    const QString connection = QStringLiteral("Connection");
    // The rows are filled by position in the order of DispatchCase: label, record, newness, edit,
    // headers, wording. A field put in the middle of that struct would shift them.
    return {
        {"new custom device over TCP",
         RouterEditorModel::freshRecord(V::custom),
         true,
         {},
         {none, type, hardware, address, colour, network, transport},
         {{transport, {persistentNote, customFooter}, QStringLiteral("TCP")}}},
        {"saved custom device over UDP",
         recordOf(V::custom, QStringLiteral("Lights"), 7000, QStringLiteral("udp")),
         false,
         {},
         {none, type, hardware, colour, network, transport},
         {{transport, {fireAndForgetNote, customFooter}, QStringLiteral("UDP")}}},
        // Any stored word but "udp" reads as TCP.
        {"saved custom device with an unknown transport word",
         recordOf(V::custom, QStringLiteral("Relay"), 7000, QStringLiteral("serial")),
         false,
         {},
         {none, type, hardware, colour, network, transport},
         {{transport, {persistentNote, customFooter}, QStringLiteral("TCP")}}},
        {"new VISCA camera before its model is chosen",
         RouterEditorModel::freshRecord(V::viscaCamera),
         true,
         {},
         {none, type, hardware, model, address, colour, network, cameras},
         {{cameras,
           {headsFooter, QStringLiteral("1"), QStringLiteral("no address yet"),
            QStringLiteral("button set on the controller page")},
           {}}}},
        {"saved Panasonic camera whose own head is on button 5",
         [] {
             // Run on the spot to set the one field recordOf() does not take. The Cameras section
             // must then show 5, the record's name and its host as the first head.
             RouterConnection record = recordOf(V::panasonicCamera, QStringLiteral("Cam A"), 80);
             record.hostCameraNumber = 5;
             return record;
         }(),
         false,
         {},
         {none, type, hardware, model, colour, network, cameras},
         {{cameras,
           {headsFooter, QStringLiteral("5"), QStringLiteral("Cam A"), QStringLiteral("10.0.0.30")},
           {}}}},
        {"new VISCA camera once its model is chosen",
         RouterEditorModel::freshRecord(V::viscaCamera),
         true,
         [](RouterEditorModel &editor) { editor.chooseModel(QStringLiteral("BRC-X400")); },
         {none, type, hardware, model, address, colour, network, connection, cameras},
         {{cameras, {headsFooter}, {}}}},
        {"new Sony remote panel",
         RouterEditorModel::freshRecord(V::sonyController),
         true,
         {},
         {none, type, hardware, address, colour, network, QStringLiteral("Controller"),
          QStringLiteral("Read selection by standing in for cameras"),
          QStringLiteral("Cameras on the network")},
         {{QStringLiteral("Controller"),
           {QStringLiteral("Enquiry port"), QStringLiteral("UDP 52380"), sonyPanelFooter},
           {}}}},
    };
}

class ProtocolDispatch : public EditorFixture {
protected:
    // The caller owns the editor and must drop it before the fixture goes, since the model is
    // built on the fixture's store.
    std::unique_ptr<RouterEditor> open(const DispatchCase &c)
    {
        // Only the chosen branch runs, so a record is added to the store for saved cases alone.
        const EditorTarget target = c.isNew ? EditorTarget{EditorTarget::New{c.record.vendor}}
                                            : EditorTarget{EditorTarget::Existing{stored(c.record)}};
        auto editor = std::make_unique<RouterEditor>(RouterEditorModel::forTarget(*store, target, nullptr));
        editor->resize(460, 700);
        editor->show();
        QApplication::processEvents();
        return editor;
    }

    RouterConnection stored(const RouterConnection &record)
    {
        // The record is read back, so the editor opens on what the store holds. This relies on
        // add() putting new records last.
        store->add(record);
        return store->connections().last();
    }
};

} // namespace

TEST_F(ProtocolDispatch, EachTypeShowsItsOwnSectionsInOrder)
{
    // All cases share one store, so a later case opens with the saved records of earlier ones
    // already in it.
    for (const DispatchCase &c : dispatchCases()) {
        SCOPED_TRACE(c.what);
        auto editor = open(c);
        // Most cases have no edit, and calling an empty std::function would throw. The edit goes
        // to the model directly, so the form is refreshed before it is read.
        if (c.edit) {
            c.edit(*editor->model());
            editor->refreshNow();
        }
        const QList<FormSection *> shown = visibleSections(*editor);
        QStringList headers;
        for (const FormSection *section : shown)
            headers.append(headerOf(section));
        // Joined, so a failure reads as the form does.
        EXPECT_EQ(headers.join(QStringLiteral(" | ")).toStdString(),
                  c.headers.join(QStringLiteral(" | ")).toStdString());
        for (const ShownWording &wanted : c.wording) {
            SCOPED_TRACE(wanted.header.toStdString());
            const auto found = std::find_if(shown.cbegin(), shown.cend(), [&](const FormSection *section) {
                return headerOf(section) == wanted.header;
            });
            // Stops the whole test before the end iterator is used below, so the cases after a
            // missing section are not run.
            ASSERT_NE(found, shown.cend());
            const QStringList texts = labelTexts(*found);
            for (const QString &text : wanted.texts)
                EXPECT_TRUE(texts.contains(text)) << text.toStdString();
            EXPECT_EQ(checkedChoice(*found).toStdString(), wanted.chosen.toStdString());
        }
    }
}

// The stand-ins' header buttons are captions beside the section's title, not body-sized buttons.
TEST_F(ProtocolDispatch, TheStandInHeaderButtonsAreInTheCaptionFont)
{
    // The wanted headers and wording stay empty because only open() uses this case.
    const DispatchCase sony{.what = "new Sony remote panel",
                            .record = RouterEditorModel::freshRecord(V::sonyController),
                            .isNew = true};
    auto editor = open(sony);
    const QList<FormSection *> shown = visibleSections(*editor);
    const auto found = std::find_if(shown.cbegin(), shown.cend(), [](const FormSection *section) {
        return headerOf(section) == u"Read selection by standing in for cameras";
    });
    ASSERT_NE(found, shown.cend());
    QStringList titles;
    for (const QToolButton *button : (*found)->headerRow()->findChildren<QToolButton *>()) {
        titles << button->text();
        // Size and weight are compared rather than the whole font, so a difference in family alone
        // does not fail here.
        EXPECT_EQ(button->font().pixelSize(), Font::vtFootnote().pixelSize()) << button->text().toStdString();
        EXPECT_EQ(button->font().weight(), Font::vtFootnote().weight()) << button->text().toStdString();
    }
    // Also guards the loop above, which would pass without checking anything if the header row had
    // no buttons.
    EXPECT_EQ(titles, (QStringList{QStringLiteral("Recheck"), QStringLiteral("Add camera")}));
}
