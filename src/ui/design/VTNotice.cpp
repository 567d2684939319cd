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

VTNotice::VTNotice(Level level, const QString &title, const std::optional<QString> &detail,
                   const std::optional<QString> &symbol, QWidget *trailing, QWidget *parent)
    : QWidget(parent)
    , level_(level)
    , symbol_(new SymbolView(symbol.value_or(symbolOf(level)), TypeScale::shared().pixelSize(TextStyle::body),
                             hueOf(level), this))
    , title_(new QLabel(title, this))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(10, 10, 10, 10);
    row->setSpacing(10);
    followAppearance(symbol_, [this] {
        symbol_->setFixedColor(VTColor::ink(hueOf(level_), ThemeManager::shared().scheme()));
    });
    row->addWidget(symbol_, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_->setFont(Font::vtBodyEmphasis());
    title_->setWordWrap(true);
    title_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Minimum);
    followAppearance(title_, [this] {
        QPalette palette = title_->palette();
        palette.setColor(QPalette::WindowText, SystemColors::current(SystemColor::label));
        title_->setPalette(palette);
    });
    texts->addWidget(title_);
    if (detail) {
        detail_ = new QLabel(*detail, this);
        vtFootnoteStyle(detail_);
        texts->addWidget(detail_);
    }
    row->addLayout(texts, 1);
    if (trailing)
        row->addWidget(trailing, 0, Qt::AlignVCenter);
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
