#pragma once

#include "groups/DelimitedTarget.h"
#include "groups/LabelImport.h"

#include <QDialog>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class VTSegment;

// Collects names pasted from a spreadsheet (or typed) for sources, destinations or both, and
// hands the parsed result to its presenter on "Apply".
class PasteLabelsSheet : public QDialog {
    Q_OBJECT
public:
    PasteLabelsSheet(LabelImport::IndexOf indexOf, std::function<void(const ParsedLabels &)> onApply,
                     QWidget *window);

    // The lines that are not blank after trimming spaces and tabs.
    static int rowCount(const QString &text);
    static QString hint(DelimitedTarget target);

    void setTarget(DelimitedTarget target);
    void pasteFromClipboard();
    void apply();

    QPlainTextEdit *editor() const { return text_; }
    QPushButton *applyButton() const { return apply_; }
    QLabel *hintLine() const { return hint_; }
    QLabel *countLine() const { return count_; }

private:
    void refresh();

    LabelImport::IndexOf indexOf_;
    std::function<void(const ParsedLabels &)> onApply_;
    DelimitedTarget target_ = DelimitedTarget::sources;
    VTSegment *targets_;
    QLabel *hint_;
    QPlainTextEdit *text_;
    QLabel *count_;
    QPushButton *apply_;
};
