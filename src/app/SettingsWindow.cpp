/*
 * Fills a sidebar with the sections that can be shown and puts one pane beside it, with the
 * selection held in Prefs rather than in a member. A pick in the sidebar or a call to select()
 * moves the current row; the row handler stores the section's raw text, and showSelected() reads
 * it back, sets the heading, replaces the pane and renames the tracked screen. The section list is
 * settled in the constructor and its index doubles as the sidebar row, so the two must keep the
 * same order.
 */
#include "app/SettingsWindow.h"

#include "app/AppearancePane.h"
#include "app/ConfigPane.h"
#include "app/GeneralPane.h"
#include "app/LiveFeedChecker.h"
#include "app/PeerSyncPane.h"
#include "app/PrivacyPane.h"
#include "app/UpdatesPane.h"
#include "diagnostics/CrashReporter.h"
#include "reports/Analytics.h"
#include "sync/ConfigTransferService.h"
#include "sync/service/PeerSync.h"
#include "ui/design/Font.h"
#include "ui/design/Prefs.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTScrollContent.h"
#include "ui/design/ViewServices.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {
const QString sectionKey = QStringLiteral("settingsSection");

QColor tint(SettingsSection section)
{
    // There is no default label, so a compiler can warn when a new section has no colour; the grey
    // below is reached only by a value outside the enum.
    switch (section) {
    case SettingsSection::general:
        return QColor(0x8e, 0x8e, 0x93);
    case SettingsSection::appearance:
        return QColor(0xaf, 0x52, 0xde);
    case SettingsSection::backup:
        return QColor(0x00, 0x7a, 0xff);
    case SettingsSection::nearby:
        return QColor(0x30, 0xb0, 0xc7);
    case SettingsSection::osc:
        return QColor(0x32, 0xad, 0xe6);
    case SettingsSection::updates:
        return QColor(0x34, 0xc7, 0x59);
    case SettingsSection::privacy:
        return QColor(0x58, 0x56, 0xd6);
    case SettingsSection::help:
        return QColor(0xff, 0x2d, 0x55);
    }
    return Qt::gray;
}

// The small coloured square of a section row: a white symbol on a gradient of the tint.
QIcon sectionIcon(SettingsSection section, qreal ratio)
{
    // The pixmap is sized in device pixels but drawn in 20-unit logical coordinates: a ratio of 2
    // gives 40 by 40 pixels, and the painting code stays the same.
    QPixmap pixmap(QSize(20, 20) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    // Clears the pixels first, because a new pixmap's content is undefined and the rounded corners
    // are never painted over.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(0, 0, 0, 20);
    gradient.setColorAt(0, tint(section).lighter(115));
    gradient.setColorAt(1, tint(section));
    QPainterPath square;
    square.addRoundedRect(QRectF(0, 0, 20, 20), 5, 5);
    painter.fillPath(square, gradient);
    // Centres the symbol: 4.5 + 11 + 4.5 fills the 20 units.
    SymbolIcon::paint(painter, QRectF(4.5, 4.5, 11, 11), SettingsSections::symbol(section), Qt::white);
    return QIcon(pixmap);
}

// Decides whether a section gets a row. It must say no wherever makePane() would call an empty
// slot or dereference a service that is not installed, because makePane() does not check again.
bool available(SettingsSection section)
{
    const ViewServices &views = ViewServices::shared();
    switch (section) {
    case SettingsSection::general:
    case SettingsSection::appearance:
    case SettingsSection::updates:
    case SettingsSection::privacy:
    case SettingsSection::nearby:
        return true;
    case SettingsSection::osc:
        return bool(views.oscSettingsPane);
    case SettingsSection::help:
        return bool(views.helpFeedbackPane);
    case SettingsSection::backup:
        return ConfigTransferService::installed() != nullptr;
    }
    return false;
}
} // namespace

