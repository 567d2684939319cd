#pragma once

#include "core/CameraState.h"

#include <QWidget>

#include <optional>

class QVariantAnimation;
class RouterController;

// The tally and record badges of a camera's selected head in the panel's header. They only
// display; a head that reports neither leaves the header without badges.
class CameraHeaderControls : public QWidget {
    Q_OBJECT
public:
    explicit CameraHeaderControls(RouterController &controller, QWidget *parent = nullptr);

    struct Badge {
        QString text;
        QString symbol;
        bool active = false;
        QString accessibleName;
    };
    static std::optional<CameraState::Tally> tally(const QMap<QString, QString> &reported);
    static std::optional<bool> recording(const QMap<QString, QString> &reported);
    static Badge tallyBadge(CameraState::Tally tally);
    static Badge recordBadge(bool recording);

    // The badges shown, in order (tally first).
    QList<QWidget *> badges() const;
    QSize sizeHint() const override;

private:
    void refresh();

    RouterController &controller_;
    QWidget *tally_;
    QWidget *record_;
};
