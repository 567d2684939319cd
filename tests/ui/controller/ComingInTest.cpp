// The link editor's devices section: its "Coming in" line against a switcher that reports whatever
// tally the test gives, and the line of a kind nobody added.
#include "ControllerFixture.h"

#include "core/DriverFactory.h"
#include "core/RouterDriver.h"
#include "support/QuietDriver.h"
#include "ui/controller/LinkEditor.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"

#include <QLabel>
#include <QLayout>

namespace {

// A switcher driver that reports three labelled sources on connect and then publishes the tally
// settings the test hands it, as a production switcher's driver does.
class TallySwitcher final : public QuietDriver {
public:
    // The test does not create the driver itself, so it reaches the newest instance through this
    // pointer, which is null once that instance is gone.
    static inline TallySwitcher *last = nullptr;
    TallySwitcher() { last = this; }
    ~TallySwitcher() override
    {
        // If a second driver was built before this one goes, last already names the newer one and
        // must be left alone.
        if (last == this)
            last = nullptr;
    }
    // Each argument is a comma-separated list of source numbers, such as "3,1". Both keys go out
    // every time, empty lists included, so a report covers both buses.
    void publish(const QString &program, const QString &preview)
    {
        Q_EMIT event(DriverEvent::ConfigurationChanged{
            {{QStringLiteral("tally.program"), program}, {QStringLiteral("tally.preview"), preview}}});
    }
    void drop() { Q_EMIT event(DriverEvent::Disconnected{}); }
    QCoro::Task<> connect() override
    {
        RouterState state;
        state.sources = {{1, PortKind::source, QStringLiteral("Cam One")},
                         {2, PortKind::source, QStringLiteral("Wide")},
                         {3, PortKind::source, QStringLiteral("Jib")}};
        Q_EMIT event(DriverEvent::Connected{state});
        co_return;
    }
    DriverResult takeAll(QList<Route>) override { co_return {}; }
};

// One item of the coming-in column: its texts in order, the colour of the first and, on a badge
// line, the colour of what the source lights at its end.
struct ComingInItem {
    QString text;
    QColor ink;
    QColor lights = {};
    bool operator==(const ComingInItem &) const = default;
};

// GoogleTest finds this by argument-dependent lookup, so it has to live in the item's own
// namespace. HexArgb prints the alpha too, which tells apart colours that differ in nothing else.
void PrintTo(const ComingInItem &item, std::ostream *out)
{
    *out << '"' << item.text.toStdString() << "\" in " << item.ink.name(QColor::HexArgb).toStdString();
    if (item.lights.isValid())
        *out << ", lighting in " << item.lights.name(QColor::HexArgb).toStdString();
}

} // namespace

// Sets up a desk, a switcher and a three-camera rig, with the switcher's driver replaced by
// TallySwitcher. A tally test opens the editor, sends reports through the driver and reads the
// result back from the widgets with comingIn().
class ComingInTest : public ControllerFixture {
protected:
    void SetUp() override
    {
        ControllerFixture::SetUp();
        // Has to happen before connect(), so that the switcher gets this driver; TearDown() calls
        // registerAll() so that later tests do not.
        DriverFactory::registerDriver(DriverFactory::DriverType::atemDemo, [](const RouterConnection &) {
            return std::make_unique<TallySwitcher>();
        });
        desk =
            add(record(RouterVendor::simulator, QStringLiteral("Desk"), RouterVendor::panasonicController));
        atem =
            add(record(RouterVendor::simulator, QStringLiteral("Studio ATEM"), RouterVendor::blackmagicATEM));
        heads = add(rig(RouterVendor::simulator, QStringLiteral("Sim rig"), 3));
        switcher = connect(atem);
        ASSERT_NE(TallySwitcher::last, nullptr);
    }

    void TearDown() override
    {
        // The editor was given the store by reference and the engine as a plain pointer, so it
        // goes before the base fixture is torn down.
        editor.reset();
        ControllerFixture::TearDown();
        DriverRegistry::registerAll();
    }

    // A tally rule lighting the rig: source 3 lights camera 2, source 1 a camera the rig lacks,
    // and unmapped sources pass through.
    void openEditor()
    {
        DeviceLink link;
        link.name = QStringLiteral("Red lamps");
        link.trigger = DeviceLink::SwitcherProgram{atem.id};
        link.action = DeviceLink::CameraTallyProgram{heads.id};
        link.mapping = {{3, 2}, {1, 9}};
        link.passesThroughUnmapped = true;
        editor = std::make_unique<LinkEditor>(*store, desk, link, engine.get());
        editor->show();
        QCoreApplication::processEvents();
    }

    // The switcher reports a tally; its settings reach views after the controller's short buffer.
    void report(const QString &program, const QString &preview)
    {
        TallySwitcher::last->publish(program, preview);
        settle(200);
    }

    // Reads the column off the live widgets, so it depends on their layout: the column sits in the
    // second item of the line, and its entries must hold widgets, as a stretch has none to search.
    QList<ComingInItem> comingIn() const
    {
        QList<ComingInItem> items;
        QLayout *column = editor->comingInLine()->layout()->itemAt(1)->widget()->layout();
        for (int i = 0; i < column->count(); ++i) {
            QWidget *item = column->itemAt(i)->widget();
            // findChildren() leaves out the widget itself, so a sentence that is a bare label is
            // added by hand. Labels come in child order, which makes the first one the source and
            // the last one what it lights.
            QList<QLabel *> labels = item->findChildren<QLabel *>();
            if (auto *label = qobject_cast<QLabel *>(item))
                labels.prepend(label);
            QStringList texts;
            for (QLabel *label : labels)
                texts << label->text();
            items.append(
                {texts.join(QStringLiteral(" | ")),
                 labels.isEmpty() ? QColor() : labels.first()->palette().color(QPalette::WindowText),
                 labels.size() > 1 ? labels.last()->palette().color(QPalette::WindowText) : QColor()});
        }
        return items;
    }

