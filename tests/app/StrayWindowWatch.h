#pragma once

#include <QApplication>
#include <QEvent>
#include <QStringList>
#include <QWidget>

// A widget made without a parent and shown before a layout takes it opens as a window of its own:
// on a desktop it flashes up beside the main window and takes the keyboard from it. Windows the
// application means to open carry window flags (a dialog, a tool window, a menu); a plain widget
// that is a window is never meant, so every one shown while the application runs is recorded.
class StrayWindowWatch : public QObject {
public:
    StrayWindowWatch() { qApp->installEventFilter(this); }
    ~StrayWindowWatch() override { qApp->removeEventFilter(this); }

    // Each stray window's class and object name, in the order they were shown.
    const QStringList &strays() const { return strays_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(watched);
            if (widget->isWindow() && widget->windowType() == Qt::Widget && !widget->inherits("QMainWindow"))
                strays_.append(QString::fromLatin1(widget->metaObject()->className()) + u" \"" +
                               widget->objectName() + u'"');
        }
        return false;
    }

private:
    QStringList strays_;
};
