#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

// The one box that tells the operator what an update check found. It opens over the window the
// operator is in (or the first main window when none is active), a newer report replaces the one
// still open, and the same report is not opened twice. Return never opens the browser: the
// download page opens only when its button is pressed.
class UpdateReport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~UpdateReport() override;

    void show(const QString &title, const QString &text, bool offerDownload);
    // The box open now, if any.
    QMessageBox *box() const { return box_; }

private:
    static QWidget *owningWindow();

    QPointer<QMessageBox> box_;
};
