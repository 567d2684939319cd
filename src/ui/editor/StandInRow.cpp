#include "ui/editor/StandInRow.h"

#include "drivers/camera/panel/SonyVISCAProxy.h"
#include "ui/design/DesignAccessibility.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/VTColor.h"
#include "ui/editor/EditorRules.h"
#include "ui/editor/EditorWidgets.h"
#include "ui/editor/RouterEditorModel.h"
#include "ui/editor/StandInRules.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

using EditorWidgets::setText;
using StandInRules::StepState;

namespace {

// Made once: the system's fixed font at the caption size.
const QFont &captionMonospaced()
{
    static const QFont font = [] {
        QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        fixed.setPixelSize(Font::vtFootnote().pixelSize());
        return fixed;
    }();
    return font;
}

// The stand-in line with its address in the monospaced caption font; every word of it escaped,
// since the address is whatever the operator typed.
QString standInHtml(const StandInRules::StandInWords &words)
{
    return words.lead.toHtmlEscaped() +
        QStringLiteral("<span style=\"font-family:'%1'\">")
            .arg(captionMonospaced().family().toHtmlEscaped()) +
        words.address.toHtmlEscaped() + QStringLiteral("</span>") + words.trail.toHtmlEscaped();
}

} // namespace

StandInRow::StandInRow(RouterEditorModel &model, const QUuid &route, QWidget *parent)
    : QWidget(parent)
    , model_(model)
    , id_(route)
{
    build();
    refresh();
}

std::optional<SonyProxyRoute> StandInRow::route() const
{
    for (const SonyProxyRoute &each : model_.draft().sonyProxyRoutes) {
        if (each.id == id_)
            return each;
    }
    return std::nullopt;
}

void StandInRow::edit(const std::function<void(SonyProxyRoute &)> &change)
{
    const QUuid id = id_;
    model_.change([&](RouterConnection &draft) {
        for (SonyProxyRoute &each : draft.sonyProxyRoutes) {
            if (each.id == id)
                change(each);
        }
    });
}

void StandInRow::build()
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 4);
    column->setSpacing(6);

    auto *line = new QHBoxLayout;
    line->setSpacing(8);
    camera_ = new QLineEdit(this);
    camera_->setAccessibleName(QStringLiteral("Cam"));
    // Body size with digits of one width, so a camera number does not shift as it is typed.
    QFont digits = Font::vtNumeric();
    digits.setPixelSize(Font::vtBody().pixelSize());
    camera_->setFont(digits);
    camera_->setFixedWidth(QFontMetrics(digits).horizontalAdvance(QStringLiteral("0000")) + 12);
    // Silenced before its text is set: assistive technologies read the two fields, not the word.
    auto *at = new QLabel(this);
    DesignAccessibility::hide(at);
    at->setText(QStringLiteral("at"));
    at->setFont(Font::vtFootnote());
    EditorWidgets::setHue(at, std::nullopt);
    cameraHost_ = new QLineEdit(this);
    cameraHost_->setPlaceholderText(QStringLiteral("the camera's address"));
    cameraHost_->setFont(captionMonospaced());
    remove_ = new QToolButton(this);
    remove_->setText(QStringLiteral("−"));
    line->addWidget(camera_);
    line->addWidget(at);
    line->addWidget(cameraHost_, 1);
    line->addWidget(remove_);
    column->addLayout(line);

    auto *standInLine = new QHBoxLayout;
    standIn_ = EditorWidgets::caption({}, this);
    pencil_ = new QToolButton(this);
    pencil_->setIcon(SymbolIcon::icon(QStringLiteral("pencil")));
    pencil_->setAutoRaise(true);
    pencil_->setToolTip(QStringLiteral("Use a different address on this computer"));
    listenHost_ = new QLineEdit(this);
    listenHost_->setPlaceholderText(QStringLiteral("address on this computer"));
    listenHost_->setFont(captionMonospaced());
    done_ = new QPushButton(QStringLiteral("Done"), this);
    done_->setFlat(true);
    done_->setAutoDefault(false);
    use_ = new QPushButton(this);
    use_->setAutoDefault(false);
    standInLine->addWidget(standIn_, 1);
    standInLine->addWidget(listenHost_, 1);
    standInLine->addWidget(pencil_);
    standInLine->addWidget(done_);
    standInLine->addWidget(use_);
    column->addLayout(standInLine);

    noCamera_ = EditorWidgets::caption({}, this);
    column->addWidget(noCamera_);

    checklist_ = new QWidget(this);
    steps_ = new QVBoxLayout(checklist_);
    steps_->setContentsMargins(0, 0, 0, 0);
    steps_->setSpacing(5);
    for (int step = 0; step < 4; ++step) {
        auto *stepLine = new QHBoxLayout;
        stepLine->setSpacing(6);
        icons_[step] = new SymbolView(QStringLiteral("circle"), 11, SystemColor::tertiaryLabel, checklist_);
        titles_[step] = EditorWidgets::caption({}, checklist_);
        titles_[step]->setObjectName(QStringLiteral("checklistStepTitle"));
        stepLine->addWidget(icons_[step], 0, Qt::AlignTop);
        stepLine->addWidget(titles_[step], 1);
        steps_->addLayout(stepLine);
        stepLines_[step] = stepLine;
    }
    column->addWidget(checklist_);

    connect(camera_, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        const int number = camera_->text().trimmed().toInt(&ok);
        if (ok)
            edit([number](SonyProxyRoute &r) { r.camera = number; });
        refresh();
    });
    connect(cameraHost_, &QLineEdit::textEdited, this,
            [this](const QString &text) { edit([&](SonyProxyRoute &r) { r.cameraHost = text; }); });
    connect(listenHost_, &QLineEdit::textEdited, this,
            [this](const QString &text) { edit([&](SonyProxyRoute &r) { r.listenHost = text; }); });
    connect(pencil_, &QToolButton::clicked, this, [this] { model_.setEditingStandIn(id_, true); });
    connect(done_, &QPushButton::clicked, this, [this] { model_.setEditingStandIn(id_, false); });
    connect(use_, &QPushButton::clicked, this, [this] {
        const std::optional<QString> suggestion =
            StandInRules::suggestedListenHost(model_.draft(), model_.view().localInterfaces);
        if (suggestion)
            edit([&](SonyProxyRoute &r) { r.listenHost = *suggestion; });
    });
    connect(remove_, &QToolButton::clicked, this, [this] {
        const QUuid id = id_;
        model_.change([id](RouterConnection &draft) {
            draft.sonyProxyRoutes.removeIf([id](const SonyProxyRoute &r) { return r.id == id; });
        });
    });
}

