#include "ui/design/DesignModifiers.h"

#include "ui/design/AccessibilitySettings.h"
#include "ui/design/Contrast.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTButtonLook.h"
#include "ui/design/VTColor.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QToolButton>

VTSymbolPixmap::VTSymbolPixmap(QLabel *label, const QString &symbol, int side, const ThemedColor &tint)
    : QObject(label)
    , label_(label)
    , symbol_(symbol)
    , side_(side)
    , tint_(tint)
{
    followAppearance(this, [this] { apply(); });
}

void VTSymbolPixmap::apply()
{
    label_->setPixmap(SymbolIcon::pixmap(symbol_, side_, tint_.current(), label_->devicePixelRatioF()));
}

void vtSymbolPixmap(QLabel *label, const QString &symbol, int side, const ThemedColor &tint)
{
    for (VTSymbolPixmap *old : label->findChildren<VTSymbolPixmap *>(Qt::FindDirectChildrenOnly))
        delete old;
    new VTSymbolPixmap(label, symbol, side, tint);
}

void vtStatusInk(QWidget *view, SystemColor hue)
{
    vtForeground(view, ThemedColor::ink(hue));
}

void vtFootnoteStyle(QLabel *label)
{
    label->setFont(Font::vtFootnote());
    label->setWordWrap(true);
    // As tall as its lines at the width it is given: a policy without height-for-width would hold
    // it at the height of a guessed width, cutting lines in a narrow column.
    QSizePolicy policy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    label->setSizePolicy(policy);
    vtForeground(label, SystemColor::secondaryLabel);
}

void vtLegendStyle(QLabel *label, std::optional<SystemColor> tint)
{
    QFont font = Font::scaled(9, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.7);
    label->setFont(font);
    if (!tint) {
        vtForeground(label, SystemColor::tertiaryLabel);
        return;
    }
    // A tint the small bold type cannot be read in on the window's ground keeps its hue and is
    // taken just far enough toward the text's contrast.
    vtForeground(label, [hue = *tint](const DesignEnv &env) {
        return Contrast::readableOn(env.color(hue), env.color(SystemColor::windowBackground));
    });
}

QString vtLiteralMnemonics(QString text)
{
    return text.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

void vtPlainMessage(QMessageBox *box)
{
    box->setTextFormat(Qt::PlainText);
    for (QLabel *label : box->findChildren<QLabel *>())
        label->setTextFormat(Qt::PlainText);
}

void vtConfirmButton(QPushButton *button)
{
    button->setAutoDefault(true);
    button->setDefault(true);
}

VTCard::VTCard(QWidget *view, qreal radius)
    : QObject(view)
    , radius_(radius)
{
    view->installEventFilter(this);
    view->update();
}

void VTCard::paint(QPainter &painter, const QRectF &rect, qreal radius, const DesignEnv &env)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(rect, radius, radius);
    painter.fillPath(shape, env.color(SystemColor::controlBackground, 0.55));
    QPen border(env.color(SystemColor::separator, 0.7), 1, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    border.setMiterLimit(10);
    painter.setPen(border);
    painter.setBrush(Qt::NoBrush);
    const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inner, std::max(0.0, radius - 0.5), std::max(0.0, radius - 0.5));
    painter.restore();
}

bool VTCard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint) {
        auto *view = static_cast<QWidget *>(watched);
        QPainter painter(view);
        paint(painter, QRectF(view->rect()), radius_, DesignEnv::current());
    }
    return false;
}

void vtCard(QWidget *view, qreal radius)
{
    new VTCard(view, radius);
}

void routerBackdrop(QWidget *view)
{
    view->setBackgroundRole(QPalette::Window);
    view->setAutoFillBackground(true);
}

CopyableAddress::CopyableAddress(QLabel *label, const QString &address)
    : QObject(label)
    , address_(address)
{
    if (!isCopyable(address)) {
        label->setTextInteractionFlags(Qt::NoTextInteraction);
        label->setContextMenuPolicy(Qt::DefaultContextMenu);
        return;
    }
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(label, &QWidget::customContextMenuRequested, this, [this, label](const QPoint &at) {
        QMenu *menu = makeMenu(label);
        menu->setAttribute(Qt::WA_DeleteOnClose);
        menu->popup(label->mapToGlobal(at));
    });
}

