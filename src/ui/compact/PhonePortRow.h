#pragma once

#include "ui/design/RowHeights.h"

#include "ui/design/SystemColor.h"

#include <QColor>
#include <QString>

#include <functional>
#include <optional>

class QPainter;
class QRectF;
struct DesignEnv;

// One large, tappable port row of the compact lists (destinations of the routing view, sources
// of the source sheet). A plain value: it keeps nothing and calls nothing but `action`; a list
// delegate paints it, and the rules below decide its look.
struct PhonePortRow {
    // The marker of the trailing zone while the port is neither locked nor sending.
    struct Trailing {
        enum class Kind { signal, none, check, staged };
        Kind kind = Kind::none;
        bool present = false; // signal only: the input carries a signal

        static Trailing signal(bool present) { return {Kind::signal, present}; }
        bool operator==(const Trailing &other) const
        {
            return kind == other.kind && (kind != Kind::signal || present == other.present);
        }
    };
    // What the trailing zone shows, the first that applies.
    enum class Zone { lock, spinner, signal, none, check, staged };

    // Lengths that grow with the text, each used up to its cap.
    struct Metrics {
        double chipDigit;
        double chipWidth;
        double chipHeight;
        double trailingWidth;
        double signalDot;
        static Metrics current();
    };

    qint64 number = 0;
    QString name;
    std::optional<QString> detail;
    bool detailIsReported = true;
    bool isCurrent = false;
    bool isPending = false;
    bool locked = false;
    bool sending = false;
    bool focused = false;
    std::optional<QString> refusal;
    SystemColor tint = SystemColor::orange;
    Trailing trailing;
    std::function<void()> action;

    Zone zone() const;
    QColor fill(const DesignEnv &env) const;
    QColor borderColor(const DesignEnv &env) const;
    double borderWidth() const { return isPending ? 2 : 1; }
    // The detail line's text, empty when the row has none.
    QString detailLine() const;
    // The label of the trailing zone, empty when it has none.
    QString trailingLabel() const;
    // The one accessibility text of the row: number, name, detail, refusal and trailing label.
    QString accessibleText() const;
    // Everything drawn, compared; the action is not.
    bool looksLike(const PhonePortRow &other) const;

    // The row's height `width` wide, the name measured by `names` only when it or its width changed
    // since the row's last measure.
    double heightFor(double width, RowHeights<qint64> &names) const;
    // Draws the row at `opacity` (a pressed row is drawn at 0.62), the spinner turned by
    // `spinnerStep` twelfths of a turn.
    void paint(QPainter &painter, const QRectF &rect, const DesignEnv &env, double opacity = 1,
               int spinnerStep = 0) const;
};
