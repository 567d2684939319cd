// The deck's connections page and settings sheet over a deck whose settings the test publishes:
// what the page says for a full and an empty map, the connector marks, the file-format pickers, the
// reboot and file-format alerts, the storage verbs and the prefix draft written once on close.
#include "EraseConfirmRig.h"
#include "PickerFace.h"
#include "app/PickerListChecks.h"

#include "drivers/deck/HyperDeckParser.h"
#include "ui/deck/ConnectorRow.h"
#include "ui/deck/DeckConnections.h"
#include "ui/deck/DeckSettingsRules.h"
#include "ui/deck/DeckStyle.h"
#include "ui/deck/HyperDeckIOSheet.h"
#include "ui/deck/HyperDeckSettingsSheet.h"
#include "ui/deck/RecordNamingNote.h"
#include "ui/deck/RecordPrefixField.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/KeyedRows.h"
#include "ui/design/SymbolView.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/ThemedColor.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTElidedLabel.h"

#include <QAccessible>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

namespace {

using State = ConnectorRow::State;

struct SheetRig : EraseConfirmRig {
    ScriptedUnit *unit = nullptr;
    RouterController *controller = nullptr;

    void SetUp() override
    {
        EraseConfirmRig::SetUp();
        DriverFactory::registerDriver(DriverFactory::DriverType::hyperDeck, [this](const RouterConnection &) {
            auto made = std::make_unique<ScriptedUnit>();
            unit = made.get();
            return made;
        });
        RouterConnection entry = addDeck(QStringLiteral("Deck A"), RouterVendor::blackmagicHyperDeck, 9993);
        controller = store->controller(entry);
        controller->connect();
        ASSERT_TRUE(runUntil([&] { return unit != nullptr; }));
        unit->connected();
        settle();
    }

    void say(const QMap<QString, QString> &settings)
    {
        unit->say(settings);
        clock.advance(RouterController::configFlushMs);
        settle();
    }

    QStringList commands() const
    {
        QStringList made;
        for (const auto &sent : unit->sent)
            for (auto it = sent.cbegin(); it != sent.cend(); ++it)
                made << it.key() + u'=' + it.value();
        return made;
    }

    template <typename Sheet>
    Sheet &open(const QString &name)
    {
        presenter->present(name, [this](QWidget *parent) { return new Sheet(*controller, parent); });
        settle();
        return *qobject_cast<Sheet *>(presenter->dialog());
    }
};

const QMap<QString, QString> fullMap{
    {"device.model", "hyperdeck studio hd plus "},
    {"device.name", "Deck A"},
    {"device.slot count", "2"},
    {"device.commands xml", "<commands/>"},
    {"config.video input", "SDI"},
    {"config.reference source", "internal"},
    {"config.audio input channels", "2"},
    {"transport.input video format", ""},
    {"transport.reference locked", "false"},
    {"transport.slot id", "1"},
    {"slot.1.status", "mounted"},
    {"slot.1.remaining size", "0"},
    {"slot.1.total size", "1000"},
    {"slot.3.status", "mounted"},
    {"storage.external drive selected", ""},
    {"storage.external drive list", "Drive:1\n\n  Drive 2 \n"},
    {"remote.enabled", "false"},
    {"remote.override", "true"},
};

} // namespace

TEST(ConnectorRow, SpokenValues)
{
    EXPECT_EQ(ConnectorRow::spoken(State::live, QStringLiteral("selected")), "connected, selected");
    EXPECT_EQ(ConnectorRow::spoken(State::idle, QString()), "nothing detected");
    EXPECT_EQ(ConnectorRow::spoken(State::unsaid, std::nullopt), "the deck has not reported this");
    EXPECT_EQ(ConnectorRow::spoken(State::never, QStringLiteral("source: SDI")),
              "this deck never reports this, source: SDI");
    EXPECT_EQ(ConnectorRow::spoken(State::live, QString()), "connected") << "an empty detail adds no comma";
    ConnectorRow row({QStringLiteral("Video In"), QString(), State::never, QStringLiteral("video")});
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(&row);
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), "Video In");
    EXPECT_EQ(spoken->text(QAccessible::Value), "this deck never reports this");
    EXPECT_EQ(spoken->childCount(), 0);
}

// A short title beside a detail is drawn whole, exactly as it is without one.
TEST(ConnectorRow, AShortTitleBesideADetailIsNotCut)
{
    for (const QString &title :
         {QStringLiteral("SDI In"), QStringLiteral("Timecode In"), QStringLiteral("Slot 1 · Media 1")}) {
        SCOPED_TRACE(title.toStdString());
        ConnectorRow said({title, QStringLiteral("ok"), State::live, QStringLiteral("video")});
        ConnectorRow bare({title, std::nullopt, State::live, QStringLiteral("video")});
        said.resize(600, 26);
        bare.resize(600, 26);
        const QRect titleSide(0, 0, 300, 26);
        EXPECT_EQ(said.grab(titleSide).toImage(), bare.grab(titleSide).toImage());
    }
}

TEST(ConnectorRow, ALiveMarkIsTheOnlineColourAsItIs)
{
    ConnectorRow row(
        {QStringLiteral("SDI In"), QStringLiteral("1080p25"), State::live, QStringLiteral("video")});
    row.resize(320, row.heightForWidth(320));
    const QImage drawn = row.grab().toImage();
    const double core = ConnectorRow::coreSize();
    const QColor centre = drawn.pixelColor(int(row.width() - core / 2), row.height() / 2);
    EXPECT_EQ(centre.rgb(), DesignEnv::current().color(VTColor::online).rgb());
}

