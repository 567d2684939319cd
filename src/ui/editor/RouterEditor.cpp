#include "ui/editor/RouterEditor.h"

#include "control/RouterController.h"
#include "drivers/router/proxy/PanelProxyHost.h"
#include "registry/ConnectionStore.h"
#include "ui/adddevice/AddDeviceFlow.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTColor.h"
#include "ui/editor/EditorSections.h"
#include "ui/editor/EditorWidgets.h"
#include "ui/editor/FormSection.h"
#include "ui/editor/RouterEditorModel.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QVBoxLayout>

#include <utility>

using AddCommit::Control;
using EditorRules::Section;

RouterEditor::RouterEditor(RouterEditorModel *model, QWidget *parent)
    : QWidget(parent)
    , model_(model)
    , scroll_(new QScrollArea(this))
    , strip_(new QWidget(this))
    , ledger_(nullptr)
    , saveError_(EditorWidgets::caption({}, this, VTColor::fault))
    , buttonRow_(new QWidget(this))
{
    model_->setParent(this);
    setAccessibleName(QStringLiteral("Device settings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(scroll_, 1);
    content_ = new QWidget;
    contentLayout_ = new QVBoxLayout(content_);
    contentLayout_->setContentsMargins(12, 12, 12, 12);
    contentLayout_->setSpacing(14);
    // The form takes the sheet's width; a row that wants more is cut rather than scrolled sideways.
    contentLayout_->setSizeConstraint(QLayout::SetNoConstraint);
    content_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    contentLayout_->addStretch(1);
    scroll_->setWidget(content_);

    auto *stripLayout = new QHBoxLayout(strip_);
    stripLayout->setContentsMargins(16, 8, 16, 8);
    stripLayout->setSpacing(6);
    stripLayout->addWidget(
        new SymbolView(QStringLiteral("checkmark.circle.fill"), 12, VTColor::online, strip_));
    ledger_ = new LedgerLabel(strip_);
    ledger_->setFont(Font::vtFootnote());
    EditorWidgets::setHue(ledger_, std::nullopt);
    stripLayout->addWidget(ledger_, 1);
    auto *show = new QPushButton(QStringLiteral("Show"), strip_);
    show->setAutoDefault(false);
    stripLayout->addWidget(show);
    strip_->setAccessibleName(QStringLiteral("Added devices"));
    connect(show, &QPushButton::clicked, this, [this] { model_->showReceipt(); });
    layout->addWidget(strip_);

    saveError_->setContentsMargins(16, 0, 16, 0);
    layout->addWidget(saveError_);
    auto *buttons = new QHBoxLayout(buttonRow_);
    buttons->setContentsMargins(16, 8, 16, 12);
    layout->addWidget(buttonRow_);

    auto *another = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Return), this);
    another->setContext(Qt::WidgetWithChildrenShortcut);
    connect(another, &QShortcut::activated, this, [this] {
        if (controls_.contains(Control::addAnother) && model_->canSave())
            commit(Control::addAnother);
    });
    if (model_->opening().isEmbedded) {
        auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        escape->setContext(Qt::WidgetWithChildrenShortcut);
        connect(escape, &QShortcut::activated, model_, &RouterEditorModel::cancel);
    }
    connect(model_, &RouterEditorModel::changed, this, &RouterEditor::schedule);
    connect(&model_->store(), &ConnectionStore::connectionsChanged, this, &RouterEditor::schedule);
    connect(&model_->store().groups(), &DeviceGroupStore::changed, this, &RouterEditor::schedule);
    if (model_->flow())
        connect(model_->flow(), &AddDeviceFlow::addedChanged, this, &RouterEditor::schedule);
    // A saved device's live controller, made here when the registry has none yet: the header
    // shows the model it reports and a Sony panel's checklist what it publishes.
    if (!model_->opening().isNew) {
        model_->store().controller(model_->draft());
        connect(&model_->store(), &ConnectionStore::controllerRetiring, this, [this](const QUuid &id) {
            if (id == model_->draft().id)
                schedule();
        });
    }
    // A Videohub's panel proxy section shows the live proxy status.
    connect(&PanelProxyHost::shared(), &PanelProxyHost::statusesChanged, this, [this] {
        if (model_->draft().vendor == RouterVendor::blackmagicVideohub)
            schedule();
    });
    model_->startUp();
    refresh();
}

