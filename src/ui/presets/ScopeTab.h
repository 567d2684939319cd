#pragma once

#include <QAbstractButton>
#include <QUuid>

#include <optional>

// One tab of the routing-scope row: the full router (no id, drawn upper-cased in the accent
// colour) or one virtual panel. The name is drawn whole on one line; the active tab carries a
// thin capsule under its text.
class ScopeTab : public QAbstractButton {
    Q_OBJECT
public:
    ScopeTab(const std::optional<QUuid> &id, const QString &name, QWidget *parent = nullptr);

    const std::optional<QUuid> &panelID() const { return id_; }
    // The panel's name as it is now; the tab stays.
    void setName(const QString &name);
    void setActive(bool active);
    bool isActive() const { return active_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QFont tabFont() const;
    QString shownText() const;

    std::optional<QUuid> id_;
    QString name_;
    bool active_ = false;
};
