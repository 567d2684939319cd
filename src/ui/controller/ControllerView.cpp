/*
 * Builds the page of one controller panel and keeps it in step with the panel, the registry, the
 * stored links and the link engine. Their signals reach schedule, which asks for a refresh;
 * refresh works out the selected, live and next cameras, lets arrange choose the cards, and fills
 * them. Several show methods remember what they last displayed and return early when it is
 * unchanged, so those memories must be reset when their widgets are destroyed. User actions go to
 * the store, the engine or the desk wiring, and the page follows from the resulting signals.
 */
#include "ui/controller/ControllerView.h"

#include "control/RouterController.h"
#include "core/Clock.h"
#include "core/ClockTimer.h"
#include "core/Port.h"
#include "core/SonyProxyRoute.h"
#include "core/TextRules.h"
#include "links/LinkStore.h"
#include "links/engine/LinkEngine.h"
#include "registry/ConnectionStore.h"
#include "ui/controller/ControllerButtonsCard.h"
#include "ui/controller/DeskWiring.h"
#include "ui/controller/LinkEditor.h"
#include "ui/controller/RowFrame.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/FocusRingView.h"
#include "ui/design/Font.h"
#include "ui/design/PanelColumns.h"
#include "ui/design/PanelPage.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/StoreSaveNotice.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTForeground.h"
#include "ui/design/VTNotice.h"
#include "ui/design/WrapLabel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMetaObject>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using namespace ControllerRules;

namespace {

// Plain text format keeps names and messages that come from devices or users from being read as
// markup by QLabel.
QLabel *plainLabel(const QString &text, const QFont &font, SystemColor colour, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    vtForeground(label, colour);
    return label;
}

WrapLabel *footnote(const QString &text, SystemColor colour, QWidget *parent)
{
    auto *label = new WrapLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Font::vtFootnote());
    vtForeground(label, colour);
    return label;
}

// Outside text shown on one line, cut at its end when it does not fit.
QLabel *oneLine(const QString &text, const QFont &font, SystemColor colour, QWidget *parent)
{
    QLabel *label = plainLabel(QFontMetrics(font).elidedText(text.simplified(), Qt::ElideRight, 260), font,
                               colour, parent);
    label->setToolTip(text);
    return label;
}

// Line breaks and runs of spaces collapse before the text is cut at 260 pixels, and the tooltip
// keeps the whole text. proxyRow also reads that tooltip back to learn which address a label
// shows.
void showOneLine(QLabel *label, const QString &text)
{
    label->setText(QFontMetrics(label->font()).elidedText(text.simplified(), Qt::ElideRight, 260));
    label->setToolTip(text);
}

QFont monospaced()
{
    QFont font = Font::vtFootnote();
    font.setFamily(DesignFonts::monospacedFamily());
    return font;
}

// Hands back the box for showing and hiding, and its text label through the last argument, which
// must not be null.
QWidget *symbolLabel(const QString &symbol, const QString &text, SystemColor colour, QWidget *parent,
                     QLabel **label)
{
    auto *box = new QWidget(parent);
    auto *line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(4);
    line->addWidget(new SymbolView(symbol, 11, colour, box));
    *label = plainLabel(text, Font::vtFootnote(), colour, box);
    line->addWidget(*label);
    return box;
}

// Empties a layout whose direct items are widgets or spacers; widgets inside a nested layout would
// be left alone. Widgets are hidden at once, so old and new content never show together, and
// deleted later, because the call may come from a signal of one of them.
void clearLayout(QLayout *layout)
{
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

RouterCard *card(const QString &title, const QString &symbol, QWidget *content, QWidget *parent)
{
    return new RouterCard(new CardLabel(title, symbol), content, 12, parent);
}

} // namespace

// The panel card is built once, while the cards under it go into body_ and are made by arrange.
// The engine may be null here; engine() picks up the installed one later.
ControllerView::ControllerView(RouterController &controller, ConnectionStore &store, LinkEngine *engine,
                               QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , store_(store)
    , engine_(engine)
    , wiring_(std::make_unique<DeskWiring>(store, controller, engine))
    , presenter_(new SheetPresenter(this))
    , ticker_(new ClockTimer(1000, ClockTimer::Kind::repeating, this))
{
    setAccessibleName(QStringLiteral("Controller panel"));
    auto *content = new QWidget(this);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(14);
    column->addWidget(StoreSaveNotice::following(store_.links(), content));
    column->addWidget(buildPanelCard());
    body_ = new QWidget(content);
    cards_ = new QVBoxLayout(body_);
    cards_->setContentsMargins(0, 0, 0, 0);
    cards_->setSpacing(14);
    column->addWidget(body_, 1);
    auto *page = new PanelPage(EnvScope::controlBarClearance(this), content, this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);

    connect(&controller_, &RouterController::changed, this, &ControllerView::schedule);
    connect(&store_, &ConnectionStore::connectionsChanged, this, &ControllerView::schedule);
    connect(&store_.links(), &LinkStore::changed, this, &ControllerView::schedule);
    // Called for its side effect: it connects the engine passed to the constructor, if there is
    // one. The qualifier is needed because the parameter has the same name.
    this->engine();
    connect(presenter_, &SheetPresenter::cleared, this, [this](const QString &) { editing_.reset(); });
    connect(ticker_, &ClockTimer::timeout, this, &ControllerView::updateAgoLabels);
    wiring_->onKeptChange([this] { schedule(); });
    // Fills the page straight away, so that the first display does not wait for a signal.
    refresh();
}

// Defined here, where DeskWiring is a complete type, which unique_ptr needs in order to delete it.
ControllerView::~ControllerView() = default;

void ControllerView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The one-second ticker serves only the "ago" texts, so it runs only while the page is visible
    // and has such texts. showProxyCard applies the same rule when the rows change.
    if (!agoLabels_.isEmpty())
        ticker_->start();
}

void ControllerView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    ticker_->stop();
}

// Returns the engine and makes sure its changes are watched once. An engine given to the
// constructor is connected by the second branch on the first call; one installed later is found
// and connected by the first. Callers still have to expect null while none is installed.
LinkEngine *ControllerView::engine()
{
    if (!engine_ && LinkEngine::installed()) {
        engine_ = LinkEngine::installed();
        connect(engine_, &LinkEngine::changed, this, &ControllerView::schedule);
    } else if (engine_ && !engineWatched_) {
        connect(engine_, &LinkEngine::changed, this, &ControllerView::schedule);
    }
    // Without this flag each refresh would add another connection to the same engine, and one
    // change would ask for several refreshes.
    engineWatched_ = engine_ != nullptr;
    return engine_;
}

