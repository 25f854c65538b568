// The korvane program: the main window's load brings the run to a back end, then the window shows.

#include "common/UiServices.h"
#include "common/WindowRegistry.h"
#include "common/ui/QtKeyState.h"
#include "common/ui/QtDesktopService.h"
#include "common/ui/QtMessageBox.h"
#include "common/ui/QtUiServices.h"
#include "shell/Main.h"
#include "shell/ui/MainView.h"
#include "shell/ui/ShellWindowOpeners.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Varnholt"));
    QApplication::setApplicationName(QStringLiteral("Korvane"));

    korvane::QtMessageBox boxes;
    korvane::SetMessageBoxService(&boxes);
    korvane::QtDesktopService desktop;
    korvane::SetDesktopService(&desktop);
    korvane::InstallQtKeyState();
    korvane::QtFileDialogs dialogs;
    korvane::RegisterShellWindowOpeners();

    // The registry owns the window's logic; the view follows it and runs the activation each time
    // the window is shown.
    auto* main = new korvane::Main(dialogs);
    korvane::Windows().Load(main);
    main->strCommandLine = korvane::Main::CommandLineFromArguments(QApplication::arguments());
    korvane::MainView view(main);

    int rc = 0;
    if (main->Form_Load() && !korvane::Windows().RunEnded()) {
        main->Show();
        rc = app.exec();
    }
    korvane::SetDesktopService(nullptr);
    korvane::SetMessageBoxService(nullptr);
    return rc;
}
