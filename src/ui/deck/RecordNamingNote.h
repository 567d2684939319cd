#pragma once

#include <QLabel>

class RouterController;

// A footnote shown while the deck adds a time of its own to every file name.
class RecordNamingNote : public QLabel {
    Q_OBJECT
public:
    explicit RecordNamingNote(RouterController &controller, QWidget *parent = nullptr);
    void refresh();

private:
    RouterController &controller_;
};
