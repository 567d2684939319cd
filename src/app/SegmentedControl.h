#pragma once

#include <QStringList>
#include <QWidget>

class QButtonGroup;

// A row of segments, each tagged with the text it stores. A value that no segment carries shows
// no segment selected.
class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QString title;
        QString value;
    };

    SegmentedControl(const QList<Segment> &segments, QWidget *parent = nullptr);

    QString value() const { return value_; }
    void setValue(const QString &value);
    // -1 when the value names no segment.
    int selectedIndex() const;

Q_SIGNALS:
    void chosen(const QString &value);

private:
    QList<Segment> segments_;
    QButtonGroup *group_;
    QString value_;
};
