#pragma once

#include <QWidget>

class QLabel;

// The texts of one activity-log row the operator may select and copy: the reason and, while it
// is open, the detail. It lies over the painted row, exactly where the row draws them, answers a
// click on the row's disclosure and lets every other press through to the list.
class ActivityLogRowText : public QWidget {
    Q_OBJECT
public:
    explicit ActivityLogRowText(QWidget *parent = nullptr);

    QLabel *reason() const { return reason_; }
    QLabel *detail() const { return detail_; }
    // Places the texts and the disclosure, in the widget's own coordinates; an empty rect hides
    // that part.
    void place(const QRect &reason, const QRect &disclosure, const QRect &detail);

Q_SIGNALS:
    void disclosureClicked();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QRect disclosure_;
    QLabel *reason_;
    QLabel *detail_;
};
