#pragma once

#include <QPointer>
#include <QWidget>

class CrashReporter;
class CrashReviewSheet;
class QLabel;

// The strip at the foot of the device list that asks about crash records waiting for an
// answer: send, decline, or review exactly what would go. It takes no space when nothing
// waits, or after "Not Now" for as long as it lives.
class CrashNotice : public QWidget {
    Q_OBJECT
public:
    explicit CrashNotice(CrashReporter &crashes, QWidget *parent = nullptr);

    CrashReviewSheet *reviewSheet() const;
    QString message() const;
    static QString messageFor(const CrashReporter &crashes);
    void review();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    CrashReporter &crashes_;
    QLabel *message_;
    QPointer<CrashReviewSheet> sheet_;
    bool hidden_ = false;
};
