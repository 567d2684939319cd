#pragma once

#include "groups/CustomCommand.h"

#include <QWidget>

class QLabel;
class SymbolView;
class QPushButton;
class QToolButton;

// One saved command of a custom device: its name and wire preview on a button that sends it,
// and a menu of Send, Edit…, Duplicate and Delete. Updated in place when the command changes.
class CommandRow : public QWidget {
    Q_OBJECT
public:
    explicit CommandRow(const CustomCommand &command, QWidget *parent = nullptr);

    void setCommand(const CustomCommand &command, bool connected);
    const CustomCommand &command() const { return command_; }
    QPushButton *sendButton() const { return send_; }
    QToolButton *moreButton() const { return more_; }
    QLabel *previewLabel() const { return preview_; }

Q_SIGNALS:
    void sendRequested(const CustomCommand &command);
    void editRequested(const CustomCommand &command);
    void duplicateRequested(const CustomCommand &command);
    void deleteRequested(const CustomCommand &command);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    CustomCommand command_;
    QPushButton *send_;
    QLabel *name_;
    QLabel *preview_;
    SymbolView *invalidMark_;
    QToolButton *more_;
};
