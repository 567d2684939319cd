/*
 * Lists reported keys and values as fixed-height rows and lets the current row's value be selected
 * and copied. setRows on the list hands the pairs to the model and then resizes the list to suit
 * their number. The view asks the delegate to paint each row, and the delegate reads key and value
 * back through separate model roles. When a row becomes current, the view opens the delegate's
 * read-only line edit over the value. Painting, row height and editor share one font and one value
 * rectangle, so they must change together.
 */
#include "ui/deck/DeckEverythingList.h"

#include "ui/deck/DeckStyle.h"
#include "ui/design/Font.h"
#include "ui/design/KeyedListModel.h"
#include "ui/design/SystemColor.h"

#include <QHash>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>

// Rows are identified by key; the values lie beside them in a hash, so data() finds a value by its
// row's key, not by position. Should a key occur twice in the input, the later value is the one
// kept.
class DeckEverythingModel : public KeyedListModel {
public:
    using KeyedListModel::KeyedListModel;

    // A key the deck still reports keeps its row, so the current row and the scroll stay where
    // the operator left them while values change.
    void setRows(const DeckEverythingList::Rows &rows)
    {
        QStringList keys;
        keys.reserve(rows.size());
        QHash<QString, QString> values;
        values.reserve(rows.size());
        for (const auto &[key, value] : rows) {
            keys.append(key);
            values.insert(key, value);
        }
        // The values go in before the keys change, so a view that calls data() in response to
        // setKeys already reads the new ones.
        values_ = std::move(values);
        setKeys(keys);
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.row() >= rowCount())
            return {};
        const QString &key = keyAt(index.row());
        const QString value = values_.value(key);
        // The display and accessible text joins both parts, as in "name: (empty)". The delegate
        // uses UserRole for the bare key and EditRole for the raw value instead, which lets it
        // tell an empty value from one that reads "(empty)".
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return QString(key + QStringLiteral(": ") +
                           (value.isEmpty() ? QStringLiteral("(empty)") : value));
        case Qt::ToolTipRole:
        case Qt::EditRole:
            return value;
        case Qt::UserRole:
            return key;
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        // Without this flag the view would not open an editor. It lets nobody change a value: the
        // editor is read-only and setModelData does nothing.
        return KeyedListModel::flags(index) | Qt::ItemIsEditable;
    }

private:
    QHash<QString, QString> values_;
};

namespace {

QFont everythingFont()
{
    return DeckStyle::monospaced(Font::vtFootnote());
}

// The key takes the leading two fifths of a row, the value the rest.
QRect everythingValueRect(const QRect &row)
{
    // In a row 500 wide starting at 0, the key's share ends at 200 and the value runs from 208 to
    // 496. paint() uses the same two fifths for the key, so both must change together.
    const int key = row.width() * 2 / 5;
    return row.adjusted(key + 8, 0, -4, 0);
}

class EverythingDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Every row is one line: its size never depends on its texts.
    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        // This height must match the one DeckEverythingList::setRows multiplies, or the list would
        // cut its last row or leave a gap.
        return {0, QFontMetrics(everythingFont()).height() + 6};
    }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QString key = index.data(Qt::UserRole).toString();
        const QString value = index.data(Qt::EditRole).toString();
        const QFont font = everythingFont();
        const QFontMetrics metrics(font);
        painter->save();
        painter->setFont(font);
        const QRect keyBox =
            option.rect.adjusted(4, 0, -(option.rect.width() - option.rect.width() * 2 / 5), 0);
        painter->setPen(SystemColors::current(SystemColor::label));
        painter->drawText(keyBox, Qt::AlignLeft | Qt::AlignVCenter,
                          metrics.elidedText(key, Qt::ElideMiddle, keyBox.width()));
        const QRect valueBox = everythingValueRect(option.rect);
        painter->setPen(SystemColors::current(value.isEmpty() ? SystemColor::tertiaryLabel
                                                              : SystemColor::secondaryLabel));
        const QString shown = value.isEmpty() ? QStringLiteral("(empty)") : value;
        // Eliding measures text, which is slow for values of kilobytes, so the string is first cut
        // to four characters per pixel: a box 288 wide passes on at most 1152. That is far more
        // than fits, so the visible result stays the same.
        painter->drawText(
            valueBox, Qt::AlignLeft | Qt::AlignVCenter,
            metrics.elidedText(shown.left(4 * valueBox.width()), Qt::ElideRight, valueBox.width()));
        painter->restore();
    }

    // The current row's value, whole and selectable, over the value's place.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        auto *field = new QLineEdit(parent);
        field->setReadOnly(true);
        field->setFrame(false);
        field->setFont(everythingFont());
        return field;
    }

    // The cast relies on createEditor returning a QLineEdit. setText leaves the cursor at the end,
    // which would scroll a long value to its tail; position 0 shows its beginning.
    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        auto *field = static_cast<QLineEdit *>(editor);
        field->setText(index.data(Qt::EditRole).toString());
        field->setCursorPosition(0);
    }

    // The base class would write the editor's text back to the model when the editor commits; the
    // empty body prevents that.
    void setModelData(QWidget *, QAbstractItemModel *, const QModelIndex &) const override { }

    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &) const override
    {
        editor->setGeometry(everythingValueRect(option.rect));
    }
};

} // namespace

DeckEverythingList::DeckEverythingList(QWidget *parent)
    : QListView(parent)
    , model_(new DeckEverythingModel(this))
{
    setObjectName(QStringLiteral("deckEverything"));
    setAccessibleName(QStringLiteral("Everything this deck reported"));
    // The view may measure one row and reuse the result, which holds because the delegate's
    // sizeHint ignores the index.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    // Rows are as wide as the list, their texts cut to fit: there is nothing to scroll sideways to.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setItemDelegate(new EverythingDelegate(this));
    setModel(model_);
    // Moving to a row opens its value at once; clicking the row that is already selected opens it
    // again after the editor was closed.
    setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

void DeckEverythingList::setRows(const Rows &rows)
{
    model_->setRows(rows);
    // With rows 22 high, 3 keys give a height of 68 and 30 keys give 266, since the count stops at
    // shownRows. No keys leave just the 2 extra pixels.
    const int row = QFontMetrics(everythingFont()).height() + 6;
    setFixedHeight(row * int(std::min<qsizetype>(rows.size(), shownRows)) + 2);
}

#include "moc_DeckEverythingList.cpp"
