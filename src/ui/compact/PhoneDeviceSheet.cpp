/*
 * Shows the device facts in a scrolling dialog and refreshes them on each `changed` signal from
 * the controller. `refresh` compares the new facts with `shown_` and takes one of three paths:
 * nothing, new text in the existing labels, or a full rebuild of `content_`. `values_` and
 * `footers_` hold the widgets in the order the facts list them, which is how `showValues` finds
 * the label for a row. The connection button is created once and moved from one content widget to
 * the next.
 */
#include "ui/compact/PhoneDeviceSheet.h"

#include "control/RouterController.h"
#include "ui/compact/PhoneDeviceFacts.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/StatusBadge.h"
#include "ui/design/VTForeground.h"
#include "ui/routelog/ConnectionButton.h"
#include "ui/sidebar/SidebarInk.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace {
QLabel *valueLabel(const PhoneDeviceFacts::Row &row, QWidget *parent)
{
    auto *value = new QLabel(parent);
    value->setFont(Font::vtBody());
    // Names and messages come from outside the app, so they are shown as plain text and any markup
    // in them stays literal.
    value->setTextFormat(Qt::PlainText);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    vtForeground(value, row.color);
    value->setAccessibleName(row.title);
    // Long names may wrap to three lines, models and details to two. The height is capped to
    // match: with a line spacing of 18, a name gets at most 3 × 18 + 4 = 58 pixels.
    const int lines = row.title == QStringLiteral("Name")                               ? 3
        : row.title == QStringLiteral("Model") || row.title == QStringLiteral("Detail") ? 2
                                                                                        : 1;
    value->setWordWrap(lines > 1);
    value->setMaximumHeight(lines * value->fontMetrics().lineSpacing() + 4);
    value->setText(row.value);
    return value;
}

// The tooltip keeps the whole address while the label may hold a shortened one. The width never
// drops below 80, so a narrow sheet still shows part of both ends.
void showAddress(QLabel *value, const QString &address, int width)
{
    value->setToolTip(address);
    value->setText(value->fontMetrics().elidedText(address, Qt::ElideMiddle, std::max(80, width)));
}

// The address: monospaced, selectable, cut in the middle when it does not fit.
QLabel *addressLabel(const QString &address, int width, QWidget *parent)
{
    auto *value = new QLabel(parent);
    QFont mono = Font::vtBody();
    mono.setFamily(DesignFonts::monospacedFamily());
    mono.setStyleHint(QFont::Monospace);
    value->setFont(mono);
    value->setTextFormat(Qt::PlainText);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setAccessibleName(QStringLiteral("Address"));
    showAddress(value, address, width);
    return value;
}

QLabel *sectionHeader(const QString &text, QWidget *parent)
{
    auto *header = new QLabel(text, parent);
    header->setFont(Font::vtSection());
    return header;
}
} // namespace

PhoneDeviceSheet::PhoneDeviceSheet(RouterController &controller, QWidget *parent)
    : QDialog(parent)
    , controller_(controller)
{
    setObjectName(QStringLiteral("phoneDeviceSheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Device"));
    resize(390, 560);
    // Connection and scheme are read inside the callback, so each run uses their current values.
    // Only the highlight colour of the palette is replaced.
    followAppearance(this, [this] {
        QPalette tinted = palette();
        const QColor accent = SidebarInk::accent(controller_.connection(), DesignEnv::current().scheme);
        tinted.setColor(QPalette::Highlight, accent);
        setPalette(tinted);
    });
    auto *outer = new QVBoxLayout(this);
    auto *title = new QLabel(tr("Device"), this);
    title->setFont(Font::vtTitle());
    outer->addWidget(title);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    column_ = new QVBoxLayout(page);
    column_->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(page);
    outer->addWidget(scroll, 1);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *done = buttons->addButton(tr("Done"), QDialogButtonBox::AcceptRole);
    done->setObjectName(QStringLiteral("done"));
    vtConfirmButton(done);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    outer->addWidget(buttons);
    // `refresh` adds to `column_`, so that layout must exist before the signal is connected and
    // the first refresh fills the sheet.
    connect(&controller_, &RouterController::changed, this, &PhoneDeviceSheet::refresh);
    refresh();
}

// The sections, row titles and footers: what the facts' widgets are made from.
QStringList PhoneDeviceSheet::shapeOf(const QList<PhoneDeviceFacts::Section> &facts)
{
    QStringList shape;
    for (const PhoneDeviceFacts::Section &section : facts) {
        // The footer counts as present or absent, not by its wording, so a reworded footer is
        // updated in place. A connected device without a detail message gives "Connection",
        // "footer", "Status" for its last section.
        shape << section.header << (section.footer.isEmpty() ? QString() : QStringLiteral("footer"));
        for (const PhoneDeviceFacts::Row &row : section.rows)
            shape << row.title;
    }
    return shape;
}

