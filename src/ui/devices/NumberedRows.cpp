/*
 * Builds one row widget per number through the caller's factory, stacks them with optional
 * dividers, and hands the current settings to every row's update callback on each call to show().
 */
#include "ui/devices/NumberedRows.h"

#include "drivers/devices/ImageProConfig.h"
#include "ui/devices/DeviceStyle.h"

#include <QFrame>
#include <QVBoxLayout>

NumberedRows::NumberedRows(int spacing, bool divided, Make make, QWidget *parent)
    : QWidget(parent)
    , divided_(divided)
    , make_(std::move(make))
    , layout_(new QVBoxLayout(this))
{
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(spacing);
}

void NumberedRows::show(const QList<qint64> &numbers, const ImageProConfig &config)
{
    // An empty first list equals the initial numbers_, so the build count is what makes that call
    // run rebuild() too.
    if (numbers != numbers_ || builds_ == 0)
        rebuild(numbers);
    for (const Row &row : std::as_const(rows_))
        row.update(config);
}

void NumberedRows::rebuild(const QList<qint64> &numbers)
{
    ++builds_;
    // Deleting a widget also takes it out of layout_, so the new rows start from an empty layout.
    for (const Row &row : std::as_const(rows_))
        delete row.widget;
    qDeleteAll(dividers_);
    rows_.clear();
    dividers_.clear();
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        // Three numbers give row, line, row, line, row.
        if (divided_ && i > 0) {
            QFrame *line = DeviceStyle::divider(this);
            layout_->addWidget(line);
            dividers_.append(line);
        }
        Row row = make_(numbers[i], this);
        layout_->addWidget(row.widget);
        rows_.append(row);
    }
    numbers_ = numbers;
}

QList<QWidget *> NumberedRows::rows() const
{
    QList<QWidget *> widgets;
    for (const Row &row : rows_)
        widgets.append(row.widget);
    return widgets;
}

#include "moc_NumberedRows.cpp"
