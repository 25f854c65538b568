/*
 * Loads a stored report definition into one record through a chain of reads on the shared
 * connection. ReadDefinition takes the columns first, then the names row, and then hands the
 * record to the option, template and merge readers; the option and merge reads look up their rows
 * by def.ID_SettingName, so the names row has to be in place before them. The two public entries
 * differ in whether a report without columns still counts as a definition. Errors of the first two
 * reads go to the caller's `err`, while the merge reader shows its own box.
 */
#include "reports/basReportDefs.h"

#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/RecordsetHelpers.h"
#include "database/SqlDialect.h"
#include "reports/basTemplateSettings.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace korvane {

namespace {

// Three characters: quote, blank, quote. The quotes stay in the record; MakeCollectedList strips
// them before joining, so R1 and R2 come out as "R1 R2".
const QString kDefaultRefdesDelim = QStringLiteral("\" \"");

QString Text(const QSqlQuery& q, const char* column)
{
    return GetFieldText(q.value(QLatin1String(column)));
}

bool Flag(const QSqlQuery& q, const char* column)
{
    return GetFieldBool(q.value(QLatin1String(column)));
}

// The first Value of the report's option row (rowid order): invalid for no row, a Null variant
// for a Null value.
QVariant OptionValue(const QString& report, const QString& option)
{
    // The option name goes through the exact comparison while Setting follows its column's own
    // rule, so "reportext" does not find ReportExt. With duplicate rows the lowest rowid wins.
    return QueryScalar(adoConn(),
                       QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :report AND %1 "
                                      "ORDER BY rowid LIMIT 1")
                           .arg(CaseExactEquals(adoConn(), QStringLiteral("SetV"), QStringLiteral(":option"))),
                       {{QStringLiteral(":report"), report}, {QStringLiteral(":option"), option}});
}

// Reads the names row into `def`; false when the report has none (or on an error, in `err`).
bool ReadNamesRow(const QString& name, ReportDefRec& def, DbError* err)
{
    QSqlQuery q(adoConn());
    // next() runs only after a successful query. Both ways out leave `def` untouched; the caller
    // tells a missing row from a failure by `err`.
    if (!RunQuery(q, QStringLiteral("SELECT * FROM QX_ReportNames WHERE ID_SettingName = :name ORDER BY rowid LIMIT 1"),
                  {{QStringLiteral(":name"), name}}, err) ||
        !q.next())
        return false;
    // A Null where a value is required reads as false or "", never as an error.
    def.Date = Flag(q, "Date");
    def.IncludeNI = Flag(q, "IncludeNI");
    def.JobFileName = Flag(q, "JobFileName");
    // Taken from the row and not from the argument, so the record carries the stored spelling and
    // the later option reads use it.
    def.ID_SettingName = Text(q, "ID_SettingName");
    def.AttributeHeaders = Flag(q, "AttributeHeaders");
    def.Tabbed = Flag(q, "Tabbed");
    def.CollectByPartCode = Flag(q, "CollectByPartCode");
    def.Delimiter = Text(q, "Delimiter");
    def.DirectToExcel = Flag(q, "DirectToExcel");
    def.OutputFilename = Text(q, "OutputFilename");
    // Names and description lose outer blanks; Delimiter above keeps them, because a blank can be
    // the separator itself.
    def.source_table1 = Text(q, "source_table1").trimmed();
    def.source_table2 = Text(q, "source_table2").trimmed();
    def.Description = Text(q, "Description").trimmed();
    def.idx1 = Text(q, "idx1");
    def.idx2 = Text(q, "idx2");
    def.ProjectName1 = Text(q, "ProjectName1");
    // toInt gives 0 for Null or for text that is no number.
    def.LinkID = q.value(QStringLiteral("LinkID")).toInt();
    def.InclFields = Flag(q, "InclFields");
    def.InclRev = Flag(q, "InclRev");
    return true;
}

bool ReadColumns(const QString& name, QList<ReportColumnRec>& columns, DbError* err)
{
    QSqlQuery q(adoConn());
    // Order is an SQL keyword and has to be quoted as a column name. The resulting sequence fixes
    // the column numbers that the report grid uses.
    if (!RunQuery(q,
                  QStringLiteral("SELECT ID, Attribute, Header, SourceTable FROM QX_ReportData "
                                 "WHERE ID_SettingName = :name ORDER BY %1, ID")
                      .arg(QuoteIdent(QStringLiteral("Order"))),
                  {{QStringLiteral(":name"), name}}, err))
        return false;
    while (q.next()) {
        ReportColumnRec column;
        column.ID = q.value(0).toLongLong();
        column.Attribute = GetFieldText(q.value(1));
        column.Header = GetFieldText(q.value(2));
        // Attribute must be filled before this point, since ResolveSourceTable looks it up to
        // place a "Library" column. A Null word leaves SourceTable as the new record has it.
        const QVariant word = q.value(3);
        if (!word.isNull())
            column.SourceTable = ResolveSourceTable(column, word.toString());
        columns << column;
    }
    return true;
}

