/*
 * Keeps two warning banners of the group view in step with its state: one for a live exception,
 * with retry, report and dismiss, and one for entries whose units answer at another address.
 * refreshBanners can run often, so it compares the state with what it remembered last time and
 * rebuilds a banner only when its content would differ. The buttons hold no data of their own;
 * they call back into the view, which works out the members and moves afresh.
 */
#include "ui/group/DeviceGroupView.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/VTNotice.h"
#include "ui/design/ViewServices.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The face shows only a count, such as "Retry on 3", while the tooltip and the accessible name
// list the members. Action and members serve the wording alone; the click passes neither on.
QToolButton *retryButton(DeviceGroupView &view, const GroupAction &action,
                         const QList<RouterConnection> &members, QWidget *parent)
{
    QStringList names;
    for (const RouterConnection &member : members)
        names.append(member.name);
    auto *button = new QToolButton(parent);
    button->setText(QStringLiteral("Retry on ") + QString::number(members.size()));
    button->setIcon(SymbolIcon::icon(QStringLiteral("arrow.clockwise")));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFont(Font::vtFootnote());
    button->setMinimumHeight(26);
    button->setAutoRaise(true);
    // The colour is written into the style sheet as text, so the sheet has to be built again when
    // the appearance changes.
    followAppearance(button, [button] {
        button->setStyleSheet(
            QStringLiteral("QToolButton { padding: 0 9px; border-radius: 7px; background: %1; }")
                .arg(DesignEnv::current().color(SystemColor::quaternaryLabel, 0.35).name(QColor::HexArgb)));
    });
    button->setToolTip(QStringLiteral("Send ") + action.title + QStringLiteral(" again, to the ") +
                       names.join(QStringLiteral(", ")));
    button->setAccessibleName(QStringLiteral("Retry ") + action.title + QStringLiteral(" on ") +
                              names.join(QStringLiteral(", ")));
    // With the view as the receiver, the connection ends when the view does.
    QObject::connect(button, &QToolButton::clicked, &view, [&view] { view.retryExceptions(); });
    return button;
}

} // namespace

void DeviceGroupView::refreshBanners()
{
    // The members left over are asked for only while there is an exception, and retry needs both
    // them and an action to repeat.
    const std::optional<QString> text = liveException();
    const std::optional<GroupAction> action = lastAction();
    const QList<RouterConnection> left = text ? unsettled() : QList<RouterConnection>();
    const bool retry = action.has_value() && !left.isEmpty();
    // The text alone would miss a change in who is left. With ids and names in the key, a member
    // that settles or is renamed also rebuilds the banner, and so the names in the retry button's
    // tooltip.
    QString key = text.value_or(QString());
    for (const RouterConnection &member : left)
        key += member.id.toString() + member.name;
    if (!text && exceptionBanner_) {
        // The pointer is cleared with the delete because it also tells, further down, which place
        // the other banner takes.
        delete exceptionBanner_;
        exceptionBanner_ = nullptr;
    } else if (text && (!exceptionBanner_ || key != bannerText_ || retry != bannerRetry_)) {
        delete exceptionBanner_;
        auto *trailing = new QWidget;
        auto *row = new QHBoxLayout(trailing);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(8);
        if (retry) {
            // While an erase run is what the view shows, the button has to speak of the erase and
            // not of the last action sent.
            const GroupAction repeated = showsRun() ? eraseAction({EraseTarget::Kind::retry, {}}) : *action;
            row->addWidget(retryButton(*this, repeated, left, trailing));
        }
        // The report button comes from a hook, which may be unset or return nothing; the banner
        // then does without it.
        if (const auto &make = ViewServices::shared().reportButton) {
            ReportButtonRequest request;
            request.kind = QStringLiteral("bug");
            request.title = QStringLiteral("Report This Issue…");
            request.style = ReportButtonRequest::Style::icon;
            request.context = {
                {QStringLiteral("source"), QStringLiteral("error")},
                {QStringLiteral("errorCategory"), QStringLiteral("group")},
                {QStringLiteral("errorCode"), QStringLiteral("fanout.partial")},
                {QStringLiteral("operation"), action ? action->title : QStringLiteral("group action")},
                {QStringLiteral("correlationID"), QString()},
                {QStringLiteral("message"), *text},
                {QStringLiteral("deviceKind"), QString()}};
            if (QWidget *report = make(request, trailing))
                row->addWidget(report);
        }
        auto *dismiss = new QToolButton(trailing);
        dismiss->setAutoRaise(true);
        dismiss->setIcon(SymbolIcon::icon(QStringLiteral("xmark")));
        dismiss->setAccessibleName(QStringLiteral("Dismiss"));
        connect(dismiss, &QToolButton::clicked, this, [this] { setException(std::nullopt); });
        row->addWidget(dismiss);
        exceptionBanner_ =
            new VTNotice(VTNotice::Level::warning, *text, std::nullopt, std::nullopt, trailing);
        // Place 1 puts it above the other banner, which moves down if it is already there.
        column_->insertWidget(1, exceptionBanner_);
    }
    // Stored even when nothing was rebuilt. This must stay ahead of the early returns below, or
    // the next refresh would compare against old values.
    bannerText_ = key;
    bannerRetry_ = retry;

    const int moves = int(rackMoves().size());
    // The count is enough to compare, because the wording depends on nothing else: another set of
    // the same size reads the same. The button is not out of date either, since followUnits reads
    // the moves again when pressed.
    if (moves == rackMoveCount_)
        return;
    rackMoveCount_ = moves;
    delete rackMoveBanner_;
    rackMoveBanner_ = nullptr;
    if (moves == 0)
        return;
    rackMoveBanner_ = new QWidget;
    auto *column = new QVBoxLayout(rackMoveBanner_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    column->addWidget(new VTNotice(
        VTNotice::Level::warning,
        moves == 1
            ? QStringLiteral("1 entry points at an address where another unit answers")
            : QString::number(moves) + QStringLiteral(" entries point at addresses where other units answer"),
        QStringLiteral(
            "Their own units answer elsewhere in this rack. Follow the Units moves each entry to its unit's "
            "address — nothing is renamed, and it is one Undo.")));
    auto *follow =
        new QPushButton(SymbolIcon::icon(QStringLiteral("arrow.triangle.swap")),
                        moves == 1 ? QStringLiteral("Follow the Unit") : QStringLiteral("Follow the Units"));
    vtGlassButtonStyle(follow, false);
    follow->setToolTip(QStringLiteral("Move each entry to the address its own unit is answering from"));
    follow->setAccessibleName(QStringLiteral("Follow the units: move ") + QString::number(moves) +
                              QStringLiteral(" entries to their units' addresses"));
    connect(follow, &QPushButton::clicked, this, &DeviceGroupView::followUnits);
    column->addWidget(follow, 0, Qt::AlignLeft);
    // The exception, when shown, holds place 1, so this one goes below it.
    column_->insertWidget(exceptionBanner_ ? 2 : 1, rackMoveBanner_);
}
