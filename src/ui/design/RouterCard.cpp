#include "ui/design/RouterCard.h"

#include "ui/design/CardScroll.h"
#include "ui/design/DesignEnv.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"
#include "ui/design/SymbolView.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListView>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <optional>

namespace {

// The card look behind the label and the content.
class RouterCardFace : public QWidget {
public:
    explicit RouterCardFace(QWidget *parent)
        : QWidget(parent)
    { }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter painter(this);
        const DesignEnv env = DesignEnv::current();
        // A repaint that stays clear of the border and the rounded corners (a ticking readout in
        // the card) is the card's flat fill: no curve to rasterise, no border to stroke.
        const QRect touched = event->region().boundingRect();
        if (rect().adjusted(2, 14, -2, -14).contains(touched) ||
            rect().adjusted(14, 2, -14, -2).contains(touched)) {
            painter.fillRect(touched, env.color(SystemColor::controlBackground, 0.55));
            return;
        }
        VTCard::paint(painter, QRectF(rect()), 14, env);
    }
};

// Holds the face at the top of the card's room, no taller than what it holds at the width it is
// placed at; measured, the card is its face.
class RouterCardHold : public QLayout {
public:
    explicit RouterCardHold(QWidget *card)
        : QLayout(card)
    {
        setContentsMargins(0, 0, 0, 0);
    }
    ~RouterCardHold() override { delete face_; }

    void addItem(QLayoutItem *item) override
    {
        delete face_;
        face_ = item;
    }
    int count() const override { return face_ ? 1 : 0; }
    QLayoutItem *itemAt(int index) const override { return index == 0 ? face_ : nullptr; }
    QLayoutItem *takeAt(int index) override { return index == 0 ? std::exchange(face_, nullptr) : nullptr; }

    QSize sizeHint() const override { return face_ ? face_->sizeHint() : QSize(); }
    QSize minimumSize() const override { return face_ ? face_->minimumSize() : QSize(); }
    Qt::Orientations expandingDirections() const override
    {
        return face_ ? face_->expandingDirections() : Qt::Orientations();
    }
    bool hasHeightForWidth() const override { return face_ && face_->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return face_ ? face_->heightForWidth(width) : 0; }
    int minimumHeightForWidth(int width) const override
    {
        const QLayout *inside = face_ && face_->widget() ? face_->widget()->layout() : nullptr;
        if (inside && inside->hasHeightForWidth())
            return inside->totalMinimumHeightForWidth(width);
        return minimumSize().height();
    }

    void setGeometry(const QRect &room) override
    {
        QLayout::setGeometry(room);
        if (face_)
            face_->setGeometry(
                QRect(room.topLeft(), QSize(room.width(), std::min(room.height(), whole(room.width())))));
    }

    // The face's height at `width` with every list in it showing all its rows: its natural height,
    // with each list's share of it, which its size hint bounds or guesses, made what its rows take.
    int whole(int width)
    {
        QWidget *face = face_->widget();
        const int least = hasHeightForWidth() ? minimumHeightForWidth(width) : minimumSize().height();
        int height = std::max(hasHeightForWidth() ? heightForWidth(width) : sizeHint().height(), least);
        for (const CardScroll *list : face->findChildren<CardScroll *>()) {
            if (outermost(list, face))
                height += list->unshownHeight();
        }
        for (QAbstractScrollArea *list : face->findChildren<QAbstractScrollArea *>()) {
            const std::optional<int> rows = rowsHeight(*list);
            if (!rows || !outermost(list, face))
                continue;
            height +=
                *rows - std::clamp(list->sizeHint().height(), list->minimumHeight(), list->maximumHeight());
            follow(*list);
        }
        return std::max(height, least);
    }

private:
    // Shown, and not inside a list that counts it with its own rows.
    static bool outermost(const QWidget *list, const QWidget *face)
    {
        if (!list->isVisibleTo(face))
            return false;
        const QWidget *above = list->parentWidget();
        while (above != face && !qobject_cast<const CardScroll *>(above) &&
               !qobject_cast<const QAbstractScrollArea *>(above))
            above = above->parentWidget();
        return above == face;
    }

    // The height a list that scrolls itself takes with all its rows shown, its frame included;
    // none for a view that holds no rows of its own.
    static std::optional<int> rowsHeight(const QAbstractScrollArea &list)
    {
        const int frame = 2 * list.frameWidth();
        if (const auto *area = qobject_cast<const QScrollArea *>(&list)) {
            const QWidget *rows = area->widget();
            if (!rows)
                return std::nullopt;
            const int width = area->viewport()->width();
            const int natural = rows->hasHeightForWidth() && width > 0 ? rows->heightForWidth(width)
                                                                       : rows->sizeHint().height();
            return std::clamp(natural, rows->minimumHeight(), rows->maximumHeight()) + frame;
        }
        const auto *view = qobject_cast<const QAbstractItemView *>(&list);
        if (!view)
            return std::nullopt;
        const QAbstractItemModel *model = view->model();
        const int count = model ? model->rowCount(view->rootIndex()) : 0;
        if (count == 0)
            return frame;
        const QScrollBar *bar = view->verticalScrollBar();
        if (bar->maximum() > 0) {
            const int step = view->verticalScrollMode() == QAbstractItemView::ScrollPerPixel
                ? 1
                : std::max(view->sizeHintForRow(0), 1);
            return view->viewport()->height() + bar->maximum() * step + frame;
        }
        const auto *plain = qobject_cast<const QListView *>(view);
        return view->visualRect(model->index(count - 1, 0, view->rootIndex())).bottom() + 1 +
            (plain ? plain->spacing() : 0) + frame;
    }

    // Its rows come and go, and are laid out later, without a word to the card.
    void follow(QAbstractScrollArea &list)
    {
        connect(list.verticalScrollBar(), &QScrollBar::rangeChanged, this, &QLayout::invalidate,
                Qt::UniqueConnection);
        if (auto *area = qobject_cast<QScrollArea *>(&list); area && area->widget())
            area->widget()->installEventFilter(this);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::LayoutRequest && watched->isWidgetType())
            invalidate();
        return QLayout::eventFilter(watched, event);
    }

    QLayoutItem *face_ = nullptr;
};

} // namespace

RouterCard::RouterCard(QWidget *label, QWidget *content, double spacing, QWidget *parent)
    : QWidget(parent)
    , face_(new RouterCardFace(this))
    , label_(label)
    , content_(content)
{
    auto *layout = new QVBoxLayout(face_);
    layout->setContentsMargins(14, 14, 14, 14);
    layout->setSpacing(static_cast<int>(spacing));
    label->setFont(Font::vtSection());
    followAppearance(label, [label] {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, SystemColors::current(SystemColor::label));
        label->setPalette(palette);
    });
    layout->addWidget(label);
    layout->addWidget(content, 1);
    (new RouterCardHold(this))->addWidget(face_);
}

int RouterCard::wholeHeightForWidth(int width) const
{
    return static_cast<RouterCardHold *>(layout())->whole(width);
}

CardLabel::CardLabel(const QString &title, const QString &symbol, QWidget *parent)
    : QWidget(parent)
    , title_(new QLabel(title, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto *icon = new SymbolView(symbol, 12, SystemColor::secondaryLabel, this);
    icon->setFrameWidth(18);
    layout->addWidget(icon, 0, Qt::AlignVCenter);
    title_->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    layout->addWidget(title_, 0, Qt::AlignVCenter);
    layout->addStretch(1);
    setAccessibleName(title);
}

#include "moc_RouterCard.cpp"
