/*
 * Lays out and paints one row: symbol, title, wrapped detail and a state mark at the right edge.
 * lines() is the single place where widths are divided; the size hints, heightForWidth() and
 * paintEvent() all go through it, so the height the layout grants is the height the text is
 * painted in. New values and text size changes therefore call updateGeometry() as well as
 * update(), while an appearance change needs a repaint alone. The state reaches the eye as a mark
 * and assistive technologies as the words from spoken().
 */
#include "ui/deck/ConnectorRow.h"

#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"

#include <QPainter>

#include <cmath>

namespace {
constexpr int connectorSymbol = 16;
constexpr int connectorGap = 8;
constexpr int connectorRowHeight = 26;
// Measuring in lines() and drawing in paintEvent() share these flags; with different ones the text
// could wrap at other places than the height was worked out for.
constexpr int detailFlags = Qt::AlignRight | Qt::AlignVCenter | Qt::TextWordWrap;
} // namespace

ConnectorRow::ConnectorRow(const Values &values, QWidget *parent)
    : QWidget(parent)
    , values_(values)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // Without this flag in the policy a layout would not ask heightForWidth(), and a wrapped
    // detail would be cut.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // The value goes first: naming the row makes its accessible element, which reads it then.
    DesignAccessibility::setValue(this, spoken(values_.state, values_.detail));
    setAccessibleName(values_.title);
    followAppearance(this, [this] { update(); });
    connect(&TypeScale::shared(), &TypeScale::changed, this, [this] {
        updateGeometry();
        update();
    });
}

void ConnectorRow::setValues(const Values &values)
{
    // Equal values end here, so repeated identical reports cost neither a layout pass nor a
    // repaint.
    if (values == values_)
        return;
    values_ = values;
    DesignAccessibility::setValue(this, spoken(values_.state, values_.detail));
    setAccessibleName(values_.title);
    // A longer or shorter detail may wrap to another number of lines, so the layout has to ask for
    // the height again.
    updateGeometry();
    update();
}

QString ConnectorRow::spoken(State state, const std::optional<QString> &detail)
{
    QString text;
    switch (state) {
    case State::live:
        text = QStringLiteral("connected");
        break;
    case State::idle:
        text = QStringLiteral("nothing detected");
        break;
    case State::unsaid:
        text = QStringLiteral("the deck has not reported this");
        break;
    case State::never:
        text = QStringLiteral("this deck never reports this");
        break;
    }
    // Joined with a comma: a live row with the detail "1080p25" is spoken as "connected, 1080p25".
    // A missing or empty detail leaves the state's words alone.
    if (detail && !detail->isEmpty())
        text += QStringLiteral(", ") + *detail;
    return text;
}

double ConnectorRow::coreSize()
{
    return TypeScale::shared().scaled(9, TextStyle::caption2);
}

double ConnectorRow::markWidth() const
{
    const double core = coreSize();
    if (values_.state != State::never)
        return core;
    // The dash is never narrower than the other marks, and never cut when its glyph is wider.
    return std::max(core, double(QFontMetricsF(Font::system(core)).horizontalAdvance(QStringLiteral("—"))));
}

// Where the title and the detail go at a given width: the title keeps one line and gives way to
// the detail down to half the room; the detail is what the deck said, so it wraps rather than
// being cut.
ConnectorRow::Lines ConnectorRow::lines(int width) const
{
    const QFontMetrics metrics(Font::vtBody());
    // What title and detail share once symbol, mark and two gaps are taken off: at width 300 with
    // a mark of 9 that is 300 - 16 - 8 - 9 - 8 = 259. Never negative, however narrow the row.
    const int room =
        std::max(0, width - connectorSymbol - connectorGap - int(std::ceil(markWidth())) - connectorGap);
    Lines lines{room, {}, std::max(connectorRowHeight, metrics.height() + 8)};
    if (!hasDetail())
        return lines;
    // Measured in fractions and rounded up: a whole-pixel width can fall short of what the text
    // needs, and the title would be cut although it fits.
    const int titleWidth = int(std::ceil(QFontMetricsF(Font::vtBody()).horizontalAdvance(values_.title))) + 1;
    // With 259 to share, a long title stops at 129 and the detail gets 259 - 129 - 8 = 122; a
    // short title takes what it needs and leaves the rest to the detail.
    lines.title = std::min(titleWidth, room / 2);
    const int detailWidth = std::max(1, room - lines.title - connectorGap);
    // The measuring box is tall enough not to limit the text, so the result's height is that of
    // all wrapped lines.
    lines.detail =
        metrics.boundingRect(QRect(0, 0, detailWidth, 1 << 20), detailFlags, *values_.detail).size();
    // The measured width is that of the longest wrapped line. The full column is put back so that
    // paintEvent() wraps in the same width as was measured here.
    lines.detail.setWidth(detailWidth);
    lines.height = std::max(lines.height, lines.detail.height() + 8);
    return lines;
}

