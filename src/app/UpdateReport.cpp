/*
 * Shows an update finding in a single message box, tracked by a guarded pointer that clears itself
 * when the box closes and is deleted. show() drops a repeat, replaces a differing report, then
 * opens the box modally or quietly depending on who asked.
 */
#include "app/UpdateReport.h"

#include "ShellConfig.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

UpdateReport::~UpdateReport()
{
    // The box belongs to a window or to no parent, never to this object, so it has to be deleted
    // here.
    delete box_.data();
}

void UpdateReport::show(const QString &title, const QString &text, bool offerDownload, Asked asked)
{
    // The title doubles as the box's main text, so text() can be compared with it.
    if (box_ && box_->text() == title && box_->informativeText() == text)
        return;
    delete box_.data();
    auto *box =
        new QMessageBox(QMessageBox::Information, title, title, QMessageBox::NoButton, owningWindow());
    box->setInformativeText(text);
    box->setAttribute(Qt::WA_DeleteOnClose);
    if (offerDownload) {
        QPushButton *download = box->addButton(QStringLiteral("Open Download Page"), QMessageBox::AcceptRole);
        connect(download, &QPushButton::clicked, box,
                [] { QDesktopServices::openUrl(QUrl(QString::fromUtf8(ShellConfig::downloadPage))); });
        QPushButton *later = box->addButton(QStringLiteral("Later"), QMessageBox::RejectRole);
        // An update found in the background may open while the operator is typing elsewhere.
        box->setDefaultButton(later);
        box->setEscapeButton(later);
    } else {
        box->addButton(QMessageBox::Ok);
    }
    box_ = box;
    if (asked == Asked::byOperator) {
        box->open();
        return;
    }
    box->setWindowModality(Qt::NonModal);
    // Has to be set before show(), which would otherwise activate the box.
    box->setAttribute(Qt::WA_ShowWithoutActivating);
    box->show();
}

QWidget *UpdateReport::owningWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        // Hidden main windows are passed over; with none visible the box opens without a parent.
        if (qobject_cast<QMainWindow *>(window) && window->isVisible())
            return window;
    }
    return nullptr;
}

#include "moc_UpdateReport.cpp"
