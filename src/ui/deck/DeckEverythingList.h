#pragma once

#include <QListView>

#include <utility>

class DeckEverythingModel;

// The keys a deck reported and their values, one labelled row a key: the key, then its value in
// the secondary label colour, or "(empty)" in the tertiary one. A deck may report thousands of
// keys with values of kilobytes, so the rows are one line each, drawn only while in sight, and a
// row's value is laid over it as a selectable text when the row is the current one. The list shows
// a dozen rows at most and scrolls within the sheet.
class DeckEverythingList : public QListView {
    Q_OBJECT
public:
    using Rows = QList<std::pair<QString, QString>>;

    explicit DeckEverythingList(QWidget *parent);

    // The deck's keys and values as it reports them now.
    void setRows(const Rows &rows);

    static constexpr int shownRows = 12;

private:
    DeckEverythingModel *model_;
};
