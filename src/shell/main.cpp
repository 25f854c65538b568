// The korvane program.

#include "common/ui/QtDesktopService.h"
#include "common/ui/QtMessageBox.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Varnholt"));
    QApplication::setApplicationName(QStringLiteral("Korvane"));

    korvane::QtMessageBox boxes;
    korvane::SetMessageBoxService(&boxes);
    korvane::QtDesktopService desktop;
    korvane::SetDesktopService(&desktop);

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Korvane"));
    window.setCentralWidget(new QLabel(QStringLiteral("Korvane"), &window));
    window.resize(640, 400);
    window.show();

    const int rc = app.exec();
    korvane::SetDesktopService(nullptr);
    korvane::SetMessageBoxService(nullptr);
    return rc;
}
