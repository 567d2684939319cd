/*
 * Offers a problem report from wherever it is placed: a click closes the menus around the button,
 * prepares the report and opens the feedback window. It has two looks, an ordinary push button or
 * a menu item drawn by the style, and hostMenu decides between them at each call. Size and
 * painting both build on menuItemOption, so they agree.
 */
#include "ui/feedback/ReportProblemButton.h"

#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/feedback/FeedbackCenter.h"
#include "ui/feedback/FeedbackWindowRoot.h"

#include <QMenu>
#include <QPainter>
#include <QStyleOptionMenuItem>

#include <algorithm>

ReportProblemButton::ReportProblemButton(ReportKind kind, const ReportContext &context, const QString &title,
                                         Style style, bool /*hostedInSheet: looks and acts the same*/,
                                         QWidget *parent)
    : QPushButton(parent)
    , kind_(kind)
    , context_(context)
{
    if (style == Style::icon) {
        QString name = title;
        name.remove(QChar(0x2026));
        setIcon(SymbolIcon::icon(QStringLiteral("exclamationmark.bubble"), SystemColor::secondaryLabel));
        setFlat(true);
        setMinimumSize(28, 28);
        setToolTip(name);
        setAccessibleName(name);
    } else
        setText(title);
    // Repaints when the pointer enters or leaves, which the highlight taken from underMouse
    // depends on.
    setAttribute(Qt::WA_Hover);
    connect(this, &QPushButton::clicked, this, [this] {
        // A chosen menu item takes its menus away, as any other item of the menu would.
        for (QWidget *above = parentWidget(); above; above = above->parentWidget())
            if (auto *menu = qobject_cast<QMenu *>(above))
                menu->close();
        // The context is read at the click, so a function given to setContextWhenPressed later on
        // still counts. The constructor's parameter has the same name, hence this->.
        start(kind_, this->context());
    });
}

void ReportProblemButton::start(ReportKind kind, const ReportContext &context)
{
    FeedbackCenter::shared().prepare(kind, context);
    FeedbackWindowRoot::open();
}

QMenu *ReportProblemButton::hostMenu() const
{
    // The style passed to the constructor is not kept; an icon marks the icon style, which stays a
    // push button even inside a menu.
    return icon().isNull() ? qobject_cast<QMenu *>(parentWidget()) : nullptr;
}

// Call only when hostMenu gives a menu, as both callers check first: its actions are read without
// a further test.
QStyleOptionMenuItem ReportProblemButton::menuItemOption() const
{
    QStyleOptionMenuItem option;
    option.initFrom(this);
    option.menuItemType = QStyleOptionMenuItem::Normal;
    option.checkType = QStyleOptionMenuItem::NotCheckable;
    option.text = text();
    option.menuRect = rect();
    option.font = font();
    if (underMouse() || hasFocus())
        option.state |= QStyle::State_Selected;
    // The text lines up with the items beside it, which leave room for their icons.
    const QList<QAction *> actions = hostMenu()->actions();
    // One item with an icon is enough to reserve the column. A small icon size of 16 gives 20.
    if (std::ranges::any_of(actions, [](const QAction *action) { return !action->icon().isNull(); }))
        option.maxIconWidth = style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, this) + 4;
    return option;
}

QSize ReportProblemButton::sizeHint() const
{
    if (!hostMenu())
        return QPushButton::sizeHint();
    const QStyleOptionMenuItem option = menuItemOption();
    const QSize text(fontMetrics().horizontalAdvance(option.text), fontMetrics().height());
    return style()->sizeFromContents(QStyle::CT_MenuItem, &option, text, this);
}

void ReportProblemButton::paintEvent(QPaintEvent *event)
{
    if (!hostMenu())
        return QPushButton::paintEvent(event);
    QPainter painter(this);
    const QStyleOptionMenuItem option = menuItemOption();
    style()->drawControl(QStyle::CE_MenuItem, &option, &painter, this);
}

#include "moc_ReportProblemButton.cpp"
