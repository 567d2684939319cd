#pragma once

#include "core/AppTheme.h"
#include "ui/design/SymbolIcon.h"
#include "ui/design/SystemColor.h"
#include "ui/design/ThemeManager.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>

// The report service of the tests: the Python peer beside this file, on loopback, writing
// what it received as one JSON file per request.
class ReportService {
public:
    ReportService()
    {
        const QString script =
            QFileInfo(QStringLiteral(__FILE__)).dir().filePath(QStringLiteral("report_service.py"));
        process_.start(QStringLiteral("python3"), {script, folder_.path()});
        process_.waitForStarted();
        if (process_.waitForReadyRead(10000))
            port_ = process_.readLine().trimmed().toInt();
    }
    ~ReportService()
    {
        process_.kill();
        process_.waitForFinished();
    }

    bool running() const { return port_ > 0; }
    QUrl endpoint() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/api/report.php").arg(port_)); }
    // What arrived, in order.
    QList<QJsonObject> received() const
    {
        QList<QJsonObject> list;
        for (int n = 1;; ++n) {
            QFile file(QDir(folder_.path()).filePath(QStringLiteral("%1.json").arg(n)));
            if (!file.open(QIODevice::ReadOnly))
                return list;
            list.append(QJsonDocument::fromJson(file.readAll()).object());
        }
    }

private:
    QTemporaryDir folder_;
    QProcess process_;
    int port_ = 0;
};

// A picture of a view for the screenshot folder of the build ("build/screenshots").
inline void screenshot(QWidget &view, const QString &name)
{
    QDir dir(QCoreApplication::applicationDirPath());
    while (!dir.exists(QStringLiteral("CMakeCache.txt")) && dir.cdUp()) { }
    dir.mkpath(QStringLiteral("screenshots"));
    view.grab().save(dir.filePath(QStringLiteral("screenshots/feedback-") + name + QStringLiteral(".png")));
}

// Light, then dark: `shoot` draws the views of one scheme. The theme manager is not installed
// in the tests, so the application palette is set here as it would set it.
template <typename Shoot>
void inBothSchemes(Shoot shoot)
{
    SymbolIcon::installTheme();
    for (const AppTheme theme : {AppTheme::light, AppTheme::dark}) {
        ThemeManager::shared().setTheme(theme);
        QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
        QCoreApplication::processEvents();
        shoot(theme == AppTheme::light ? QStringLiteral("light") : QStringLiteral("dark"));
    }
    ThemeManager::shared().setTheme(AppTheme::light);
    QApplication::setPalette(SystemColors::palette(ThemeManager::shared().scheme()));
    QCoreApplication::processEvents();
}
