#include "ui/design/DesignGallery.h"

#include "ui/design/CardScroll.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/ErrorBanner.h"
#include "ui/design/Font.h"
#include "ui/design/LayoutPicker.h"
#include "ui/design/MatrixChrome.h"
#include "ui/design/MatrixZoomControl.h"
#include "ui/design/NumericText.h"
#include "ui/design/PanelColumns.h"
#include "ui/design/PulseRing.h"
#include "ui/design/RouterCard.h"
#include "ui/design/SettingRow.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/StatusLamp.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTNotice.h"
#include "ui/design/VTWrapLayout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// The four status colours over their light and dark inks.
class Swatches : public QWidget {
public:
    explicit Swatches(QWidget *parent)
        : QWidget(parent)
    {
        setFixedSize(4 * 64, 44);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const DesignEnv env = DesignEnv::current();
        const SystemColor hues[] = {VTColor::online, VTColor::warning, VTColor::fault, VTColor::present};
        for (int i = 0; i < 4; ++i) {
            const QRectF box(i * 64 + 2, 2, 58, 22);
            painter.setPen(Qt::NoPen);
            painter.setBrush(env.color(hues[i]));
            painter.drawRoundedRect(box, 5, 5);
            painter.setPen(VTColor::ink(hues[i], env.scheme));
            painter.setFont(Font::vtFootnote());
            painter.drawText(QRectF(i * 64, 26, 62, 16), Qt::AlignCenter, QStringLiteral("ink"));
        }
    }
};

// A small crosspoint matrix frame: legend, hover crosshair and connection lights.
class MatrixDemo : public QWidget {
public:
    explicit MatrixDemo(QWidget *parent)
        : QWidget(parent)
    {
        hover_.setHover(MatrixHover{2, 1});
        setFixedSize(320, 190);
        setObjectName(QStringLiteral("matrixDemo"));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const DesignEnv env = DesignEnv::current();
        const MatrixGeometry geometry{30, 120, 32, 4, 5, 4};
        MatrixCornerLegend::paint(painter, QRectF(6, 4, 110, 26));
        for (qint64 row = 0; row < geometry.rows; ++row)
            for (qint64 column = 0; column < geometry.columns; ++column) {
                const QRectF cell(geometry.gridOrigin().x() + column * geometry.pitch(),
                                  geometry.gridOrigin().y() + row * geometry.pitch(), geometry.cell,
                                  geometry.cell);
                const bool connected = column == row;
                painter.setPen(Qt::NoPen);
                painter.setBrush(connected ? env.color(SystemColor::accent)
                                           : env.color(SystemColor::quaternaryLabel));
                painter.drawRoundedRect(cell, 6, 6);
                if (connected)
                    ConnectionLED::paint(painter, cell.center(), geometry.cell, Qt::white);
            }
        for (qint64 row = 0; row < geometry.rows; ++row) {
            painter.setPen(env.color(SystemColor::label));
            painter.setFont(Font::vtFootnote());
            painter.drawText(
                QRectF(6, geometry.gridOrigin().y() + row * geometry.pitch(), 110, geometry.cell),
                Qt::AlignVCenter, QStringLiteral("Destination %1").arg(row + 1));
        }
        MatrixCrosshairLayer::paint(painter, hover_, geometry, QSizeF(size()),
                                    env.color(SystemColor::accent));
    }

private:
    MatrixHoverModel hover_;
};

QLabel *heading(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Font::vtTitle());
    return label;
}

QWidget *badges(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(18);
    const ConnectionStatus states[] = {ConnectionStatus::connected(), ConnectionStatus::connecting(),
                                       ConnectionStatus::disconnected(),
                                       ConnectionStatus::failed(QStringLiteral("Connection refused."))};
    const char *names[] = {"badgeConnected", "badgeConnecting", "badgeDisconnected", "badgeFailed"};
    for (int i = 0; i < 4; ++i) {
        auto *inline_ = new StatusBadge(states[i], false, StatusBadge::Layout::inline_, box);
        inline_->setObjectName(QLatin1String(names[i]));
        grid->addWidget(inline_, 0, i);
        grid->addWidget(new StatusBadge(states[i], false, StatusBadge::Layout::dot, box), 1, i);
    }
    grid->addWidget(new StatusBadge(ConnectionStatus::connected(), true, StatusBadge::Layout::inline_, box),
                    0, 4);

    // A selected row: the badges turn white on the accent.
    auto *row = new QWidget(box);
    row->setAutoFillBackground(true);
    followAppearance(row, [row] {
        QPalette palette = row->palette();
        palette.setColor(QPalette::Window, SystemColors::current(SystemColor::accent));
        row->setPalette(palette);
    });
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(8, 4, 8, 4);
    for (const ConnectionStatus &status : states) {
        auto *badge = new StatusBadge(status, false, StatusBadge::Layout::inline_, row);
        badge->setProminent(true);
        rowLayout->addWidget(badge);
    }
    grid->addWidget(row, 2, 0, 1, 5);
    return box;
}

