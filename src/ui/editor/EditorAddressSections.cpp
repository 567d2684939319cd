/*
 * Builds the editor sections for a device's address and for its network port. Each builder creates
 * its widgets once and returns the section with a closure that rewrites those widgets from the
 * model; input travels the other way, through signals and event filters into the model. The
 * closures hold the widgets as plain pointers and the model by reference, so both must outlive
 * them. Small shared values let a closure notice, between two runs, that the duplicate entry or
 * the standard port has changed.
 */
#include "ui/editor/EditorSections.h"

#include "core/TextRules.h"
#include "ui/adddevice/AddressText.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Spinner.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTNotice.h"
#include "ui/editor/EditorWidgets.h"
#include "ui/editor/FormSection.h"
#include "ui/editor/RouterEditorModel.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <climits>
#include <memory>

using EditorSections::Built;
using EditorWidgets::setText;

namespace {

// Follows the address field's focus into the model and hands Return to the model instead of the
// dialog's default button.
class AddressKeys : public QObject {
public:
    // The field is the parent, so the filter is deleted along with it and callers need not keep
    // the pointer. The model must outlive the field.
    AddressKeys(RouterEditorModel &model, QLineEdit *field)
        : QObject(field)
        , model_(model)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            model_.setAddressFocused(true);
        else if (event->type() == QEvent::FocusOut)
            model_.setAddressFocused(false);
        else if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            const auto modifiers = static_cast<QKeyEvent *>(event)->modifiers();
            // Covers both the main and the keypad key. Returning true stops the event before the
            // field and its dialog see it; with Control held the key goes on as usual.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && !(modifiers & Qt::ControlModifier)) {
                model_.addressReturn();
                return true;
            }
        }
        // Focus events are only observed. Swallowing them would keep QLineEdit from doing its own
        // focus handling, such as showing the cursor.
        return false;
    }

private:
    RouterEditorModel &model_;
};

// Repairs the port when focus leaves its field.
class PortRepair : public QObject {
public:
    PortRepair(RouterEditorModel &model, QLineEdit *field)
        : QObject(field)
        , model_(model)
        , field_(field)
    {
        field->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut) {
            // The record is repaired before the field is rewritten from it, so the field shows the
            // repaired number. An emptied field has already put 0 in the record by this point. The
            // setText below emits no textEdited, so the value does not travel back into the model.
            model_.setPort(EditorRules::repairedPort(model_.draft()));
            // Text that never reached the record (letters, a number out of range) would stay on
            // show while Save keeps another port: the field shows the record's port again.
            field_->setText(QString::number(model_.draft().port));
        }
        return false;
    }

private:
    RouterEditorModel &model_;
    QLineEdit *field_;
};

// A hidden widget normally gives up its place in the layout; with keep set, the gap remains. The
// address refresh calls this on each run, so an unchanged policy returns early.
void keepRoomWhenHidden(QWidget *widget, bool keep)
{
    QSizePolicy policy = widget->sizePolicy();
    if (policy.retainSizeWhenHidden() == keep)
        return;
    policy.setRetainSizeWhenHidden(keep);
    widget->setSizePolicy(policy);
}

QWidget *duplicateNotice(RouterEditorModel &model, QWidget *parent, const RouterConnection &first)
{
    Q_UNUSED(model);
    return new VTNotice(
        VTNotice::Level::warning, QStringLiteral("Already saved as “%1”").arg(first.name),
        QStringLiteral("Add makes a second entry on this address. Both connect, both show green, and "
                       "a deck that caps its control clients has one fewer seat for the panel that "
                       "needs it."),
        QStringLiteral("doc.on.doc"), nullptr, parent);
}

} // namespace

