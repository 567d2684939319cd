#pragma once

#include "ui/design/KeyedWidgets.h"

#include <QList>
#include <QStringList>

class QVBoxLayout;
class QWidget;
class StatusLamp;
namespace CaptureRules {
struct NamedLamp;
}

// The frame both DeckLink panels (capture card and media player) are built in: a panel page, a
// column of titled cards made once, and the status lamps, kept by title.
namespace CapturePanel {
// Lays `view` out as a panel page clearing the control bar; the returned column holds the content.
QVBoxLayout *page(QWidget &view, QWidget *parent);
// The column of cards, added to the page.
QVBoxLayout *content(QVBoxLayout *page);
// A titled card, named after its title for tests and tools.
QWidget *card(const QString &title, const QString &symbol, QWidget *content);
// The status card; its lamps go in `lampBox`.
QWidget *statusCard(const QString &title, QWidget *&lampBox);
// A lamp per title the driver reports, kept while it reports it, each showing its look.
KeyedWidgets lamps(QWidget *const &lampBox);
void showLamps(KeyedWidgets &lamps, QWidget *lampBox, const QList<CaptureRules::NamedLamp> &looks);
QList<StatusLamp *> shownLamps(const KeyedWidgets &lamps);
// Cards moved into a new arrangement (two columns, or one stack) without being made again.
QWidget *arrange(QWidget *old, const QList<QWidget *> &leading, const QList<QWidget *> &trailing);
// A card out of the arrangement waits hidden in its panel: never a window of its own, and deleted
// with the panel.
void park(QWidget *card, QWidget *panel);
} // namespace CapturePanel
