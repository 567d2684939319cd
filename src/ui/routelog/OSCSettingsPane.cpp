/*
 * Edits the OSC preferences and shows what the server makes of them. load() fills the controls
 * from Prefs before any signal is connected; from then on a handler stores its control's value and
 * calls apply(), which has the server take over the preferences and redraws the status.
 * refreshStatus() also runs whenever the server reports a change, and it mixes three sources: the
 * server's state, the stored preferences and the "Accept from" box. refreshEnabled() greys out the
 * fields that have no effect under the current switches.
 */
#include "ui/routelog/OSCSettingsPane.h"

#include "osc/OSCSenderRules.h"
#include "osc/OSCServer.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/Prefs.h"
#include "ui/design/SettingsGroup.h"
#include "ui/design/VTColor.h"
#include "ui/design/WrapLabel.h"
#include "ui/routelog/OSCAddressSheet.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {
// load() and the handlers share these keys. Changing one leaves the value already saved under the
// old key unread.
const QString enabledKey = QStringLiteral("oscEnabled");
const QString portKey = QStringLiteral("oscPort");
const QString networkKey = QStringLiteral("oscAcceptFromNetwork");
const QString hostKey = QStringLiteral("oscFeedbackHost");
const QString feedbackPortKey = QStringLiteral("oscFeedbackPort");
const QString allowedKey = QStringLiteral("oscAllowedSenders");

QStringList senderEntries(const QString &text)
{
    return text.split(QRegularExpression(QStringLiteral("[,\\s]+")), Qt::SkipEmptyParts);
}

QLabel *footnote(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    vtFootnoteStyle(label);
    return label;
}

// A sender's address and the outcome may be long; three lines of them are enough, and keep the
// status block from pushing the pane's controls away.
QLabel *lastHeardLine(QWidget *parent)
{
    auto *label = new WrapLabel({}, parent);
    vtFootnoteStyle(label);
    label->setMaximumLines(3);
    return label;
}
} // namespace

