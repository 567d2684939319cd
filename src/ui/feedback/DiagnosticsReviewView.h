#pragma once

#include <QDialog>
#include <QPointer>

#include <optional>

class FeedbackDraft;
class PlainTextBlock;
class QLabel;
class QPushButton;
class QStackedLayout;
class QVBoxLayout;

// The review of what goes with the report: the typed fields and attachments as they leave,
// then every diagnostics section with a switch and the exact text that is sent, taken from the
// one trimmed bundle that Send encodes. "Copy as Text" copies that same text.
class DiagnosticsReviewView : public QDialog {
    Q_OBJECT
public:
    explicit DiagnosticsReviewView(FeedbackDraft &draft, QWidget *parent = nullptr);

    // The text "Copy as Text" puts on the clipboard: the sent bundle's text.
    QString copiedText() const;
    QPushButton *copyButton() const { return copy_; }
    // The "The report itself" part as plain text (fields, then attachments).
    QString reportText() const;
    static int heightFor(int windowHeight);
    static QString countText(const struct DiagnosticSection &section);

private:
    struct Row {
        QString id;
        class QCheckBox *include;
        QPushButton *disclose;
        PlainTextBlock *text = nullptr;
        QWidget *body;
    };

    void follow();
    void rebuild();
    void refreshRows();
    void addRow(const struct DiagnosticSection &section);
    std::optional<struct DiagnosticSection> shownSection(const QString &id) const;

    QPointer<FeedbackDraft> draft_;
    QList<Row> rowsShown_;
    QString builtFrom_;
    QStackedLayout *pages_;
    QWidget *list_;
    QVBoxLayout *rows_;
    PlainTextBlock *report_;
    QPushButton *copy_;
};