bool CopyableAddress::isCopyable(const QString &address)
{
    // The texts a device header shows in place of an address: a simulated device, a device
    // inside this computer, a device without an address.
    return !address.isEmpty() && address != u"Demo" && address != u"This computer" &&
        address != u"No address";
}

QMenu *CopyableAddress::makeMenu(QWidget *parent) const
{
    return menuFor(address_, parent);
}

QMenu *CopyableAddress::menuFor(const QString &address, QWidget *parent)
{
    if (!isCopyable(address))
        return nullptr;
    auto *menu = new QMenu(parent);
    QAction *action = menu->addAction(SymbolIcon::icon(QStringLiteral("doc.on.doc")),
                                      vtLiteralMnemonics(QStringLiteral("Copy ") + address));
    connect(action, &QAction::triggered, menu, [address] {
        QClipboard *clipboard = QApplication::clipboard();
        clipboard->clear();
        clipboard->setText(address);
    });
    return menu;
}

QWidget *vtSymbolLine(const QString &symbol, QLabel *label, SystemColor colour)
{
    auto *row = new QWidget(label->parentWidget());
    auto *line = new QHBoxLayout(row);
    // The label's own margins frame the whole line, so the symbol sits level with its first line.
    line->setContentsMargins(label->contentsMargins());
    label->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    const QFontMetrics metrics(label->font());
    auto *view = new SymbolView(symbol, metrics.height() - 2, colour, row);
    line->addWidget(view, 0, Qt::AlignTop);
    line->addWidget(label, 1);
    return row;
}

void vtCopyableAddress(QLabel *label, const QString &address)
{
    for (CopyableAddress *old : label->findChildren<CopyableAddress *>(Qt::FindDirectChildrenOnly))
        delete old;
    new CopyableAddress(label, address);
}

namespace {

const char *glassSourceIcon = "_vt_glassSourceIcon";
const char *glassInkedIcon = "_vt_glassInkedIcon";
const char *glassInk = "_vt_glassInk";

QPixmap inked(QPixmap pixmap, const QColor &color)
{
    QPainter painter(&pixmap);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(pixmap.rect(), color);
    return pixmap;
}

// The bordered styles draw a button's symbol in the colour of its text. The symbol the view gave
// is kept, so that a restyle or a scheme switch inks it afresh rather than inking the ink. A
// restyle that changes neither the drawing nor its colours keeps the inked icon: views restyle on
// every state change, and each new icon's pixmaps would stay in the pixmap cache after it.
void inkIcon(QAbstractButton *button)
{
    const QIcon inkedBefore = button->property(glassInkedIcon).value<QIcon>();
    QIcon source = button->icon();
    if (!inkedBefore.isNull() && source.cacheKey() == inkedBefore.cacheKey())
        source = button->property(glassSourceIcon).value<QIcon>();
    if (source.isNull())
        return;
    const QPixmap drawn = source.pixmap(button->iconSize(), button->devicePixelRatioF());
    const QPalette &palette = button->palette();
    const QColor normal = palette.color(QPalette::Active, QPalette::ButtonText);
    const QColor disabled = palette.color(QPalette::Disabled, QPalette::ButtonText);
    const QString ink =
        QStringLiteral("%1 %2 %3").arg(drawn.cacheKey()).arg(normal.rgba()).arg(disabled.rgba());
    button->setProperty(glassSourceIcon, QVariant::fromValue(source));
    if (!inkedBefore.isNull() && button->property(glassInk).toString() == ink) {
        if (button->icon().cacheKey() != inkedBefore.cacheKey())
            button->setIcon(inkedBefore);
        return;
    }
    QIcon icon;
    icon.addPixmap(inked(drawn, normal), QIcon::Normal);
    icon.addPixmap(inked(drawn, disabled), QIcon::Disabled);
    button->setIcon(icon);
    button->setProperty(glassInkedIcon, QVariant::fromValue(icon));
    button->setProperty(glassInk, ink);
}

// A follower that restyles the button on every scheme change; the earlier one of the same name
// goes, so followers do not pile up when views restyle their buttons on every state change.
void followStyle(QAbstractButton *button, const QString &name, const std::function<void()> &apply)
{
    qDeleteAll(button->findChildren<QObject *>(name, Qt::FindDirectChildrenOnly));
    auto *follower = new QObject(button);
    follower->setObjectName(name);
    followAppearance(follower, apply);
}

void fillPalette(QAbstractButton *button, const QColor &tint)
{
    QPalette palette = button->palette();
    const QColor white = SystemColors::current(SystemColor::white);
    const QColor fill = vtProminentFill(tint);
    palette.setColor(QPalette::Button, fill);
    palette.setColor(QPalette::ButtonText, white);
    // A button that cannot act must not look ready to: disabled, its fill fades toward the
    // window and its label dims, still to be read.
    const QColor faded = VTColor::mixOklab(fill, SystemColors::current(SystemColor::windowBackground), 0.6);
    palette.setColor(QPalette::Disabled, QPalette::Button, faded);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText, Contrast::unavailableInk(white, faded));
    button->setPalette(palette);
    inkIcon(button);
}