// --- Derived values

std::optional<qint64> ControllerView::selected() const
{
    return ControllerRules::selected(controller_.deviceConfig().raw);
}

SelectionSource ControllerView::selectionSource() const
{
    return ControllerRules::selectionSource(controller_.deviceConfig().raw);
}

QList<DeviceLink> ControllerView::tallyRules() const
{
    return ControllerRules::tallyRules(store_.links().links(), store_.connections());
}

std::optional<qint64> ControllerView::camera(int bus) const
{
    return cameraOnBus(bus, tallyRules(), store_);
}

DeviceLink ControllerView::newLink(LinkRecipe) const
{
    DeviceLink link;
    link.trigger = DeviceLink::SwitcherProgram{controller_.connection().id};
    link.action = DeviceLink::SelectOnController{controller_.connection().id};
    link.passesThroughUnmapped = true;
    return link;
}

// Finds links that select a camera on this panel, whatever triggers them and whether or not they
// are enabled. The follow button uses this list both for its count and to decide between editing
// and adding.
QList<DeviceLink> ControllerView::followLinks() const
{
    QList<DeviceLink> found;
    for (const DeviceLink &link : store_.links().links()) {
        const auto *select = std::get_if<DeviceLink::SelectOnController>(&link.action);
        if (select && select->device == controller_.connection().id)
            found.append(link);
    }
    return found;
}

// --- Refreshing

void ControllerView::schedule()
{
    // Signal handlers only ask for a refresh, so a change that raises several signals does not
    // rebuild the page inside each of them.
    refreshTurn_.request();
}

void ControllerView::refreshNow()
{
    refresh();
}

void ControllerView::refresh()
{
    // A refresh run early (refreshNow) leaves nothing for the queued one to do.
    refreshTurn_.cancel();
    ++refreshes_;
    // Asked for on each refresh so that an engine installed after the page was built gets
    // connected.
    engine();
    const Settings &settings = controller_.deviceConfig().raw;
    const SelectionSource source = ControllerRules::selectionSource(settings);
    // The rules are worked out once and used for both buses, so the live and next cameras come
    // from the same set of links.
    const QList<DeviceLink> rules = tallyRules();
    const auto chosen = ControllerRules::selected(settings);
    const auto live = cameraOnBus(0, rules, store_);
    const auto preview = cameraOnBus(1, rules, store_);
    showPanelCard(settings, source, chosen, live, preview, !rules.isEmpty());
    // Must come before the calls below: it creates and destroys the proxy and buttons cards, and
    // the two pointers tested next tell which of them the current arrangement has.
    arrange(source == SelectionSource::polled        ? Layout::polled
                : source == SelectionSource::proxied ? Layout::proxied
                                                     : Layout::unavailable);
    if (proxyCard_)
        showProxyCard(settings);
    if (buttons_)
        showButtons(chosen, live, preview);
    showLinks();
    showLog();
    // Comes last because the rules, router or switcher may have changed, and a newly involved
    // controller has to be watched from now on.
    watchControllers();
}

void ControllerView::watchControllers()
{
    // The switcher behind the tally rules, the buttons' router and switcher: their changes move
    // the live and next cameras, the port names and the rows.
    QSet<QUuid> ids;
    // Ids are gathered in a set first, since the switcher of the tally rules is often the one
    // behind the buttons as well.
    for (const DeviceLink &rule : tallyRules())
        ids.insert(DeviceLink::triggerDevice(rule.trigger));
    if (const auto router = wiring_->buttonsRouter())
        ids.insert(router->id);
    if (const auto switcher = wiring_->switcherForButtons())
        ids.insert(switcher->id);
    for (const RouterConnection &record : store_.connections()) {
        if (!ids.contains(record.id))
            continue;
        RouterController *live = store_.controller(record);
        // Skips controllers that are absent or already watched. This panel's own controller is
        // connected in the constructor, and a second connection would double its requests.
        if (!live || watched_.contains(live) || live == &controller_)
            continue;
        watched_.insert(live);
        connect(live, &RouterController::changed, this, &ControllerView::schedule);
        // The pointer serves only as a key here and is not followed. Without the removal, a new
        // controller created at the same address would be taken for a watched one and its changes
        // missed.
        connect(live, &QObject::destroyed, this, [this, live] { watched_.remove(live); });
    }
}

// --- Panel card

namespace {

// The white "ON AIR" capsule with its broadcast symbol, on the fault colour.
QWidget *makeOnAirBadge(QWidget *parent)
{
    auto *badge = new QWidget(parent);
    badge->setObjectName(QStringLiteral("onAirBadge"));
    badge->setAttribute(Qt::WA_StyledBackground);
    auto *line = new QHBoxLayout(badge);
    line->setContentsMargins(10, 5, 10, 5);
    line->setSpacing(5);
    const QFontMetrics metrics(Font::vtBodyEmphasis());
    auto *symbol = new SymbolView(QStringLiteral("dot.radiowaves.left.and.right"), metrics.height() - 2,
                                  SystemColor::label, badge);
    // White in both light and dark appearance, because it stands on the fault colour and not on
    // the window background.
    symbol->setFixedColor(Qt::white);
    line->addWidget(symbol);
    auto *text = new QLabel(QStringLiteral("ON AIR"), badge);
    text->setFont(Font::vtBodyEmphasis());
    line->addWidget(text);
    badge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The style sheet holds a resolved colour, so it has to be written again when the appearance
    // changes.
    followAppearance(badge, [badge] {
        // A capsule: its ends are half circles at whatever height the text gives it.
        badge->setStyleSheet(QStringLiteral("#onAirBadge { background: %1; border-radius: %2px; }"
                                            " QLabel { color: white; }")
                                 .arg(SystemColors::current(VTColor::fault).name())
                                 .arg(badge->sizeHint().height() / 2));
    });
    badge->setAccessibleName(QStringLiteral("On air"));
    return badge;
}

} // namespace

