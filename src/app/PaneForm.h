#pragma once

#include <QWidget>

class QLabel;
class QVBoxLayout;

// A settings pane's grouped form: rows of a control with an optional explanation in the caption
// style below it.
class PaneForm : public QWidget {
    Q_OBJECT
public:
    explicit PaneForm(QWidget *parent = nullptr);

    // Returns the explanation's label, if any.
    QLabel *addRow(QWidget *control, const QString &explanation = {});
    // An explanation in the caption style, wrapping, for a row of its own.
    QLabel *explanationLabel(const QString &text);
    // A control with its label on the leading side.
    QWidget *labelled(const QString &label, QWidget *control);
    void addSectionBreak();

private:
    QVBoxLayout *rows_;
};
