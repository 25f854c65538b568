// The PADS INI files ("powerlogic.ini", "powerpcb.ini"): the library list and the settings the
// simulated PADS and library management read from them, and the registration of the launch scripts in their [macros]
// section that the program writes.

#include "FuzzInput.h"

#include "pads/PadsIniMacros.h"
#include "pads/PadsLibraryList.h"
#include "pads/sim/SimApplications.h"

KORVANE_FUZZ_INIT

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace korvane;
    const QString path = fuzz::ScratchFile(data, size, QStringLiteral("powerlogic.ini"));
    ReadLibraryRows(path);
    ReadIniSetting(path, QStringLiteral("General"), QStringLiteral("Units"), QString());
    ReadIniSetting(path, QStringLiteral("macros"), QStringLiteral("ScriptCount"), QString());

    QStringList lines = fuzz::Lines(data, size);
    PickIniValue(lines, QStringLiteral("LIB1"));
    // The library search list as library management reads it, row by row.
    for (const QString& row : GetLibraryListRows(lines)) {
        PickLibNameFrRow(row);
        HasQuoteAt(row);
        GetLibNameFrRow(row);
        GetLibFolderFrRow(row);
        GetSynValue(row);
    }
    const QList<MacroScriptItem> scripts = {{true, QStringLiteral("KorvaneLogic.bas")},
                                            {false, QStringLiteral("Other.bas")},
                                            {true, QStringLiteral("KorvaneVerify.bas")}};
    const QString folder = QStringLiteral("C:\\Users\\fuzz\\basLogic");
    AddScriptsToIniMacros(lines, scripts, folder);
    // Registering the same scripts again finds them all registered.
    const QStringList once = lines;
    AddScriptsToIniMacros(lines, scripts, folder);
    fuzz::Require(lines == once, "a second registration of the same scripts changes nothing");

    RegisterScriptsInIniFile(path, scripts, folder, QStringLiteral("fuzz"));
    return 0;
}
