#include "ui/design/VTElidedLabel.h"
#include "ui/feedback/AnnotationEditorView.h"
#include "ui/feedback/AttachmentsSection.h"
#include "ui/feedback/FeedbackDraft.h"
#include "ui/feedback/FeedbackView.h"
#include "ui/feedback/ProblemLine.h"
#include "ui/feedback/ReportImages.h"
#include "ui/feedback/ScreenshotCapture.h"
#include "ui/feedback/WindowActivationOrder.h"

#include "FeedbackSupport.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>

namespace {

QImage picture(int width = 800, int height = 450)
{
    SymbolIcon::installTheme();
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 160));
    return image;
}

void settlePictures(FeedbackDraft &draft)
{
    ASSERT_TRUE(QTest::qWaitFor([&] { return draft.preparing() == 0; }, 10000));
}

void drop(FeedbackView &target, QMimeData *data)
{
    target.accept(data);
    delete data;
}

// Drags on the canvas in unit picture coordinates.
void drag(AnnotationCanvas &canvas, QPointF from, QPointF to)
{
    const QRectF r = canvas.pictureRect();
    const auto at = [&r](QPointF unit) {
        return QPoint(qRound(r.left() + unit.x() * r.width()), qRound(r.top() + unit.y() * r.height()));
    };
    QTest::mousePress(&canvas, Qt::LeftButton, {}, at(from));
    QMouseEvent move(QEvent::MouseMove, at(to), canvas.mapToGlobal(at(to)), Qt::NoButton, Qt::LeftButton, {});
    QCoreApplication::sendEvent(&canvas, &move);
    QTest::mouseRelease(&canvas, Qt::LeftButton, {}, at(to));
}

} // namespace

TEST(MarkUp, DropsAddFilesAndPicturesUpToTheLimit)
{
    QTemporaryDir folder;
    const QString png = folder.filePath(QStringLiteral("router.png"));
    picture().save(png);
    const QString log = folder.filePath(QStringLiteral("session.log"));
    {
        QFile file(log);
        file.open(QIODevice::WriteOnly);
        file.write("take failed\n");
    }
    FeedbackDraft draft(ReportKind::bug, ReportContext::menu(), nullptr);
    draft.setIncludeDiagnostics(false);
    FeedbackView view(draft, [] {}, {});
    view.resize(640, 780);
    view.show();

    auto *mixed = new QMimeData;
    mixed->setUrls(
        {QUrl::fromLocalFile(png), QUrl::fromLocalFile(log), QUrl(QStringLiteral("https://example.com/x"))});
    drop(view, mixed);
    settlePictures(draft);
    ASSERT_EQ(draft.attachments().size(), 2);
    QStringList names;
    for (const ReportAttachment &a : draft.attachments())
        names.append(a.name);
    names.sort();
    EXPECT_EQ(names, (QStringList{"router.png", "session.log"}));

    auto *image = new QMimeData;
    image->setImageData(picture(64, 64));
    drop(view, image);
    settlePictures(draft);
    ASSERT_EQ(draft.attachments().size(), 3);
    EXPECT_EQ(draft.attachments().last().name.left(13), u"Dropped image");

    for (int i = 0; i < 3; ++i) {
        auto *more = new QMimeData;
        more->setUrls({QUrl::fromLocalFile(log)});
        drop(view, more);
        settlePictures(draft);
    }
    EXPECT_EQ(draft.attachments().size(), FeedbackDraft::attachmentLimit);
    EXPECT_FALSE(view.attachments()->actionRow()->isEnabled());
    EXPECT_FALSE(view.attachments()->problem()->text().isEmpty());
    inBothSchemes([&](const QString &scheme) { screenshot(view, "attachments-" + scheme); });
    draft.remove(draft.attachments().first().id);
    EXPECT_TRUE(view.attachments()->actionRow()->isEnabled());
    EXPECT_TRUE(view.attachments()->problem()->text().isEmpty());
}

