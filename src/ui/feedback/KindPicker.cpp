#include "ui/feedback/KindPicker.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/EnvScope.h"
#include "ui/design/FocusRing.h"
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
    if (FocusRing::shows(this))
        FocusRing::paint(painter, QRectF(rect()), 11, DesignEnv::current());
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

KindPicker::KindPicker(ReportKind kind, QWidget *parent)
    : QWidget(parent)
    , kind_(kind)
    , grid_(new QGridLayout(this))
    , phone_(new EnvWatcher(this, EnvKey::vtPhoneLayout))
{
    grid_->setContentsMargins(0, 2, 0, 2);
    grid_->setHorizontalSpacing(10);
    for (const ReportKind each : reportKindNames.allCases()) {
        auto *tile = new KindTile(each, this);
        tiles_[size_t(each)] = tile;
        tile->setChecked(each == kind);
        connect(tile, &QAbstractButton::clicked, this, [this, each] {
            setKind(each);
            Q_EMIT chosen(each);
        });
    }
    arrange(phone_->value().toBool());
    connect(phone_, &EnvWatcher::changed, this, [this](const QVariant &value) { arrange(value.toBool()); });
}

void KindPicker::showEvent(QShowEvent *event)
{
    // The form is built before it is placed in its window: the layout in force is known here.
    arrange(EnvScope::vtPhoneLayout(this));
    QWidget::showEvent(event);
}

void KindPicker::arrange(bool phone)
{
    const int columns = phone ? 1 : 2;
    if (columns == columns_)
        return;
    columns_ = columns;
    for (KindTile *tile : tiles_)
        grid_->removeWidget(tile);
    grid_->setVerticalSpacing(phone ? 8 : 10);
    for (const ReportKind each : reportKindNames.allCases())
        grid_->addWidget(tiles_[size_t(each)], int(each) / columns, int(each) % columns);
    // A grid keeps the stretch of a column it no longer fills.
    grid_->setColumnStretch(0, 1);
    grid_->setColumnStretch(1, phone ? 0 : 1);
}

void KindPicker::setKind(ReportKind kind)
{
    kind_ = kind;
    tiles_[size_t(kind)]->setChecked(true);
}

#include "moc_KindPicker.cpp"
