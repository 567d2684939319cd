/*
 * Shows one line for each unconfirmed entry and writes to the store only when Confirm is pressed.
 * Store signals reach refresh() through a coalescer, while a click on a box reaches it directly
 * through setTicked(). Each refresh rereads the store, works out chosen_ and passes the entry ids
 * to KeyedRows, which gets its rows from makeLine() and their updates from refreshLine(). The row
 * updates read listed_ and chosen_, so both must be current before the keys are set.
 */
#include "ui/adddevice/ConfirmRackSheet.h"

#include "registry/ConnectionStore.h"
#include "ui/adddevice/RackLineRow.h"
#include "ui/adddevice/RackLines.h"
#include "ui/adddevice/SheetText.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/KeyedRows.h"
#include "ui/design/SheetFit.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTElidedLabel.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A name, an address or an answer on one line, cut with an ellipsis where it is too long: a label
// that clips would show part of a name as if it were the whole of it.
VTElidedLabel *oneLine(const QFont &font, SystemColor color, Qt::TextElideMode mode, QWidget *parent)
{
    auto *shown = new VTElidedLabel(mode, parent);
    shown->setFont(font);
    // The ignored width keeps a long name from widening the line; the label takes what the layout
    // gives it and elides the rest.
    shown->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    SheetText::colour(shown, color);
    return shown;
}

} // namespace

ConfirmRackSheet::ConfirmRackSheet(ConnectionStore &store, QWidget *parent)
    : QDialog(parent)
    , store_(store)
{
    setWindowTitle(QStringLiteral("Confirm the Rack"));
    setWindowModality(Qt::WindowModal);
    setObjectName(QStringLiteral("ConfirmRackSheet"));
    auto *page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    QLabel *title = SheetText::label(QStringLiteral("Confirm the Rack"), Font::vtBodyEmphasis(),
                                     SystemColor::label, false, this);
    title->setAlignment(Qt::AlignCenter);
    title->setContentsMargins(12, 10, 12, 10);
    page->addWidget(title);

    auto *scroll = new QScrollArea(this);
    // The content follows the viewport's width, which matters because there is no horizontal
    // scroll bar to reach anything wider.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(14);
    column->addWidget(
        SheetText::label(QStringLiteral("What each address is answering as, right now. If a line "
                                        "surprises you, that entry is pointed at the wrong device."),
                         Font::vtSupport(), SystemColor::secondaryLabel, true, content));
    // The keys are the ids written by toString() in refresh(), and QUuid(key) turns them back.
    card_ = new KeyedRows(
        0, true, [this](const QString &key, QWidget *rows) { return makeLine(QUuid(key), rows); }, content);
    card_->setMinimumHeight(8);
    vtCard(card_, 14);
    column->addWidget(card_);
    column->addWidget(SheetText::label(
        QStringLiteral("Nothing is written until you press Confirm. An entry with no answer is left alone."),
        Font::vtFootnote(), SystemColor::secondaryLabel, true, content));
    column->addStretch(1);
    scroll->setWidget(content);
    page->addWidget(scroll, 1);

    auto *bar = new QHBoxLayout;
    bar->setContentsMargins(16, 10, 16, 10);
    notNow_ = new QPushButton(QStringLiteral("Not Now"), this);
    // Push buttons in a dialog are auto-default, so without this the Return key could press Not
    // Now.
    notNow_->setAutoDefault(false);
    confirm_ = new QPushButton(this);
    vtConfirmButton(confirm_);
    bar->addWidget(notNow_);
    bar->addStretch(1);
    bar->addWidget(confirm_);
    page->addLayout(bar);

    connect(notNow_, &QPushButton::clicked, this, &QDialog::reject);
    connect(confirm_, &QPushButton::clicked, this, [this] {
        // This is the selection as of the last refresh. The ids come from a set, so their order
        // carries no meaning.
        store_.confirmIdentities(QList<QUuid>(chosen_.cbegin(), chosen_.cend()), std::nullopt);
        accept();
    });
    // Both signals matter: the first can change which entries are listed, the second which of them
    // are answering.
    connect(&store_, &ConnectionStore::connectionsChanged, this, &ConfirmRackSheet::scheduleRefresh);
    connect(&store_, &ConnectionStore::observedHardwareChanged, this, &ConfirmRackSheet::scheduleRefresh);
    SheetFit::follow(this, [this](QSizeF window) { resize(sheetSize(window.height())); });
    // The first refresh runs directly, so the lines and the Confirm button's title are set before
    // the sheet is shown.
    refresh();
}

QSize ConfirmRackSheet::sheetSize(double windowHeight)
{
    // The height is the window's less 80, held between 360 and 600: a window of 500 gives 420, one
    // of 1000 gives 600 and one of 400 gives 360.
    return {620, int(std::clamp(windowHeight - 80, 360.0, 600.0))};
}

void ConfirmRackSheet::scheduleRefresh()
{
    refreshTurn_.request();
}

void ConfirmRackSheet::refresh()
{
    const QList<RouterConnection> listed = store_.unconfirmedRack();
    listed_.clear();
    QStringList keys;
    keys.reserve(listed.size());
    // An answering entry is chosen exactly when the operator has not unticked it.
    QSet<QUuid> answered;
    for (const RouterConnection &entry : listed) {
        listed_.insert(entry.id, entry);
        keys.append(entry.id.toString());
        if (store_.observedHardware().contains(entry.id))
            answered.insert(entry.id);
    }
    // Refusals outlast the answer: an unticked entry that goes silent and answers again stays
    // unticked, while an entry answering for the first time becomes ticked by itself.
    chosen_ = answered - dismissed_;
    // Each entry's line is kept while the entry is listed, so that the line holding the keyboard
    // stays under it when another entry is confirmed or added.
    card_->setKeys(keys);
    // Entries no longer listed lose their Line as well, so the lookups below give null for them
    // instead of a pointer to an old row. erase() returns the next iterator, which keeps the loop
    // valid while it removes.
    for (auto line = lines_.begin(); line != lines_.end();)
        line = listed_.contains(line.key()) ? std::next(line) : lines_.erase(line);
    confirm_->setText(RackLines::confirmTitle(chosen_.size()));
    confirm_->setEnabled(!chosen_.isEmpty());
}

