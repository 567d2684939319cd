/*
 * Builds the sheet's widgets once and then redraws them from the controller through refresh, which
 * runs after controller changes, filter edits and a change of the signal preference. Each listed
 * row carries an action leading to choose, which passes the source to the controller and accepts
 * the dialog. The first show with a marked source also scrolls the list to it.
 */
#include "ui/compact/PhoneSourceSheet.h"

#include "control/RouterController.h"
#include "ui/compact/PhoneElidedLabel.h"
#include "ui/compact/PhonePortFilterField.h"
#include "ui/compact/PhonePortList.h"
#include "ui/compact/PhonePortRowModel.h"
#include "ui/compact/PhoneRoutingRules.h"
#include "ui/compact/PhoneSourceRules.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/EnvScope.h"
#include "ui/design/Font.h"
#include "ui/design/Prefs.h"
#include "ui/design/ScreenTracker.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTNotice.h"
#include "ui/sidebar/SidebarInk.h"

#include <QFrame>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
namespace {
const QString showSignalStatusKey = QStringLiteral("showSignalStatus");
} // namespace

PhoneSourceSheet::PhoneSourceSheet(RouterController &controller, std::optional<int> destination,
                                   QWidget *parent)
    : QDialog(parent)
    , controller_(controller)
    , destination_(destination)
    , showSignalStatus_(Prefs::shared().flag(showSignalStatusKey, true))
    , model_(new PhonePortRowModel(this))
{
    setObjectName(QStringLiteral("phoneSourceSheet"));
    setWindowModality(Qt::WindowModal);
    setWindowTitle(tr("Choose Source"));
    resize(390, 640);
    EnvScope::publish(this, EnvKey::controlBarClearance, 0.0);
    new ScreenTracker(this, QStringLiteral("Phone/SourcePicker"));
    // Everything inside takes the device's accent colour.
    followAppearance(this, [this] {
        QPalette tinted = palette();
        const QColor accent = SidebarInk::accent(controller_.connection(), DesignEnv::current().scheme);
        tinted.setColor(QPalette::Highlight, accent);
        setPalette(tinted);
    });
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(makeHeader());
    filterField_ = new PhonePortFilterField(tr("Filter sources"), this);
    auto *filterBox = new QWidget(this);
    auto *filterRow = new QVBoxLayout(filterBox);
    filterRow->setContentsMargins(16, 0, 16, 8);
    filterRow->addWidget(filterField_);
    column->addWidget(filterBox);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setForegroundRole(QPalette::Mid);
    column->addWidget(divider);
    list_ = new PhonePortList(model_, this);
    list_->setObjectName(QStringLiteral("phoneSourceList"));
    list_->setAccessibleName(tr("Sources"));
    column->addWidget(list_, 1);
    // A child of the viewport instead of a layout item, so it lies over the empty list and refresh
    // has to place it by hand.
    empty_ = new QLabel(list_->viewport());
    empty_->setFont(Font::vtSupport());
    vtForeground(empty_, SystemColor::secondaryLabel);
    empty_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    empty_->setWordWrap(true);
    connect(filterField_, &PhonePortFilterField::textChanged, this, [this, filterBox](const QString &text) {
        filter_ = text;
        refresh();
        Q_UNUSED(filterBox);
    });
    connect(&controller_, &RouterController::changed, this, &PhoneSourceSheet::refresh);
    connect(&Prefs::shared(), &Prefs::changed, this, [this](const QString &key) {
        if (key != showSignalStatusKey)
            return;
        showSignalStatus_ = Prefs::shared().flag(showSignalStatusKey, true);
        refresh();
    });
    // Comes last, since refresh uses the labels, the field, the list and the empty line created
    // above.
    refresh();
}

