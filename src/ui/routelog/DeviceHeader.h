#pragma once

#include <QPixmap>
#include <QWidget>

class IdentifyButton;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class RouterController;
class StatusPill;

// The capsule above a device panel: the type's symbol in the device's colour, the saved name and
// position tag, the model, the port counts (routers) or the address (everything else), and the
// connection state; decks other than Ki Pro also carry the Identify button. It shows the first
// arrangement that fits: the full row widened to its least width, the full row at its natural
// width, or the compact row (tighter spacing, a symbol-only Identify button). The status pill keeps
// its word in every arrangement; where the titles have less room than they need, they end in an
// ellipsis and the strip's tooltip gives them whole.
class DeviceHeader : public QWidget {
    Q_OBJECT
public:
    enum class Arrangement { widened, natural, compact };

    explicit DeviceHeader(RouterController &controller, QWidget *parent = nullptr);

    Arrangement arrangement() const { return arrangement_; }
    QString thirdLine() const;
    QString modelLine() const;
    QLabel *positionTag() const { return tag_; }
    IdentifyButton *identifyButton() const;
    // How often the strip took in a change of its controller, for the benchmarks.
    qint64 refreshes() const { return refreshes_; }
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void refresh();
    void restyle(bool specs, const QString &address, const QString &tag, const QString &model);
    void arrange(Arrangement next);
    bool fitModelLines();
    void fitTitles();
    int titlesRoom() const;
    int tagWidth() const;
    int titlesWidth() const;
    int chromeWidth(bool compact) const;
    Arrangement fitting(int width) const;
    int naturalWidth(bool compact) const;

    RouterController &controller_;
    QHBoxLayout *row_;
    QLabel *symbol_;
    QLabel *name_;
    QLabel *tag_;
    QLabel *model_;
    QString modelText_; // whole, as the label shows it cut to two lines
    QLabel *third_;
    QString thirdText_; // whole, as the label shows it cut to its room
    int thirdLeast_ = 0; // the widest form's width, kept while the room allows
    QSpacerItem *gap_;
    StatusPill *pill_;
    IdentifyButton *identify_ = nullptr;
    IdentifyButton *identifyCompact_ = nullptr;
    Arrangement arrangement_ = Arrangement::widened;
    QString lastFacts_;
    QString lastSpoken_;
    qint64 refreshes_ = 0;
    QPixmap capsule_;
    QString capsuleKey_;
};
