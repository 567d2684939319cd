#include "ui/routelog/RouteLogSaver.h"

#include "ui/design/DesignModifiers.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QSaveFile>
#include <QStandardPaths>

RouteLogSaver::RouteLogSaver(QWidget *window)
    : QObject(window)
    , window_(window)
{ }

QFileDialog *RouteLogSaver::dialog() const
{
    return static_cast<QFileDialog *>(dialog_.data());
}

void RouteLogSaver::save(const QString &text, Type type, const QString &proposedName)
{
    if (dialog_)
        dialog_->deleteLater();
    const bool csv = type == Type::csv;
    auto *dialog = new QFileDialog(window_, QStringLiteral("Export Route Log"));
    dialog->setObjectName(QStringLiteral("routeLogSave"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setNameFilter(csv ? QStringLiteral("CSV (*.csv)") : QStringLiteral("Plain text (*.txt)"));
    dialog->setDefaultSuffix(csv ? QStringLiteral("csv") : QStringLiteral("txt"));
    dialog->setDirectory(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
    dialog->selectFile(proposedName + (csv ? QStringLiteral(".csv") : QStringLiteral(".txt")));
    connect(dialog, &QFileDialog::fileSelected, this,
            [this, text](const QString &path) { write(path, text); });
    connect(dialog, &QFileDialog::finished, this, &RouteLogSaver::finished);
    dialog_ = dialog;
    dialog->open();
}

bool RouteLogSaver::write(const QString &path, const QString &text)
{
    QSaveFile file(path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly))
        reason = file.errorString();
    else if (file.write(text.toUtf8()) < 0 || !file.commit())
        reason = file.errorString();
    if (reason.isEmpty())
        return true;
    auto *alert = new QMessageBox(QMessageBox::Warning, QStringLiteral("The route log was not saved"),
                                  QStringLiteral("The route log was not saved"), QMessageBox::Ok, window_);
    alert->setObjectName(QStringLiteral("routeLogSaveFailed"));
    alert->setAttribute(Qt::WA_DeleteOnClose);
    alert->setInformativeText(failure(path, reason));
    vtPlainMessage(alert);
    alert->open();
    return false;
}

QString RouteLogSaver::failure(const QString &path, const QString &reason)
{
    return QStringLiteral("“") + QFileInfo(path).fileName() + QStringLiteral("” could not be written in ") +
        QDir::toNativeSeparators(QFileInfo(path).absolutePath()) + QStringLiteral(": ") + reason +
        (reason.endsWith(QLatin1Char('.')) ? QString() : QStringLiteral("."));
}

#include "moc_RouteLogSaver.cpp"