// A label in `hue` taken just far enough from the button's fill to be read on it. A fill the view
// gave stays; otherwise the scheme's, which a scheme switch may not have handed the button yet.
void tintPalette(QAbstractButton *button, const QColor &hue)
{
    QPalette palette = button->palette();
    const QColor ink = palette.isBrushSet(QPalette::Active, QPalette::Button)
        ? Contrast::readableOn(hue, palette.color(QPalette::Active, QPalette::Button))
        : vtTintedLabel(hue);
    palette.setColor(QPalette::ButtonText, ink);
    palette.setColor(QPalette::Disabled, QPalette::ButtonText,
                     SystemColors::current(SystemColor::tertiaryLabel));
    button->setPalette(palette);
    inkIcon(button);
}

} // namespace

void vtGlassButtonStyle(QWidget *view, bool prominent, std::optional<SystemColor> tint)
{
    QList<QAbstractButton *> buttons = view->findChildren<QAbstractButton *>();
    if (auto *button = qobject_cast<QAbstractButton *>(view))
        buttons.prepend(button);
    for (QAbstractButton *button : buttons) {
        if (auto *tool = qobject_cast<QToolButton *>(button))
            tool->setAutoRaise(false);
        followStyle(button, QStringLiteral("vtGlassStyle"), [button, prominent, tint] {
            const QColor hue = SystemColors::current(tint.value_or(SystemColor::accent));
            if (prominent) {
                fillPalette(button, hue);
                return;
            }
            tintPalette(button, hue);
        });
    }
}

QColor vtProminentFill(const QColor &tint)
{
    return Contrast::readableFill(tint, SystemColors::current(SystemColor::white), Contrast::text * 1.1);
}

QColor vtChosenFill()
{
    const QColor accent = SystemColors::current(SystemColor::accent);
    QColor hint = SystemColors::current(SystemColor::white);
    hint.setAlphaF(0.7f);
    QColor fill = accent;
    for (int step = 1; step <= 50 && Contrast::ratio(Contrast::over(hint, fill), fill) < Contrast::text * 1.2;
         ++step)
        fill = VTColor::mixOklab(accent, Qt::black, step / 50.0);
    return fill;
}

QColor vtTintedLabel(const QColor &hue)
{
    const QPalette scheme = SystemColors::palette(ThemeManager::shared().scheme(),
                                                  AccessibilitySettings::shared().increasedContrast());
    return Contrast::readableOn(hue, scheme.color(QPalette::Button));
}

void vtFilledButton(QAbstractButton *button, const QColor &tint)
{
    if (button->property("vtFill") == QVariant(tint))
        return;
    button->setProperty("vtFill", tint);
    fillPalette(button, tint);
}

void vtDestructiveButton(QAbstractButton *button)
{
    button->setProperty("destructive", true);
    followStyle(button, QStringLiteral("vtDestructiveStyle"), [button] {
        tintPalette(button, VTColor::ink(VTColor::fault, ThemeManager::shared().scheme()));
    });
}

void vtDestructiveAction(QAction *action)
{
    action->setProperty("destructive", true);
}

bool vtIsDestructive(const QObject *control)
{
    return control->property("destructive").toBool();
}

void vtNoMenuIndicator(QAbstractButton *button)
{
    button->setProperty(VTButtonLook::noMenuIndicator, true);
    button->updateGeometry();
}

#include "moc_DesignModifiers.cpp"
