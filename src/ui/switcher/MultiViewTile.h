#pragma once

#include <optional>

#include <QAbstractButton>

// One window of the multiviewer wall: its number in the corner and the name of the source the
// switcher reports for it. Pressing selects it for painting; a source number dropped on it asks
// for that source.
class MultiViewTile : public QAbstractButton {
    Q_OBJECT
public:
    MultiViewTile(int window, bool large, QWidget *parent = nullptr);

    int window() const { return window_; }
    bool isLarge() const { return large_; }
    // The source's name, when the switcher lists a source of that number.
    void show(int source, const std::optional<QString> &name, bool selected, const QColor &accent,
              bool compact);
    const QString &sourceName() const { return name_; }
    bool isSelected() const { return selected_; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    // The text of the first dropped item; the sheet decides whether it names a source.
    void dropped(const QString &text, bool *accepted);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    int window_;
    bool large_;
    bool compact_ = false;
    bool selected_ = false;
    QString name_;
    QColor accent_;
};
