#pragma once

#include "drivers/deck/HyperDeckConfig.h"
#include "ui/design/KeyedListModel.h"
#include "ui/design/VTElidedLabel.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <optional>

class EnvWatcher;
class QLabel;

class QListView;
class QToolButton;
class RouterController;
struct DeckPanelState;

// The clips of the deck's timeline for the list view: id, name and duration, the current clip
// marked. A new list resets the model once; a new current clip changes two rows.
class DeckClipModel : public KeyedListModel {
    Q_OBJECT
public:
    enum Role { clipIDRole = Qt::UserRole + 1, durationRole, currentRole, digitsRole };
    using KeyedListModel::KeyedListModel;

    void setClips(const QList<HyperDeckConfig::Clip> &clips);
    void setCurrent(std::optional<qint64> id);
    const QList<HyperDeckConfig::Clip> &clips() const { return clips_; }
    int rowOf(std::optional<qint64> id) const;
    int numberDigits() const { return digits_; }

    QVariant data(const QModelIndex &index, int role) const override;

private:
    static QString keyOf(const HyperDeckConfig::Clip &clip);

    QList<HyperDeckConfig::Clip> clips_;
    QHash<QString, HyperDeckConfig::Clip> byKey_;
    std::optional<qint64> current_;
    int digits_ = 2;
};

class DeckClipDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DeckClipDelegate(QObject *parent = nullptr);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

// The "Timeline" card: where the list was read from, a refresh button, and the clips as rows that
// move the deck to a clip; long lists stand in a window nine rows tall that follows the current
// clip. While the deck reads another slot, it says so in place of the old list.
class DeckTimelineCard : public QWidget {
    Q_OBJECT
public:
    // A clip row: 30 px at the default text size, growing with the name's line.
    static int rowHeight();

    DeckTimelineCard(RouterController &controller, QWidget *parent = nullptr);
    QWidget *heading() const { return heading_; }
    void show(const DeckPanelState &state);

    QListView *list() const { return list_; }
    DeckClipModel *model() const { return model_; }
    VTElidedLabel *sourceLabel() const { return source_; }
    QLabel *staleLabel() const { return stale_; }
    QLabel *emptyLabel() const { return empty_; }
    QToolButton *refreshButton() const { return refresh_; }
    int follows() const { return follows_; }

    static bool isStale(const DeckPanelState &state);
    static std::optional<QString> source(const DeckPanelState &state);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void go(const QModelIndex &index);
    void fitHeight();
    void follow();

    RouterController &controller_;
    QWidget *heading_;
    VTElidedLabel *source_;
    QToolButton *refresh_;
    QLabel *stale_;
    QWidget *staleLine_ = nullptr;
    QLabel *empty_;
    QListView *list_;
    DeckClipModel *model_;
    EnvWatcher *phone_;
    QString followKey_;
    std::optional<qint64> current_;
    int follows_ = 0;
};
