// The korvane program: the main window's load brings the run to a back end, then the window shows.

#include "aton/workflows/AtonDocSupport.h"
#include "aton/workflows/AtonMessageChecks.h"
#include "aton/workflows/ui/NewPartWindowOpener.h"
#include "browser/PartBrowserState.h"
#include "browser/ui/BrowserWindowOpeners.h"
#include "common/MessageBox.h"
#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"
#include "common/ui/QtDesktopService.h"
#include "common/ui/QtKeyState.h"
#include "common/ui/ProgramFont.h"
#include "common/ui/QtMessageBox.h"
#include "common/ui/QtUiServices.h"
#include "common/ui/QtWaitNotice.h"
#include "conversions/ui/ConversionWindowOpeners.h"
#include "library/manage/LibLoadPartBrowser.h"
#include "dxmigration/ui/DxMigrationWindowOpeners.h"
#include "library/manage/frmLibSettings.h"
#include "library/manage/ui/frmLibLoadView.h"
#include "library/manage/ui/frmLibSettingsView.h"
#include "projects/ui/ProjectWindowOpeners.h"
#include "reports/ui/ReportWindowOpeners.h"
#include "shell/CommandLineModes.h"
#include "shell/Main.h"
#include "shell/ShellLinks.h"
#include "shell/ui/MainView.h"
#include "shell/ui/ShellWindowOpeners.h"
#include "variants/model/manager/ProjectBrowserLinks.h"
#include "variants/output/ui/VariantOutputWindowOpeners.h"
#include "verify/ui/VerifyWindowOpeners.h"
#include "variants/model/manager/ui/VariantManagerOpeners.h"
#include "variants/output/OutputCommands.h"

#include <QApplication>

namespace {

// The library loader's side of the part browser: the loaded browser's refresh and return flags.
class LibLoadPartBrowser : public korvane::ILibLoadPartBrowser {
public:
    bool blnIsActivated() const override { return korvane::RunPartBrowserState().blnIsActivated(); }
    void SetRefreshOnActivate(bool on) override { korvane::SetPartBrowserRefreshOnActivate(on); }
    void SetNoEnd(bool on) override { korvane::SetPartBrowserNoEnd(on); }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Varnholt"));
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    korvane::ApplyProgramFont();

    // The run's one bundle of services. PADS stays the machine's session (no double in force).
    korvane::QtMessageBox boxes;
    korvane::QtInputBox input;
    korvane::QtFileDialogs dialogs;
    korvane::QtDesktopService desktop;
    korvane::QtWaitNotice waitNotice;
    korvane::WindowOpeners openers;
    korvane::Services& services = korvane::AppServices();
    services.messageBox = &boxes;
    services.inputBox = &input;
    services.fileDialogs = &dialogs;
    services.desktop = &desktop;
    services.openers = &openers;
    services.waitNotice = &waitNotice;
    korvane::InstallQtKeyState();

    // Library management: the Library Paths window loaded by name. The other later subsystems
    // are not part of this build yet: the shell's windows go without them.
    korvane::LibManageServices libManage;
    korvane::RegisterLibManageViewOpeners();
    korvane::ShellLinks links;
    links.libManage = &libManage;
    links.partBrowser = &korvane::RunPartBrowserState();
    korvane::AtonModulePathCheck atonModule;
    links.atonModule = &atonModule;
    korvane::AtonServices atonServices;
    links.aton = &atonServices;
    korvane::RegisterShellWindowOpeners(links);
    korvane::RegisterBrowserWindowOpeners(links.partBrowser);
    LibLoadPartBrowser libLoadBrowser;
    korvane::RegisterLibLoadWindowOpener(&libLoadBrowser);
    korvane::RegisterProjectWindowOpeners();
    korvane::LinkProjectBrowserToVariants();
    korvane::RegisterConversionWindowOpeners();
    // The variant windows share the run's one loaded design.
    korvane::RegisterVariantOutputWindowOpeners(korvane::RunLoadedDesign());
    korvane::RegisterReportWindowOpeners();
    korvane::RegisterVerifyWindowOpeners();
    korvane::RegisterDxMigrationWindowOpeners();
    // The Variant Manager runs the variant output's commands from its buttons and menus.
    korvane::VariantOutputCommands variantOutputCommands;
    korvane::RegisterVariantManagerOpeners(&variantOutputCommands);
    korvane::AtonWindowOpeners atonWindows(services);

    // The registry owns the window's logic; the registry runs its activation each time the window
    // protocol shows it, and the view follows it.
    auto* main = new korvane::Main(services, links);
    korvane::Windows().Load(main);
    const korvane::CommandLineArguments arguments = korvane::SplitCommandLineArguments(QApplication::arguments());
    main->strCommandLine = arguments.commandLine;
    main->strCommandLineBackEnd = arguments.backEnd;
    korvane::MainView view(main);
    if (!arguments.refusal.isEmpty())
        korvane::MsgBox(arguments.refusal);

    int rc = 0;
    if (main->Form_Load() && !korvane::Windows().RunEnded()) {
        main->Show();
        rc = app.exec();
    }
    korvane::AppServices() = korvane::Services();
    return rc;
}
