#pragma once

#include "ui/design/DesignEnv.h"
#include "ui/design/ThemedColor.h"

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

    VTForeground(QWidget *view, Resolve colour, std::optional<ThemedColor> recipe = std::nullopt);
    // The recipe it follows, when it follows one rather than a function.
    const std::optional<ThemedColor> &recipe() const { return recipe_; }

private:
    void apply();

    QWidget *view_;
    Resolve colour_;
    std::optional<ThemedColor> recipe_;
};
void vtForeground(QWidget *view, const ThemedColor &colour);
void vtForeground(QWidget *view, const VTForeground::Resolve &colour);
