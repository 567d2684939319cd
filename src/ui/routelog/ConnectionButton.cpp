#include "ui/routelog/ConnectionButton.h"

#include "control/RouterController.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/SymbolIcon.h"

ConnectionButton::ConnectionButton(RouterController &controller, bool iconOnly, QWidget *parent)
    : QToolButton(parent)
    , controller_(&controller)
    , iconOnly_(iconOnly)
{
    setObjectName(QStringLiteral("connectionButton"));
    setToolButtonStyle(iconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    connect(this, &QToolButton::clicked, this, &ConnectionButton::press);
    connect(&controller, &RouterController::changed, this, &ConnectionButton::refresh);
    refresh();
}

void ConnectionButton::press()
{
    if (!controller_)
        return;
    const ConnectionStatus &status = controller_->status();
    if (status.is<ConnectionStatus::Connecting>() || status.is<ConnectionStatus::Connected>())
        controller_->disconnect();
    else
        controller_->connect();
}

void ConnectionButton::refresh()
{
    if (!controller_)
        return;
    const ConnectionStatus &status = controller_->status();
    QString word = QStringLiteral("Connect");
    QString symbol = QStringLiteral("bolt.fill");
    if (status.is<ConnectionStatus::Connecting>()) {
        word = QStringLiteral("Cancel");
        // The labelled form says it is busy with the dotted ring where a spinner would turn.
        symbol = iconOnly_ ? QStringLiteral("xmark") : QStringLiteral("circle.dotted");
    } else if (status.is<ConnectionStatus::Connected>()) {
        word = QStringLiteral("Disconnect");
        symbol = QStringLiteral("bolt.slash.fill");
    }
    if (text() == word && toolTip() == word)
        return;
    setIcon(SymbolIcon::icon(symbol));
    setText(iconOnly_ ? QString() : word);
    setToolTip(word);
    setAccessibleName(word);
    vtGlassButtonStyle(this, false,
                       status.is<ConnectionStatus::Connected>() ? std::optional(SystemColor::red)
                                                                : std::nullopt);
}

#include "moc_ConnectionButton.cpp"