// Creates the widgets with empty texts and keeps pointers to those that change; showPanelCard
// fills them at each refresh. The facts column on the right is left empty for showFacts, which
// rebuilds it.
QWidget *ControllerView::buildPanelCard()
{
    auto *content = new QWidget(this);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(20);

    auto *left = new QWidget(content);
    auto *leftColumn = new QVBoxLayout(left);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(3);
    auto *top = new QWidget(left);
    auto *topLine = new QHBoxLayout(top);
    topLine->setContentsMargins(0, 0, 0, 0);
    topLine->setSpacing(10);
    number_ = new QLabel(top);
    QFont big = Font::scaled(34, QFont::DemiBold);
    number_->setFont(big);
    number_->setAccessibleName(QStringLiteral("Selected camera"));
    topLine->addWidget(number_);
    onAir_ = makeOnAirBadge(top);
    topLine->addWidget(onAir_, 0, Qt::AlignVCenter);
    topLine->addStretch();
    leftColumn->addWidget(top);
    headline_ = footnote(QString(), SystemColor::secondaryLabel, left);
    leftColumn->addWidget(headline_);
    address_ = plainLabel(QString(), monospaced(), SystemColor::secondaryLabel, left);
    leftColumn->addWidget(address_);
    tallyLine_ = new QWidget(left);
    auto *tallyRow = new QHBoxLayout(tallyLine_);
    tallyRow->setContentsMargins(0, 2, 0, 0);
    tallyRow->setSpacing(10);
    liveBox_ =
        symbolLabel(QStringLiteral("record.circle"), QString(), VTColor::fault, tallyLine_, &liveLabel_);
    nextBox_ = symbolLabel(QStringLiteral("eye"), QString(), VTColor::online, tallyLine_, &nextLabel_);
    tallyRow->addWidget(liveBox_);
    tallyRow->addWidget(nextBox_);
    tallyRow->addStretch();
    leftColumn->addWidget(tallyLine_);
    unlit_ = footnote(
        QStringLiteral("No button is lit by a switcher source yet — set it per button on the Buttons card."),
        SystemColor::secondaryLabel, left);
    leftColumn->addWidget(unlit_);
    clearTally_ = new QToolButton(left);
    clearTally_->setText(QStringLiteral("Clear all tally"));
    clearTally_->setIcon(SymbolIcon::icon(QStringLiteral("lightbulb.slash")));
    clearTally_->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    clearTally_->setAutoRaise(true);
    clearTally_->setFont(Font::vtFootnote());
    clearTally_->setToolTip(
        QStringLiteral("Tell every camera in every tally rule to go dark, whatever the app thinks is lit"));
    // The button acts on the tally lamps through the engine, so it works whatever camera the panel
    // has selected.
    connect(clearTally_, &QToolButton::clicked, this, &ControllerView::clearAllTally);
    leftColumn->addWidget(clearTally_, 0, Qt::AlignLeft);
    row->addWidget(left, 1);
    row->addSpacing(8);

    facts_ = new QWidget(content);
    factsLayout_ = new QVBoxLayout(facts_);
    factsLayout_->setContentsMargins(0, 0, 0, 0);
    factsLayout_->setSpacing(4);
    row->addWidget(facts_, 0, Qt::AlignTop);
    return card(QStringLiteral("Panel"), QStringLiteral("slider.horizontal.2.square"), content, this);
}

// Shows the selection against the program and preview buses. With camera 3 selected and live and 4
// on preview, the number is in the fault colour, the badge shows and only "CAM 4 is next" appears.
// With 3 selected and 5 on both buses, only "CAM 5 is live" appears.
void ControllerView::showPanelCard(const Settings &settings, SelectionSource source,
                                   std::optional<qint64> chosen, std::optional<qint64> live,
                                   std::optional<qint64> preview, bool hasRules)
{
    number_->setVisible(source != SelectionSource::unavailable);
    number_->setText(chosen ? QStringLiteral("CAM %1").arg(*chosen) : QStringLiteral("—"));
    // The missing selection is tested first, because an empty selection equals an empty live
    // camera and would otherwise turn the dash to the fault colour.
    vtForeground(number_,
                 !chosen              ? SystemColor::tertiaryLabel
                     : chosen == live ? VTColor::fault
                                      : SystemColor::label);
    // The same guard as for the number's colour: no selection and no live camera must not light
    // the badge.
    onAir_->setVisible(chosen && chosen == live);
    headline_->setText(headline(source, chosen, live));
    const auto address = fact(settings, CameraPanelKeys::selectedCameraAddress);
    address_->setVisible(address.has_value());
    address_->setText(address.value_or(QString()));

    // The live camera is named only when it is not the selected one, since the badge already says
    // so, and the next camera only when it differs from the live one.
    const bool showLive = live && live != chosen;
    const bool showNext = preview && preview != live;
    liveLabel_->setText(live ? QStringLiteral("CAM %1 is live").arg(*live) : QString());
    nextLabel_->setText(preview ? QStringLiteral("CAM %1 is next").arg(*preview) : QString());
    liveBox_->setVisible(showLive);
    nextBox_->setVisible(showNext);
    tallyLine_->setVisible(live || preview);
    // The hint belongs to the polled arrangement, as that is the one with a Buttons card to send
    // the user to. It goes away as soon as a tally rule exists, even if no camera is on a bus at
    // the moment.
    unlit_->setVisible(!(live || preview) && !hasRules && source == SelectionSource::polled);
    clearTally_->setVisible(offersClearTally(store_.connections(), store_.links().links()));
    showFacts(settings, source);
}