TEST(ConnectorRow, ALongDetailWrapsInsteadOfBeingCut)
{
    const QString said =
        QStringLiteral("2 attached, none selected · source: SDI · 1080p59.94 · embedded audio");
    ConnectorRow row({QStringLiteral("External drive"), said, State::live, QStringLiteral("externaldrive")});
    const int oneLine = row.heightForWidth(2000);
    EXPECT_EQ(oneLine, row.sizeHint().height());
    EXPECT_TRUE(row.hasHeightForWidth());
    EXPECT_GT(row.heightForWidth(260), oneLine) << "the detail takes a second line at a narrow width";
    ConnectorRow plain(
        {QStringLiteral("External drive"), QString(), State::live, QStringLiteral("externaldrive")});
    EXPECT_EQ(plain.heightForWidth(260), plain.heightForWidth(2000));
}

TEST(DeckConnections, AFullAndAnEmptyMap)
{
    using namespace DeckConnections;
    const Page full = read(fullMap, true, QStringLiteral("10.0.0.5"));
    ASSERT_EQ(full.sections.size(), 7);
    EXPECT_EQ(full.sections[0].items[0].connector,
              (ConnectorRow::Values{"SDI In", QStringLiteral("no signal"), State::idle, "video"}));
    EXPECT_EQ(full.sections[1].items[0].connector.detail, "not locked · source: internal");
    EXPECT_EQ(full.sections[2].items[0].connector.detail, "2 ch");
    const QList<Item> &media = full.sections[3].items;
    ASSERT_EQ(media.size(), 5) << "slots 1 to 3, the drive and the share";
    EXPECT_TRUE(media[0].connector.detail->endsWith(u"100% used · active"));
    EXPECT_EQ(media[1].connector,
              (ConnectorRow::Values{"Slot 2", std::nullopt, State::unsaid, "internaldrive"}));
    EXPECT_EQ(media[3].connector.detail, "2 attached, none selected");
    EXPECT_EQ(media[4].connector.detail, "not reported by this deck");
    EXPECT_EQ(full.sections[4].items[0].connector.detail, "disabled · overridden for this session");
    EXPECT_EQ(full.sections[4].items[1].connector.detail, "this app is connected · 10.0.0.5");
    EXPECT_EQ(full.sections[4].items[2].value, "1Gb/s port")
        << "the model in other case with a trailing space";
    EXPECT_EQ(full.sections[5].items.size(), 10);
    EXPECT_TRUE(full.sections[5].footer.endsWith(
        QStringLiteral("which is why the link speed above is a model specification rather than a reading. "
                       "They are read at the deck.")))
        << full.sections[5].footer.toStdString();
    EXPECT_EQ(full.sections[6].header, "This deck");
    ASSERT_FALSE(full.everything.isEmpty());
    EXPECT_EQ(full.everything.first().first, "config.audio input channels");
    for (const auto &[key, value] : full.everything)
        EXPECT_NE(key, "device.commands xml");

    const Page empty = read({}, false, QString());
    EXPECT_TRUE(empty.offline);
    EXPECT_EQ(empty.sections.size(), 6) << "no device section";
    EXPECT_TRUE(empty.everything.isEmpty());
    EXPECT_EQ(empty.sections[0].footer, "The deck has not said which video input is selected.");
    EXPECT_EQ(empty.sections[3].items[0].value, "This deck hasn't reported how many disk slots it has.");
    EXPECT_EQ(read({{"device.slot count", "-2"}}, true, {}).sections[3].items[0].value,
              "This deck reports no disk slots.");
    EXPECT_EQ(minimumHeight(400), 360);
    EXPECT_EQ(idealHeight(600), 520);
}

// The Ethernet row's speed says where it comes from, under the speed itself.
TEST(DeckConnections, TheLinkSpeedSaysItIsTheModelsSpecification)
{
    QWidget parent;
    QWidget *speed = DeckStyle::ratedLinkSpeed(QStringLiteral("1Gb/s port"), &parent);
    QStringList lines;
    for (const QLabel *label : speed->findChildren<QLabel *>())
        lines << label->text();
    EXPECT_EQ(lines,
              (QStringList{QStringLiteral("1Gb/s port"),
                           QStringLiteral("model spec — the deck does not report its link speed")}));
}

