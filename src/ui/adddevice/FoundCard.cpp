/*
 * Lays out, paints and keeps the grouped rows of announced devices. setGroups() stores the groups,
 * finds or makes a row for each device and ends in place(), which positions labels and rows by
 * hand and records where the dividers go. paintEvent() draws the card and its dividers from those
 * records, and the size hints report the height place() measured. The resolving and enabled states
 * are stored as well as applied, so that rows made later start out with them.
 */
#include "ui/adddevice/FoundCard.h"

#include "ui/adddevice/FoundRow.h"
#include "ui/adddevice/SheetText.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"

#include <QLabel>
#include <QPainter>

namespace {

constexpr int headingPadding = 12;

} // namespace

FoundCard::FoundCard(QWidget *parent)
    : QWidget(parent)
{
    // The height follows from the content alone, so a layout should neither stretch nor squeeze
    // it.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

FoundRow *FoundCard::rowFor(const QString &serviceName)
{
    if (FoundRow *row = rows_.value(serviceName))
        return row;
    auto *row = new FoundRow(this);
    // The device is read from the row at the moment of the click, so a reused row reports the
    // device it was last given.
    connect(row, &QAbstractButton::clicked, this, [this, row] { Q_EMIT addRequested(row->device()); });
    rows_.insert(serviceName, row);
    return row;
}

void FoundCard::setGroups(const QList<DiscoveredList::KindGroup> &groups)
{
    // rows() and place() walk groups_ and look each service name up in rows_. Names should be
    // unique across the groups, since two devices with the same name would share one row.
    groups_ = groups;
    QSet<QString> shown;
    for (const DiscoveredList::KindGroup &group : groups) {
        for (const RouterDiscovery::Device &device : group.devices) {
            shown.insert(device.serviceName);
            FoundRow *row = rowFor(device.serviceName);
            row->setDevice(device);
            // An empty resolving_ compares unequal to any name, so no row spins when nothing is
            // being resolved.
            row->setResolving(resolving_ == device.serviceName);
            row->setEnabled(rowsEnabled_);
        }
    }
    // Rows of devices that went away are dropped; rows merely filtered out wait hidden.
    for (auto it = rows_.begin(); it != rows_.end();) {
        if (!shown.contains(it.key()))
            it.value()->hide();
        // Hidden rows are kept for reuse until the hash holds more than 400. The size is read
        // again on each pass, so with 405 rows and 10 of them not shown, five are deleted and five
        // stay hidden.
        if (!shown.contains(it.key()) && rows_.size() > 400) {
            // deleteLater() waits for the event loop, so a row is not destroyed while one of its
            // own signals is still being handled.
            it.value()->deleteLater();
            it = rows_.erase(it);
        } else {
            ++it;
        }
    }
    place();
}

void FoundCard::setResolving(const std::optional<QString> &serviceName)
{
    resolving_ = serviceName;
    for (FoundRow *row : std::as_const(rows_))
        row->setResolving(serviceName == row->device().serviceName);
}

void FoundCard::setRowsEnabled(bool enabled)
{
    rowsEnabled_ = enabled;
    for (FoundRow *row : std::as_const(rows_))
        row->setEnabled(enabled);
}

QList<FoundRow *> FoundCard::rows() const
{
    // The hash has no useful order, so the rows are gathered by walking the groups as shown.
    QList<FoundRow *> ordered;
    for (const DiscoveredList::KindGroup &group : groups_) {
        for (const RouterDiscovery::Device &device : group.devices)
            ordered.append(rows_.value(device.serviceName));
    }
    return ordered;
}

void FoundCard::place()
{
    headings_.clear();
    rowDividers_.clear();
    const int headingHeight = QFontMetrics(Font::vtFootnote()).height();
    int y = 0;
    QWidget *previous = nullptr;
    for (qsizetype p = 0; p < groups_.size(); ++p) {
        const DiscoveredList::KindGroup &group = groups_.at(p);
        y += p == 0 ? 8 : 10;
        // The heading's y is stored after the gap. With headings 14 high and rows 46 high, the
        // first heading is at 8, its two rows at 24 and 70, and the second heading at 126, so its
        // divider at y - 10 = 116 falls right below the last row.
        headings_.append({y, p > 0});
        // Labels are reused by position and added only when there are more groups than before;
        // surplus ones are hidden after the loop.
        if (headingLabels_.size() <= p) {
            QLabel *label =
                SheetText::label(QString(), Font::vtFootnote(), SystemColor::secondaryLabel, false, this);
            label->setAccessibleDescription(QStringLiteral("heading"));
            headingLabels_.append(label);
        }
        QLabel *heading = headingLabels_.at(p);
        heading->setText(DiscoveredList::groupHeading(group));
        heading->setAccessibleName(heading->text());
        heading->setGeometry(headingPadding, y, width() - 2 * headingPadding, headingHeight);
        heading->show();
        y += headingHeight + 2;
        for (qsizetype i = 0; i < group.devices.size(); ++i) {
            FoundRow *row = rows_.value(group.devices.at(i).serviceName);
            if (i > 0)
                rowDividers_.append(y);
            const int height = row->sizeHint().height();
            row->setGeometry(0, y, width(), height);
            row->show();
            // Tab order follows the rows as shown.
            if (previous)
                QWidget::setTabOrder(previous, row);
            previous = row;
            y += height;
        }
    }
    for (qsizetype p = groups_.size(); p < headingLabels_.size(); ++p)
        headingLabels_.at(p)->hide();
    // The parent layout is asked to measure again only when the height really changed.
    if (contentHeight_ != y) {
        contentHeight_ = y;
        updateGeometry();
    }
    update();
}

int FoundCard::heightForWidth(int) const
{
    // The width does not matter, because rows elide their text instead of wrapping it.
    return contentHeight_;
}

QSize FoundCard::sizeHint() const
{
    return {400, contentHeight_};
}

QSize FoundCard::minimumSizeHint() const
{
    return {200, contentHeight_};
}

void FoundCard::resizeEvent(QResizeEvent *)
{
    // Positions and heights do not depend on the width, so only widths are adjusted here. A row
    // that was filtered out gets its width from place() when it returns.
    for (QLabel *heading : std::as_const(headingLabels_))
        heading->resize(width() - 2 * headingPadding, heading->height());
    for (FoundRow *row : std::as_const(rows_)) {
        if (row->isVisible())
            row->resize(width(), row->height());
    }
}

void FoundCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const DesignEnv env = DesignEnv::current();
    VTCard::paint(painter, QRectF(rect()), 14, env);
    const QColor separator = env.color(SystemColor::separator);
    for (const Heading &heading : std::as_const(headings_)) {
        if (heading.divider)
            painter.fillRect(QRect(0, heading.y - 10, width(), 1), separator);
    }
    // These lines lie on the top pixel of a row and show through, as a row at rest paints no
    // background. Starting at 48 clears the icon, which ends at 12 + 30 = 42.
    for (const int y : std::as_const(rowDividers_))
        painter.fillRect(QRect(48, y, width() - 48, 1), separator);
}

#include "moc_FoundCard.cpp"
