#include "ui/design/VTForeground.h"

#include <QWidget>

#include <algorithm>

VTForeground::VTForeground(QWidget *view, Resolve colour, std::optional<SystemColor> named)
    : QObject(view)
    , view_(view)
    , colour_(std::move(colour))
    , named_(named)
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

void replace(QWidget *view, const VTForeground::Resolve &colour, std::optional<SystemColor> named)
{
    const QList<VTForeground *> old = view->findChildren<VTForeground *>(Qt::FindDirectChildrenOnly);
    // A view refreshed in the colour it already follows keeps what it has.
    if (named && old.size() == 1 && old.first()->named() == named)
        return;
    qDeleteAll(old);
    new VTForeground(view, colour, named);
}

} // namespace

void vtForeground(QWidget *view, SystemColor colour)
{
    replace(
        view, [colour](const DesignEnv &env) { return env.color(colour); }, colour);
}

void vtForeground(QWidget *view, const VTForeground::Resolve &colour)
{
    replace(view, colour, std::nullopt);
}

#include "moc_VTForeground.cpp"