// A slot's detail takes the parts that parse, in order; what does not parse is left out quietly.
TEST(DeckConnections, SlotRowsTakeOnlyWhatParses)
{
    struct Case {
        const char *what;
        QMap<QString, QString> map;
        std::optional<QString> detail;
        State state;
    };
    const QList<Case> cases{
        {"nothing said", {}, std::nullopt, State::unsaid},
        {"blocked and active without a status",
         {{"slot.1.blocked", "true"}, {"transport.slot id", "+1"}},
         "blocked · active",
         State::unsaid},
        {"an active slot id that is not a number",
         {{"transport.slot id", "1x"}},
         std::nullopt,
         State::unsaid},
        {"a status word of the deck's own", {{"slot.1.status", "busy"}}, "busy", State::idle},
        {"a time past an hour, and more free than the whole disk",
         {{"slot.1.status", "mounted"},
          {"slot.1.recording time", "7500"},
          {"slot.1.remaining size", "2000000000"},
          {"slot.1.total size", "1000000000"}},
         "Ready · 2h 5m · 2.0 GB · 0% used",
         State::live},
        {"no total, an unparsable time",
         {{"slot.1.status", "mounted"},
          {"slot.1.recording time", "59.5"},
          {"slot.1.remaining size", "x"},
          {"slot.1.total size", "0"}},
         "Ready",
         State::live},
        {"sizes read only when mounted",
         {{"slot.1.status", "empty"}, {"slot.1.remaining size", "0"}, {"slot.1.total size", "1000"}},
         "No disk",
         State::idle},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const ConnectorRow::Values row = DeckConnections::slotRow(c.map, 1);
        EXPECT_EQ(row.detail, c.detail);
        EXPECT_EQ(row.state, c.state);
    }
    using namespace DeckConnections;
    EXPECT_EQ(read({{"device.slot count", "0"}}, true, {}).sections[3].items[0].value,
              "This deck reports no disk slots.");
    EXPECT_EQ(read({{"device.slot count", "two"}}, true, {}).sections[3].items[0].value,
              "This deck hasn't reported how many disk slots it has.");
    const Page listed =
        read({{"device.slot count", "2"}, {"slot.3.status", "mounted"}, {"slot.x", "1"}}, true, {});
    QStringList titles;
    for (const Item &item : listed.sections[3].items)
        titles << item.connector.title;
    EXPECT_EQ(titles, (QStringList{"Slot 1", "Slot 2", "Slot 3", "USB-C", "Network storage"}));
    EXPECT_TRUE(
        read({{"device.commands xml", "<c/>"}, {"remote.enabled", "true"}, {"slot.1.status", "empty"}}, true,
             {})
            .everything.isEmpty());
}

// The deck republishes its map all the while: a map that changes nothing shown updates nothing,
// and one that changes a value updates its text in place, every section and row staying the same
// widget, the raw list's toggle too.
TEST_F(SheetRig, TheConnectionsPageKeepsItsWidgetsAndUpdatesOnlyForAChange)
{
    say(fullMap);
    HyperDeckIOSheet &sheet = open<HyperDeckIOSheet>(QStringLiteral("Deck/Connections"));
    const int builds = sheet.builds();
    QList<QPointer<QWidget>> made;
    for (QWidget *widget : sheet.content()->findChildren<QWidget *>())
        made.append(widget);
    const QPointer<QToolButton> toggle = sheet.everythingToggle();
    say(fullMap);
    EXPECT_EQ(sheet.builds(), builds) << "a republished map that changes nothing";
    say({{"transport.input video format", "1080p25"}});
    EXPECT_EQ(sheet.builds(), builds + 1);
    for (const QPointer<QWidget> &widget : std::as_const(made))
        EXPECT_FALSE(widget.isNull()) << "a row was made again for a changed value";
    EXPECT_EQ(sheet.everythingToggle(), toggle.data());
    QStringList shown;
    for (const ConnectorRow *row : sheet.content()->findChildren<ConnectorRow *>())
        shown << row->values().detail.value_or(QString());
    for (const QLabel *label : sheet.content()->findChildren<QLabel *>())
        shown << label->text();
    EXPECT_TRUE(std::any_of(shown.cbegin(), shown.cend(), [](const QString &text) {
        return text.contains(u"1080p25");
    })) << "the new format is shown in its row";
    shootErase(sheet, "connections");
    QTest::mouseClick(sheet.doneButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(presenter->isPresented());
    EXPECT_TRUE(commands().isEmpty()) << "the page sends nothing";
}

// Everything a deck reported, at the most fields its reader keeps and each as long as allowed:
// unfolded, one list draws the rows in sight, and the current row's value is there whole to select.
TEST_F(SheetRig, EverythingTheDeckReportedIsOneListOfItsKeys)
{
    QMap<QString, QString> fields{{"transport.empty one", ""}};
    for (qsizetype field = 1; field < HyperDeckParser::fieldLimit; ++field)
        fields.insert(QStringLiteral("transport.f%1").arg(field, 4, 10, QChar(u'0')),
                      QString(HyperDeckParser::fieldValueLimit, u'v') + QString::number(field));
    say(fields);
    HyperDeckIOSheet &sheet = open<HyperDeckIOSheet>(QStringLiteral("Deck/Connections"));
    ASSERT_NE(sheet.everythingToggle(), nullptr);
    const int labels = int(sheet.findChildren<QLabel *>().size());
    sheet.everythingToggle()->click();
    settle();
    auto *list = sheet.findChild<QListView *>(QStringLiteral("deckEverything"));
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->model()->rowCount(), HyperDeckParser::fieldLimit);
    EXPECT_EQ(int(sheet.findChildren<QLabel *>().size()), labels) << "no widget a key";
    EXPECT_EQ(list->model()->index(0, 0).data(Qt::AccessibleTextRole).toString(),
              "transport.empty one: (empty)");
    list->setCurrentIndex(list->model()->index(5, 0));
    settle();
    auto *value = list->findChild<QLineEdit *>();
    ASSERT_NE(value, nullptr);
    EXPECT_TRUE(value->isReadOnly());
    EXPECT_EQ(value->text(), fields.value("transport.f0005"));
    list->scrollTo(list->model()->index(0, 0));
    shootErase(*list->parentWidget()->parentWidget(), "connections-everything");
}

