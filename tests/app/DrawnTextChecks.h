#pragma once

#include "DestructiveMeaning.h"
#include "LookChecks.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/ThemeManager.h"
#include "ui/design/VTColor.h"
#include "ui/design/VTStyle.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QContextMenuEvent>
#include <QHelpEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>
#include <QToolTip>

#include <gtest/gtest.h>

// What the operator reads, read where it is drawn: every widget's text, every menu item (the menus
// opened), every tooltip and every message box. Names come from devices, files and operators, so the
// views under test are built with things named `hostileName`: an "&" a button or menu item takes for
// a mnemonic mark, and markup a label in rich text would render. A name must read as typed. A menu
// item that destroys something is drawn in the fault colour (the buttons are LookChecks'), and a
// text inked as a warning has the warning's symbol beside it.
namespace DrawnTextChecks {

inline const QString hostileName = QStringLiteral("R&D <b>x</b>");
// What a tooltip's frame and margins add to its lines.
inline constexpr int tipFrame = 24;

// A button's or menu item's text as drawn: "&&" shows one "&", an "&" before a character marks it.
inline QString withoutMnemonics(const QString &text)
{
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        shown += text.at(i);
    }
    return shown;
}

inline QString rendered(const QString &text, bool rich)
{
    return rich ? QTextDocumentFragment::fromHtml(text).toPlainText() : text;
}

inline QString shownByLabel(const QLabel *label)
{
    const bool rich = label->textFormat() == Qt::RichText ||
        (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    const QString shown = rendered(label->text(), rich);
    return !rich && label->buddy() ? withoutMnemonics(shown) : shown;
}

// A label whose text decides by its looks whether it is markup: any text may have come from a
// device, a file or a peer, so a label shows plain text unless it draws markup of its own.
inline bool guessesFormat(const QLabel *label)
{
    return label->textFormat() == Qt::AutoText;
}

// Every label shown under the root that leaves its format to its text.
inline QStringList labelsGuessingFormat(const QWidget *root)
{
    QStringList found;
    for (const QLabel *label : root->findChildren<QLabel *>()) {
        if (label->isVisible() && guessesFormat(label))
            found << LookChecks::describe(label) + QStringLiteral(" \"") + label->text() + u'"';
    }
    return found;
}

// The hostile name shown other than as typed: its "&" taken for a mark or doubled, its markup
// rendered, or either shown escaped.
inline bool garbles(const QString &shown)
{
    static const QRegularExpression wrong(QStringLiteral(R"(\bRD\s*(?:<|x\b)|R&D x\b|R&&D|&amp;|&lt;|&gt;)"));
    return shown.contains(wrong);
}

// Any pixel of the area in the fault colour's hue: a destructive item's label.
inline bool drawsInFault(const QImage &image, const QRect &area)
{
    const QRect inside = area & image.rect();
    const QColor surface = ContrastProbe::commonColour(image, inside);
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor pixel = QColor::fromRgb(image.pixel(x, y));
            if (LookChecks::reddish(pixel) && Contrast::ratio(pixel, surface) >= 2)
                return true;
        }
    }
    return false;
}

// One walk over what is shown: the faults it found, each with where it was drawn.
class Walk {
public:
    QStringList garbled;
    QStringList plainDestructive;
    QStringList glyphs;
    QStringList bareWarnings;
    QStringList wideTips; // tooltips too wide to read at a glance: a long one must wrap
    QStringList guessedFormats; // labels that leave it to their text whether it is markup
    QStringList itemsRead; // every menu item's text, as shown
    int menusRead = 0;
    int tipsRead = 0;

    void text(const QString &where, const QString &shown)
    {
        if (garbles(shown))
            garbled << where + QStringLiteral(" shows \"") + shown + u'"';
        if (LookChecks::textStandsInForSymbol(shown))
            glyphs << where + QStringLiteral(" draws a symbol as text: \"") + shown + u'"';
    }

