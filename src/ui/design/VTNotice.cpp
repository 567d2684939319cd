#include "ui/design/VTNotice.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolView.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace {

// The widget at the top of a column, lowered by `drop`.
QVBoxLayout *droppedBy(QWidget *widget, int drop)
{
    auto *column = new QVBoxLayout;
    column->setSpacing(0);
    column->addSpacing(drop);
    column->addWidget(widget);
    column->addStretch(1);
    return column;
}

} // namespace

VTNotice::VTNotice(Level level, const QString &title, const std::optional<QString> &detail,
                   const std::optional<QString> &symbol, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
    , level_(level)
    , symbol_(new SymbolView(symbol.value_or(symbolOf(level)), TypeScale::shared().pixelSize(TextStyle::body),
                             hueOf(level), this))
    , title_(new QLabel(title, this))
{
    // The symbol, the title's first line and the trailing control share one baseline; the row sits
    // in the middle of whatever height the notice is given.
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(0);
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    followAppearance(symbol_, [this] {
        symbol_->setFixedColor(VTColor::ink(hueOf(level_), ThemeManager::shared().scheme()));
    });

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(Font::vtBodyEmphasis());
    title_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    title_->setWordWrap(true);
    QSizePolicy wraps(QSizePolicy::Ignored, QSizePolicy::Minimum);
    wraps.setHeightForWidth(true);
    title_->setSizePolicy(wraps);
    followAppearance(title_, [this] {
        QPalette palette = title_->palette();
        palette.setColor(QPalette::WindowText, SystemColors::current(SystemColor::label));
        title_->setPalette(palette);
    });
    texts->addWidget(title_);
    if (detail) {
        detail_ = new QLabel(*detail, this);
        detail_->setTextFormat(Qt::PlainText);
        vtFootnoteStyle(detail_);
        texts->addWidget(detail_);
    }
    const int titleBaseline = title_->fontMetrics().ascent();
    // A symbol stands on the baseline; a control's text sits in its middle.
    const int symbolBaseline = symbol_->sizeHint().height();
    const int trailingBaseline = trailing
        ? (trailing->sizeHint().height() - trailing->fontMetrics().height()) / 2 +
            trailing->fontMetrics().ascent()
        : 0;
    const int baseline = std::max({titleBaseline, symbolBaseline, trailingBaseline});
    row->addLayout(droppedBy(symbol_, baseline - symbolBaseline));
    texts->insertSpacing(0, baseline - titleBaseline);
    texts->addStretch(1);
    row->addLayout(texts, 1);
    if (trailing)
        row->addLayout(droppedBy(trailing, baseline - trailingBaseline));
    outer->addStretch(1);
    outer->addLayout(row);
    outer->addStretch(1);
}

QString VTNotice::symbolOf(Level level)
{
    return level == Level::warning ? QStringLiteral("exclamationmark.triangle.fill")
                                   : QStringLiteral("xmark.octagon.fill");
}

SystemColor VTNotice::hueOf(Level level)
{
    return level == Level::warning ? SystemColor::orange : SystemColor::red;
}

void VTNotice::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignEnv env = DesignEnv::current();
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), 10, 10);
    painter.fillPath(shape, env.color(hueOf(level_), 0.14));
    painter.setPen(QPen(env.color(hueOf(level_), 0.45), 1));
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 9.5, 9.5);
}

#include "moc_VTNotice.cpp"
