#include "ui/design/SheetFit.h"

#include "ui/design/EnvScope.h"

#include <QScreen>
#include <QWidget>

namespace SheetFit {

namespace {

// As a sheet is placed when it opens: within its screen's room, never below its least size.
void keepOnScreen(QWidget &sheet)
{
    const QScreen *screen = sheet.screen();
    if (!screen)
        return;
    const QSize frame = sheet.frameGeometry().size() - sheet.size();
    const QSize room = screen->availableGeometry().size() - frame;
    const QSize bounded = sheet.size().boundedTo(room).expandedTo(sheet.minimumSize());
    if (bounded != sheet.size())
        sheet.resize(bounded);
}

} // namespace

void follow(QWidget *sheet, std::function<void(QSizeF window)> fit)
{
    auto apply = [sheet, fit = std::move(fit)] {
        fit(QSizeF(EnvScope::vtWindowWidth(sheet), EnvScope::vtWindowHeight(sheet)));
        if (sheet->isVisible())
            keepOnScreen(*sheet);
    };
    for (const EnvKey key : {EnvKey::vtWindowWidth, EnvKey::vtWindowHeight})
        QObject::connect(new EnvWatcher(sheet, key), &EnvWatcher::changed, sheet, apply);
    apply();
}

} // namespace SheetFit
