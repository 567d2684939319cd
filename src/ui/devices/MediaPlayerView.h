#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QPushButton;
class QVBoxLayout;
class RouterController;
class StatusLamp;

// The panel of a DeckLink media player box cabled to this computer: whether it is cabled, what
// its input sees or which outputs it has, its identity and wiring, its output settings, and the
// maker's setup utility when the build names one that is installed.
class MediaPlayerView : public QWidget {
    Q_OBJECT
public:
    explicit MediaPlayerView(RouterController &controller, QWidget *parent = nullptr);

    // The setup utility's path, when the build names one and it is an executable file.
    static QString setupUtility(const QString &configured);
    QList<StatusLamp *> lamps() const { return lamps_; }
    QStringList unitRowTitles() const;
    QPushButton *setupButton() const { return setup_; }

private:
    struct Shape {
        QStringList lamps;
        QStringList rows;
        bool outputCard = false;
        bool operator==(const Shape &) const = default;
    };
    Shape shapeNow() const;
    void rebuild();
    void refresh();
    QWidget *setupCard();

    RouterController &controller_;
    QVBoxLayout *page_ = nullptr;
    QWidget *content_ = nullptr;
    Shape shape_;
    bool built_ = false;
    QList<StatusLamp *> lamps_;
    QPushButton *setup_ = nullptr;
};
