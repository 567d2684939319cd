#pragma once

#include "ui/design/SystemColor.h"

#include <QList>
#include <QWidget>

// The census as one line of coloured runs with a quiet " · " between them, or the empty-group
// sentence. Its accessible name is the plain text.
class GroupCensusLabel : public QWidget {
    Q_OBJECT
public:
    struct Run {
        QString text;
        SystemColor tint;
        bool operator==(const Run &) const = default;
    };
    explicit GroupCensusLabel(QWidget *parent = nullptr);
    void setRuns(const QList<Run> &runs);
    const QList<Run> &runs() const { return runs_; }
    QString plainText() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return {0, sizeHint().height()}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<Run> runs_;
};
