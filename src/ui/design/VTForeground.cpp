#include "ui/design/VTForeground.h"

#include <QWidget>

#include <algorithm>

VTForeground::VTForeground(QWidget *view, Resolve colour, std::optional<ThemedColor> recipe)
    : QObject(view)
    , view_(view)
    , colour_(std::move(colour))
    , recipe_(std::move(recipe))
{
    followAppearance(this, [this] { apply(); });
}

void VTForeground::apply()
{
    const QColor colour = colour_(DesignEnv::current());
    QPalette palette = view_->palette();
    constexpr QPalette::ColorRole roles[] = {QPalette::WindowText, QPalette::Text, QPalette::ButtonText};
    const bool same = view_->testAttribute(Qt::WA_SetPalette) &&
        std::ranges::all_of(roles, [&](QPalette::ColorRole role) { return palette.color(role) == colour; });
    if (same)
        return;
    for (const QPalette::ColorRole role : roles)
        palette.setColor(role, colour);
    view_->setPalette(palette);
}

namespace {

void replaceForeground(QWidget *view, const VTForeground::Resolve &colour,
                       const std::optional<ThemedColor> &recipe)
{
    const QList<VTForeground *> old = view->findChildren<VTForeground *>(Qt::FindDirectChildrenOnly);
    // Views set their colour on every refresh: one refreshed in the colour it already follows
    // keeps what it has.
    if (recipe && old.size() == 1 && old.first()->recipe() == recipe)
        return;
    qDeleteAll(old);
    new VTForeground(view, colour, recipe);
}

} // namespace

void vtForeground(QWidget *view, const ThemedColor &colour)
{
    replaceForeground(
        view, [colour](const DesignEnv &env) { return colour.resolve(env); }, colour);
}

void vtForeground(QWidget *view, const VTForeground::Resolve &colour)
{
    replaceForeground(view, colour, std::nullopt);
}

#include "moc_VTForeground.cpp"