QSize ConnectorRow::sizeHint() const
{
    const QFontMetrics metrics(Font::vtBody());
    int width = connectorSymbol + connectorGap + metrics.horizontalAdvance(values_.title) + 24 +
        int(std::ceil(markWidth())) + connectorGap;
    if (hasDetail())
        width += metrics.horizontalAdvance(*values_.detail) + connectorGap;
    // The preferred height is taken at the preferred width, where title and detail normally fit on
    // one line.
    return {width, lines(width).height};
}

QSize ConnectorRow::minimumSizeHint() const
{
    const int width = connectorSymbol + connectorGap + 80;
    // The height belongs to the preferred width, not to this narrow one; the taller height a
    // narrow row needs comes from heightForWidth().
    return {width, lines(sizeHint().width()).height};
}

bool ConnectorRow::hasHeightForWidth() const
{
    return true;
}

int ConnectorRow::heightForWidth(int width) const
{
    return lines(width).height;
}

void ConnectorRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignEnv env = DesignEnv::current();
    const bool never = values_.state == State::never;
    const QColor titleInk = env.color(never ? SystemColor::secondaryLabel : SystemColor::label);
    const QColor tertiary = env.color(SystemColor::tertiaryLabel);
    const double mid = height() / 2.0;
    SymbolIcon::paint(painter, QRectF(0, mid - connectorSymbol / 2.0, connectorSymbol, connectorSymbol),
                      values_.symbol, titleInk);

    const double core = coreSize();
    const double markSide = markWidth();
    // The mark's box stays coreSize() wide even if the dash is wider; the dash has its own box of
    // markSide below.
    const QRectF mark(width() - core, mid - core / 2, core, core);
    switch (values_.state) {
    case State::live:
        painter.setPen(Qt::NoPen);
        // A mark, not text: the status colour as it is.
        painter.setBrush(env.color(VTColor::online));
        painter.drawEllipse(mark);
        break;
    case State::idle:
    case State::unsaid: {
        QPen ring(tertiary, 1);
        if (values_.state == State::unsaid)
            ring.setDashPattern({2.0, 1.6});
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        // Inset by half the pen's width so that the ring's outer edge matches the filled disc of
        // the live state.
        painter.drawEllipse(mark.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    }
    case State::never:
        painter.setFont(Font::system(core));
        painter.setPen(tertiary);
        painter.drawText(QRectF(width() - markSide, 0, markSide, height()), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("—"));
        break;
    }

    painter.setFont(Font::vtBody());
    const QFontMetrics metrics = painter.fontMetrics();
    const Lines place = lines(width());
    const double left = connectorSymbol + connectorGap;
    if (hasDetail()) {
        // Rounded up just as in lines(), so symbol, title, detail and mark fill the width without
        // overlapping.
        const double right = width() - std::ceil(markSide) - connectorGap;
        painter.setPen(never ? tertiary : env.color(SystemColor::secondaryLabel));
        painter.drawText(QRectF(right - place.detail.width(), 0, place.detail.width(), height()), detailFlags,
                         *values_.detail);
    }
    painter.setPen(titleInk);
    painter.drawText(QRectF(left, 0, place.title, height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(values_.title, Qt::ElideRight, place.title));
}

#include "moc_ConnectorRow.cpp"
