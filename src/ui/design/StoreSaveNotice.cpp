#include "ui/design/StoreSaveNotice.h"

#include "ui/design/VTNotice.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StoreSaveNotice::StoreSaveNotice(std::function<void()> tryAgain, QWidget *parent)
    : QWidget(parent)
    , tryAgain_(new QPushButton(QStringLiteral("Try Again"), this))
    , notice_(new VTNotice(VTNotice::Level::fault, QString(), std::nullopt, std::nullopt, tryAgain_, this))
{
    setObjectName(QStringLiteral("storeSaveNotice"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(notice_);
    notice_->titleLabel()->setTextFormat(Qt::PlainText);
    connect(tryAgain_, &QPushButton::clicked, this, [tryAgain = std::move(tryAgain)] { tryAgain(); });
    hide();
}

QString StoreSaveNotice::sentence() const
{
    return notice_->titleLabel()->text();
}

void StoreSaveNotice::showFailure(const QString &sentence)
{
    notice_->titleLabel()->setText(sentence);
    notice_->setAccessibleName(sentence);
    show();
}

void StoreSaveNotice::clear()
{
    hide();
}

#include "moc_StoreSaveNotice.cpp"
