#include "ui/routelog/DeviceHeader.h"

#include "control/RouterController.h"
#include "registry/RecordPrefixFill.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TypeScale.h"
#include "ui/routelog/DeviceHeaderText.h"
#include "ui/routelog/IdentifyButton.h"
#include "ui/routelog/StatusPill.h"
#include "ui/sidebar/SidebarInk.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {
constexpr int insetX = 16;
constexpr int insetY = 9;
constexpr int leastWidth = 300;
constexpr int capsuleHeight = 44;
// The least room each title keeps when the row has none to spare: a few characters and the ellipsis.
constexpr int leastTitles = 48;

bool showsIdentify(const RouterController &controller)
{
    const RouterConnection &c = controller.connection();
    const RouterVendor vendor =
        c.vendor == RouterVendor::simulator ? c.simulates.value_or(c.vendor) : c.vendor;
    return controller.deviceKind() == DeviceKind::deck && vendor != RouterVendor::ajaKiPro;
}

// The text on the two lines it may take at this width, the second cut at its end when more would
// follow.
QString twoLines(const QString &text, const QFont &font, int width)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine first = layout.createLine();
    first.setLineWidth(width);
    QTextLine second = layout.createLine();
    if (second.isValid())
        second.setLineWidth(width);
    const bool more = second.isValid() && layout.createLine().isValid();
    layout.endLayout();
    if (!more)
        return text;
    const QString rest = text.mid(first.textStart() + first.textLength()).trimmed();
    return text.left(first.textStart() + first.textLength()).trimmed() + u'\n' +
        QFontMetrics(font).elidedText(rest, Qt::ElideRight, width);
}

} // namespace

DeviceHeader::DeviceHeader(RouterController &controller, QWidget *parent)
    : QWidget(parent)
    , controller_(controller)
    , row_(new QHBoxLayout(this))
    , symbol_(new QLabel(this))
    , name_(new QLabel(this))
    , tag_(new QLabel(this))
    , model_(new QLabel(this))
    , third_(new QLabel(this))
    , gap_(new QSpacerItem(16, 0, QSizePolicy::Fixed, QSizePolicy::Minimum))
    , pill_(new StatusPill(controller.status(), this))
{
    setObjectName(QStringLiteral("deviceHeader"));
    setAccessibleName(QStringLiteral("Device"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    row_->setContentsMargins(insetX, insetY, insetX, insetY);
    row_->setSpacing(14);
    symbol_->setAlignment(Qt::AlignCenter);
    symbol_->setFixedWidth(int(28 * TypeScale::shared().factor()));
    row_->addWidget(symbol_);
    auto *titles = new QVBoxLayout;
    titles->setSpacing(1);
    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(6);
    name_->setTextFormat(Qt::PlainText);
    nameRow->addWidget(name_);
    tag_->setTextFormat(Qt::PlainText);
    tag_->setContentsMargins(5, 1, 5, 1);
    tag_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    nameRow->addWidget(tag_);
    nameRow->addStretch();
    titles->addLayout(nameRow);
    model_->setTextFormat(Qt::PlainText);
    titles->addWidget(model_);
    third_->setTextFormat(Qt::PlainText);
    titles->addWidget(third_);
    row_->addLayout(titles);
    row_->addItem(gap_);
    row_->addWidget(pill_);
    if (showsIdentify(controller)) {
        identify_ = new IdentifyButton(controller, false, {30, 24}, this);
        identifyCompact_ = new IdentifyButton(controller, true, {30, 24}, this);
        for (IdentifyButton *button : {identify_, identifyCompact_})
            row_->addWidget(button);
    }
    row_->addStretch();
    connect(&controller_, &RouterController::changed, this, &DeviceHeader::refresh);
    const auto restyleAll = [this] {
        lastFacts_.clear();
        refresh();
    };
    followAppearance(this, restyleAll);
    connect(&TypeScale::shared(), &TypeScale::changed, this, restyleAll);
    arrange(Arrangement::widened);
}

IdentifyButton *DeviceHeader::identifyButton() const
{
    return arrangement_ == Arrangement::compact ? identifyCompact_ : identify_;
}

QString DeviceHeader::thirdLine() const
{
    return third_->isHidden() ? QString() : thirdText_;
}

QString DeviceHeader::modelLine() const
{
    return modelText_;
}

// Everything shown is derived afresh from the controller; a change that alters none of it (a
// route change, a label edit) leaves the strip alone and repaints nothing.
void DeviceHeader::restyle(bool specs, const QString &address, const QString &tag, const QString &model)
{
    const RouterConnection &connection = controller_.connection();
    const DesignEnv env = DesignEnv::current();
    symbol_->setPixmap(SymbolIcon::pixmap(DeviceHeaderText::vendorSymbol(connection), 20,
                                          SidebarInk::accent(connection, env.scheme), devicePixelRatioF()));
    name_->setFont(Font::vtSection());
    name_->setText(connection.name);
    tag_->setFont(Font::system(TypeScale::shared().pixelSize(TextStyle::caption2), QFont::DemiBold));
    tag_->setVisible(!tag.isEmpty());
    tag_->setText(tag);
    tag_->setAccessibleName(QStringLiteral("Points at ") + tag);
    tag_->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 7px; }")
                            .arg(env.color(SystemColor::secondaryLabel).name(),
                                 env.color(SystemColor::quaternaryLabel, 0.35).name(QColor::HexArgb)));
    // At the largest text sizes a long model may take a second line rather than widen the strip.
    const bool wraps = TypeScale::shared().isAccessibilitySize();
    model_->setFont(Font::vtFootnote());
    model_->setWordWrap(wraps);
    model_->setMaximumHeight(wraps ? 2 * model_->fontMetrics().lineSpacing() : QWIDGETSIZE_MAX);
    modelText_ = model;
    model_->setText(model);
    fitModelLines();
    QPalette modelPalette = model_->palette();
    modelPalette.setColor(QPalette::WindowText, env.color(SystemColor::secondaryLabel));
    model_->setPalette(modelPalette);
    QFont thirdFont = Font::vtNumeric();
    if (!specs)
        thirdFont.setFamily(DesignFonts::monospacedFamily());
    third_->setFont(thirdFont);
    QPalette palette = third_->palette();
    palette.setColor(QPalette::WindowText, env.color(SystemColor::tertiaryLabel));
    third_->setPalette(palette);
    // The specs line keeps the width of its widest form, so switching panels or levels does not
    // move the strip.
    thirdLeast_ =
        specs ? QFontMetrics(thirdFont).horizontalAdvance(DeviceHeaderText::specsTemplate(controller_)) : 0;
    third_->setMinimumWidth(thirdLeast_);
    if (!specs)
        vtCopyableAddress(third_, address);
}