QWidget *PhoneSourceSheet::makeHeader()
{
    auto *header = new QWidget(this);
    auto *column = new QVBoxLayout(header);
    column->setContentsMargins(16, 6, 16, 10);
    column->setSpacing(3);
    eyebrow_ = new QLabel(header);
    eyebrow_->setObjectName(QStringLiteral("eyebrow"));
    column->addWidget(eyebrow_);
    headline_ = new QLabel(header);
    headline_->setObjectName(QStringLiteral("headline"));
    headline_->setFont(Font::vtBodyEmphasis());
    headline_->setWordWrap(true);
    // Port labels are free text; without this, QLabel would guess the format and could render one
    // that looks like markup as rich text.
    headline_->setTextFormat(Qt::PlainText);
    column->addWidget(headline_);
    fedBy_ = new PhoneElidedLabel(Font::vtFootnote(), SystemColor::secondaryLabel, Qt::ElideLeft, header);
    fedBy_->setObjectName(QStringLiteral("fedBy"));
    column->addWidget(fedBy_);
    notice_ = new VTNotice(VTNotice::Level::warning, PhoneSourceRules::directNoticeTitle, std::nullopt,
                           QStringLiteral("bolt.fill"), nullptr, header);
    column->addSpacing(2);
    column->addWidget(notice_);
    return header;
}

void PhoneSourceSheet::refresh()
{
    using namespace PhoneSourceRules;
    const Header h = header(controller_, destination_);
    eyebrow_->setText(h.eyebrow.text);
    vtLegendStyle(eyebrow_, h.eyebrow.color);
    headline_->setText(h.headline);
    // Caps the headline at two lines plus two pixels: a line spacing of 20 gives 42. At
    // accessibility text sizes the cap is lifted so that large wrapped text isn't cut off.
    headline_->setMaximumHeight(TypeScale::shared().isAccessibilitySize()
                                    ? QWIDGETSIZE_MAX
                                    : 2 * headline_->fontMetrics().lineSpacing() + 2);
    fedBy_->setText(h.fedBy.text);
    fedBy_->setColor(h.fedBy.color);
    notice_->setVisible(h.directNotice);

    const QList<Port> visible = controller_.visibleSources();
    // Counted before filtering; otherwise typing a filter that leaves two of 40 sources would hide
    // the field being typed in.
    const bool field = visible.size() >= PhoneRoutingRules::filterThreshold;
    filterField_->parentWidget()->setVisible(field);
    const QList<Port> ports = filteredSources(controller_, filter_);
    QList<PhonePortRowModel::Entry> entries;
    entries.reserve(ports.size());
    for (const Port &port : ports) {
        PhonePortRow row = sourceRow(controller_, destination_, port, showSignalStatus_);
        // The index is captured by value because the port lives in a local list that is gone when
        // the row is tapped.
        row.action = [this, index = port.index] { choose(index); };
        entries.append({port.index, std::move(row)});
    }
    model_->setEntries(std::move(entries));
    empty_->setVisible(ports.isEmpty());
    empty_->setText(noMatch(filter_));
    // Leaves 16 pixels at either side: a viewport 390 wide gives 358. The clamp keeps the width
    // from going negative while the viewport is still narrower than the margins.
    empty_->setGeometry(16, 24, std::max(0, list_->viewport()->width() - 32), 80);
}

void PhoneSourceSheet::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (didOpenAtCurrent_)
        return;
    const auto marked = PhoneSourceRules::markedSource(controller_, destination_);
    // Returning before the flag is set, when no source is marked, lets a later show try again.
    if (!marked)
        return;
    didOpenAtCurrent_ = true;
    // One turn for the list to lay out its rows, then it is centred once for the sheet's life.
    QTimer::singleShot(0, list_, [list = list_, source = *marked] { list->centreOn(source); });
}

// Points the controller at the sheet's destination alone. With targets {3} and destination 3 it
// returns early and leaves multi-select as it is; with {3, 5} it goes on. It dereferences
// destination_, so it may be called only when one is set, as choose ensures.
void PhoneSourceSheet::retarget()
{
    const int destination = *destination_;
    if (controller_.xyTargets() == QList<int>{destination})
        return;
    controller_.setMultiSelect(false);
    controller_.focusDestination(destination);
}

void PhoneSourceSheet::choose(int source)
{
    if (!destination_) {
        controller_.focusSource(source);
    } else {
        // chooseSource takes no destination, so retarget has to run first; otherwise the source
        // could go to whatever targets were selected before the sheet opened.
        retarget();
        controller_.chooseSource(source);
    }
    accept();
}

#include "moc_PhoneSourceSheet.cpp"
