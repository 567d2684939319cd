#include "ui/sheets/ActivityLogDelegate.h"

#include "core/TextRules.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTForeground.h"
#include "ui/sheets/ActivityLogModel.h"
#include "ui/sheets/ActivityLogRowText.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QTextDocument>

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

namespace {
using Kind = ActivityLogEntry::Kind;
constexpr int padX = 16;
constexpr int padY = 8;
constexpr int gap = 4;

struct Fonts {
    QFont caption = Font::vtFootnote();
    QFont device = Font::vtBodyEmphasis();
    QFont mono = [] {
        QFont font(DesignFonts::monospacedFamily());
        font.setPixelSize(std::max(1, int(std::lround(Font::vtFootnote().pixelSize() * 0.92))));
        return font;
    }();
};

const Fonts &fonts()
{
    static const Fonts shared;
    return shared;
}

// The disclosure's chevron: a square as high as the caption line, before the label.
int chevronRoom(const QFontMetrics &caption)
{
    return caption.height() + 2;
}

// A device's text as the row both measures and draws it. The selectable label lays a text out as
// a document and the painter as a formatted string, and the two part on some characters: a line
// break other than LF (which the label breaks on and a measure does not), a tab (a document's tab
// stop is far wider), U+009C (where a formatted string ends) and zero-width format characters (a
// fallback font's line height in one, not in the other). So every break becomes LF, a tab a space,
// any other control character the replacement character, and a format character goes.
QString shown(const QString &text)
{
    const QString lines = withLineFeeds(text);
    QString out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        char32_t c = lines.at(i).unicode();
        const bool pair =
            QChar::isHighSurrogate(c) && i + 1 < lines.size() && lines.at(i + 1).isLowSurrogate();
        if (pair)
            c = QChar::surrogateToUcs4(lines.at(i), lines.at(i + 1));
        const auto category = QChar::category(c);
        const bool control = category == QChar::Other_Control && c != u'\n';
        if (!control && category != QChar::Other_Format) {
            if (!out.isNull())
                out += QStringView(lines).sliced(i, pair ? 2 : 1);
            i += pair ? 1 : 0;
            continue;
        }
        if (out.isNull())
            out = lines.left(i);
        if (c == u'\t')
            out += u' ';
        else if (control)
            out += QChar(QChar::ReplacementCharacter);
        i += pair ? 1 : 0;
    }
    return out.isNull() ? lines : out;
}

// A text of the header line: as drawn and measured, on one line.
QString shownOnOneLine(const QString &text)
{
    QString line = shown(text);
    line.replace(u'\n', u' ');
    return line;
}

// A text laid out as the row's selectable label lays it out: a plain document in the font,
// wrapped at words within the width, without margins. Each line is as tall as the fonts that
// draw it, a fallback font for a script the font lacks included, which a measure of the font
// alone leaves out; so the row measures and paints its texts this way, as the label does.
void layOut(QTextDocument &document, const QFont &font, const QString &text, int width)
{
    document.setDocumentMargin(0);
    document.setDefaultFont(font);
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setPlainText(shown(text));
    document.setTextWidth(width);
}

int textHeight(const QFont &font, const QString &text, int width)
{
    QTextDocument document;
    layOut(document, font, text, width);
    return int(std::ceil(document.size().height()));
}

void drawText(QPainter &painter, const QRect &box, const QFont &font, const QColor &ink, const QString &text)
{
    QTextDocument document;
    layOut(document, font, text, box.width());
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, ink);
    painter.save();
    painter.translate(box.topLeft());
    document.documentLayout()->draw(&painter, context);
    painter.restore();
}

// What a one-line text takes where it is drawn: its advance with the fonts that draw it, to the
// next whole pixel, and the pixel its last glyph may reach past it.
int drawnWidth(const QFontMetricsF &metrics, const QString &text)
{
    return text.isEmpty() ? 0 : int(std::ceil(metrics.horizontalAdvance(text))) + 1;
}