// The rows and the action row: "File…" takes several files at once in the order chosen; the count
// line comes with the first attachment; a text file has no "Mark Up"; a crop alone counts as
// marked up; a long name is cut in the middle to the row's width only; and at the limit "Add
// Picture" still takes the offer, which the draft refuses aloud.
TEST(MarkUp, AttachmentRowsFollowTheDraft)
{
    QTemporaryDir folder;
    const QString name = QStringLiteral("the control room session of the second camera tally fault.log");
    const QString log = folder.filePath(name);
    {
        QFile file(log);
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray(999, 'x') + '\n');
    }
    const QString png = folder.filePath(QStringLiteral("router.png"));
    picture().save(png);
    FeedbackDraft draft(ReportKind::bug, ReportContext::menu(), nullptr);
    draft.setIncludeDiagnostics(false);
    FeedbackView view(draft, [] {}, {});
    view.resize(1200, 780);
    view.show();
    AttachmentsSection &section = *view.attachments();
    const auto countLine = [&] {
        for (QLabel *label : section.actionRow()->findChildren<QLabel *>())
            if (label->isVisibleTo(&view) && label->text().contains(u" of 5 · "))
                return label->text();
        return QString();
    };
    EXPECT_EQ(countLine(), QString());

    QTest::mouseClick(section.fileButton(), Qt::LeftButton);
    auto *dialog = section.findChild<QFileDialog *>();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
    Q_EMIT dialog->filesSelected({log, png});
    dialog->close();
    settlePictures(draft);
    ASSERT_EQ(draft.attachments().size(), 2);
    EXPECT_EQ(draft.attachments().first().name, name);
    EXPECT_EQ(countLine(), "2 of 5 · " + AttachmentsSection::sizeText(draft.attachmentBytes()));
    // Beside the stretch that pushes it to the trailing edge it keeps the room its text needs.
    for (QLabel *label : section.actionRow()->findChildren<QLabel *>())
        if (label->text() == countLine()) {
            EXPECT_TRUE(QTest::qWaitFor([&] {
                return label->width() >= label->fontMetrics().horizontalAdvance(label->text());
            })) << label->width();
        }

    const auto labelsOf = [](QWidget *row) {
        QStringList texts;
        for (QLabel *label : row->findChildren<QLabel *>())
            texts << label->text();
        return texts;
    };
    const auto buttonNamed = [](QWidget *row, const QString &accessible) {
        for (QPushButton *button : row->findChildren<QPushButton *>())
            if (button->accessibleName() == accessible)
                return button;
        return static_cast<QPushButton *>(nullptr);
    };
    QWidget *textRow = section.rows().first();
    EXPECT_FALSE(buttonNamed(textRow, "Mark up " + name));
    EXPECT_TRUE(buttonNamed(textRow, "Remove " + name));
    EXPECT_TRUE(labelsOf(textRow).contains(AttachmentsSection::sizeText(1000)));
    auto *nameLabel = textRow->findChild<VTElidedLabel *>();
    ASSERT_TRUE(nameLabel);
    EXPECT_TRUE(QTest::qWaitFor([&] { return nameLabel->text() == name; }))
        << nameLabel->text().toStdString();
    view.resize(360, 780);
    ASSERT_TRUE(QTest::qWaitFor([&] { return nameLabel->isCut(); }));
    EXPECT_TRUE(nameLabel->text().startsWith(u"the ") && nameLabel->text().endsWith(u".log"))
        << nameLabel->text().toStdString();
    view.resize(1200, 780);

    ReportAttachment cropped = draft.attachments().last();
    cropped.crop = QRectF(0.1, 0.1, 0.5, 0.5);
    draft.replace(cropped);
    settlePictures(draft);
    QWidget *pictureRow = section.rows().last();
    const QString pictureName = draft.attachments().last().name;
    EXPECT_TRUE(buttonNamed(pictureRow, "Mark up " + pictureName));
    EXPECT_TRUE(labelsOf(pictureRow).filter(u" · marked up").size() == 1)
        << labelsOf(pictureRow).join(u'|').toStdString();

    inBothSchemes([&](const QString &scheme) { screenshot(section, "attachment-rows-" + scheme); });

    for (int i = 0; i < 3; ++i)
        draft.addFile(log);
    ASSERT_EQ(draft.attachments().size(), FeedbackDraft::attachmentLimit);
    draft.offeredSnapshot = picture();
    draft.touch();
    EXPECT_FALSE(section.actionRow()->isEnabled());
    QPushButton *add = nullptr;
    for (QPushButton *button : section.findChildren<QPushButton *>())
        if (button->text() == u"Add Picture" && button->isVisibleTo(&view))
            add = button;
    ASSERT_TRUE(add && add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton);
    settlePictures(draft);
    EXPECT_FALSE(draft.offeredSnapshot);
    EXPECT_EQ(draft.attachments().size(), FeedbackDraft::attachmentLimit);
    EXPECT_FALSE(section.problem()->text().isEmpty());
}

