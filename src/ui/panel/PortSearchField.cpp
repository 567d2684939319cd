#include "ui/panel/PortSearchField.h"

#include "ui/design/Contrast.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/FocusRingView.h"
#include "ui/design/SymbolIcon.h"

#include <QAction>
#include <QKeyEvent>

namespace {
constexpr int fieldMinimum = 110;
constexpr int fieldIdeal = 170;
constexpr int fieldMaximum = 200;
} // namespace

PortSearchField::PortSearchField(PortKind kind, QWidget *parent)
    : QLineEdit(parent)
    , kind_(kind)
    , symbol_(new QAction(this))
    , clear_(new QAction(this))
{
    const bool source = kind == PortKind::source;
    setObjectName(source ? QStringLiteral("sourceSearch") : QStringLiteral("destinationSearch"));
    setPlaceholderText(source ? tr("Inputs") : tr("Outputs"));
    setToolTip(source ? tr("Show only the inputs that match. Outputs are not affected.")
                      : tr("Show only the outputs that match. Inputs are not affected."));
    setAccessibleName(source ? tr("Filter inputs") : tr("Filter outputs"));
    setMinimumWidth(fieldMinimum);
    setMaximumWidth(fieldMaximum);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    clear_->setText(source ? tr("Clear the inputs filter") : tr("Clear the outputs filter"));
    clear_->setToolTip(tr("Clear"));
    addAction(symbol_, QLineEdit::LeadingPosition);
    addAction(clear_, QLineEdit::TrailingPosition);
    clear_->setVisible(false);
    connect(clear_, &QAction::triggered, this, [this] {
        clear();
        Q_EMIT textEdited(QString());
    });
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString &text) { clear_->setVisible(!text.isEmpty()); });
    followAppearance(this, [this] { styleField(); });
    // The style sheet's borderless box draws no focus of its own.
    FocusRingView::attach(this, 6);
}

void PortSearchField::styleField()
{
    const DesignEnv env = DesignEnv::current();
    const bool source = kind_ == PortKind::source;
    symbol_->setIcon(SymbolIcon::icon(source ? QStringLiteral("arrow.right") : QStringLiteral("arrow.down"),
                                      env.color(source ? SystemColor::green : SystemColor::orange)));
    clear_->setIcon(
        SymbolIcon::icon(QStringLiteral("xmark.circle.fill"), env.color(SystemColor::tertiaryLabel)));
    const QColor ground = env.color(SystemColor::separator, 0.35);
    // The hint reads on the field's own grey as well as any text does.
    const QColor hint = Contrast::readableOn(env.color(SystemColor::tertiaryLabel), ground,
                                             env.color(SystemColor::windowBackground));
    setStyleSheet(QStringLiteral("QLineEdit { border: none; border-radius: 6px; padding: 4px 8px 4px 2px;"
                                 " background: rgba(%1, %2, %3, %4); }")
                      .arg(ground.red())
                      .arg(ground.green())
                      .arg(ground.blue())
                      .arg(ground.alphaF()));
    // Set after the style sheet, which puts back the palette it found when it changes.
    QPalette hinted = palette();
    hinted.setColor(QPalette::PlaceholderText, hint);
    setPalette(hinted);
}

QSize PortSearchField::sizeHint() const
{
    return {fieldIdeal, QLineEdit::sizeHint().height()};
}

QSize PortSearchField::minimumSizeHint() const
{
    return {fieldMinimum, QLineEdit::minimumSizeHint().height()};
}

void PortSearchField::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        if (!text().isEmpty()) {
            clear();
            Q_EMIT textEdited(QString());
        }
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Submitting a search takes nothing and changes nothing.
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

#include "moc_PortSearchField.cpp"