ReportDefRec ReadDefinition(const QString& name, bool forEdit, DbError* err)
{
    QList<ReportColumnRec> columns;
    if (!ReadColumns(name, columns, err))
        return {};
    // No rows and no error: a run has nothing to print, but an edit goes on to read the names row.
    if (columns.isEmpty() && !forEdit)
        return {};
    ReportDefRec def;
    // Column rows without a names row read as no definition, like a report without columns.
    if (!ReadNamesRow(name, def, err))
        return {};
    def.Columns = columns;
    ReadReportOptions(def);
    def.Template = ReadTemplateSettings(def);
    GetMergeAttrsPrefs(def);
    return def;
}

} // namespace

ReportDefRec ReadReportDefinition(const QString& name, DbError* err)
{
    return ReadDefinition(name, false, err);
}

ReportDefRec readReportDefinitionForEdit(const QString& name, DbError* err)
{
    return ReadDefinition(name, true, err);
}

void ReadReportOptions(ReportDefRec& def)
{
    const QVariant delim = OptionValue(def.ID_SettingName, QStringLiteral("RefdesDelim"));
    def.RefdesDelim = delim.isNull() ? kDefaultRefdesDelim : delim.toString();
    def.ReportExt = GetReportOption(def, QStringLiteral("ReportExt"));
    // "TRUE" and "true" switch it on; "1" or "yes" do not.
    def.UseFilename =
        GetReportOption(def, QStringLiteral("UseFilename")).compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
}

QString GetReportOption(const ReportDefRec& def, const QString& option)
{
    return GetFieldText(OptionValue(def.ID_SettingName, option));
}

void GetMergeAttrsPrefs(ReportDefRec& def)
{
    const auto fail = [](const DbError& e) {
        MsgBox(QStringLiteral("Error ") + QString::number(e.number) + QLatin1Char(' ') + e.description +
               QStringLiteral(" in function 'GetMergeAttrsPrefs'."));
    };
    QSqlQuery q(adoConn());
    DbError err;
    // Merge rows are laid out the other way round from option rows: Setting holds the fixed word,
    // Value the report and SetV the attribute. Their order carries meaning, since ApplyMergeAttrs
    // takes the first entry as the target and the later ones as its sources.
    if (!RunQuery(q,
                  QStringLiteral("SELECT SetV FROM QX_Preferences WHERE Setting = 'ReportsMergeAttributes' "
                                 "AND Value = :report ORDER BY MOrder, rowid"),
                  {{QStringLiteral(":report"), def.ID_SettingName}}, &err)) {
        fail(err);
        return;
    }
    QList<ReportColumnRec> merge;
    while (q.next()) {
        ReportColumnRec entry;
        entry.Attribute = GetFieldText(q.value(0));
        merge << entry;
    }
    // Replaces the old list as a whole, so a second call on the same record does not double the
    // entries.
    def.MergeAttrs = merge;
    bool found = false;
    // `found` separates a missing row, which keeps the delimiter already in the record, from a
    // Null value, which sets it to empty text.
    const QVariant delim = QueryScalar(adoConn(),
                                       QStringLiteral("SELECT Value FROM QX_Preferences WHERE %1 "
                                                      "AND Setting = :report ORDER BY rowid LIMIT 1")
                                           .arg(CaseExactEquals(adoConn(), QStringLiteral("SetV"),
                                                                QStringLiteral("'MergeAttrDelim'"))),
                                       {{QStringLiteral(":report"), def.ID_SettingName}}, &found, &err);
    if (err.IsSet()) {
        fail(err);
        return;
    }
    if (found)
        def.MergeAttrDelim = GetFieldText(delim);
}

QString ResolveSourceTable(const ReportColumnRec& column, const QString& word)
{
    if (word == QLatin1String("Design"))
        return QStringLiteral("QX_MG_parts_table");
    if (word != QLatin1String("Library"))
        return word;
    // A library field is either a column of Parttypes or a named row of QX_Attributes. The schema
    // is asked at each read, so a column added to Parttypes later is used without touching the
    // stored word.
    return IsFieldInTable(QStringLiteral("Parttypes"), column.Attribute) ? QStringLiteral("Parttypes")
                                                                         : QStringLiteral("QX_Attributes");
}

QStringList GetFieldNamesForReport(const QString& report)
{
    QStringList names;
    QSqlQuery q(adoConn());
    DbError err;
    if (!RunQuery(q,
                  QStringLiteral("SELECT PassField FROM QX_ReportFields WHERE ReportName = :report ORDER BY ") +
                      QuoteIdent(QStringLiteral("Order")) + QStringLiteral(", rowid"),
                  {{QStringLiteral(":report"), report}}, &err)) {
        MsgBox(QStringLiteral("Error in module 'GetFieldNamesForReport' :") + QString::number(err.number) +
                   QStringLiteral(" ") + err.description,
               MsgButtons::OK, QStringLiteral("Error in module:"));
        return names;
    }
    // A Null PassField stays in the list as empty text, so the entries match the rows one to one.
    while (q.next())
        names << GetFieldText(q.value(0));
    return names;
}

bool ReadReportNames(QStringList& names, DbError* err)
{
    // Emptied before the query, so a failure cannot leave the caller with names from an earlier
    // read.
    names.clear();
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QStringLiteral("SELECT ID_SettingName FROM QX_ReportNames ORDER BY ID_SettingName"), {}, err))
        return false;
    while (q.next()) {
        const QString name = GetFieldText(q.value(0));
        if (!name.isEmpty())
            names << name;
    }
    return true;
}

} // namespace korvane
