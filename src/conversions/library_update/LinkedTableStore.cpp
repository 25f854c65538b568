/*
 * Stores the keyed rows of a loaded sheet as a table of the back end and records a new table in
 * tblLinkedData and QX_DataOfLoadedExcelfiles. SaveSheetAsLinkedTable is the way in: it tests
 * rows, name and titles before touching anything, then takes one of three ways. A registered table
 * with the same columns is emptied and refilled, one with other columns is rebuilt after a
 * question, and a new name is created and registered. Each way runs in one transaction, so a
 * failure at any step takes back the steps before it.
 */
#include "conversions/library_update/LinkedTableStore.h"

#include "common/Clock.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/WindowRegistry.h"
#include "conversions/LinkedDataOpen.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/RowBatch.h"
#include "database/SchemaPrimitives.h"
#include "database/SqlDialect.h"
#include "database/WriteWait.h"

#include <QSet>

namespace korvane {

namespace {

// The counter key that CreateLinkedTable puts before the sheet's columns. It is no title of the
// sheet, so SameTableColumns takes it out before comparing, and a sheet title of that name is
// refused.
const QString kExId = QStringLiteral("exID");

// Asks the failure hook first: when it answers true for the statement's text, the statement is not
// executed and `err` carries the refusal, so callers go through their ordinary error path.
bool Run(const QSqlDatabase& db, const QString& sql, const QVariantMap& values, DbError* err)
{
    if (detail::g_failLinkedStatement && detail::g_failLinkedStatement(sql)) {
        SetDbError(err, DbError::Refused(QStringLiteral("forced failure")));
        return false;
    }
    return RunStatement(db, sql, values, err);
}

// ISO text goes down to the second; milliseconds are dropped.
QString IsoText(const QDateTime& moment) { return moment.toString(Qt::ISODate); }

// The keyed rows of the sheet, each with every loaded column.
QList<QStringList> KeyedRows(const LinkedTableInput& input)
{
    // Row 0 holds the titles, so reading starts at 1. indexColumn counts from 1: column 3 reads
    // element 2 of the row. A row too short to reach that column yields an empty key and is left
    // out like one with an empty cell.
    QList<QStringList> rows;
    for (qsizetype r = 1; r < input.sheet.rows.size(); ++r)
        if (!input.sheet.rows[r].value(input.indexColumn - 1).isEmpty())
            rows << input.sheet.rows[r];
    return rows;
}

QStringList Titles(const LinkedTableInput& input)
{
    // The width is that of sheet.columns, not of the first row: five cells there with columns = 3
    // give three titles, and InsertRows binds just as many values per row.
    return input.sheet.rows.isEmpty() ? QStringList() : input.sheet.rows.first().mid(0, input.sheet.columns);
}

bool IsRegistered(const QSqlDatabase& db, const QString& table)
{
    bool found = false;
    QueryScalar(db, QStringLiteral("SELECT tID FROM tblLinkedData WHERE TableNm = :t"), {{QStringLiteral(":t"), table}}, &found);
    return found;
}

// The sheet's keyed rows into the table: on a server kept and sent together (RowBatch.h), not a
// statement per row; on a file written as they come.
bool InsertRows(const QSqlDatabase& db, const QString& table, const LinkedTableInput& input, DbError* err)
{
    const QStringList titles = Titles(input);
    QStringList columns;
    QStringList params;
    for (int c = 0; c < titles.size(); ++c) {
        columns << QuoteIdent(titles[c]);
        params << QStringLiteral(":c%1").arg(c);
    }
    // This text serves the failure hook alone; the rows are written by BatchInsert, which is given
    // the table and titles itself.
    const QString sql = QStringLiteral("INSERT INTO ") + QuoteIdent(table) + QStringLiteral(" (") + columns.join(QStringLiteral(", "))
                      + QStringLiteral(") VALUES (") + params.join(QStringLiteral(", ")) + QLatin1Char(')');
    if (detail::g_failLinkedStatement && detail::g_failLinkedStatement(sql)) {
        SetDbError(err, DbError::Refused(QStringLiteral("forced failure")));
        return false;
    }
    BatchInsert insert(db);
    if (!insert.Prepare(table, titles, err))
        return false;
    for (const QStringList& row : KeyedRows(input)) {
        // Values are bound by position, in the order of the titles given to Prepare. A row shorter
        // than the titles gets an empty string for each absent cell. The counter key is not among
        // the columns, so the back end numbers the rows.
        for (int c = 0; c < titles.size(); ++c)
            insert.BindText(c, row.value(c));
        if (!insert.Exec(err))
            return false;
    }
    // Rows may still be held back at this point, so an insert can fail here after every Exec
    // succeeded; the result of Send must decide.
    return insert.Send(err);
}

// Adds whichever of the two registry rows the table lacks. A row already there stays as it is,
// with its earlier index columns and dates. The moment is taken once, so both new rows carry the
// same one.
bool Register(const QSqlDatabase& db, const QString& table, const LinkedTableInput& input, DbError* err)
{
    const QString now = IsoText(Now());
    bool found = false;
    QueryScalar(db, QStringLiteral("SELECT tID FROM tblLinkedData WHERE TableNm = :t"), {{QStringLiteral(":t"), table}}, &found);
    if (!found
        && !Run(db,
                QStringLiteral("INSERT INTO tblLinkedData (TableNm, IdxFld, IdxFldPads, UpdDate, bCL) VALUES (:t, :i, :p, :d, :c)"),
                {{QStringLiteral(":t"), table},
                 {QStringLiteral(":i"), input.indexTitle},
                 {QStringLiteral(":p"), input.libIndexAttr},
                 {QStringLiteral(":d"), now},
                 {QStringLiteral(":c"), input.crosslinked ? 1 : 0}},
                err))
        return false;
    found = false;
    QueryScalar(db, QStringLiteral("SELECT ID FROM QX_DataOfLoadedExcelfiles WHERE TableName = :t"), {{QStringLiteral(":t"), table}},
                &found);
    // FileDate becomes Null when the workbook has no valid save time. The column By is quoted
    // because the word is an SQL keyword.
    if (!found
        && !Run(db,
                QStringLiteral("INSERT INTO QX_DataOfLoadedExcelfiles (FileName, FullFileName, TableName, lnkMyLink, lnkInPtyp,"
                               " FileDate, ")
                    + QuoteIdent(QStringLiteral("By")) + QStringLiteral(", LoadDate) VALUES (:f, :ff, :t, :l, :lp, :fd, :by, :ld)"),
                {{QStringLiteral(":f"), input.workbookName},
                 {QStringLiteral(":ff"), input.workbookPath},
                 {QStringLiteral(":t"), table},
                 {QStringLiteral(":l"), input.indexTitle},
                 {QStringLiteral(":lp"), input.libIndexAttr},
                 {QStringLiteral(":fd"), input.workbookSaved.isValid() ? QVariant(IsoText(input.workbookSaved)) : QVariant()},
                 {QStringLiteral(":by"), GetEnvUserName()},
                 {QStringLiteral(":ld"), now}},
                err))
        return false;
    return true;
}

void Refused() { MsgBox(QStringLiteral("Please define a valid tablename and retry."), MsgButtons::OK, QStringLiteral("No valid tablename...")); }
void Completed() { MsgBox(QStringLiteral("Processing completed."), MsgButtons::OK, QStringLiteral("Report:")); }
// Not when the user cancelled the write's wait for another user's write, nor after a lost
// connection's own box: he knows. A refusal in words of its own (a value holding a NUL character)
// follows on a line of its own, as does the back end's error; nothing of the table was stored.
void Failed(const DbError& err)
{
    if (err.alreadySaid || WaitCancelledInThisCommand())
        return;
    // Without an error set, as when the transaction could not be started, the box holds this first
    // line alone.
    QString text = QStringLiteral("Failed to save table.");
    if (err.IsSet())
        text += QStringLiteral("\r\n")
              + BoxTextOf(err, QStringLiteral("Error %1 %2").arg(err.number).arg(err.description.trimmed()));
    MsgBox(text, MsgButtons::OK, QStringLiteral("Problem:"));
}

} // namespace

bool IsValidTableName(const QString& name)
{
    // The test for an empty name must come first, since front() and back() need at least one
    // character. Spaces are allowed inside a name but not at its ends: "Parts 2-A" passes, "
    // Parts" and "A.B" do not.
    if (name.isEmpty() || name.contains(u':') || name.contains(u',') || name.front() == u' ' || name.back() == u' ')
        return false;
    for (const QChar ch : name)
        if (!(ch.isLetterOrNumber() || ch == u' ' || ch == u'_' || ch == u'-'))
            return false;
    return true;
}

bool IsReservedTableName(const QString& name)
{
    // Prefixes meet in any letter case, so "TBLParts" is reserved as well.
    for (const char* prefix : {"QX_", "tbl", "sqlite_"})
        if (name.startsWith(QLatin1String(prefix), Qt::CaseInsensitive))
            return true;
    return false;
}

// Compares names exactly but in any order: a table of exID, PN, Value matches the titles Value,
// PN, while "pn" for PN is a difference. The sizes are compared too because the sets would hide a
// repeated title. Columns that cannot be read count as different.
bool SameTableColumns(const QString& table, const QStringList& titles)
{
    QStringList names;
    if (!ColumnNames(adoConn(), table, names))
        return false;
    names.removeAll(kExId);
    return QSet<QString>(names.begin(), names.end()) == QSet<QString>(titles.begin(), titles.end())
        && names.size() == titles.size();
}

// Drops a table of that name, creates it anew and fills it. It opens no transaction of its own:
// the caller must hold one, or a failed create or insert would leave the old table gone.
bool CreateLinkedTable(const QString& table, const LinkedTableInput& input, DbError* err)
{
    const QSqlDatabase db = adoConn();
    if (SchemaObjectType(db, table) == QLatin1String("table")) {
        if (detail::g_failLinkedStatement && detail::g_failLinkedStatement(QStringLiteral("DROP TABLE ") + QuoteIdent(table))) {
            SetDbError(err, DbError::Refused(QStringLiteral("forced failure")));
            return false;
        }
        if (!DeleteTableAndRelations(table, db)) {
            // SaveSheetAsLinkedTable looks for exactly this description to tell a failed drop from
            // other errors; change both together.
            SetDbError(err, DbError::Refused(QStringLiteral("drop")));
            return false;
        }
    }
    QStringList columns{QuoteIdent(kExId) + QLatin1Char(' ') + CounterKeyDeclaration(db)};
    for (const QString& title : Titles(input))
        columns << QuoteIdent(title) + QLatin1Char(' ') + CaseBlindTextDeclaration(db);
    if (!Run(db, QStringLiteral("CREATE TABLE ") + QuoteIdent(table) + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')'),
             {}, err))
        return false;
    return InsertRows(db, table, input, err);
}

