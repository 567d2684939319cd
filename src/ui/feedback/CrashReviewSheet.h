#pragma once

#include <QDialog>
#include <QStringList>

class CrashReporter;
class QCheckBox;
class QPlainTextEdit;

// Exactly what a crash report would send: the redacted upload object of every record waiting
// for an answer, as readable JSON. The preview is made again whenever the waiting records or
// the redaction secrets change while the sheet is open, and Send answers for exactly the
// records previewed. The sheet changes nothing itself; its three answers go to its host.
class CrashReviewSheet : public QDialog {
    Q_OBJECT
public:
    explicit CrashReviewSheet(CrashReporter &crashes, QWidget *parent = nullptr);

    QString previewText() const;
    // The ids of the records the preview shows, in its order.
    const QStringList &previewedIDs() const { return ids_; }
    QCheckBox *alwaysToggle() const { return always_; }
    static QString preview(const CrashReporter &crashes, QStringList *ids = nullptr);
    // As tall as its window leaves room for, up to the height it has in a roomy one.
    static int sheetHeight(double windowHeight);

Q_SIGNALS:
    // Send with the toggle's value and the previewed record ids.
    void sendChosen(bool always, const QStringList &ids);
    void declineChosen();
    void laterChosen();

protected:
    void reject() override;

private:
    void rebuild();

    CrashReporter &crashes_;
    QPlainTextEdit *text_;
    QCheckBox *always_;
    QStringList ids_;
};
