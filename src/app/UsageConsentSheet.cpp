#include "app/UsageConsentSheet.h"

#include "ShellConfig.h"
#include "app/SecondaryText.h"
#include "reports/Analytics.h"
#include "ui/design/DesignModifiers.h"
#include "ui/design/Font.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {
QLabel *wrapped(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setWordWrap(true);
    return label;
}

QWidget *point(const QString &symbol, const QString &text, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto *icon = new QLabel(row);
    vtSymbolPixmap(icon, symbol, 16, SystemColor::secondaryLabel);
    layout->addWidget(icon, 0, Qt::AlignTop);
    layout->addWidget(wrapped(text, row), 1);
    return row;
}
} // namespace

UsageConsentSheet::UsageConsentSheet(Analytics &analytics, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("usageConsent"));
    setWindowTitle(QStringLiteral("Share usage statistics?"));
    setFixedWidth(460);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->setSpacing(16);

    auto *heading = new QHBoxLayout;
    heading->setSpacing(12);
    auto *symbol = new QLabel(this);
    vtSymbolPixmap(symbol, QStringLiteral("chart.bar.xaxis"), 24, SystemColor::accent);
    auto *title = new QLabel(QStringLiteral("Share usage statistics?"), this);
    QFont titleFont = Font::vtTitle();
    titleFont.setPixelSize(qRound(QFontInfo(titleFont).pixelSize() * 1.15));
    title->setFont(titleFont);
    heading->addWidget(symbol);
    heading->addWidget(title, 1);
    layout->addLayout(heading);

    layout->addWidget(
        wrapped(QStringLiteral(
                    "Vantrel can send anonymous usage statistics, so it improves where it's actually used."),
                this));
    auto *points = new QVBoxLayout;
    points->setSpacing(10);
    points->addWidget(point(
        QStringLiteral("checkmark.circle"),
        QStringLiteral("How long the app is open, and which screens, kinds of device and features get used."),
        this));
    points->addWidget(point(
        QStringLiteral("xmark.circle"),
        QStringLiteral("Never router or port names, labels, network addresses or anything you type."), this));
    layout->addLayout(points);
    QLabel *footnote =
        wrapped(QStringLiteral("You can change this at any time in Settings › Privacy."), this);
    footnote->setFont(Font::vtFootnote());
    secondaryText(footnote);
    layout->addWidget(footnote);

    auto *actions = new QHBoxLayout;
    actions->setSpacing(10);
    auto *policy = new QPushButton(QStringLiteral("Privacy Policy"), this);
    policy->setFlat(true);
    policy->setFont(Font::vtFootnote());
    connect(policy, &QPushButton::clicked, this,
            [] { QDesktopServices::openUrl(QUrl(QString::fromUtf8(ShellConfig::privacyPage))); });
    auto *decline = new QPushButton(QStringLiteral("Don't Share"), this);
    auto *share = new QPushButton(QStringLiteral("Share"), this);
    // The answer the sheet leads to: Return presses it.
    vtConfirmButton(share);
    actions->addWidget(policy);
    actions->addStretch();
    actions->addWidget(decline);
    actions->addWidget(share);
    layout->addSpacing(4);
    layout->addLayout(actions);

    // The presenter closes the sheet when the answer changes what it reads.
    connect(share, &QPushButton::clicked, &analytics, &Analytics::acknowledgeDisclosure);
    connect(decline, &QPushButton::clicked, &analytics, [&analytics] {
        analytics.setEnabled(false);
        analytics.acknowledgeDisclosure();
    });
}

#include "moc_UsageConsentSheet.cpp"
