#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QAbstractButton;
class QLabel;
class QVBoxLayout;
class RouterController;
class StatusLamp;
class VTSegment;

// The panel of a DeckLink card in this computer: whether it is open and what its input or
// outputs do, the input picker, its model and outputs, and its output settings. The cards are
// made again only when the input or output lists, or the presence of output settings, change.
class CaptureCardView : public QWidget {
    Q_OBJECT
public:
    explicit CaptureCardView(RouterController &controller, QWidget *parent = nullptr);

    QList<StatusLamp *> lamps() const { return lamps_; }
    QList<QAbstractButton *> inputSegments() const;
    QLabel *modelLabel() const { return model_; }
    bool showsOutputCard() const { return shape_.outputCard; }

private:
    struct Shape {
        QStringList lamps;
        QStringList inputs;
        QStringList outputs;
        bool outputCard = false;
        bool operator==(const Shape &) const = default;
    };
    Shape shapeNow() const;
    void rebuild();
    void refresh();
    QWidget *inputCard();
    QWidget *deviceCard();

    RouterController &controller_;
    QVBoxLayout *page_ = nullptr;
    QWidget *content_ = nullptr;
    Shape shape_;
    bool built_ = false;
    QList<StatusLamp *> lamps_;
    VTSegment *segments_ = nullptr;
    QLabel *model_ = nullptr;
};
