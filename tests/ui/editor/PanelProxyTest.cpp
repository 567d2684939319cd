/*
 * Exercises the panel proxy part of the router editor at two levels. One test feeds hand-built
 * host states to the functions that word the status and pick the next address to name. The other
 * drives a shown RouterEditor with clicks and keystrokes and reads the draft back from the
 * editor's model. That second test is one long run: the address and name rows entered early are
 * what its last off-and-on step looks for, so its steps can't be reordered freely. Pending events
 * are processed before the widgets and the draft are compared.
 */
#include "EditorFixture.h"

#include "ui/editor/EditorSections.h"
#include "ui/editor/RouterEditor.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimeZone>
#include <QToolButton>

#include <ctime>

using namespace EditorSections;

namespace {

// The start time is the same for each session, so only the name and the readiness change the
// wording. An absent name makes the line fall back on "Panel" and the address.
VideohubPanelProxy::SessionStatus session(const QString &address, std::optional<QString> name, bool ready)
{
    VideohubPanelProxy::SessionStatus status;
    status.panel.address = address;
    status.panel.name = std::move(name);
    // The clock gives UTC; the operator reads the time on the wall.
    status.since = QDateTime(QDate(2025, 1, 6), QTime(8, 5), QTimeZone::utc());
    status.upstreamReady = ready;
    return status;
}

// The first control of the kind whose spoken name or text is the given one.
template <typename W>
W *named(QWidget &root, const QString &name)
{
    // Searches all descendants, so a control is found however deeply its section nests it. No
    // match gives null, which the callers assert on before use.
    for (W *child : root.findChildren<W *>()) {
        if (child->accessibleName() == name || child->text() == name)
            return child;
    }
    return nullptr;
}

} // namespace

TEST(PanelProxySection, StatusLinesAndTheNextAddressToName)
{
    const QByteArray zone = qgetenv("TZ");
    // Berlin is one hour ahead of UTC in January, so the 08:05 UTC of session() has to read 09:05.
    // The C library may keep the earlier zone until tzset() is called.
    qputenv("TZ", "Europe/Berlin");
    tzset();
    const auto restore = qScopeGuard([&] {
        // The zone belongs to the whole process, so later tests would inherit it. A null value
        // means TZ was not set at all, and it is then removed rather than set to an empty string.
        zone.isNull() ? qunsetenv("TZ") : qputenv("TZ", zone);
        tzset();
    });
    PanelProxyHost::Status listening{
        PanelProxyHost::Listening{}, QStringLiteral("10.0.0.200:9990 → 10.0.0.9:9990"), {}};
    EXPECT_EQ(proxyPhaseLine(listening),
              QStringLiteral("Listening: 10.0.0.200:9990 → 10.0.0.9:9990. No panel is connected yet."));
    // The count takes in sessions still waiting for the router: the second one is not ready, yet
    // the line says 2 connected.
    listening.panels = {session(QStringLiteral("10.0.0.31"), std::nullopt, true),
                        session(QStringLiteral("10.0.0.32"), QStringLiteral("Desk"), false)};
    EXPECT_EQ(proxyPhaseLine(listening),
              QStringLiteral("Listening: 10.0.0.200:9990 → 10.0.0.9:9990. 2 connected."));
    EXPECT_EQ(proxyPhaseLine({PanelProxyHost::Starting{}, {}, {}}), QStringLiteral("Starting…"));
    // A refusal brings its own sentence, which is shown without any prefix.
    EXPECT_EQ(proxyPhaseLine({PanelProxyHost::Refused{QStringLiteral("No address to listen on.")}, {}, {}}),
              QStringLiteral("No address to listen on."));
    EXPECT_EQ(proxyPanelLine(listening.panels[0]),
              QStringLiteral("Panel 10.0.0.31: 10.0.0.31 · through since 09:05"));
    // A session that is not ready shows the wait in place of the time, although its start time is
    // set.
    EXPECT_EQ(proxyPanelLine(listening.panels[1]),
              QStringLiteral("Desk: 10.0.0.32 · waiting for the router"));

    PanelProxySettings settings;
    EXPECT_EQ(nextPanelAddress(settings, std::nullopt), QString());
    EXPECT_EQ(nextPanelAddress(settings, listening), QStringLiteral("10.0.0.31"));
    settings.names = {{.address = QStringLiteral("10.0.0.31"), .name = QStringLiteral("Studio")}};
    EXPECT_EQ(nextPanelAddress(settings, listening), QStringLiteral("10.0.0.32"));
    // An entry with a blank name still takes its address, so the same panel is not offered twice.
    settings.names.append({.address = QStringLiteral("10.0.0.32"), .name = {}});
    EXPECT_EQ(nextPanelAddress(settings, listening), QString());
}

