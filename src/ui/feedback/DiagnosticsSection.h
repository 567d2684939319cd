#pragma once

#include <QPointer>
#include <QWidget>

class FeedbackDraft;
class QCheckBox;
class QLabel;
class QPushButton;
class Spinner;
class SymbolView;

// The diagnostics part of the report form: the switch, what diagnostics hold for this kind,
// whether they are being gathered, the summary of what is sent (sections and size, worked
// out off the main thread by the draft) and the way into the review.
class DiagnosticsSection : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosticsSection(FeedbackDraft &draft, QWidget *parent = nullptr);

    void refresh();
    QCheckBox *toggle() const { return include_; }
    QLabel *summary() const { return summary_; }
    QPushButton *reviewButton() const { return review_; }
    // "%1 sections, %2" of the bundle that is sent, or empty while it is being worked out.
    static QString summaryText(const FeedbackDraft &draft);

Q_SIGNALS:
    void reviewRequested();

private:
    QPointer<FeedbackDraft> draft_;
    QCheckBox *include_;
    QLabel *description_;
    QWidget *status_;
    Spinner *spinner_;
    SymbolView *check_;
    QLabel *summary_;
    QPushButton *review_;
};
