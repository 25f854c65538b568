/*
 * Reads, stores and range-checks the Excel template settings of a report. ReadTemplateSettings
 * finds the row by report name, copies its columns into a record and then fetches the design-field
 * list by the row's ID; without a row the record stays at its defaults. SetTemplateSetting settles
 * the column name and the value before it opens a transaction, then updates the row or inserts
 * one. WriteTemplateSettings runs a list of such writes inside a transaction of its own.
 * TemplateSettingsOutOfRange touches no database and works on a record already read.
 */
#include "reports/basTemplateSettings.h"

#include "common/workbook/CellRef.h"
#include "database/Backend.h"
#include "database/RecordsetHelpers.h"
#include "reports/basExcelReport.h"

#include <QSqlQuery>

namespace korvane {

namespace {

const QString kTable = QStringLiteral("QX_RB_Excel_Prefs_tbl");

// Appends to `fields` without clearing it, so the caller passes an empty list. A report without
// field rows still gives true; false means that the query failed.
bool ReadFields(qint64 id, QStringList& fields)
{
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QStringLiteral("SELECT Field FROM QX_RB_Excel_Prefs_Fields WHERE ID_Excel = :id ORDER BY rowid"),
                  {{QStringLiteral(":id"), id}}))
        return false;
    while (q.next())
        fields << GetFieldText(q.value(0));
    return true;
}

} // namespace

ReportTemplateRec ReadTemplateSettings(const ReportDefRec& def)
{
    QSqlQuery q(adoConn());
    // The lowest ID wins when several rows carry the same report name. SetTemplateSetting picks
    // its row by the same rule, so reading and writing meet on one row.
    if (!RunQuery(q, QStringLiteral("SELECT * FROM QX_RB_Excel_Prefs_tbl WHERE ID_Report = :name ORDER BY ID LIMIT 1"),
                  {{QStringLiteral(":name"), def.ID_SettingName}}) ||
        !q.next())
        return {};
    // These helpers read from the row `q` stands on, so they can be used only until q.finish()
    // below.
    const auto text = [&q](const char* c) { return GetFieldText(q.value(QLatin1String(c))); };
    const auto flag = [&q](const char* c) { return GetFieldBool(q.value(QLatin1String(c))); };
    const auto number = [&q](const char* c) { return q.value(QLatin1String(c)).toInt(); };

    ReportTemplateRec t;
    t.usetemplate = flag("usetemplate");
    // A Null file name overrides a stored usetemplate of true. An empty text that is not Null
    // leaves the flag as it was read.
    if (q.value(QStringLiteral("TemplateFile")).isNull())
        t.usetemplate = false;
    else
        t.TemplateFile = text("TemplateFile");
    t.StartRow = number("StartRow");
    t.PrintEnd = flag("PrintEnd");
    t.AutoFormat = flag("AutoFormat");
    t.HeaderRow = number("HeaderRow");
    t.InsertRows = flag("InsertRows");
    t.FieldInsertionRow = number("FieldInsertionRow");
    t.ColTitlesInsertionRow = number("ColTitlesInsertionRow");
    // toInt gives 0 for a Null as well, so the Null test is what tells the two apart. With
    // HeaderRow 5, a stored 0 becomes 5 while a Null stays 0. HeaderRow has to be read before this
    // line.
    if (t.ColTitlesInsertionRow == 0 && !q.value(QStringLiteral("ColTitlesInsertionRow")).isNull())
        t.ColTitlesInsertionRow = t.HeaderRow;
    t.PartInsertionRow = number("PartInsertionRow");
    t.DateInsCell = text("DateInsCell");
    t.RevInsCell = text("RevInsCell");
    t.ProjNmInsCell = text("ProjNmInsCell");
    t.AddlRows = number("AddlRows");
    t.VarNmInsCell = text("VarNmInsCell");
    t.VarRevInsCell = text("VarRevInsCell");
    // The ID is taken out before finish() gives up the result row; ReadFields needs it for its own
    // query on the same connection.
    const qint64 id = q.value(QStringLiteral("ID")).toLongLong();
    q.finish();
    // A failed field read drops the settings already collected, so the caller never gets a record
    // with half a field list.
    if (!ReadFields(id, t.Fields))
        return {};
    return t;
}

