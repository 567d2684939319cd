#pragma once

#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

class QButtonGroup;
class QHBoxLayout;

// A row of exclusive segments, one checked: the platform's segmented control. It shows the value
// it is given and reports a pick; whoever owns the value decides what the pick does.
class SegmentedPicker : public QWidget {
    Q_OBJECT
public:
    struct Segment {
        QString title;
        QString symbol; // empty for none
    };

    SegmentedPicker(const QString &accessibleName, QWidget *parent = nullptr);

    void setSegments(const QList<Segment> &segments);
    void setCurrent(int index);
    int current() const;
    int count() const;
    std::function<void(int)> onPick;

private:
    QButtonGroup *group_;
    QHBoxLayout *row_;
    QList<Segment> segments_;
};
