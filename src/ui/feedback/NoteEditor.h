#pragma once

#include <QPlainTextEdit>

// The multi-line input of the report form's notes: a placeholder, a minimum height and a hard
// limit in user-perceived characters. A note over its limit loses its end at once, with the
// cursor kept where it was; no counter and no message. The text it starts with is left whole
// until the first change after the editor is shown.
class NoteEditor : public QPlainTextEdit {
    Q_OBJECT
public:
    NoteEditor(const QString &prompt, int minHeight, qsizetype limit, QWidget *parent = nullptr);

    qsizetype limit() const { return limit_; }
    // The first `limit` characters of `text`; a huge text is only read as far as needed.
    static QString cut(const QString &text, qsizetype limit);

protected:
    void insertFromMimeData(const QMimeData *source) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void enforceLimit();
    void applyWell();

    qsizetype limit_;
    bool cutting_ = false;
    bool shown_ = false;
};
