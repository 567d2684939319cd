#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vantrel"));
    QApplication::setOrganizationName(QStringLiteral("Vantrel"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Vantrel"));
    window.resize(1100, 720);
    window.show();
    return QApplication::exec();
}