// The text cut with "…" at its end until it takes no more than `room`; whole when it fits.
QString cutToRoom(const QFontMetricsF &metrics, const QString &text, int room)
{
    QString cut = text;
    for (qreal within = room - 1; drawnWidth(metrics, cut) > room && !cut.isEmpty(); --within)
        cut = within > 0 ? metrics.elidedText(text, Qt::ElideRight, within) : QString();
    return cut;
}

// Where a row draws its reason, its disclosure and its open detail.
struct ActivityRowLayout {
    QRect reason;
    QRect disclosure;
    QRect detail;
};

ActivityRowLayout activityRowLayout(const QRect &row, const ActivityLogEntry &entry, bool open)
{
    const Fonts &f = fonts();
    const QRect area = row.adjusted(padX, padY, -padX, -padY);
    int y = area.top() + QFontMetrics(f.device).height() + gap;
    if (!entry.subject.isEmpty())
        y += QFontMetrics(f.mono).height() + gap;
    ActivityRowLayout layout;
    const int reasonHeight = textHeight(f.caption, entry.reason, area.width());
    layout.reason = QRect(area.left(), y, area.width(), reasonHeight);
    y += reasonHeight + gap;
    if (entry.detail.isEmpty())
        return layout;
    const QFontMetrics caption(f.caption);
    layout.disclosure =
        QRect(area.left(), y,
              chevronRoom(caption) +
                  caption.horizontalAdvance(ActivityLogDelegate::detailLabel(int(entry.kind))) + 8,
              caption.height());
    y += caption.height() + gap;
    if (open)
        layout.detail = QRect(area.left(), y, area.width(), textHeight(f.mono, entry.detail, area.width()));
    return layout;
}

bool showsRowText(const QStyleOptionViewItem &option, const QModelIndex &index)
{
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    return view && view->indexWidget(index);
}
} // namespace

QColor ActivityLogDelegate::symbolColour(int kind)
{
    const ColorScheme scheme = ThemeManager::shared().scheme();
    switch (Kind(kind)) {
    case Kind::clipMismatch:
    case Kind::deckHeld:
        return VTColor::ink(VTColor::warning, scheme);
    case Kind::deckRecording:
    case Kind::erase:
    case Kind::deckRenamed:
        return SystemColors::current(SystemColor::secondaryLabel);
    default:
        return VTColor::ink(VTColor::fault, scheme);
    }
}

QColor ActivityLogDelegate::reasonColour(int kind, const QPalette &palette)
{
    return ActivityLogEntry::isFailure(Kind(kind))
        ? VTColor::ink(VTColor::fault, ThemeManager::shared().scheme())
        : palette.color(QPalette::Text);
}

QString ActivityLogDelegate::symbol(int kind)
{
    switch (Kind(kind)) {
    case Kind::clipMismatch:
        return QStringLiteral("exclamationmark.triangle.fill");
    case Kind::deckHeld:
        return QStringLiteral("pause.circle.fill");
    case Kind::deckRecording:
        return QStringLiteral("record.circle");
    case Kind::erase:
        return QStringLiteral("trash");
    case Kind::eraseFailed:
        return QStringLiteral("trash.slash");
    case Kind::eraseDidNotTake:
        return QStringLiteral("exclamationmark.octagon.fill");
    case Kind::deckRenamed:
        return QStringLiteral("character.cursor.ibeam");
    default:
        return QStringLiteral("xmark.octagon.fill");
    }
}

QString ActivityLogDelegate::detailLabel(int kind)
{
    const Kind which = Kind(kind);
    const bool erase = which == Kind::erase || which == Kind::eraseFailed || which == Kind::eraseDidNotTake;
    return erase ? QStringLiteral("What the deck said") : QStringLiteral("Detail");
}

QString ActivityLogDelegate::phaseWords(int phase)
{
    static const QStringList words = {
        QStringLiteral("asking the deck"),        QStringLiteral("choosing the folder"),
        QStringLiteral("opening the connection"), QStringLiteral("copying"),
        QStringLiteral("confirming the copy"),    QStringLiteral("verifying")};
    return words.value(phase);
}