void DeviceHeader::refresh()
{
    const RouterConnection &connection = controller_.connection();
    const RouterState &state = controller_.state();
    const std::optional<QString> specs = DeviceHeaderText::specs(controller_);
    const QString address = specs ? QString() : DeviceHeaderText::address(connection);
    const QString tag = RecordPrefixFill::fileSafe(connection.position);
    const QString model = DeviceHeaderText::model(connection, state);
    const QString spoken = controller_.status().spokenDescription(false);
    // The identity part is costly to restyle and changes rarely; a level switch only touches the
    // third line.
    const QString identity = connection.name + QChar(1) + tag + QChar(1) +
        DeviceHeaderText::vendorSymbol(connection) + QChar(1) + model + QChar(1) +
        (specs ? QStringLiteral("specs") : address) + QChar(1) + QString::number(state.sources.size()) +
        QChar(1) + QString::number(state.destinations.size()) + QChar(1) +
        QString::number(state.levels.size());
    const QString third = specs.value_or(address);
    if (identity == lastFacts_ && third == thirdText_ && spoken == lastSpoken_)
        return;
    ++refreshes_;
    const bool reshaped = identity != lastFacts_ || spoken != lastSpoken_;
    if (identity != lastFacts_) {
        lastFacts_ = identity;
        restyle(specs.has_value(), address, tag, model);
    }
    if (third != thirdText_) {
        thirdText_ = third;
        third_->setVisible(!third.isEmpty());
        third_->setText(third);
    }
    if (spoken != lastSpoken_) {
        lastSpoken_ = spoken;
        pill_->setStatus(controller_.status());
    }
    if (reshaped) {
        updateGeometry();
        arrange(fitting(width()));
    }
    fitTitles();
}

int DeviceHeader::tagWidth() const
{
    return tag_->isHidden() ? 0 : 6 + tag_->sizeHint().width();
}

// The titles whole: the name with its tag, the model, and the third line at its widest form.
int DeviceHeader::titlesWidth() const
{
    const QFontMetrics nameMetrics(name_->font());
    const QFontMetrics modelMetrics(model_->font());
    const int third = third_->isHidden()
        ? 0
        : std::max(third_->minimumWidth(), QFontMetrics(third_->font()).horizontalAdvance(thirdText_));
    return std::max({nameMetrics.horizontalAdvance(controller_.connection().name) + tagWidth(),
                     modelMetrics.horizontalAdvance(modelText_), third});
}

// Everything beside the titles; the status pill keeps its word in both forms, so the operator
// reads the state at every width.
int DeviceHeader::chromeWidth(bool compact) const
{
    const int spacing = compact ? 10 : 14;
    int width = 2 * insetX + symbol_->width() + (compact ? 8 : 16) + pill_->sizeHint().width() + 3 * spacing;
    if (identify_)
        width += spacing + (compact ? 30 : identify_->sizeHint().width());
    return width;
}

int DeviceHeader::naturalWidth(bool compact) const
{
    return chromeWidth(compact) + titlesWidth();
}

