#include "ui/offload/OffloadFolderLookup.h"

#include "core/BackgroundWork.h"
#include "core/ClockTimer.h"
#include "offload/TransferEngine.h"

#include <QFileInfo>

OffloadFolderLookup::OffloadFolderLookup(QObject *parent, Look look)
    : QObject(parent)
    , look_(std::move(look))
    , limit_(new ClockTimer(TransferEngine::fileSystemLimitMs, ClockTimer::Kind::singleShot, this))
{
    connect(limit_, &ClockTimer::timeout, this, [this] {
        silent_ = true;
        Q_EMIT changed();
    });
}

QString OffloadFolderLookup::canonicalFolder(const QString &target)
{
    const QFileInfo info(target);
    return !target.isEmpty() && info.isDir() ? info.canonicalFilePath() : QString();
}

QString OffloadFolderLookup::folder(const QString &target)
{
    if (target.isEmpty())
        return {};
    if (!out_ && (answeredFor_ != target || !fresh_))
        ask(target);
    return answeredFor_ == target && !silent_ ? answer_ : QString();
}

void OffloadFolderLookup::ask(const QString &target)
{
    out_ = target;
    limit_->start();
    runThenApply(
        TransferEngine::surroundingsPool(), this, [look = look_, target] { return look(target); },
        [this, target](const QString &answer) { take(target, answer); });
}

void OffloadFolderLookup::take(const QString &target, const QString &answer)
{
    limit_->stop();
    out_.reset();
    silent_ = false;
    answeredFor_ = target;
    answer_ = answer;
    fresh_ = true;
    Q_EMIT changed();
}

#include "moc_OffloadFolderLookup.cpp"
