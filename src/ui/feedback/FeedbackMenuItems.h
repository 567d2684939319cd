#pragma once

#include "reports/ReportVocabulary.h"

#include <QString>

class QMenu;

// The report items of the Help menu, then the maker's privacy page and home page. An address
// this build has none of is left out.
namespace FeedbackMenuItems {
struct Addresses {
    QString domain;
    QString homePage;
    QString privacyPage;
};
QString title(ReportKind kind);
void fill(QMenu &menu, const Addresses &addresses);
} // namespace FeedbackMenuItems
