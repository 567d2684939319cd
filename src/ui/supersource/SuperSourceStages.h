#pragma once

#include <QList>
#include <QWidget>

class SuperSourceCanvas;
class SuperSourceStage;
class SuperSourceWorkspace;
class QLabel;

// One 16:9 stage per SuperSource, side by side, at most as high as the window allows: the
// recall target's is the interactive canvas (unless live mode is on), the others read-only
// stages that make themselves the target when clicked.
class SuperSourceStages : public QWidget {
    Q_OBJECT
public:
    explicit SuperSourceStages(SuperSourceWorkspace &workspace, QWidget *parent = nullptr);

    void refresh();
    SuperSourceCanvas *canvas() const { return canvas_; }
    QList<SuperSourceStage *> stages() const { return stages_; }
    QWidget *slot(int superSource) const { return slots_.value(superSource); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Shape {
        int count = 0;
        int target = 0;
        bool live = false;
        bool operator==(const Shape &) const = default;
    };
    void rebuild(const Shape &shape);
    void update(int superSource);
    void wireCanvas();
    QSizeF slotSize(int width) const;
    double maximumHeight() const;

    SuperSourceWorkspace &workspace_;
    Shape shape_;
    QList<QWidget *> slots_;
    QList<QLabel *> captions_;
    QList<SuperSourceStage *> stages_;
    SuperSourceCanvas *canvas_ = nullptr;
};
