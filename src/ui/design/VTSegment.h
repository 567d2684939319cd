#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QHBoxLayout;
class VTSegmentButton;

// The segmented control: a row of joined segments, at most one of them selected, the selected one
// filled with the accent so it stands apart in either scheme. Tab reaches the selected segment
// (the first while none is), Left and Right move the choice, and each segment announces its title,
// the control's name and whether it is selected. A value that no segment carries shows none
// selected.
class VTSegment : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString title;
        // What the segment stands for where its owner keeps a text; empty when it keeps an index.
        QString value = {};
        // A symbol beside the title; empty for none.
        QString symbol = {};
        // What a screen reader calls the segment; the title when empty.
        QString accessibleName = {};
        friend bool operator==(const Item &, const Item &) = default;
    };

    // Segments titled in order, standing for their indexes.
    static QList<Item> titled(const QStringList &titles);

    explicit VTSegment(const QString &accessibleName, const QList<Item> &items = {},
                       QWidget *parent = nullptr);

    // Rebuilds the segments only when the items differ from the shown ones.
    void setItems(const QList<Item> &items);
    void setTitle(int index, const QString &title);
    int count() const { return int(items_.size()); }
    QList<QAbstractButton *> segments() const;

    // -1 shows none selected.
    void setCurrent(int index);
    int current() const { return current_; }
    // Selects the segment that carries the value, or none; value() gives back the value set.
    void setValue(const QString &value);
    QString value() const { return value_; }

    // Off, a pick only reports itself and the selection waits for the owner to set it.
    void setSelectsOnPick(bool selects) { selectsOnPick_ = selects; }
    // Segments of one width, the widest title's or `least` when wider.
    void setUniformWidth(int least);
    // 0 while each segment fits its own title.
    int uniformWidth() const;

Q_SIGNALS:
    // The operator picked a segment, by a click or an arrow key.
    void picked(int index);
    // The same pick, told by the value the segment carries.
    void chosen(const QString &value);

private:
    friend class VTSegmentButton;
    void pick(int index);
    void step(int from, int by);
    void refreshSelection();

    QHBoxLayout *row_;
    QList<Item> items_;
    QList<VTSegmentButton *> buttons_;
    int current_ = -1;
    QString value_;
    bool selectsOnPick_ = true;
    std::optional<int> uniformLeast_;
};
