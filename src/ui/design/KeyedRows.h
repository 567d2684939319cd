#pragma once

#include "ui/design/KeyedWidgets.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>

class QAbstractScrollArea;
class QVBoxLayout;

// A column of rows, one per key (a device's id, a link's id, a unit's number), kept as
// `KeyedWidgets` keeps them: an open menu, a focused control or a half-done click survives the
// model's changes, and when the row holding the keyboard goes, the keyboard moves to its neighbour.
class KeyedRows : public QWidget {
    Q_OBJECT
public:
    struct Row {
        QWidget *widget = nullptr;
        // Brings the row's texts and controls up to date; run for every row at each setKeys.
        std::function<void()> update;
    };
    using Make = std::function<Row(const QString &key, QWidget *parent)>;

    // `divided`: a hairline between each two rows. A `spacing` of -1 is the style's own.
    KeyedRows(int spacing, bool divided, Make make, QWidget *parent = nullptr);

    void setKeys(const QStringList &keys);
    void setKeys(const QList<qint64> &numbers);
    // For lists a peer can make very long: only the first `batch` rows are made, and more as the
    // operator scrolls the enclosing scroll view towards the end of the made rows.
    void makeAsScrolled(int batch);

    const QStringList &keys() const { return keys_; }
    QWidget *row(const QString &key) const { return keyed_.widget(key); }
    // The rows made so far, in the keys' order.
    QList<QWidget *> rows() const { return keyed_.widgets(); }
    // How many row widgets were made over the helper's life.
    qint64 made() const { return keyed_.made(); }

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    qsizetype wanted() const;
    qsizetype lastMade() const;
    void place(qsizetype updateFrom);
    QList<QWidget *> laidOut() const;
    void layOut();
    void watchScroll();
    void grow();

    bool divided_;
    QVBoxLayout *layout_;
    KeyedWidgets keyed_;
    QStringList keys_;
    QList<QWidget *> dividers_;
    int batch_ = 0;
    qsizetype limit_ = 0;
    QPointer<QAbstractScrollArea> scroll_;
};
