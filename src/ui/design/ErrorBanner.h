#pragma once

#include <QFont>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class ClockTimer;

// A floating capsule with one error sentence over a device panel. It dismisses itself 4 s after
// it comes on screen or after its message last changed, or at once when clicked; a banner its
// owner removed earlier dismisses nothing.
class ErrorBanner : public QWidget {
    Q_OBJECT
public:
    ErrorBanner(const QString &message, std::function<void()> dismiss, QWidget *parent = nullptr);

    QString message() const { return message_; }
    void setMessage(const QString &message);
    // The message as shown: at most two lines at `width`, the second cut with an ellipsis.
    QStringList shownLines(double width) const;

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // The message as laid out in the banner's font: its width on one line, and its lines at the
    // width last asked for. The panel asks at each placing and every paint draws them, while the
    // panel under the banner may repaint many times a second.
    struct Layout {
        QString message;
        QFont font;
        double oneLine = 0;
        double width = -1;
        QStringList lines;
    };

    double textWidth(double width) const;
    const Layout &layout() const;
    QStringList linesAt(const QFont &font, double width) const;
    void dismiss();

    QString message_;
    std::function<void()> dismiss_;
    ClockTimer *timer_;
    mutable std::optional<Layout> layout_;
    // The capsule at the banner's size, in the colours it was drawn in.
    QPixmap chrome_;
};
