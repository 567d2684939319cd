/*
 * Paints a list of tinted text runs as one line, measuring and drawing it without child widgets.
 * setRuns stores the runs and asks for a new layout and a new paint; sizeHint measures the joined
 * text, and paintEvent walks the same runs with the same font and separator, so the two have to
 * change together.
 */
#include "ui/group/GroupCensusLabel.h"

#include "ui/design/Contrast.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"

#include <QPainter>

namespace {
const QString separator = QStringLiteral(" · ");

QFont censusFont()
{
    // The footnote size with digits of equal width, so counts do not shift the runs.
    return Font::vtNumeric();
}
} // namespace

GroupCensusLabel::GroupCensusLabel(QWidget *parent)
    : QWidget(parent)
{
    setFont(censusFont());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void GroupCensusLabel::setRuns(const QList<Run> &runs)
{
    // The comparison covers text and tint, so a change of colour alone still repaints.
    if (runs == runs_)
        return;
    runs_ = runs;
    setAccessibleName(plainText());
    updateGeometry();
    update();
}

QString GroupCensusLabel::plainText() const
{
    QStringList texts;
    for (const Run &run : runs_)
        texts.append(run.text);
    return texts.join(separator);
}

QSize GroupCensusLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(plainText()) + 2, metrics.height()};
}

void GroupCensusLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setFont(font());
    const DesignEnv env = DesignEnv::current();
    const QFontMetrics metrics(font());
    // drawText takes the baseline, not the top: height 20, font height 16 and ascent 12 give 2 +
    // 12 = 14.
    const int baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    int x = 0;
    for (qsizetype i = 0; i < runs_.size(); ++i) {
        if (i > 0) {
            painter.setPen(env.color(SystemColor::tertiaryLabel));
            painter.drawText(x, baseline, separator);
            x += metrics.horizontalAdvance(separator);
        }
        // The tint is adjusted against the window background, so this label has to stand on that
        // colour.
        painter.setPen(
            Contrast::readableOn(env.color(runs_.at(i).tint), env.color(SystemColor::windowBackground)));
        painter.drawText(x, baseline, runs_.at(i).text);
        x += metrics.horizontalAdvance(runs_.at(i).text);
    }
}

#include "moc_GroupCensusLabel.cpp"
