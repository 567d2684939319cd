#include "ui/design/StoreSaveNotice.h"

#include "ui/design/VTNotice.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StoreSaveNotice::StoreSaveNotice(std::function<void()> tryAgain, QWidget *parent)
    : QWidget(parent)
    , tryAgain_(new QPushButton(QStringLiteral("Try Again"), this))
    , notice_(new VTNotice(VTNotice::Level::fault, title, QString(), std::nullopt, tryAgain_, this))
{
    setObjectName(QStringLiteral("storeSaveNotice"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(notice_);
    connect(tryAgain_, &QPushButton::clicked, this, [tryAgain = std::move(tryAgain)] { tryAgain(); });
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (now == tryAgain_ && old && !isAncestorOf(old))
            cameFrom_ = old;
    });
    hide();
}

void StoreSaveNotice::showFailure(const QString &sentence)
{
    sentence_ = sentence;
    // The store's sentence names what failed; the notice adds what that means for the change.
    const QString detail = sentence + QStringLiteral(" The change is kept until the app quits.");
    notice_->detailLabel()->setText(detail);
    notice_->setAccessibleName(title + QStringLiteral(". ") + detail);
    show();
}

void StoreSaveNotice::clear()
{
    // The saved notice goes with the button the keyboard may be on: the keyboard goes back to
    // where it came from rather than to whatever control follows the notice.
    const QWidget *focused = QApplication::focusWidget();
    const bool holding = focused && isAncestorOf(focused);
    hide();
    if (holding && cameFrom_ && cameFrom_->isVisible())
        cameFrom_->setFocus(Qt::OtherFocusReason);
}

#include "moc_StoreSaveNotice.cpp"