// All status rows are created here and added in a fixed order, but their visibility is left to the
// closure, which therefore has to run once before the section shows the right state.
Built EditorSections::buildAddress(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Address"), parent);
    auto *row = new QWidget(section);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    layout->addWidget(new SymbolView(QStringLiteral("network"), 16, SystemColor::accent, row));
    auto *field = new QLineEdit(row);
    field->setObjectName(QLatin1String(addressField));
    field->setAccessibleName(QStringLiteral("Address"));
    field->setPlaceholderText(QStringLiteral("192.168.1.20"));
    layout->addWidget(field, 1);
    auto *check = new QPushButton(QStringLiteral("Check"), row);
    check->setObjectName(QStringLiteral("checkAddress"));
    // Push buttons in a QDialog are auto-default unless told otherwise and could then answer
    // Return in place of the button meant for it.
    check->setAutoDefault(false);
    vtGlassButtonStyle(check, true);
    auto *busy = new Spinner(16, row);
    layout->addWidget(check);
    layout->addWidget(busy);
    section->addRow(row);

    // The closure shows and hides the whole row but writes to the label inside it, so both
    // pointers are kept. The answer row also needs its symbol, which changes with the outcome.
    QLabel *stale = nullptr;
    QWidget *staleRow = EditorWidgets::symbolCaption(QStringLiteral("arrow.triangle.2.circlepath"),
                                                     SystemColor::secondaryLabel, section, &stale);
    QLabel *answer = nullptr;
    SymbolView *answerSymbol = nullptr;
    QWidget *answerRow = EditorWidgets::symbolCaption(QStringLiteral("checkmark.circle.fill"),
                                                      VTColor::online, section, &answer, &answerSymbol);
    QLabel *suggestion = nullptr;
    QWidget *suggestionRow = EditorWidgets::symbolCaption(QStringLiteral("questionmark.circle"),
                                                          VTColor::warning, section, &suggestion);
    EditorWidgets::setHue(suggestion, VTColor::warning);
    auto *use = new QPushButton(section);
    use->setObjectName(QStringLiteral("useAnswer"));
    vtGlassButtonStyle(use, true);
    use->setAutoDefault(false);
    // A permanent, initially empty container that holds the notice's place among the rows, since
    // the notice itself is deleted and created anew.
    auto *noticeHolder = new QWidget(section);
    auto *noticeLayout = new QVBoxLayout(noticeHolder);
    noticeLayout->setContentsMargins(0, 0, 0, 0);
    // The hint comes and goes with each character typed; it keeps its line while hidden, so the
    // fields below stay under the pointer. It starts with a text so the line is there from the
    // first frame, and keeps its last one while hidden.
    QLabel *hint = EditorWidgets::caption(QStringLiteral("Add needs an address."), section, VTColor::warning);
    keepRoomWhenHidden(hint, true);
    QLabel *unreachable = EditorWidgets::caption({}, section, VTColor::warning);
    for (QWidget *part : {staleRow, answerRow, suggestionRow, static_cast<QWidget *>(use), noticeHolder,
                          static_cast<QWidget *>(hint), static_cast<QWidget *>(unreachable)})
        section->addRow(part);
    // Maximum keeps the button at the width of its text instead of letting it stretch across the
    // section.
    use->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);

    new AddressKeys(model, field);
    // textEdited fires for the user's typing but not for setText, so the refresh can write the
    // field without the text returning as an edit.
    QObject::connect(field, &QLineEdit::textEdited, &model, &RouterEditorModel::setHost);
    QObject::connect(check, &QPushButton::clicked, &model, &RouterEditorModel::identifyDevice);
    QObject::connect(use, &QPushButton::clicked, &model, &RouterEditorModel::applySuggestion);

    // Shared so that the value lasts between runs and is common to all copies of the closure. It
    // starts empty, so a first run without a duplicate builds nothing.
    auto shownDuplicate = std::make_shared<std::optional<QUuid>>();
    return {section, [=, &model] {
                const RouterConnection &draft = model.draft();
                const EditorViewState &view = model.view();
                setText(field, draft.host);
                // Lets the model place the cursor by setting the flag. AddressKeys clears the flag
                // when the user leaves the field; otherwise the next refresh would pull the focus
                // back here.
                if (view.addressFocused && !field->hasFocus() && field->isVisible())
                    field->setFocus(Qt::OtherFocusReason);
                busy->setVisible(view.probing);
                // Check appears with the first character typed; for a type that can be asked, its
                // room is kept so the field neither narrows nor moves the rows below.
                keepRoomWhenHidden(check, model.probeSpeaksThisType());
                // Gives way to the spinner while a probe runs. An address of spaces alone counts
                // as empty.
                check->setVisible(!view.probing && !draft.host.trimmed().isEmpty() &&
                                  model.probeSpeaksThisType());
                staleRow->setVisible(view.staleProbeHost.has_value());
                setText(stale, EditorRules::staleLine(view.staleProbeHost.value_or(QString())));
                // A result comes first, then a suggestion, then the failure, so a failure flag
                // that is still set cannot contradict an answer.
                const bool failed = !view.probeResult && !view.probeSuggestion && view.probeFailed;
                answerRow->setVisible(view.probeResult || failed);
                // Both outcomes share one row, so each branch sets the text, symbol, symbol colour
                // and text hue. Leaving one out would carry it over from the previous outcome,
                // such as a warning hue on a good answer.
                if (view.probeResult) {
                    setText(answer, *view.probeResult);
                    answerSymbol->setSymbol(view.probeNamedUnit ? QStringLiteral("checkmark.circle.fill")
                                                                : QStringLiteral("questionmark.circle"));
                    answerSymbol->setColor(view.probeNamedUnit ? VTColor::online
                                                               : SystemColor::secondaryLabel);
                    EditorWidgets::setHue(answer, std::nullopt);
                } else if (failed) {
                    setText(answer, QString::fromUtf8(EditorRules::noAnswer));
                    answerSymbol->setSymbol(QStringLiteral("questionmark.circle"));
                    answerSymbol->setColor(VTColor::warning);
                    EditorWidgets::setHue(answer, VTColor::warning);
                }
                // With both a result and a suggestion present, only the answer row shows. This
                // check also guards the dereferences of the suggestion below.
                const bool suggesting = !view.probeResult && view.probeSuggestion;
                suggestionRow->setVisible(suggesting);
                use->setVisible(suggesting);
                if (suggesting) {
                    setText(suggestion,
                            EditorRules::suggestionLine(*view.probeSuggestion, model.effectiveType()));
                    use->setText(QStringLiteral("Use ") +
                                 RouterVendors::displayName(view.probeSuggestion->vendor));
                }
                const std::optional<RouterConnection> duplicate = model.duplicateOf();
                const std::optional<QUuid> duplicateID =
                    duplicate ? std::optional<QUuid>(duplicate->id) : std::nullopt;
                // Compared by id, so the notice is rebuilt when another entry becomes the
                // duplicate or there is none any more, and not on each refresh.
                if (*shownDuplicate != duplicateID) {
                    *shownDuplicate = duplicateID;
                    // takeAt hands over the layout item but not the widget in it, so both are
                    // deleted, the widget first because it is reached through the item.
                    while (QLayoutItem *item = noticeLayout->takeAt(0)) {
                        delete item->widget();
                        delete item;
                    }
                    if (duplicate)
                        noticeLayout->addWidget(duplicateNotice(model, noticeHolder, *duplicate));
                }
                noticeHolder->setVisible(duplicate.has_value());
                const std::optional<QString> hintText = model.addressHint();
                hint->setVisible(hintText.has_value());
                if (hintText)
                    setText(hint, *hintText);
                // Unlike the hint above, this line keeps no room while hidden, so its text can be
                // cleared.
                unreachable->setVisible(view.unreachableNotice.has_value());
                setText(unreachable, view.unreachableNotice.value_or(QString()));
                section->setFooter(EditorRules::addressFooter(draft));
            }};
}

