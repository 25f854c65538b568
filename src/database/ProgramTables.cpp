/*
 * Holds the fixed list of the program's own object names and decides from it which tables a user
 * may pick. It also supplies attribute names from two sources: the values stored in QX_Attributes,
 * read over the shared connection, and the columns of Parttypes, obtained through the part-table
 * services. Both name lists are static locals, built on first use and handed out by reference. The
 * two reading functions collect into a local list and assign the caller's list only once there is
 * something to deliver, so a false result leaves the caller's names as they were.
 */
#include "database/ProgramTables.h"

#include "database/Backend.h"
#include "database/ColumnLists.h"

#include <QSet>

namespace korvane {

namespace {

// The columns PickPtypeAttrColumns leaves out. The spelling here matters, since the comparison is
// exact: a column spelled "QX_decal" would count as an attribute column.
const QStringList& PtypeFixedAttrExclusions()
{
    // Seven names. The minimum of eight columns in PickPtypeAttrColumns is this number plus one,
    // so a change here has to be carried over there.
    static const QStringList names = {
        QStringLiteral("QX_PTypeName"),    QStringLiteral("QX_DECAL"),     QStringLiteral("QX_LogicFamily"),
        QStringLiteral("QX_LIBRARY NAME"), QStringLiteral("QX_Abs_value"), QStringLiteral("QX_TimeStamp"),
        QStringLiteral("qxObsolete"),
    };
    return names;
}

} // namespace

// The list behind IsUserTable. A table added to the program needs its name here, unless the name
// begins with "qry" or holds "~sq_"; otherwise IsUserTable offers it to the user. The reference
// stays valid while the program runs, so callers need no copy.
const QStringList& ProgramObjectNames()
{
    // Because names are compared exactly, an object that occurs in two spellings has an entry for
    // each, as with "QX_Local_Attributes" and "QX_Local_attributes".
    static const QStringList names = {
        // System tables of the original database engine.
        QStringLiteral("MSysAccessObjects"), QStringLiteral("MSysAccessXML"), QStringLiteral("MSysACEs"),
        QStringLiteral("MSysIMEXColumns"), QStringLiteral("MSysIMEXSpecs"), QStringLiteral("MSysObjects"),
        QStringLiteral("MSysQueries"), QStringLiteral("MSysRelationships"), QStringLiteral("MSysAccessStorage"),
        QStringLiteral("MSysNavPaneGroupCategories"), QStringLiteral("MSysNavPaneGroups"),
        QStringLiteral("MSysNavPaneGroupToObjects"), QStringLiteral("MSysNavPaneObjectIDs"),
        // Tables with the product prefix.
        QStringLiteral("QX_Applications"), QStringLiteral("QX_Attributes"), QStringLiteral("QX_Attributes_ext"),
        QStringLiteral("QX_Data_Import"), QStringLiteral("QX_Data_Import_Tables"), QStringLiteral("QX_DataOfLoadedExcelfiles"),
        QStringLiteral("QX_DynRptPar"), QStringLiteral("QX_Ext_Data_tbl"), QStringLiteral("QX_GlobalAttrMapping"),
        QStringLiteral("QX_IgnoredAttributes"), QStringLiteral("QX_IgnoredSettings"), QStringLiteral("QX_LA_BestBets"),
        QStringLiteral("QX_LA_Default_Cols"), QStringLiteral("QX_LA_Ignored_Cols"), QStringLiteral("QX_LA_Indexes"),
        QStringLiteral("QX_LA_LinkCols"), QStringLiteral("QX_LA_LinkNames"), QStringLiteral("QX_Libraries"),
        QStringLiteral("QX_Linked_Data_Management"), QStringLiteral("QX_Local_Attributes"), QStringLiteral("QX_Login"),
        QStringLiteral("QX_MFG"), QStringLiteral("QX_MFG_Contacts"), QStringLiteral("QX_MFG_log"),
        QStringLiteral("QX_MFG_partcode_lnk"), QStringLiteral("QX_MG_Additional_Attributes"),
        QStringLiteral("QX_MG_AssemblyOptions_table"), QStringLiteral("QX_MG_DefaultAttributes"),
        QStringLiteral("QX_MG_design_table"), QStringLiteral("QX_MG_Inventory"), QStringLiteral("QX_MG_Inventory_log"),
        QStringLiteral("QX_MG_LogStatusValues"), QStringLiteral("QX_MG_MapNames"), QStringLiteral("QX_MG_MappedAttrs"),
        QStringLiteral("QX_MG_parts_table"), QStringLiteral("QX_MG_PartsImport_SuppressedAttributes"),
        QStringLiteral("QX_MG_Project_files_tbl"), QStringLiteral("QX_MG_Project_log_table"),
        QStringLiteral("QX_MG_ProjectFolders"), QStringLiteral("QX_MG_Purchases"), QStringLiteral("QX_MG_Purchases_main"),
        QStringLiteral("QX_MG_Purchases_tmp"), QStringLiteral("QX_MG_Supplier_Contacts"), QStringLiteral("QX_MG_Supplier_log"),
        QStringLiteral("QX_MG_Timeline"), QStringLiteral("QX_MG_Timeline_StockItms"), QStringLiteral("QX_Parttypes_AlphaPins"),
        QStringLiteral("QX_Parttypes_GateData"), QStringLiteral("QX_Parttypes_Gates"), QStringLiteral("QX_Parttypes_SigPins"),
        QStringLiteral("QX_Parttypes_Unusedpins"), QStringLiteral("QX_ParttypesManufacturers"), QStringLiteral("QX_PCB_Decals"),
        QStringLiteral("QX_PCB_Decals_Attributes"), QStringLiteral("QX_PCB_Decals_Labels"), QStringLiteral("QX_PCB_Decals_Pieces"),
        QStringLiteral("QX_PCB_Decals_Pieces_Coords"), QStringLiteral("QX_PCB_Decals_Stacks"),
        QStringLiteral("QX_PCB_Decals_Stacks_LayerLines"), QStringLiteral("QX_PCB_Decals_Terminals"),
        QStringLiteral("QX_PCB_Decals_Texts"), QStringLiteral("QX_Preferences"), QStringLiteral("QX_Qty_Price"),
        QStringLiteral("QX_RB_Excel_Prefs_Fields"), QStringLiteral("QX_RB_Excel_Prefs_tbl"), QStringLiteral("QX_ReportData"),
        QStringLiteral("QX_ReportNames"), QStringLiteral("QX_Revision_setup"), QStringLiteral("QX_Search_Attrs_Ext"),
        QStringLiteral("QX_SearchAttributes"), QStringLiteral("QX_SearchAttrs_FieldSizes"), QStringLiteral("QX_Supplier"),
        QStringLiteral("QX_Supplier_mfg_lnk"), QStringLiteral("QX_Suppressed_Libraries"),
        QStringLiteral("QX_Suppressed_LogicFamilies"), QStringLiteral("QX_UpdateOnTheFly"), QStringLiteral("QX_urlpaths"),
        QStringLiteral("QX_MG_Supplier"), QStringLiteral("QX_MG_AV_tbl"), QStringLiteral("QX_MG_AVnames"),
        QStringLiteral("QX_ReportFields"), QStringLiteral("QX_Local_attributes"),
        // Tables with the prefix tbl (two spellings of two of them).
        QStringLiteral("tblVarAttrs"), QStringLiteral("tblIdxes"), QStringLiteral("tblVarAttrNms"),
        QStringLiteral("tblLfamAttrs"), QStringLiteral("tblLfamAttrsList"), QStringLiteral("tblLfamsforAttrs"),
        QStringLiteral("tblBrowserPrefs"), QStringLiteral("tblDates"), QStringLiteral("tblGroups"),
        QStringLiteral("tblLFamAttrsList"), QStringLiteral("tblLfamsForAttrs"), QStringLiteral("tblLinkedData"),
        QStringLiteral("tblLogs"), QStringLiteral("tblMenuGroups"), QStringLiteral("tblPartQtys"),
        QStringLiteral("tblProjQtys"), QStringLiteral("tblProjVarQtys"), QStringLiteral("tblUsers"),
        QStringLiteral("tblVendorPnums"), QStringLiteral("tblAttrList"),
        // Other tables.
        QStringLiteral("Decals"), QStringLiteral("Parttypes"), QStringLiteral("KorvaneIntern1"),
        QStringLiteral("QX_Parttypes_Units"), QStringLiteral("QX_Parttypes_AttrPlaces"),
        QStringLiteral("QX_Parttypes_BackEndOnly"),
        // Saved queries.
        QStringLiteral("QX_Attributes_qry"), QStringLiteral("QX_LA_LinkNames_CL_True_qry"), QStringLiteral("QX_Parttypes_Qry"),
        QStringLiteral("QX_Settings_qry"), QStringLiteral("Parttype_Finder_subqry"), QStringLiteral("qryAttrsCrosstab"),
        QStringLiteral("qryQtyProj"), QStringLiteral("qryPtypes"),
    };
    return names;
}

// Works on the name alone and asks the back end nothing: a name that meets none of the three
// exclusions gives true even when no such table exists.
bool IsUserTable(const QString& name)
{
    // Built once, so later calls cost one hash lookup instead of a walk through the list. Both
    // iterators must come from the same list, which holds because ProgramObjectNames returns a
    // reference to its static list and not a copy.
    static const QSet<QString> own(ProgramObjectNames().cbegin(), ProgramObjectNames().cend());
    if (own.contains(name))
        return false;
    // Only the prefix is folded to lower case: "QRYStock" gives "qry" and is excluded, while
    // "MyQry" gives "myq" and passes.
    if (name.left(3).toLower() == QLatin1String("qry"))
        return false;
    // Looked for anywhere in the name, not just at its start, and in exactly this case.
    return !name.contains(QLatin1String("~sq_"));
}

// Runs the statement built by DistinctAttrNamesSql and keeps the rows in the order they arrive;
// nothing is sorted here.
bool GetDistinctAttrNamesUnsorted(QStringList& names, int& count)
{
    // Reset before the first check, so that every false result comes with a count of 0, whatever
    // the caller passed in.
    count = 0;
    QSqlDatabase db = adoConn();
    QSqlQuery q(db);
    // The open test comes first: on a closed connection neither the statement is built nor the
    // query run.
    if (!db.isOpen()
        || !RunQuery(q, DistinctAttrNamesSql(db, QString(), false)))
        return false;
    QStringList read;
    while (q.next())
        read << (q.value(0).isNull() ? QString() : q.value(0).toString());
    // No rows counts as a failure, so a true result guarantees at least one name.
    if (read.isEmpty())
        return false;
    names = read;
    count = int(read.size());
    return true;
}

// Filters the Parttypes column list by the fixed names and keeps the order of the columns. Unlike
// GetDistinctAttrNamesUnsorted, it does not reset count on failure.
bool PickPtypeAttrColumns(IPartTableServices& parts, QStringList& names, int& count)
{
    // Starts empty, so a read that delivers nothing ends at the size check below.
    QStringList columns;
    parts.GetParttypesFieldNames(columns);   // read whatever the result, as callers always did
    // Seven fixed columns plus at least one attribute. With the seven and one column "Voltage" the
    // size is 8 and one name is picked; with the seven alone it is 7 and the answer is false.
    if (columns.size() < 8)
        return false;
    QStringList picked;
    for (const QString& c : columns) {
        if (!PtypeFixedAttrExclusions().contains(c, Qt::CaseSensitive))
            picked << c;
    }
    // Eight different names cannot all be among the seven fixed ones, so this is reached only when
    // the column list repeats a fixed name.
    if (picked.isEmpty())
        return false;
    names = picked;
    count = int(picked.size());
    return true;
}

} // namespace korvane
