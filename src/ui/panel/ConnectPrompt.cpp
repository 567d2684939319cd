/*
 * Shows a device's symbol, name, kind and address, what went wrong with its connection, and
 * buttons to connect or cancel, change settings and report. The constructor builds the column
 * once; refresh then fills it whenever the controller changes, replacing the status pill and
 * adding or removing the report button as needed. The static functions work out the texts from the
 * controller alone, so the sentence on screen and the message of a report both come from
 * promptDetail. Pill, editor and report button depend on ViewServices and are left out where it
 * has none.
 */
#include "ui/panel/ConnectPrompt.h"

#include "control/RouterController.h"
#include "registry/ConnectionStore.h"
#include "registry/EditorTarget.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/ViewServices.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The vendor whose symbol names the device: what a simulator imitates, else the record's own.
RouterVendor displayVendor(const RouterConnection &record)
{
    // A simulator that imitates nothing in particular keeps the simulator's own symbol.
    if (record.vendor == RouterVendor::simulator)
        return record.simulates.value_or(RouterVendor::simulator);
    return record.vendor;
}

// Blue, purple, orange, red and green come from the current system colours; the other tints are
// fixed values, the same in every scheme. There is no default case, so compilers that check
// switches can point out a tint added later.
QColor tintColor(Tint tint)
{
    switch (tint) {
    case Tint::blue:
        return SystemColors::current(SystemColor::blue);
    case Tint::purple:
        return SystemColors::current(SystemColor::purple);
    case Tint::teal:
        return QColor(48, 176, 199);
    case Tint::indigo:
        return QColor(88, 86, 214);
    case Tint::mint:
        return QColor(0, 199, 190);
    case Tint::orange:
        return SystemColors::current(SystemColor::orange);
    case Tint::cyan:
        return QColor(50, 173, 230);
    case Tint::pink:
        return QColor(255, 45, 85);
    case Tint::yellow:
        return QColor(255, 204, 0);
    case Tint::red:
        return SystemColors::current(SystemColor::red);
    case Tint::green:
        return SystemColors::current(SystemColor::green);
    case Tint::gray:
        return QColor(142, 142, 147);
    case Tint::brown:
        return QColor(162, 132, 94);
    }
    return SystemColors::current(SystemColor::accent);
}

// An accent is either a custom colour or a named tint. The custom one's parts go to Qt unchanged,
// so they must be fractions from 0 to 1, the hue included: 0.5 is 180 degrees.
QColor accentOf(const RouterConnection &record)
{
    const AccentColor accent = record.accentColor();
    if (const auto *hsb = std::get_if<HsbColor>(&accent))
        return QColor::fromHsvF(float(hsb->hue), float(hsb->saturation), float(hsb->brightness),
                                float(hsb->alpha));
    return tintColor(std::get<Tint>(accent));
}

bool isConnecting(const RouterController &controller)
{
    return controller.status().is<ConnectionStatus::Connecting>();
}

} // namespace