SettingsWindow::SettingsWindow(ConnectionStore &store, Updater *updater, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , store_(store)
    , updater_(updater)
{
    setObjectName(QStringLiteral("settings"));
    setWindowTitle(QStringLiteral("Settings"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(720, 480);
    // Asked once per window: a slot filled or a service installed later shows up only in a new
    // settings window.
    for (SettingsSection section : SettingsSections::allCases()) {
        if (available(section))
            sections_.append(section);
    }

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    sidebar_ = new QListWidget(this);
    sidebar_->setFixedWidth(198);
    sidebar_->setFrameShape(QFrame::NoFrame);
    sidebar_->setIconSize(QSize(20, 20));
    sidebar_->setSpacing(2);
    sidebar_->setAccessibleName(QStringLiteral("Settings sections"));
    for (SettingsSection section : std::as_const(sections_))
        new QListWidgetItem(sectionIcon(section, devicePixelRatioF()), SettingsSections::title(section),
                            sidebar_);
    layout->addWidget(sidebar_);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Sunken);
    layout->addWidget(divider);

    auto *detail = new QWidget(this);
    detail_ = new QVBoxLayout(detail);
    detail_->setContentsMargins(0, 0, 0, 0);
    detail_->setSpacing(0);
    heading_ = new QLabel(detail);
    heading_->setFont(Font::vtTitle());
    heading_->setContentsMargins(20, 18, 20, 10);
    detail_->addWidget(heading_);
    // The window keeps its size whatever the text size: a pane taller than the room scrolls.
    scroll_ = new QScrollArea(detail);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setAutoFillBackground(false);
    detail_->addWidget(scroll_, 1);
    layout->addWidget(detail, 1);

    // Starts without a name; showSelected() supplies it, so the tracker has to exist before the
    // first call below.
    screen_ = new ScreenTracker(this, QString());
    connect(sidebar_, &QListWidget::currentRowChanged, this, [this](int row) {
        // The list clearing its selection stores nothing; picking the shown row changes nothing.
        if (row < 0 || sections_.at(row) == selected())
            return;
        // Storing comes first because showSelected() takes the section from Prefs; the other way
        // round it would rebuild the old pane.
        Prefs::shared().setText(sectionKey, SettingsSections::rawValue(sections_.at(row)));
        showSelected();
    });
    showSelected();
}

// Reads Prefs on each call. Text that is missing, unknown or names a section without a row gives
// General, which available() always admits, so the result can be looked up in sections_ and passed
// to makePane().
SettingsSection SettingsWindow::selected() const
{
    const std::optional<SettingsSection> stored =
        SettingsSections::fromRaw(Prefs::shared().text(sectionKey, QStringLiteral("general")));
    return stored && sections_.contains(*stored) ? *stored : SettingsSection::general;
}

// Goes through the sidebar so that storing and showing happen in the row handler, as for a click.
// A section without a row is ignored, and the row that is already current emits no change.
void SettingsWindow::select(SettingsSection section)
{
    const qsizetype row = sections_.indexOf(section);
    if (row >= 0)
        sidebar_->setCurrentRow(int(row));
}

QString SettingsWindow::heading() const
{
    return heading_->text();
}

void SettingsWindow::showSelected()
{
    const SettingsSection section = selected();
    {
        // Bringing the highlight in line with the stored selection is not a pick, so the row
        // handler must not hear of it.
        const QSignalBlocker quiet(sidebar_);
        sidebar_->setCurrentRow(int(sections_.indexOf(section)));
    }
    heading_->setText(SettingsSections::title(section));
    // Ends the old pane before the new one is built; left to setWidget() below, both would exist
    // during the new pane's construction. The QPointer is null on the first call, and deleting
    // null does nothing.
    delete pane_.data();
    pane_ = makePane(section);
    // Held so that it scrolls as tall as its rows at the window's width, not as tall as its
    // footnotes would be in a narrow column. Setting the holder deletes the previous one.
    auto *content = new VTScrollContent;
    auto *fill = new QVBoxLayout(content);
    fill->setContentsMargins(0, 0, 0, 0);
    // Adding the pane to the layout moves it from the window to the holder, which from then on
    // owns it.
    fill->addWidget(pane_);
    scroll_->setWidget(content);
    screen_->setName(QStringLiteral("Settings/") + SettingsSections::rawValue(section));
}

// Builds the section's pane with the window as its first parent. The section must come from
// selected(): the OSC and help slots are called, and the transfer service dereferenced, on the
// strength of the check made when the window was built.
QWidget *SettingsWindow::makePane(SettingsSection section)
{
    const ViewServices &views = ViewServices::shared();
    switch (section) {
    case SettingsSection::appearance:
        return new AppearancePane(this);
    case SettingsSection::updates:
        return new UpdatesPane(updater_, new LiveFeedChecker, this);
    case SettingsSection::privacy:
        return new PrivacyPane(Analytics::shared(), CrashReporter::shared(), this);
    case SettingsSection::osc:
        return views.oscSettingsPane(this);
    case SettingsSection::help:
        return views.helpFeedbackPane(this);
    case SettingsSection::backup:
        return new ConfigPane(store_, *ConfigTransferService::installed(), this);
    case SettingsSection::nearby:
        return new PeerSyncPane(PeerSync::shared(), store_, this);
    case SettingsSection::general:
        break;
    }
    return new GeneralPane(store_, this);
}

#include "moc_SettingsWindow.cpp"