// Made the first time step 1 needs it: most rows never show the command, and a form holds up to
// 32 rows.
void StandInRow::buildCommandRow()
{
    commandRow_ = new QWidget(checklist_);
    auto *commandColumn = new QVBoxLayout(commandRow_);
    commandColumn->setContentsMargins(20, 0, 0, 0);
    commandColumn->addWidget(EditorWidgets::caption(
        QStringLiteral("Run this in a terminal, then press Recheck above:"), commandRow_));
    auto *commandLine = new QHBoxLayout;
    command_ = new QLabel(commandRow_);
    command_->setTextFormat(Qt::PlainText);
    command_->setFont(captionMonospaced());
    command_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    copy_ = new QToolButton(commandRow_);
    copy_->setIcon(SymbolIcon::icon(QStringLiteral("doc.on.doc")));
    copy_->setAutoRaise(true);
    copy_->setToolTip(QStringLiteral("Copy this command"));
    commandLine->addWidget(command_, 1);
    commandLine->addWidget(copy_);
    commandColumn->addLayout(commandLine);
    commandColumn->addWidget(EditorWidgets::caption(
        QStringLiteral(
            "This address is added for now, not for good. It does not survive a restart, a logout, "
            "or this network interface being turned off and on — and when it goes, the panel's "
            "camera slot points at nothing and this app will still show the panel connected. Run "
            "it again after a restart, or add it to a login script."),
        commandRow_));
    // Under step 1's line and its detail, above step 2.
    steps_->insertWidget(steps_->indexOf(stepLines_[1]), commandRow_);
    connect(copy_, &QToolButton::clicked, this,
            [this] { QApplication::clipboard()->setText(command_->text()); });
}

// A step's detail is made the first time it shows: a row shows one or two of the four.
void StandInRow::showDetail(int step, bool shown, const std::function<QString()> &text,
                            std::optional<SystemColor> hue)
{
    QLabel *&detail = details_[step];
    if (!shown && !detail)
        return;
    if (!detail) {
        detail = EditorWidgets::caption({}, checklist_);
        // The values to type into the setup tool can be selected and copied.
        if (step == 3)
            detail->setTextInteractionFlags(Qt::TextSelectableByMouse);
        detail->setContentsMargins(20, 0, 0, 0);
        steps_->insertWidget(steps_->indexOf(stepLines_[step]) + 1, detail);
    }
    detail->setVisible(shown);
    if (shown) {
        setText(detail, text());
        EditorWidgets::setHue(detail, hue);
    }
}

// The camera field loses the keyboard as the row goes, and says its editing finished to a row
// that is no longer there to take it.
StandInRow::~StandInRow()
{
    camera_->disconnect(this);
}

