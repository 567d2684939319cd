#include "ui/devices/MediaPlayerView.h"

#include "control/RouterController.h"
#include "ui/design/CardScroll.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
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

MediaPlayerView::MediaPlayerView(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
{
    setObjectName(QStringLiteral("mediaPlayerView"));
    page_ = CapturePanel::page(*this, parent);
    refresh();
    connect(&controller_, &RouterController::changed, this, &MediaPlayerView::refresh);
}

QString MediaPlayerView::setupUtility(const QString &configured)
{
    const QFileInfo file(configured);
    return !configured.isEmpty() && file.isFile() && file.isExecutable() ? file.absoluteFilePath()
                                                                         : QString();
}

MediaPlayerView::Shape MediaPlayerView::shapeNow() const
{
    const auto &config = controller_.deviceConfig().raw;
    Shape shape;
    for (const auto &lamp : CaptureRules::lamps(config, controller_.isConnected(), true))
        shape.lamps.append(lamp.title);
    for (const auto &row :
         CaptureRules::unitRows(config, CaptureRules::transportWord(controller_.connection())))
        shape.rows.append(row.title + QLatin1Char('=') + row.value);
    shape.outputCard = !CaptureOutputCard::rows(config).isEmpty();
    return shape;
}

QStringList MediaPlayerView::unitRowTitles() const
{
    QStringList titles;
    for (const QString &row : shape_.rows)
        titles.append(row.section(QLatin1Char('='), 0, 0));
    return titles;
}

void MediaPlayerView::rebuild()
{
    QVBoxLayout *stack = CapturePanel::renew(content_);
    stack->addWidget(CapturePanel::statusCard(tr("Status"), shape_.lamps, lamps_));

    auto *unit = new QWidget;
    auto *rows = new QVBoxLayout(unit);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(2);
    const auto &config = controller_.deviceConfig().raw;
    for (const auto &row :
         CaptureRules::unitRows(config, CaptureRules::transportWord(controller_.connection()))) {
        if (!rows->isEmpty() || row.title == QStringLiteral("Plays from"))
            rows->addWidget(DeviceStyle::divider(unit));
        QLabel *value = DeviceStyle::valueLabel(nullptr);
        QFont font = Font::vtBody();
        if (row.title == QStringLiteral("Unit"))
            font.setFamily(DesignFonts::monospacedFamily());
        value->setFont(font);
        DeviceStyle::tone(value, SystemColor::secondaryLabel);
        DeviceStyle::setElided(value, row.value);
        rows->addWidget(new SettingRow(row.title, row.symbol, row.footnote, value));
    }
    rows->addStretch(1);
    QList<QWidget *> trailing;
    if (shape_.outputCard)
        trailing.append(new CaptureOutputCard(controller_));
    trailing.append(CapturePanel::card(tr("Setup"), QStringLiteral("slider.horizontal.3"), setupCard()));
    auto *columns = new PanelColumns(
        14, {CapturePanel::card(tr("Unit"), QStringLiteral("info.circle"), new CardScroll(unit))}, trailing);
    stack->addWidget(columns, 1);
    page_->addWidget(content_);
}

QWidget *MediaPlayerView::setupCard()
{
    auto *box = new QWidget;
    auto *stack = new QVBoxLayout(box);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(8);
    setup_ = nullptr;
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
    const Shape now = shapeNow();
    if (!built_ || now != shape_) {
        shape_ = now;
        built_ = true;
        rebuild();
    }
    CapturePanel::showLamps(
        lamps_, CaptureRules::lamps(controller_.deviceConfig().raw, controller_.isConnected(), true));
}

#include "moc_MediaPlayerView.cpp"
