#pragma once

#include "groups/fanout/MemberOutcome.h"

#include <QList>
#include <QWidget>

// The member answers of the report card, painted row by row: the mark (the shared spinner while
// in flight), the member's name and the answer in the operator's words, wrapped to the width.
class GroupOutcomeList : public QWidget {
    Q_OBJECT
public:
    explicit GroupOutcomeList(QWidget *parent = nullptr);
    void setOutcomes(const QList<MemberOutcome> &outcomes, const QString &doneWord);
    const QList<MemberOutcome> &outcomes() const { return outcomes_; }
    // The row's words as read aloud: the name, then the answer.
    QString rowText(qsizetype row) const;
    // Where the row is painted; empty past the last row.
    QRect rowRect(qsizetype row) const;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int rowHeight(const MemberOutcome &outcome, int width) const;
    QList<MemberOutcome> outcomes_;
    QString doneWord_;
};
