#pragma once

#include <QMessageBox>
#include <QObject>
#include <QPointer>

// The one box that tells the operator what an update check found. It opens over the window the
// operator is in (or the first main window when none is active), a newer report replaces the one
// still open, and the same report is not opened twice. Return never opens the browser: the
// download page opens only when its button is pressed. A check the operator asked for answers in
// a box that holds the window until it is read; a finding of the scheduled checks is a gentle
// reminder: it stands beside the window, holds nothing and leaves the keyboard where it is.
class UpdateReport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~UpdateReport() override;

    enum class Asked { byOperator, bySchedule };
    void show(const QString &title, const QString &text, bool offerDownload, Asked asked);
    // The box open now, if any.
    QMessageBox *box() const { return box_; }

private:
    static QWidget *owningWindow();

    QPointer<QMessageBox> box_;
};