void StandInRow::refresh()
{
    const std::optional<SonyProxyRoute> found = route();
    if (!found)
        return;
    const SonyProxyRoute &r = *found;
    const QList<NetworkInterface> &interfaces = model_.view().localInterfaces;
    const bool isNew = model_.opening().isNew;
    if (!camera_->hasFocus())
        setText(camera_, QString::number(r.camera));
    setText(cameraHost_, r.cameraHost);
    cameraHost_->setAccessibleName(QStringLiteral("Camera %1's address").arg(r.camera));
    remove_->setAccessibleName(QStringLiteral("Remove camera %1").arg(r.camera));

    const bool editing = model_.view().editingStandIn.contains(id_);
    const QString listen = r.listenHost.trimmed();
    const std::optional<QString> suggestion = editing || !listen.isEmpty()
        ? std::nullopt
        : StandInRules::suggestedListenHost(model_.draft(), interfaces);
    listenHost_->setVisible(editing);
    done_->setVisible(editing);
    pencil_->setVisible(!editing && !listen.isEmpty());
    use_->setVisible(!editing && listen.isEmpty() && suggestion);
    standIn_->setVisible(!editing);
    standIn_->setTextFormat(!editing && !listen.isEmpty() ? Qt::RichText : Qt::PlainText);
    if (editing)
        setText(listenHost_, r.listenHost);
    else if (!listen.isEmpty())
        setText(standIn_, standInHtml(StandInRules::standInWords(r)));
    else if (suggestion)
        setText(standIn_, QStringLiteral("No stand-in address yet."));
    else
        setText(standIn_, StandInRules::noProxyInterfaceReason(model_.draft().host, interfaces));
    if (suggestion)
        use_->setText(QStringLiteral("Use ") + *suggestion);
    pencil_->setAccessibleName(QStringLiteral("Change the stand-in address for camera %1").arg(r.camera));
    listenHost_->setAccessibleName(QStringLiteral("Stand-in address for camera %1").arg(r.camera));

    noCamera_->setVisible(r.cameraHost.trimmed().isEmpty() && !listen.isEmpty());
    setText(noCamera_, StandInRules::noCameraNote(r));

    const StandInRules::RouteFacts live = model_.liveFacts(r);
    const std::optional<StandInRules::Checklist> list = StandInRules::checklist(r, live, interfaces);
    checklist_->setVisible(list.has_value());
    if (!list)
        return;
    static const char *const states[] = {"done", "to do", "failed"};
    for (int step = 0; step < 4; ++step) {
        const StandInRules::Step &s = list->steps[step];
        icons_[step]->setSymbol(s.state == StepState::done ? QStringLiteral("checkmark.circle.fill")
                                    : s.state == StepState::failed
                                    ? QStringLiteral("exclamationmark.triangle.fill")
                                    : QStringLiteral("circle"));
        icons_[step]->setColor(s.state == StepState::done         ? VTColor::online
                                   : s.state == StepState::failed ? VTColor::fault
                                                                  : SystemColor::tertiaryLabel);
        icons_[step]->setAccessibleName(
            QStringLiteral("Step %1, %2").arg(step + 1).arg(QLatin1String(states[int(s.state)])));
        setText(titles_[step], s.title);
        // A step already done steps back; the ones still open are read.
        EditorWidgets::setPlainColour(
            titles_[step], s.state == StepState::done ? SystemColor::secondaryLabel : SystemColor::label);
    }
    const std::optional<QString> command = EditorRules::aliasCommand(listen, interfaces);
    const bool showsCommand = list->current == 1 && command.has_value();
    if (showsCommand && !commandRow_)
        buildCommandRow();
    if (commandRow_) {
        commandRow_->setVisible(showsCommand);
        setText(command_, command.value_or(QString()));
        copy_->setAccessibleName(QStringLiteral("Copy the command for camera %1").arg(r.camera));
    }
    const bool stepOne = list->current == 1 && !command;
    showDetail(0, stepOne, [&] { return StandInRules::stepOneDetail(listen, model_.draft(), interfaces); });
    const StepState two = list->steps[1].state;
    showDetail(
        1, two == StepState::failed || list->current == 2,
        [&] { return StandInRules::stepTwoDetail(two, live, isNew); },
        two == StepState::failed ? std::optional(VTColor::fault) : std::nullopt);
    const StepState three = list->steps[2].state;
    showDetail(
        2, three == StepState::failed || list->current == 3,
        [&] { return StandInRules::stepThreeDetail(r, live, isNew); },
        three == StepState::failed ? std::optional(VTColor::fault) : std::nullopt);
    showDetail(3, list->current == 4, [&] {
        return StandInRules::setupToolText(r, live, SonyVISCAProxy::standInMAC(r.listenHost.trimmed()));
    });
}

#include "moc_StandInRow.cpp"
