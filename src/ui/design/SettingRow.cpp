#include "ui/design/SettingRow.h"

#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolView.h"
#include "ui/design/TypeScale.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QtMath>

#include <algorithm>

SettingRow::SettingRow(const QString &title, const std::optional<QString> &symbol,
                       const std::optional<QString> &footnote, QWidget *control, QWidget *parent)
    : QWidget(parent)
    , label_(new QWidget(this))
    , title_(new QLabel(title, label_))
    , control_(control)
{
    auto *label = new QHBoxLayout(label_);
    label->setContentsMargins(0, 0, 0, 0);
    label->setSpacing(10);
    if (symbol) {
        auto *icon = new SymbolView(*symbol, 12, SystemColor::secondaryLabel, label_);
        icon->setFrameWidth(18);
        label->addWidget(icon, 0, Qt::AlignVCenter);
    }
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // A row's caption may name a port or a device.
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(Font::vtBody());
    // A caption short of room wraps at its words rather than being cut. It asks for no width of its
    // own, so the row is as wide as before, but it is never narrower than its longest word. A
    // caption of a word or two is a name read at a glance: the control gives up room for it to keep
    // one line, as far as the control's own least width allows (see fitControl).
    QSizePolicy fit(QSizePolicy::Ignored, QSizePolicy::Preferred);
    fit.setHeightForWidth(true);
    title_->setSizePolicy(fit);
    title_->setWordWrap(true);
    setTitle(title);
    followAppearance(title_, [this] {
        QPalette palette = title_->palette();
        palette.setColor(QPalette::WindowText, SystemColors::current(SystemColor::label));
        title_->setPalette(palette);
    });
    texts->addWidget(title_);
    if (footnote) {
        footnote_ = new QLabel(*footnote, label_);
        footnote_->setTextFormat(Qt::PlainText);
        vtFootnoteStyle(footnote_);
        // Wrapped like the caption, and measured at its width, so that the row is as tall as
        // the lines it wraps to.
        footnote_->setWordWrap(true);
        footnote_->setSizePolicy(fit);
        texts->addWidget(footnote_);
    }
    label->addLayout(texts, 1);
    control_->setParent(this);
    // A picker asks for the width of its longest choice and, left alone, will take no less; short
    // of room it may shrink to a dozen characters and cut the choice shown, as the editor's do.
    if (auto *picker = qobject_cast<QComboBox *>(control_); picker && picker->minimumContentsLength() == 0)
        picker->setMinimumContentsLength(12);
    connect(&TypeScale::shared(), &TypeScale::changed, this, &SettingRow::arrange);
    arrange();
}

void SettingRow::setTitle(const QString &title)
{
    title_->setText(title);
    title_->setToolTip(title);
    title_->setMinimumWidth(0);
    title_->setMinimumWidth(title_->minimumSizeHint().width());
}

void SettingRow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitControl();
}

void SettingRow::fitControl()
{
    // A limit the view set on its control is the view's own; only the one given here moves.
    if (control_->maximumWidth() != givenMaximum_)
        return;
    const QString title = title_->text();
    int room = QWIDGETSIZE_MAX;
    if (!stacked_ && title.split(u' ', Qt::SkipEmptyParts).size() <= 2) {
        int caption = qCeil(QFontMetricsF(title_->font()).horizontalAdvance(title));
        const QLayout *parts = label_->layout();
        for (int i = 0; i < parts->count(); ++i)
            if (const QWidget *symbol = parts->itemAt(i)->widget())
                caption += symbol->sizeHint().width() + parts->spacing();
        room = std::max(control_->minimumSizeHint().width(), width() - layout()->spacing() - caption);
    }
    if (room != givenMaximum_) {
        givenMaximum_ = room;
        control_->setMaximumWidth(room);
    }
}

void SettingRow::arrange()
{
    const bool stacked = TypeScale::shared().isAccessibilitySize();
    if (layout() && stacked == stacked_)
        return;
    stacked_ = stacked;
    delete layout();
    QBoxLayout *row = stacked ? static_cast<QBoxLayout *>(new QVBoxLayout(this)) : new QHBoxLayout(this);
    row->setContentsMargins(0, 5, 0, 5);
    row->setSpacing(stacked ? 6 : 10);
    row->addWidget(label_, 1);
    // Side by side the control takes its preferred width first and the caption what is left; once
    // the caption is down to its longest word, the control gives up what it can spare. Stacked, it
    // takes the row's full width: an alignment would hold it at its preferred width.
    if (stacked)
        row->addWidget(control_);
    else
        row->addWidget(control_, 0, Qt::AlignVCenter);
    control_->setSizePolicy(stacked ? QSizePolicy::Expanding : QSizePolicy::Maximum,
                            control_->sizePolicy().verticalPolicy());
    fitControl();
}

#include "moc_SettingRow.cpp"
