#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QPushButton;
class VTNotice;

// A failed save of the operator's edits, shown where they are edited: the store's own sentence
// and "Try Again", which writes the store once more. The edits stay in memory meanwhile; the
// notice goes once a save goes through. Hidden until a save fails.
class StoreSaveNotice : public QWidget {
    Q_OBJECT
public:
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

    QString sentence() const;
    QPushButton *tryAgainButton() const { return tryAgain_; }

public Q_SLOTS:
    void showFailure(const QString &sentence);
    void clear();

private:
    QPushButton *tryAgain_;
    VTNotice *notice_;
};