void ControllerView::showFacts(const Settings &settings, SelectionSource source)
{
    // The facts change with the panel's own reports, not with a cut: they are built again only
    // when what they say changed.
    const RouterConnection record = wiring_->record();
    // A list of what the column depends on, compared with the previous one. Whatever is added to
    // the column below must be added here too, or a change to it will not reach the screen.
    QStringList said{QString::number(int(source)), QString::number(pollInterval(record)),
                     pollExplanation(record), QString::number(proxyRoutes(record).size())};
    for (const QString &key :
         {CameraPanelKeys::panelName, CameraPanelKeys::panelModel, CameraPanelKeys::panelFirmware}) {
        const auto value = fact(settings, key);
        said.append(value ? u'=' + *value : QString());
    }
    if (said == shownFacts_)
        return;
    shownFacts_ = said;
    clearLayout(factsLayout_);
    const auto explanation = [this](const QString &text) {
        WrapLabel *label = footnote(text, SystemColor::tertiaryLabel, facts_);
        label->setAlignment(Qt::AlignRight);
        label->setMaximumWidth(260);
        factsLayout_->addWidget(label, 0, Qt::AlignRight);
    };
    // A polled panel shows its interval and the reason for polling, then stops; the name, model
    // and firmware are for the other two sources.
    if (source == SelectionSource::polled) {
        factsLayout_->addWidget(plainLabel(QStringLiteral("Polled every %1 ms").arg(pollInterval(record)),
                                           Font::vtFootnote(), SystemColor::secondaryLabel, facts_),
                                0, Qt::AlignRight);
        explanation(pollExplanation(record));
        return;
    }
    if (const auto name = fact(settings, CameraPanelKeys::panelName))
        factsLayout_->addWidget(oneLine(*name, Font::vtFootnote(), SystemColor::secondaryLabel, facts_), 0,
                                Qt::AlignRight);
    if (const auto model = fact(settings, CameraPanelKeys::panelModel)) {
        // Firmware is shown only beside a model, as in "model · firmware version", and not alone.
        QString line = *model;
        if (const auto firmware = fact(settings, CameraPanelKeys::panelFirmware))
            line += QStringLiteral(" · firmware ") + *firmware;
        factsLayout_->addWidget(oneLine(line, monospaced(), SystemColor::secondaryLabel, facts_), 0,
                                Qt::AlignRight);
    }
    explanation(source == SelectionSource::proxied ? proxiedExplanation(proxyRoutes(record).size())
                                                   : unavailableExplanation());
}

// --- Cards below the panel card

void ControllerView::arrange(Layout layout)
{
    // refresh calls this each time, and the cards survive as long as the panel reports its
    // selection in the same way. That keeps an open editor or a scroll position from being lost at
    // each report.
    if (layout == layout_)
        return;
    layout_ = layout;
    // The links card is in every arrangement: it moves into the new one with its rows, an open
    // menu and the keyboard, and only the cards of one arrangement are made again.
    if (linksCard_)
        linksCard_->setParent(nullptr);
    clearLayout(cards_);
    // These cards are about to be deleted. refresh tests both pointers, so a stale one would make
    // it fill a destroyed card.
    proxyCard_ = nullptr;
    buttons_ = nullptr;
    // The log card is made anew, so its memory is emptied too. Otherwise showLog would find the
    // same entries as before, return early and leave the new card blank. The rows and the "ago"
    // labels point to widgets that go with the old cards.
    shownLog_.clear();
    logRows_.clear();
    agoLabels_.clear();

    // Runs once in the life of the page; later arrangements take the existing card over.
    if (!linksCard_) {
        auto *linksContent = new QWidget();
        linksLayout_ = new QVBoxLayout(linksContent);
        linksLayout_->setContentsMargins(0, 0, 0, 0);
        linksLayout_->setSpacing(8);
        noLinks_ = noLinks(linksContent);
        linksLayout_->addWidget(noLinks_);
        // Rows are keyed by the link's id as text, and the factory turns that back into a QUuid. A
        // row thus belongs to one link, and its texts can change without the row being made again.
        linkRows_ = new KeyedRows(
            8, false, [this](const QString &key, QWidget *parent) { return linkRow(QUuid(key), parent); },
            linksContent);
        linksLayout_->addWidget(linkRows_);
        linksLayout_->addSpacing(2);
        linksLayout_->addWidget(followButton(linksContent));
        linksCard_ =
            card(QStringLiteral("Links"), QStringLiteral("arrow.triangle.branch"), linksContent, nullptr);
    }
    auto *logContent = new QWidget();
    logLayout_ = new QVBoxLayout(logContent);
    logLayout_->setContentsMargins(0, 0, 0, 0);
    logLayout_->setSpacing(3);
    logCard_ = card(QStringLiteral("Activity"), QStringLiteral("list.bullet.indent"), logContent, nullptr);
    // Stays hidden until showLog finds an entry, so a page without activity shows no empty card.
    logCard_->hide();

    if (layout == Layout::proxied) {
        auto *content = new QWidget();
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        // proxyRows_ is set only in this arrangement, and showProxyCard, which uses it, runs only
        // while proxyCard_ is set.
        proxyRows_ = new KeyedRows(
            8, false, [this](const QString &key, QWidget *parent) { return proxyRow(key, parent); }, content);
        column->addWidget(proxyRows_);
        WrapLabel *note = footnote(routesFootnote(), SystemColor::secondaryLabel, content);
        note->setContentsMargins(0, 2, 0, 0);
        column->addWidget(note);
        proxyCard_ = card(QStringLiteral("Standing in for"), QStringLiteral("network"), content, body_);
        cards_->addWidget(proxyCard_);
    }
    if (layout == Layout::polled) {
        ControllerButtonsCard::Callbacks callbacks;
        callbacks.setCount = [this](int count) { wiring_->setCount(count); };
        callbacks.select = [this](qint64 number) { wiring_->select(number); };
        // Collects what the row editor needs at the moment it is asked for, so the editor sees the
        // present router, ports and links and not those from when the card was built.
        callbacks.editorInputs = [this](qint64 number) {
            ButtonRowInputs inputs;
            const QList<DeskButton> rows = wiring_->buttonRows();
            // Button numbers start at 1 while the list starts at 0: button 5 is rows[4]. A number
            // beyond the rows, possible when the count was lowered, gives row number -1 to mark
            // that the button is gone.
            if (number >= 1 && number <= rows.size())
                inputs.row = rows[number - 1];
            else
                inputs.row.number = -1;
            inputs.seats = PadAssignment::seats(store_.connections());
            inputs.routers = wiring_->routersForButtons();
            const auto router = wiring_->buttonsRouter();
            if (router)
                inputs.routerID = router->id;
            inputs.inputs = wiring_->routerInputs();
            inputs.outputs = wiring_->routerOutputs();
            if (const auto switcher = wiring_->switcherForButtons())
                inputs.switcherName = switcher->name;
            inputs.sources = wiring_->switcherSources();
            // The routing link is looked up for the chosen router, and its destination becomes the
            // default output. std::get throws if the link holds another action, so this relies on
            // routingLink returning route links only.
            if (const auto link =
                    wiring_->routingLink(router ? std::optional<QUuid>(router->id) : std::nullopt))
                inputs.defaultOutput = std::get<DeviceLink::Route>(link->action).destination;
            return inputs;
        };
        callbacks.editorActions = [this](qint64 number) {
            // Asked for at each choice: the route goes to the router the buttons use at that
            // moment, which the operator may have changed since the editor opened.
            const auto router = wiring_->buttonsRouter();
            const std::optional<QUuid> via = router ? std::optional<QUuid>(router->id) : std::nullopt;
            // An aggregate filled by position, so these four functions must stay in the order of
            // the fields of ButtonRowActions.
            return ButtonRowActions{
                [this, number](const PadAssignment::Seat &seat) { wiring_->assign(seat, number); },
                [this](const QUuid &id) { wiring_->switchRouter(id); },
                [this, number, via](const std::optional<DeskRouting::Route> &route) {
                    wiring_->setRoute(route, number, via);
                },
                [this, number](const std::optional<qint64> &source) { wiring_->setTally(source, number); },
            };
        };
        buttons_ = new ControllerButtonsCard(callbacks);
        auto *linkColumn = new QWidget();
        auto *stack = new QVBoxLayout(linkColumn);
        stack->setContentsMargins(0, 0, 0, 0);
        stack->setSpacing(14);
        stack->addWidget(linksCard_);
        stack->addWidget(logCard_);
        stack->addStretch();
        // The two columns get their parents here: the buttons card on one side, links and activity
        // on the other. body_ owns the whole, so clearing cards_ later takes down all of it except
        // the links card, which is moved out first.
        cards_->addWidget(new PanelColumns(14, {buttons_}, {linkColumn}, body_), 1);
        // Changing a widget's parent hides it, so the links card must be shown again after its
        // move. The same goes for the call at the end.
        linksCard_->show();
        return;
    }
    // The proxied and unavailable arrangements stack their cards in one column, with the proxy
    // card, when there is one, already above these.
    cards_->addWidget(linksCard_);
    cards_->addWidget(logCard_);
    cards_->addStretch();
    linksCard_->show();
}

