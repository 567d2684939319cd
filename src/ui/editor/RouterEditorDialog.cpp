#include "ui/editor/RouterEditorDialog.h"

#include "registry/EditorTarget.h"
#include "ui/design/SheetFit.h"
#include "ui/design/ViewServices.h"
#include "ui/editor/RouterEditor.h"
#include "ui/editor/RouterEditorModel.h"

#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int sheetWidth = 460;
}

RouterEditorDialog::RouterEditorDialog(ConnectionStore &store, const EditorTarget &target, QWidget *parent)
    : QDialog(parent)
    , editor_(new RouterEditor(RouterEditorModel::forTarget(store, target, nullptr), this))
{
    setWindowModality(Qt::WindowModal);
    setFixedWidth(sheetWidth);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    setWindowTitle(editor_->title());
    connect(editor_, &RouterEditor::titleChanged, this, &QDialog::setWindowTitle);
    connect(editor_->model(), &RouterEditorModel::dismissRequested, this, &QDialog::accept);
    // Escape and the window's close drop the draft like Cancel.
    connect(this, &QDialog::rejected, editor_->model(), &RouterEditorModel::close);
    // The window publishes its size to the sheets it presents, and again whenever it is resized.
    SheetFit::follow(this, [this](QSizeF window) { fitHeight(window.height()); });
}

// The sheet takes the height its content fits in, within the window.
void RouterEditorDialog::fitHeight(double windowHeight)
{
    const int cap = int(std::max(windowHeight - 130.0, 360.0));
    setMaximumHeight(cap);
    resize(sheetWidth, std::min(cap, std::max(editor_->preferredHeight(), 360)));
}

void RouterEditorDialog::registerWithViews()
{
    ViewServices::shared().deviceEditor = [](ConnectionStore &store, const EditorTarget &target,
                                             QWidget *parent) {
        return static_cast<QDialog *>(new RouterEditorDialog(store, target, parent));
    };
    // The add sheet's details screen is this editor, seeded by the sheet and committing through its
    // flow; the editor owns its model.
    ViewServices::shared().addDeviceDetails = [](ConnectionStore &store, AddDeviceFlow &flow,
                                                 const AddDeviceSeed &seed, std::function<void()> finish,
                                                 std::function<void()> showReceipt, QWidget *parent) {
        auto *model = RouterEditorModel::forSeed(store, seed, &flow, std::move(finish),
                                                 std::move(showReceipt), nullptr);
        auto *editor = new RouterEditor(model, parent);
        // The sheet heads the screen with the editor's title, which follows the type as it changes.
        editor->setWindowTitle(editor->title());
        QObject::connect(editor, &RouterEditor::titleChanged, editor, &QWidget::setWindowTitle);
        return static_cast<QWidget *>(editor);
    };
}

#include "moc_RouterEditorDialog.cpp"
