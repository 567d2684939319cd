#pragma once

#include <QWidget>

#include <optional>

class QLabel;

// A problem with an input or an attachment, shown under it: the warning symbol and the
// sentence, both in the warning ink; takes no space while there is none. The form's password
// warning has the same look with a key for its symbol.
class ProblemLine : public QWidget {
    Q_OBJECT
public:
    explicit ProblemLine(QWidget *parent = nullptr,
                         const QString &symbol = QStringLiteral("exclamationmark.circle.fill"));

    void setProblem(const std::optional<QString> &problem);
    QString text() const;
    QLabel *symbol() const { return symbol_; }

private:
    QLabel *symbol_;
    QLabel *text_;
};
