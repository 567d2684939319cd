/*
 * Paints a foreseen file name with a note below it and stays hidden while there is none.
 * setInputs() is the way in: it works out parts_ through RecordNamePreview, then updates the
 * accessible name, visibility, size and picture together. The two line methods, the size hint and
 * paintEvent() all read parts_, so they describe the same name.
 */
#include "ui/deck/RecordNamePreviewRow.h"

#include "ui/design/DesignAccessibility.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/Font.h"
#include "ui/design/TypeScale.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
QFont nameFont()
{
    QFont font(DesignFonts::monospacedFamily());
    font.setStyleHint(QFont::Monospace);
    // Rounds to whole pixels and holds at least 1, since QFont does not accept a pixel size of
    // zero.
    font.setPixelSize(std::max(1, int(std::lround(TypeScale::shared().pixelSize(TextStyle::footnote)))));
    return font;
}
} // namespace

RecordNamePreviewRow::RecordNamePreviewRow(QWidget *parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    DesignAccessibility::setValue(this, QString());
    followAppearance(this, [this] { update(); });
    // Stays hidden until setInputs() finds a name to show.
    hide();
}

void RecordNamePreviewRow::setInputs(const QString &prefix, const QString &position,
                                     const QList<HyperDeckConfig::Clip> &clips,
                                     const std::optional<QString> &deckPrefix,
                                     const std::optional<QString> &stamping)
{
    // Flattens the inputs into one list that is cheap to compare. The flags beside the texts tell
    // an absent value from an empty one, which parts() treats differently: no stamping value and
    // an empty one would otherwise look alike.
    const QStringList inputs{prefix,
                             position,
                             clips.isEmpty() ? QString() : clips.constLast().name,
                             QString::number(clips.isEmpty()),
                             deckPrefix.value_or(QString()),
                             QString::number(deckPrefix.has_value()),
                             stamping.value_or(QString()),
                             QString::number(stamping.has_value())};
    if (computed_ && inputs == inputs_)
        return;
    computed_ = true;
    inputs_ = inputs;
    auto next = RecordNamePreview::parts(prefix, position, clips, deckPrefix, stamping);
    // Different inputs can lead to the same parts; then there is nothing to lay out, repaint or
    // announce again.
    if (next == parts_)
        return;
    parts_ = std::move(next);
    setAccessibleName(parts_ ? RecordNamePreview::spoken(*parts_) : QString());
    setVisible(parts_.has_value());
    // The size hint depends on the text, so the layout has to ask for it again.
    updateGeometry();
    update();
}

// The full name, never shortened, unlike the painted one: head "Show", number "0008" and extension
// "mov" give "Show_0008.mov", with the dots and another underscore before the number if there is a
// time field.
QString RecordNamePreviewRow::firstLine() const
{
    if (!parts_)
        return {};
    return parts_->head + u'_' + (parts_->stamp ? QString(*parts_->stamp + u'_') : QString()) +
        parts_->number + u'.' + parts_->ext;
}

QString RecordNamePreviewRow::secondLine() const
{
    if (!parts_)
        return {};
    return parts_->stamp ? QStringLiteral("The deck adds its own time and picks the number.")
                         : QStringLiteral("The deck picks the number.");
}

QSize RecordNamePreviewRow::sizeHint() const
{
    const QFontMetricsF name(nameFont());
    const QFontMetricsF note(Font::vtFootnote());
    // The 1 between the two heights is the gap paintEvent() leaves between the lines; change both
    // together or the note is cut off. Rounding up keeps fractions of a pixel from clipping the
    // text.
    return QSize(
        int(std::ceil(std::max(name.horizontalAdvance(firstLine()), note.horizontalAdvance(secondLine())))),
        int(std::ceil(name.height() + 1 + note.height())));
}

QSize RecordNamePreviewRow::minimumSizeHint() const
{
    // The row may be narrower than its name because paintEvent() shortens the head; the height is
    // not negotiable.
    return QSize(80, sizeHint().height());
}

void RecordNamePreviewRow::paintEvent(QPaintEvent *)
{
    if (!parts_)
        return;
    QPainter painter(this);
    const DesignEnv env = DesignEnv::current();
    const QFont font = nameFont();
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    struct Run {
        QString text;
        SystemColor color;
    };
    // The underscore belongs to the head here, so it is measured and shortened with it.
    QString head = parts_->head + u'_';
    const QString tail = (parts_->stamp ? QString(*parts_->stamp + u'_') : QString()) + parts_->number;
    const QString ext = u'.' + parts_->ext;
    // Too long a name loses the middle of its prefix; what the deck decides stays whole.
    const double room = width() - metrics.horizontalAdvance(tail + ext);
    if (metrics.horizontalAdvance(head) > room)
        head = metrics.elidedText(head, Qt::ElideMiddle, std::max(0.0, room));
    const Run runs[] = {
        {head, SystemColor::label}, {tail, SystemColor::tertiaryLabel}, {ext, SystemColor::label}};
    double x = 0;
    const double baseline = metrics.ascent();
    // Each run starts where the last one ended, measured with the font it is drawn in, so the
    // three read as one name. drawText() takes the baseline, hence the ascent.
    for (const Run &run : runs) {
        painter.setPen(env.color(run.color));
        painter.drawText(QPointF(x, baseline), run.text);
        x += metrics.horizontalAdvance(run.text);
    }
    const QFont noteFont = Font::vtFootnote();
    painter.setFont(noteFont);
    painter.setPen(env.color(SystemColor::secondaryLabel));
    painter.drawText(QPointF(0, metrics.height() + 1 + QFontMetricsF(noteFont).ascent()), secondLine());
}

#include "moc_RecordNamePreviewRow.cpp"
