/*
 * Builds the cards of the panel once and then follows the controller's settings map. Each change
 * runs refresh, which shows the lamps, replaces unitRows_ and passes the titles to rows_ as keys;
 * unitRow makes the row for a title, and the closure it returns looks that title up in unitRows_
 * again. So unitRows_ has to be current before the keys are set. arrange puts the cards into
 * columns and runs again only when the output card comes or goes.
 */
#include "ui/devices/MediaPlayerView.h"

#include "control/RouterController.h"
#include "ui/design/CardScroll.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/KeyedRows.h"
#include "ui/design/PanelColumns.h"
#include "ui/design/SettingRow.h"
#include "ui/design/SymbolIcon.h"
#include "ui/devices/CaptureOutputCard.h"
#include "ui/devices/CapturePanel.h"
#include "ui/devices/CaptureRules.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QVBoxLayout>

// lampBox_ is passed to CapturePanel::lamps before the body runs, and the body uses it as the box
// of the status card. Members are initialised in the order the class declares them, so lampBox_
// has to stay declared above lamps_, or its own nullptr initialiser would run afterwards and wipe
// it.
MediaPlayerView::MediaPlayerView(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , lamps_(CapturePanel::lamps(lampBox_))
{
    setObjectName(QStringLiteral("mediaPlayerView"));
    stack_ = CapturePanel::content(CapturePanel::page(*this, parent));
    stack_->addWidget(CapturePanel::statusCard(tr("Status"), lampBox_));
    auto *unit = new QWidget;
    auto *rows = new QVBoxLayout(unit);
    rows->setContentsMargins(0, 0, 0, 0);
    rows_ = new KeyedRows(
        2, false, [this](const QString &title, QWidget *parent) { return unitRow(title, parent); }, unit);
    rows->addWidget(rows_);
    rows->addStretch(1);
    unitCard_ = CapturePanel::card(tr("Unit"), QStringLiteral("info.circle"), new CardScroll(unit));
    outputCard_ = new CaptureOutputCard(controller_);
    CapturePanel::park(outputCard_, this);
    setupCard_ = CapturePanel::card(tr("Setup"), QStringLiteral("slider.horizontal.3"), setupCard());
    // The first refresh needs all three cards in place, because it ends in arrange.
    refresh();
    connect(&controller_, &RouterController::changed, this, &MediaPlayerView::refresh);
}

QString MediaPlayerView::setupUtility(const QString &configured)
{
    const QFileInfo file(configured);
    // An absolute path keeps the later start independent of the working directory; a folder, a
    // missing file or a file without execute permission gives the empty string.
    return !configured.isEmpty() && file.isFile() && file.isExecutable() ? file.absoluteFilePath()
                                                                         : QString();
}

QStringList MediaPlayerView::unitRowTitles() const
{
    return rows_->keys();
}

// One row per fact of the unit, kept while the unit reports it; its value follows in place.
KeyedRows::Row MediaPlayerView::unitRow(const QString &title, QWidget *parent)
{
    // Looks the title up afresh on each call and gives an empty row once the unit no longer
    // reports it. The returned closure holds a copy of this lambda, so it stays usable after
    // unitRow has returned.
    const auto now = [this, title] {
        for (const auto &row : std::as_const(unitRows_))
            if (row.title == title)
                return row;
        return CaptureRules::UnitRow{};
    };
    auto *line = new QWidget(parent);
    auto *column = new QVBoxLayout(line);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    QFrame *divider = DeviceStyle::divider(line);
    column->addWidget(divider);
    QLabel *value = DeviceStyle::valueLabel(nullptr);
    QFont font = Font::vtBody();
    if (title == QStringLiteral("Unit"))
        font.setFamily(DesignFonts::monospacedFamily());
    value->setFont(font);
    DeviceStyle::tone(value, SystemColor::secondaryLabel);
    const CaptureRules::UnitRow first = now();
    auto *row = new SettingRow(title, first.symbol, first.footnote, value);
    column->addWidget(row);
    // Value and footnote follow the unit here; the symbol stays as it was when the row was made.
    // The first row has no divider above it, except when it is Plays from.
    return {line, [this, title, divider, value, row, now] {
                const CaptureRules::UnitRow shown = now();
                divider->setVisible(rows_->keys().indexOf(title) > 0 ||
                                    title == QStringLiteral("Plays from"));
                DeviceStyle::setElided(value, shown.value);
                row->footnoteLabel()->setText(shown.footnote);
            }};
}

// The cards stay for the panel's life; only whether the output card is there moves them.
void MediaPlayerView::arrange(bool withOutput)
{
    showsOutputCard_ = withOutput;
    QList<QWidget *> trailing;
    if (withOutput)
        trailing.append(outputCard_);
    trailing.append(setupCard_);
    cards_ = CapturePanel::arrange(cards_, {unitCard_}, trailing);
    stack_->addWidget(cards_, 1);
    if (!withOutput)
        CapturePanel::park(outputCard_, this);
}

QWidget *MediaPlayerView::setupCard()
{
    auto *box = new QWidget;
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    setup_ = nullptr;
    // Looked up once, while the panel is built; without a utility setup_ stays null, and so does
    // what setupButton returns.
    const QString utility = setupUtility(QStringLiteral(VANTREL_MEDIA_PLAYER_SETUP));
    if (!utility.isEmpty()) {
        setup_ = new QPushButton(SymbolIcon::icon(QStringLiteral("slider.horizontal.3")),
                                 tr("Open Media Player Setup"), box);
        vtGlassButtonStyle(setup_, false);
        setup_->setToolTip(tr("Blackmagic's own utility, installed with Desktop Video."));
        // Started as a program of its own, without a shell; nothing waits for it.
        connect(setup_, &QPushButton::clicked, this, [utility] { QProcess::startDetached(utility, {}); });
        stack->addWidget(setup_);
    }
    auto *note = new QLabel(
        tr("Name, language, audio levels and the desktop outputs live in Blackmagic's Media Player Setup."),
        box);
    vtFootnoteStyle(note);
    stack->addWidget(note);
    stack->addStretch(1);
    return box;
}

void MediaPlayerView::refresh()
{
    const auto &config = controller_.deviceConfig().raw;
    CapturePanel::showLamps(lamps_, lampBox_, CaptureRules::lamps(config, controller_.isConnected(), true));
    unitRows_ = CaptureRules::unitRows(config, CaptureRules::transportWord(controller_.connection()));
    QStringList titles;
    for (const auto &row : std::as_const(unitRows_))
        titles.append(row.title);
    rows_->setKeys(titles);
    const bool withOutput = !CaptureOutputCard::rows(config).isEmpty();
    // On the first run cards_ is null, which forces an arrangement even when withOutput is false
    // and so equals the initial showsOutputCard_.
    if (!cards_ || withOutput != showsOutputCard_)
        arrange(withOutput);
}

#include "moc_MediaPlayerView.cpp"