RouterEditor::~RouterEditor()
{
    // The form's fields go after this body; one losing focus still tells the model, whose change
    // must not reach this half-destroyed editor.
    model_->disconnect(this);
    model_->close();
}

QString RouterEditor::title() const
{
    return EditorRules::title(model_->draft(), model_->opening(), model_->openedAs());
}

QPushButton *RouterEditor::button(Control control) const
{
    return buttons_.value(int(control));
}

FormSection *RouterEditor::section(Section section) const
{
    for (const Placed &placed : placed_) {
        if (placed.section == section)
            return placed.widget;
    }
    return nullptr;
}

QList<FormSection *> RouterEditor::sections() const
{
    QList<FormSection *> all;
    for (const Placed &placed : placed_)
        all.append(placed.widget);
    return all;
}

int RouterEditor::preferredHeight() const
{
    const int form = content_ ? content_->sizeHint().height() : 0;
    const int below = (strip_->isVisibleTo(this) ? strip_->sizeHint().height() : 0) +
        buttonRow_->sizeHint().height() +
        (saveError_->isVisibleTo(this) ? saveError_->sizeHint().height() : 0);
    return form + below;
}

void RouterEditor::schedule()
{
    refreshTurn_.request();
}

void RouterEditor::refreshNow()
{
    refresh();
}

// A section is known by its place in the section list, and the protocol blocks by the record's
// own type and whether its model is still to be chosen, which decide what they are made of.
QStringList RouterEditor::sectionKeys() const
{
    QStringList keys;
    for (Section section : model_->sections()) {
        if (section == Section::protocol)
            keys.append(QStringLiteral("protocol:%1:%2")
                            .arg(int(model_->draft().vendor))
                            .arg(model_->needsModel() ? 1 : 0));
        else
            keys.append(QStringLiteral("section:%1").arg(int(section)));
    }
    return keys;
}

// Follows whichever controller the registry holds for the saved device now; a renewed one takes
// the retired one's place at the next refresh.
void RouterEditor::followController()
{
    if (model_->opening().isNew)
        return;
    RouterController *current = model_->store().existingController(model_->draft().id);
    if (current == followed_)
        return;
    disconnect(following_);
    followed_ = current;
    if (current)
        following_ = connect(current, &RouterController::changed, this, &RouterEditor::schedule);
}

void RouterEditor::refresh()
{
    followController();
    placeSections();
    for (const Placed &placed : placed_)
        placed.refresh();
    refocus();
    refreshButtons();
    refreshLedger();
    const std::optional<QString> &error = model_->view().saveError;
    saveError_->setVisible(error.has_value());
    EditorWidgets::setText(saveError_, error.value_or(QString()));
    const QString title = this->title();
    if (title != title_) {
        title_ = title;
        Q_EMIT titleChanged(title_);
    }
}

void RouterEditor::placeSections()
{
    // The keyboard stays on the control of the same name when the section holding it is made
    // again (the segment just picked, the field being typed in), rather than going nowhere.
    const QWidget *focused = QApplication::focusWidget();
    const QString focusName =
        focused && content_->isAncestorOf(focused) ? focused->accessibleName() : QString();
    const QStringList keys = sectionKeys();
    if (sections_.setKeys(keys)) {
        sections_.placeIn(contentLayout_);
        // A protocol entry that stands for no section takes no room between the others.
        for (const QString &key : keys)
            sections_.widget(key)->setVisible(!placedByKey_.value(key).empty());
        refocus_ = focusName;
    }
    for (auto it = placedByKey_.begin(); it != placedByKey_.end();)
        it = keys.contains(it.key()) ? std::next(it) : placedByKey_.erase(it);
    placed_.clear();
    for (const QString &key : keys)
        for (const Placed &placed : placedByKey_.value(key))
            placed_.push_back(placed);
    rebuildButtons();
}

