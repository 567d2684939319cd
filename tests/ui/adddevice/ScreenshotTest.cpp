// Renders the add sheet's first screen, the receipt with its group offer and the rack sheet in
// light and dark appearance to PNGs for review.
#include "SheetFixture.h"
#include "ui/adddevice/AddDeviceReceipt.h"
#include "ui/adddevice/ConfirmRackSheet.h"
#include "ui/adddevice/FoundSection.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QToolButton>

#ifndef VANTREL_SCREENSHOT_DIR
// Walks an add sheet and a rack sheet through three states and saves a picture of each in both
// themes, six PNGs in all. The build can set the directory; without that the pictures land in
// "screenshots" under the working directory. What is expected is that each picture saves, not how
// it looks. Each theme's pass fills the fixture's store and empties it at the end, so the second
// pass starts from the same state as the first.
#define VANTREL_SCREENSHOT_DIR "screenshots"
#endif

namespace {

// Queued layout and paint work runs before the grab, or the picture would show the previous state.
// The directory is joined to its neighbours as a string literal, so the macro has to expand to
// one. A name of "first" in the dark theme gives adddevice-first-dark.png.
void save(QWidget &widget, const QString &name, AppTheme scheme)
{
    QApplication::processEvents();
    const QString file =
        QStringLiteral(VANTREL_SCREENSHOT_DIR "/adddevice-%1-%2.png")
            .arg(name, scheme == AppTheme::light ? QStringLiteral("light") : QStringLiteral("dark"));
    EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
}

} // namespace

class Screenshots : public SheetFixture {
protected:
    // Fonts, icons and the output directory come before the base set-up, because that already
    // builds and shows a sheet.
    void SetUp() override
    {
        DesignFonts::load();
        SymbolIcon::installTheme();
        QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
        SheetFixture::SetUp();
    }

    // The theme and the palette belong to the whole process, so they go back to light for the
    // tests that run after this one, once the fixture's sheet is gone.
    void TearDown() override
    {
        SheetFixture::TearDown();
        ThemeManager::shared().setTheme(AppTheme::light);
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
    }

    // The theme is set first, since the palette is made from the scheme the manager then reports.
    static void useScheme(AppTheme scheme)
    {
        ThemeManager::shared().setTheme(scheme);
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
    }
};

TEST_F(Screenshots, FirstScreenReceiptAndRack)
{
    for (const AppTheme scheme : {AppTheme::light, AppTheme::dark}) {
        useScheme(scheme);
        // Replaces the fixture's sheet with one built under the current theme.
        sheet = std::make_unique<AddDeviceSheet>(*store);
        sheet->show();
        const RouterConnection known = saved(QStringLiteral("Rack Hub"), RouterVendor::blackmagicVideohub);
        // Rack Hub is the first entry because the store is empty when a pass begins. Its service
        // name ties it to the announcement below, so it is listed as already saved.
        RouterConnection withService = store->connections().first();
        withService.bonjourName = QStringLiteral("Rack Hub");
        store->update(withService);
        answering(QStringLiteral("Studio Hub"), QStringLiteral("127.0.0.1"));
        // One device that answers, one already saved, one silent and one without a text record, so
        // the list shows its different rows together.
        announce(
            {announcement(QStringLiteral("Studio Hub"), QStringLiteral("_videohub._tcp"),
                          QStringLiteral("7C2E0D0A1B2C")),
             announcement(QStringLiteral("Rack Hub")),
             announcement(QStringLiteral("Silent Hub")),
             {{QStringLiteral("Mystery Box"), QStringLiteral("_videohub._tcp"), QStringLiteral("local.")},
              std::nullopt}});
        announce({announcement(QStringLiteral("Deck A"), QStringLiteral("_hyperdeck_ctrl._tcp"),
                               QStringLiteral("4A7F00C3D2E1"))},
                 QStringLiteral("_hyperdeck_ctrl._tcp"));
        // Skipped rows come from a batch: the silent device does not answer.
        bonjour.setAddress(QStringLiteral("Mystery Box"), IpVersion::v4, {QStringLiteral("127.0.0.1"), 1});
        QTest::qWait(50);
        // Opens the fold with the devices that are already saved, so they are in the picture.
        sheet->foundSection()->findChild<QToolButton *>()->setChecked(true);
        save(*sheet, QStringLiteral("first"), scheme);

        // The receipt after two HyperDecks landed.
        const RouterConnection deckA = saved(QStringLiteral("Deck A"), RouterVendor::blackmagicHyperDeck,
                                             QStringLiteral("10.0.0.31"), 9993);
        const RouterConnection deckB = saved(QStringLiteral("Deck B"), RouterVendor::blackmagicHyperDeck,
                                             QStringLiteral("10.0.0.32"), 9993);
        // The flow is filled before the receipt stage is entered, as the receipt shows what the
        // flow holds.
        sheet->flow().record({deckA, deckB}, AddDeviceFlow::Origin::door);
        sheet->setPath({AddStages::Receipt{}});
        sheet->receipt()->groupSwitch()->setChecked(true);
        save(*sheet, QStringLiteral("receipt"), scheme);
        sheet.reset();

        // Three kinds of line for the rack: the hub answers under a different name, Deck A under
        // its own, and Deck B not at all.
        RouterConnection hub = store->connections().first();
        store->noteHardwareID(QStringLiteral("videohub-uid:1"), QStringLiteral("Videohub 12G 1"), hub.id);
        store->noteHardwareID(QStringLiteral("hyperdeck-uid:2"), QStringLiteral("Deck A"), deckA.id);
        ConfirmRackSheet rack(*store);
        rack.show();
        save(rack, QStringLiteral("rack"), scheme);
        rack.close();
        // The loop runs over a copy of the list, since each removal changes the store's own.
        for (const RouterConnection &entry : QList<RouterConnection>(store->connections()))
            store->remove(entry);
        store->forgetObservation(hub.id);
        store->forgetObservation(deckA.id);
        Q_UNUSED(known);
    }
}
