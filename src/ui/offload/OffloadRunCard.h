#pragma once

#include <QWidget>

#include <optional>

class DriveCapacityBar;
class HyperDeckTransportView;
class OffloadFolderLookup;
class QBoxLayout;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class SymbolView;
class TransferBar;
class VTElidedLabel;
struct OffloadSnapshot;

// The first card of the offload panel: what the offload is doing, the time it still needs, the
// amounts, the run's bar, where clips land and the run controls. Its widgets are made once and
// updated from each report.
class OffloadRunCard : public QWidget {
    Q_OBJECT

public:
    explicit OffloadRunCard(HyperDeckTransportView &panel, QWidget *parent = nullptr);

    void show(const OffloadSnapshot &s);

    QLabel *headline() const { return headline_; }
    QPushButton *pauseButton() const { return pause_; }
    QPushButton *resumeButton() const { return resume_; }
    QPushButton *stopButton() const { return stop_; }
    QToolButton *queueButton() const { return queue_; }
    QToolButton *selectButton() const { return select_; }
    QPushButton *verifyButton() const { return verify_; }
    QPushButton *logButton() const { return log_; }
    QToolButton *refreshButton() const { return refresh_; }
    QToolButton *moreButton() const { return more_; }
    QToolButton *destinationButton() const { return destination_; }
    VTElidedLabel *whereAddress() const { return whereAddress_; }
    QPushButton *connectButton() const { return connect_; }
    QToolButton *detailsButton() const { return details_; }
    QPushButton *failedButton() const { return failed_; }
    QLabel *failedText() const { return failedText_; }
    QFrame *detailsPopup() const { return popup_; }
    OffloadFolderLookup &folderLookup() const { return *folderLookup_; }
    TransferBar *bar() const { return bar_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QWidget *buildHeadline();
    QWidget *buildAmounts();
    QWidget *buildDestination();
    QWidget *buildFacts(QWidget *parent);
    QWidget *buildDestinationButtons(QWidget *parent);
    QPushButton *buildFailedButton(QWidget *parent);
    void arrangeDestination(bool phone);
    QWidget *buildControls();
    QToolButton *buildSelectMenu(QWidget *parent);
    void arrangeControls();
    void showAmounts(const OffloadSnapshot &s);
    void showDestination(const OffloadSnapshot &s);
    void showControls(const OffloadSnapshot &s);
    void fillQueueMenu();
    void fillMoreMenu();
    void fillDestinationMenu();
    void openDetails();
    void fillDetails(const OffloadSnapshot &s);
    void buildDetails(const OffloadSnapshot &s);
    qint64 failureCount() const;

    HyperDeckTransportView &panel_;
    QLabel *headline_;
    QWidget *clock_ = nullptr;
    QLabel *clockBig_ = nullptr;
    QLabel *legend_ = nullptr;
    QWidget *amounts_ = nullptr;
    QLabel *support_ = nullptr;
    QLabel *supportDot_ = nullptr;
    QWidget *census_ = nullptr;
    QLabel *copied_ = nullptr;
    QLabel *failedZero_ = nullptr;
    QPushButton *failed_ = nullptr;
    QLabel *failedText_ = nullptr;
    QList<SymbolView *> failedSymbols_;
    TransferBar *bar_ = nullptr;
    QVBoxLayout *destinationColumn_ = nullptr;
    QBoxLayout *destinationLine_ = nullptr;
    std::optional<bool> destinationPhone_;
    QWidget *facts_ = nullptr;
    QWidget *buttons_ = nullptr;
    SymbolView *stateSymbol_ = nullptr;
    QLabel *stateText_ = nullptr;
    QLabel *badge_ = nullptr;
    QLabel *whereName_ = nullptr;
    QLabel *whereDot_ = nullptr;
    VTElidedLabel *whereAddress_ = nullptr;
    QLabel *room_ = nullptr;
    QLabel *tenGig_ = nullptr;
    SymbolView *wifi_ = nullptr;
    QPushButton *connect_ = nullptr;
    QToolButton *destination_ = nullptr;
    QToolButton *details_ = nullptr;
    QLabel *footnote_ = nullptr;
    QFrame *popup_ = nullptr;
    QString detailShape_;
    QList<VTElidedLabel *> detailValues_;
    DriveCapacityBar *detailBar_ = nullptr;
    QLabel *detailLink_ = nullptr;
    QPushButton *detailOpen_ = nullptr;
    OffloadFolderLookup *folderLookup_;
    QString detailFolder_;
    enum class Arrangement { oneRow, twoRows, column };
    QBoxLayout *controls_ = nullptr;
    std::optional<Arrangement> controlsArrangement_;
    QWidget *runGroup_ = nullptr;
    QWidget *houseGroup_ = nullptr;
    QPushButton *pause_ = nullptr;
    QPushButton *resume_ = nullptr;
    QPushButton *stop_ = nullptr;
    QToolButton *queue_ = nullptr;
    QToolButton *select_ = nullptr;
    QPushButton *verify_ = nullptr;
    QPushButton *log_ = nullptr;
    QToolButton *refresh_ = nullptr;
    QToolButton *more_ = nullptr;
};
