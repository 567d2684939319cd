#include "ui/editor/LedgerLabel.h"

#include "ui/editor/EditorRules.h"

#include <QEvent>

LedgerLabel::LedgerLabel(QWidget *parent)
    : WrapLabel({}, parent)
{ }

void LedgerLabel::setLanded(const QList<RouterConnection> &landed, int unconfirmed)
{
    landed_ = landed;
    unconfirmed_ = unconfirmed;
    refit();
}

void LedgerLabel::resizeEvent(QResizeEvent *event)
{
    WrapLabel::resizeEvent(event);
    refit();
}

void LedgerLabel::changeEvent(QEvent *event)
{
    WrapLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        refit();
}

void LedgerLabel::refit()
{
    const QString whole = EditorRules::ledgerText(landed_, unconfirmed_);
    const int room = contentsRect().width();
    // Names give way from the last until the summary fits its lines; the counts always stay.
    for (qsizetype names = landed_.size(); names >= 0; --names) {
        const QString shown = EditorRules::ledgerText(landed_, unconfirmed_, names);
        if (text() != shown)
            setText(shown);
        if (room <= 0 || lines(room).size() <= maximumLines)
            break;
    }
    setToolTip(text() == whole ? QString() : whole);
    // The strip takes the height of the lines shown, which its row would not ask of it.
    if (room > 0)
        setMinimumHeight(heightForWidth(width()));
}
