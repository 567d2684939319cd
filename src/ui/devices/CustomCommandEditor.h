#pragma once

#include "groups/CustomCommand.h"

#include <QDialog>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class SymbolView;

// The sheet in which one command of a custom device is written. It works on its own copy: only
// Save hands the copy back; Cancel drops it. The footer shows the exact bytes that will go on the
// wire, or why the payload cannot be sent.
class CustomCommandEditor : public QDialog {
    Q_OBJECT
public:
    CustomCommandEditor(const CustomCommand &command, std::function<void(const CustomCommand &)> onSave,
                        QWidget *parent = nullptr);

    const CustomCommand &command() const { return command_; }
    QLineEdit *nameField() const { return name_; }
    QPlainTextEdit *payloadField() const { return payload_; }
    QComboBox *encodingPicker() const { return encoding_; }
    QComboBox *terminatorPicker() const { return terminator_; }
    QLabel *footerText() const { return footer_; }
    // The warning symbol before a footer that says the payload does not encode.
    SymbolView *footerMark() const { return footerMark_; }
    QLabel *delayLabel() const { return delay_; }
    QPushButton *saveButton() const { return save_; }
    QToolButton *delayUp() const { return up_; }

private:
    void showCommand();
    void stepDelay(int steps);

    CustomCommand command_;
    std::function<void(const CustomCommand &)> onSave_;
    QLineEdit *name_;
    QPlainTextEdit *payload_;
    QComboBox *encoding_;
    QComboBox *terminator_;
    QLabel *footerTitle_;
    QLabel *footer_;
    SymbolView *footerMark_;
    QLabel *delay_;
    QToolButton *down_;
    QToolButton *up_;
    QPushButton *save_;
};
