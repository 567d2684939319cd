/*
 * Holds the typed record prefix until commit() sends it to the controller.
 */
#include "ui/deck/RecordPrefixDraft.h"

#include "control/RouterController.h"
#include "core/TextRules.h"
#include "ui/deck/RecordNamePreview.h"

RecordPrefixDraft::RecordPrefixDraft(QObject *parent)
    : QObject(parent)
{ }

void RecordPrefixDraft::setText(const std::optional<QString> &text)
{
    if (text == text_)
        return;
    text_ = text;
    Q_EMIT changed();
}

void RecordPrefixDraft::commit(RouterController &controller)
{
    if (!text_)
        return;
    // The draft is emptied before the signal, so listeners already see it gone and a nested
    // commit() returns at once.
    const QString typed = *std::exchange(text_, std::nullopt);
    Q_EMIT changed();
    const QString trimmed = trimSpacesAndTabs(typed);
    if (trimmed.isEmpty())
        return;
    const QString key = QStringLiteral("config.record prefix");
    const auto &raw = controller.deviceConfig().raw;
    const auto reported = raw.constFind(key);
    // Writes only a prefix that is unreported or differs from the trimmed text.
    if (reported == raw.cend() || *reported != trimmed)
        controller.setDeviceSetting(key, trimmed);
}

#include "moc_RecordPrefixDraft.cpp"
