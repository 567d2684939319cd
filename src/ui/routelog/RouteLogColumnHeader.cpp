#include "ui/routelog/RouteLogColumnHeader.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/routelog/RouteLogColumns.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {
QFont titleFont()
{
    QFont font = Font::scaled(9, QFont::Bold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.6);
    return font;
}
} // namespace

RouteLogColumnHeader::RouteLogColumnHeader(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("routeLogColumns"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Columns"));
    followAppearance(this, [this] { update(); });
}

void RouteLogColumnHeader::setNarrow(bool narrow)
{
    if (narrow == narrow_)
        return;
    narrow_ = narrow;
    setAccessibleDescription(titles().join(QStringLiteral(", ")));
    update();
}

QStringList RouteLogColumnHeader::titles() const
{
    QStringList out{QStringLiteral("TIME"), QStringLiteral("IN"), QStringLiteral("SOURCE"),
                    QStringLiteral("OUT"), QStringLiteral("DESTINATION")};
    if (!narrow_)
        out << QStringLiteral("WAS");
    out << QStringLiteral("WHO");
    return out;
}

QSize RouteLogColumnHeader::sizeHint() const
{
    return QSize(400, int(std::ceil(QFontMetricsF(titleFont()).height())) + 10);
}

void RouteLogColumnHeader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const DesignEnv env = DesignEnv::current();
    const QRectF inner = QRectF(rect()).adjusted(16, 5, -16, -5);
    const RouteLogColumns c = RouteLogColumns::layout(inner, narrow_, false);
    const QFont base = titleFont();
    p.setPen(env.color(SystemColor::tertiaryLabel));
    const auto title = [&](const QRectF &column, const QString &text, Qt::Alignment align) {
        if (column.width() <= 0)
            return;
        QFont font = base;
        // Shrinks down to 70 % before it is cut.
        const double natural = QFontMetricsF(font).horizontalAdvance(text);
        if (natural > column.width())
            font.setPixelSize(
                std::max(1, int(std::lround(font.pixelSize() * std::max(0.7, column.width() / natural)))));
        p.setFont(font);
        p.drawText(column, int(align | Qt::AlignVCenter) | Qt::TextSingleLine,
                   QFontMetricsF(font).elidedText(text, Qt::ElideRight, column.width()));
    };
    title(c.time, QStringLiteral("TIME"), Qt::AlignLeft);
    title(c.inNumber, QStringLiteral("IN"), Qt::AlignRight);
    title(c.inLabel, QStringLiteral("SOURCE"), Qt::AlignLeft);
    title(c.outNumber, QStringLiteral("OUT"), Qt::AlignRight);
    title(c.outLabel, QStringLiteral("DESTINATION"), Qt::AlignLeft);
    if (!narrow_)
        title(c.was, QStringLiteral("WAS"), Qt::AlignLeft);
    title(c.who, QStringLiteral("WHO"), Qt::AlignRight);
}

#include "moc_RouteLogColumnHeader.cpp"
