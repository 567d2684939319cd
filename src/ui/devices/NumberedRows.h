#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QVBoxLayout;
struct ImageProConfig;

// A list of rows keyed by the unit's numbers (inputs, outputs, aux destinations, presets). The
// rows are made again only when the list of numbers changes, so an open menu, a focused control
// or a hovered button survives the driver's polls; otherwise each row updates its texts in place.
class NumberedRows : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QWidget *widget = nullptr;
        std::function<void(const ImageProConfig &config)> update;
    };
    using Make = std::function<Row(qint64 number, QWidget *parent)>;

    // `divided`: a divider between each two rows.
    NumberedRows(int spacing, bool divided, Make make, QWidget *parent = nullptr);

    void show(const QList<qint64> &numbers, const ImageProConfig &config);
    const QList<qint64> &numbers() const { return numbers_; }
    QList<QWidget *> rows() const;
    int builds() const { return builds_; }

private:
    void rebuild(const QList<qint64> &numbers);

    bool divided_;
    Make make_;
    QVBoxLayout *layout_;
    QList<qint64> numbers_;
    QList<Row> rows_;
    QList<QWidget *> dividers_;
    int builds_ = 0;
};