// Rows are keyed by camera (and which copy of it, should a record list one camera twice), so the
// listener conditions that change with every panel report update the rows in place.
void ControllerView::showProxyCard(const Settings &settings)
{
    // Must be emptied before setKeys, because each row in the heard state adds its label again
    // while it updates. Left as it was, the list would gather the same labels at each report.
    agoLabels_.clear();
    // The rows read the settings and routes from these members when they update, so both must be
    // in place before setKeys.
    proxySettings_ = settings;
    proxyShown_.clear();
    QStringList keys;
    QMap<int, int> copies;
    for (const SonyProxyRoute &route : proxyRoutes(wiring_->record())) {
        // The suffix counts earlier rows with the same camera: cameras 2, 2 and 5 give the keys
        // 2#0, 2#1 and 5#0. Without it the two routes of camera 2 would share one key, and one of
        // them would be lost from the map.
        const QString key = QStringLiteral("%1#%2").arg(route.camera).arg(copies[route.camera]++);
        proxyShown_.insert(key, route);
        keys.append(key);
    }
    proxyRows_->setKeys(keys);
    // The rows have now reported their labels, which decides whether the ticker is needed. A
    // hidden page does not start it; showEvent does that later.
    if (agoLabels_.isEmpty())
        ticker_->stop();
    else if (isVisible() && !ticker_->isActive())
        ticker_->start();
}

