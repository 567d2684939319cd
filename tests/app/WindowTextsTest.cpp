#include "OperatorDayRig.h"

#include "ui/design/VTElidedLabel.h"
#include "ui/offload/DeckRowActions.h"
#include "ui/offload/OffloadDeckRow.h"
#include "ui/panel/CrosspointMatrixView.h"
#include "ui/panel/MatrixPainter.h"
#include "ui/supersource/SuperSourceStatusRow.h"
#include "ui/supersource/SuperSourceView.h"
#include "ui/supersource/SuperSourceWorkspace.h"
#include "ui/switcher/ATEMMultiViewSheet.h"
#include "ui/switcher/MultiViewChip.h"

#include <QDir>
#include <QFontMetricsF>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

// The texts an operator reads to act, at the window's default and smallest sizes: whole where
// the view has the room, and otherwise cut with the full text as the tooltip.
namespace {

const QSize windowSizes[] = {{1180, 760}, {MainWindow::minimumWidth, MainWindow::minimumHeight}};

QString sizeName(const QSize &size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

void saveShot(QWidget *widget, const QString &name)
{
    QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
    widget->grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/texts-%1.png").arg(name));
}

class WindowTextsTest : public OperatorDayRig {
protected:
    void open(std::optional<RouterVendor> simulates)
    {
        RouterConnection device;
        device.name = QStringLiteral("Texts");
        device.vendor = RouterVendor::simulator;
        device.simulates = simulates;
        device.simSourceCount = 14;
        device.simDestinationCount = 12;
        launchWith({device});
        click(device.id);
        ASSERT_TRUE(runUntil([&] { return panel() && panel()->controller().isConnected(); }));
        settle();
    }

    void resizeWindow(const QSize &size)
    {
        window->resize(size);
        settle();
        runUntil([] { return false; }, 400);
    }

    // The device sheet by its name, shown over the window at its present size.
    template <class Sheet>
    Sheet *sheet(const QString &name)
    {
        panel()->presentSheet(name);
        settle();
        return qobject_cast<Sheet *>(panel()->presenter().dialog());
    }

    void closeSheet()
    {
        panel()->presenter().clear();
        settle();
    }

    // A label that shows `full` shows it whole when its width holds it, else carries it as its
    // tooltip; a text cut once at a width the label has since outgrown fails here.
    static void wholeWhereItFits(const QLabel *label, const QString &full, const QSize &size)
    {
        ASSERT_FALSE(full.isEmpty());
        const bool fits = label->fontMetrics().horizontalAdvance(full) <= label->contentsRect().width();
        if (fits)
            EXPECT_EQ(label->text(), full) << "at " << sizeName(size).toStdString();
        else
            EXPECT_EQ(label->toolTip(), full) << "at " << sizeName(size).toStdString();
    }

    // Every eliding label shown is whole, or carries what it cut as its tooltip.
    static void cutLabelsExplainThemselves(const QWidget *root)
    {
        for (const VTElidedLabel *label : root->findChildren<VTElidedLabel *>()) {
            if (label->isVisible() && label->isCut()) {
                EXPECT_EQ(label->toolTip(), label->fullText()) << label->fullText().toStdString();
            }
        }
    }
};

TEST_F(WindowTextsTest, MultiviewerSourceChipsShowTheirNamesWhole)
{
    open(RouterVendor::blackmagicATEM);
    for (const QSize &size : windowSizes) {
        resizeWindow(size);
        auto *multiview = sheet<ATEMMultiViewSheet>(QStringLiteral("Switcher/MultiView"));
        ASSERT_NE(multiview, nullptr);
        ASSERT_FALSE(multiview->chips().isEmpty());
        saveShot(multiview, QStringLiteral("multiviewer-") + sizeName(size));
        for (const MultiViewChip *chip : multiview->chips()) {
            EXPECT_EQ(chip->shownText(), chip->text()) << " at " << sizeName(size).toStdString();
            // The name stands 10 points in from each end of the capsule.
            EXPECT_LE(QFontMetricsF(chip->font()).horizontalAdvance(chip->text()), chip->width() - 20);
        }
        closeSheet();
    }
}

TEST_F(WindowTextsTest, LabelsSheetEntriesAndMatrixHeadersShowWhole)
{
    Preferences::settings()->setValue(QStringLiteral("defaultViewMode"), QStringLiteral("matrix"));
    open(std::nullopt);
    for (const QSize &size : windowSizes) {
        resizeWindow(size);
        const auto *matrix = window->findChild<CrosspointMatrixView *>();
        ASSERT_NE(matrix, nullptr);
        ASSERT_TRUE(matrix->isVisible());
        for (int row = 0; row < matrix->model().destinations().size(); ++row) {
            EXPECT_TRUE(MatrixPainter::cutDestinationTexts(matrix->model(), row).isEmpty())
                << matrix->model().destinations()[row].label.toStdString();
        }
        auto *labels = sheet<QDialog>(QStringLiteral("Labels"));
        ASSERT_NE(labels, nullptr);
        saveShot(labels, QStringLiteral("labels-") + sizeName(size));
        int entries = 0;
        for (const QPushButton *button : labels->findChildren<QPushButton *>()) {
            if (!button->isVisible() || !button->isFlat())
                continue;
            ++entries;
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
        EXPECT_GE(entries, 5);
        closeSheet();
    }
}

TEST_F(WindowTextsTest, OffloadDeckRowsShowTheirVerdictWholeWhereThereIsRoom)
{
    open(RouterVendor::hyperDeckTransport);
    for (const QSize &size : windowSizes) {
        resizeWindow(size);
        const QList<OffloadDeckRow *> rows = window->findChildren<OffloadDeckRow *>();
        ASSERT_FALSE(rows.isEmpty());
        saveShot(window, QStringLiteral("offload-") + sizeName(size));
        for (const OffloadDeckRow *row : rows) {
            if (!row->isVisible())
                continue;
            const VTElidedLabel *verdict = row->verdict();
            // The line gives the verdict the ideal width of its block before it keeps the status
            // chip, so at the default size a verdict of that width shows whole.
            const int needs = verdict->fontMetrics().horizontalAdvance(verdict->fullText());
            if (size.width() >= 1180 && needs <= 240) {
                EXPECT_LE(needs, verdict->contentsRect().width()) << verdict->fullText().toStdString();
            }
            EXPECT_EQ(verdict->isCut(), needs > verdict->contentsRect().width());
            EXPECT_EQ(verdict->toolTip(), verdict->fullText());
            // The demo decks' verdicts, up to "1 of 6 done · 139.3 MB to move · 1 stopped
            // half-way", hold on a line of their own at both sizes, giving up the bar if need be.
            EXPECT_FALSE(verdict->isCut())
                << verdict->fullText().toStdString() << " at " << sizeName(size).toStdString();
        }
        cutLabelsExplainThemselves(window);
    }
}

TEST_F(WindowTextsTest, AddDeviceSheetShowsNoBareDisclosureAndHidesTheWindowBehind)
{
    open(std::nullopt);
    for (const QSize &size : windowSizes) {
        resizeWindow(size);
        sidebar().presentAddDevice();
        settle();
        QDialog *add = window->findChild<QDialog *>(QStringLiteral("AddDeviceSheet"));
        ASSERT_NE(add, nullptr);
        ASSERT_TRUE(add->isVisible());
        saveShot(add, QStringLiteral("add-device-") + sizeName(size));
        for (const QToolButton *button : add->findChildren<QToolButton *>()) {
            if (button->isVisible() && button->arrowType() != Qt::NoArrow) {
                EXPECT_FALSE(button->text().isEmpty()) << "a disclosure without a title";
            }
        }
        const QImage shown = add->grab().toImage();
        const QColor ground = add->palette().color(QPalette::Window);
        for (int y = shown.height() - 12; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); x += 7)
                ASSERT_EQ(shown.pixelColor(x, y).rgb(), ground.rgb()) << "at " << x << "," << y;
        }
        add->reject();
        settle();
    }
}

TEST_F(WindowTextsTest, SuperSourceSwitcherLineShowsWhole)
{
    open(RouterVendor::atemSuperSource);
    auto *view = window->findChild<SuperSourceView *>();
    ASSERT_NE(view, nullptr);
    for (const QSize &size : windowSizes) {
        resizeWindow(size);
        saveShot(window, QStringLiteral("supersource-") + sizeName(size));
        // Beside the readouts when it fits there, on a line of its own when it does not.
        const VTElidedLabel *identity = view->statusRow()->identity();
        EXPECT_EQ(identity->fullText(), view->workspace().identityLine());
        EXPECT_FALSE(identity->isCut()) << "at " << sizeName(size).toStdString();
        cutLabelsExplainThemselves(window);
    }
}

TEST_F(WindowTextsTest, OffloadLandingFolderShowsWholeWhereThereIsRoom)
{
    open(RouterVendor::hyperDeckTransport);
    const QList<OffloadDeckRow *> rows = window->findChildren<OffloadDeckRow *>();
    ASSERT_FALSE(rows.isEmpty());
    rows.first()->caret()->click();
    settle();
    for (const QSize &size : windowSizes) {
        resizeWindow(size);
        saveShot(window, QStringLiteral("offload-open-") + sizeName(size));
        const VTElidedLabel *folder = rows.first()->landingFolder();
        ASSERT_TRUE(folder->isVisible());
        wholeWhereItFits(folder, folder->fullText(), size);
    }
}

// The name, verdict and actions of every deck row stand in the same columns, whatever the
// length of each deck's name and clip count.
TEST_F(WindowTextsTest, OffloadDeckRowsStandInColumns)
{
    open(RouterVendor::hyperDeckTransport);
    for (const QSize &size : windowSizes) {
        resizeWindow(size);
        QSet<int> verdicts;
        QSet<int> actions;
        for (const OffloadDeckRow *row : window->findChildren<OffloadDeckRow *>()) {
            if (!row->isVisible())
                continue;
            verdicts.insert(row->verdict()->mapTo(window, QPoint()).x());
            actions.insert(row->actions()->mapTo(window, QPoint()).x());
        }
        EXPECT_EQ(verdicts.size(), 1) << "at " << sizeName(size).toStdString();
        EXPECT_EQ(actions.size(), 1) << "at " << sizeName(size).toStdString();
    }
}

} // namespace
