#include "ui/feedback/KindPicker.h"

#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/VTColor.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int margin = 10;
constexpr int symbolFrame = 26;
} // namespace

KindTile::KindTile(ReportKind kind, QWidget *parent)
    : QAbstractButton(parent)
    , kind_(kind)
{
    setCheckable(true);
    setAutoExclusive(true);
    setFocusPolicy(Qt::StrongFocus);
    setText(title(kind));
    setAccessibleName(title(kind));
    setAccessibleDescription(subtitle(kind));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QString KindTile::title(ReportKind kind)
{
    static const QString titles[] = {"Report a Bug", "Suggest a Feature", "General Feedback",
                                     "Performance Problem"};
    return titles[int(kind)];
}

QString KindTile::subtitle(ReportKind kind)
{
    static const QString subtitles[] = {"Something went wrong", "An idea for the app",
                                        "Comments, layout, workflow", "Slow, frozen or heavy"};
    return subtitles[int(kind)];
}

QString KindTile::symbol(ReportKind kind)
{
    static const QString symbols[] = {"ladybug", "lightbulb", "bubble.left.and.text.bubble.right",
                                      "gauge.with.dots.needle.67percent"};
    return symbols[int(kind)];
}

QSize KindTile::sizeHint() const
{
    const QFontMetrics body(Font::vtBodyEmphasis());
    const QFontMetrics foot(Font::vtFootnote());
    const int width = margin * 2 + symbolFrame + 10 +
        std::max(body.horizontalAdvance(title(kind_)), foot.horizontalAdvance(subtitle(kind_)));
    return {width, std::max(28, margin * 2 + body.height() + 2 + foot.height())};
}

void KindTile::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool selected = isChecked();
    const QColor accent = SystemColors::current(SystemColor::accent);
    const QRectF frame = QRectF(rect()).adjusted(1, 1, -1, -1);
    QPainterPath shape;
    shape.addRoundedRect(frame, 10, 10);
    painter.fillPath(shape,
                     selected
                         ? VTColor::withAlpha(accent, 0.14)
                         : VTColor::withAlpha(SystemColors::current(SystemColor::quaternaryLabel), 0.35));
    const QColor border = selected ? VTColor::withAlpha(accent, 0.7)
                                   : VTColor::withAlpha(SystemColors::current(SystemColor::separator), 0.7);
    painter.setPen(QPen(border, selected ? 2 : 1));
    painter.drawPath(shape);
    if (hasFocus()) {
        painter.setPen(QPen(accent, 1, Qt::DotLine));
        painter.drawRoundedRect(frame.adjusted(3, 3, -3, -3), 8, 8);
    }
    const QFont bodyFont = Font::vtBodyEmphasis();
    const QFontMetrics body(bodyFont);
    const QRectF symbolRect(margin, margin, symbolFrame, body.height() + 2);
    SymbolIcon::paint(painter, symbolRect, symbol(kind_),
                      selected ? accent : SystemColors::current(SystemColor::secondaryLabel));
    const int textX = margin + symbolFrame + 10;
    painter.setFont(bodyFont);
    painter.setPen(SystemColors::current(SystemColor::label));
    painter.drawText(QRect(textX, margin, width() - textX - margin, body.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     body.elidedText(title(kind_), Qt::ElideRight, width() - textX - margin));
    const QFont footFont = Font::vtFootnote();
    painter.setFont(footFont);
    painter.setPen(SystemColors::current(SystemColor::secondaryLabel));
    painter.drawText(QRect(textX, margin + body.height() + 2, width() - textX - margin, height()),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, subtitle(kind_));
}

KindPicker::KindPicker(ReportKind kind, bool phone, QWidget *parent)
    : QWidget(parent)
    , kind_(kind)
{
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 2, 0, 2);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(phone ? 8 : 10);
    const int columns = phone ? 1 : 2;
    for (const ReportKind each : reportKindNames.allCases()) {
        auto *tile = new KindTile(each, this);
        tiles_[size_t(each)] = tile;
        tile->setChecked(each == kind);
        grid->addWidget(tile, int(each) / columns, int(each) % columns);
        connect(tile, &QAbstractButton::clicked, this, [this, each] {
            setKind(each);
            Q_EMIT chosen(each);
        });
    }
}

void KindPicker::setKind(ReportKind kind)
{
    kind_ = kind;
    tiles_[size_t(kind)]->setChecked(true);
}