TEST(DeckSettingsRules, FileFormatPickers)
{
    using DeckSettingsRules::formatPicker;
    QMap<QString, QString> map{{"config.file format", "H.265High"},
                               {"device.model", "HyperDeck Studio 4K Pro"}};
    auto menu = formatPicker(map, true, false);
    QStringList families;
    for (const auto &family : menu.families)
        families << family.title;
    EXPECT_EQ(families, (QStringList{"ProRes", "H.264", "H.265", "DNxHD", "DNxHR"}));
    EXPECT_TRUE(menu.notListed.isEmpty());
    EXPECT_FALSE(menu.setOnDeck);

    map["device.model"] = "HyperDeck Studio HD Plus";
    menu = formatPicker(map, true, false);
    families.clear();
    for (const auto &family : menu.families)
        families << family.title;
    EXPECT_EQ(families, (QStringList{"ProRes", "H.264", "DNxHD"}));
    ASSERT_EQ(menu.notListed.size(), 10);
    EXPECT_TRUE(std::ranges::any_of(menu.notListed, [](const auto &e) { return e.format == "H.265High"; }));
    EXPECT_FALSE(menu.setOnDeck);
    EXPECT_FALSE(formatPicker(map, true, true).enabled) << "recording";

    map.remove("device.model");
    map["config.file format"] = "Odd";
    menu = formatPicker(map, true, false);
    EXPECT_EQ(menu.families.size(), 5);
    EXPECT_TRUE(menu.notListed.isEmpty());
    EXPECT_EQ(menu.setOnDeck, "Odd — set on this deck");
    EXPECT_FALSE(formatPicker({}, true, false).enabled);

    const auto options = DeckSettingsRules::pickerOptions("Weird", {"SDI", "HDMI"});
    EXPECT_EQ(options.first().text, "Weird — set on this deck");
    EXPECT_EQ(options.size(), 3);
    EXPECT_FALSE(DeckSettingsRules::pickerEnabled(true, {}));
    EXPECT_EQ(DeckSettingsRules::height(400), 360);
    EXPECT_EQ(DeckSettingsRules::height(800), 640);
    const auto storage = DeckSettingsRules::storage({{"storage.nas selected", "Share"}});
    ASSERT_TRUE(storage);
    EXPECT_TRUE(storage->shares.isEmpty());
    EXPECT_FALSE(DeckSettingsRules::storage({{"storage.nas selected", ""}}));
}

TEST_F(SheetRig, SettingsKeepTheirRowsWhileTheDeckStartsAndStops)
{
    QMap<QString, QString> map = fullMap;
    map.insert("transport.status", "stopped");
    say(map);
    HyperDeckSettingsSheet &sheet = open<HyperDeckSettingsSheet>(QStringLiteral("Deck/Settings"));
    QToolButton *fold = nullptr;
    for (QToolButton *button : sheet.findChildren<QToolButton *>())
        if (button->text() == u"What this deck reports it supports")
            fold = button;
    ASSERT_NE(fold, nullptr);
    fold->click();
    const QPointer<QWidget> input = sheet.control(QStringLiteral("Video"), QStringLiteral("Input"));
    const QPointer<QToolButton> foldShown = fold;
    ASSERT_TRUE(input);
    sheet.prefixField()->setFocus();
    const auto prefixFocused = [&] {
        QWidget *focused = sheet.focusWidget();
        return focused == sheet.prefixField() || sheet.prefixField()->isAncestorOf(focused);
    };
    ASSERT_TRUE(prefixFocused());

    say({{"transport.status", "record"}});
    EXPECT_TRUE(sheet.isRecording());
    EXPECT_FALSE(sheet.fileFormatPicker()->isEnabled()) << "what the recording locks follows it";
    ASSERT_TRUE(foldShown) << "the deck's own section is not made again";
    EXPECT_TRUE(fold->isChecked());
    EXPECT_EQ(sheet.control(QStringLiteral("Video"), QStringLiteral("Input")), input.data());
    EXPECT_TRUE(prefixFocused()) << "the recording section is made again with the field still in focus";

    say({{"device.software version", "8.1"}});
    ASSERT_FALSE(foldShown) << "a new fact of the deck remakes its section";
    for (QToolButton *button : sheet.findChildren<QToolButton *>())
        if (button->text() == u"What this deck reports it supports") {
            EXPECT_TRUE(button->isChecked()) << "and the list stays open";
        }
    EXPECT_EQ(sheet.control(QStringLiteral("Video"), QStringLiteral("Input")), input.data());
    EXPECT_EQ(sheet.sectionTitles(),
              (QStringList{"Deck", "Storage", "Video", "Timecode", "Audio", "Recording", "Reference",
                           "Maintenance"}));
}

