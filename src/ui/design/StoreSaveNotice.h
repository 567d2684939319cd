#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class VTNotice;

// A failed save of the operator's edits, shown where they are edited: that the change is not
// saved, the store's own sentence, and "Try Again", which writes the store once more. The edits
// stay in memory meanwhile; the notice goes once a save goes through, and the keyboard, if it was
// on "Try Again", goes back to where it came from. Hidden until a save fails.
class StoreSaveNotice : public QWidget {
    Q_OBJECT
public:
    inline static const QString title = QStringLiteral("Not saved");

    explicit StoreSaveNotice(std::function<void()> tryAgain, QWidget *parent = nullptr);

    // A notice that follows `store`: its saveFailed(sentence) shows it, its saved() hides it, and
    // "Try Again" calls its saveAgain().
    template <typename Store>
    static StoreSaveNotice *following(Store &store, QWidget *parent)
    {
        auto *notice = new StoreSaveNotice(
            [weak = QPointer<Store>(&store)] {
                if (weak)
                    weak->saveAgain();
            },
            parent);
        connect(&store, &Store::saveFailed, notice, &StoreSaveNotice::showFailure);
        connect(&store, &Store::saved, notice, &StoreSaveNotice::clear);
        return notice;
    }

    // The store's sentence shown.
    QString sentence() const { return sentence_; }
    QPushButton *tryAgainButton() const { return tryAgain_; }
    VTNotice *notice() const { return notice_; }

public Q_SLOTS:
    void showFailure(const QString &sentence);
    void clear();

private:
    QPushButton *tryAgain_;
    VTNotice *notice_;
    QString sentence_;
    // Where the keyboard was before it came to "Try Again".
    QPointer<QWidget> cameFrom_;
};