    // The tooltip the target shows at a point, as its tip label draws it.
    void tipAt(QWidget *target, const QPoint &at, const QString &where)
    {
        QHelpEvent event(QEvent::ToolTip, at, target->mapToGlobal(at));
        QApplication::sendEvent(target, &event);
        for (QWidget *top : QApplication::topLevelWidgets()) {
            auto *label = qobject_cast<QLabel *>(top);
            if (!label || !label->inherits("QTipLabel") || !label->isVisible())
                continue;
            ++tipsRead;
            if (const QString shown = shownByLabel(label); garbles(shown))
                garbled << where + QStringLiteral("'s tooltip shows \"") + shown + u'"';
            if (label->width() > VTStyle::tipWidth + tipFrame)
                wideTips << where + QStringLiteral("'s tooltip is %1 px wide: \"").arg(label->width()) +
                        label->text() + u'"';
            // Gone at once, so that the next target's tip is its own.
            label->close();
            label->deleteLater();
        }
        QToolTip::hideText();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A widget and the views around it, to find it by.
    static QString whereIs(const QWidget *widget)
    {
        QString where = LookChecks::describe(widget);
        int depth = 0;
        for (const QWidget *at = widget->parentWidget(); at && depth < 3; at = at->parentWidget()) {
            if (QString::fromLatin1(at->metaObject()->className()).startsWith(u'Q'))
                continue;
            where += QStringLiteral(" in ") + QString::fromLatin1(at->metaObject()->className());
            ++depth;
        }
        return where;
    }

    void widget(QWidget *widget)
    {
        const QString where = whereIs(widget);
        if (const auto *label = qobject_cast<const QLabel *>(widget)) {
            text(where, shownByLabel(label));
            if (guessesFormat(label))
                guessedFormats << where + QStringLiteral(" leaves its format to its text: \"") +
                        label->text() + u'"';
            if (!label->text().isEmpty() && inkedAsWarning(label) && !symbolBeside(label))
                bareWarnings << where + QStringLiteral(" is a warning without its symbol");
        }
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            this->button(button);
        if (!widget->toolTip().isEmpty())
            tipAt(widget, widget->rect().center(), where);
        if (const auto *box = qobject_cast<const QMessageBox *>(widget))
            text(where, rendered(box->windowTitle(), false));
    }

    void button(QAbstractButton *button)
    {
        const QString shown = withoutMnemonics(button->text());
        text(QString::fromLatin1(button->metaObject()->className()) + QStringLiteral(" \"") + shown + u'"',
             shown);
    }

    // The menu opened, every item read (its submenus opened in turn), and closed again.
    void menu(QMenu *menu, const QString &where, const QPoint &at = QPoint(10, 10))
    {
        if (!menu || menusRead > 400)
            return;
        QPointer<QMenu> open(menu);
        if (!menu->isVisible())
            menu->popup(at);
        QTest::qWait(0);
        if (!open)
            return;
        ++menusRead;
        const QImage shot = menu->grab().toImage();
        const QString title = where + QStringLiteral(" › ");
        // A submenu opened below turns the event loop, which may take this menu and its items.
        QList<QPointer<QAction>> items;
        for (QAction *action : menu->actions())
            items << action;
        for (const QPointer<QAction> &action : items) {
            if (!open)
                return;
            if (!action || action->isSeparator() || !action->isVisible())
                continue;
            const QString shown = withoutMnemonics(action->text());
            itemsRead << shown;
            text(title + shown, shown);
            // A text field's own editing menu deletes the selected text, nothing stored.
            const bool editing = shown == u"Delete" && editsText(menu);
            if (!editing && DestructiveMeaning::destroys(shown, menu)) {
                // The label, right of the icon column: a red icon alone is not a destructive item.
                const int icons = menu->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, menu) + 12;
                const bool painted = action->isEnabled()
                    ? drawsInFault(shot, menu->actionGeometry(action).adjusted(icons, 2, 0, -2))
                    : vtIsDestructive(action);
                if (!painted)
                    plainDestructive << title + shown + QStringLiteral(" is not drawn as destructive");
            }
            if (QMenu *sub = action->menu(); sub && sub != open)
                this->menu(sub, title + shown, at + QPoint(20, 20));
        }
        if (open)
            open->close();
        QTest::qWait(0);
    }

    static bool editsText(const QMenu *menu)
    {
        const QList<QAction *> items = menu->actions();
        return std::any_of(items.cbegin(), items.cend(), [](const QAction *item) {
            return withoutMnemonics(item->text()).startsWith(u"Select All");
        });
    }

