#include "ui/routelog/WhoPopover.h"

#include "routelog/RouteLogEntry.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"

#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

WhoPopover::WhoPopover(const RouteLogEntry &entry, QWidget *parent)
    : QFrame(parent, Qt::Popup)
{
    setObjectName(QStringLiteral("whoPopover"));
    setAttribute(Qt::WA_DeleteOnClose);
    setFrameShape(QFrame::StyledPanel);
    setMaximumWidth(320);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(6);
    auto *who = new QLabel(entry.whoInFull(), this);
    who->setTextFormat(Qt::PlainText);
    who->setFont(Font::vtBodyEmphasis());
    who->setWordWrap(true);
    auto *proof = new QLabel(entry.proof.sentence(), this);
    proof->setTextFormat(Qt::PlainText);
    vtFootnoteStyle(proof);
    layout->addWidget(who);
    layout->addWidget(proof);
    setAccessibleName(entry.whoInFull());
    setAccessibleDescription(entry.proof.sentence());
}

void WhoPopover::showAt(const QRect &anchor)
{
    adjustSize();
    QPoint at(anchor.right() - width(), anchor.bottom() + 2);
    if (const QScreen *screen = parentWidget() ? parentWidget()->screen() : nullptr) {
        const QRect room = screen->availableGeometry();
        at.setX(std::clamp(at.x(), room.left(), std::max(room.left(), room.right() - width())));
        if (at.y() + height() > room.bottom())
            at.setY(anchor.top() - height() - 2);
    }
    move(at);
    show();
}

#include "moc_WhoPopover.cpp"
