/*
 * Shows the form for one feedback draft and, once the draft is saved, the confirmation in its
 * place. The build functions make the widgets once; the field handlers write each value into the
 * draft and call touch(), and the draft's signals run refresh(), which sets visibility, problems
 * and buttons from the draft's kind and phase. Sending goes through the draft into the shared
 * outbox, and a failed save comes back as a notice with a retry. Requests waiting in
 * FeedbackCenter have their own path through refreshNotices(). Form and bar must both be built
 * before the first refresh(), which uses widgets of each.
 */
#include "ui/feedback/FeedbackView.h"

#include "core/Graphemes.h"
#include "reports/ReportOutbox.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Divider.h"
#include "ui/design/Font.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/SheetPresenter.h"
#include "ui/design/Spinner.h"
#include "ui/design/VTNotice.h"
#include "ui/design/VTSegment.h"
#include "ui/feedback/AnnotationEditorView.h"
#include "ui/feedback/AttachmentsSection.h"
#include "ui/feedback/DiagnosticsReviewView.h"
#include "ui/feedback/DiagnosticsSection.h"
#include "ui/feedback/FeedbackCenter.h"
#include "ui/feedback/FeedbackDraft.h"
#include "ui/feedback/FeedbackSentView.h"
#include "ui/feedback/KindPicker.h"
#include "ui/feedback/LabeledField.h"
#include "ui/feedback/NoteEditor.h"
#include "ui/feedback/ProblemLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedLayout>
#include <QTime>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// Counted in graphemes, not in QString units: 160 emoji are allowed although their size() is well
// above 160.
constexpr qsizetype summaryCharacters = 160;
// Each edit restarts the wait. With keys at 0 ms and 200 ms the check runs once, at 450 ms.
constexpr int secretCheckDelayMs = 250;

struct KindTexts {
    QString summary;
    QString detailsLabel;
    QString details;
};

// The texts that differ by kind; refresh() puts them into the summary and details fields. The
// switch has no default, so a compiler can warn when a new kind is left out, and the empty texts
// at the end only serve a value outside the enum.
KindTexts textsFor(ReportKind kind)
{
    switch (kind) {
    case ReportKind::bug:
        return {"e.g. Take doesn’t change the route on the Videohub", "What went wrong?",
                "What you were doing, and what the app did instead."};
    case ReportKind::feature:
        return {"e.g. Folders for salvos", "Your idea", "What should the app do?"};
    case ReportKind::feedback:
        return {"e.g. The sidebar is hard to scan", "Your comments",
                "Anything about the app: what works, what doesn’t, what confused you."};
    case ReportKind::performance:
        return {"e.g. The matrix stutters with 288 outputs", "What happened?",
                "What was slow or stopped, and for how long."};
    }
    return {};
}

// Looked up by the number of the ReportSeverity value, so the order here must follow the enum. The
// lookup uses value(), which gives an empty string for an index past the end.
const QStringList severityTexts = {
    "A small annoyance; there’s an easy way round it.",
    "Gets in the way, but the work gets done.",
    "Stops something important from working.",
    "Stopped a show, lost work, or crashed the app.",
};

QLabel *sectionHeader(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setFont(Font::vtSection());
    return label;
}

QLabel *footnote(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    vtFootnoteStyle(label);
    label->setWordWrap(true);
    return label;
}

// Counted as the operator sees characters, as the draft counts them when it refuses to send.
bool summaryTooShort(const QString &summary)
{
    // True when the first two characters are already the whole text, so zero, one or two
    // characters are too short. "ab" equals its own prefix and is refused, "abc" does not and
    // passes; blanks at the ends do not count.
    const QString trimmed = summary.trimmed();
    return Graphemes::prefix(trimmed, 2) == trimmed;
}