    // Every menu now shown on the screen, read and closed.
    void openMenus(const QString &where)
    {
        // Reading a menu turns the event loop, which may delete other windows.
        QList<QPointer<QMenu>> shown;
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (auto *open = qobject_cast<QMenu *>(top); open && open->isVisible())
                shown << open;
        }
        for (const QPointer<QMenu> &open : shown) {
            if (open && open->isVisible())
                menu(open, where);
        }
    }

    // The context menu a widget offers at a point, read whether it pops up or runs its own loop.
    void contextMenu(QWidget *widget, const QPoint &at, const QString &where)
    {
        QTimer inLoop;
        inLoop.setSingleShot(true);
        QObject::connect(&inLoop, &QTimer::timeout, [this, where] { openMenus(where); });
        inLoop.start(0);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, widget->mapToGlobal(at));
        QApplication::sendEvent(widget, &event);
        inLoop.stop();
        openMenus(where);
    }

    // The tooltips an item view gives its rows, asked for as the pointer would.
    void itemTips(QAbstractItemView *view)
    {
        const QPointer<QAbstractItemView> alive(view);
        for (int row = 0; alive && view->model() && row < std::min(view->model()->rowCount(), 40); ++row) {
            const QRect rect = view->visualRect(view->model()->index(row, 0));
            if (rect.isEmpty())
                continue;
            for (const QPoint at :
                 {rect.center(), QPoint(rect.left() + 40, rect.top() + 4),
                  QPoint(rect.right() - 30, rect.top() + 4), QPoint(rect.right() - 30, rect.bottom() - 4)}) {
                if (alive)
                    tipAt(view->viewport(), at,
                          LookChecks::describe(view) + QStringLiteral(" row ") + QString::number(row));
            }
        }
    }

    // Everything shown under the root: its widgets, their menus and context menus, and the rows'
    // tooltips and context menus of its item views.
    void everything(QWidget *root)
    {
        const QList<QPointer<QWidget>> widgets = shownUnder(root);
        for (const QPointer<QWidget> &each : widgets) {
            if (each && each->isVisible())
                widget(each);
        }
        for (const QPointer<QWidget> &each : widgets) {
            if (!each || !each->isVisible())
                continue;
            const QString where = LookChecks::describe(each);
            if (auto *button = qobject_cast<QAbstractButton *>(each.data())) {
                if (auto *tool = qobject_cast<QToolButton *>(button); tool && tool->menu())
                    menu(tool->menu(), where);
                else if (auto *push = qobject_cast<QPushButton *>(button); push && push->menu())
                    menu(push->menu(), where);
            }
            if (auto *view = qobject_cast<QAbstractItemView *>(each.data())) {
                itemTips(view);
                // A row's menu may rebuild the view under it.
                for (int row = 0; each && view->model() && row < std::min(view->model()->rowCount(), 40);
                     ++row) {
                    const QRect rect = view->visualRect(view->model()->index(row, 0));
                    if (!rect.isEmpty())
                        contextMenu(view->viewport(), rect.center(), where + QStringLiteral(" row"));
                }
            } else if (each && each->contextMenuPolicy() != Qt::NoContextMenu && !isItemViewport(each)) {
                contextMenu(each, each->rect().center(), where);
            }
        }
    }

    static bool inkedAsWarning(const QLabel *label)
    {
        const QColor ink = label->palette().color(label->foregroundRole());
        const QColor warning = VTColor::ink(VTColor::warning, ThemeManager::shared().scheme());
        return LookChecks::distance(ink, warning) < 0.12;
    }

    // A symbol drawn beside the label: a symbol view or a pixmap in its row or the row around it.
    static bool symbolBeside(const QLabel *label)
    {
        const QWidget *row = label->parentWidget();
        for (int depth = 0; row && depth < 2; ++depth, row = row->parentWidget()) {
            for (const QWidget *each : row->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                const auto *picture = qobject_cast<const QLabel *>(each);
                if (each->isVisible() &&
                    (each->inherits("SymbolView") || (picture && !picture->pixmap().isNull())))
                    return true;
            }
        }
        return false;
    }

    // An item view's viewport, whose rows' menus are asked for row by row.
    static bool isItemViewport(const QWidget *widget)
    {
        const auto *view = qobject_cast<const QAbstractItemView *>(widget->parentWidget());
        return view && view->viewport() == widget;
    }

    static QList<QPointer<QWidget>> shownUnder(QWidget *root)
    {
        QList<QPointer<QWidget>> found{root};
        for (QWidget *each : root->findChildren<QWidget *>()) {
            if (each->isVisible() && !qobject_cast<QMenu *>(each))
                found << each;
        }
        return found;
    }

    void expectNoFaults() const
    {
        EXPECT_TRUE(garbled.isEmpty()) << garbled.join(u'\n').toStdString();
        EXPECT_TRUE(plainDestructive.isEmpty()) << plainDestructive.join(u'\n').toStdString();
        EXPECT_TRUE(glyphs.isEmpty()) << glyphs.join(u'\n').toStdString();
        EXPECT_TRUE(bareWarnings.isEmpty()) << bareWarnings.join(u'\n').toStdString();
        EXPECT_TRUE(wideTips.isEmpty()) << wideTips.join(u'\n').toStdString();
        EXPECT_TRUE(guessedFormats.isEmpty()) << guessedFormats.join(u'\n').toStdString();
    }
};

// The walk over everything under the root, its sheets and message boxes included, expecting no
// faults.
inline Walk expectDrawnAsTyped(QWidget *root)
{
    Walk walk;
    walk.everything(root);
    walk.expectNoFaults();
    return walk;
}

// The menu bar's menus, each opened and read.
inline Walk expectMenuBarDrawnAsTyped(QMenuBar *bar)
{
    Walk walk;
    for (QAction *action : bar->actions()) {
        if (QMenu *menu = action->menu())
            walk.menu(menu, QStringLiteral("menu bar › ") + withoutMnemonics(action->text()));
    }
    walk.expectNoFaults();
    return walk;
}

} // namespace DrawnTextChecks
