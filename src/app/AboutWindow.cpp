/*
 * Builds the About window: icon, name, installed version, a card comparing that version with the
 * live build, and a link to the home page. The constructor lays out the fixed parts once; the
 * card's rows follow the feed. Showing the window starts a check, the feed reports a phase change,
 * and the card is rebuilt from the feed's phase and build, then coloured. A change of appearance
 * takes only the colouring step, so the rows survive it.
 */
#include "app/AboutWindow.h"

#include "ShellConfig.h"
#include "app/AppIcon.h"
#include "app/LiveFeedChecker.h"
#include "app/SecondaryText.h"
#include "app/VersionOrder.h"
#include "reports/AppIdentity.h"
#include "ui/design/DateText.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/Spinner.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"

#include <QApplication>
#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QString domain()
{
    return QString::fromUtf8(ShellConfig::webDomain);
}

QLabel *secondary(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    secondaryText(label);
    return label;
}

// Lays the parts out in one line inside a new holder. The holder becomes their parent, whatever
// parent they were made with, so deleting the holder deletes the whole row.
QWidget *row(QWidget *parent, std::initializer_list<QWidget *> parts, int spacing)
{
    auto *holder = new QWidget(parent);
    auto *layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    bool filled = false;
    for (QWidget *part : parts) {
        part->setParent(holder);
        // A wrapping text takes the rest of the line rather than wrapping early.
        const auto *label = qobject_cast<QLabel *>(part);
        const int stretch = label && label->wordWrap() ? 1 : 0;
        filled = filled || stretch;
        layout->addWidget(part, stretch);
    }
    // With no wrapping text to take the spare width, a trailing stretch takes it and keeps the
    // parts together at the leading edge.
    if (!filled)
        layout->addStretch();
    return holder;
}

// An empty text or a plain "0" counts as unknown and shows as a dash.
QString orDash(const QString &text)
{
    return text.isEmpty() || text == QLatin1String("0") ? QStringLiteral("—") : text;
}
} // namespace

// Without a feed from the caller the window makes its own on the default address. An empty
// `checkForUpdates` is allowed: the card then offers no update button.
AboutWindow::AboutWindow(std::function<void()> checkForUpdates, LiveFeedChecker *feed, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , checkForUpdates_(std::move(checkForUpdates))
    , feed_(feed ? feed : new LiveFeedChecker(LiveFeedChecker::defaultFeedUrl(), this))
{
    // A feed passed in becomes the window's child too. The window deletes itself on close and
    // takes the feed with it, so a caller must not keep using either after that.
    feed_->setParent(this);
    setObjectName(QStringLiteral("about"));
    setWindowTitle(QStringLiteral("About Vantrel"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 28, 20, 24);
    layout->setSpacing(16);
    // Holds the window to its layout's size hint, so it grows and shrinks with the card's rows and
    // can't be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    auto *icon = new QLabel(this);
    const QIcon appIcon = QApplication::windowIcon().isNull() ? AppIcon::make() : QApplication::windowIcon();
    icon->setPixmap(appIcon.pixmap(QSize(76, 76), devicePixelRatioF()));
    icon->setFixedSize(76, 76);
    layout->addWidget(icon, 0, Qt::AlignHCenter);
    auto *name = new QLabel(QStringLiteral("Vantrel"), this);
    QFont nameFont = Font::vtTitle();
    // The size is read through QFontInfo because QFont::pixelSize() is -1 for a font set in
    // points. A resolved 20 pixels becomes 23.
    nameFont.setPixelSize(qRound(QFontInfo(nameFont).pixelSize() * 1.15));
    name->setFont(nameFont);
    name->setAlignment(Qt::AlignCenter);
    auto *version =
        secondary(QStringLiteral("Version %1 (%2)").arg(installedVersion(), installedBuild()), this);
    version->setFont(Font::vtSupport());
    version->setAlignment(Qt::AlignCenter);
    version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *header = new QVBoxLayout;
    header->setSpacing(3);
    header->addWidget(name);
    header->addWidget(version);
    layout->addLayout(header);

    card_ = new QWidget(this);
    card_->setObjectName(QStringLiteral("liveCard"));
    // A fixed width gives the wrapping texts a definite line length: 300 less the two margins of
    // 12 leaves 276 for a row.
    card_->setFixedWidth(300);
    card_->setAttribute(Qt::WA_StyledBackground);
    cardLayout_ = new QVBoxLayout(card_);
    cardLayout_->setContentsMargins(12, 12, 12, 12);
    cardLayout_->setSpacing(6);
    layout->addWidget(card_);

    // A link as a borderless button in the accent: the window opens with the keyboard on it, drawn
    // with the accent ring, and Space opens the page.
    auto *link = new QPushButton(domain(), this);
    link->setObjectName(QStringLiteral("homePageLink"));
    link->setFlat(true);
    link->setFont(Font::vtSupport());
    link->setCursor(Qt::PointingHandCursor);
    connect(link, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(QString::fromUtf8(ShellConfig::homePage))); });
    layout->addWidget(link, 0, Qt::AlignHCenter);

    // The card and its layout must exist by now, since the rebuild fills them. The direct call
    // gives the card its first rows before any phase change arrives.
    connect(feed_, &LiveFeedChecker::phaseChanged, this, &AboutWindow::rebuildCard);
    rebuildCard();
    // A new appearance repaints the card's own colours; its rows, and a button under the pointer
    // or with the keyboard, stay.
    followAppearance(this, [this] { paintCard(); });
}