bool SetTemplateSetting(const QString& reportName, const QString& column, const QString& value, bool asBoolean)
{
    const QSqlDatabase db = adoConn();
    // The column must be one of the table's settings: its name is taken from the table's own
    // list, never from the caller's text.
    QStringList columns;
    if (!ColumnNames(db, kTable, columns))
        return false;
    QString name;
    // The match ignores case, but `name` takes the table's own spelling. It stays empty when
    // nothing matches, and the next test refuses that.
    for (const QString& c : columns) {
        if (c.compare(column, Qt::CaseInsensitive) == 0)
            name = c;
    }
    if (name.isEmpty() || name.compare(QLatin1String("ID"), Qt::CaseInsensitive) == 0 ||
        name.compare(QLatin1String("ID_Report"), Qt::CaseInsensitive) == 0)
        return false;

    QVariant stored;
    if (asBoolean) {
        if (value.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
            stored = 1;
        else if (value.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
            stored = 0;
        else
            return false;
    } else if (DeclaredColumnType(db, kTable, name).startsWith(QLatin1String("INT"), Qt::CaseInsensitive)) {
        // SQLite would keep any text in an integer column; the row settings take whole numbers only.
        bool ok = false;
        // Blanks around the number are accepted: " 12 " is stored as 12, while an empty text and
        // "1.5" are refused.
        const qlonglong number = value.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        stored = number;
    } else {
        stored = value;
    }

    // The lookup and the write share this transaction, and the returns below leave it uncommitted.
    SqlTransaction tx(db);
    if (!tx.IsActive())
        return false;
    bool found = false;
    DbError err;
    const QVariant id = QueryScalar(db, QStringLiteral("SELECT ID FROM QX_RB_Excel_Prefs_tbl WHERE ID_Report = :name "
                                                       "ORDER BY ID LIMIT 1"),
                                    {{QStringLiteral(":name"), reportName}}, &found, &err);
    // A failed lookup must not pass for a missing row, or the INSERT below could give the report a
    // second one.
    if (err.IsSet())
        return false;
    // A column name cannot be a bound parameter, so the checked name goes into the text through
    // QuoteIdent; the values are bound.
    const bool ok =
        found ? RunStatement(db, QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET %1 = :value WHERE ID = :id").arg(QuoteIdent(name)),
                             {{QStringLiteral(":value"), stored}, {QStringLiteral(":id"), id}})
              : RunStatement(db,
                             QStringLiteral("INSERT INTO QX_RB_Excel_Prefs_tbl (ID_Report, %1) VALUES (:name, :value)")
                                 .arg(QuoteIdent(name)),
                             {{QStringLiteral(":name"), reportName}, {QStringLiteral(":value"), stored}});
    return ok && tx.Commit();
}

bool WriteTemplateSettings(const QString& reportName, const QList<TemplateSettingWrite>& writes, int* failed)
{
    if (failed)
        *failed = -1;
    SqlTransaction tx(adoConn());
    if (!tx.IsActive()) {
        if (failed)
            *failed = 0;
        return false;
    }
    for (int i = 0; i < writes.size(); ++i) {
        const TemplateSettingWrite& w = writes[i];
        if (!SetTemplateSetting(reportName, w.Column, w.Value, w.AsBoolean)) {
            if (failed)
                *failed = i;
            return false;
        }
    }
    if (tx.Commit())
        return true;
    // When the commit itself fails no single write is to blame, so the last index is given: 2 for
    // three writes.
    if (failed)
        *failed = int(writes.size()) - 1;
    return false;
}

QStringList TemplateSettingsOutOfRange(const ReportTemplateRec& t)
{
    QStringList lines;
    const QString rowRange = QStringLiteral(" lies outside the worksheet (rows 1 to %1).").arg(workbook::kMaxRows);
    // The limit itself still fits: 1048576 passes and 1048577 gets a line.
    const auto row = [&](const char* name, int value) {
        if (value > workbook::kMaxRows)
            lines << QStringLiteral(" - %1 = %2").arg(QLatin1String(name)).arg(value) + rowRange;
    };
    // Text that does not parse as an address is passed over. Otherwise both parts must fit:
    // "20000:5" is reported for its column although row 5 exists.
    const auto cell = [&](const char* name, const QString& value) {
        int r = 0;
        int c = 0;
        if (!ParseCellAddress(value, r, c) || (r <= workbook::kMaxRows && c <= workbook::kMaxColumns))
            return;
        lines << QStringLiteral(" - %1 = \"%2\" lies outside the worksheet (column:row, columns 1 to %3, rows 1 to %4).")
                     .arg(QLatin1String(name), value)
                     .arg(workbook::kMaxColumns)
                     .arg(workbook::kMaxRows);
    };
    cell("ProjNmInsCell", t.ProjNmInsCell);
    cell("RevInsCell", t.RevInsCell);
    row("PartInsertionRow", t.PartInsertionRow);
    row("HeaderRow", t.HeaderRow);
    row("ColTitlesInsertionRow", t.ColTitlesInsertionRow);
    cell("DateInsCell", t.DateInsCell);
    row("FieldInsertionRow", t.FieldInsertionRow);
    cell("VarNmInsCell", t.VarNmInsCell);
    cell("VarRevInsCell", t.VarRevInsCell);
    row("StartRow", t.StartRow);
    return lines;
}

} // namespace korvane