OSCSettingsPane::OSCSettingsPane(OSCServer &server, QWidget *parent)
    : QWidget(parent)
    , server_(server)
    , enabled_(new QCheckBox(QStringLiteral("Accept OSC commands"), this))
    , acceptFrom_(new QComboBox(this))
    , port_(new QLineEdit(this))
    , feedbackHost_(new QLineEdit(this))
    , feedbackPort_(new QLineEdit(this))
    , allowed_(new QLineEdit(this))
    , phaseSymbol_(new QLabel(this))
    , phase_(new QLabel(this))
    , lastHeard_(lastHeardLine(this))
    , subscribers_(footnote({}, this))
    , warnings_(new QLabel(this))
    , addresses_(new QPushButton(QStringLiteral("Device Addresses…"), this))
{
    setObjectName(QStringLiteral("oscSettingsPane"));
    auto *form = new QFormLayout(SettingsGroup::frame(this));
    form->setContentsMargins(14, 12, 14, 12);
    form->addRow(enabled_);
    form->addRow(
        footnote(QStringLiteral("Anything that can reach this port can route your devices, fire presets and "
                                "roll decks. Locks, Take mode and the Route Log apply exactly as they do to "
                                "a tap: in Take mode a route waits for a Take and presets are refused. "
                                "Nothing is connected for OSC, erased or renamed."),
                 this));
    // The order of the two items carries meaning: load(), the handler, refreshEnabled() and
    // refreshStatus() all take index 1 for the network and index 0 for this computer.
    acceptFrom_->addItem(QStringLiteral("This computer only"));
    acceptFrom_->addItem(QStringLiteral("Any device on the network"));
    acceptFrom_->setAccessibleName(QStringLiteral("Accept from"));
    form->addRow(QStringLiteral("Accept from"), acceptFrom_);
    // Which senders "Any device on the network" admits; without it every host could drive every
    // device.
    allowed_->setObjectName(QStringLiteral("oscAllowedSenders"));
    allowed_->setAccessibleName(QStringLiteral("Allowed senders"));
    allowed_->setPlaceholderText(QStringLiteral("192.168.1.20, 10.0.0.0/24"));
    form->addRow(QStringLiteral("Allowed senders"), allowed_);
    form->addRow(footnote(QStringLiteral("Empty means any sender. Senders are known by their address, which "
                                         "anyone on the network can forge, so accept from the network only "
                                         "on a network you trust."),
                          this));
    port_->setAccessibleName(QStringLiteral("UDP port"));
    form->addRow(QStringLiteral("UDP port"), port_);
    auto *feedback = new QWidget(this);
    auto *feedbackRow = new QHBoxLayout(feedback);
    feedbackRow->setContentsMargins(0, 0, 0, 0);
    feedbackHost_->setAccessibleName(QStringLiteral("Feedback address"));
    feedbackHost_->setPlaceholderText(QStringLiteral("address"));
    feedbackHost_->setAlignment(Qt::AlignRight);
    feedbackHost_->setMaximumWidth(160);
    feedbackPort_->setAccessibleName(QStringLiteral("Feedback port"));
    feedbackPort_->setPlaceholderText(QStringLiteral("port"));
    feedbackPort_->setMaximumWidth(56);
    auto *colon = new QLabel(QStringLiteral(":"), feedback);
    vtForeground(colon, ThemedColor(SystemColor::secondaryLabel));
    feedbackRow->addWidget(feedbackHost_);
    feedbackRow->addWidget(colon);
    feedbackRow->addWidget(feedbackPort_);
    feedbackRow->addStretch();
    form->addRow(QStringLiteral("Send feedback to"), feedback);
    form->addRow(
        footnote(QStringLiteral("Every route, lock and transport change the devices report goes here, as "
                                "well as to any sender that subscribes with /vantrel/subscribe."),
                 this));
    auto *status = new QWidget(this);
    auto *statusColumn = new QVBoxLayout(status);
    statusColumn->setContentsMargins(0, 0, 0, 0);
    phase_->setObjectName(QStringLiteral("oscPhase"));
    phase_->setFont(Font::vtSupport());
    phase_->setTextFormat(Qt::PlainText);
    // These lines can quote text from outside, such as the address a sender used, so they are
    // shown literally instead of being read as rich text.
    lastHeard_->setTextFormat(Qt::PlainText);
    subscribers_->setTextFormat(Qt::PlainText);
    warnings_->setTextFormat(Qt::PlainText);
    warnings_->setWordWrap(true);
    warnings_->setFont(Font::vtSupport());
    vtStatusInk(warnings_, VTColor::warning);
    auto *phaseRow = new QHBoxLayout;
    phaseRow->setSpacing(6);
    phaseSymbol_->setObjectName(QStringLiteral("oscPhaseSymbol"));
    phaseRow->addWidget(phaseSymbol_);
    phaseRow->addWidget(phase_, 1);
    statusColumn->addLayout(phaseRow);
    for (QLabel *line : {lastHeard_, subscribers_, warnings_})
        statusColumn->addWidget(line);
    // The status is a value of its own row: its "circle" symbol alone under the controls would
    // read as a radio button.
    form->addRow(QStringLiteral("Status"), status);
    auto *addressRow = new QHBoxLayout;
    addressRow->addWidget(addresses_);
    addressRow->addStretch();
    form->addRow(addressRow);

    // This has to come before the connections: setChecked() emits toggled when it changes the box,
    // so a stored "on" would otherwise be written back and applied just by opening the pane.
    load();
    connect(enabled_, &QCheckBox::toggled, this, [this](bool on) {
        Prefs::shared().setFlag(enabledKey, on);
        refreshEnabled();
        apply();
    });
    connect(acceptFrom_, &QComboBox::activated, this, [this](int index) {
        // activated also fires when the operator picks the entry already chosen; comparing with
        // the stored flag avoids a needless apply.
        if (Prefs::shared().flag(networkKey, false) == (index == 1))
            return;
        Prefs::shared().setFlag(networkKey, index == 1);
        refreshEnabled();
        apply();
    });
    // The port is stored when the operator commits it, and only when it reads as an integer.
    connect(port_, &QLineEdit::editingFinished, this, [this] {
        bool ok = false;
        // The text is read by the rules of the default locale, so group separators are accepted:
        // in US English "9,000" reads as 9000.
        const qint64 value = QLocale().toLongLong(port_->text().trimmed(), &ok);
        if (!ok) {
            // Text that is no integer is replaced by the stored port, or by the default when none
            // is stored, and nothing is applied.
            port_->setText(QString::number(qint64(Prefs::shared().number(portKey, OSCServer::defaultPort))));
            return;
        }
        // editingFinished also fires when the field merely loses focus, so an unchanged port must
        // not count as a change.
        if (qint64(Prefs::shared().number(portKey, OSCServer::defaultPort)) == value)
            return;
        Prefs::shared().setInteger(portKey, value);
        apply();
    });
    // Unlike the port and the sender list, the address is stored and applied at each keystroke.
    // textEdited does not fire for setText(), so filling the field from code stores nothing.
    connect(feedbackHost_, &QLineEdit::textEdited, this, [this](const QString &text) {
        Prefs::shared().setText(hostKey, text);
        apply();
    });
    connect(feedbackPort_, &QLineEdit::textEdited, this, [this](const QString &text) {
        const qint64 value = feedbackPortValue(text);
        const QString shown = feedbackPortText(value);
        // The field is rewritten only when it differs from its cleaned form, because setText()
        // moves the cursor to the end. Typing "90a" turns back into "90", whose value is already
        // stored, so the check below ends there.
        if (feedbackPort_->text() != shown)
            feedbackPort_->setText(shown);
        if (qint64(Prefs::shared().number(feedbackPortKey, 0)) == value)
            return;
        Prefs::shared().setInteger(feedbackPortKey, value);
        apply();
    });
    // Applied when the operator commits the list, so that a half-typed entry never reaches the
    // server.
    connect(allowed_, &QLineEdit::editingFinished, this, [this] {
        // Leaving the field without an edit also ends here, before the server is asked to do
        // anything.
        if (Prefs::shared().text(allowedKey, {}) == allowed_->text())
            return;
        Prefs::shared().setText(allowedKey, allowed_->text());
        apply();
    });
    connect(addresses_, &QPushButton::clicked, this, [this] {
        auto *sheet = new OSCAddressSheet(server_, window());
        // open() returns at once, so nobody here is left to delete the sheet; it deletes itself on
        // closing, and the next click builds a new one.
        sheet->setAttribute(Qt::WA_DeleteOnClose);
        sheet->open();
    });
    connect(&server_, &OSCServer::changed, this, &OSCSettingsPane::refreshStatus);
    refreshEnabled();
    refreshStatus();
}

