#pragma once

#include "groups/CustomCommand.h"
#include "ui/design/KeyedRows.h"

#include <QList>
#include <QStringList>
#include <QUuid>
#include <QWidget>

class CommandRow;
class CommandStore;
class QLabel;
class QListWidget;
class RouterController;
class SheetPresenter;

// The panel of a custom device: its saved commands, each sent with one click, and the traffic
// transcript the driver publishes. A command's row stays while the command is saved; the transcript
// appends the lines that are new and drops those that left the top.
class CustomDeviceView : public QWidget {
    Q_OBJECT
public:
    CustomDeviceView(RouterController &controller, CommandStore &store, QWidget *parent = nullptr);

    void addCommand();
    void edit(const CustomCommand &command);
    void send(const CustomCommand &command);
    SheetPresenter *presenter() const { return presenter_; }
    QList<CommandRow *> rows() const;
    QListWidget *transcript() const { return transcript_; }
    QWidget *emptyCommands() const { return emptyCommands_; }
    QLabel *emptyTranscript() const { return emptyTranscript_; }
    int transcriptResets() const { return transcriptResets_; }

private:
    QWidget *commandCard();
    QWidget *transcriptCard();
    void showCommands();
    KeyedRows::Row commandRow(const QUuid &id, QWidget *parent);
    void copySelectedLines() const;
    void showTranscript();

    RouterController &controller_;
    CommandStore &store_;
    SheetPresenter *presenter_;
    QWidget *emptyCommands_ = nullptr;
    KeyedRows *rows_ = nullptr;
    QList<CustomCommand> commands_;
    QLabel *emptyTranscript_ = nullptr;
    QListWidget *transcript_ = nullptr;
    QStringList shownLines_;
    int transcriptResets_ = 0;
};