// The window picture is of the window the operator worked in: never the feedback, about or
// settings windows (nor a sheet of them), tool windows, frameless or minimised ones.
TEST(MarkUp, TakeAgainLeavesTheAppsOtherWindowsOut)
{
    QMainWindow main;
    main.resize(400, 300);
    QWidget settings(nullptr, Qt::Window);
    settings.setObjectName(QStringLiteral("settings"));
    QWidget tool(nullptr, Qt::Tool);
    QWidget frameless(nullptr, Qt::Window | Qt::FramelessWindowHint);
    QWidget feedback(nullptr, Qt::Window);
    feedback.setObjectName(QStringLiteral("feedback"));
    QDialog sheet(&feedback);
    QWidget about(nullptr, Qt::Window);
    about.setObjectName(QStringLiteral("about"));
    const QList<QWidget *> others{&settings, &tool, &frameless, &feedback, &sheet, &about};
    main.show();
    for (QWidget *window : others) {
        window->resize(200, 150);
        window->show();
    }
    const QStringList excluding{QStringLiteral("feedback"), QStringLiteral("about")};
    for (QWidget *active : others) {
        QApplication::setActiveWindow(active);
        EXPECT_EQ(ScreenshotCapture::workingWindow(excluding), &main) << active->objectName().toStdString();
    }
    QWidget other(nullptr, Qt::Window);
    other.resize(200, 150);
    other.show();
    main.showMinimized();
    EXPECT_EQ(ScreenshotCapture::workingWindow(excluding), &other);
    other.hide();
    EXPECT_EQ(ScreenshotCapture::workingWindow(excluding), nullptr);

    // With only those left, "Take Again" withdraws the offer and brings back "Window".
    FeedbackDraft draft(ReportKind::bug, ReportContext::menu(), nullptr);
    draft.setIncludeDiagnostics(false);
    draft.offeredSnapshot = picture();
    auto *view = new FeedbackView(
        draft, [] {}, {}, &feedback);
    view->show();
    QPushButton *again = nullptr;
    for (QPushButton *button : view->attachments()->findChildren<QPushButton *>())
        if (button->text() == u"Take Again" && button->isVisibleTo(view))
            again = button;
    ASSERT_TRUE(again);
    QTest::mouseClick(again, Qt::LeftButton);
    EXPECT_FALSE(draft.offeredSnapshot);
    EXPECT_FALSE(again->isVisibleTo(view));
    main.showNormal();
    QApplication::setActiveWindow(&feedback);
    QTest::mouseClick(view->attachments()->windowButton(), Qt::LeftButton);
    ASSERT_TRUE(draft.offeredSnapshot);
    EXPECT_EQ(draft.offeredSnapshot->size(), main.grab().toImage().size());
    delete view;
}

// With two main windows, the picture is of the one the operator was in last, by the order the
// windows became active; a device's settings sheet is work in that window, not the settings window.
TEST(MarkUp, TheWindowPictureFollowsTheOrderOfActivation)
{
    WindowActivationOrder::shared().start();
    QMainWindow first;
    QMainWindow second;
    QWidget feedback(nullptr, Qt::Window);
    feedback.setObjectName(QStringLiteral("feedback"));
    for (QWidget *window : {static_cast<QWidget *>(&first), static_cast<QWidget *>(&second), &feedback}) {
        window->resize(300, 200);
        window->show();
    }
    const QStringList excluding{QStringLiteral("feedback"), QStringLiteral("about")};
    for (QMainWindow *last : {&first, &second, &first}) {
        QApplication::setActiveWindow(last);
        QApplication::setActiveWindow(&feedback);
        EXPECT_EQ(ScreenshotCapture::workingWindow(excluding), last);
    }
    QDialog deckSettings(&second);
    deckSettings.setObjectName(QStringLiteral("hyperDeckSettingsSheet"));
    deckSettings.resize(200, 150);
    deckSettings.show();
    QApplication::setActiveWindow(&deckSettings);
    EXPECT_EQ(ScreenshotCapture::workingWindow(excluding), &deckSettings);
}

