/*
 * Shows a fixed footnote only while the controller's raw settings report the timestamp setting as
 * true, checking again on every change signal.
 */
#include "ui/deck/RecordNamingNote.h"

#include "control/RouterController.h"
#include "ui/deck/DeckFacts.h"
#include "ui/design/DesignModifiers.h"

RecordNamingNote::RecordNamingNote(RouterController &controller, QWidget *parent)
    : QLabel(QStringLiteral(
                 "The deck adds a time of its own to the name, so a file is not called what the prefix "
                 "says on its own."),
             parent)
    , controller_(controller)
{
    setTextFormat(Qt::PlainText);
    vtFootnoteStyle(this);
    connect(&controller_, &RouterController::changed, this, &RecordNamingNote::refresh);
    // Sets the visibility for the settings already held, without waiting for a change.
    refresh();
}

void RecordNamingNote::refresh()
{
    setVisible(DeckFacts::isTrue(controller_.deviceConfig().raw, QStringLiteral("config.append timestamp")));
}

#include "moc_RecordNamingNote.cpp"
