#include "ui/feedback/NoteEditor.h"

#include "core/Graphemes.h"
#include "ui/design/FocusRingView.h"
#include "ui/design/Font.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"

#include <QEvent>
#include <QMimeData>

NoteEditor::NoteEditor(const QString &prompt, int minHeight, qsizetype limit, QWidget *parent)
    : QPlainTextEdit(parent)
    , limit_(limit)
{
    setPlaceholderText(prompt);
    setAccessibleName(prompt);
    setFont(Font::vtBody());
    setMinimumHeight(minHeight);
    setTabChangesFocus(true);
    applyWell();
    // The well is drawn by a style sheet, which draws no ring.
    FocusRingView::attach(this, 7);
    connect(this, &QPlainTextEdit::textChanged, this, &NoteEditor::enforceLimit);
}

QString NoteEditor::cut(const QString &text, qsizetype limit)
{
    // A cluster is at least one unit: a text no longer than the limit is within it.
    if (text.size() <= limit)
        return text;
    // A cluster is rarely more than a few units: look at a short slice first and widen it only
    // when the slice runs out before the limit.
    for (qsizetype slice = 4 * limit + 16;; slice *= 2) {
        if (slice >= text.size())
            return Graphemes::prefix(text, limit);
        const QString head = Graphemes::prefix(text.left(slice), limit);
        if (head.size() < slice)
            return head;
    }
}

void NoteEditor::insertFromMimeData(const QMimeData *source)
{
    if (!source->hasText())
        return QPlainTextEdit::insertFromMimeData(source);
    // Never more than the note can hold goes into the document.
    insertPlainText(cut(source->text(), limit_));
}

void NoteEditor::enforceLimit()
{
    if (cutting_ || !shown_)
        return;
    const QString text = toPlainText();
    const QString kept = cut(text, limit_);
    if (kept.size() == text.size())
        return;
    cutting_ = true;
    const int position = textCursor().position();
    QTextCursor end(document());
    end.setPosition(int(kept.size()));
    end.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    end.removeSelectedText();
    QTextCursor cursor = textCursor();
    cursor.setPosition(std::min(position, int(kept.size())));
    setTextCursor(cursor);
    cutting_ = false;
}

void NoteEditor::showEvent(QShowEvent *event)
{
    QPlainTextEdit::showEvent(event);
    shown_ = true;
}

void NoteEditor::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::ApplicationPaletteChange)
        applyWell();
}

void NoteEditor::applyWell()
{
    const QColor fill = VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), 0.35);
    const QColor border = VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7);
    setStyleSheet(QStringLiteral("NoteEditor { background: %1; border: 1px solid %2; border-radius: 7px; "
                                 "padding: 4px; }")
                      .arg(fill.name(QColor::HexArgb), border.name(QColor::HexArgb)));
}

#include "moc_NoteEditor.cpp"
