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
    // Retitles a segment (a count in its title, say); the segments stay of one width.
    void setTitle(int index, const QString &title);
    void setValue(const QString &value);
    // -1 when the value names no segment.
    int selectedIndex() const;

Q_SIGNALS:
    void chosen(const QString &value);

protected:
    void changeEvent(QEvent *event) override;

private:
    void equalise();
    QList<Segment> segments_;
    QButtonGroup *group_;
    QString value_;
};
