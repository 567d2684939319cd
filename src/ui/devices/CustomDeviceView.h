#pragma once

#include <QList>
#include <QStringList>
#include <QUuid>
#include <QWidget>

class CommandRow;
class CommandStore;
class QLabel;
class QListWidget;
class QVBoxLayout;
class RouterController;
class SheetPresenter;
struct CustomCommand;

// The panel of a custom device: its saved commands, each sent with one click, and the traffic
// transcript the driver publishes. Command rows are made again only when the list of commands
// changes; the transcript appends the lines that are new and drops those that left the top.
class CustomDeviceView : public QWidget {
    Q_OBJECT
public:
    CustomDeviceView(RouterController &controller, CommandStore &store, QWidget *parent = nullptr);

    void addCommand();
    void edit(const CustomCommand &command);
    void send(const CustomCommand &command);
    SheetPresenter *presenter() const { return presenter_; }
    QList<CommandRow *> rows() const { return rows_; }
    QListWidget *transcript() const { return transcript_; }
    QWidget *emptyCommands() const { return emptyCommands_; }
    QLabel *emptyTranscript() const { return emptyTranscript_; }
    int rowBuilds() const { return rowBuilds_; }
    int transcriptResets() const { return transcriptResets_; }

private:
    QWidget *commandCard();
    QWidget *transcriptCard();
    void showCommands();
    void copySelectedLines() const;
    void showTranscript();

    RouterController &controller_;
    CommandStore &store_;
    SheetPresenter *presenter_;
    QWidget *emptyCommands_ = nullptr;
    QWidget *rowBox_ = nullptr;
    QVBoxLayout *rowLayout_ = nullptr;
    QList<CommandRow *> rows_;
    QList<QUuid> shownIds_;
    QLabel *emptyTranscript_ = nullptr;
    QListWidget *transcript_ = nullptr;
    QStringList shownLines_;
    int rowBuilds_ = 0;
    int transcriptResets_ = 0;
};
