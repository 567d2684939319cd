#include "ui/feedback/FeedbackMenuItems.h"

#include "ui/design/DesignModifiers.h"
#include "ui/feedback/ReportProblemButton.h"

#include <QDesktopServices>
#include <QMenu>
#include <QUrl>

QString FeedbackMenuItems::title(ReportKind kind)
{
    static const QString titles[] = {"Report a Bug…", "Suggest a Feature…", "Send Feedback…",
                                     "Report a Performance Problem…"};
    return titles[int(kind)];
}

void FeedbackMenuItems::fill(QMenu &menu, const Addresses &addresses)
{
    for (const ReportKind kind : reportKindNames.allCases()) {
        QAction *item = menu.addAction(vtLiteralMnemonics(title(kind)),
                                       [kind] { ReportProblemButton::start(kind, ReportContext::menu()); });
        if (kind == ReportKind::bug)
            item->setShortcut(QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_B));
    }
    const QUrl privacy(addresses.privacyPage);
    const QUrl home(addresses.homePage);
    const bool hasHome = home.isValid() && !home.isEmpty() && !addresses.domain.isEmpty();
    if (!(privacy.isValid() && !privacy.isEmpty()) && !hasHome)
        return;
    menu.addSeparator();
    if (privacy.isValid() && !privacy.isEmpty())
        menu.addAction(QStringLiteral("Privacy Policy"), [privacy] { QDesktopServices::openUrl(privacy); });
    if (hasHome)
        menu.addAction(addresses.domain, [home] { QDesktopServices::openUrl(home); });
}