// `store` may be null, which leaves out the settings button. The controller, and the store if
// given, must outlive the prompt, as the button handlers use them later.
ConnectPrompt::ConnectPrompt(RouterController &controller, ConnectionStore *store, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , symbol_(new SymbolView(QString(), 44, SystemColor::accent, this))
    , title_(new QLabel(this))
    , kindLine_(new QLabel(this))
    , lost_(new QLabel(this))
    , detail_(new QLabel(this))
    , connect_(new QPushButton(this))
    , column_(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("connectPrompt"));
    // Together with the stretch added last, this keeps the content centred vertically.
    column_->addStretch(1);
    column_->setSpacing(10);
    column_->addWidget(symbol_, 0, Qt::AlignHCenter);
    QFont titleFont = Font::vtTitle();
    // This relies on the title font being sized in pixels: a font sized in points reports -1 here,
    // which would give a size of 3.
    titleFont.setPixelSize(titleFont.pixelSize() + 4);
    title_->setFont(titleFont);
    title_->setAlignment(Qt::AlignCenter);
    title_->setTextInteractionFlags(Qt::NoTextInteraction);
    // A device's name, address and failure are shown as they are, whatever characters they hold.
    for (QLabel *label : {title_, kindLine_, lost_, detail_})
        label->setTextFormat(Qt::PlainText);
    column_->addWidget(title_);
    kindLine_->setAlignment(Qt::AlignCenter);
    vtForeground(kindLine_, SystemColor::secondaryLabel);
    column_->addWidget(kindLine_);
    if (const auto &pill = ViewServices::shared().statusPill) {
        // The pill is made for one status; the status is remembered so that refresh can tell when
        // it needs another.
        pillStatus_ = controller.status();
        pill_ = pill(pillStatus_, this);
        column_->addWidget(pill_, 0, Qt::AlignHCenter);
    }
    lost_->setFont(Font::vtSupport());
    lost_->setAlignment(Qt::AlignCenter);
    lost_->setWordWrap(true);
    vtForeground(lost_, SystemColor::secondaryLabel);
    lost_->hide();
    column_->addWidget(lost_);
    detail_->setFont(Font::vtSupport());
    detail_->setAlignment(Qt::AlignCenter);
    detail_->setWordWrap(true);
    vtStatusInk(detail_, SystemColor::red);
    column_->addWidget(detail_);

    auto *actions = actions_ = new QHBoxLayout;
    actions->setSpacing(12);
    actions->addStretch(1);
    actions->addWidget(connect_);
    vtGlassButtonStyle(connect_, true);
    connect(connect_, &QPushButton::clicked, this, [this] {
        // Decided at the press: a press while connecting cancels, any other connects.
        if (isConnecting(controller_))
            controller_.disconnect();
        else
            controller_.connect();
    });
    // An empty title means that the device has no settings to offer here.
    const QString settings = settingsTitle(controller);
    // The device editor opens through its view; without it the action is left out.
    if (store && ViewServices::shared().deviceEditor && !settings.isEmpty()) {
        // The icon is chosen by comparing the translated title, so this text must stay identical
        // to the one in settingsTitle; otherwise network devices would get the gear.
        const bool local = settings != tr("Change Address…");
        settings_ =
            new QPushButton(SymbolIcon::icon(local ? QStringLiteral("gearshape") : QStringLiteral("network")),
                            settings, this);
        vtGlassButtonStyle(settings_, false);
        actions->addWidget(settings_);
        // The record is read at the press, so the editor opens on the connection as it is then.
        connect(settings_, &QPushButton::clicked, this, [this, store] {
            store->setEditorTarget(EditorTarget{EditorTarget::Existing{controller_.connection()}});
        });
    }
    // Has to stay the last item of the row, because refresh inserts the report button just before
    // it.
    actions->addStretch(1);
    column_->addSpacing(6);
    column_->addLayout(actions);
    column_->addStretch(1);
    column_->setContentsMargins(24, 24, 24, 24);
    connect(&controller_, &RouterController::changed, this, &ConnectPrompt::refresh);
    // The device's accent is a colour of the scheme.
    followAppearance(this, [this] { refresh(); });
}

// Gives the first reason found: the message of a failed status, the last error, the last dial
// failure, then why the connection was lost. A failed status with an empty message falls through
// to the next, so it does not hide a reason recorded elsewhere. With none of them the result is
// empty, and refresh hides the line.
std::optional<QString> ConnectPrompt::promptDetail(const RouterController &controller)
{
    if (const auto *failed = std::get_if<ConnectionStatus::Failed>(&controller.status().value);
        failed && !failed->message.isEmpty())
        return failed->message;
    if (controller.lastError())
        return controller.lastError();
    if (controller.lastDialFailure())
        return controller.lastDialFailure();
    return controller.lostBecause();
}

// Gives the loss a line of its own only when the detail says something else. After a loss alone,
// promptDetail already returns it and this gives nothing; if a redial then fails, the detail
// becomes the dial failure and the loss moves to this line.
std::optional<QString> ConnectPrompt::lossLine(const RouterController &controller)
{
    const std::optional<QString> &lost = controller.lostBecause();
    if (!lost || lost->isEmpty() || promptDetail(controller) == lost)
        return std::nullopt;
    return lost;
}