TEST(MarkUp, DragsUndoAndLabels)
{
    auto made = ReportImages::imageAttachment(picture(), QStringLiteral("Window"));
    ASSERT_TRUE(made);
    AnnotationEditorView editor(*made);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    AnnotationCanvas &canvas = *editor.canvas();
    EXPECT_FALSE(editor.undoButton()->isEnabled());

    editor.setTool(Annotation::Tool::rectangle);
    drag(canvas, {0.2, 0.2}, {0.205, 0.2}); // under 0.008 of the picture: dropped
    EXPECT_TRUE(editor.copy().annotations.isEmpty());
    drag(canvas, {0.2, 0.2}, {0.9, 1.4}); // past the corner: stops at the edge
    ASSERT_EQ(editor.copy().annotations.size(), 1);
    EXPECT_NEAR(editor.copy().annotations[0].end.y(), 1.0, 1e-9);
    editor.setTool(Annotation::Tool::arrow);
    editor.setColor(Annotation::Color::yellow);
    drag(canvas, {0.5, 0.5}, {0.7, 0.6});
    EXPECT_EQ(editor.copy().annotations[1].color, Annotation::Color::yellow);
    EXPECT_EQ(editor.copy().annotations[0].color, Annotation::Color::red);

    editor.setTool(AnnotationEditorView::CropTool{});
    drag(canvas, {0.1, 0.1}, {0.14, 0.5}); // 4 % wide: no crop
    EXPECT_FALSE(editor.copy().crop);
    drag(canvas, {0.1, 0.1}, {0.17, 0.5});
    ASSERT_TRUE(editor.copy().crop);

    editor.addText({0.3, 0.3}, QStringLiteral(" \t "));
    EXPECT_EQ(editor.copy().annotations.size(), 2);
    editor.addText({0.3, 0.3}, QStringLiteral("  ") + QString(150, u'L'));
    ASSERT_EQ(editor.copy().annotations.size(), 3);
    EXPECT_EQ(editor.copy().annotations[2].text.size(), 120);
    EXPECT_TRUE(editor.copy().annotations[2].text.startsWith(u"  "));
    QSignalSpy redrawn(&editor, &AnnotationEditorView::redrawn);
    ASSERT_TRUE(redrawn.wait(5000) || editor.flattened());
    inBothSchemes([&](const QString &scheme) { screenshot(editor, "markup-" + scheme); });

    // Undo: the marks newest first, then the crop; Ctrl+Z is the sheet's own.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.copy().annotations.size(), 2);
    editor.undo();
    editor.undo();
    EXPECT_TRUE(editor.copy().annotations.isEmpty());
    EXPECT_TRUE(editor.copy().crop);
    editor.undo();
    EXPECT_FALSE(editor.copy().crop);
    EXPECT_FALSE(editor.clearButton()->isEnabled());
}