Built EditorSections::buildNetwork(RouterEditorModel &model, QWidget *parent)
{
    auto *section = new FormSection(QStringLiteral("Network"), parent);
    auto *host = new QLineEdit(section);
    host->setObjectName(QLatin1String(hostField));
    host->setPlaceholderText(QStringLiteral("Host or IP address"));
    host->setAccessibleName(QStringLiteral("Host or IP address"));
    // Decided once at build time; the refresh writes the text but never changes this visibility.
    host->setVisible(!model.opening().isNew);
    section->addRow(host);
    auto *row = new QWidget(section);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *label = new QLabel(QStringLiteral("Port"), row);
    auto *port = new QLineEdit(row);
    port->setObjectName(QLatin1String(portField));
    port->setAccessibleName(QStringLiteral("Port"));
    auto *restore = new QPushButton(row);
    restore->setFlat(true);
    restore->setAutoDefault(false);
    layout->addWidget(label);
    layout->addWidget(port, 1);
    layout->addWidget(restore);
    section->addRow(row);
    QLabel *hint = EditorWidgets::caption({}, section, VTColor::warning);
    section->addRow(hint);

    new PortRepair(model, port);
    QObject::connect(host, &QLineEdit::textEdited, &model, &RouterEditorModel::setHost);
    QObject::connect(port, &QLineEdit::textEdited, &model, [&model](const QString &text) {
        // A whole number reaches the record, and an emptied field means no port of the operator's
        // own, which the repair on leaving turns into the standard port. Other text leaves the
        // record as it was and is replaced on leaving.
        const QString typed = text.trimmed();
        if (typed.isEmpty()) {
            // Zero marks the record as having no port. The refresh leaves the field alone while it
            // has focus, so no 0 appears under the cursor.
            model.setPort(0);
        } else if (const std::optional<qint64> value = AddressText::readDecimal(typed);
                   value && *value > INT_MIN && *value < INT_MAX) {
            // The bounds are tested on the 64-bit value before it is narrowed: 3000000000 is above
            // INT_MAX and is dropped instead of wrapping. This is no port range check, so 70000
            // still reaches the record and is left to the repair on leaving.
            model.setPort(int(*value));
        }
    });
    QObject::connect(restore, &QPushButton::clicked, &model, [&model, port] {
        // Leaving the field first makes PortRepair run before the standard port is set, not after
        // it. It also matters where a click does not move the focus to a button: the refresh skips
        // a focused field, which would go on showing the old number.
        port->clearFocus();
        model.restoreStandardPort();
    });
    // Starts empty and so differs from any number, which makes the first run check for a missing
    // port.
    auto shownStandard = std::make_shared<std::optional<int>>();
    return {section, [=, &model] {
                const RouterConnection &draft = model.draft();
                // A value below 1 counts as no standard port: it neither fills an empty record nor
                // offers the restore button.
                const int standard = EditorRules::standardPort(draft);
                // A record without a port gets its type's as soon as the section shows and when the
                // type moves the standard port; a port emptied while typing waits for the field to
                // be left.
                if (*shownStandard != standard) {
                    *shownStandard = standard;
                    // The new standard is already remembered here, so if setPort triggers a
                    // refresh at once, that nested run skips this block. A record with port 0 and
                    // a standard of 9000 becomes 9000, while one holding 9001 keeps it.
                    if (draft.port < 1 && standard >= 1) {
                        model.setPort(standard);
                        return;
                    }
                }
                setText(host, draft.host);
                // Rewriting the field during typing would replace unfinished text with the
                // record's number.
                if (!port->hasFocus())
                    setText(port, QString::number(draft.port));
                // Offered only when it would change something: with a standard of 9000, a port of
                // 9001 brings up “Use 9000” and a port of 9000 hides it.
                restore->setVisible(standard >= 1 && draft.port != standard);
                restore->setText(QStringLiteral("Use %1").arg(standard));
                restore->setToolTip(EditorRules::restoreTooltip(draft));
                section->setFooter(EditorRules::networkFooter(draft).value_or(QString()));
                // An existing record is compared with the state it was opened in; a new one gets
                // no hint in this section.
                const std::optional<QString> hintText =
                    model.opening().isNew ? std::nullopt : EditorRules::addressHint(draft, model.opening());
                hint->setVisible(hintText.has_value());
                setText(hint, hintText.value_or(QString()));
            }};
}
