#pragma once

#include "ui/design/DesignEnv.h"

#include <QColor>
#include <QWidget>

#include <optional>
#include <variant>

class QLabel;
class QPainter;

// A front-panel lamp in its housing, with a caption and an optional detail under it. One
// accessibility element: the caption as label, the state's word (and the detail) as value.
class StatusLamp : public QWidget {
    Q_OBJECT
public:
    // Lit in a fixed colour, or in a named one resolved when the lamp paints.
    struct Lit {
        QColor color;
        std::optional<SystemColor> named;
        static Lit of(SystemColor name) { return {QColor(), name}; }
        QColor resolve(const DesignEnv &env) const { return named ? env.color(*named) : color; }
        bool operator==(const Lit &) const = default;
    };
    struct Unlit {
        bool operator==(const Unlit &) const = default;
    };
    struct Attention {
        bool operator==(const Attention &) const = default;
    };
    using LampState = std::variant<Lit, Unlit, Attention>;

    StatusLamp(const QString &title, const LampState &state,
               const std::optional<QString> &detail = std::nullopt, QWidget *parent = nullptr);

    void setState(const LampState &state);
    void setDetail(const std::optional<QString> &detail);
    static QString spokenValue(const LampState &state, const std::optional<QString> &detail);
    // The lamp (housing and light) centred on `centre`.
    static void paintLamp(QPainter &painter, const QPointF &centre, const LampState &state,
                          const DesignEnv &env);

    QRectF lampRect() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refresh();

    QString title_;
    LampState state_;
    std::optional<QString> detail_;
};

// A bare dot that says whether an input carries a signal: filled green, or a ring.
class SignalLamp : public QWidget {
    Q_OBJECT
public:
    SignalLamp(bool present, double size, QWidget *parent = nullptr);
    void setPresent(bool present);
    static void paint(QPainter &painter, const QRectF &rect, bool present, const DesignEnv &env);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool present_;
    double size_;
};
