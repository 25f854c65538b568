/*
 * Supplies the fixed definition of the main window's menu bar and the lookup by control name.
 * MainMenuBar turns a static table into a fresh list in which every item starts visible and
 * enabled. Callers then change that list through the references MenuItem returns, as
 * ApplyMenuRights does. The names link the table to the rights code and to the click handlers, so
 * renaming an entry means changing it in those places too.
 */
#include "shell/MainMenus.h"

#include <stdexcept>

namespace korvane {

QList<MainMenuItem> MainMenuBar()
{
    struct Row {
        const char* name;
        const char* caption;
        const char* menu;
    };
    // Row order is bar order. The third column repeats the name of the parent row, and an empty
    // string puts the item on the bar itself: mnuLogin sits under mnuFile, while mnuResize stands
    // alone.
    static const Row rows[] = {
        {"mnuFile", "&File", ""},
        {"mnuLogin", "Login", "mnuFile"},
        {"mnuOpenDatabase", "Select &Database", "mnuFile"},
        {"mnuCopyToServer", "Copy Back End to &Server", "mnuFile"},
        {"mnuLibPaths", "Library Paths", "mnuFile"},
        {"mnuReportBuilder", "Report &Builder", "mnuFile"},
        {"mnuReportWriter", "Report &Writer", "mnuFile"},
        {"mnuExit", "&Exit", "mnuFile"},
        {"mnuLibraryFunctions", "Library Functions", ""},
        {"mnuLoadUpdateUnloadLib", "Load/Update/Unload Libraries", "mnuLibraryFunctions"},
        {"mnuDupCheck", "Library duplicate items check", "mnuLibraryFunctions"},
        {"mnuUpdateLibFrExcel", "Update Library from Excel", "mnuLibraryFunctions"},
        {"mnuSettings", "Settings", ""},
        {"mnuOpenGeneralSettings", "General Settings", "mnuSettings"},
        {"mnuPartBrowserSettings", "Part Browser Settings", "mnuSettings"},
        {"mnuVariantSettings", "Variant Settings", "mnuSettings"},
        {"mnuPadsAtonSettings", "PADS-Aton Settings", "mnuSettings"},
        {"mnuUserSettings", "Users and Groups", "mnuSettings"},
        {"mnuLinkedTables", "Linked Tables", "mnuSettings"},
        {"designverify", "Design Verification", ""},
        {"mnuVerifyNewitems", "New Items", "designverify"},
        {"mnuVerifyAttributes", "Attributes", "designverify"},
        {"mnuVerifyLocalattributes", "Local Attributes", "designverify"},
        {"mnuUpdateSelectedAttributes", "Update selected attributes", "designverify"},
        {"tools", "Tools", ""},
        {"mnuPartFinder", "Part Browser", "tools"},
        {"mnuDecalFinder", "Decal Browser", "tools"},
        {"mnuFindByAnyAttribute", "Find by any attribute", "tools"},
        {"mnuProjects", "Projects", "tools"},
        {"mnuProjectBatchload", "Projects batch load", "tools"},
        {"mnuOpenVariants", "Variant Manager", "tools"},
        {"mnuFields", "Fields", "tools"},
        {"mnuPartsVsLib", "Parts vs Library", "tools"},
        {"mnuAton", "Aton tools", ""},
        {"mnuAtonDocLogic", "Aton Document", "mnuAton"},
        {"mnuCreateNewAtonPart", "Create New Aton Part ", "mnuAton"},
        {"mnuAtonLibUpds", "Aton Library updates", "mnuAton"},
        {"mnuConversions", "Conversions", ""},
        {"mnuAddRemap", "Remap legacy design", "mnuConversions"},
        {"mnuLibExcel", "Library-Excel-Library", "mnuConversions"},
        {"mnuDxdbsettings", "DxDB migration", "mnuConversions"},
        {"mnuResize", "<<-", ""},
    };
    QList<MainMenuItem> items;
    // Only three members are given, so Visible and Enabled keep their default of true.
    for (const Row& r : rows)
        items.append({QString::fromLatin1(r.name), QString::fromLatin1(r.caption), QString::fromLatin1(r.menu)});
    return items;
}

// Returns a reference into the caller's list, so changes take effect there directly. Adding or
// removing items can invalidate it. Names are compared exactly, and an unknown one throws.
MainMenuItem& MenuItem(QList<MainMenuItem>& menus, const QString& name)
{
    for (MainMenuItem& item : menus)
        if (item.name == name)
            return item;
    throw std::out_of_range("no menu entry " + name.toStdString());
}

} // namespace korvane
