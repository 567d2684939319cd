#pragma once

#include <QWidget>

#include <optional>

// One connector, slot, storage or control link of a deck on its connections page: symbol and
// title, then the deck's detail and a mark that tells in use, nothing on it, not said, or never
// reported by the protocol. Painted; one accessibility element.
class ConnectorRow : public QWidget {
    Q_OBJECT
public:
    enum class State { live, idle, unsaid, never };

    struct Values {
        QString title;
        std::optional<QString> detail;
        State state = State::unsaid;
        QString symbol;
        bool operator==(const Values &) const = default;
    };

    explicit ConnectorRow(const Values &values, QWidget *parent = nullptr);

    const Values &values() const { return values_; }
    // What the deck reports now; the row stays the same widget.
    void setValues(const Values &values);
    static QString spoken(State state, const std::optional<QString> &detail);
    // The mark's side: 9 at the standard text size, following the caption 2 size.
    static double coreSize();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct Lines {
        int title = 0;
        QSize detail;
        int height = 0;
    };
    Lines lines(int width) const;
    double markWidth() const;
    bool hasDetail() const { return values_.detail && !values_.detail->isEmpty(); }

    Values values_;
};