void OSCSettingsPane::load()
{
    const Prefs &prefs = Prefs::shared();
    enabled_->setChecked(prefs.flag(enabledKey, false));
    acceptFrom_->setCurrentIndex(prefs.flag(networkKey, false) ? 1 : 0);
    port_->setText(QString::number(qint64(prefs.number(portKey, OSCServer::defaultPort))));
    feedbackHost_->setText(prefs.text(hostKey, {}));
    feedbackPort_->setText(feedbackPortText(qint64(prefs.number(feedbackPortKey, 0))));
    allowed_->setText(prefs.text(allowedKey, {}));
}

void OSCSettingsPane::apply()
{
    // Counted once per call, whatever the server does with the preferences; applies() reports the
    // total.
    ++applies_;
    server_.applyPreferences();
    // The status also depends on preferences and on the "Accept from" box, so it is redrawn here
    // whether or not the server signals a change.
    refreshStatus();
}

void OSCSettingsPane::refreshEnabled()
{
    const bool on = enabled_->isChecked();
    for (QWidget *control : {static_cast<QWidget *>(acceptFrom_), static_cast<QWidget *>(port_),
                             static_cast<QWidget *>(feedbackHost_), static_cast<QWidget *>(feedbackPort_)})
        control->setEnabled(on);
    // The sender list counts only for commands from the network, so it needs both the main switch
    // and the second item of the box.
    allowed_->setEnabled(on && acceptFrom_->currentIndex() == 1);
}

QString OSCSettingsPane::feedbackPortText(qint64 stored)
{
    // Zero stands for no port and shows as an empty field, letting the placeholder appear.
    return stored == 0 ? QString() : QString::number(stored);
}

qint64 OSCSettingsPane::feedbackPortValue(const QString &typed)
{
    QString digits;
    // Anything that is not a number character is dropped and at most five are kept: "a90x01"
    // becomes 9001 and "123456" becomes 12345. Five digits still allow values up to 99999; those
    // above 65535 are stored, and refreshStatus() warns about them.
    for (const QChar c : typed)
        if (c.isNumber() && digits.size() < 5)
            digits += c;
    bool ok = false;
    const qint64 value = digits.toLongLong(&ok);
    // An empty string does not convert, so a cleared field stores 0, the same value as an unset
    // port.
    return ok ? value : 0;
}

QStringList OSCSettingsPane::invalidSenders(const QString &text)
{
    return OSCSenderRules::AllowList::parse(senderEntries(text)).invalid();
}

int OSCSettingsPane::phaseSymbolSide(const QFont &font)
{
    // QFontMetrics rounds to whole pixels, which gives the symbol an integral side.
    return QFontMetrics(font).capHeight();
}

QStringList OSCSettingsPane::statusLines() const
{
    QStringList lines{phase_->text()};
    for (QLabel *line : {lastHeard_, subscribers_, warnings_})
        if (!line->isHidden())
            lines << line->text();
    return lines;
}

