/*
 * Paints the member answers as stacked rows in one widget and measures them for layout and
 * accessibility. setOutcomes() replaces the data, tells assistive technology what changed, and has
 * the shared spinner follow the list while an answer is in flight. rowHeight() is the common
 * measure behind rowRect(), heightForWidth() and paintEvent(), so a change to the row layout has
 * to be made in both the measuring and the painting.
 */
#include "ui/group/GroupOutcomeList.h"

#include "ui/design/DesignAccessibility.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/ThemedColor.h"
#include "ui/group/DeviceGroupView.h"
#include "ui/group/GroupInk.h"
#include "ui/group/GroupOutcomeAccessible.h"
#include "ui/group/GroupSpinner.h"

#include <QAccessible>
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>

namespace {
constexpr int markWidth = 16;
constexpr int outcomeGap = 8;
constexpr int rowSpacing = 7;

int textWidth(int width)
{
    // What is left beside the mark, but at least 40: a width of 260 leaves 236, while a width of
    // 50 would leave 26 and gives 40.
    return std::max(40, width - markWidth - outcomeGap);
}
} // namespace

GroupOutcomeList::GroupOutcomeList(QWidget *parent)
    : QWidget(parent)
{
    // The static initialiser runs once, with the first list built, so the factory is installed a
    // single time however many lists follow.
    static const bool accessible = (QAccessible::installFactory(GroupOutcomeAccessible::factory), true);
    Q_UNUSED(accessible);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setAccessibleName(QStringLiteral("Member answers"));
}

void GroupOutcomeList::setOutcomes(const QList<MemberOutcome> &outcomes, const QString &doneWord)
{
    if (outcomes == outcomes_ && doneWord == doneWord_)
        return;
    // Has to be read before outcomes_ is replaced, or the sizes would always match.
    const bool sameSize = outcomes.size() == outcomes_.size();
    // While assistive technology listens it hears of every change to the rows; a report has a
    // row per member, few enough to compare whole.
    const bool listened = DesignAccessibility::listened();
    QStringList before;
    if (listened) {
        // The old texts depend on both outcomes_ and doneWord_, so they are collected before
        // either is assigned.
        for (qsizetype row = 0; row < outcomes_.size(); ++row)
            before << rowText(row);
        GroupOutcomeAccessible::rowsGoing(this, int(outcomes.size()));
    }
    outcomes_ = outcomes;
    doneWord_ = doneWord;
    if (listened)
        GroupOutcomeAccessible::rowsChanged(this, before);
    bool spinning = false;
    for (const MemberOutcome &outcome : std::as_const(outcomes_))
        spinning = spinning || DeviceGroupView::isInFlight(outcome.state);
    // Called with false as well, so that the spinner learns when the last in-flight answer has
    // settled.
    GroupSpinner::shared().follow(this, spinning);
    if (!sameSize)
        updateGeometry();
    update();
}

QString GroupOutcomeList::rowText(qsizetype row) const
{
    const MemberOutcome &outcome = outcomes_.at(row);
    return outcome.name + QStringLiteral(", ") + outcome.state.detail(doneWord_);
}

int GroupOutcomeList::rowHeight(const MemberOutcome &outcome, int width) const
{
    const QFontMetrics name(Font::vtBodyEmphasis());
    const QFontMetrics detail(Font::vtFootnote());
    // The tall rectangle leaves the height to the wrapped text. A name 16 high above two detail
    // lines of 13 gives 16 + 1 + 26 = 43.
    const QRect wrapped = detail.boundingRect(QRect(0, 0, textWidth(width), 10000), Qt::TextWordWrap,
                                              outcome.state.detail(doneWord_));
    return name.height() + 1 + wrapped.height();
}

QRect GroupOutcomeList::rowRect(qsizetype row) const
{
    int y = 0;
    // Sums the rows above, each with its spacing: when row 0 is 30 high, row 1 starts at 37. The
    // cost grows with the row index, since heights are measured anew on each call.
    for (qsizetype i = 0; i < row && i < outcomes_.size(); ++i)
        y += rowHeight(outcomes_.at(i), width()) + rowSpacing;
    return row < outcomes_.size() ? QRect(0, y, width(), rowHeight(outcomes_.at(row), width())) : QRect();
}

int GroupOutcomeList::heightForWidth(int width) const
{
    int total = 0;
    for (const MemberOutcome &outcome : outcomes_)
        total += rowHeight(outcome, width) + rowSpacing;
    // Each row added a spacing, but none follows the last: rows of 30 and 43 give 37 + 50 - 7 =
    // 80. With no rows the sum would be -7, which is raised to 0.
    return std::max(0, total - rowSpacing);
}

QSize GroupOutcomeList::sizeHint() const
{
    return {260, heightForWidth(260)};
}

void GroupOutcomeList::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont nameFont = Font::vtBodyEmphasis();
    const QFont detailFont = Font::vtFootnote();
    const QFontMetrics nameMetrics(nameFont);
    const int text = textWidth(width());
    int y = 0;
    for (const MemberOutcome &outcome : outcomes_) {
        const int height = rowHeight(outcome, width());
        // Rows run downwards, so the first one below the dirty area ends the painting. Rows above
        // it are skipped, but their height still has to be added to y.
        if (y > event->rect().bottom())
            break;
        if (y + height >= event->rect().top()) {
            const QRectF mark(0, y + (nameMetrics.height() - 14) / 2.0, markWidth, 14);
            if (DeviceGroupView::isInFlight(outcome.state))
                GroupSpinner::paint(painter, mark, GroupSpinner::shared().phase());
            else
                SymbolIcon::paint(painter, mark, outcome.state.symbol(),
                                  GroupInk::color(outcome.state.tint()));
            painter.setFont(nameFont);
            painter.setPen(palette().color(QPalette::WindowText));
            painter.drawText(QRect(markWidth + outcomeGap, y, text, nameMetrics.height()),
                             Qt::AlignLeft | Qt::AlignVCenter,
                             nameMetrics.elidedText(outcome.name, Qt::ElideRight, text));
            painter.setFont(detailFont);
            // The answer in words is text: its status ink, not the status colour itself.
            painter.setPen(ThemedColor::ink(GroupInk::name(outcome.state.tint())).current());
            // The text width is the one rowHeight() measured with, so the words wrap into the same
            // lines here.
            painter.drawText(QRect(markWidth + outcomeGap, y + nameMetrics.height() + 1, text, height),
                             Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop,
                             outcome.state.detail(doneWord_));
        }
        y += height + rowSpacing;
    }
}

#include "moc_GroupOutcomeList.cpp"