QWidget *lamps(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    auto *reference = new StatusLamp(QStringLiteral("REFERENCE"), StatusLamp::Lit::of(SystemColor::green),
                                     QStringLiteral("locked"), box);
    reference->setObjectName(QStringLiteral("lampReference"));
    row->addWidget(reference);
    row->addWidget(new StatusLamp(QStringLiteral("POWER"), StatusLamp::Unlit{}, std::nullopt, box));
    row->addWidget(new StatusLamp(QStringLiteral("VIDEO INPUT"), StatusLamp::Attention{},
                                  QStringLiteral("not cabled"), box));
    row->addWidget(
        new StatusLamp(QStringLiteral("REMOTE"), StatusLamp::Lit::of(SystemColor::blue), std::nullopt, box));
    row->addWidget(new SignalLamp(true, 8, box));
    row->addWidget(new SignalLamp(false, 8, box));
    row->addWidget(new PulseRing(SystemColors::current(SystemColor::orange), 12, box));
    row->addStretch(1);
    return box;
}

QWidget *cards(QWidget *parent)
{
    auto *routing = new QWidget;
    auto *routingLayout = new QVBoxLayout(routing);
    routingLayout->setContentsMargins(0, 0, 0, 0);
    auto *checkbox = new QCheckBox(QStringLiteral("Enabled"));
    routingLayout->addWidget(
        new SettingRow(QStringLiteral("Remote control"), QStringLiteral("slider.horizontal.3"),
                       QStringLiteral("Lets the panel take routes from the network."), checkbox));
    auto *combo = new QComboBox;
    combo->addItems({QStringLiteral("1080p59.94"), QStringLiteral("2160p23.98")});
    routingLayout->addWidget(
        new SettingRow(QStringLiteral("Video format"), std::nullopt, std::nullopt, combo));
    auto *first =
        new RouterCard(new CardLabel(QStringLiteral("Routing"), QStringLiteral("square.grid.3x3")), routing);
    first->setObjectName(QStringLiteral("cardRouting"));

    auto *chips = new QWidget;
    auto *wrap = new VTWrapLayout(6, 6, true, chips);
    for (int i = 1; i <= 9; ++i) {
        auto *chip = new QPushButton(QStringLiteral("Input %1").arg(i));
        vtGlassButtonStyle(chip, i == 1);
        wrap->addWidget(chip);
    }
    auto *second = new RouterCard(
        new CardLabel(QStringLiteral("Inputs"), QStringLiteral("rectangle.connected.to.line.below")), chips);

    auto *list =
        new QLabel(QStringLiteral("A long list of recent events scrolls inside its card in the wide layout.\n"
                                  "Line two\nLine three\nLine four\nLine five\nLine six"));
    auto *third = new RouterCard(new CardLabel(QStringLiteral("Events"), QStringLiteral("list.bullet")),
                                 new CardScroll(list));

    auto *address = new QLabel(QStringLiteral("192.168.1.40"));
    vtCopyableAddress(address, address->text());
    auto *numbers = new QWidget;
    auto *numbersLayout = new QHBoxLayout(numbers);
    numbersLayout->setContentsMargins(0, 0, 0, 0);
    numbersLayout->addWidget(new NumericText(QStringLiteral("01:23:45:12"), 22, QFont::DemiBold,
                                             SystemColors::current(SystemColor::label)));
    numbersLayout->addWidget(address);
    auto *fourth =
        new RouterCard(new CardLabel(QStringLiteral("Timecode"), QStringLiteral("clock")), numbers);

    auto *columns = new PanelColumns(12, {first, second}, {third, fourth}, parent);
    columns->setFixedHeight(380);
    return columns;
}