// The colour menu names and shows the colour new marks take; the selected tool sits on a wash of
// the accent colour, the others on nothing.
TEST(MarkUp, TheToolbarShowsTheToolAndTheColour)
{
    auto made = ReportImages::imageAttachment(picture(), QStringLiteral("Window"));
    ASSERT_TRUE(made);
    AnnotationEditorView editor(*made);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    auto *menu = editor.findChild<QToolButton *>();
    ASSERT_TRUE(menu);
    for (const Annotation::Color color : {Annotation::Color::red, Annotation::Color::blue}) {
        editor.setColor(color);
        const QColor ink = Annotation::markColor(color);
        EXPECT_EQ(menu->accessibleName(), color == Annotation::Color::red ? u"Colour: Red" : u"Colour: Blue");
        EXPECT_EQ(menu->palette().color(QPalette::ButtonText), ink);
        const QImage dot = menu->icon().pixmap(16).toImage();
        EXPECT_EQ(dot.pixelColor(8, 8).rgb(), ink.rgb());
    }

    // Each tool's symbol is drawn, not the mark for a symbol nothing covers.
    for (const char *symbol : {"arrow.up.right", "rectangle", "oval", "highlighter", "textformat",
                               "aqi.medium", "rectangle.fill", "crop"})
        EXPECT_TRUE(SymbolIcon::covers(QString::fromLatin1(symbol))) << symbol;

    editor.setTool(Annotation::Tool::ellipse);
    QPushButton *selected = nullptr;
    QPushButton *other = nullptr;
    for (QPushButton *button : editor.findChildren<QPushButton *>()) {
        if (button->text() == u"Oval")
            selected = button;
        if (button->text() == u"Box")
            other = button;
    }
    ASSERT_TRUE(selected && other);
    EXPECT_TRUE(selected->isChecked());
    const QColor accent = SystemColors::current(SystemColor::accent);
    const QColor window = editor.palette().color(QPalette::Window);
    const QImage shot = editor.grab().toImage();
    const auto sample = [&](QPushButton *button) {
        return shot.pixelColor(button->mapTo(&editor, QPoint(button->width() / 2, 3)));
    };
    const QColor wash = sample(selected);
    const QColor bare = sample(other);
    const auto near = [](const QColor &a, const QColor &b) {
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 &&
            std::abs(a.blue() - b.blue()) <= 3;
    };
    const QColor expected = QColor::fromRgbF(window.redF() + (accent.redF() - window.redF()) * 0.18,
                                             window.greenF() + (accent.greenF() - window.greenF()) * 0.18,
                                             window.blueF() + (accent.blueF() - window.blueF()) * 0.18);
    EXPECT_TRUE(near(wash, expected)) << wash.name().toStdString() << " " << expected.name().toStdString();
    EXPECT_TRUE(near(bare, window)) << bare.name().toStdString();
}

// The text prompt keeps what was typed when it is dismissed other than by "Cancel", for the next label.
TEST(MarkUp, TheTextPromptKeepsItsDraftUnlessCancelled)
{
    auto made = ReportImages::imageAttachment(picture(), QStringLiteral("Window"));
    ASSERT_TRUE(made);
    AnnotationEditorView editor(*made);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    editor.setTool(Annotation::Tool::text);
    const auto openPrompt = [&](QPointF at) {
        drag(*editor.canvas(), at, at);
        EXPECT_TRUE(QTest::qWaitFor([&] { return editor.textPrompt() && editor.textPrompt()->isVisible(); }));
        return editor.textPrompt()->findChild<QLineEdit *>();
    };
    QLineEdit *field = openPrompt({0.4, 0.4});
    EXPECT_EQ(field->placeholderText(), u"Text");
    QTest::keyClicks(field, QStringLiteral("Cam"));
    QTest::keyClick(editor.textPrompt(), Qt::Key_Escape);
    EXPECT_EQ(editor.textDraft(), u"Cam");
    EXPECT_EQ(openPrompt({0.4, 0.4})->text(), u"Cam");
    editor.textPrompt()->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_TRUE(editor.textDraft().isEmpty());
    EXPECT_TRUE(editor.copy().annotations.isEmpty());

    field = openPrompt({0.6, 0.3});
    EXPECT_TRUE(field->text().isEmpty());
    QTest::keyClicks(field, QStringLiteral("Cam 2"));
    editor.textPrompt()->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    ASSERT_EQ(editor.copy().annotations.size(), 1);
    EXPECT_EQ(editor.copy().annotations[0].text, u"Cam 2");
    EXPECT_NEAR(editor.copy().annotations[0].start.x(), 0.6, 0.01);
    EXPECT_TRUE(editor.textDraft().isEmpty());
}

