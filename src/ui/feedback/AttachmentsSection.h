#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>

class FeedbackDraft;
class ProblemLine;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The report's pictures and files: the offered window picture, one row per attachment with
// its preview, name, size, Mark Up and remove, the add buttons with the count, the drop hint
// and the last refusal.
class AttachmentsSection : public QWidget {
    Q_OBJECT
public:
    explicit AttachmentsSection(FeedbackDraft &draft, QWidget *parent = nullptr);

    void refresh();
    QWidget *actionRow() const { return actions_; }
    QPushButton *windowButton() const { return window_; }
    QPushButton *fileButton() const { return file_; }
    ProblemLine *problem() const { return problem_; }
    // The attachment rows, in the draft's order.
    QList<QWidget *> rows() const;
    static QString sizeText(qint64 bytes);

Q_SIGNALS:
    void markUpRequested(const QUuid &attachment);

private:
    void rebuildRows();
    void takePicture();
    void chooseFiles();

    QPointer<FeedbackDraft> draft_;
    QWidget *offer_;
    QLabel *offerThumb_;
    QVBoxLayout *rows_;
    QWidget *actions_;
    QPushButton *window_;
    QPushButton *file_;
    QLabel *count_;
    ProblemLine *problem_;
    QString shown_; // what the rows were built from
    qint64 offerShown_ = 0; // the offered picture the thumbnail shows
};