QWidget *controls(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *grid = new QGridLayout(box);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(12);
    grid->addWidget(new VTNotice(VTNotice::Level::warning, QStringLiteral("The router answers slowly."),
                                 QStringLiteral("Routes may take a moment to show."), std::nullopt,
                                 new QPushButton(QStringLiteral("Retry"))),
                    0, 0);
    grid->addWidget(new VTNotice(VTNotice::Level::fault, QStringLiteral("The connection was refused.")), 1,
                    0);
    grid->addWidget(new ErrorBanner(
                        QStringLiteral("The device did not answer in time."), [] {}, box),
                    2, 0);

    auto *picker = new MultiViewLayoutPicker(
        {{QStringLiteral("Solo"), 1},
         {QStringLiteral("2x2"), 2},
         {QStringLiteral("3x3"), 3},
         {QStringLiteral("4x4"), 4}},
        QStringLiteral("2x2"), [](const QString &) {}, box);
    grid->addWidget(picker, 0, 1);
    auto *zooms = new QWidget(box);
    auto *zoomRow = new QHBoxLayout(zooms);
    zoomRow->setContentsMargins(0, 0, 0, 0);
    zoomRow->addWidget(new MatrixZoomControl(true));
    zoomRow->addWidget(new MatrixZoomControl(false));
    auto *take = new QPushButton(QStringLiteral("Take"));
    vtGlassButtonStyle(take, true);
    auto *clear = new QPushButton(QStringLiteral("Clear staged route"));
    vtGlassButtonStyle(clear, false);
    zoomRow->addWidget(take);
    zoomRow->addWidget(clear);
    zoomRow->addStretch(1);
    grid->addWidget(zooms, 1, 1);
    grid->addWidget(new MatrixDemo(box), 0, 2, 3, 1);
    grid->setColumnStretch(0, 1);
    return box;
}

} // namespace

DesignGallery::DesignGallery(QWidget *parent)
    : QWidget(parent)
{
    setWindowTitle(QStringLiteral("Design gallery"));
    setAutoFillBackground(true);
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(20, 16, 20, 16);
    page->setSpacing(10);
    auto *top = new QHBoxLayout;
    auto *types = new QVBoxLayout;
    types->setSpacing(2);
    const std::pair<QString, QFont> styles[] = {
        {QStringLiteral("Title"), Font::vtTitle()},
        {QStringLiteral("Section"), Font::vtSection()},
        {QStringLiteral("Body text"), Font::vtBody()},
        {QStringLiteral("Body emphasis"), Font::vtBodyEmphasis()},
        {QStringLiteral("Support text"), Font::vtSupport()},
        {QStringLiteral("Footnote 0123456789"), Font::vtNumeric()},
    };
    for (const auto &[text, font] : styles) {
        auto *label = new QLabel(text, this);
        label->setFont(font);
        types->addWidget(label);
    }
    auto *legend = new QLabel(QStringLiteral("LEGEND"), this);
    vtLegendStyle(legend);
    types->addWidget(legend);
    top->addLayout(types);
    auto *colours = new QVBoxLayout;
    colours->addWidget(heading(QStringLiteral("Status colours"), this));
    colours->addWidget(new Swatches(this));
    auto *ink = new QLabel(QStringLiteral("Online in its ink"), this);
    ink->setObjectName(QStringLiteral("inkLabel"));
    vtStatusInk(ink, VTColor::online);
    colours->addWidget(ink);
    colours->addStretch(1);
    top->addLayout(colours);
    auto *badgeColumn = new QVBoxLayout;
    badgeColumn->addWidget(heading(QStringLiteral("Badges"), this));
    badgeColumn->addWidget(badges(this));
    top->addLayout(badgeColumn, 1);
    page->addLayout(top);
    page->addWidget(heading(QStringLiteral("Lamps"), this));
    page->addWidget(lamps(this));
    page->addWidget(heading(QStringLiteral("Cards"), this));
    page->addWidget(cards(this));
    page->addWidget(controls(this));
    page->addStretch(1);
}

#include "moc_DesignGallery.cpp"