// The section on a new Videohub: off and without settings until a control is used, the defaults
// on turning it on, the typed values kept across off and on, and name rows removed one by one.
TEST_F(EditorFixture, PanelProxySectionKeepsWhatWasTypedAcrossOffAndOn)
{
    RouterEditor editor(RouterEditorModel::forTarget(
        *store, EditorTarget{EditorTarget::New{RouterVendor::blackmagicVideohub}}, nullptr));
    editor.resize(460, 900);
    // isVisible() is true only when all the ancestors are shown too, so the visibility checks
    // below need the window open.
    editor.show();
    QApplication::processEvents();
    // Fetched anew on each call, so an assertion sees the record as it stands after the latest
    // click.
    const auto draft = [&] { return editor.model()->draft(); };
    const auto footerShows = [&](const QString &start) {
        for (QLabel *label : editor.findChildren<QLabel *>()) {
            if (label->isVisible() && label->text().startsWith(start))
                return true;
        }
        return false;
    };
    // The address field is found while the section is off, so it exists hidden. These pointers are
    // used through all the toggling below.
    auto *toggle = named<QCheckBox>(editor, QStringLiteral("Name hardware panels in the Route Log"));
    auto *host = named<QLineEdit>(editor, QStringLiteral("Address on this computer"));
    auto *add = named<QPushButton>(editor, QStringLiteral("Name a Panel"));
    ASSERT_TRUE(toggle && host && add);
    EXPECT_FALSE(toggle->isChecked());
    EXPECT_FALSE(host->isVisible());
    EXPECT_TRUE(footerShows(QStringLiteral("Off. Panels talk to the router directly")));
    EXPECT_FALSE(draft().panelProxy.has_value());

    toggle->click();
    QApplication::processEvents();
    ASSERT_TRUE(draft().panelProxy.has_value());
    EXPECT_TRUE(draft().panelProxy->enabled);
    EXPECT_EQ(draft().panelProxy->listenHost, QString());
    EXPECT_EQ(draft().panelProxy->listenPort, 9990);
    EXPECT_TRUE(draft().panelProxy->names.isEmpty());
    EXPECT_TRUE(host->isVisible());
    EXPECT_TRUE(footerShows(QStringLiteral("Point each panel’s Videohub address")));

    QLineEdit *port = nullptr;
    for (QLineEdit *field : editor.findChildren<QLineEdit *>()) {
        // The name alone could match another port field in the form, so the field must also share
        // the address field's parent.
        if (field->accessibleName() == QStringLiteral("Port") &&
            field->parentWidget() == host->parentWidget())
            port = field;
    }
    ASSERT_TRUE(port);
    QTest::keyClicks(host, QStringLiteral("10.0.0.200"));
    port->setFocus();
    // Selecting the text makes the typing replace 9990 instead of adding to it. The "x" is
    // dropped, leaving 99, and moving the focus away ends the edit.
    port->selectAll();
    QTest::keyClicks(port, QStringLiteral("99x"));
    host->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(draft().panelProxy->listenPort, 99);
    EXPECT_EQ(port->text(), QStringLiteral("99")) << "the field shows what Save keeps";

    add->click();
    add->click();
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(draft().panelProxy->names.size(), 2);
    // Removing the first row moves this one from index 1 to index 0, so the id, not the position,
    // proves that the right row stayed.
    const QUuid second = draft().panelProxy->names[1].id;
    QList<QToolButton *> removers;
    for (QToolButton *button : editor.findChildren<QToolButton *>()) {
        if (button->accessibleName() == QStringLiteral("Remove this name") && button->isVisible())
            removers.append(button);
    }
    ASSERT_EQ(removers.size(), 2);
    // The operator types into the second name while the first goes: the row is kept, with the
    // keyboard and the text, rather than made again.
    const QPointer<QLineEdit> secondName =
        named<QLineEdit>(*removers.last()->parentWidget(), QStringLiteral("Panel name"));
    ASSERT_TRUE(secondName);
    secondName->setFocus();
    QTest::keyClicks(secondName, QStringLiteral("Desk"));
    // click() from code does not move the focus, so a lost focus afterwards would come from the
    // row being rebuilt.
    removers.first()->click();
    QApplication::processEvents();
    QApplication::processEvents();
    ASSERT_EQ(draft().panelProxy->names.size(), 1);
    EXPECT_EQ(draft().panelProxy->names.first().id, second);
    EXPECT_EQ(draft().panelProxy->names.first().name, QStringLiteral("Desk"));
    ASSERT_TRUE(secondName) << "the remaining name's row was made again";
    EXPECT_EQ(QApplication::focusWidget(), secondName.data());
    EXPECT_EQ(secondName->text(), QStringLiteral("Desk"));
    QStringList heard;
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(removers.last()->parentWidget());
    for (int i = 0; i < row->childCount(); ++i) {
        // A child with neither name nor value is silent and is skipped. One with only a value
        // would add an empty entry and fail the comparison.
        const QString said = row->child(i)->text(QAccessible::Name) + row->child(i)->text(QAccessible::Value);
        if (!said.isEmpty())
            heard << row->child(i)->text(QAccessible::Name);
    }
    EXPECT_EQ(heard,
              (QStringList{QStringLiteral("Panel address"), QStringLiteral("Panel name"),
                           QStringLiteral("Remove this name")}))
        << "the joining word is for the eye only";

    toggle->click();
    QApplication::processEvents();
    EXPECT_FALSE(host->isVisible());
    toggle->click();
    QApplication::processEvents();
    EXPECT_EQ(draft().panelProxy->listenHost, QStringLiteral("10.0.0.200"));
    EXPECT_EQ(host->text(), QStringLiteral("10.0.0.200"));
    EXPECT_EQ(draft().panelProxy->names.size(), 1);
}
