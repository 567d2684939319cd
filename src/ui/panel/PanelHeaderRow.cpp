#include "ui/panel/PanelHeaderRow.h"

#include "control/RouterController.h"
#include "registry/ConnectionStore.h"
#include "registry/EditorTarget.h"
#include "ui/design/EnvScope.h"
#include "ui/design/ViewServices.h"
#include "ui/panel/CapsuleButton.h"
#include "ui/panel/LocksMenu.h"
#include "ui/panel/RoutingModeCluster.h"

#include <QResizeEvent>

namespace {
constexpr int rowSpacing = 12;
// The row's spacing once the cluster too shows symbols alone: the last room there is.
constexpr int tightSpacing = 8;
constexpr int wrapRowSpacing = 8;
constexpr int linesApart = 8;
constexpr int squeezeButtons = 1;
constexpr int squeezeIdentity = 2;
constexpr int squeezeCluster = 3;

bool hasSheet(const QString &name)
{
    return ViewServices::shared().deviceSheets.contains(name);
}
} // namespace

PanelHeaderRow::PanelHeaderRow(RouterController &controller, ConnectionStore *store, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , compact_(new EnvWatcher(this, EnvKey::vtPhoneLayout))
    , locks_(new LocksMenu(
          controller, [this](const QList<int> &all) { Q_EMIT unlockAllRequested(all); }, this))
{
    setObjectName(QStringLiteral("panelHeader"));
    const ViewServices &views = ViewServices::shared();
    if (views.deviceHeader)
        identity_ = views.deviceHeader(controller, this);
    if (controller.deviceKind() == DeviceKind::router)
        cluster_ = new RoutingModeCluster(controller, true, false, this);
    if (const auto maker = views.headerControls.constFind(controller.deviceKind());
        maker != views.headerControls.cend() && *maker)
        kindControls_ = (*maker)(
            controller, [this](const QString &sheet) { Q_EMIT sheetRequested(sheet); }, this);
    // Labels and Route Log open sheets of other views; without them the buttons are left out.
    if (labelsAvailable(controller) && hasSheet(QStringLiteral("Labels"))) {
        labels_ = new CapsuleButton(tr("Labels"), QStringLiteral("tag"), 14, this);
        labels_->setToolTip(tr("Rename sources and destinations"));
        labels_->setAccessibleName(tr("Labels"));
        connect(labels_, &QToolButton::clicked, this,
                [this] { Q_EMIT sheetRequested(QStringLiteral("Labels")); });
    }
    if (routeLogAvailable(controller) && hasSheet(QStringLiteral("RouteLog"))) {
        routeLog_ = new CapsuleButton(QString(), QStringLiteral("list.bullet.rectangle"), 14, this);
        routeLog_->setAccessibleName(tr("Route log"));
        connect(routeLog_, &QToolButton::clicked, this,
                [this] { Q_EMIT sheetRequested(QStringLiteral("RouteLog")); });
        connect(&controller_.routeLog(), &RouteLog::entriesChanged, this, &PanelHeaderRow::refresh);
    }
    // A capture card's record has nothing the editor could change; without the editor's view there
    // is nothing to open.
    if (store && views.deviceEditor && controller.connection().vendor != RouterVendor::blackmagicCapture) {
        settings_ = new CapsuleButton(QString(), QStringLiteral("gearshape"), 10, this);
        connect(settings_, &QToolButton::clicked, this, [this, store] {
            store->setEditorTarget(EditorTarget{EditorTarget::Existing{controller_.connection()}});
        });
    }
    connect(&controller_, &RouterController::changed, this, &PanelHeaderRow::refresh);
    connect(compact_, &EnvWatcher::changed, this, &PanelHeaderRow::refresh);
    refresh();
}

bool PanelHeaderRow::labelsAvailable(const RouterController &controller)
{
    const DeviceKind kind = controller.deviceKind();
    return kind == DeviceKind::router || kind == DeviceKind::multiView || kind == DeviceKind::switcher;
}

bool PanelHeaderRow::routeLogAvailable(const RouterController &controller)
{
    const DeviceKind kind = controller.deviceKind();
    return kind == DeviceKind::router || kind == DeviceKind::multiView;
}

PanelHeaderRow::RouteLogTexts PanelHeaderRow::routeLogTexts(qint64 foreign)
{
    if (foreign == 0)
        return {tr("Route Log"), tr("Every route this device makes, and who asked for it"),
                tr("no changes from elsewhere")};
    const QString plural = foreign == 1 ? QString() : QStringLiteral("s");
    const QString count = QString::number(foreign);
    return {tr("Route Log (%1)").arg(count),
            count + tr(" route") + plural + tr(" changed from somewhere other than ") + tr("this computer"),
            count + tr(" change") + plural + tr(" from elsewhere")};
}

QList<QWidget *> PanelHeaderRow::controls() const
{
    QList<QWidget *> shown;
    for (QWidget *control : {kindControls_, static_cast<QWidget *>(cluster_), static_cast<QWidget *>(labels_),
                             static_cast<QWidget *>(routeLog_), static_cast<QWidget *>(locks_),
                             static_cast<QWidget *>(settings_)}) {
        if (control && !control->isHidden())
            shown << control;
    }
    return shown;
}

void PanelHeaderRow::refresh()
{
    const bool compact = compact_->value().toBool();
    if (identity_)
        identity_->setHidden(compact);
    if (cluster_)
        cluster_->setHidden(compact);
    if (labels_)
        labels_->setHidden(compact);
    if (routeLog_) {
        routeLog_->setHidden(compact);
        const RouteLogTexts texts = routeLogTexts(controller_.routeLog().foreignRouteCount());
        routeLog_->setText(texts.title);
        // Compact, the button keeps the count of changes from elsewhere beside its symbol.
        const qint64 foreign = controller_.routeLog().foreignRouteCount();
        routeLog_->setCompactText(foreign > 0 ? QString::number(foreign) : QString());
        routeLog_->setToolTip(texts.help);
        routeLog_->setAccessibleDescription(texts.value);
    }
    locks_->setHidden(!LocksMenu::applies(controller_));
    if (settings_) {
        const QString help = tr("Settings for ") + controller_.connection().name;
        settings_->setToolTip(help);
        settings_->setAccessibleName(help);
    }
    updateGeometry();
    arrange(width(), true);
}

int PanelHeaderRow::spacingAt(int squeeze)
{
    return squeeze >= squeezeCluster ? tightSpacing : rowSpacing;
}

int PanelHeaderRow::widthAt(QWidget *control, int squeeze) const
{
    if (control == cluster_)
        return cluster_->sizeHint(squeeze >= squeezeCluster).width();
    if (auto *capsule = qobject_cast<CapsuleButton *>(control))
        return capsule->sizeHint(squeeze >= squeezeButtons).width();
    return control->sizeHint().width();
}

void PanelHeaderRow::applySqueeze(int squeeze)
{
    squeeze_ = squeeze;
    for (CapsuleButton *capsule : {labels_, routeLog_, static_cast<CapsuleButton *>(locks_), settings_}) {
        if (capsule)
            capsule->setCompact(squeeze >= squeezeButtons);
    }
    if (cluster_)
        cluster_->setCompact(squeeze >= squeezeCluster);
}

int PanelHeaderRow::arrange(int width, bool place)
{
    const QList<QWidget *> shown = controls();
    const bool hasIdentity = identity_ && !identity_->isHidden();
    const auto controlsWidth = [&](int squeeze) {
        int sum = 0;
        for (QWidget *control : shown)
            sum += widthAt(control, squeeze) + (sum > 0 ? spacingAt(squeeze) : 0);
        return sum;
    };
    const auto identityWidth = [&](int squeeze) {
        if (!hasIdentity)
            return 0;
        const QSize least = squeeze >= squeezeIdentity ? identity_->minimumSizeHint() : identity_->sizeHint();
        return least.width() + spacingAt(squeeze);
    };
    // The first squeeze level at which the row fits; none fits: the wrapped arrangement.
    int squeeze = 0;
    while (squeeze <= squeezeCluster && identityWidth(squeeze) + controlsWidth(squeeze) > width)
        ++squeeze;
    const bool wrap = squeeze > squeezeCluster;
    if (wrap)
        squeeze = 0;
    if (place) {
        wrapped_ = wrap;
        applySqueeze(squeeze);
    }
    int controlsHeight = 0;
    for (QWidget *control : shown)
        controlsHeight = std::max(controlsHeight, control->sizeHint().height());
    const QSize identity = hasIdentity ? identity_->sizeHint() : QSize();
    if (!wrap) {
        const int height = std::max(identity.height(), controlsHeight);
        if (place) {
            int x = width;
            for (qsizetype i = shown.size() - 1; i >= 0; --i) {
                const QSize size = shown[i]->sizeHint();
                x -= size.width();
                shown[i]->setGeometry(x, (height - size.height()) / 2, size.width(), size.height());
                x -= spacingAt(squeeze);
            }
            // The identity takes what the controls leave, up to its natural width.
            if (hasIdentity) {
                const int room = std::min(identity.width(), x);
                identity_->setGeometry(0, (height - identity.height()) / 2, std::max(0, room),
                                       identity.height());
            }
        }
        return height;
    }
    // Wrapped: the identity alone, then the controls flowing from the leading edge, each centred
    // on the height of its line.
    int y = hasIdentity ? identity.height() + linesApart : 0;
    if (place && hasIdentity)
        identity_->setGeometry(0, 0, std::min(identity.width(), width), identity.height());
    qsizetype first = 0;
    while (first < shown.size()) {
        int rowWidth = 0;
        int rowHeight = 0;
        qsizetype last = first;
        for (; last < shown.size(); ++last) {
            const int w = shown[last]->sizeHint().width();
            const int next = rowWidth + (rowWidth > 0 ? rowSpacing : 0) + w;
            if (next > width && last > first)
                break;
            rowWidth = next;
            rowHeight = std::max(rowHeight, shown[last]->sizeHint().height());
        }
        if (place) {
            int x = 0;
            for (qsizetype i = first; i < last; ++i) {
                const QSize size = shown[i]->sizeHint();
                shown[i]->setGeometry(x, y + (rowHeight - size.height()) / 2, std::min(size.width(), width),
                                      size.height());
                x += size.width() + rowSpacing;
            }
        }
        y += rowHeight + wrapRowSpacing;
        first = last;
    }
    return y - wrapRowSpacing;
}

QSize PanelHeaderRow::sizeHint() const
{
    return {600, heightForWidth(600)};
}

QSize PanelHeaderRow::minimumSizeHint() const
{
    return {0, 0};
}

int PanelHeaderRow::heightForWidth(int width) const
{
    return const_cast<PanelHeaderRow *>(this)->arrange(width, false);
}

void PanelHeaderRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    arrange(event->size().width(), true);
}

#include "moc_PanelHeaderRow.cpp"
