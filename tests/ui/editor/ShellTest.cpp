// The shell presents the editor sheet for the registry's editor target and clears the target
// when the sheet closes.
#include "EditorFixture.h"

#include "app/MainWindow.h"
#include "app/VantrelApp.h"
#include "ui/design/ViewServices.h"
#include "ui/editor/RouterEditor.h"
#include "ui/editor/RouterEditorDialog.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>

#ifndef VANTREL_SCREENSHOT_DIR
// Used when the build sets no folder; being relative, it is resolved against the working
// directory. It must stay a string literal, because the file name is joined to it at compile time.
#define VANTREL_SCREENSHOT_DIR "screenshots"
#endif

TEST_F(EditorFixture, TheMainWindowShowsTheEditorForItsTarget)
{
    RouterEditorDialog::registerWithViews();
    QTemporaryDir appFolder;
    {
        // The inner scope ends the app before its temporary folder is removed and before the
        // shared services are reset.
        VantrelApp app(appFolder.path());
        MainWindow *window = app.newWindow();
        window->resize(1180, 800);
        window->show();
        app.store().setEditorTarget(EditorTarget{EditorTarget::New{RouterVendor::blackmagicHyperDeck}});
        QApplication::processEvents();
        auto *sheet = window->findChild<RouterEditorDialog *>();
        ASSERT_TRUE(sheet);
        EXPECT_TRUE(sheet->isVisible());
        // The sheet has to fit the 800 high window with 130 to spare, so at most 670.
        EXPECT_LE(sheet->height(), 800 - 130);
        QDir().mkpath(QStringLiteral(VANTREL_SCREENSHOT_DIR));
        sheet->grab().save(QStringLiteral(VANTREL_SCREENSHOT_DIR "/editor-in-window.png"));
        sheet->editor()->button(AddCommit::Control::cancel)->click();
        QApplication::processEvents();
        EXPECT_FALSE(app.store().editorTarget());
        delete window;
    }
    // The services are shared by the whole process; a fresh value keeps this registration out of
    // later tests.
    ViewServices::shared() = ViewServices();
}
