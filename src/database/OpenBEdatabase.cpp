#include "database/OpenBEdatabase.h"

#include "common/FileDialogs.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/MainWindowApi.h"
#include "common/PathHelpers.h"
#include "database/Backend.h"
#include "database/SchemaCheck.h"
#include "database/ServerSql.h"
#include "common/MessageBox.h"

namespace korvane {

bool OpenBEdatabase(IFileDialogs& owner)
{
    QString folder = GetFolderFrPath(Backend::strCurDBPath);
    if (!FolderExists(folder))
        folder = ProgramFolder();
    bool cancelled = false;
    QString chosen = GetOpenFileNameDlg(folder, QStringLiteral("Could not find linked file. Please browse to find DB containing tables."),
                                              DlgFilter(QStringLiteral("Databases (*.mdb)"), QStringLiteral("*.mdb")),
                                              owner, false, cancelled);
    if (cancelled || chosen.isEmpty())
        return false;
    // A server address typed as the name: its canonical form; one that cannot be used (a password
    // in it included) is refused without being repeated.
    const QString address = AddressTypedAsFileName(chosen);
    if (!address.isEmpty()) {
        ServerAddress parts;
        QString why;
        if (!ParseServerAddress(address, parts, &why)) {
            MsgBox(why);
            return false;
        }
        chosen = parts.Text();
    }
    bool daoOpened = false;
    bool upkeep = true;
    if (!checkDB(chosen, daoOpened, upkeep, QStringLiteral("OpenBEdatabase")))
        return false;
    // The check examined the file on its own connection; the accepted file now becomes current,
    // all of it or, when it cannot be connected, none of it.
    if (!SetCurrentBackEnd(chosen, QStringLiteral("OpenBEdatabase")))
        return false;
    // The main window shows the back end the run works on.
    if (MainWindowApi* main = MainWindow())
        main->ShowCurrentBackEnd();
    return true;
}

} // namespace korvane
