#pragma once

// The floors of the views' benchmarks (BenchFloor.h): plain Qt widgets doing what a view does
// (made, laid out and painted; given new texts; a menu opened; a list repainted), none of ours.
// Each benchmark names the size of its floor from what its view shows, fixed in the benchmark, so
// that a view that grows does not grow its floor with it.
#include <QApplication>
#include <QGridLayout>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QStringListModel>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace UiFloors {

// A plain window of `size` holding `count` controls in a grid, every third a button and the
// others labels, each with a short text.
class Panel {
public:
    Panel(QSize size, int count)
    {
        window_.resize(size);
        auto *grid = new QGridLayout(&window_);
        const int columns = std::max(1, count / 24 + 1);
        for (int i = 0; i < count; ++i) {
            QWidget *control = nullptr;
            if (i % 3 == 2) {
                control = new QPushButton(QStringLiteral("Button %1").arg(i));
            } else {
                auto *label = new QLabel(QStringLiteral("Label %1").arg(i));
                labels_.push_back(label);
                control = label;
            }
            grid->addWidget(control, i / columns, i % columns);
        }
    }

    QWidget &window() { return window_; }

    // Shown and rendered into `backing`, as a first paint does.
    void paintInto(QImage &backing)
    {
        window_.show();
        window_.render(&backing);
    }

    // `count` labels (of those it has, cycling) given new texts, and the layout they ask for.
    void update(int count, int round)
    {
        for (int i = 0; i < count && !labels_.empty(); ++i)
            labels_[std::size_t(i) % labels_.size()]->setText(
                QStringLiteral("Value %1 %2").arg(round).arg(i));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }

private:
    QWidget window_;
    std::vector<QLabel *> labels_;
};

// A plain panel made, laid out and painted from nothing, then thrown away: the floor of a view's
// first paint.
inline void firstPaint(QSize size, int count, QImage &backing)
{
    Panel panel(size, count);
    panel.paintInto(backing);
}

// A plain menu of `items` text actions, made afresh and opened under `anchor`, as a menu rebuilt
// when it is about to show is; then closed again.
class Menu {
public:
    explicit Menu(int items)
        : items_(items)
    { }
    void open(const QPoint &at)
    {
        menu_.clear();
        for (int i = 0; i < items_; ++i)
            menu_.addAction(QStringLiteral("Source %1").arg(i + 1));
        menu_.popup(at);
    }
    void close()
    {
        menu_.hide();
        QApplication::processEvents();
    }

private:
    int items_;
    QMenu menu_;
};

// A plain list of `rows` texts at `size`, repainted whole.
class List {
public:
    List(QSize size, int rows)
    {
        QStringList texts;
        for (int i = 0; i < rows; ++i)
            texts.append(QStringLiteral("Row %1 with a name of some length").arg(i));
        all_ = texts;
        model_.setStringList(texts);
        view_.setModel(&model_);
        view_.resize(size);
        view_.show();
        view_.viewport()->repaint();
    }
    QListView &view() { return view_; }
    void repaint() { view_.viewport()->repaint(); }
    // The rows holding `text` (all for none), then the list repainted.
    void filter(const QString &text)
    {
        model_.setStringList(text.isEmpty() ? all_ : all_.filter(text, Qt::CaseInsensitive));
        view_.viewport()->repaint();
    }
    // One page further down (back to the top past the end), then the list repainted.
    void scrollPage()
    {
        QScrollBar *bar = view_.verticalScrollBar();
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        view_.viewport()->repaint();
    }
    // `count` new rows on top and as many of the oldest dropped, then what that asks painted.
    void insertTop(int count, int round)
    {
        model_.insertRows(0, count);
        for (int i = 0; i < count; ++i)
            model_.setData(model_.index(i),
                           QStringLiteral("Row %1 of round %2 with a name").arg(i).arg(round));
        model_.removeRows(model_.rowCount() - count, count);
        QApplication::processEvents();
    }
    // Every row given a new text, then the list repainted.
    void refill(int round)
    {
        QStringList texts = model_.stringList();
        for (qsizetype i = 0; i < texts.size(); ++i)
            texts[i] = QStringLiteral("Row %1 of round %2 with a name").arg(i).arg(round);
        model_.setStringList(texts);
        view_.viewport()->repaint();
    }

private:
    QStringList all_;
    QStringListModel model_;
    QListView view_;
};

} // namespace UiFloors
