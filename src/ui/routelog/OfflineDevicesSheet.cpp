/*
 * Lists the devices that are not connected and lets the operator connect them or jump to one.
 * Changes in the store, its groups or a watched controller go through schedule() and lead to
 * rebuild(), which works out the offline devices afresh and hands their ids to the keyed rows as
 * keys. row() builds the widgets for one key together with a function that fills them in. Rows and
 * click handlers hold just the device's id and look the device up when needed, so a rename is
 * picked up and a removed device is passed over.
 */
#include "ui/routelog/OfflineDevicesSheet.h"

#include "control/RouterController.h"
#include "registry/ConnectionStore.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTForeground.h"

#include <QDialogButtonBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

OfflineDevicesSheet::OfflineDevicesSheet(ConnectionStore &store, Reveal reveal, QWidget *parent)
    : QDialog(parent)
    , store_(store)
    , reveal_(std::move(reveal))
    , card_(new QWidget)
    , rows_(new KeyedRows(
          0, true, [this](const QString &key, QWidget *parent) { return row(QUuid(key), parent); }, card_))
    , everythingOnline_(new QLabel(QStringLiteral("Everything is online now.")))
    , connectAll_(new QPushButton)
{
    setObjectName(QStringLiteral("offlineDevicesSheet"));
    setWindowModality(Qt::WindowModal);
    setFixedSize(520, 420);
    auto *outer = new QVBoxLayout(this);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setSpacing(12);
    everythingOnline_->setFont(Font::vtSupport());
    followAppearance(everythingOnline_, [this] {
        QPalette palette = everythingOnline_->palette();
        palette.setColor(QPalette::WindowText, DesignEnv::current().color(SystemColor::secondaryLabel));
        everythingOnline_->setPalette(palette);
    });
    column->addWidget(everythingOnline_);
    auto *rows = new QVBoxLayout(card_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->addWidget(rows_);
    vtCard(card_, 14);
    column->addWidget(card_);
    connectAll_->setObjectName(QStringLiteral("connectAll"));
    connectAll_->setIcon(SymbolIcon::icon(QStringLiteral("bolt.fill")));
    connect(connectAll_, &QPushButton::clicked, this, [this] {
        // offline() returns a list of its own, so devices changing state as they are connected do
        // not disturb the loop.
        for (const RouterConnection &device : offline()) {
            RouterController *controller = store_.controller(device);
            // An attempt already under way is left to finish; this matches the devices rebuild()
            // counts for the button's title.
            if (!controller->status().is<ConnectionStatus::Connecting>())
                controller->connect();
        }
    });
    column->addWidget(connectAll_, 0, Qt::AlignLeft);
    auto *footnote =
        new QLabel(QStringLiteral("Picking one opens its group, if it is in one, and selects it."));
    vtFootnoteStyle(footnote);
    column->addWidget(footnote);
    column->addStretch();
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *done = buttons->addButton(QStringLiteral("Done"), QDialogButtonBox::AcceptRole);
    vtConfirmButton(done);
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    outer->addWidget(buttons);
    connect(&store_, &ConnectionStore::connectionsChanged, this, &OfflineDevicesSheet::schedule);
    // Group changes matter too, because a row's second line names the device's group.
    connect(&store_.groups(), &DeviceGroupStore::changed, this, &OfflineDevicesSheet::schedule);
    rebuild();
}

QList<RouterConnection> OfflineDevicesSheet::offline() const
{
    QList<RouterConnection> out;
    for (const RouterConnection &device : store_.connections()) {
        // Simulators are never listed here, and rebuild() does not watch them either.
        if (device.vendor == RouterVendor::simulator)
            continue;
        if (!store_.controller(device)->isConnected())
            out.append(device);
    }
    return out;
}

QString OfflineDevicesSheet::secondLine(const ConnectionStore &store, const RouterConnection &device,
                                        const RouterController &controller)
{
    QStringList parts;
    if (!device.host.isEmpty())
        parts << device.host;
    else if (device.bonjourName)
        parts << *device.bonjourName;
    for (const DeviceGroup &group : store.groups().groups()) {
        if (group.memberIDs.contains(device.id)) {
            parts << QStringLiteral("in ") + group.name;
            // Only the first group that contains the device is named.
            break;
        }
    }
    parts << controller.status().spokenDescription(false);
    return parts.join(QStringLiteral(" · "));
}

void OfflineDevicesSheet::schedule()
{
    rebuildTurn_.request();
}

// Rows are keyed by device: a route change or a status report anywhere updates them in place,
// and only a device that comes online or goes offline adds or removes its row.
void OfflineDevicesSheet::rebuild()
{
    // The connections made in the last round hang on this object and go with it. Without that,
    // each rebuild would add one more connection per controller, and a single change would call
    // schedule() many times over.
    delete watching_;
    watching_ = new QObject(this);
    for (const RouterConnection &device : store_.connections()) {
        // Connected devices are watched as well, since one that drops has to appear in the list.
        if (device.vendor != RouterVendor::simulator)
            connect(store_.controller(device), &RouterController::changed, watching_, [this] { schedule(); });
    }
    const QList<RouterConnection> devices = offline();
    QStringList keys;
    int connectable = 0;
    for (const RouterConnection &device : devices) {
        // The key is the id as text, which the function given to KeyedRows turns back into a
        // QUuid.
        keys.append(device.id.toString());
        // Devices that are connecting stay in the list but are not counted: with three offline and
        // one of them connecting, the title says 3 and the button "Connect All 2".
        connectable += store_.controller(device)->status().is<ConnectionStatus::Connecting>() ? 0 : 1;
    }
    rows_->setKeys(keys);
    setWindowTitle(devices.size() == 1
                       ? QStringLiteral("1 Device Offline")
                       : QString::number(devices.size()) + QStringLiteral(" Devices Offline"));
    everythingOnline_->setVisible(devices.isEmpty());
    card_->setVisible(!devices.isEmpty());
    // For a single connectable device the row's own button is enough.
    connectAll_->setVisible(connectable >= 2);
    connectAll_->setText(QStringLiteral("Connect All ") + QString::number(connectable));
}

// Returns a copy of the device as the store has it now, or nothing when the id is no longer there.
std::optional<RouterConnection> OfflineDevicesSheet::device(const QUuid &id) const
{
    for (const RouterConnection &device : store_.connections())
        if (device.id == id)
            return device;
    return std::nullopt;
}

// The vendor's tile in the current theme: a faint rounded ground and the vendor's symbol.
void OfflineDevicesSheet::paintTile(QLabel *tile)
{
    const DesignEnv env = DesignEnv::current();
    tile->setStyleSheet(QStringLiteral("QLabel { background: %1; border-radius: 7px; }")
                            .arg(env.color(SystemColor::quaternaryLabel, 0.35).name(QColor::HexArgb)));
    // The symbol is kept as a property of the tile, so a theme change can repaint it without
    // knowing the device. It is empty until the row is first filled in, and then only the ground
    // is drawn.
    const QString symbol = tile->property("symbol").toString();
    if (!symbol.isEmpty())
        tile->setPixmap(SymbolIcon::pixmap(symbol, 15, env.color(SystemColor::secondaryLabel),
                                           tile->devicePixelRatioF()));
}

// The vendor tile and the device's two lines, laid over the button so that a click anywhere on
// them picks the device.
OfflineDevicesSheet::Lines OfflineDevicesSheet::pickLabel(QToolButton *pick)
{
    auto *line = new QHBoxLayout(pick);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(10);
    auto *tile = new QLabel(pick);
    tile->setObjectName(QStringLiteral("vendorTile"));
    tile->setFixedSize(28, 28);
    tile->setAlignment(Qt::AlignCenter);
    // The tile and its symbol are drawn again in each theme the sheet is shown in.
    followAppearance(tile, [tile] { paintTile(tile); });
    line->addWidget(tile);
    auto *lines = new QVBoxLayout;
    lines->setSpacing(0);
    auto *name = new QLabel(pick);
    name->setObjectName(QStringLiteral("deviceName"));
    name->setTextFormat(Qt::PlainText);
    name->setFont(Font::vtBodyEmphasis());
    auto *where = new QLabel(pick);
    where->setObjectName(QStringLiteral("secondLine"));
    where->setTextFormat(Qt::PlainText);
    where->setFont(Font::vtFootnote());
    vtForeground(where, SystemColor::secondaryLabel);
    lines->addWidget(name);
    lines->addWidget(where);
    line->addLayout(lines);
    line->addStretch(1);
    // Labels lying over the button would otherwise be what the pointer hits; passing mouse events
    // through keeps hover and click with the button.
    for (QLabel *label : {tile, name, where})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    // A tool button takes its size hint from its own text and icon, not from a layout placed on
    // it, so the height for the 28-pixel tile and the two lines is set by hand.
    pick->setMinimumHeight(40);
    return {tile, name, where};
}

KeyedRows::Row OfflineDevicesSheet::row(const QUuid &id, QWidget *parent)
{
    auto *row = new QWidget(parent);
    row->setMinimumHeight(48);
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(12, 4, 12, 4);
    auto *pick = new QToolButton(row);
    pick->setObjectName(QStringLiteral("reveal"));
    pick->setAutoRaise(true);
    pick->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const Lines lines = pickLabel(pick);
    connect(pick, &QToolButton::clicked, this, [this, id] {
        // If the device was removed in the meantime, the click does nothing and the sheet stays
        // open.
        if (const auto found = device(id)) {
            reveal_(*found);
            accept();
        }
    });
    line->addWidget(pick, 1);
    auto *connectButton = new QPushButton(QStringLiteral("Connect"), row);
    connect(connectButton, &QPushButton::clicked, this, [this, id] {
        if (const auto found = device(id))
            store_.controller(*found)->connect();
    });
    line->addWidget(connectButton);
    // The function captures the widget pointers by value, as the locals are gone when it runs. It
    // leaves the row as it was when the device is no longer in the store.
    return {row, [=, this] {
                const std::optional<RouterConnection> shown = device(id);
                if (!shown)
                    return;
                const RouterController &controller = *store_.controller(*shown);
                const QString second = secondLine(store_, *shown, controller);
                // The tile is painted only when its symbol changes, as on the first fill; other
                // updates leave its style sheet and pixmap alone.
                if (lines.tile->property("symbol").toString() != RouterVendors::symbol(shown->vendor)) {
                    lines.tile->setProperty("symbol", RouterVendors::symbol(shown->vendor));
                    paintTile(lines.tile);
                }
                lines.name->setText(shown->name);
                lines.where->setText(second);
                pick->setAccessibleName(shown->name);
                pick->setAccessibleDescription(second);
                connectButton->setAccessibleName(QStringLiteral("Connect ") + shown->name);
                // Disabled while an attempt is running, so that a second click cannot start
                // another.
                connectButton->setEnabled(!controller.status().is<ConnectionStatus::Connecting>());
            }};
}

#include "moc_OfflineDevicesSheet.cpp"
