#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;

// A row of joined choices, one of them picked; a value that is none of them shows none picked.
class DeckSegmentPicker : public QWidget {
    Q_OBJECT
public:
    DeckSegmentPicker(const QStringList &choices, const QString &label, QWidget *parent = nullptr);

    void setValue(const QString &value);
    QString value() const { return value_; }
    QList<QPushButton *> segments() const { return segments_; }

    std::function<void(const QString &value)> onPick;

private:
    QString value_;
    QList<QPushButton *> segments_;
};
