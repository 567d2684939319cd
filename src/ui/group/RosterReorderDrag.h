#pragma once

#include <QObject>
#include <QPoint>
#include <QUuid>

#include <functional>
#include <optional>

class QWidget;

// Lets a member row be dragged onto another to reorder the rack: the row carries its member's
// id (upper-case UUID text) with its own image; a drop of plain text is read as an id and handed
// to `drop`, which answers whether it was taken. Without a payload the row is neither dragged nor
// a drop target. Anything that is not a UUID, or the row's own id, is refused.
class RosterReorderDrag : public QObject {
    Q_OBJECT
public:
    using Drop = std::function<bool(const QUuid &)>;

    explicit RosterReorderDrag(QWidget *row);
    void set(const std::optional<QString> &payload, Drop drop);
    const std::optional<QString> &payload() const { return payload_; }
    // What a drop of this text does: false when refused.
    bool dropText(const QString &text) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void startDrag();
    QWidget *row_;
    std::optional<QString> payload_;
    Drop drop_;
    std::optional<QPoint> pressedAt_;
};
