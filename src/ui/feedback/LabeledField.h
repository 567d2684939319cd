#pragma once

#include <QWidget>

#include <optional>

class QLabel;
class ProblemLine;

// A title over one input of the report form, "optional" beside it when the input may stay
// empty, and the input's problem under it once there is one.
class LabeledField : public QWidget {
    Q_OBJECT
public:
    LabeledField(const QString &label, bool optional, QWidget *content, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setProblem(const std::optional<QString> &problem);
    ProblemLine *problemLine() const { return problem_; }
    QWidget *content() const { return content_; }

private:
    QLabel *title_;
    QWidget *content_;
    ProblemLine *problem_;
};
