#include "ui/design/MatrixZoomControl.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/Prefs.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TypeScale.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr double defaultCell = 44;
constexpr double step = 6;
constexpr int side = 34;
// In a bar the control claims no more of its row than the segments beside it; its squares reach
// into the bar's padding, so the bar covers no more of the matrix than it must.
constexpr int barRowShare = 26;

// A square target in either form: the whole square takes the click.
QToolButton *makeButton(const QString &symbol, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setFixedSize(side, side);
    button->setIconSize(QSize(13, 13));
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setFocusPolicy(Qt::TabFocus);
    button->setIcon(SymbolIcon::icon(symbol));
    return button;
}

} // namespace

MatrixZoomControl::MatrixZoomControl(bool embedded, double minCell, double maxCell, const QString &key,
                                     QWidget *parent)
    : QWidget(parent)
    , embedded_(embedded)
    , minCell_(minCell)
    , maxCell_(maxCell)
    , key_(key)
    , minus_(makeButton(QStringLiteral("minus"), QStringLiteral("Smaller crosspoints"), this))
    , plus_(makeButton(QStringLiteral("plus"), QStringLiteral("Larger crosspoints"), this))
{
    auto *row = new QHBoxLayout(this);
    row->setSpacing(2);
    row->setContentsMargins(embedded ? QMargins() : QMargins(16, 9, 16, 9));
    row->addWidget(minus_);
    row->addWidget(new SymbolView(QStringLiteral("square.grid.3x3"),
                                  TypeScale::shared().pixelSize(TextStyle::caption),
                                  SystemColor::secondaryLabel, this));
    row->addWidget(plus_);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

    connect(minus_, &QToolButton::clicked, this,
            [this] { Prefs::shared().setNumber(key_, std::max(cellSize() - step, minCell_)); });
    connect(plus_, &QToolButton::clicked, this,
            [this] { Prefs::shared().setNumber(key_, std::min(cellSize() + step, maxCell_)); });
    connect(&Prefs::shared(), &Prefs::changed, this, [this](const QString &changed) {
        if (changed == key_)
            refresh();
    });
    refresh();
}

double MatrixZoomControl::cellSize() const
{
    return Prefs::shared().number(key_, defaultCell);
}

void MatrixZoomControl::refresh()
{
    const double cell = cellSize();
    minus_->setEnabled(minCell_ < cell);
    plus_->setEnabled(cell < maxCell_);
}

QSize MatrixZoomControl::sizeHint() const
{
    QSize hint = QWidget::sizeHint();
    if (embedded_)
        hint.setHeight(std::min(hint.height(), barRowShare));
    return hint;
}

QSize MatrixZoomControl::minimumSizeHint() const
{
    QSize least = QWidget::minimumSizeHint();
    if (embedded_)
        least.setHeight(std::min(least.height(), barRowShare));
    return least;
}

void MatrixZoomControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The bar's layout gives the row's share; the squares take their whole height around its middle.
    const int reach = embedded_ ? side - height() : 0;
    if (reach <= 0)
        return;
    setGeometry(geometry().adjusted(0, -(reach / 2), 0, reach - reach / 2));
    // A widget not yet shown takes the new size without a resize event of its own, so its row
    // would stay laid out for the bar's share.
    layout()->setGeometry(rect());
}

void MatrixZoomControl::paintEvent(QPaintEvent *)
{
    if (embedded_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const DesignEnv env = DesignEnv::current();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double radius = box.height() / 2;
    QPainterPath capsule;
    capsule.addRoundedRect(box, radius, radius);
    // The material: the window colour, slightly translucent, over the same colour.
    painter.fillPath(capsule, env.color(SystemColor::windowBackground));
    painter.fillPath(capsule, env.color(SystemColor::windowBackground, 0.9));
    painter.setPen(QPen(env.color(SystemColor::separator, 0.6), 1));
    painter.drawPath(capsule);
}

#include "moc_MatrixZoomControl.cpp"
