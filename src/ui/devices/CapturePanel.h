#pragma once

#include <QList>
#include <QStringList>

class QVBoxLayout;
class QWidget;
class StatusLamp;
namespace CaptureRules {
struct NamedLamp;
}

// The frame both DeckLink panels (capture card and media player) are built in: a panel page
// whose content is made again when the card's shape changes, titled cards, and the status lamps.
namespace CapturePanel {
// Lays `view` out as a panel page clearing the control bar; the returned column holds the content.
QVBoxLayout *page(QWidget &view, QWidget *parent);
// Drops the old content and starts a new one: a column of cards, added to the page by the caller
// once it is filled.
QVBoxLayout *renew(QWidget *&content);
// A titled card, named after its title for tests and tools.
QWidget *card(const QString &title, const QString &symbol, QWidget *content);
// The status card: one unlit lamp per title, collected in `lamps` (emptied first) for refreshing.
QWidget *statusCard(const QString &title, const QStringList &lampTitles, QList<StatusLamp *> &lamps);
void showLamps(const QList<StatusLamp *> &lamps, const QList<CaptureRules::NamedLamp> &looks);
} // namespace CapturePanel
