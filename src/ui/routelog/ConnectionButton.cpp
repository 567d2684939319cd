/*
 * Shows the connection state as one button and starts or ends the connection when pressed. press()
 * only calls the controller; the look changes in refresh(), which runs on `changed` and once at
 * construction. Both read the status afresh, so the button keeps no copy of the state. The spinner
 * is a child widget laid over the icon's place, which placeSpinner() computes after each resize.
 */
#include "ui/routelog/ConnectionButton.h"

#include "control/RouterController.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Spinner.h"
#include "ui/design/SymbolIcon.h"

#include <QPixmap>
#include <QStyleOptionToolButton>

ConnectionButton::ConnectionButton(RouterController &controller, bool iconOnly, QWidget *parent)
    : QToolButton(parent)
    , controller_(&controller)
    , iconOnly_(iconOnly)
    , spinner_(new Spinner(iconSize().height(), this))
{
    setObjectName(QStringLiteral("connectionButton"));
    setToolButtonStyle(iconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
    spinner_->hide();
    connect(this, &QToolButton::clicked, this, &ConnectionButton::press);
    connect(&controller, &RouterController::changed, this, &ConnectionButton::refresh);
    refresh();
}

void ConnectionButton::press()
{
    if (!controller_)
        return;
    const ConnectionStatus &status = controller_->status();
    // A press during the attempt takes the same path as one when connected, so the button also
    // cancels.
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
    // The labelled form turns a spinner where its symbol would be while the attempt runs.
    const bool turning = status.is<ConnectionStatus::Connecting>() && !iconOnly_;
    if (status.is<ConnectionStatus::Connecting>()) {
        word = QStringLiteral("Cancel");
        symbol = QStringLiteral("xmark");
    } else if (status.is<ConnectionStatus::Connected>()) {
        word = QStringLiteral("Disconnect");
        symbol = QStringLiteral("bolt.slash.fill");
    }
    // Set before the early return below, so the spinner follows the status even when the rest is
    // left alone.
    spinner_->setVisible(turning);
    // Each state has its own word, and symbol and tint follow from the state. If the label already
    // shows the word, the icon and style need no rebuilding.
    if (text() == word && toolTip() == word)
        return;
    if (turning) {
        // A clear icon keeps the symbol's room, so the label stays beside the spinner.
        QPixmap room(iconSize());
        room.fill(Qt::transparent);
        setIcon(QIcon(room));
    } else {
        setIcon(SymbolIcon::icon(symbol));
    }
    // Without a label, the tooltip and the accessible name still carry the word.
    setText(iconOnly_ ? QString() : word);
    setToolTip(word);
    setAccessibleName(word);
    vtGlassButtonStyle(this, false,
                       status.is<ConnectionStatus::Connected>() ? std::optional(SystemColor::red)
                                                                : std::nullopt);
}

void ConnectionButton::resizeEvent(QResizeEvent *event)
{
    QToolButton::resizeEvent(event);
    placeSpinner();
}

// Where the style draws the icon of a symbol-beside-label button: at the leading end of the
// label area, inside the frame, centred in the icon's width and 4 more.
void ConnectionButton::placeSpinner()
{
    QStyleOptionToolButton option;
    initStyleOption(&option);
    const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
    const QRect label = style()
                            ->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this)
                            .adjusted(frame, frame, -frame, -frame);
    // With an icon 16 wide this cell is 20 wide, starting at the label's left edge.
    QRect icon(label.left(), label.top(), iconSize().width() + 4, label.height());
    // Mirrors the cell for right-to-left layouts: in a label 100 wide it moves from 0–19 to 80–99.
    icon = QStyle::visualRect(layoutDirection(), label, icon);
    QRect place(QPoint(), spinner_->size());
    // The spinner keeps its own size and only its centre is moved onto the icon's.
    place.moveCenter(icon.center());
    spinner_->setGeometry(place);
}

#include "moc_ConnectionButton.cpp"
