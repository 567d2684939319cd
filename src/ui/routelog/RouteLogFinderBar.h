#pragma once

#include "routelog/RouteLogEntry.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class QAbstractButton;
class QGridLayout;
class QLineEdit;
class QToolButton;
class RouteLog;
class VTSegment;

// The route log's search field and origin filter. It shows the first arrangement that fits its
// width: the search card and the origin picker in one row; the picker under the search card; or a
// menu under the search card whose button names the chosen origin.
class RouteLogFinderBar : public QWidget {
    Q_OBJECT
public:
    enum class Arrangement { row, stacked, menu };

    explicit RouteLogFinderBar(QWidget *parent = nullptr);

    // The counts and the choice as the log and the sheet have them now.
    void refresh(const RouteLog &log, const std::optional<RouteLogOrigin> &origin, const QString &search);
    Arrangement arrangement() const { return arrangement_; }
    QLineEdit *field() const { return field_; }
    QToolButton *originMenuButton() const { return menuButton_; }
    // The choices offered, in order (none = every origin).
    const QList<std::optional<RouteLogOrigin>> &choices() const { return choices_; }
    QList<QAbstractButton *> segments() const;

    std::function<void(const QString &search)> onSearch;
    std::function<void(const std::optional<RouteLogOrigin> &origin)> onOrigin;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void arrange();
    void rebuildMenu();

    QWidget *card_;
    QLineEdit *field_;
    QToolButton *clear_;
    VTSegment *picker_;
    QToolButton *menuButton_;
    QGridLayout *grid_;
    QList<std::optional<RouteLogOrigin>> choices_;
    QStringList titles_;
    std::optional<RouteLogOrigin> origin_;
    Arrangement arrangement_ = Arrangement::row;
};
