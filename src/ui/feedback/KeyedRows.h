#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QVBoxLayout>
#include <QWidget>

#include <functional>

namespace KeyedRowsDetail {
// Takes `old` out of `layout`, puts `replacement` (none: nothing) in its place, and hands the
// keyboard over when `old` held it: to the control of the same name in the replacement, else to
// its first control, else to the row that now stands where it stood.
void replace(QVBoxLayout *layout, QWidget *old, QWidget *replacement);
} // namespace KeyedRowsDetail

// The rows of a list, one per item id, in the list's order, kept across updates: the row of an
// item that reads as it did is the same widget, so its buttons, the keyboard and the pointer stay
// on it; the row of an item that changed is made again in its place, and the rows of items gone
// are taken away. `Shown` is what a row shows of its item, compared to tell a change.
template <typename Shown>
class KeyedRows {
public:
    explicit KeyedRows(QVBoxLayout *layout)
        : layout_(layout)
    { }

    struct Item {
        QString id;
        Shown shown;
        std::function<QWidget *()> make;
    };

    void show(const QList<Item> &items)
    {
        QList<Row> next;
        for (const Item &item : items) {
            Row *kept = find(item.id);
            if (kept && kept->widget && kept->shown == item.shown) {
                next.append(*kept);
                kept->widget = nullptr;
                continue;
            }
            QWidget *made = item.make();
            if (kept && kept->widget)
                KeyedRowsDetail::replace(layout_, kept->widget, made);
            else
                layout_->addWidget(made);
            if (kept)
                kept->widget = nullptr;
            next.append({item.id, item.shown, made});
        }
        for (const Row &gone : std::as_const(rows_))
            if (gone.widget)
                KeyedRowsDetail::replace(layout_, gone.widget, nullptr);
        rows_ = next;
        for (int at = 0; at < rows_.size(); ++at)
            if (layout_->indexOf(rows_.at(at).widget) != at) {
                layout_->removeWidget(rows_.at(at).widget);
                layout_->insertWidget(at, rows_.at(at).widget);
            }
    }

    QVBoxLayout *layout() const { return layout_; }

    QWidget *row(const QString &id) const
    {
        for (const Row &each : rows_)
            if (each.id == id)
                return each.widget;
        return nullptr;
    }
    QList<QWidget *> widgets() const
    {
        QList<QWidget *> all;
        for (const Row &each : rows_)
            all.append(each.widget);
        return all;
    }

private:
    struct Row {
        QString id;
        Shown shown;
        QPointer<QWidget> widget;
    };
    Row *find(const QString &id)
    {
        for (Row &each : rows_)
            if (each.id == id)
                return &each;
        return nullptr;
    }

    QVBoxLayout *layout_;
    QList<Row> rows_;
};