// A deck that has not reported a setting shows its picker disabled, saying so rather than
// standing blank; a reported one shows its value.
TEST_F(SheetRig, APickerTheDeckGaveNoValueSaysSo)
{
    say(fullMap);
    HyperDeckSettingsSheet &sheet = open<HyperDeckSettingsSheet>(QStringLiteral("Deck/Settings"));
    const QList<std::pair<QString, QString>> unreported{
        {"Timecode", "Input"}, {"Timecode", "Output"}, {"Audio", "Codec"}, {"Recording", "Trigger"}};
    for (const auto &[section, label] : unreported) {
        SCOPED_TRACE(QString(section + u' ' + label).toStdString());
        auto *picker = qobject_cast<QComboBox *>(sheet.control(section, label));
        ASSERT_NE(picker, nullptr);
        EXPECT_FALSE(picker->isEnabled());
        EXPECT_EQ(picker->currentIndex(), -1);
        EXPECT_EQ(picker->placeholderText(), QStringLiteral("Not reported"));
        EXPECT_GT(PickerFace::ink(picker), 20) << "the picker stands blank";
    }
    auto *reported =
        qobject_cast<QComboBox *>(sheet.control(QStringLiteral("Video"), QStringLiteral("Input")));
    ASSERT_NE(reported, nullptr);
    EXPECT_EQ(reported->currentText(), QStringLiteral("SDI"));
}

// Transport words leave the Recording section's controls: an open trigger picker and the file
// format menu stay open while the deck plays, records and stops, and the notes follow the deck.
TEST_F(SheetRig, TheRecordingSectionKeepsItsControlsThroughTransportWords)
{
    QMap<QString, QString> map = fullMap;
    map.insert("transport.status", "stopped");
    say(map);
    HyperDeckSettingsSheet &sheet = open<HyperDeckSettingsSheet>(QStringLiteral("Deck/Settings"));
    const QPointer<QComboBox> trigger =
        qobject_cast<QComboBox *>(sheet.control(QStringLiteral("Recording"), QStringLiteral("Trigger")));
    ASSERT_FALSE(trigger.isNull());
    trigger->setFocus();
    trigger->showPopup();
    const QPointer<QWidget> focused = sheet.focusWidget();
    const QPointer<QComboBox> formats = sheet.fileFormatPicker();
    const auto formatRows = [&] {
        QStringList rows;
        for (int row = 0; row < formats->count(); ++row)
            rows << formats->itemText(row);
        return rows;
    };
    const QStringList entries = formatRows();
    const auto notes = [&] {
        QStringList shown;
        for (QLabel *label :
             sheet.findChild<QWidget *>(QStringLiteral("Recording"))->findChildren<QLabel *>())
            if (label->isVisibleTo(&sheet))
                shown << label->text();
        return shown.join(u'|');
    };
    for (const char *word : {"play", "record", "stopped"}) {
        SCOPED_TRACE(word);
        say({{"transport.status", QString::fromLatin1(word)}});
        ASSERT_FALSE(trigger.isNull()) << "the section was made again";
        EXPECT_TRUE(trigger->view()->isVisible());
        EXPECT_EQ(sheet.focusWidget(), focused.data());
        EXPECT_EQ(notes().contains(u"The deck is recording."), QString::fromLatin1(word) == u"record");
    }
    ASSERT_FALSE(formats.isNull());
    EXPECT_EQ(formatRows(), entries) << "the picker's rows stay while they say the same";
    trigger->hidePopup();
    say({{"transport.status", "record"}});
    shootErase(sheet, "settings-recording");
}

// The file format picker opens like every other picker, its list on the format the deck records
// to; each family stands under a heading that cannot be chosen; and a format chosen but not
// confirmed leaves the picker on what the deck records.
TEST_F(SheetRig, TheFileFormatPickerOpensOnTheDecksFormat)
{
    struct Case {
        const char *format;
        QStringList headings;
        QString chosenText;
    };
    const QList<Case> cases{
        {"H.265High", {"ProRes", "H.264", "DNxHD", "Not listed for this model"}, "H.265 High"},
        {"Odd", {"ProRes", "H.264", "DNxHD", "Not listed for this model"}, "Odd — set on this deck"},
    };
    // The application's own style, which opens every list on its chosen row.
    ThemeManager::shared().install();
    QMap<QString, QString> map = fullMap;
    map.insert("transport.status", "stopped");
    map.insert("config.file format", cases.first().format);
    say(map);
    HyperDeckSettingsSheet &sheet = open<HyperDeckSettingsSheet>(QStringLiteral("Deck/Settings"));
    for (const Case &each : cases) {
        SCOPED_TRACE(each.format);
        say({{"config.file format", QString::fromLatin1(each.format)}});
        auto *format = qobject_cast<QComboBox *>(
            sheet.control(QStringLiteral("Recording"), QStringLiteral("File format")));
        ASSERT_NE(format, nullptr) << "the file format is picked like the other settings";
        EXPECT_EQ(format->currentData().toString(), each.format);
        EXPECT_EQ(format->currentText(), each.chosenText);
        QStringList headings;
        for (int row = 0; row < format->count(); ++row) {
            const bool separator =
                format->itemData(row, Qt::AccessibleDescriptionRole).toString() == u"separator";
            const QModelIndex index = format->model()->index(row, 0);
            if (!separator && !index.flags().testFlag(Qt::ItemIsEnabled))
                headings << format->itemText(row);
        }
        EXPECT_EQ(headings, each.headings);
        PickerListChecks::expectListsOpenOnTheChoice(sheet.window(), QStringLiteral("the deck's settings"));

        unit->sent.clear();
        format->activated(format->findData("QuickTimeProResHQ"));
        ASSERT_TRUE(sheet.alert());
        EXPECT_EQ(format->currentData().toString(), each.format) << "asked, not yet confirmed";
        for (QAbstractButton *button : sheet.alert()->buttons())
            if (button->text() == "Cancel")
                button->click();
        settle();
        EXPECT_TRUE(commands().isEmpty());
        EXPECT_EQ(format->currentData().toString(), each.format);
    }
}

