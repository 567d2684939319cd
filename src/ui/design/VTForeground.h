#pragma once

#include "ui/design/DesignEnv.h"

#include <QColor>
#include <QObject>

#include <functional>
#include <optional>

class QWidget;

// The text colour of a view (window text, text and button text), worked out from the appearance
// now and again whenever the appearance changes. A later call on the same view replaces the
// earlier one, so a view recoloured with its state never falls back to an older colour.
class VTForeground : public QObject {
    Q_OBJECT
public:
    using Resolve = std::function<QColor(const DesignEnv &)>;

    VTForeground(QWidget *view, Resolve colour, std::optional<SystemColor> named = std::nullopt);
    // The named colour it follows, when it follows one.
    std::optional<SystemColor> named() const { return named_; }

private:
    void apply();

    QWidget *view_;
    Resolve colour_;
    std::optional<SystemColor> named_;
};
void vtForeground(QWidget *view, SystemColor colour);
void vtForeground(QWidget *view, const VTForeground::Resolve &colour);
