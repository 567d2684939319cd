#pragma once

#include "ui/sidebar/SidebarModel.h"

#include <QRectF>

class QPainter;
struct DesignEnv;

// The sidebar's row drawings and their geometry. Every row is laid out from its own rectangle
// so that painting and hit testing agree.
namespace SidebarPaint {

// Leading room of every row before its caret column.
inline constexpr double rowInset = 8;
inline constexpr double caretWidth = 14;

double deviceHeight();
double groupHeight();
double memberHeight(bool addressLine);
double headHeight();
double headerHeight();
double addRowHeight();
double noticeHeight();

QRectF caretRect(const QRectF &row, double topPadding);
// The header's offline button and Devices menu, for the counts shown.
QRectF offlineRect(const QRectF &row, const SidebarModel::Counts &counts, bool hasMenu);
QRectF menuRect(const QRectF &row);
// A member's own rounded area, filled while it is chosen or hovered.
QRectF memberArea(const QRectF &row);

void device(QPainter &p, const QRectF &row, const SidebarModel::DeviceView &view, bool prominent,
            bool hovered, const DesignEnv &env);
void group(QPainter &p, const QRectF &row, const SidebarModel::GroupView &view, bool hovered,
           const DesignEnv &env);
void member(QPainter &p, const QRectF &row, const SidebarModel::MemberView &view, bool hovered,
            const DesignEnv &env);
void head(QPainter &p, const QRectF &row, const SidebarModel::HeadView &view, const DesignEnv &env);
// Without an offline sheet to open, the offline count is plain text.
void devicesHeader(QPainter &p, const QRectF &row, const SidebarModel::Counts &counts, bool hasMenu,
                   bool offlineButton, const DesignEnv &env);
void groupsHeader(QPainter &p, const QRectF &row, const DesignEnv &env);
void addRow(QPainter &p, const QRectF &row, const DesignEnv &env);
void notice(QPainter &p, const QRectF &row, qsizetype count, const DesignEnv &env);
// The guide line of nested rows.
void guide(QPainter &p, const QRectF &row, bool onAccent, bool last, const DesignEnv &env);

} // namespace SidebarPaint
