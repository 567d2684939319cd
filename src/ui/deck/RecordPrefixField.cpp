/*
 * Shows one line edit that takes its text from two places: the draft while an edit is open,
 * otherwise the prefix last read from the controller. Typing goes into the draft, whose change
 * signal comes back through showDraft, and controller changes come in through refresh. The field
 * writes nothing to the deck itself; commit hands the controller to the draft.
 */
#include "ui/deck/RecordPrefixField.h"

#include "control/RouterController.h"
#include "ui/deck/DeckFacts.h"
#include "ui/deck/DeckStyle.h"
#include "ui/deck/RecordPrefixDraft.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/SystemColor.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace {
const QString recordPrefixKey = QStringLiteral("config.record prefix");
}

RecordPrefixField::RecordPrefixField(RouterController &controller, RecordPrefixDraft &draft, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , draft_(&draft)
    , edit_(new QLineEdit(this))
    , missing_(new QLabel(QStringLiteral("Not reported"), this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(edit_);
    layout->addWidget(missing_);
    edit_->setPlaceholderText(QStringLiteral("Prefix"));
    edit_->setAccessibleName(QStringLiteral("Prefix"));
    DeckStyle::plainField(edit_);
    edit_->installEventFilter(this);
    missing_->setTextFormat(Qt::PlainText);
    missing_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    vtForeground(missing_, SystemColor::tertiaryLabel);
    // textEdited fires for the user's input and not for setText, so text written by showDraft does
    // not come back as an edit.
    connect(edit_, &QLineEdit::textEdited, this, [this](const QString &text) {
        if (draft_)
            draft_->setText(text);
    });
    connect(edit_, &QLineEdit::returnPressed, this, &RecordPrefixField::commit);
    connect(draft_, &RecordPrefixDraft::changed, this, &RecordPrefixField::showDraft);
    connect(&controller_, &RouterController::changed, this, &RecordPrefixField::refresh);
    refresh();
}

void RecordPrefixField::setActive(bool active)
{
    // A repeated false returns here and so commits nothing a second time.
    if (active == active_)
        return;
    active_ = active;
    if (!active_)
        commit();
}

void RecordPrefixField::commit()
{
    if (draft_)
        draft_->commit(controller_);
}

bool RecordPrefixField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == edit_ && event->type() == QEvent::FocusOut)
        commit();
    // The event goes on to the line edit, which needs it for its own focus handling.
    return QWidget::eventFilter(watched, event);
}

void RecordPrefixField::refresh()
{
    const auto &config = controller_.deviceConfig().raw;
    const auto reported = DeckFacts::value(config, recordPrefixKey);
    if (reported != reported_) {
        reported_ = reported;
        // A new prefix from the deck replaces an edit nobody is typing in.
        if (draft_ && !edit_->hasFocus())
            draft_->setText(std::nullopt);
    }
    edit_->setVisible(reported_.has_value());
    missing_->setVisible(!reported_.has_value());
    edit_->setEnabled(controller_.isConnected() &&
                      DeckFacts::value(config, QStringLiteral("transport.status")) !=
                          QStringLiteral("record"));
    showDraft();
}

void RecordPrefixField::showDraft()
{
    // An empty draft still counts as an edit, so a field the user has cleared does not jump back
    // to the reported prefix.
    const QString text = draft_ && draft_->text() ? *draft_->text() : reported_.value_or(QString());
    // setText moves the cursor to the end, so equal text is left alone while the user types in the
    // middle.
    if (edit_->text() != text)
        edit_->setText(text);
}

#include "moc_RecordPrefixField.cpp"