// Returns the row's widget with a function that brings it up to date. The widgets are built once
// without values, and the function captures their pointers and the key, then looks up the route
// afresh at each call.
KeyedRows::Row ControllerView::proxyRow(const QString &key, QWidget *parent)
{
    auto *row = new RowFrame(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(10, 7, 10, 7);
    line->setSpacing(10);
    QLabel *camera = plainLabel(QString(), Font::vtBodyEmphasis(), SystemColor::label, row);
    camera->setMinimumWidth(26);
    camera->setAlignment(Qt::AlignRight | Qt::AlignTop);
    line->addWidget(camera, 0, Qt::AlignTop);
    auto *column = new QVBoxLayout();
    column->setSpacing(2);
    auto *addresses = new QHBoxLayout();
    addresses->setSpacing(6);
    const QFont mono = monospaced();
    // Italic marks these as notes about the route rather than addresses to type.
    QFont italicFootnote = Font::vtFootnote();
    italicFootnote.setItalic(true);
    QLabel *noAddress =
        plainLabel(QStringLiteral("no address set"), italicFootnote, SystemColor::tertiaryLabel, row);
    // The operator types this address into the panel's own set-up tool.
    QLabel *listen = oneLine(QString(), mono, SystemColor::secondaryLabel, row);
    QLabel *forward = oneLine(QString(), mono, SystemColor::tertiaryLabel, row);
    QLabel *listenOnly =
        plainLabel(QStringLiteral("listen only"), italicFootnote, SystemColor::tertiaryLabel, row);
    for (QLabel *label : {noAddress, listen, forward, listenOnly})
        addresses->addWidget(label);
    addresses->addStretch();
    column->addLayout(addresses);
    auto *state = new QHBoxLayout();
    state->setSpacing(6);
    auto *mark = new SymbolView(conditionSymbol(RouteCondition::Kind::offline), 11,
                                conditionTint(RouteCondition::Kind::offline), row);
    state->addWidget(mark, 0, Qt::AlignTop);
    WrapLabel *text = footnote(QString(), SystemColor::label, row);
    state->addWidget(text, 1);
    column->addLayout(state);
    WrapLabel *next = footnote(QString(), SystemColor::secondaryLabel, row);
    column->addWidget(next);
    line->addLayout(column, 1);
    return {row, [=, this] {
                const SonyProxyRoute route = proxyShown_.value(key);
                const bool connected = controller_.status().is<ConnectionStatus::Connected>();
                const RouteCondition condition = routeCondition(route, connected, proxySettings_);
                camera->setText(QString::number(route.camera));
                camera->setAccessibleName(QStringLiteral("Camera %1").arg(route.camera));
                noAddress->setVisible(route.listenHost.isEmpty());
                listen->setVisible(!route.listenHost.isEmpty());
                // The label is rewritten only when the host changed, so the copy support is not
                // attached again at each report. The tooltip serves for the comparison, as the
                // visible text may be cut.
                if (listen->toolTip() != route.listenHost) {
                    showOneLine(listen, route.listenHost);
                    vtCopyableAddress(listen, route.listenHost);
                }
                // A camera host of only spaces or tabs counts as none, and the row then says
                // "listen only" in place of an arrow and address.
                const bool forwards = !trimSpacesAndTabs(route.cameraHost).isEmpty();
                forward->setVisible(forwards);
                showOneLine(forward, QStringLiteral("→ ") + route.cameraHost);
                forward->setAccessibleName(QStringLiteral("forwards to ") + route.cameraHost);
                listenOnly->setVisible(!forwards);
                mark->setSymbol(conditionSymbol(condition.kind));
                mark->setColor(conditionTint(condition.kind));
                text->setText(conditionText(condition, Clock::now()));
                // Only this kind has a text that ages, so only these labels are handed to the
                // ticker.
                if (condition.kind == RouteCondition::Kind::heard)
                    agoLabels_.append({text, condition.heard});
                const std::optional<QString> step = nextStep(condition, route, proxySettings_);
                next->setVisible(step.has_value());
                next->setText(step.value_or(QString()));
            }};
}

void ControllerView::updateAgoLabels()
{
    const QDateTime now = Clock::now();
    // Rebuilds just the sentence from the stored time. The condition itself is not worked out
    // again here, which is left to the next refresh.
    for (const auto &[label, heard] : agoLabels_)
        label->setText(conditionText({RouteCondition::Kind::heard, {}, heard}, now));
}

void ControllerView::showButtons(std::optional<qint64> chosen, std::optional<qint64> live,
                                 std::optional<qint64> preview)
{
    ControllerButtonsCard::Inputs inputs;
    inputs.rows = wiring_->buttonRows();
    inputs.count = wiring_->padCameraCount();
    inputs.selected = chosen;
    inputs.live = live;
    inputs.preview = preview;
    // Passed along with the rows, because they can be listed from stored links while the panel is
    // offline.
    inputs.isConnected = controller_.status().is<ConnectionStatus::Connected>();
    inputs.unsure = wiring_->unsureAfterMove();
    buttons_->show(inputs);
}

// --- Links card

void ControllerView::showLinks()
{
    const QList<DeviceLink> &links = store_.links().links();
    QStringList names;
    // The sentences in the rows name devices, so a renamed, added or removed connection must
    // redraw them even if no link changed.
    for (const RouterConnection &record : store_.connections())
        names.append(record.id.toString() + record.name);
    // An empty list does not take the short way out. The remembered list starts empty as well, and
    // the first call has to run to the end to show the "No links yet" text and hide the rows.
    if (links == shownLinks_ && names == shownNames_ && !shownLinks_.isEmpty())
        return;
    shownLinks_ = links;
    shownNames_ = names;
    QStringList keys;
    for (const DeviceLink &link : links)
        keys.append(link.id.toString());
    noLinks_->setVisible(links.isEmpty());
    linkRows_->setVisible(!links.isEmpty());
    linkRows_->setKeys(keys);
    showDuplicates(links);
    showFollow();
}

// Returns a copy of the link as it is stored now, or nothing when it has been removed. The row
// buttons hold only an id and come here on each click, so they cannot act on an outdated version.
std::optional<DeviceLink> ControllerView::linkWith(const QUuid &id) const
{
    for (const DeviceLink &link : store_.links().links())
        if (link.id == id)
            return link;
    return std::nullopt;
}

QWidget *ControllerView::noLinks(QWidget *parent)
{
    auto *empty = new QWidget(parent);
    auto *column = new QVBoxLayout(empty);
    column->setContentsMargins(0, 6, 0, 6);
    column->setSpacing(6);
    column->addWidget(
        plainLabel(QStringLiteral("No links yet."), Font::vtBodyEmphasis(), SystemColor::label, empty));
    column->addWidget(
        footnote(QStringLiteral("A link makes something happen elsewhere when this panel changes — "
                                "route a camera on a router, or select it here when the switcher cuts."),
                 SystemColor::secondaryLabel, empty));
    return empty;
}

// The notice is made again only when the number of copies changes, not at each refresh.
void ControllerView::showDuplicates(const QList<DeviceLink> &links)
{
    // Each group keeps one link, so a group of 3 and a group of 2 make 2 + 1 = 3 surplus rules.
    int surplus = 0;
    for (const auto &group : duplicateGroups(links))
        surplus += int(group.size()) - 1;
    if (surplus == shownSurplus_)
        return;
    shownSurplus_ = surplus;
    // The old notice is hidden at once but deleted later, because the change in number may come
    // from a click on its own button.
    if (duplicates_) {
        duplicates_->hide();
        duplicates_->deleteLater();
        duplicates_ = nullptr;
    }
    if (surplus == 0)
        return;
    auto *remove = new QPushButton(vtLiteralMnemonics(removeDuplicatesTitle(surplus)));
    remove->setFont(Font::vtFootnote());
    connect(remove, &QPushButton::clicked, this, &ControllerView::removeDuplicates);
    duplicates_ = new VTNotice(VTNotice::Level::warning, duplicateTitle(surplus),
                               QStringLiteral("Copies of the same rule all fire at once and overwrite each "
                                              "other, so the rule behaves at random. Keeping the most "
                                              "recently saved of each."),
                               QStringLiteral("doc.on.doc"), remove, linksLayout_->parentWidget());
    // Placed by looking up the rows' position instead of by a fixed index, so the notice stays
    // right below them if the layout gains an item above.
    linksLayout_->insertWidget(linksLayout_->indexOf(linkRows_) + 1, duplicates_);
}

KeyedRows::Row ControllerView::linkRow(const QUuid &id, QWidget *parent)
{
    auto *row = new RowFrame(parent);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(10, 7, 10, 7);
    line->setSpacing(10);
    auto *toggle = new QCheckBox(row);
    // A click reaches the store through the current link, not one captured when the row was made,
    // so other edits to that link are not overwritten by the save.
    connect(toggle, &QCheckBox::toggled, this, [this, id](bool on) {
        if (const auto link = linkWith(id))
            setEnabled(*link, on);
    });
    line->addWidget(toggle);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(1);
    // Squeezed by the column rather than widening it, the name wraps as the rule does: at the
    // smallest window it reads whole beside the Buttons card's note.
    auto *name = new WrapLabel(QString(), row);
    name->setFont(Font::vtBodyEmphasis());
    WrapLabel *sentence = footnote(QString(), SystemColor::secondaryLabel, row);
    // A row given more height than its lines keeps the name on the sentence, the two centred.
    texts->addWidget(name, 0, Qt::AlignBottom);
    texts->addWidget(sentence, 0, Qt::AlignTop);
    line->addLayout(texts, 1);
    WrapLabel *onButtons =
        footnote(QStringLiteral("set on the Buttons card"), SystemColor::secondaryLabel, row);
    // Two short lines, so the link's name and sentence keep the row's width.
    onButtons->setFixedWidth(
        QFontMetrics(Font::vtFootnote()).horizontalAdvance(QStringLiteral("Buttons card")) + 4);
    line->addWidget(onButtons);
    auto *edit = new QToolButton(row);
    edit->setText(QStringLiteral("Edit"));
    edit->setAutoRaise(true);
    connect(edit, &QToolButton::clicked, this, [this, id] {
        if (const auto link = linkWith(id))
            openEditor(*link);
    });
    line->addWidget(edit);
    auto *trash = new QToolButton(row);
    trash->setIcon(SymbolIcon::icon(QStringLiteral("trash"), VTColor::fault));
    trash->setAutoRaise(true);
    connect(trash, &QToolButton::clicked, this, [this, id] {
        if (const auto link = linkWith(id))
            askToDelete(*link);
    });
    line->addWidget(trash);
    return {row, [=, this] {
                const std::optional<DeviceLink> link = linkWith(id);
                // The link may have been removed between the change and this update; the row then
                // keeps its last texts until its key is dropped.
                if (!link)
                    return;
                {
                    // setChecked emits toggled when the state changes. Unblocked, merely showing a
                    // stored state would save the link again and rearm the engine.
                    const QSignalBlocker quiet(toggle);
                    toggle->setChecked(link->isEnabled);
                }
                toggle->setAccessibleName(link->name);
                name->setText(link->name);
                vtForeground(name, link->isEnabled ? SystemColor::label : SystemColor::tertiaryLabel);
                sentence->setText(ruleSentence(*link, store_.connections()));
                // Route links are set on the Buttons card, so their rows show that note in place
                // of the Edit button. They can still be switched off or deleted here.
                const bool routes = std::holds_alternative<DeviceLink::Route>(link->action);
                onButtons->setVisible(routes);
                edit->setVisible(!routes);
                edit->setAccessibleName(QStringLiteral("Edit ") + link->name);
                trash->setAccessibleName(QStringLiteral("Delete ") + link->name);
            }};
}

QWidget *ControllerView::followButton(QWidget *parent)
{
    // A frame rather than a push button, so that its wrapped description sets its height.
    auto *button = new QFrame(parent);
    // A plain frame takes no focus by default; without this the keys handled in eventFilter would
    // never arrive.
    button->setFocusPolicy(Qt::StrongFocus);
    button->setCursor(Qt::PointingHandCursor);
    button->setAccessibleName(LinkRecipes::title(LinkRecipe::followSwitcher));
    // This property is how eventFilter recognises the frame. The object name set below serves the
    // style sheet, whose rule is thereby kept from the labels inside.
    button->setProperty("followButton", true);
    button->installEventFilter(this);
    button->setObjectName(QStringLiteral("followButton"));
    FocusRingView::attach(button, 10);
    followAppearance(button, [button] {
        button->setStyleSheet(
            QStringLiteral("#followButton { background: %1; border-radius: 10px; }")
                .arg(DesignEnv::current().color(SystemColor::quaternaryLabel, 0.35).name(QColor::HexArgb)));
    });
    auto *line = new QHBoxLayout(button);
    line->setContentsMargins(10, 7, 10, 7);
    line->setSpacing(10);
    auto *symbol =
        new SymbolView(LinkRecipes::symbol(LinkRecipe::followSwitcher), 14, SystemColor::accent, button);
    symbol->setFixedWidth(16);
    line->addWidget(symbol);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(1);
    texts->addWidget(plainLabel(LinkRecipes::title(LinkRecipe::followSwitcher), Font::vtBodyEmphasis(),
                                SystemColor::label, button));
    texts->addWidget(
        footnote(LinkRecipes::explanation(LinkRecipe::followSwitcher), SystemColor::secondaryLabel, button));
    line->addLayout(texts, 1);
    followCount_ = plainLabel(QString(), Font::vtFootnote(), VTColor::online, button);
    line->addWidget(followCount_);
    followMark_ = new SymbolView(QStringLiteral("plus"), 11, SystemColor::tertiaryLabel, button);
    line->addWidget(followMark_);
    return button;
}

// Three states: no link shows a plus and no count, one shows "added" with a pencil, and more show
// the number of copies in the warning colour. For no link the count's text is still set, but it is
// hidden.
void ControllerView::showFollow()
{
    const qsizetype matches = followLinks().size();
    followCount_->setVisible(matches > 0);
    followCount_->setText(matches == 1 ? QStringLiteral("added") : QStringLiteral("%1 copies").arg(matches));
    vtStatusInk(followCount_, matches == 1 ? VTColor::online : VTColor::warning);
    followMark_->setSymbol(matches == 0 ? QStringLiteral("plus") : QStringLiteral("pencil"));
}

bool ControllerView::eventFilter(QObject *watched, QEvent *event)
{
    // Events of other watched objects are passed on untouched.
    if (!watched->property("followButton").toBool())
        return QWidget::eventFilter(watched, event);
    const auto *key = event->type() == QEvent::KeyPress ? static_cast<QKeyEvent *>(event) : nullptr;
    // The frame has no clicked signal, so a mouse release, Space or Return stands for a click.
    const bool pressed = event->type() == QEvent::MouseButtonRelease ||
        (key && (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return));
    if (!pressed)
        return QWidget::eventFilter(watched, event);
    // With a link already there the first one is opened for editing, so pressing the button again
    // does not add another copy. A new link is only handed to the editor here and not saved.
    const QList<DeviceLink> found = followLinks();
    openEditor(found.isEmpty() ? newLink(LinkRecipe::followSwitcher) : found.first());
    return true;
}

void ControllerView::showLog()
{
    LinkEngine *links = engine();
    // At most 12 entries from the front of the engine's log are shown, and none while there is no
    // engine.
    const QList<LinkEvent> log = links ? links->log().mid(0, 12) : QList<LinkEvent>{};
    // Set before the early return, because arrange makes a hidden card and an unchanged empty log
    // must leave it hidden.
    logCard_->setVisible(!log.isEmpty());
    if (log == shownLog_)
        return;
    shownLog_ = log;
    // A cut adds an entry and moves every other one down: the rows stay and take new texts,
    // rather than twelve rows being built again twenty times a second.
    QWidget *content = logLayout_->parentWidget();
    // Rows are only ever added, up to the 12 entries taken above, and then reused. If the log gets
    // shorter, the loop below hides the spare ones instead of deleting them.
    while (logRows_.size() < log.size()) {
        LogRow made;
        made.box = new QWidget(content);
        auto *line = new QHBoxLayout(made.box);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(8);
        made.time = plainLabel(QString(), Font::vtNumeric(), SystemColor::tertiaryLabel, made.box);
        line->addWidget(made.time, 0, Qt::AlignTop);
        QFont medium = Font::vtFootnote();
        medium.setWeight(QFont::Medium);
        made.name = plainLabel(QString(), medium, SystemColor::secondaryLabel, made.box);
        line->addWidget(made.name, 0, Qt::AlignTop);
        made.detail = footnote(QString(), SystemColor::secondaryLabel, made.box);
        line->addWidget(made.detail, 1);
        logLayout_->addWidget(made.box);
        logRows_.append(made);
    }
    for (qsizetype i = 0; i < logRows_.size(); ++i) {
        const LogRow &row = logRows_[i];
        row.box->setVisible(i < log.size());
        if (i >= log.size())
            continue;
        const LinkEvent &event = log[i];
        row.time->setText(timeOfDay(event.at));
        row.name->setText(
            QFontMetrics(row.name->font()).elidedText(event.linkName.simplified(), Qt::ElideRight, 260));
        row.name->setToolTip(event.linkName);
        row.detail->setText(event.detail);
        // Set for each entry, not just for failures, since a reused row may still carry the colour
        // of the entry it showed before.
        vtForeground(row.detail, event.isFailure ? VTColor::fault : SystemColor::secondaryLabel);
    }
}

// --- Actions

void ControllerView::openEditor(const DeviceLink &link)
{
    // Remembers the link behind the open sheet until the presenter reports that it was cleared.
    editing_ = link;
    // The link is captured by value, so the editor gets this version even if the store's list
    // changes before the dialog is made.
    presenter_->present(QStringLiteral("Controller/LinkEditor"), [this, link](QWidget *window) -> QDialog * {
        return new LinkEditor(store_, wiring_->record(), link, engine(), window);
    });
}

void ControllerView::askToDelete(const DeviceLink &link)
{
    // An earlier question is closed first. Its finished handler clears deletingLink_, so closing
    // it after the next line would wipe out the link just stored there.
    if (alert_)
        alert_->close();
    deletingLink_ = link;
    alert_ = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Delete “") + link.name + QStringLiteral("”?"),
        QStringLiteral("Delete “") + link.name + QStringLiteral("”?"), QMessageBox::NoButton, this);
    alert_->setTextFormat(Qt::PlainText);
    alert_->setInformativeText(QStringLiteral("This link cannot be recovered."));
    alert_->setWindowModality(Qt::WindowModal);
    alert_->setAttribute(Qt::WA_DeleteOnClose);
    QPushButton *remove = alert_->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    QPushButton *cancel = alert_->addButton(QMessageBox::Cancel);
    // Return and Escape both lead to Cancel, so a deletion takes a deliberate choice of the Delete
    // button.
    alert_->setDefaultButton(cancel);
    alert_->setEscapeButton(cancel);
    QMessageBox *box = alert_;
    connect(box, &QMessageBox::finished, this, [this, box, remove] {
        // The clicked button is compared, because the result code of a QMessageBox has no fixed
        // meaning for a button with custom text. confirmDelete needs deletingLink_, which is why
        // the reset follows it.
        if (box->clickedButton() == remove)
            confirmDelete();
        deletingLink_.reset();
    });
    // open returns at once and blocks only this window; the answer arrives through finished.
    alert_->open();
}