// A keyboard user who changes a setting stays on the control they used: choosing a value, turning a
// setting on and flashing the display each update the section in place.
TEST_F(SheetRig, TheOperatorsOwnChangeKeepsTheirPlace)
{
    QMap<QString, QString> map = fullMap;
    map.insert("transport.status", "stopped");
    map.insert("config.record cache", "false");
    map.insert("config.timecode input", "internal");
    say(map);
    HyperDeckSettingsSheet &sheet = open<HyperDeckSettingsSheet>(QStringLiteral("Deck/Settings"));
    unit->sent.clear();
    const auto toggle = [&](const QString &text) -> QAbstractButton * {
        for (QAbstractButton *button : sheet.findChildren<QAbstractButton *>())
            if (button->text() == text)
                return button;
        return nullptr;
    };
    struct Step {
        const char *what;
        std::function<QWidget *()> control;
        std::function<void(QWidget *)> press;
        QString sent;
    };
    const std::vector<Step> steps{
        {"a video input", [&] { return sheet.control("Video", "Input"); },
         [](QWidget *picker) { QTest::keyClick(picker, Qt::Key_Down); }, "config.video input=4xSDI"},
        {"a timecode input", [&] { return sheet.control("Timecode", "Input"); },
         [](QWidget *picker) { QTest::keyClick(picker, Qt::Key_Down); }, "config.timecode input=preset"},
        {"a recording setting", [&] { return toggle("Record cache"); },
         [](QWidget *box) { QTest::keyClick(box, Qt::Key_Space); }, "config.record cache=true"},
        {"identify", [&] { return sheet.identifyButton(); },
         [](QWidget *button) { QTest::keyClick(button, Qt::Key_Space); }, "command=identify:true"},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        const QPointer<QWidget> control = step.control();
        ASSERT_TRUE(control);
        control->setFocus();
        ASSERT_EQ(sheet.focusWidget(), control.data());
        step.press(control);
        settle();
        ASSERT_TRUE(control) << "the control was made again";
        EXPECT_EQ(step.control(), control.data());
        EXPECT_EQ(sheet.focusWidget(), control.data());
        EXPECT_EQ(commands().value(0), step.sent);
        unit->sent.clear();
    }
    EXPECT_EQ(qobject_cast<QComboBox *>(sheet.control("Video", "Input"))->currentText(), "4xSDI");
    EXPECT_TRUE(toggle("Record cache")->isChecked());
    EXPECT_EQ(sheet.identifyButton()->text(), "Stop flashing the deck's display");
}

// What an entry of the storage section shows: its symbol, the checkmark's place, its text colour.
struct StorageLook {
    QString symbol;
    bool checked = false;
    bool checkAtTrailingEdge = false;
    QColor ink;
};

StorageLook storageLook(QWidget *entry)
{
    StorageLook look;
    const auto marks = entry->findChildren<SymbolView *>();
    auto *name = entry->findChild<QLabel *>();
    for (SymbolView *mark : marks) {
        if (mark->objectName() == u"selectedMark") {
            look.checked = mark->isVisibleTo(entry); // the mark of an entry not in use is hidden
            look.checkAtTrailingEdge = name && mark->x() > name->geometry().right();
        } else {
            look.symbol = mark->symbol();
        }
    }
    if (name)
        look.ink = name->palette().color(QPalette::WindowText);
    return look;
}

