#pragma once

#include "ui/feedback/ReportAttachment.h"

#include <QDialog>
#include <QFuture>
#include <QImage>
#include <QPixmap>
#include <QPointer>

#include <optional>
#include <variant>

class QButtonGroup;
class QInputDialog;
class QLabel;
class QPushButton;
class QToolButton;

// The canvas of the mark-up sheet: the picture with its committed marks as one cached
// rendering at the canvas's size (made again off the main thread only after a committed change
// or a new size), the mark being dragged drawn as a light vector shape over it, and the crop as
// an overlay.
class AnnotationCanvas : public QWidget {
    Q_OBJECT
public:
    explicit AnnotationCanvas(QWidget *parent = nullptr);

    // `picture` is the full picture (its size places the marks); `onScreen`, when given, is what
    // to show, already at the canvas's size (made off the main thread), so showing a new
    // rendering costs no scaling here.
    void setPicture(const std::optional<QImage> &picture, const QImage &onScreen = QImage());
    QSize onScreenSize() const;
    void setPreview(const std::optional<Annotation> &dragging, const QList<Annotation> &pending,
                    const std::optional<QRectF> &crop);
    // Where the picture lies in the canvas, fitted and centred.
    QRectF pictureRect() const;
    static QRectF fit(const QSize &picture, const QSizeF &area);
    QPointF normalized(const QPointF &point) const;

Q_SIGNALS:
    void pressed(const QPointF &unit);
    void dragged(const QPointF &unit);
    void released(const QPointF &unit);
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void paintShape(QPainter &painter, const Annotation &mark) const;

    std::optional<QImage> picture_;
    QPixmap scaled_; // the picture at its on-screen size
    std::optional<Annotation> dragging_;
    QList<Annotation> pending_;
    std::optional<QRectF> crop_;
};

// The "Mark Up" sheet for one picture attachment: tools, colour, Undo (its own Ctrl+Z), Clear,
// the canvas and the tool's hint. It edits its own copy; Done hands the copy back.
class AnnotationEditorView : public QDialog {
    Q_OBJECT
public:
    struct CropTool {
        friend bool operator==(CropTool, CropTool) = default;
    };
    using EditorTool = std::variant<Annotation::Tool, CropTool>;

    explicit AnnotationEditorView(const ReportAttachment &attachment, QWidget *parent = nullptr,
                                  int windowHeight = 800);

    const ReportAttachment &copy() const { return copy_; }
    AnnotationCanvas *canvas() const { return canvas_; }
    void setTool(EditorTool tool);
    void setColor(Annotation::Color color);
    QString hint() const;
    void undo();
    void clear();
    // The text prompt's "Add" (a label of at most 120 characters at `at`).
    void addText(const QPointF &at, const QString &text);
    // The open text prompt, if any, and what was typed into it.
    QInputDialog *textPrompt() const;
    const QString &textDraft() const { return textDraft_; }
    QPushButton *undoButton() const { return undo_; }
    QPushButton *clearButton() const { return clear_; }
    // The rendering shown, at the canvas's size, once the worker has made it.
    const std::optional<QImage> &flattened() const { return flattened_; }
    static int idealHeight(int windowHeight);

Q_SIGNALS:
    void done(const ReportAttachment &edited);
    void cancelled();
    // The canvas shows the rendering of every committed mark.
    void redrawn();

protected:
    void reject() override;
    void changeEvent(QEvent *event) override;

private:
    QWidget *toolbarRow();
    void tintIcons();
    void dragTo(const QPointF &unit);
    void release(const QPointF &unit);
    void promptForText(const QPointF &at);
    void redraw();
    void resized();
    void forgetRendering();
    void refresh();

    ReportAttachment copy_;
    EditorTool tool_ = Annotation::Tool::arrow;
    Annotation::Color color_ = Annotation::Color::red;
    QFuture<QImage> base_; // the picture without marks at `baseSize_`, scaled on a worker
    QSize baseSize_;
    std::optional<QImage> flattened_;
    qsizetype flattenedMarks_ = 0;
    int generation_ = 0;
    std::optional<QPointF> start_;
    std::optional<Annotation> dragging_;
    std::optional<QRectF> cropDrag_;
    QString textDraft_;
    QPointer<QInputDialog> textPrompt_;
    AnnotationCanvas *canvas_;
    QButtonGroup *tools_;
    QToolButton *colorMenu_;
    QPushButton *undo_;
    QPushButton *clear_;
    QLabel *hint_;
};