DeviceHeader::Arrangement DeviceHeader::fitting(int width) const
{
    const int natural = naturalWidth(false);
    if (std::max(natural, int(leastWidth * TypeScale::shared().factor())) <= width)
        return Arrangement::widened;
    if (natural <= width)
        return Arrangement::natural;
    return Arrangement::compact;
}

void DeviceHeader::arrange(Arrangement next)
{
    const bool compact = next == Arrangement::compact;
    arrangement_ = next;
    row_->setSpacing(compact ? 10 : 14);
    gap_->changeSize(compact ? 8 : 16, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    if (identify_) {
        identify_->setVisible(!compact);
        identifyCompact_->setVisible(compact);
    }
    row_->invalidate();
}

QSize DeviceHeader::sizeHint() const
{
    const int natural = naturalWidth(false);
    const int height = std::max(int(capsuleHeight * TypeScale::shared().factor()), row_->sizeHint().height());
    return QSize(std::max(natural, leastWidth), height);
}

// Compact, with the titles cut to a few characters each: their whole texts are then the tooltip.
QSize DeviceHeader::minimumSizeHint() const
{
    const int titles = std::min(titlesWidth(), int(leastTitles * TypeScale::shared().factor()) + tagWidth());
    return QSize(chromeWidth(true) + titles, sizeHint().height());
}

void DeviceHeader::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const Arrangement next = fitting(width());
    if (next != arrangement_)
        arrange(next);
    fitTitles();
}

// The titles share the room the rest of the row leaves them; a title wider than that ends in an
// ellipsis, and the strip's tooltip then gives every title whole.
void DeviceHeader::fitTitles()
{
    const int room = titlesRoom();
    const QString name = controller_.connection().name;
    const QString shownName = QFontMetrics(name_->font()).elidedText(name, Qt::ElideRight, room - tagWidth());
    if (shownName != name_->text())
        name_->setText(shownName);
    const QString shownThird = QFontMetrics(third_->font()).elidedText(thirdText_, Qt::ElideRight, room);
    if (shownThird != third_->text())
        third_->setText(shownThird);
    third_->setMinimumWidth(std::min(thirdLeast_, room));
    const bool modelCut = fitModelLines();
    const bool cut = shownName != name || shownThird != thirdText_ || modelCut;
    QStringList whole{name, modelText_};
    if (!thirdText_.isEmpty())
        whole << thirdText_;
    const QString tip = cut ? whole.join(u'\n') : QString();
    if (tip != toolTip())
        setToolTip(tip);
}

int DeviceHeader::titlesRoom() const
{
    return width() > 0 ? std::max(0, width() - chromeWidth(arrangement_ == Arrangement::compact))
                       : titlesWidth();
}

// A model that wraps gets the lines it needs at the width it was given, up to its two, so the
// strip grows to hold them instead of cutting them; on one line it ends in an ellipsis where the
// titles' room is short. Gives whether the model is shown cut.
bool DeviceHeader::fitModelLines()
{
    const int room = titlesRoom();
    const QString shown = model_->wordWrap()
        ? (model_->width() > 0 ? twoLines(modelText_, model_->font(), std::min(model_->width(), room))
                               : modelText_)
        : QFontMetrics(model_->font()).elidedText(modelText_, Qt::ElideRight, room);
    if (shown != model_->text())
        model_->setText(shown);
    const bool cut = shown.endsWith(QChar(0x2026)) && !modelText_.endsWith(QChar(0x2026));
    const int least = model_->wordWrap() && model_->width() > 0
        ? std::min(model_->maximumHeight(), model_->heightForWidth(model_->width()))
        : 0;
    if (least != model_->minimumHeight()) {
        model_->setMinimumHeight(std::max(0, least));
        updateGeometry();
    }
    return cut;
}

// The capsule is drawn once per size, pixel ratio and scheme: its antialiased fill and stroke cost
// far more than copying the result under texts that change, such as a level switch's third line.
void DeviceHeader::paintEvent(QPaintEvent *)
{
    const DesignEnv env = DesignEnv::current();
    const QColor fill = env.color(SystemColor::windowBackground, 0.85);
    const QColor edge = env.color(SystemColor::separator, 0.6);
    const double ratio = devicePixelRatioF();
    const QString key = QStringLiteral("%1x%2@%3 %4 %5")
                            .arg(width())
                            .arg(height())
                            .arg(ratio)
                            .arg(fill.name(QColor::HexArgb), edge.name(QColor::HexArgb));
    if (key != capsuleKey_) {
        capsuleKey_ = key;
        capsule_ = QPixmap((QSizeF(size()) * ratio).toSize());
        capsule_.setDevicePixelRatio(ratio);
        capsule_.fill(Qt::transparent);
        QPainter c(&capsule_);
        c.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = box.height() / 2;
        c.setBrush(fill);
        c.setPen(QPen(edge, 1));
        c.drawRoundedRect(box, radius, radius);
    }
    QPainter(this).drawPixmap(0, 0, capsule_);
}

#include "moc_DeviceHeader.cpp"
