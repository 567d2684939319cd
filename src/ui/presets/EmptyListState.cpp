#include "ui/presets/EmptyListState.h"

#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"

#include <QAbstractScrollArea>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

EmptyListState::EmptyListState(QAbstractScrollArea *list, const QString &title, const QString &message,
                               const QString &action, const std::function<void()> &act)
    : QWidget(list->viewport())
    , button_(new QPushButton(action, this))
{
    auto *rows = new QVBoxLayout(this);
    auto *heading = new QLabel(title, this);
    heading->setFont(Font::vtTitle());
    heading->setAlignment(Qt::AlignCenter);
    auto *line = new QLabel(message, this);
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setAlignment(Qt::AlignCenter);
    line->setFont(Font::vtFootnote());
    vtForeground(line, SystemColor::secondaryLabel);
    button_->setAutoDefault(false);
    connect(button_, &QPushButton::clicked, this, [act] { act(); });
    rows->addStretch(1);
    rows->addWidget(heading);
    rows->addWidget(line);
    rows->addWidget(button_, 0, Qt::AlignCenter);
    rows->addStretch(1);
    setGeometry(list->viewport()->rect());
    list->viewport()->installEventFilter(this);
}

bool EmptyListState::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

#include "moc_EmptyListState.cpp"