TEST_F(SheetRig, StorageMarksWhatTheDeckRecordsTo)
{
    QMap<QString, QString> map = fullMap;
    map.insert("storage.nas discovered", "Share A\nShare B");
    map.insert("storage.nas selected", "Share A");
    map.insert("storage.external drive selected", "Drive 2");
    map.insert("transport.status", "stopped");
    say(map);
    HyperDeckSettingsSheet &sheet = open<HyperDeckSettingsSheet>(QStringLiteral("Deck/Settings"));
    const DesignEnv env = DesignEnv::current();
    const auto shareRows = [&] {
        QList<StorageLook> rows;
        auto *box = sheet.findChild<QGroupBox *>(QStringLiteral("Storage"));
        // The rows are kept one per share, in a column of their own.
        for (QWidget *row : box->findChildren<QWidget *>())
            if (qobject_cast<KeyedRows *>(row->parentWidget()) && !qobject_cast<QPushButton *>(row) &&
                storageLook(row).symbol.startsWith(u"externaldrive."))
                rows << storageLook(row);
        return rows;
    };
    QList<StorageLook> shares = shareRows();
    ASSERT_EQ(shares.size(), 2);
    EXPECT_TRUE(shares[0].checked && shares[0].checkAtTrailingEdge);
    EXPECT_EQ(shares[0].ink, env.color(SystemColor::label));
    EXPECT_FALSE(shares[1].checked);
    EXPECT_EQ(shares[1].ink, env.color(SystemColor::secondaryLabel)) << "a label colour as it is";

    const QList<QPushButton *> buttons = sheet.storageButtons();
    ASSERT_EQ(buttons.size(), 4) << "stop, two drives, Rescan";
    EXPECT_EQ(buttons[0]->text(), "Stop using Share A");
    EXPECT_EQ(buttons[0]->palette().color(QPalette::ButtonText),
              ThemedColor::ink(VTColor::fault).resolve(env))
        << "releasing the share is drawn as destructive";
    const StorageLook first = storageLook(buttons[1]);
    const StorageLook chosen = storageLook(buttons[2]);
    EXPECT_EQ(first.symbol, "externaldrive");
    EXPECT_FALSE(first.checked);
    EXPECT_EQ(chosen.symbol, "externaldrive") << "the selected drive keeps its own symbol";
    EXPECT_TRUE(chosen.checked && chosen.checkAtTrailingEdge);
    auto *box = sheet.findChild<QGroupBox *>(QStringLiteral("Storage"));
    sheet.findChild<QScrollArea *>()->ensureWidgetVisible(box);
    shootErase(sheet, "settings-storage");

    // Letter case counts; while recording every button is locked and the marks stay. The buttons
    // themselves stay too: a transport change does not make the section again under the pointer.
    QList<QPointer<QPushButton>> before;
    for (QPushButton *button : buttons)
        before.append(button);
    say({{"storage.external drive selected", "drive 2"}, {"transport.status", "record"}});
    for (const QPointer<QPushButton> &button : std::as_const(before))
        EXPECT_FALSE(button.isNull()) << "the storage section was made again on a transport change";
    for (QPushButton *button : sheet.storageButtons()) {
        EXPECT_FALSE(button->isEnabled()) << button->accessibleName().toStdString();
        EXPECT_FALSE(storageLook(button).checked);
    }
    shares = shareRows();
    ASSERT_EQ(shares.size(), 2);
    EXPECT_TRUE(shares[0].checked);
    box = sheet.findChild<QGroupBox *>(QStringLiteral("Storage"));
    bool warned = false;
    for (QLabel *label : box->findChildren<QLabel *>())
        if (label->text().startsWith(u"The deck is recording. Changing where it records"))
            warned = label->palette().color(QPalette::WindowText) ==
                ThemedColor::ink(VTColor::warning).resolve(env);
    EXPECT_TRUE(warned);

    say({{"storage.nas discovered", ""},
         {"storage.nas selected", ""},
         {"storage.external drive list", ""},
         {"storage.external drive selected", ""}});
    EXPECT_EQ(sheet.sectionTitles(),
              (QStringList{"Deck", "Video", "Timecode", "Audio", "Recording", "Reference", "Maintenance"}));
}

// A value longer than the sheet is cut on its one line rather than widening the form.
TEST_F(SheetRig, DeckRowsKeepToOneLine)
{
    QMap<QString, QString> map = fullMap;
    map.insert("device.software version", QString(300, u'8'));
    say(map);
    HyperDeckSettingsSheet &sheet = open<HyperDeckSettingsSheet>(QStringLiteral("Deck/Settings"));
    auto *software = qobject_cast<VTElidedLabel *>(sheet.control("Deck", "Software"));
    ASSERT_NE(software, nullptr);
    EXPECT_TRUE(software->isCut());
    EXPECT_TRUE(software->alignment() & Qt::AlignRight);
    EXPECT_EQ(sheet.findChild<QScrollArea *>()->horizontalScrollBar()->maximum(), 0);
}

// The prefix row reads "Not reported" until the deck names a prefix, drops a draft nobody is typing
// in when the deck's prefix changes, and locks while recording; the naming note follows the
// deck's own time stamp, compared exactly.
TEST_F(SheetRig, ThePrefixRowAndNamingNoteFollowTheDeck)
{
    QMap<QString, QString> map = fullMap;
    map.insert("transport.status", "stopped");
    map.insert("config.append timestamp", "True");
    say(map);
    HyperDeckSettingsSheet &sheet = open<HyperDeckSettingsSheet>(QStringLiteral("Deck/Settings"));
    RecordPrefixField *field = sheet.prefixField();
    auto *note = sheet.findChild<RecordNamingNote *>();
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isVisibleTo(&sheet));
    EXPECT_TRUE(field->notReported()->isVisibleTo(&sheet));
    EXPECT_FALSE(field->lineEdit()->isVisibleTo(&sheet));
    EXPECT_EQ(field->notReported()->palette().color(QPalette::WindowText),
              DesignEnv::current().color(SystemColor::tertiaryLabel));

    say({{"config.record prefix", "CAM"}, {"config.append timestamp", "true"}});
    note = sheet.findChild<RecordNamingNote *>();
    EXPECT_TRUE(note->isVisibleTo(&sheet));
    EXPECT_EQ(note->text(),
              "The deck adds a time of its own to the name, so a file is not called what the prefix says on "
              "its own.");
    ASSERT_TRUE(field->lineEdit()->isVisibleTo(&sheet));
    EXPECT_EQ(field->lineEdit()->text(), "CAM");
    EXPECT_EQ(field->lineEdit()->placeholderText(), "Prefix");
    field->lineEdit()->textEdited("DRAFT");
    say({{"config.record prefix", "NEWS"}});
    EXPECT_EQ(field->lineEdit()->text(), "NEWS") << "the field did not have the focus";
    EXPECT_TRUE(field->lineEdit()->isEnabled());

    say({{"transport.status", "record"}});
    EXPECT_FALSE(field->lineEdit()->isEnabled());
    bool nextTake = false;
    for (QLabel *label : sheet.findChildren<QLabel *>())
        nextTake = nextTake || label->text().startsWith(u"The deck names a file when the take starts");
    EXPECT_TRUE(nextTake);
}

