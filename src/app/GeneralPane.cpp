/*
 * Lays out four preferences as rows, each control starting from its stored value or a fallback and
 * writing back when it is changed, with no separate step to apply. Values are set before the
 * signals are connected, so building the pane writes nothing. Only the automatic naming switch
 * goes beyond the preferences, into the store.
 */
#include "app/GeneralPane.h"

#include "core/Clock.h"
#include "registry/ConnectionStore.h"
#include "ui/design/Prefs.h"
#include "ui/design/SegmentedControl.h"

#include <QCheckBox>

namespace {
const QString viewKey = QStringLiteral("defaultViewMode");
const QString takeKey = QStringLiteral("defaultTakeMode");
const QString connectKey = QStringLiteral("autoConnectOnLaunch");
const QString namingKey = QStringLiteral("autoNameDecks");

// Ties a new segmented control to one text preference. The key is captured by value because the
// handler outlives this call, and the control is its own context, so the connection ends with it.
SegmentedControl *bound(const QList<SegmentedControl::Segment> &segments, const QString &key,
                        const QString &fallback, QWidget *parent)
{
    auto *control = new SegmentedControl(segments, parent);
    control->setValue(Prefs::shared().text(key, fallback));
    QObject::connect(control, &SegmentedControl::chosen, control,
                     [key](const QString &value) { Prefs::shared().setText(key, value); });
    return control;
}
} // namespace

GeneralPane::GeneralPane(ConnectionStore &store, QWidget *parent)
    : PaneForm(parent)
{
    Prefs &prefs = Prefs::shared();
    // Each segment pairs the caption shown with the value stored: choosing Crosspoint writes
    // "matrix". Captions can be reworded freely, but a changed value would no longer match
    // preferences already saved.
    viewMode_ = bound({{QStringLiteral("Crosspoint"), QStringLiteral("matrix")},
                       {QStringLiteral("Dropdown"), QStringLiteral("list")}},
                      viewKey, QStringLiteral("list"), this);
    addRow(labelled(QStringLiteral("Open devices in"), viewMode_),
           QStringLiteral("Which view a device opens in when you select it. You can still switch per device "
                          "from the toolbar."));
    takeMode_ = bound({{QStringLiteral("Direct"), QStringLiteral("immediate")},
                       {QStringLiteral("Take"), QStringLiteral("confirm")}},
                      takeKey, QStringLiteral("immediate"), this);
    addRow(labelled(QStringLiteral("Start in"), takeMode_),
           QStringLiteral("Direct routes the moment you tap. Take stages the route first and waits for you "
                          "to confirm — safer on a live show."));

    autoConnect_ = new QCheckBox(QStringLiteral("Connect to devices on launch"), this);
    // With nothing stored the box is ticked. Other readers of this key need the same fallback, or
    // they would disagree with what the pane shows.
    autoConnect_->setChecked(prefs.flag(connectKey, true));
    connect(autoConnect_, &QCheckBox::toggled, this,
            [](bool on) { Prefs::shared().setFlag(connectKey, on); });
    addRow(autoConnect_,
           QStringLiteral("Off means nothing touches your hardware until you pick a device yourself."));

    autoNameDecks_ = new QCheckBox(QStringLiteral("Name HyperDeck files automatically"), this);
    autoNameDecks_->setChecked(prefs.flag(namingKey, false));
    // The store is captured by reference and must outlive the pane, whose destruction ends the
    // connection.
    connect(autoNameDecks_, &QCheckBox::toggled, this, [&store](bool on) {
        // Written before the store is called, so the preference already says on while the prefixes
        // are rolled. Switching off only stores the flag and leaves existing prefixes alone.
        Prefs::shared().setFlag(namingKey, on);
        // Turned on, the dated prefixes follow today at once.
        if (on)
            store.rollRecordPrefixesToToday(Clock::now());
    });
    addRow(autoNameDecks_,
           QStringLiteral("For decks in a group. Type a filename prefix of letters only, such as PGM, and "
                          "the deck’s files are "
                          "named PGM_20261114_1_CLEAN: the letters, today’s date, the Deck ID and the "
                          "position. The deck’s own "
                          "Add time to filename is switched off. A prefix with anything but letters in it is "
                          "left as you typed it."));
}

#include "moc_GeneralPane.cpp"
