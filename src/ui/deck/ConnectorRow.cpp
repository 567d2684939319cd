#include "ui/deck/ConnectorRow.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/TypeScale.h"
#include "ui/design/VTColor.h"

#include <QPainter>

namespace {
constexpr int connectorSymbol = 16;
constexpr int connectorGap = 8;
constexpr int connectorRowHeight = 26;
} // namespace

ConnectorRow::ConnectorRow(const Values &values, QWidget *parent)
    : QWidget(parent)
    , values_(values)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(values_.title);
    setAccessibleDescription(spoken(values_.state, values_.detail));
    followAppearance(this, [this] { update(); });
    connect(&TypeScale::shared(), &TypeScale::changed, this, [this] {
        updateGeometry();
        update();
    });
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
    if (detail && !detail->isEmpty())
        text += QStringLiteral(", ") + *detail;
    return text;
}

double ConnectorRow::coreSize()
{
    return TypeScale::shared().scaled(9, TextStyle::caption2);
}

QSize ConnectorRow::sizeHint() const
{
    const QFontMetrics metrics(Font::vtBody());
    int width = connectorSymbol + connectorGap + metrics.horizontalAdvance(values_.title) + 24 +
        int(coreSize()) + connectorGap;
    if (hasDetail())
        width += metrics.horizontalAdvance(*values_.detail) + connectorGap;
    return {width, std::max(connectorRowHeight, metrics.height() + 8)};
}

QSize ConnectorRow::minimumSizeHint() const
{
    return {connectorSymbol + connectorGap + 80, sizeHint().height()};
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
    double right = width();
    const QRectF mark(right - core, mid - core / 2, core, core);
    switch (values_.state) {
    case State::live:
        painter.setPen(Qt::NoPen);
        painter.setBrush(VTColor::ink(VTColor::online, env.scheme));
        painter.drawEllipse(mark);
        break;
    case State::idle:
    case State::unsaid: {
        QPen ring(tertiary, 1);
        if (values_.state == State::unsaid)
            ring.setDashPattern({2.0, 1.6});
        painter.setPen(ring);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(mark.adjusted(0.5, 0.5, -0.5, -0.5));
        break;
    }
    case State::never: {
        QFont dash = Font::system(core);
        painter.setFont(dash);
        painter.setPen(tertiary);
        painter.drawText(mark.adjusted(-core, -core, 0, core), Qt::AlignRight | Qt::AlignVCenter,
                         QStringLiteral("—"));
        break;
    }
    }
    right -= core + connectorGap;

    painter.setFont(Font::vtBody());
    const QFontMetrics metrics = painter.fontMetrics();
    const double left = connectorSymbol + connectorGap;
    const double room = std::max(0.0, right - left);
    // The detail is what the deck said: it keeps its room, and the title gives way first. Measured
    // with the painter's own metrics, so a detail that fits is never cut.
    const int titleWidth = std::min(metrics.horizontalAdvance(values_.title), int(room / 2));
    if (hasDetail()) {
        painter.setPen(never ? tertiary : env.color(SystemColor::secondaryLabel));
        const int detailWidth = std::max(
            0,
            std::min(metrics.horizontalAdvance(*values_.detail) + 2, int(room) - titleWidth - connectorGap));
        painter.drawText(QRectF(right - detailWidth, 0, detailWidth, height()),
                         Qt::AlignRight | Qt::AlignVCenter,
                         metrics.horizontalAdvance(*values_.detail) < detailWidth
                             ? *values_.detail
                             : metrics.elidedText(*values_.detail, Qt::ElideMiddle, detailWidth));
        right -= detailWidth + connectorGap;
    }
    painter.setPen(titleInk);
    painter.drawText(QRectF(left, 0, std::max(0.0, right - left), height()), Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(values_.title, Qt::ElideRight, int(std::max(0.0, right - left))));
}

#include "moc_ConnectorRow.cpp"