ActivityLogDelegate::HeaderLine ActivityLogDelegate::headerLine(const QRect &area,
                                                                const ActivityLogEntry &entry)
{
    const Fonts &f = fonts();
    const int lineHeight = QFontMetrics(f.device).height();
    const auto part = [&](const QFont &font, const QString &text, int left, int room) {
        const QFontMetricsF metrics(font);
        const QString cut = cutToRoom(metrics, text, room);
        return HeaderPart{QRect(left, area.top(), drawnWidth(metrics, cut), lineHeight), cut};
    };
    HeaderLine line;
    const int start = area.left() + lineHeight + 4;
    line.time = part(f.mono, entry.at.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), start,
                     area.right() - start);
    if (entry.phase) {
        const QString words = phaseWords(int(*entry.phase));
        const int width = drawnWidth(QFontMetricsF(f.caption), words);
        line.phase = {QRect(area.right() + 1 - width, area.top(), width, lineHeight), words};
    }
    // What the device and the host may take: up to the phase's words, 8 before them.
    const int left = line.time.box.right() + 8;
    const int end = line.phase.text.isEmpty() ? area.right() + 1 : line.phase.box.left() - 8;
    const QString device = shownOnOneLine(entry.device);
    const QString host = shownOnOneLine(entry.host);
    const int deviceWidth = drawnWidth(QFontMetricsF(f.device), device);
    const int hostWidth = drawnWidth(QFontMetricsF(f.mono), host);
    const int room = std::max(0, end - left - (host.isEmpty() ? 0 : 8));
    // The device keeps its whole name while it can, then each keeps at least half of the room.
    const int hostRoom = std::min(hostWidth, std::max(room / 2, room - deviceWidth));
    line.device = part(f.device, device, left, room - hostRoom);
    if (!host.isEmpty())
        line.host = part(f.mono, host, line.device.box.right() + 8, hostRoom);
    return line;
}

QSize ActivityLogDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const auto entry = index.data(ActivityLogModel::entryRole).value<ActivityLogEntry>();
    const bool open = index.data(ActivityLogModel::openRole).toBool();
    const int width = std::max(100, option.rect.width() - 2 * padX);
    const Fonts &f = fonts();
    const double reason =
        reasonHeights_.of(entry.id, entry.reason, width, [&](const QString &text, double room) {
            return textHeight(f.caption, text, int(room));
        });
    int height = padY + QFontMetrics(f.device).height() + gap + int(reason);
    if (!entry.subject.isEmpty())
        height += gap + QFontMetrics(f.mono).height();
    if (!entry.detail.isEmpty()) {
        height += gap + QFontMetrics(f.caption).height();
        if (open)
            height += gap + textHeight(f.mono, entry.detail, width);
    }
    return {width + 2 * padX, height + padY + 1};
}

void ActivityLogDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const
{
    const auto entry = index.data(ActivityLogModel::entryRole).value<ActivityLogEntry>();
    const bool open = index.data(ActivityLogModel::openRole).toBool();
    const Fonts &f = fonts();
    const QPalette &palette = option.palette;
    const QColor tertiary = SystemColors::current(SystemColor::tertiaryLabel);
    const QColor secondary = SystemColors::current(SystemColor::secondaryLabel);
    // While the row's selectable texts lie over it, they draw the reason and the detail.
    const bool textsShown = showsRowText(option, index);
    const ActivityRowLayout layout = activityRowLayout(option.rect, entry, open);
    painter->save();
    const QRect area = option.rect.adjusted(padX, padY, -padX, -padY);

    const int lineHeight = QFontMetrics(f.device).height();
    SymbolIcon::paint(*painter, QRectF(area.left(), area.top() + 2, lineHeight - 4, lineHeight - 4),
                      symbol(int(entry.kind)), symbolColour(int(entry.kind)));
    const HeaderLine header = headerLine(area, entry);
    const auto draw = [&](const QFont &font, const QColor &colour, const HeaderPart &part,
                          Qt::Alignment side) {
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(part.box, side | Qt::AlignVCenter, part.text);
    };
    draw(f.mono, tertiary, header.time, Qt::AlignLeft);
    draw(f.device, palette.color(QPalette::Text), header.device, Qt::AlignLeft);
    draw(f.mono, tertiary, header.host, Qt::AlignLeft);
    draw(f.caption, secondary, header.phase, Qt::AlignRight);
    if (!entry.subject.isEmpty()) {
        painter->setFont(f.mono);
        painter->setPen(secondary);
        const QString subject =
            QFontMetrics(f.mono).elidedText(shownOnOneLine(entry.subject), Qt::ElideMiddle, area.width());
        painter->drawText(
            QRect(area.left(), area.top() + lineHeight + gap, area.width(), QFontMetrics(f.mono).height()),
            Qt::AlignLeft, subject);
    }
    painter->setFont(f.caption);
    if (!textsShown)
        drawText(*painter, layout.reason, f.caption, reasonColour(int(entry.kind), palette), entry.reason);
    if (!entry.detail.isEmpty()) {
        const QColor link = palette.color(QPalette::Link);
        const QFontMetrics caption(f.caption);
        const int side = caption.height() - 4;
        const QRect chevron(layout.disclosure.left(), layout.disclosure.top() + 2, side, side);
        SymbolIcon::paint(*painter, chevron,
                          open ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"), link);
        painter->setPen(link);
        painter->drawText(layout.disclosure.adjusted(chevronRoom(caption), 0, 0, 0), Qt::AlignLeft,
                          ActivityLogDelegate::detailLabel(int(entry.kind)));
        if (open && !textsShown)
            drawText(*painter, layout.detail, f.mono, secondary, entry.detail);
    }
    painter->setPen(palette.color(QPalette::Mid));
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

// A click on the disclosure opens or closes the detail; a press anywhere else is the list's. The
// row under the pointer answers through its selectable texts instead.
bool ActivityLogDelegate::editorEvent(QEvent *event, QAbstractItemModel *model,
                                      const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto entry = index.data(ActivityLogModel::entryRole).value<ActivityLogEntry>();
    const bool open = index.data(ActivityLogModel::openRole).toBool();
    const QPoint at = static_cast<QMouseEvent *>(event)->position().toPoint();
    if (!activityRowLayout(option.rect, entry, open).disclosure.contains(at))
        return false;
    if (auto *log = qobject_cast<ActivityLogModel *>(model))
        log->toggleDetail(index);
    return true;
}

QWidget *ActivityLogDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                           const QModelIndex &index) const
{
    auto *texts = new ActivityLogRowText(parent);
    auto *model = qobject_cast<ActivityLogModel *>(const_cast<QAbstractItemModel *>(index.model()));
    const QPersistentModelIndex row(index);
    connect(texts, &ActivityLogRowText::disclosureClicked, texts, [model, row] {
        if (model && row.isValid())
            model->toggleDetail(row);
    });
    return texts;
}

void ActivityLogDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    auto *texts = qobject_cast<ActivityLogRowText *>(editor);
    if (!texts)
        return;
    const auto entry = index.data(ActivityLogModel::entryRole).value<ActivityLogEntry>();
    const QColor base = editor->parentWidget()->palette().color(QPalette::Base);
    const auto dress = [&base](QLabel *label, const QFont &font, const ThemedColor &ink,
                               const QString &text) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::Window, base);
        label->setPalette(palette);
        vtForeground(label, ink);
        label->setFont(font);
        label->setText(shown(text));
    };
    dress(texts->reason(), fonts().caption,
          ActivityLogEntry::isFailure(entry.kind) ? ThemedColor::ink(VTColor::fault)
                                                  : ThemedColor(SystemColor::label),
          entry.reason);
    dress(texts->detail(), fonts().mono, SystemColor::secondaryLabel, entry.detail);
}

void ActivityLogDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                               const QModelIndex &index) const
{
    auto *texts = qobject_cast<ActivityLogRowText *>(editor);
    if (!texts)
        return;
    const auto entry = index.data(ActivityLogModel::entryRole).value<ActivityLogEntry>();
    const bool open = index.data(ActivityLogModel::openRole).toBool();
    const QRect row = option.rect;
    const ActivityRowLayout layout = activityRowLayout(QRect(QPoint(0, 0), row.size()), entry, open);
    editor->setGeometry(row);
    texts->place(entry.reason.isEmpty() ? QRect() : layout.reason, layout.disclosure, layout.detail);
}

#include "moc_ActivityLogDelegate.cpp"