void ControllerView::confirmDelete()
{
    if (!deletingLink_)
        return;
    // A copy, as the lamps are cleared and the link removed before the member is reset.
    const DeviceLink link = *deletingLink_;
    // The lamps go dark before the rule is removed. Once the rule is gone, nothing in the store
    // says any more which lamps it was driving.
    if (LinkEngine *links = engine())
        links->clearLamps(link, store_, QStringLiteral("Rule deleted"));
    store_.links().remove(link.id);
    deletingLink_.reset();
}

void ControllerView::setEnabled(const DeviceLink &link, bool on)
{
    LinkEngine *links = engine();
    // Only switching off clears lamps, and it does so with the link as it was while enabled.
    // Switching on leaves the lamps to the engine.
    if (!on && links)
        links->clearLamps(link, store_, QStringLiteral("Rule switched off"));
    DeviceLink changed = link;
    changed.isEnabled = on;
    store_.links().save(changed);
    // Comes after the save, so that the engine starts again from the stored links with the new
    // state in them.
    if (links)
        links->rearm();
}

void ControllerView::removeDuplicates()
{
    LinkEngine *links = engine();
    // The surplus is worked out as a list of copies before the first removal, so the loop is not
    // disturbed as the store's own list shrinks. The groups are formed afresh at the click and not
    // taken from the notice.
    for (const DeviceLink &copy : surplusCopies(duplicateGroups(store_.links().links()), store_.links())) {
        // Each copy's lamps are cleared before it leaves the store, as in confirmDelete.
        if (links)
            links->clearLamps(copy, store_, QStringLiteral("Duplicate removed"));
        store_.links().remove(copy.id);
    }
    // Once after the loop is enough: the rules that were kept take effect again together, after
    // all surplus copies are gone.
    if (links)
        links->rearm();
}

void ControllerView::clearAllTally()
{
    // Without an engine the click does nothing.
    if (LinkEngine *links = engine())
        links->clearAllLamps(store_);
}

#include "moc_ControllerView.cpp"
