#include "app/PeerSyncPane.h"

#include "core/Preferences.h"
#include "sync/service/ConfigTransfer.h"
#include "sync/service/PeerSync.h"
#include "ui/design/Prefs.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TypeScale.h"
#include "ui/design/ViewServices.h"

#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PeerSyncPane::PeerSyncPane(PeerSync &sync, ConnectionStore &store, QWidget *parent)
    : PaneForm(parent)
    , sync_(sync)
    , store_(store)
    , findable_(new QCheckBox(QStringLiteral("Let other Vantrels find this one"), this))
    , asking_(new QCheckBox(QStringLiteral("Name other Vantrels in the Route Log"), this))
    , copy_(new QPushButton(QStringLiteral("Copy From Another Vantrel…"), this))
    , request_(new QWidget(this))
    , requestLine_(new QLabel(request_))
{
    findableText_ = addRow(findable_, QStringLiteral(" "));
    askingText_ = addRow(asking_, QStringLiteral(" "));
    copy_->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    addRow(copy_);
    addRow(request_);

    auto *block = new QVBoxLayout(request_);
    block->setContentsMargins(0, 0, 0, 0);
    block->setSpacing(8);
    auto *line = new QHBoxLayout;
    auto *symbol =
        new SymbolView(QStringLiteral("questionmark.circle"), TypeScale::shared().pixelSize(TextStyle::body),
                       SystemColor::secondaryLabel, request_);
    line->addWidget(symbol, 0, Qt::AlignTop);
    requestLine_->setWordWrap(true);
    requestLine_->setTextFormat(Qt::PlainText);
    line->addWidget(requestLine_, 1);
    block->addLayout(line);
    auto *buttons = new QHBoxLayout;
    auto *share = new QPushButton(QStringLiteral("Share"), request_);
    auto *refuse = new QPushButton(QStringLiteral("Refuse"), request_);
    buttons->addWidget(share);
    buttons->addWidget(refuse);
    buttons->addStretch();
    block->addLayout(buttons);

    connect(findable_, &QCheckBox::clicked, this, &PeerSyncPane::setFindable);
    connect(asking_, &QCheckBox::clicked, this, &PeerSyncPane::setAsking);
    connect(copy_, &QPushButton::clicked, this, &PeerSyncPane::openCopySheet);
    connect(share, &QPushButton::clicked, this, [this] { answer(true); });
    connect(refuse, &QPushButton::clicked, this, [this] { answer(false); });
    connect(&sync, &PeerSync::advertisingChanged, this, &PeerSyncPane::showAdvertising);
    connect(&sync, &PeerSync::askingChanged, this, &PeerSyncPane::showAsking);
    connect(&sync, &PeerSync::pendingRequestChanged, this, &PeerSyncPane::showRequest);
    // The sheet is left out where no view has registered it.
    copy_->setVisible(bool(ViewServices::shared().peerSyncSheet));
    showAdvertising();
    showAsking();
    showRequest();
}

void PeerSyncPane::setFindable(bool on)
{
    if (on) {
        // The archive is built when another copy is answered, from the configuration as it is then.
        ConnectionStore *store = &store_;
        sync_.startAdvertising([store] { return ConfigTransfer::buildArchive(*store); });
    } else {
        sync_.stopAdvertising();
    }
    // A listener that could not be made leaves the stored choice as it was.
    if (!on || sync_.isAdvertising())
        Prefs::shared().setFlag(QStringLiteral("peerFindable"), on);
    showAdvertising();
}

void PeerSyncPane::setAsking(bool on)
{
    // Stored first, so that a relaunch keeps the choice even if asking stops half-way.
    Prefs::shared().setFlag(QStringLiteral("peerAsk"), on);
    sync_.setAsking(on);
    showAsking();
}

void PeerSyncPane::openCopySheet()
{
    const auto &make = ViewServices::shared().peerSyncSheet;
    if (!make)
        return;
    QDialog *sheet = make(store_, window());
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    new ScreenTracker(sheet, QStringLiteral("PeerSync"));
    sheet->open();
}

void PeerSyncPane::answer(bool share)
{
    if (!sync_.pendingRequest())
        return;
    // A copy: answering may itself replace or clear the request it belongs to.
    const auto respond = sync_.pendingRequest()->respond;
    if (respond)
        respond(share);
    sync_.clearPendingRequest();
}

void PeerSyncPane::showAdvertising()
{
    findable_->setChecked(sync_.isAdvertising());
    findableText_->setText(
        sync_.isAdvertising()
            ? QStringLiteral(
                  "Other Vantrels can see this one by name and ask what setup it has. Nothing is sent "
                  "until you allow each request, and nothing they send can change anything here.")
            : offText());
}

QString PeerSyncPane::offText() const
{
    const QString off =
        QStringLiteral("Off. This computer cannot be seen by others, and can still copy FROM them.");
    // A start that failed says why, so the toggle flipping back is not left unexplained.
    const std::optional<QString> &failure = sync_.advertisingFailure();
    return failure ? off + QLatin1Char(' ') + *failure : off;
}

void PeerSyncPane::showAsking()
{
    const bool on = Preferences::peerAsk();
    asking_->setChecked(on);
    // A publication that failed says why the others cannot ask this copy.
    const std::optional<QString> &failure = sync_.askingFailure();
    askingText_->setText(
        on ? QStringLiteral(
                 "When a route changes and it wasn't this computer, Vantrel asks the other copies on the "
                 "network whether it was them, and answers when they ask. The one that made it is named in "
                 "the Route Log with its address, by its own account. Questions say which route changed, "
                 "which anything that can reach the router can see anyway.") +
                (failure ? QLatin1Char(' ') + *failure : QString())
           : QStringLiteral(
                 "Off. Other copies' routes show as “Another controller”, and this computer is not "
                 "named in their logs."));
}

void PeerSyncPane::showRequest()
{
    const auto &request = sync_.pendingRequest();
    request_->setVisible(request.has_value());
    if (request)
        requestLine_->setText(
            request->requester +
            QStringLiteral(" is asking for your devices, panels, presets, labels and groups."));
}

#include "moc_PeerSyncPane.cpp"