// After the new form's first refresh, which sets which of its controls take the keyboard.
void RouterEditor::refocus()
{
    const QString name = std::exchange(refocus_, QString());
    const QWidget *focused = QApplication::focusWidget();
    if (name.isEmpty() || (focused && content_->isAncestorOf(focused)))
        return;
    for (QWidget *control : content_->findChildren<QWidget *>())
        if (control->accessibleName() == name && (control->focusPolicy() & Qt::TabFocus)) {
            control->setFocus(Qt::OtherFocusReason);
            return;
        }
}

// The sections standing for one entry of the section list, in a column of their own.
KeyedWidgets::Item RouterEditor::makeSection(const QString &key)
{
    const Section section =
        key.startsWith(u"protocol") ? Section::protocol : Section(key.section(QLatin1Char(':'), 1).toInt());
    auto *column = new QWidget(content_);
    auto *stack = new QVBoxLayout(column);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(14);
    std::vector<Placed> made;
    for (const EditorSections::Built &built : EditorSections::build(section, *model_, column)) {
        stack->addWidget(built.section);
        made.push_back({section, built.section, built.refresh});
    }
    placedByKey_.insert(key, made);
    return {column, {}};
}

void RouterEditor::rebuildButtons()
{
    const bool somethingLanded = model_->somethingLanded();
    const QList<Control> controls =
        AddCommit::controls(!model_->opening().isNew, model_->opening().isEmbedded, somethingLanded,
                            AddCommit::allowsAnother(model_->draft()));
    if (controls == controls_)
        return;
    controls_ = controls;
    qDeleteAll(buttons_);
    buttons_.clear();
    auto *layout = static_cast<QHBoxLayout *>(buttonRow_->layout());
    while (QLayoutItem *item = layout->takeAt(0))
        delete item;
    layout->addStretch(1);
    for (Control control : controls_) {
        auto *button = new QPushButton(vtLiteralMnemonics(AddCommit::title(control)), buttonRow_);
        button->setAutoDefault(false);
        layout->addWidget(button);
        buttons_.insert(int(control), button);
        connect(button, &QPushButton::clicked, this, [this, control] { commit(control); });
    }
}

void RouterEditor::refreshButtons()
{
    rebuildButtons();
    const bool canSave = model_->canSave();
    for (Control control : {Control::addAnother, Control::add, Control::save}) {
        if (QPushButton *button = this->button(control))
            button->setEnabled(canSave);
    }
    if (QPushButton *another = button(Control::addAnother))
        another->setToolTip(EditorRules::addAnotherHelp(canSave));
    // While the address field holds focus and the check understands the type, Return asks the box.
    const bool returnChecks = model_->view().addressFocused && model_->probeSpeaksThisType();
    if (QPushButton *add = button(Control::add))
        add->setDefault(!returnChecks);
    if (QPushButton *save = button(Control::save))
        save->setDefault(true);
}

void RouterEditor::refreshLedger()
{
    const QList<RouterConnection> landed =
        model_->flow() ? model_->flow()->landed(model_->store()) : QList<RouterConnection>();
    strip_->setVisible(!landed.isEmpty());
    if (landed.isEmpty())
        return;
    const int unconfirmed =
        int(std::count_if(landed.cbegin(), landed.cend(), [this](const RouterConnection &record) {
            return model_->store().identityState(record).kind == IdentityState::Case::unconfirmed;
        }));
    ledger_->setLanded(landed, unconfirmed);
}

void RouterEditor::commit(Control control)
{
    // A port being typed is committed (and repaired) before the record is written.
    if (QWidget *focused = focusWidget();
        focused && focused->objectName() == QLatin1String(EditorSections::portField))
        focused->clearFocus();
    switch (control) {
    case Control::cancel:
    case Control::done:
        model_->cancel();
        break;
    case Control::addAnother:
        (void)model_->addAnother();
        break;
    case Control::add:
        (void)model_->add();
        break;
    case Control::save:
        (void)model_->save(false);
        break;
    }
}

void RouterEditor::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    schedule();
}

void RouterEditor::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // The form left the screen: a running check stops; its late answer changes nothing.
    if (!isVisible())
        model_->close();
}

#include "moc_RouterEditor.cpp"
