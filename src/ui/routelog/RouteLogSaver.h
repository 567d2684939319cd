#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

class QFileDialog;
class QWidget;

// Saves one route log export as a file: a window-modal save dialog proposing the name, then the
// text written whole through QSaveFile. A write that fails tells the operator which file and why;
// a cancelled dialog says nothing.
class RouteLogSaver : public QObject {
    Q_OBJECT
public:
    enum class Type { text, csv };

    explicit RouteLogSaver(QWidget *window);

    // Opens the save dialog (with open(), never exec()) for `text` under the proposed name.
    void save(const QString &text, Type type, const QString &proposedName);
    QFileDialog *dialog() const;

    // Writes `text` as UTF-8 to `path`; on failure shows the alert and returns false.
    bool write(const QString &path, const QString &text);
    // The alert's sentence for a failed write.
    static QString failure(const QString &path, const QString &reason);

Q_SIGNALS:
    void finished();

private:
    QWidget *window_;
    QPointer<QObject> dialog_; // the open save dialog
};