bool SaveSheetAsLinkedTable(const LinkedTableInput& input)
{
    // Tested before anything else, so a sheet of titles alone, or without any key, never empties
    // an existing table.
    if (KeyedRows(input).isEmpty()) {
        MsgBox(QStringLiteral("No data loaded. Please load and retry."));
        return false;
    }
    const QString name = input.tableName;
    if (!IsValidTableName(name)) {
        Refused();
        return false;
    }
    // Titles differing only in letter case would be the same column to the back end. Each spelling
    // is named once: PN, Value, pn reports PN and pn, while PN twice reports a single PN. A title
    // equal to the counter key in any letter case is reported too.
    const QStringList titles = Titles(input);
    QStringList coinciding;
    for (int a = 0; a < titles.size(); ++a) {
        if (titles[a].compare(kExId, Qt::CaseInsensitive) == 0 && !coinciding.contains(titles[a]))
            coinciding << titles[a];
        for (int b = a + 1; b < titles.size(); ++b)
            if (titles[a].compare(titles[b], Qt::CaseInsensitive) == 0)
                for (const QString& t : {titles[a], titles[b]})
                    if (!coinciding.contains(t))
                        coinciding << t;
    }
    if (!coinciding.isEmpty()) {
        MsgBox(QStringLiteral("The titles '") + coinciding.join(QStringLiteral("', '"))
               + QStringLiteral("' cannot be told apart as column names. Please check and retry."));
        return false;
    }

    const QSqlDatabase db = adoConn();
    const QString kind = SchemaObjectType(db, name);
    DbError err;
    if (kind == QLatin1String("table")) {
        // A table that exists but is not in tblLinkedData was not stored from here, so its name is
        // refused rather than its rows overwritten.
        if (!IsRegistered(db, name)) {
            Refused();
            return false;
        }
        if (SameTableColumns(name, titles)) {
            bool ok = false;
            {
                SqlTransaction tx(db);
                // The chain stops at the first failure, and the rollback then brings the deleted
                // rows back. Table and registry rows stay in place; only the data is replaced.
                ok = tx.IsActive() && Run(db, QStringLiteral("DELETE FROM ") + QuoteIdent(name), {}, &err)
                  && InsertRows(db, name, input, &err) && tx.Commit(&err);
                if (!ok)
                    tx.Rollback();
            }
            if (!ok) {
                Failed(err);
                return false;
            }
            Completed();
            return true;
        }
        // Asked before the transaction opens, so nothing is locked while the user decides. Cancel
        // leaves the table as it was.
        if (MsgBox(QStringLiteral("Warning: There are differences in the current table names and excel data. Click \"Ok\" to "
                                  "continue anyway or \"Cancel\" to interrupt."),
                   MsgButtons::OKCancel, QStringLiteral("Warning:"))
            != MsgAnswer::OK)
            return false;
        bool ok = false;
        bool dropFailed = false;
        {
            SqlTransaction tx(db);
            ok = tx.IsActive();
            if (ok && !CreateLinkedTable(name, input, &err)) {
                ok = false;
                // Read before the rollback: afterwards a table that had been dropped would be
                // back, and its presence would say nothing about the drop.
                dropFailed = SchemaObjectType(db, name) == QLatin1String("table") && err.description == QStringLiteral("drop");
            }
            if (ok)
                ok = tx.Commit(&err);
            if (!ok)
                tx.Rollback();
        }
        if (!ok) {
            if (dropFailed)
                MsgBox(QStringLiteral("Could not reconfigure table '") + name + QStringLiteral("'. Could be in use."), MsgButtons::OK,
                       QStringLiteral("Problem:"));
            else
                Failed(err);
            return false;
        }
        Completed();
        return true;
    }
    // A name held by a schema object other than a table is refused, as is a reserved prefix for a
    // new table.
    if (!kind.isEmpty() || IsReservedTableName(name)) {
        Refused();
        return false;
    }
    bool ok = false;
    {
        SqlTransaction tx(db);
        // The table and its registry rows are committed together, so no table is left behind
        // unregistered, which a later save under that name would refuse.
        ok = tx.IsActive() && CreateLinkedTable(name, input, &err) && Register(db, name, input, &err) && tx.Commit(&err);
        if (!ok)
            tx.Rollback();
    }
    if (!ok) {
        Failed(err);
        return false;
    }
    // The open window is refreshed only when an index choice differs from the one in sIdxFld or
    // sIdxFldPads, and only while it is visible with this table selected. changed() comes after
    // the three fields are set, so listeners read the new values.
    if (input.indexTitle != input.sIdxFld || input.libIndexAttr != input.sIdxFldPads) {
        Form* window = Windows().Find(QStringLiteral("frmLinkedData"));
        auto* linked = dynamic_cast<frmLinkedDataApi*>(window);
        if (window && window->Visible() && linked && linked->sSelTbl == name) {
            linked->txbLatest = Now().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            linked->txbID = input.indexTitle;
            linked->txbIDP = input.libIndexAttr;
            emit window->changed();
        }
    }
    // Told of every newly created table, even when the window is hidden or shows another one. The
    // cast gives null when no such window exists.
    if (auto* linked = dynamic_cast<frmLinkedDataApi*>(Windows().Find(QStringLiteral("frmLinkedData"))))
        linked->LinkedTableStored(name);
    Completed();
    return true;
}

} // namespace korvane
