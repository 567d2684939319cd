#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QButtonGroup;

// A segmented picker that shows the value its owner gives, possibly none: a click reports the
// pick and leaves the highlight alone until the owner sets it.
class CameraSegments : public QWidget {
    Q_OBJECT
public:
    CameraSegments(const QString &accessibleName, const QStringList &titles, QWidget *parent = nullptr);

    void setCurrent(std::optional<int> index);
    std::optional<int> current() const { return current_; }
    QList<QAbstractButton *> segments() const;
    std::function<void(int)> onPick;

private:
    QButtonGroup *group_;
    std::optional<int> current_;
};