// New values in the same rows: each value takes its text in place, and the keyboard, a selection
// or a press stays where it is.
void PhoneDeviceSheet::showValues(const QList<PhoneDeviceFacts::Section> &facts)
{
    // Both counters run on across sections: Device has four rows, so the first Matrix row is value
    // 4. This relies on the shape being unchanged since the last rebuild.
    qsizetype value = 0;
    qsizetype footer = 0;
    for (const PhoneDeviceFacts::Section &section : facts) {
        for (const PhoneDeviceFacts::Row &row : section.rows) {
            // `value` returns null past the end of the list, and both casts pass null through, so
            // a missing widget is skipped.
            QWidget *shown = values_.value(value++);
            // The badge takes the controller's status itself; the row's text served to detect the
            // change.
            if (auto *badge = qobject_cast<StatusBadge *>(shown))
                badge->setStatus(controller_.status());
            else if (auto *label = qobject_cast<QLabel *>(shown);
                     label && row.title == QStringLiteral("Address"))
                showAddress(label, row.value, width() - 150);
            else if (label) {
                label->setText(row.value);
                vtForeground(label, row.color);
            }
        }
        if (!section.footer.isEmpty())
            if (QLabel *label = footers_.value(footer++))
                label->setText(section.footer);
    }
}

void PhoneDeviceSheet::refresh()
{
    // Only the facts are rebuilt; the connection button stays, so a press is never lost in a redraw.
    const QList<PhoneDeviceFacts::Section> facts = PhoneDeviceFacts::sections(controller_);
    if (content_ && facts == shown_)
        return;
    // The shapes must be compared before `shown_` is overwritten on the next step, or the new
    // facts would be compared with themselves.
    const bool sameRows = content_ && shapeOf(facts) == shapeOf(shown_);
    shown_ = facts;
    if (sameRows) {
        showValues(facts);
        return;
    }
    // These pointers lead into the content about to be deleted, so they are dropped first and
    // filled again below.
    values_.clear();
    footers_.clear();
    static const QString buttonName = QStringLiteral("connectionButton");
    // The search goes through all descendants, so it finds the button inside the old content as
    // well as directly under the sheet.
    ConnectionButton *button = findChild<ConnectionButton *>(buttonName);
    if (!button) {
        button = new ConnectionButton(controller_, false, this);
        button->setObjectName(buttonName);
        button->setMinimumHeight(44);
    }
    if (content_) {
        column_->removeWidget(content_);
        // The button must leave the old content before that is deleted, as a widget takes its
        // children with it. Deletion is deferred to the event loop, so a refresh set off from
        // within one of the old widgets does not destroy it while it is still running.
        button->setParent(this);
        content_->deleteLater();
    }
    content_ = new QWidget(column_->parentWidget());
    auto *sections = new QVBoxLayout(content_);
    sections->setContentsMargins(4, 4, 4, 4);
    sections->setSpacing(6);
    for (const PhoneDeviceFacts::Section &section : facts) {
        sections->addWidget(sectionHeader(section.header, content_));
        auto *form = new QFormLayout;
        form->setLabelAlignment(Qt::AlignLeft);
        form->setFieldGrowthPolicy(QFormLayout::AllNonFixedFieldsGrow);
        for (const PhoneDeviceFacts::Row &row : section.rows) {
            QWidget *value = nullptr;
            // The section is tested along with the title, so a "Status" row elsewhere would get an
            // ordinary label.
            if (row.title == QStringLiteral("Status") && section.header == QStringLiteral("Connection"))
                value = new StatusBadge(controller_.status(), false, StatusBadge::Layout::inline_, content_);
            else if (row.title == QStringLiteral("Address"))
                value = addressLabel(row.value, width() - 150, content_);
            else
                value = valueLabel(row, content_);
            auto *title = new QLabel(row.title, content_);
            title->setFont(Font::vtBody());
            title->setTextFormat(Qt::PlainText);
            form->addRow(title, value);
            // Appended in the order of the facts, one per row, which is the order `showValues`
            // counts in.
            values_.append(value);
        }
        sections->addLayout(form);
        if (section.header == QStringLiteral("Connection")) {
            auto *buttonRow = new QHBoxLayout;
            buttonRow->addStretch(1);
            button->setParent(content_);
            buttonRow->addWidget(button);
            buttonRow->addStretch(1);
            sections->addLayout(buttonRow);
            // Changing a widget's parent hides it, so a button moved from the old content must be
            // shown again.
            button->show();
        }
        if (!section.footer.isEmpty()) {
            auto *footer = new QLabel(section.footer, content_);
            footer->setObjectName(QStringLiteral("connectionFooter"));
            vtFootnoteStyle(footer);
            sections->addWidget(footer);
            // Sections without a footer add nothing here, and `showValues` advances its footer
            // counter by the same rule.
            footers_.append(footer);
        }
        sections->addSpacing(8);
    }
    // The stretch takes up spare height, so short lists stay at the top.
    sections->addStretch(1);
    column_->addWidget(content_);
}

#include "moc_PhoneDeviceSheet.cpp"