// Prefers the failure the controller recorded, but replaces its message with the sentence on
// screen, so the report says what the user saw. With nothing recorded it describes a general
// connection failure with an empty correlation.
QVariantMap ConnectPrompt::reportContext(const RouterController &controller)
{
    const std::optional<QString> detail = promptDetail(controller);
    if (const auto &recorded = controller.lastReportable()) {
        QVariantMap context = ReportButtonRequest::contextOf(*recorded);
        context.insert(QStringLiteral("message"), detail.value_or(recorded->message));
        return context;
    }
    QVariantMap context{{QStringLiteral("source"), QStringLiteral("error")}};
    context.insert(QStringLiteral("errorCategory"), QStringLiteral("device"));
    context.insert(QStringLiteral("errorCode"), QStringLiteral("connect.failed"));
    context.insert(QStringLiteral("operation"), QStringLiteral("connect"));
    context.insert(QStringLiteral("correlationID"), QString());
    context.insert(QStringLiteral("message"), detail.value_or(QString()));
    context.insert(QStringLiteral("deviceKind"), RouterVendors::displayName(controller.connection().vendor));
    return context;
}

QString ConnectPrompt::settingsTitle(const RouterController &controller)
{
    switch (controller.connection().vendor) {
    case RouterVendor::blackmagicCapture:
        return {};
    case RouterVendor::simulator:
    case RouterVendor::deckGroup:
    case RouterVendor::hyperDeckTransport:
    case RouterVendor::blackmagicMediaPlayer:
        // No network address to change.
        return tr("Device Settings…");
    // A vendor not listed above is taken to have a network address, so a new one without an
    // address needs its own case.
    default:
        return tr("Change Address…");
    }
}

// May run any number of times: texts and colours are simply set again, while the pill and the
// report button are touched only when they have to change.
void ConnectPrompt::refresh()
{
    const RouterConnection &record = controller_.connection();
    symbol_->setSymbol(RouterVendors::symbol(displayVendor(record)));
    symbol_->setFixedColor(accentOf(record));
    title_->setText(record.name);
    kindLine_->setText(record.typeLabel() + QStringLiteral(" · ") + record.endpointDescription());
    if (pill_ && pillStatus_ != controller_.status()) {
        pillStatus_ = controller_.status();
        // Deleted before the position is looked up, since deleting a widget also takes it out of
        // its layout. The pill sits at 4 and the loss line at 5; after the deletion the loss line
        // is at 4, and the new pill goes in there, in the old one's place.
        delete pill_;
        pill_ = ViewServices::shared().statusPill(controller_.status(), this);
        column_->insertWidget(column_->indexOf(lost_), pill_, 0, Qt::AlignHCenter);
    }
    const bool connecting = isConnecting(controller_);
    // Text and icon follow the same test as the click handler, so the label names what a press
    // will do.
    connect_->setText(connecting ? tr("Cancel") : tr("Connect"));
    connect_->setIcon(SymbolIcon::icon(connecting ? QStringLiteral("xmark") : QStringLiteral("bolt.fill"),
                                       SystemColor::white));
    const std::optional<QString> lost = lossLine(controller_);
    lost_->setText(lost.value_or(QString()));
    // A hidden label takes no room in the column, so an absent reason leaves no gap.
    lost_->setVisible(lost.has_value());
    const std::optional<QString> detail = promptDetail(controller_);
    detail_->setText(detail.value_or(QString()));
    detail_->setVisible(detail.has_value());

    // The report button stays while a failure is shown, and reads the failure it reports when it
    // is pressed: a second failure with the same sentence has its own correlation and time.
    const auto &makeReport = ViewServices::shared().reportButton;
    if (report_ && !detail) {
        delete report_;
        // Cleared so that the next failure makes a new button and the deleted one is not used
        // again.
        report_ = nullptr;
    }
    if (!report_ && detail && makeReport) {
        ReportButtonRequest request;
        request.kind = QStringLiteral("bug");
        request.contextWhenPressed = [this] { return reportContext(controller_); };
        request.title = tr("Report This Issue…");
        report_ = makeReport(request, this);
        vtGlassButtonStyle(report_, false);
        // One before the end, ahead of the closing stretch: with stretch, connect, settings and
        // stretch the count is 4, and the button goes in at 3, right after the settings.
        actions_->insertWidget(actions_->count() - 1, report_);
    }
}

#include "moc_ConnectPrompt.cpp"
