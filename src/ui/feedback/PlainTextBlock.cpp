#include "ui/feedback/PlainTextBlock.h"

#include <QAbstractTextDocumentLayout>
#include <QScrollBar>

PlainTextBlock::PlainTextBlock(QWidget *parent)
    : QTextEdit(parent)
{
    setReadOnly(true);
    setAcceptRichText(false);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setFocusPolicy(Qt::NoFocus);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    setBackgroundRole(QPalette::Window);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void PlainTextBlock::setText(const QString &text)
{
    if (text == toPlainText())
        return;
    setPlainText(text);
    updateGeometry();
}

int PlainTextBlock::heightForWidth(int width) const
{
    // The layout asks before the block has that width: the document is laid out for it here,
    // and again for the real width when the block is resized.
    QTextDocument *laidOut = document();
    if (laidOut->textWidth() != width)
        laidOut->setTextWidth(width);
    return int(std::ceil(laidOut->size().height()));
}

QSize PlainTextBlock::sizeHint() const
{
    const int width = std::max(QTextEdit::sizeHint().width(), 100);
    return {width, heightForWidth(this->width() > 0 ? this->width() : width)};
}

QSize PlainTextBlock::minimumSizeHint() const
{
    // Any width will do: the text wraps into it.
    return {1, heightForWidth(width() > 0 ? width() : 100)};
}

void PlainTextBlock::resizeEvent(QResizeEvent *event)
{
    QTextEdit::resizeEvent(event);
    // Whatever the layout measured last, the text is laid out for the width it has.
    document()->setTextWidth(viewport()->width());
    verticalScrollBar()->setValue(0);
}

#include "moc_PlainTextBlock.cpp"
