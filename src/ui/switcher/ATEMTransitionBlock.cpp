/*
 * Emits a command string for each press and paints the four buttons from the reported settings.
 * The children have no layout manager: resizeEvent() picks one of two arrangements from the height
 * alone, and place() then sets each geometry by hand. The size hints use the same measurements as
 * place(), so spacing or button height has to change in both together. show() also records the
 * preview state, which the next PREV press needs.
 */
#include "ui/switcher/ATEMTransitionBlock.h"

#include "ui/design/Font.h"
#include "ui/design/SystemColor.h"
#include "ui/switcher/SwitcherButton.h"
#include "ui/switcher/SwitcherLooks.h"
#include "ui/switcher/SwitcherReadings.h"

#include <QLabel>
#include <QResizeEvent>

namespace {
constexpr int columnWidth = 96;
constexpr int blockWidth = 200;
constexpr int blockSpacing = 8;
} // namespace

ATEMTransitionBlock::ATEMTransitionBlock(QWidget *parent)
    : QWidget(parent)
    , heading_(SwitcherLooks::eyebrow(tr("TRANSITION"), 9, this, 0.7))
{
    const QFont font = Font::scaled(12, QFont::Bold);
    const int height = QFontMetrics(font).height() + 24;
    auto make = [&](const QString &title, const QString &value) {
        auto *button = new SwitcherButton(title, font, QSize(0, height), this);
        // An empty value leaves the button without a fixed command; PREV uses this because its
        // command depends on the state at the time of the press.
        if (!value.isEmpty())
            connect(button, &QAbstractButton::clicked, this, [this, value] { Q_EMIT command(value); });
        return button;
    };
    cut_ = make(tr("CUT"), QStringLiteral("cut"));
    auto_ = make(tr("AUTO"), QStringLiteral("auto"));
    ftb_ = make(tr("FTB"), QStringLiteral("ftb"));
    prev_ = make(tr("PREV"), QString());
    connect(prev_, &QAbstractButton::clicked, this, [this] {
        // Asks for the opposite of the last reported state. previewOn_ changes only in show(), so
        // two presses before a new report send the same command twice.
        Q_EMIT command(QStringLiteral("prevtrans:") +
                       (previewOn_ ? QStringLiteral("off") : QStringLiteral("on")));
    });
    heading_->setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void ATEMTransitionBlock::show(const QMap<QString, QString> &settings, bool hotSwitching, bool connected)
{
    using namespace SwitcherReadings;
    cut_->setText(hotSwitching ? tr("CUT · HOT") : tr("CUT"));
    cut_->setAccessibleName(cut_->text());
    cut_->setLook(SwitcherLooks::transition(SystemColor::red, hotSwitching));
    auto_->setLook(SwitcherLooks::transition(SystemColor::blue, false));
    const bool faded = flag(settings, QStringLiteral("ftb.active"));
    ftb_->setText(faded ? tr("FTB ON") : tr("FTB"));
    ftb_->setAccessibleName(ftb_->text());
    SwitcherButton::Look ftb =
        SwitcherLooks::transition(faded ? SystemColor::red : SystemColor::tertiaryLabel, faded);
    // The button is dimmed while the fade is still running, whether or not it already counts as
    // active.
    ftb.opacity = flag(settings, QStringLiteral("ftb.transitioning")) ? 0.55 : 1;
    ftb_->setLook(ftb);
    previewOn_ = flag(settings, QStringLiteral("transition.preview"));
    prev_->setLook(SwitcherLooks::transition(SystemColor::orange, previewOn_));
    for (SwitcherButton *button : {cut_, auto_, ftb_, prev_})
        button->setEnabled(connected);
}

int ATEMTransitionBlock::columnHeight() const
{
    // One gap precedes each of the four buttons. With a heading 12 high and buttons 40 high this
    // gives 12 + 4 * 48 = 204, exactly the bottom edge of the last button in place(); the two rows
    // of blockHeight() give 12 + 2 * 48 = 108.
    return heading_->sizeHint().height() + 4 * (cut_->sizeHint().height() + blockSpacing);
}

int ATEMTransitionBlock::blockHeight() const
{
    return heading_->sizeHint().height() + 2 * (cut_->sizeHint().height() + blockSpacing);
}

QSize ATEMTransitionBlock::sizeHint() const
{
    // The preferred height stays that of the column even while the block is showing, so a layout
    // with room to spare can bring the column back.
    return {column_ ? columnWidth : blockWidth, columnHeight()};
}

QSize ATEMTransitionBlock::minimumSizeHint() const
{
    // The minimum is the height of the block in both arrangements; asking for the column's height
    // here would stop a layout from ever shrinking the widget into the block.
    return {column_ ? columnWidth : blockWidth, blockHeight()};
}

void ATEMTransitionBlock::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    const bool column = event->size().height() >= columnHeight();
    if (column != column_) {
        column_ = column;
        // The two arrangements differ in width, so the parent layout has to read the hints again.
        // Width plays no part in the choice above, so the new width alone cannot flip it back.
        updateGeometry();
    }
    place();
}

void ATEMTransitionBlock::place()
{
    const int width = column_ ? columnWidth : blockWidth;
    const int x0 = (this->width() - width) / 2;
    const int headingHeight = heading_->sizeHint().height();
    heading_->setGeometry(x0, 0, width, headingHeight);
    const int buttonHeight = cut_->sizeHint().height();
    int y = headingHeight + blockSpacing;
    if (column_) {
        for (SwitcherButton *button : {cut_, auto_, ftb_, prev_}) {
            button->setGeometry(x0, y, width, buttonHeight);
            y += buttonHeight + blockSpacing;
        }
        return;
    }
    // (200 - 8) / 2 = 96, so a button in the block is as wide as one in the column.
    const int half = (width - blockSpacing) / 2;
    cut_->setGeometry(x0, y, half, buttonHeight);
    auto_->setGeometry(x0 + half + blockSpacing, y, half, buttonHeight);
    y += buttonHeight + blockSpacing;
    ftb_->setGeometry(x0, y, half, buttonHeight);
    prev_->setGeometry(x0 + half + blockSpacing, y, half, buttonHeight);
}

#include "moc_ATEMTransitionBlock.cpp"