void OSCSettingsPane::refreshStatus()
{
    const OSCServer::Phase &phase = server_.phase();
    // The starting values describe the off state, so its case below has nothing to set.
    QString text = QStringLiteral("Off");
    QString symbol = QStringLiteral("circle");
    SystemColor color = SystemColor::secondaryLabel;
    switch (phase.kind) {
    case OSCServer::Phase::Kind::starting:
        text = QStringLiteral("Starting on port %1…").arg(phase.port);
        symbol = QStringLiteral("circle.dotted");
        break;
    case OSCServer::Phase::Kind::listening:
        // The suffix follows the box and not the phase: on port 9000 with the first item chosen
        // the line reads "Listening on UDP 9000 — this computer only".
        text = QStringLiteral("Listening on UDP %1").arg(phase.port) +
            (acceptFrom_->currentIndex() == 1 ? QString() : QStringLiteral(" — this computer only"));
        symbol = QStringLiteral("dot.radiowaves.left.and.right");
        color = VTColor::online;
        break;
    case OSCServer::Phase::Kind::failed:
        text = phase.text;
        symbol = QStringLiteral("exclamationmark.triangle.fill");
        color = VTColor::fault;
        break;
    case OSCServer::Phase::Kind::off:
        break;
    }
    phase_->setText(text);
    phase_->setAccessibleName(text);
    // The grey of the off and starting states is used as it is; the online and fault colours go
    // through ThemedColor::ink(). Text and symbol share the result.
    const ThemedColor ink =
        color == SystemColor::secondaryLabel ? ThemedColor(color) : ThemedColor::ink(color);
    vtForeground(phase_, ink);
    phaseSymbolName_ = symbol;
    // The mark is as tall as the line's capitals, a glyph of the text: at the size of a control's
    // indicator an open circle beside "Off" reads as a radio button.
    vtSymbolPixmap(phaseSymbol_, symbol, phaseSymbolSide(phase_->font()), ink);
    const std::optional<OSCServer::Heard> &heard = server_.lastHeard();
    // Until something has been heard the line is hidden, which also keeps it out of statusLines().
    lastHeard_->setVisible(heard.has_value());
    if (heard)
        lastHeard_->setText(QStringLiteral("Last: ") + heard->address + QStringLiteral(" from ") +
                            heard->from + QStringLiteral(" — ") +
                            (heard->refused ? QStringLiteral("refused: ") : QString()) + heard->outcome);
    QStringList targets;
    for (const OSCServer::Target &target : server_.subscribers())
        targets << target.host + QLatin1Char(':') + QString::number(target.port);
    // With no subscriber the text would be a bare "Subscribed: ", so the line is hidden then.
    subscribers_->setVisible(!targets.isEmpty());
    subscribers_->setText(QStringLiteral("Subscribed: ") + targets.join(QStringLiteral(", ")));
    QStringList warnings;
    const qint64 feedbackPort = qint64(Prefs::shared().number(feedbackPortKey, 0));
    // Only the upper bound needs a test: feedbackPortValue() never yields a negative number, and 0
    // means that no port is set, which is no mistake.
    if (feedbackPort > 65535)
        warnings << QStringLiteral("No feedback: the port must be a number from 1 to 65535.");
    for (const OSCServer::Target &target : server_.unreachable())
        warnings << QStringLiteral("Cannot reach %1: its name was not found. Trying again every few seconds.")
                        .arg(target.id());
    // The stored list is judged, not the text in the field, so an entry still being typed raises
    // no warning.
    const QString allowed = Prefs::shared().text(allowedKey, {});
    const QStringList invalid = invalidSenders(allowed);
    if (!invalid.isEmpty()) {
        QString line = QStringLiteral("Not a full address or range such as 10.0.0.3 or 10.0.0.0/24, so "
                                      "ignored: ") +
            invalid.join(QStringLiteral(", ")) + QLatin1Char('.');
        // The counts match when not one entry could be used, for example two invalid ones out of
        // two. Such a list shuts out the whole network, while an empty one admits any sender, so
        // the operator is told.
        if (invalid.size() == senderEntries(allowed).size())
            line += QStringLiteral(" With no other entry, no sender on the network is accepted.");
        warnings << line;
    }
    warnings_->setVisible(!warnings.isEmpty());
    // Each warning starts on a line of its own, and with none the label is both hidden and
    // emptied.
    warnings_->setText(warnings.join(QLatin1Char('\n')));
}

#include "moc_OSCSettingsPane.cpp"