TEST(MarkUp, TheDraftTakesTheEditedPictureInPlace)
{
    FeedbackDraft draft(ReportKind::bug, ReportContext::menu(), nullptr);
    auto made = ReportImages::imageAttachment(picture(), QStringLiteral("Window"));
    draft.add(*made);
    draft.add(*ReportImages::imageAttachment(picture(100, 100), QStringLiteral("Second")));
    ReportAttachment edited = draft.attachments().first();
    edited.annotations.append(Annotation{QUuid::createUuid(), Annotation::Tool::redact, {0, 0}, {0.5, 0.5}});
    edited.crop = QRectF(0, 0, 0.5, 0.5);
    // The draft says it is preparing as the picture goes to be encoded again; a fast machine may
    // have it back before replace() returns, so what the draft said is read as it said it.
    QList<int> said;
    QObject::connect(&draft, &FeedbackDraft::changed, &draft, [&] { said.append(draft.preparing()); });
    draft.replace(edited);
    settlePictures(draft);
    ASSERT_FALSE(said.isEmpty());
    EXPECT_EQ(said.first(), 1);
    EXPECT_EQ(said.last(), 0);
    const ReportAttachment &now = draft.attachments().first();
    EXPECT_EQ(now.id, edited.id);
    ASSERT_TRUE(now.edited);
    EXPECT_EQ(now.edited->size(), QSize(400, 225));
    EXPECT_EQ(QImage::fromData(now.data).pixelColor(10, 10), QColor(Qt::black));
    EXPECT_EQ(draft.attachments().last().name, u"Second.png");

    // An attachment that went meanwhile is not brought back.
    ReportAttachment gone = draft.attachments().last();
    draft.replace(gone);
    draft.remove(gone.id);
    settlePictures(draft);
    EXPECT_EQ(draft.attachments().size(), 1);
}

// Each attachment's row is kept while it shows the same: removing one attachment leaves the other
// rows and the keyboard where they were, and a crop that keeps the size and the name still shows in
// the thumbnail.
TEST(MarkUp, AttachmentRowsAreKeptByAttachmentAndFollowTheirPicture)
{
    FeedbackDraft draft(ReportKind::bug, ReportContext::menu(), nullptr);
    draft.setIncludeDiagnostics(false);
    FeedbackView view(draft, [] {}, {});
    view.resize(1200, 780);
    view.show();
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    AttachmentsSection &section = *view.attachments();
    // Red on the left, blue on the right: either half alone encodes to as many bytes.
    QImage halves = picture();
    for (int y = 0; y < halves.height(); ++y)
        for (int x = 0; x < halves.width(); ++x)
            halves.setPixelColor(x, y, x < halves.width() / 2 ? Qt::red : Qt::blue);
    draft.addImage(halves, QStringLiteral("halves"));
    settlePictures(draft); // one at a time, so that they keep this order
    draft.addImage(picture(), QStringLiteral("plain"));
    settlePictures(draft);
    ASSERT_EQ(section.rows().size(), 2);

    const QPointer<QWidget> first = section.rows().first();
    QPushButton *markUp = nullptr;
    for (QPushButton *button : first->findChildren<QPushButton *>())
        if (button->text() == u"Mark Up")
            markUp = button;
    ASSERT_TRUE(markUp);
    markUp->setFocus(Qt::TabFocusReason);
    draft.remove(draft.attachments().last().id);
    settlePictures(draft);
    EXPECT_EQ(section.rows(), QList<QWidget *>{first.data()}) << "the other row is the same widget";
    EXPECT_EQ(QApplication::focusWidget(), markUp);

    const auto thumbnailMiddle = [&] {
        for (QLabel *label : section.rows().first()->findChildren<QLabel *>())
            if (!label->pixmap().isNull()) {
                const QImage image = label->pixmap().toImage();
                return image.pixelColor(image.width() / 2, image.height() / 2);
            }
        return QColor();
    };
    for (const auto &[crop, colour] : {std::pair{QRectF(0, 0, 0.5, 1), QColor(Qt::red)},
                                       std::pair{QRectF(0.5, 0, 0.5, 1), QColor(Qt::blue)}}) {
        ReportAttachment cropped = draft.attachments().first();
        cropped.crop = crop;
        draft.replace(cropped);
        settlePictures(draft);
        EXPECT_EQ(thumbnailMiddle(), colour) << crop.x();
    }
}
