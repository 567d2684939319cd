#include "ui/design/SheetPresenter.h"

#include <QDialog>
#include <QKeyEvent>

SheetPresenter::SheetPresenter(QWidget *window)
    : QObject(window)
    , window_(window)
{ }

SheetPresenter::~SheetPresenter()
{
    if (dialog_) {
        dialog_->disconnect(this);
        dialog_->deleteLater();
    }
}

QDialog *SheetPresenter::dialog() const
{
    return dialog_;
}

void SheetPresenter::present(const QString &identity, const Factory &make, bool dismissable)
{
    if (dialog_ && identity == identity_)
        return;
    close(false);
    QDialog *dialog = make(window_);
    if (!dialog)
        return;
    dialog_ = dialog;
    identity_ = identity;
    dismissable_ = dismissable;
    dialog->setWindowModality(Qt::WindowModal);
    dialog->installEventFilter(this);
    connect(dialog, &QDialog::finished, this, [this, dialog] {
        if (dialog != dialog_)
            return;
        const QString gone = identity_;
        dialog_.clear();
        identity_.clear();
        dialog->deleteLater();
        Q_EMIT cleared(gone);
    });
    dialog->open();
}

void SheetPresenter::clear()
{
    close(true);
}

void SheetPresenter::close(bool notify)
{
    if (!dialog_)
        return;
    QDialog *dialog = dialog_;
    const QString gone = identity_;
    dialog_.clear();
    identity_.clear();
    dialog->disconnect(this);
    dialog->removeEventFilter(this);
    dialog->reject();
    dialog->deleteLater();
    if (notify)
        Q_EMIT cleared(gone);
}

bool SheetPresenter::eventFilter(QObject *watched, QEvent *event)
{
    return watched == dialog_ && !dismissable_ && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape;
}

#include "moc_SheetPresenter.cpp"
