#include "ui/feedback/ReportProblemButton.h"

#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/feedback/FeedbackCenter.h"
#include "ui/feedback/FeedbackWindowRoot.h"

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
    connect(this, &QPushButton::clicked, this, [this] { start(kind_, context_); });
}

void ReportProblemButton::start(ReportKind kind, const ReportContext &context)
{
    FeedbackCenter::shared().prepare(kind, context);
    FeedbackWindowRoot::open();
}

#include "moc_ReportProblemButton.cpp"