KeyedRows::Row ConfirmRackSheet::makeLine(const QUuid &id, QWidget *parent)
{
    QFont mono = Font::vtFootnote();
    mono.setFamily(DesignFonts::monospacedFamily());
    // The widget pointers have no initial value here, so each one must be assigned before the Line
    // is copied into lines_.
    Line line;
    auto *rackLine = new RackLineRow(parent);
    line.row = rackLine;
    line.row->setMinimumHeight(48);
    auto *row = new QHBoxLayout(line.row);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(12);
    line.box = rackLine->box();
    // It has to be clicked, not toggled: setChecked() in refreshLine() emits toggled as well. An
    // entry that merely stopped answering would then be recorded as unticked by the operator, and
    // a redraw would start another refresh.
    connect(line.box, &QCheckBox::clicked, this, [this, id](bool on) { setTicked(id, on); });
    row->addWidget(line.box);
    auto *names = new QVBoxLayout;
    names->setSpacing(2);
    line.name = oneLine(Font::vtBodyEmphasis(), SystemColor::label, Qt::ElideRight, line.row);
    line.host = oneLine(mono, SystemColor::secondaryLabel, Qt::ElideMiddle, line.row);
    names->addWidget(line.name);
    names->addWidget(line.host);
    row->addLayout(names, 1);
    auto *answers = new QVBoxLayout;
    answers->setSpacing(2);
    line.answer = oneLine(Font::vtBodyEmphasis(), SystemColor::label, Qt::ElideRight, line.row);
    line.note = oneLine(Font::vtFootnote(), SystemColor::secondaryLabel, Qt::ElideRight, line.row);
    line.answer->setAlignment(Qt::AlignRight);
    line.note->setAlignment(Qt::AlignRight);
    // Fixed boxes: a new answer redraws its line without laying out the whole list again.
    line.answer->setFixedSize(220, QFontMetrics(Font::vtBodyEmphasis()).height());
    line.note->setFixedSize(220, QFontMetrics(Font::vtFootnote()).height());
    answers->addWidget(line.answer);
    answers->addWidget(line.note);
    row->addLayout(answers);
    // The Line is stored before the row is returned, because the update looks it up by id. The
    // update keeps the id and not a reference, since a QHash may move its values when it grows.
    lines_.insert(id, line);
    return {line.row, [this, id] {
                if (const auto entry = listed_.constFind(id); entry != listed_.cend())
                    refreshLine(lines_[id], *entry);
            }};
}

void ConfirmRackSheet::refreshLine(Line &line, const RouterConnection &entry)
{
    const std::optional<ObservedHardware> observed = store_.observedIdentity(entry.id);
    const bool ticked = chosen_.contains(entry.id);
    // The drawn flag forces the first pass: a silent entry with an empty name and host would
    // otherwise equal the default values and never get its note.
    if (line.drawn && line.observed == observed && line.ticked == ticked && line.shownName == entry.name &&
        line.shownHost == entry.host)
        return;
    line.drawn = true;
    line.observed = observed;
    line.ticked = ticked;
    line.shownName = entry.name;
    line.shownHost = entry.host;
    line.box->setAccessibleName(entry.name);
    line.name->setFullText(entry.name);
    line.host->setFullText(entry.host);
    // A silent entry cannot be ticked, in step with chosen_, which holds answering entries only.
    line.box->setEnabled(observed.has_value());
    line.box->setChecked(chosen_.contains(entry.id));
    // The answer's colour can stay as it was, because its text is empty and the next answer sets
    // the colour again.
    if (!observed) {
        line.answer->setFullText(QString());
        line.note->setFullText(QStringLiteral("not connected"));
    } else {
        const bool diverges = RackLines::namesDiverge(entry.name, observed->name);
        line.answer->setFullText(observed->name.value_or(QStringLiteral("answered, unnamed")));
        SheetText::colour(line.answer, diverges ? VTColor::warning : SystemColor::label);
        line.note->setFullText(diverges ? QStringLiteral("different name") : QStringLiteral("answering now"));
    }
    QStringList shown;
    for (const VTElidedLabel *label : {line.host, line.answer, line.note}) {
        if (!label->fullText().isEmpty())
            shown << label->fullText();
    }
    line.box->setAccessibleDescription(shown.join(QStringLiteral(", ")));
}

void ConfirmRackSheet::setTicked(const QUuid &id, bool ticked)
{
    // Only the refusal is recorded; refresh() derives the selection from it. Ticking an entry that
    // is not answering therefore does not choose it.
    if (ticked) {
        dismissed_.remove(id);
    } else {
        dismissed_.insert(id);
    }
    refresh();
}

QCheckBox *ConfirmRackSheet::checkbox(const QUuid &id) const
{
    // An unknown id gives a value-initialised Line, whose pointers are null, so callers must check
    // the result. The two label lookups below work the same way.
    return lines_.value(id).box;
}

QLabel *ConfirmRackSheet::answerLabel(const QUuid &id) const
{
    return lines_.value(id).answer;
}

QLabel *ConfirmRackSheet::answerNote(const QUuid &id) const
{
    return lines_.value(id).note;
}

#include "moc_ConfirmRackSheet.cpp"
