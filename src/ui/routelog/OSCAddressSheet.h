#pragma once

#include <QDialog>

class OSCServer;
class QVBoxLayout;

// The addresses by which OSC senders reach each device: its name form, when it has one, and its
// id form, each with a Copy button.
class OSCAddressSheet : public QDialog {
    Q_OBJECT
public:
    explicit OSCAddressSheet(OSCServer &server, QWidget *parent = nullptr);
    // The copied texts, in order, for the tests.
    QStringList copyTexts() const { return copies_; }

private:
    void rebuild();
    void addRow(const QString &shown, const QString &copied);

    OSCServer &server_;
    QWidget *list_;
    QVBoxLayout *rows_;
    QStringList copies_;
};
