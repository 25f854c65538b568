#pragma once
// A report definition in memory: its columns, its Excel template settings and the definition
// itself. Value types: assigning one copies every list, so each window holds its own copy.

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// One report column, and one entry of the merge list (only Attribute filled there).
struct ReportColumnRec {
    QString Attribute;
    QString Header;
    QString SourceTable; // after reading: the table the column is read from, not the stored word
    // The QX_ReportData row of the column, by which the Report Builder changes it; 0 for a column
    // that is not stored (merge entries, the run's "-NI-" column).
    qint64 ID = 0;

    bool operator==(const ReportColumnRec&) const = default;
};

// The Excel template settings of a report (one QX_RB_Excel_Prefs_tbl row and its field list).
// The default-made record stands for "no template settings". Row settings of 0 and cells that
// are empty or "0" are not defined.
struct ReportTemplateRec {
    bool usetemplate = false;
    QString TemplateFile;
    QStringList Fields;
    bool PrintEnd = false;
    bool AutoFormat = false;
    int HeaderRow = 0;
    int StartRow = 0;
    bool InsertRows = false;
    int FieldInsertionRow = 0;
    int ColTitlesInsertionRow = 0;
    int PartInsertionRow = 0;
    QString DateInsCell;
    QString RevInsCell;
    QString ProjNmInsCell;
    QString VarNmInsCell;
    QString VarRevInsCell;
    int AddlRows = 0;

    bool operator==(const ReportTemplateRec&) const = default;
};

// One report definition. The default-made record (the empty record) stands for "no definition".
// The run fields are left empty by the readers; the report run fills them.
struct ReportDefRec {
    QString ID_SettingName;
    QString Description;
    bool JobFileName = false;
    bool Date = false;
    bool AttributeHeaders = false;
    bool Tabbed = false;
    QString Delimiter;
    bool DirectToExcel = false;
    QString OutputFilename;
    QString ReportExt;
    bool UseFilename = false;
    QString idx1;
    QString idx2;
    QString source_table1;
    QString source_table2;
    QList<ReportColumnRec> Columns; // in their stored Order
    QString ProjectName1;           // stored; during a run the reported project's name
    QString ProjectRev;             // run
    QString VariantName;            // run: empty for the master list
    QString VariantRev;             // run
    bool IncludeNI = false;
    qint32 LinkID = 0;
    bool CollectByPartCode = false;
    QString RefdesDelim; // as stored, enclosing double quotes included
    ReportTemplateRec Template;
    bool PrintRevisionHistory = false; // run
    qint32 ProjectID = 0;              // run
    bool InclFields = false;
    bool InclRev = false;
    QList<ReportColumnRec> MergeAttrs; // merge attribute names in Attribute, in MOrder
    QString MergeAttrDelim;

    // The counts of the two lists, kept by the lists themselves.
    int ColumnCount() const { return int(Columns.size()); }
    int MergeAttrCount() const { return int(MergeAttrs.size()); }

    bool operator==(const ReportDefRec&) const = default;
};

} // namespace korvane