// Joins the parts that are there, with the category and code as one part. Kind "Videohub",
// category "timeout", code "12" and a time of 14:05 give "Videohub — timeout · 12 — 14:05" before
// the fixed sentence, the time being local and in the locale's short form. Empty parts are left
// out together with their separators.
QString contextDetail(const ReportContext &context)
{
    QStringList code;
    for (const QString &part : {context.errorCategory, context.errorCode})
        if (!part.isEmpty())
            code.append(part);
    QStringList parts;
    if (!context.deviceKind.isEmpty())
        parts.append(context.deviceKind);
    if (!code.isEmpty())
        parts.append(code.join(QStringLiteral(" · ")));
    if (context.occurredAt)
        parts.append(QLocale().toString(context.occurredAt->toLocalTime().time(), QLocale::ShortFormat));
    return parts.join(QStringLiteral(" — ")) +
        QStringLiteral(". This is attached to the report with addresses and names taken out; just say what "
                       "happened.");
}
} // namespace

FeedbackView::FeedbackView(FeedbackDraft &draft, std::function<void()> onClose,
                           std::function<void()> onSendAnother, QWidget *parent)
    : QWidget(parent)
    , draft_(&draft)
    , onClose_(std::move(onClose))
    , onSendAnother_(std::move(onSendAnother))
    , sheets_(new SheetPresenter(this))
{
    setAcceptDrops(true);
    // Looking for passwords in every field is too much for each keystroke: it runs once the
    // typing pauses.
    secretCheck_ = new QTimer(this);
    secretCheck_->setSingleShot(true);
    secretCheck_->setInterval(secretCheckDelayMs);
    // The draft can be gone by the time the delay is over, hence the test.
    connect(secretCheck_, &QTimer::timeout, this, [this] {
        if (draft_)
            secretWarning_->setVisible(draft_->secretWarning());
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Holds the form now and the confirmation later, as two pages of which one shows. The action
    // bar stays outside the stack, so it serves both pages.
    main_ = new QStackedLayout;
    formScroll_ = new QScrollArea(this);
    formScroll_->setWidgetResizable(true);
    formScroll_->setFrameShape(QFrame::NoFrame);
    formScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    formScroll_->setWidget(buildForm());
    main_->addWidget(formScroll_);
    column->addLayout(main_, 1);
    column->addWidget(buildBar());
    tracker_ = new ScreenTracker(this, QStringLiteral("Feedback/") + reportKindNames.rawValue(draft.kind()));

    connect(&draft, &FeedbackDraft::changed, this, &FeedbackView::refresh);
    connect(&draft, &FeedbackDraft::sentDiagnosticsChanged, this, &FeedbackView::refresh);
    connect(&FeedbackCenter::shared(), &FeedbackCenter::waitingChanged, this, &FeedbackView::refreshNotices);
    // Set before the first refresh(), so that opening the form does not count as a change of kind:
    // kindChanged() would otherwise gather diagnostics again for a performance report and rename
    // the window.
    shownKind_ = int(draft.kind());
    refresh();
    refreshNotices();
    // Asked for directly because the timer runs only after an edit, while a draft may arrive with
    // text already in it.
    secretWarning_->setVisible(draft.secretWarning());
}

FeedbackView::~FeedbackView() = default;

QString FeedbackView::kindTitle(int kind)
{
    return KindTile::title(ReportKind(kind));
}

FeedbackDraft *FeedbackView::draft() const
{
    return draft_;
}

FeedbackSentView *FeedbackView::sentView() const
{
    return sent_;
}

QWidget *FeedbackView::buildForm()
{
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(10);
    notices_ = new QVBoxLayout;
    layout->addLayout(notices_);
    // Read once, when the form is built: the error notice is not renewed by refresh().
    const ReportContext &context = draft_->context;
    if (context.isError()) {
        const QString title =
            context.message.isEmpty() ? QStringLiteral("About an error in the app") : context.message;
        layout->addWidget(new VTNotice(VTNotice::Level::fault, title, contextDetail(context),
                                       QStringLiteral("exclamationmark.bubble.fill"), nullptr, form));
    }
    layout->addWidget(sectionHeader(QStringLiteral("What would you like to send?"), form));
    kinds_ = new KindPicker(draft_->kind(), form);
    connect(kinds_, &KindPicker::chosen, this, [this](ReportKind kind) {
        // refresh() sets the picker from the draft, so a report of the kind already in the draft
        // is dropped here. That way the picker and the draft cannot keep setting each other off.
        if (kind != draft_->kind())
            draft_->setKind(kind);
    });
    layout->addWidget(kinds_);
    layout->addWidget(sectionHeader(QStringLiteral("Your report"), form));
    layout->addWidget(buildFields(form));
    layout->addWidget(sectionHeader(QStringLiteral("Screenshots and files"), form));
    attachments_ = new AttachmentsSection(*draft_, form);
    connect(attachments_, &AttachmentsSection::markUpRequested, this, &FeedbackView::markUp);
    layout->addWidget(attachments_);
    layout->addWidget(sectionHeader(QStringLiteral("Diagnostics"), form));
    diagnostics_ = new DiagnosticsSection(*draft_, form);
    connect(diagnostics_, &DiagnosticsSection::reviewRequested, this, &FeedbackView::review);
    layout->addWidget(diagnostics_);
    layout->addWidget(sectionHeader(QStringLiteral("Reply"), form));
    layout->addWidget(buildReply(form));
    layout->addWidget(buildFooter(form));
    layout->addStretch(1);
    return form;
}

QWidget *FeedbackView::buildFields(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // Builds a labelled combo box and returns its row, so that refresh() can show it for one kind
    // only. The apply function receives the chosen index and stores it in the draft; the callers
    // cast it to an enum, so the titles must stand in the enum's order.
    const auto pickerRow = [&](const QString &label, const QStringList &titles, int current, auto apply) {
        auto *row = new QWidget(box);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->addWidget(new QLabel(label, row));
        auto *picker = new QComboBox(row);
        picker->addItems(titles);
        // Set before the signal is connected, so filling in the draft's current value is not taken
        // for an edit.
        picker->setCurrentIndex(current);
        picker->setAccessibleName(label);
        connect(picker, &QComboBox::currentIndexChanged, this, [this, apply](int index) {
            apply(*draft_, index);
            draft_->touch();
        });
        line->addWidget(picker, 1);
        layout->addWidget(row);
        return row;
    };
    topicRow_ = pickerRow(QStringLiteral("About"),
                          {"General comments", "Look and layout", "A confusing or frustrating workflow"},
                          int(draft_->topic), [](FeedbackDraft &d, int i) { d.topic = FeedbackTopic(i); });
    symptomRow_ =
        pickerRow(QStringLiteral("What kind of problem"),
                  {"Slow", "Freezes or hangs", "High CPU, memory or battery", "Something else unexpected"},
                  int(draft_->symptom), [](FeedbackDraft &d, int i) { d.symptom = PerformanceSymptom(i); });

    summaryEdit_ = new QLineEdit(draft_->summary);
    summaryEdit_->setAccessibleName(QStringLiteral("Summary"));
    // textEdited comes only from the user's own edits. The setText() in the handler therefore does
    // not call it again, which textChanged would.
    connect(summaryEdit_, &QLineEdit::textEdited, this, [this](const QString &text) {
        const QString kept = Graphemes::prefix(text, summaryCharacters);
        if (kept.size() != text.size()) {
            // setText() moves the cursor to the end, so its place is saved and put back, held
            // within the shortened text. Pasting 200 plain letters leaves the cursor at 200; the
            // text is cut to 160 and the cursor goes to 160. A cursor at 50 stays at 50.
            const int cursor = summaryEdit_->cursorPosition();
            summaryEdit_->setText(kept);
            summaryEdit_->setCursorPosition(std::min(cursor, int(kept.size())));
        }
        draft_->summary = kept;
        secretCheck_->start();
        draft_->touch();
    });
    summary_ = new LabeledField(QStringLiteral("Summary"), false, summaryEdit_, box);
    layout->addWidget(summary_);

    // Builds a multi-line note bound to one text field of the draft through a member pointer, so
    // the same handler serves all four notes. The last number is the length limit given to the
    // editor. The labelled field is returned for refresh() to show, hide or mark with a problem.
    const auto note = [&](const QString &label, bool optional, const QString &prompt, int height,
                          qsizetype limit, QString FeedbackDraft::*field) {
        auto *editor = new NoteEditor(prompt, height, limit);
        // Filled before connecting: QPlainTextEdit sends textChanged for text set by code too, and
        // that would touch the draft and start the secret check while the form is still being
        // built.
        editor->setPlainText((*draft_).*field);
        connect(editor, &QPlainTextEdit::textChanged, this, [this, editor, field] {
            (*draft_).*field = editor->toPlainText();
            secretCheck_->start();
            draft_->touch();
        });
        auto *labeled = new LabeledField(label, optional, editor, box);
        layout->addWidget(labeled);
        return labeled;
    };
    // Label and prompt stay empty here because they depend on the kind; the first refresh() fills
    // them in.
    details_ = note(QString(), false, QString(), 96, 8000, &FeedbackDraft::details);
    expected_ =
        note(QStringLiteral("What did you expect to happen?"), true,
             QStringLiteral("e.g. The route to change on the router"), 52, 4000, &FeedbackDraft::expected);
    steps_ = note(QStringLiteral("Steps to reproduce"), true,
                  QStringLiteral("1. Select the Videohub\n2. Choose source 3 for output 1\n3. Press Take"),
                  64, 4000, &FeedbackDraft::steps);
    why_ = note(QStringLiteral("Why would it help?"), true,
                QStringLiteral("What it would let you do, or save you from doing."), 52, 4000,
                &FeedbackDraft::why);

    severityRow_ = new QWidget(box);
    auto *severity = new QVBoxLayout(severityRow_);
    severity->setContentsMargins(0, 0, 0, 0);
    severity->setSpacing(6);
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    segments->addWidget(new QLabel(QStringLiteral("How serious is it?"), severityRow_));
    segments->addSpacing(8);
    // The segments stand in the order of the severities.
    QStringList titles;
    for (const ReportSeverity level : reportSeverityNames.allCases()) {
        QString title = reportSeverityNames.rawValue(level);
        // The names are stored values, so only the first letter is raised for display; the stored
        // name itself stays as it is.
        title[0] = title[0].toUpper();
        titles << title;
    }
    auto *picker =
        new VTSegment(QStringLiteral("How serious is it?"), VTSegment::titled(titles), severityRow_);
    picker->setCurrent(int(draft_->severity));
    segments->addWidget(picker);
    segments->addStretch(1);
    connect(picker, &VTSegment::picked, this, [this](int id) {
        // The segment's id is cast straight to the enum, which holds only while allCases() lists
        // the severities in the order of their numbers.
        draft_->severity = ReportSeverity(id);
        draft_->touch();
    });
    severity->addLayout(segments);
    severityText_ = footnote(QString(), severityRow_);
    severity->addWidget(severityText_);
    layout->addWidget(severityRow_);

    // Shown or hidden by the constructor and by the secretCheck_ timer, not by refresh(), so it
    // can trail the typing by the length of the delay.
    secretWarning_ = new ProblemLine(box, QStringLiteral("key.fill"));
    secretWarning_->setProblem(
        QStringLiteral("Something here looks like a password or token. It will be taken "
                       "out before the report is sent."));
    layout->addWidget(secretWarning_);
    return box;
}

QWidget *FeedbackView::buildReply(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    reply_ = new QCheckBox(QStringLiteral("I’d like a reply"), box);
    reply_->setChecked(draft_->wantsReply);
    connect(reply_, &QCheckBox::toggled, this, [this](bool on) {
        draft_->wantsReply = on;
        draft_->touch();
    });
    layout->addWidget(reply_);
    // The address stays in the draft when the reply box is cleared; refresh() merely hides the
    // field, and ticking the box again brings the same text back.
    auto *email = new QLineEdit(draft_->email);
    email->setPlaceholderText(QStringLiteral("name@example.com"));
    email->setAccessibleName(QStringLiteral("Email"));
    email->setInputMethodHints(Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase);
    connect(email, &QLineEdit::textEdited, this, [this](const QString &text) {
        draft_->email = text;
        draft_->touch();
    });
    email_ = new LabeledField(QStringLiteral("Email"), false, email, box);
    layout->addWidget(email_);
    replyNote_ = footnote(QString(), box);
    layout->addWidget(replyNote_);
    return box;
}

QWidget *FeedbackView::buildFooter(QWidget *parent)
{
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(6);
    const QString domain = FeedbackCenter::shared().webDomain();
    layout->addWidget(footnote(
        QStringLiteral("Reports go to the Vantrel developer at ") + domain +
            QStringLiteral(
                ". Passwords, device names and addresses, clip names and your media are never included. "
                "Pictures are sent as they look — cover anything with Redact in Mark Up."),
        box));
    const QUrl privacy = FeedbackCenter::shared().reportPrivacyPage();
    // Without a usable address the link is left out altogether. The URL is captured by value,
    // since the local variable is gone when the button is clicked.
    if (privacy.isValid() && !privacy.isEmpty()) {
        auto *link = new QPushButton(QStringLiteral("How reports are kept"), box);
        link->setFlat(true);
        link->setFont(Font::vtFootnote());
        link->setCursor(Qt::PointingHandCursor);
        connect(link, &QPushButton::clicked, this, [privacy] { QDesktopServices::openUrl(privacy); });
        layout->addWidget(link, 0, Qt::AlignLeft);
    }
    return box;
}

// Builds the row under the form with the buttons of both states: Cancel and Send while the report
// is being written, Done once it is saved. refresh() decides which of them show, so all are
// created here.
QWidget *FeedbackView::buildBar()
{
    auto *bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("feedbackActionBar"));
    auto *stack = new QVBoxLayout(bar);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    // A hairline parts the bar from the form scrolling above it.
    stack->addWidget(horizontalDivider(bar));
    auto *row = new QHBoxLayout;
    row->setContentsMargins(16, 10, 16, 10);
    row->setSpacing(10);
    stack->addLayout(row);
    spinner_ = new Spinner(16, bar);
    status_ = new QLabel(bar);
    vtFootnoteStyle(status_);
    // One short line that the bar has room for: wrapping would fold it at its first space.
    status_->setWordWrap(false);
    status_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    row->addWidget(spinner_, 0, Qt::AlignVCenter);
    row->addWidget(status_, 0, Qt::AlignVCenter);
    row->addStretch(1);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), bar);
    cancel_->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(cancel_, &QPushButton::clicked, this, [this] { onClose_(); });
    send_ = new QPushButton(QStringLiteral("Send"), bar);
    send_->setToolTip(QStringLiteral("Send the report (Ctrl+Return)"));
    vtConfirmButton(send_);
    connect(send_, &QPushButton::clicked, this, [this] { draft_->send(ReportOutbox::shared()); });
    // Ctrl+Return sends from any field of the form, Ctrl+Enter from the keypad too.
    for (const QKeySequence &keys :
         {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)}) {
        auto *shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, send_, [this] {
            // The shortcut belongs to the whole view and stays active when the button is not.
            // click() ignores a disabled button but not a hidden one, so without the visibility
            // test the keys could reach Send on the confirmation page.
            if (send_->isVisible() && send_->isEnabled())
                send_->click();
        });
    }
    done_ = new QPushButton(QStringLiteral("Done"), bar);
    vtConfirmButton(done_);
    done_->setDefault(true);
    connect(done_, &QPushButton::clicked, this, [this] { onClose_(); });
    // Done is the window's default button: Return closes from wherever the focus is. The keys
    // are live only once the report is stored, so they never take Return from a note.
    doneKeys_ = new QShortcut(this);
    doneKeys_->setKeys({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    doneKeys_->setContext(Qt::WidgetWithChildrenShortcut);
    doneKeys_->setEnabled(false);
    // Queued: closing drops the form, shortcut and all, which must not happen inside its event.
    connect(doneKeys_, &QShortcut::activated, done_, &QPushButton::click, Qt::QueuedConnection);
    row->addWidget(cancel_);
    row->addWidget(send_);
    row->addWidget(done_);
    return bar;
}

// Brings the widgets in line with the draft. It runs after every change, typing included, so it
// sets properties on existing widgets and builds something new only when the report has just been
// saved or has failed.
void FeedbackView::refresh()
{
    if (!draft_)
        return;
    FeedbackDraft &draft = *draft_;
    const ReportKind kind = draft.kind();
    // Work that belongs to a change of kind is done once per change. The new kind is noted first,
    // so a signal that leads back here from within kindChanged() finds nothing left to do.
    if (int(kind) != shownKind_) {
        shownKind_ = int(kind);
        kindChanged();
    }
    // Problems with the summary, details and address stay hidden until the first attempt to send,
    // so an untouched form does not open full of complaints.
    const bool tried = draft.triedToSend();
    const KindTexts texts = textsFor(kind);
    kinds_->setKind(kind);
    topicRow_->setVisible(kind == ReportKind::feedback);
    symptomRow_->setVisible(kind == ReportKind::performance);
    summaryEdit_->setPlaceholderText(texts.summary);
    summary_->setProblem(tried && summaryTooShort(draft.summary)
                             ? std::optional(QStringLiteral("Add a short summary."))
                             : std::nullopt);
    details_->setLabel(texts.detailsLabel);
    // The cast holds because details_ is made by the note helper in buildFields(), which always
    // puts a NoteEditor inside. Another content widget there would make this undefined behaviour.
    auto *detailsEditor = static_cast<NoteEditor *>(details_->content());
    detailsEditor->setPlaceholderText(texts.details);
    detailsEditor->setAccessibleName(texts.details);
    details_->setProblem(tried ? draft.detailsProblem() : std::nullopt);
    expected_->setVisible(kind == ReportKind::bug);
    steps_->setVisible(kind == ReportKind::bug);
    why_->setVisible(kind == ReportKind::feature);
    severityRow_->setVisible(hasSeverity(kind));
    severityText_->setText(severityTexts.value(int(draft.severity)));
    email_->setVisible(draft.wantsReply);
    // An address is checked only when a reply is wanted, so a half-typed one behind a cleared box
    // raises no complaint here.
    email_->setProblem(tried && draft.wantsReply ? draft.emailProblem() : std::nullopt);
    replyNote_->setText(
        draft.wantsReply
            ? QStringLiteral("Used only to answer this report.")
            : QStringLiteral("Without an address the report is anonymous; nobody can write back."));
    attachments_->refresh();
    diagnostics_->refresh();

    const FeedbackDraft::Phase phase = draft.phase();
    // Gathering counts as busy only while diagnostics are included. With them switched off, a
    // collection still running neither shows the spinner nor holds back Send.
    const bool collecting = draft.includeDiagnostics() && draft.isCollecting();
    const bool busy = phase == FeedbackDraft::Phase::saving || draft.preparing() > 0 || collecting;
    spinner_->setVisible(busy);
    status_->setVisible(busy);
    // Saving comes before preparing, and preparing before gathering. With one attachment in
    // preparation and diagnostics still being gathered, the line reads "Preparing attachments…".
    status_->setText(phase == FeedbackDraft::Phase::saving ? QStringLiteral("Saving…")
                         : draft.preparing() > 0           ? QStringLiteral("Preparing attachments…")
                                                           : QStringLiteral("Gathering diagnostics…"));
    const bool saved = phase == FeedbackDraft::Phase::saved;
    cancel_->setVisible(!saved);
    send_->setVisible(!saved);
    done_->setVisible(saved);
    doneKeys_->setEnabled(saved);
    // Send needs the editing phase, no attachment in preparation and, if diagnostics are included,
    // a finished set of them. After a failed save the phase is no longer editing, so the way on is
    // the notice's Try Again button.
    send_->setEnabled(phase == FeedbackDraft::Phase::editing && draft.preparing() == 0 &&
                      !(draft.includeDiagnostics() && !draft.diagnostics()));
    // Later refreshes of a saved draft find sent_ set and do not build a second confirmation.
    if (saved && !sent_)
        showSent();
    // The waiting request has its own signal: typing does not build its notice again.
    refreshFailure();
}

// Rebuilds the notice about a request that came in while this form was open. It runs at
// construction and on FeedbackCenter's waitingChanged.
void FeedbackView::refreshNotices()
{
    if (!draft_)
        return;
    const auto &waiting = FeedbackCenter::shared().waiting();
    // A waiting request with the same context as this draft concerns the same matter, so there is
    // nothing to switch to and no notice.
    const bool showWaiting = waiting && !(waiting->context == draft_->context);
    // The old notice goes in either case: it may be out of date, or the request may no longer be
    // waiting. Index 0 below then puts the new one at the head of the notices.
    delete waitingNotice_.data();
    if (showWaiting) {
        auto *button = new QPushButton(QStringLiteral("Switch to It"));
        connect(button, &QPushButton::clicked, &FeedbackCenter::shared(), &FeedbackCenter::switchToWaiting);
        const QString detail =
            waiting->context.message.isEmpty() ? kindTitle(int(waiting->kind)) : waiting->context.message;
        waitingNotice_ =
            new VTNotice(VTNotice::Level::warning, QStringLiteral("You asked to report something else"),
                         detail, QStringLiteral("doc.on.doc"), button, formScroll_->widget());
        notices_->insertWidget(0, waitingNotice_);
    }
    refreshFailure();
}

void FeedbackView::refreshFailure()
{
    const bool failed = draft_->phase() == FeedbackDraft::Phase::failed;
    // Notice and phase already agree, so nothing is rebuilt. Without this return each refresh()
    // during a failed phase would replace the notice, and with it the button the user may be about
    // to press.
    if (failed == bool(failureNotice_))
        return;
    delete failureNotice_.data();
    if (!failed)
        return;
    auto *retry = new QPushButton(QStringLiteral("Try Again"));
    connect(retry, &QPushButton::clicked, this, [this] {
        // Editing is resumed before sending, which matches the Send button: that too is offered
        // only in the editing phase.
        draft_->resumeEditing();
        draft_->send(ReportOutbox::shared());
    });
    failureNotice_ = new VTNotice(VTNotice::Level::fault, QStringLiteral("Not saved"), draft_->failure(),
                                  std::nullopt, retry, formScroll_->widget());
    // Added after the stretch that ends the form, so the notice stands at the bottom, next to the
    // action bar.
    formScroll_->widget()->layout()->addWidget(failureNotice_);
}

void FeedbackView::kindChanged()
{
    tracker_->setName(QStringLiteral("Feedback/") + reportKindNames.rawValue(draft_->kind()));
    // Changing to a performance report gathers diagnostics afresh even if a set exists. For the
    // other kinds an existing set is kept, and gathering starts only when there is none.
    if (draft_->kind() == ReportKind::performance || !draft_->diagnostics())
        draft_->recollect();
    // window() returns the view itself when it has no parent window; the title is set only on a
    // window that contains the view.
    if (window() && window() != this)
        window()->setWindowTitle(kindTitle(int(draft_->kind())));
}

void FeedbackView::showSent()
{
    const QString id = draft_->id;
    sent_ = new FeedbackSentView(id, draft_->kind(), onSendAnother_, this);
    main_->addWidget(sent_);
    // Adding a page to the stack does not bring it to the front, so it is made current here. The
    // form stays alive behind it, and refresh() goes on using its widgets.
    main_->setCurrentWidget(sent_);
    // refresh() has already made Done visible and hidden Cancel and Send, so the focus moves to a
    // button that can be used.
    done_->setFocus();
}

void FeedbackView::review()
{
    sheets_->present(QStringLiteral("review"), [this](QWidget *window) -> QDialog * {
        return new DiagnosticsReviewView(*draft_, window);
    });
}

void FeedbackView::markUp(const QUuid &attachmentID)
{
    const auto &list = draft_->attachments();
    // Looked up by id, since the attachment may have left the draft by the time the request is
    // handled; then no editor opens.
    const auto at = std::ranges::find(list, attachmentID, &ReportAttachment::id);
    if (at == list.end())
        return;
    // A copy, because the lambda below would otherwise depend on a place in a list that can change
    // or move.
    const ReportAttachment attachment = *at;
    sheets_->present(QStringLiteral("markup"), [this, attachment](QWidget *window) -> QDialog * {
        auto *editor = new AnnotationEditorView(attachment, window, window->window()->height());
        // The editor can finish after the draft has been dropped. The guarded pointer then reads
        // null, the edit is discarded and the sheet still closes.
        QPointer<FeedbackDraft> draft = draft_;
        connect(editor, &AnnotationEditorView::done, this, [this, draft](const ReportAttachment &edited) {
            if (draft)
                draft->replace(edited);
            sheets_->clear();
        });
        connect(editor, &AnnotationEditorView::cancelled, this, [this] { sheets_->clear(); });
        return editor;
    });
}

void FeedbackView::dragEnterEvent(QDragEnterEvent *event)
{
    // A first, coarse test: any URL is let in here, web addresses included, and accept() sorts out
    // what can be used after the drop.
    if (event->mimeData()->hasUrls() || event->mimeData()->hasImage())
        event->acceptProposedAction();
}

void FeedbackView::dropEvent(QDropEvent *event)
{
    event->acceptProposedAction();
    accept(event->mimeData());
}

// Takes local files first and looks for picture data only if there were none. Two files and a web
// link add the two files; a picture dragged from a browser, with a web address and image data,
// adds the picture. Once the report is saved nothing more is taken.
void FeedbackView::accept(const QMimeData *data)
{
    if (!draft_ || draft_->phase() == FeedbackDraft::Phase::saved)
        return;
    bool tookFile = false;
    for (const QUrl &url : data->urls()) {
        // Only files on this computer; anything else in the drop is skipped.
        if (!url.isLocalFile())
            continue;
        draft_->addFile(url.toLocalFile());
        tookFile = true;
    }
    // A dropped file often carries a picture of itself as well; stopping here keeps it from being
    // attached twice.
    if (tookFile || !data->hasImage())
        return;
    // The encoded bytes are preferred over a decoded picture, and the first image format offered
    // wins. The return ends the search, so one drop gives one attachment even when the same
    // picture comes as both PNG and JPEG.
    for (const QString &format : data->formats()) {
        if (format.startsWith(u"image/")) {
            draft_->addImageData(data->data(format), QStringLiteral("Dropped image"));
            return;
        }
    }
    // Reached when the picture is offered only in decoded form, as Qt does with
    // "application/x-qt-image", which does not start with "image/". A picture that cannot be
    // converted comes out null and is dropped.
    const QImage image = qvariant_cast<QImage>(data->imageData());
    if (!image.isNull())
        draft_->addImage(image, QStringLiteral("Dropped image"));
}

void FeedbackView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (draft_ && draft_->phase() != FeedbackDraft::Phase::saved) {
        // Focus goes to the first thing still to be written: the summary if it is empty, otherwise
        // the details. A saved draft is left out, so showing the window again does not take the
        // focus from Done.
        QWidget *target =
            draft_->summary.isEmpty() ? static_cast<QWidget *>(summaryEdit_) : details_->content();
        target->setFocus();
    }
}

#include "moc_FeedbackView.cpp"
