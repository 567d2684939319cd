#pragma once

#include <QWidget>

#include <optional>

class QLabel;

// A problem with an input or an attachment, shown under it: the warning symbol and the
// sentence, in the warning ink; takes no space while there is none.
class ProblemLine : public QWidget {
    Q_OBJECT
public:
    explicit ProblemLine(QWidget *parent = nullptr);

    void setProblem(const std::optional<QString> &problem);
    QString text() const;

private:
    QLabel *text_;
};