    RouterConnection desk, atem, heads;
    RouterController *switcher = nullptr;
    std::unique_ptr<LinkEditor> editor;
};

TEST_F(ComingInTest, BadgesSayWhatIsOnAirThenWhatIsNextAndASentenceWhenThereIsNone)
{
    const QColor red = SystemColors::current(VTColor::fault);
    const QColor green = SystemColors::current(VTColor::online);
    const QColor secondary = SystemColors::current(SystemColor::secondaryLabel);
    const QColor tertiary = SystemColors::current(SystemColor::tertiaryLabel);
    // Secondary marks a mapped source and tertiary one that passes through; were they equal, the
    // cases could not tell the two apart.
    ASSERT_NE(secondary, tertiary);
    const ComingInItem live{
        QStringLiteral("What the switcher says right now. Map it below, and the camera's lamp follows it."),
        secondary};
    const ComingInItem none{QStringLiteral("The switcher has not reported a tally yet."), secondary};
    struct Case {
        const char *what;
        QString program;
        QString preview;
        QList<ComingInItem> shown;
    };
    // With "3,1" on program, the badges come out as 1, then 3. Source 1 maps to camera 9, which
    // the rig lacks, so just the number is shown; 3 maps to camera 2 and gets its name; 2 has no
    // mapping and passes through. Spaces are not trimmed: in "1, 3,x,,4.0,1," the piece " 3" is
    // dropped along with x, the empty ones and 4.0, and the repeated 1 gives one badge.
    const QList<Case> cases{
        {"program sources ascending, then preview",
         QStringLiteral("3,1"),
         QStringLiteral("2"),
         {{QStringLiteral("1 — Cam One | on air | lights camera 9"), red, secondary},
          {QStringLiteral("3 — Jib | on air | lights 2 — Cam 2"), red, secondary},
          {QStringLiteral("2 — Wide | next | passes through to camera 2"), green, tertiary},
          live}},
        {"a source on both buses, on air first",
         QStringLiteral("3"),
         QStringLiteral("3"),
         {{QStringLiteral("3 — Jib | on air | lights 2 — Cam 2"), red, secondary},
          {QStringLiteral("3 — Jib | next | lights 2 — Cam 2"), green, secondary},
          live}},
        {"malformed pieces skipped, repeats folded",
         QStringLiteral("1, 3,x,,4.0,1,"),
         QStringLiteral(",2 ,"),
         {{QStringLiteral("1 — Cam One | on air | lights camera 9"), red, secondary}, live}},
        {"only malformed pieces", QStringLiteral("x,3 "), QStringLiteral(" 2"), {none, live}},
        {"nothing on either bus", QString(), QString(), {none, live}},
    };
    // One editor serves the whole table, so each report has to replace the badges of the one
    // before.
    openEditor();
    for (const Case &c : cases) {
        report(c.program, c.preview);
        EXPECT_TRUE(editor->comingInLine()->isVisibleTo(editor.get())) << c.what;
        EXPECT_EQ(comingIn(), c.shown) << c.what;
    }
}

// Settings left from the last connection are not shown as live: the sources stay, the tally goes.
TEST_F(ComingInTest, AnOfflineSwitcherShowsItsSentenceAndNoBadges)
{
    openEditor();
    report(QStringLiteral("3,1"), QStringLiteral("2"));
    // Three badges and the closing sentence. Without this, the check after the drop could pass on
    // a tally that never arrived.
    ASSERT_EQ(comingIn().size(), 4);
    TallySwitcher::last->drop();
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor->comingInLine()->isVisibleTo(editor.get()));
    // The driver sends no empty tally when it drops, so the old "3,1" must be hidden on account of
    // the connection. Neither line has a lights colour, which rules out a badge.
    EXPECT_EQ(
        comingIn(),
        (QList<ComingInItem>{
            {QStringLiteral("Studio ATEM is offline — the names below are the last it reported, and nothing "
                            "is coming in."),
             SystemColors::current(VTColor::warning)},
            {QStringLiteral("Map them below anyway — a link is built before a show as often as during one."),
             SystemColors::current(SystemColor::secondaryLabel)}}));
}

// With no router added, the router line says so in the secondary colour, where a picker would be.
TEST_F(ComingInTest, AKindWithNothingAddedSaysSoInTheSecondaryColour)
{
    DeviceLink route;
    route.trigger = DeviceLink::ControllerSelection{desk.id};
    route.action = DeviceLink::Route{desk.id, 1, 0};
    editor = std::make_unique<LinkEditor>(*store, desk, route, engine.get());
    editor->show();
    QCoreApplication::processEvents();
    QLabel *none = nullptr;
    // The same words may also sit on lines hidden for this link's kinds, hence the visibility
    // test.
    for (QLabel *label : editor->findChildren<QLabel *>())
        if (label->text() == QStringLiteral("none added yet") && label->isVisibleTo(editor.get()))
            none = label;
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->palette().color(QPalette::WindowText),
              SystemColors::current(SystemColor::secondaryLabel));
}