// Identify flips with the controller, also when its own stop ends the flashing; offline, both
// maintenance buttons lock; a sheet closed with nothing typed writes nothing.
TEST_F(SheetRig, MaintenanceFollowsIdentifyAndTheConnection)
{
    say(fullMap);
    HyperDeckSettingsSheet &sheet = open<HyperDeckSettingsSheet>(QStringLiteral("Deck/Settings"));
    unit->sent.clear();
    EXPECT_EQ(sheet.identifyButton()->text(), "Flash the deck's display");
    sheet.identifyButton()->click();
    settle();
    EXPECT_EQ(commands(), (QStringList{"command=identify:true"}));
    EXPECT_EQ(sheet.identifyButton()->text(), "Stop flashing the deck's display");
    clock.advance(RouterController::identifyMs);
    settle();
    EXPECT_EQ(sheet.identifyButton()->text(), "Flash the deck's display") << "the controller's own stop";
    EXPECT_EQ(commands().last(), "command=identify:false");

    unit->sent.clear();
    QTest::mouseClick(sheet.doneButton(), Qt::LeftButton);
    settle();
    EXPECT_TRUE(commands().isEmpty()) << "an untouched prefix draft";

    HyperDeckSettingsSheet &again = open<HyperDeckSettingsSheet>(QStringLiteral("Deck/Settings"));
    ASSERT_TRUE(again.identifyButton()->isEnabled());
    controller->disconnect();
    settle();
    EXPECT_FALSE(again.identifyButton()->isEnabled());
    EXPECT_FALSE(again.rebootButton()->isEnabled());
}

TEST_F(SheetRig, SettingsWriteOnlyWhatTheOperatorConfirms)
{
    QMap<QString, QString> map = fullMap;
    map.insert("config.file format", "QuickTimeProRes");
    map.insert("config.record prefix", "CAM");
    map.insert("config.record cache", "True");
    map.insert("storage.nas discovered", "Share A");
    map.insert("storage.nas selected", "Share A");
    map.insert("transport.status", "stopped");
    say(map);
    HyperDeckSettingsSheet &sheet = open<HyperDeckSettingsSheet>(QStringLiteral("Deck/Settings"));
    EXPECT_EQ(sheet.sectionTitles(),
              (QStringList{"Deck", "Storage", "Video", "Timecode", "Audio", "Recording", "Reference",
                           "Maintenance"}));
    shootErase(sheet, "settings");
    unit->sent.clear();

    // Reboot: nothing until "Reboot".
    QTest::mouseClick(sheet.rebootButton(), Qt::LeftButton);
    ASSERT_TRUE(sheet.alert());
    QTest::keyClick(sheet.alert(), Qt::Key_Return);
    settle();
    EXPECT_TRUE(commands().isEmpty()) << "Return chooses Cancel";
    sheet.askReboot();
    for (QAbstractButton *button : sheet.alert()->buttons())
        if (button->text() == "Reboot")
            button->click();
    settle();
    EXPECT_EQ(commands(), (QStringList{"command=reboot"}));
    unit->sent.clear();

    // The file format: the current one asks nothing; another is written once after the alert.
    QComboBox *format = sheet.fileFormatPicker();
    format->activated(format->findData("QuickTimeProRes"));
    EXPECT_FALSE(sheet.alert());
    format->activated(format->findData("QuickTimeProResHQ"));
    ASSERT_TRUE(sheet.alert());
    EXPECT_EQ(sheet.alert()->text(), "Change the file format to ProRes HQ?");
    for (QAbstractButton *button : sheet.alert()->buttons())
        if (button->text() == "Change and Restart")
            button->click();
    settle();
    EXPECT_EQ(commands(), (QStringList{"config.file format=QuickTimeProResHQ"}));
    unit->sent.clear();

    // Storage verbs, in order.
    for (QPushButton *button : sheet.storageButtons())
        button->click();
    settle();
    EXPECT_EQ(commands(),
              (QStringList{"command=nas:deselect", "command=drive:select:Drive:1",
                           "command=drive:select:Drive 2", "command=nas:refresh", "command=drive:refresh"}));
    unit->sent.clear();

    auto *video = qobject_cast<QComboBox *>(sheet.control("Video", "Input"));
    ASSERT_TRUE(video);
    EXPECT_EQ(video->currentText(), "SDI");
    video->activated(video->findData("HDMI"));
    settle();
    EXPECT_EQ(commands(), (QStringList{"config.video input=HDMI"}));
    unit->sent.clear();

    // The prefix draft is written once when the sheet closes.
    QLineEdit *prefix = sheet.prefixField()->lineEdit();
    prefix->selectAll();
    QTest::keyClicks(prefix, QStringLiteral("DAY2"));
    QTest::mouseClick(sheet.doneButton(), Qt::LeftButton);
    settle();
    EXPECT_EQ(commands(), (QStringList{"config.record prefix=DAY2"}));
}