QString AboutWindow::installedVersion()
{
    return orDash(AppIdentity::version());
}

QString AboutWindow::installedBuild()
{
    return orDash(AppIdentity::build());
}

// A show event starts a check; its outcome reaches the card through `phaseChanged`.
void AboutWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    feed_->check();
}

// Sets colours only and makes no widgets, so it can run at any time after the card exists. The dot
// and the newer-build sentence belong to some states of the card only, hence the tests.
void AboutWindow::paintCard()
{
    QColor fill = palette().color(QPalette::WindowText);
    fill.setAlphaF(0.06);
    // The selector limits the fill to the card itself, and its name must match the object name set
    // in the constructor. HexArgb keeps the alpha, which the plain name() drops: black text gives
    // #0f000000.
    card_->setStyleSheet(
        QStringLiteral("#liveCard { background: %1; border-radius: 10px; }").arg(fill.name(QColor::HexArgb)));
    if (dot_)
        dot_->setStyleSheet(QStringLiteral("background: %1; border-radius: 4px;")
                                .arg(DesignEnv::current().color(VTColor::online).name()));
    if (newer_)
        newer_->setStyleSheet(
            QStringLiteral("color: %1;")
                .arg(VTColor::ink(VTColor::warning, ThemeManager::shared().scheme()).name()));
}

// Replaces the card's rows when the phase or the live build differs from what is shown. An
// unchanged answer returns early, so the existing rows, and keyboard focus on a button among them,
// are left alone.
void AboutWindow::rebuildCard()
{
    const ShownFeed now{feed_->phase(), feed_->liveBuild()};
    if (shownFeed_ == now)
        return;
    shownFeed_ = now;
    // Taking an item out of the layout leaves its widget a child of the card, so both are deleted.
    // Deleting at once also keeps old rows out of `cardTexts`.
    while (QLayoutItem *item = cardLayout_->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    card_->setFont(Font::vtSupport());
    switch (feed_->phase()) {
    case LiveFeedChecker::Phase::checking: {
        auto *spinner = new Spinner(14, card_);
        cardLayout_->addWidget(
            row(card_, {spinner, secondary(QStringLiteral("Checking the update feed…"), card_)}, 7));
        break;
    }
    case LiveFeedChecker::Phase::unavailable: {
        auto *symbol = new QLabel(card_);
        vtSymbolPixmap(symbol, QStringLiteral("wifi.slash"), 14, SystemColor::secondaryLabel);
        cardLayout_->addWidget(
            row(card_,
                {symbol,
                 secondary(QStringLiteral("Couldn't reach %1 — live build unknown.").arg(domain()), card_)},
                7));
        break;
    }
    case LiveFeedChecker::Phase::live: {
        // Relies on the feed holding a build whenever its phase is `live`.
        const LiveFeedChecker::LiveBuild &build = *feed_->liveBuild();
        auto *dot = new QLabel(card_);
        dot->setFixedSize(8, 8);
        dot_ = dot;
        auto *live = new QLabel(QStringLiteral("Live on %1: %2").arg(domain(), build.version), card_);
        // The version comes from the network: shown as written, never as markup.
        live->setTextFormat(Qt::PlainText);
        QFont bold = Font::vtSupport();
        bold.setWeight(QFont::DemiBold);
        live->setFont(bold);
        // The date is turned to local time before the day is taken: 23:30 UTC reads as the next
        // day at UTC+2. Its label starts without a parent and gets one from `row`.
        QWidget *line = build.date
            ? row(card_,
                  {dot, live,
                   secondary(DateText::abbreviated(build.date->toLocalTime().date(), QLocale()), nullptr)},
                  7)
            : row(card_, {dot, live}, 7);
        cardLayout_->addWidget(line);
        cardLayout_->addWidget(relationLine(build.version));
        break;
    }
    }
    // Must follow the switch: a new dot and a new newer-build sentence have no colours of their
    // own until this runs.
    paintCard();
}

// Makes the card's last row from the order of the installed and live versions; ascending means the
// installed one comes first, so is older.
QWidget *AboutWindow::relationLine(const QString &liveVersion)
{
    switch (VersionOrder::compare(installedVersion(), liveVersion)) {
    case VersionOrder::Order::ascending: {
        auto *newer = new QLabel(QStringLiteral("A newer build is live."), card_);
        newer_ = newer;
        // Calling an empty std::function throws, so without a callback the sentence stands alone.
        if (!checkForUpdates_)
            return row(card_, {newer}, 10);
        auto *button = new QPushButton(QStringLiteral("Check for Updates…"), card_);
        // A small button: beside the sentence it must fit the card's width.
        button->setFont(Font::vtFootnote());
        connect(button, &QPushButton::clicked, this, [this] { checkForUpdates_(); });
        return row(card_, {newer, button}, 10);
    }
    case VersionOrder::Order::same:
        return secondary(QStringLiteral("You're running the live build."), card_);
    case VersionOrder::Order::descending:
        break;
    }
    return secondary(QStringLiteral("This install is ahead of the public feed."), card_);
}

// Gathers the texts at any depth inside the rows, all labels before all buttons, so the order
// isn't strictly that on screen. Labels without text, such as the dot and the symbol, are left
// out.
QStringList AboutWindow::cardTexts() const
{
    QStringList texts;
    for (const QLabel *label : card_->findChildren<QLabel *>()) {
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    for (const QPushButton *button : card_->findChildren<QPushButton *>())
        texts.append(button->text());
    return texts;
}

#include "moc_AboutWindow.cpp"
