/*
 * Adds and retypes columns, drops tables and tests what exists by building SQL text and running it
 * on a given connection. Overloads without a connection argument hand adoConn() to the twin that
 * takes one, so both share the same code. A type name or number is first turned into a column
 * declaration, which AddColumn then puts into an ALTER TABLE. A failed add or type change shows a
 * message box and returns false, while the existence tests just return false. AddFieldToTableDef
 * goes through TouchTableDef before it alters anything; the statement route goes straight to the
 * ALTER TABLE.
 */
#include "database/SchemaPrimitives.h"

#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/ServerAddress.h"
#include "database/TableRebuild.h"
#include "database/WriteWait.h"

#include <QSqlQuery>

namespace korvane {

namespace {

QString ErrorText(const DbError& e)
{
    return QStringLiteral("Error ") + QString::number(e.number) + QLatin1Char(' ') + e.description;
}

// ALTER TABLE ... ADD COLUMN with the names quoted; false with `err` for a refused name.
bool AddColumn(const QSqlDatabase& db, const QString& table, const QString& field, const QString& declaration,
               DbError* err)
{
    const QString t = QuoteIdent(table);
    const QString f = QuoteIdent(field);
    // An empty result from QuoteIdent means the name was refused. Stopping here keeps a malformed
    // statement from being sent and gives the caller an error to show, numbered 1.
    if (t.isEmpty() || f.isEmpty()) {
        SetDbError(err, DbError{1, QStringLiteral("invalid table or column name")});
        return false;
    }
    return RunStatement(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(t, f, declaration), {}, err);
}

bool IsTable(const QSqlDatabase& db, const QString& table)
{
    // The open test comes first so that no lookup runs on a closed connection. A view of that name
    // has another object type and gives false.
    return db.isOpen() && SchemaObjectType(db, table) == QLatin1String("table");
}

} // namespace

// The size counts for text only: "dbText" with 50 gives VARCHAR(50) COLLATE NOCASE. The Yes/No
// column carries DEFAULT 0 because SQLite refuses to add a NOT NULL column without a non-null
// default; existing rows then read 0.
QString ColumnDeclarationForTypeName(const QString& typeName, int size)
{
    if (typeName == QLatin1String("dbText"))
        return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(size);
    if (typeName == QLatin1String("dbBoolean"))
        return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    if (typeName == QLatin1String("dbLong") || typeName == QLatin1String("dbInteger"))
        return QStringLiteral("INTEGER");
    return QString();
}

// Differs from the type-name version for whole numbers: the column has DEFAULT 0, so existing rows
// read 0 after the add, where the statement route leaves them NULL. Memo ignores the size.
QString ColumnDeclarationForDaoType(int daoType, int size)
{
    switch (daoType) {
    case dbText: return QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(size);
    case dbBoolean: return QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    case dbInteger:
    case dbLong: return QStringLiteral("INTEGER DEFAULT 0");
    case dbMemo: return QStringLiteral("TEXT COLLATE NOCASE");
    default: return QString();
    }
}

// --- statement route ------------------------------------------------------------------------

bool AddFieldToTable(const QString& table, const QString& field, const QString& typeName, bool add, int size)
{
    return AddFieldToTable(adoConn(), table, field, typeName, add, size);
}

bool AddFieldToTable(const QSqlDatabase& db, const QString& table, const QString& field, const QString& typeName,
                     bool /*add*/, int size)
{
    const QString declaration = ColumnDeclarationForTypeName(typeName, size);
    // An empty declaration is the sign of an unknown type name. It must be caught here, since
    // SQLite accepts a column without a type and would add it.
    if (declaration.isEmpty()) {
        MsgBox(QStringLiteral("unknown field type '") + typeName + QStringLiteral("'."));
        return false;
    }
    DbError err;
    if (AddColumn(db, table, field, declaration, &err))
        return true;
    MsgBox(ErrorText(err) + QStringLiteral(" in function 'AddFieldToTable' when trying to add field '") + field
           + QStringLiteral("' to table '") + table + QStringLiteral("'."));
    return false;
}

bool CheckAndAdd1(const QString& table, const QString& field, const QString& typeName, bool add, int size)
{
    return CheckAndAdd1(adoConn(), table, field, typeName, add, size);
}

bool CheckAndAdd1(const QSqlDatabase& db, const QString& table, const QString& field, const QString& typeName,
                  bool add, int size)
{
    // The test also gives false when the columns cannot be read. The add is then tried, and its
    // error box tells the user what is wrong.
    if (FieldExistsOnConn(db, table, field))
        return true;
    return AddFieldToTable(db, table, field, typeName, add, size);
}

bool FieldExists(const QString& table, const QString& field)
{
    return FieldExistsOnConn(adoConn(), table, field);
}

bool FieldExistsOnConn(const QSqlDatabase& conn, const QString& table, const QString& field)
{
    QStringList names;
    if (!ColumnNames(conn, table, names))
        return false;
    for (const QString& n : names) {
        // Compared without case because SQL column names ignore it: with "SetV" in the table,
        // "setv" counts as present and CheckAndAdd1 does not try to add a duplicate.
        if (n.toLower() == field.toLower())
            return true;
    }
    return false;
}

bool AlterColumnToMemo(const QString& table, const QString& field)
{
    return AlterColumnToMemo(adoConn(), table, field);
}

bool AlterColumnToMemo(const QSqlDatabase& db, const QString& table, const QString& field)
{
    DbError err;
    if (ChangeColumnType(db, table, field, QStringLiteral("TEXT"), &err))
        return true;
    MsgBox(ErrorText(err) + QStringLiteral(" when changing field '") + field + QStringLiteral("' type to 'Memo'."));
    return false;
}

bool AlterColumnSize(const QString& table, const QString& field, int size)
{
    return AlterColumnSize(adoConn(), table, field, size);
}

bool AlterColumnSize(const QSqlDatabase& db, const QString& table, const QString& field, int size)
{
    DbError err;
    if (ChangeColumnType(db, table, field, QStringLiteral("VARCHAR(%1)").arg(size), &err))
        return true;
    MsgBox(ErrorText(err) + QStringLiteral(" changing field size '") + field + QStringLiteral("'."));
    return false;
}

bool TableExistsInSchema(const QString& table)
{
    return IsTable(adoConn(), table);
}

void GetTableNames(QStringList& names)
{
    QSqlDatabase db = adoConn();
    // A closed connection leaves the list as the caller passed it; names already in it are kept in
    // either case.
    if (!db.isOpen())
        return;
    names << SchemaObjectNames(db, QStringLiteral("table"));
}

// --- table-definition route -----------------------------------------------------------------

bool AddFieldToTableDef(const QSqlDatabase& db, const QString& table, const QString& field, int daoType, bool add,
                        int size)
{
    const QString title = QStringLiteral("Modification failed");
    QString why;
    if (!TouchTableDef(db, table, &why)) {
        // The reason is filled only when the login may not change the table. A missing table or a
        // lock that could not be had leaves it empty, and the general text is shown instead.
        MsgBox(!why.isEmpty() ? why
                              : QStringLiteral("Could not modify table '") + table +
                                    QStringLiteral("'. Please check that you have exclusive access to the db and retry."),
               MsgButtons::OK, title);
        return false;
    }
    // Without `add` the call is only a test that the table can be changed; the type and size are
    // not looked at.
    if (!add)
        return true;
    DbError err;
    const QString declaration = ColumnDeclarationForDaoType(daoType, size);
    if (declaration.isEmpty())
        err = DbError{1, QStringLiteral("unknown field type %1").arg(daoType)};
    // An unknown type skips the add and falls through to the same box as a failed statement: type
    // 7 shows "Error: 1 unknown field type 7".
    if (!declaration.isEmpty() && AddColumn(db, table, field, declaration, &err))
        return true;
    MsgBox(QStringLiteral("Could not modify table '") + table + QStringLiteral("'. Error: ") + QString::number(err.number)
               + QLatin1Char(' ') + err.description + QLatin1Char('\n') + QStringLiteral("Please check the error, fix and retry."),
           MsgButtons::OK, title);
    return false;
}

// A missing table or unreadable column list gives false without a box. With `add` false, a column
// that is absent still gives true when the table can be changed, because nothing more is asked of
// AddFieldToTableDef.
bool CheckAndAddFieldDao(const QString& table, const QString& field, int daoType, bool add, int size)
{
    bool own = false;
    QSqlDatabase db = ConnectionForFile(Backend::strCurDBPath, own);
    if (!db.isOpen())
        return false;
    bool result = false;
    QStringList names;
    if (IsTable(db, table) && ColumnNames(db, table, names)) {
        // Exact case, unlike FieldExistsOnConn: a name that differs only in case is not taken as
        // present and goes on to AddFieldToTableDef.
        if (names.contains(field, Qt::CaseSensitive)) {
            result = true;
        } else if (AddFieldToTableDef(db, table, field, daoType, add, size)) {
            result = true;
        } else {
            // This box follows the one AddFieldToTableDef has already shown with the cause, so the
            // user sees two.
            const QString what = add ? QStringLiteral("Tried to update field '") + field + QStringLiteral("' to your database but failed. ")
                                     : QStringLiteral("Tried to update table '") + table + QStringLiteral("' in your database but failed. ");
            MsgBox(what + QLatin1Char('\n') + QStringLiteral("Please check that you have exclusive access to  tables and retry."),
                   MsgButtons::OK, QStringLiteral("Tables in use?"));
        }
    }
    // ConnectionForFile sets `own` when the connection was opened for this call. Closing it
    // otherwise would take the connection away from its other users.
    if (own)
        CloseDBConn(db);
    return result;
}

bool AddMemoFieldToTable(const QSqlDatabase& db, const QString& table, const QString& field)
{
    if (field.isEmpty())
        return true;
    DbError err;
    QStringList names;
    // A failed column read and a failed add both leave their error in `err` and end at the box
    // below.
    if (ColumnNames(db, table, names, &err)) {
        for (const QString& n : names) {
            if (n.compare(field, Qt::CaseInsensitive) == 0)
                return true;
        }
        if (AddColumn(db, table, field, ColumnDeclarationForDaoType(dbMemo, 0), &err))
            return true;
    }
    MsgBox(ErrorText(err) + QStringLiteral(" in function 'AddMemoFieldToTable'."));
    return false;
}

bool AddColumnToTable(const QSqlDatabase& db, const QString& table, const QString& field, int size, bool yesNo)
{
    if (field.isEmpty())
        return true;
    DbError err;
    // The size is ignored for a Yes/No column. A column that already exists makes the statement
    // fail, so callers test for it first if it may be there.
    if (AddColumn(db, table, field, ColumnDeclarationForDaoType(yesNo ? dbBoolean : dbText, size), &err))
        return true;
    MsgBox(ErrorText(err) + QStringLiteral(" in function 'AddColumnToTable'."));
    return false;
}

bool DeleteTableAndRelations(const QString& table, const QSqlDatabase& db)
{
    // Only the program's own tables declare foreign keys; dropping a parent would make SQLite
    // delete or orphan its child rows, so such a table is refused.
    if (!IsTable(db, table) || IsReferencedByForeignKey(db, table))
        return false;
    return RunStatement(db, QStringLiteral("DROP TABLE ") + QuoteIdent(table));
}

bool TableExistsInDaoDB(const QSqlDatabase& db, const QString& table)
{
    return IsTable(db, table);
}

// False can mean that the table is absent or that the file did not open; `openError` tells the two
// apart.
bool TableExistsInDBFile(const QString& path, const QString& table, DbError* openError)
{
    bool own = false;
    QSqlDatabase db = ConnectionForFile(path, own, openError);
    if (!db.isOpen())
        return false;
    // The lookup must finish before the connection is closed below; an empty name is answered
    // without one.
    const bool exists = !table.isEmpty() && IsTable(db, table);
    if (own)
        CloseDBConn(db);
    return exists;
}

bool MayChangeTable(const QSqlDatabase& db, const QString& table, QString* why)
{
    if (EngineOf(db) != BackendEngine::PostgreSql)
        return true;
    // Sent as written, the table bound: the catalogue's own names. A lookup that fails decides
    // nothing; the change itself then says why it cannot run.
    QSqlQuery q(db);
    // The query returns the table's owner, whether the login holds that role's rights, and the
    // login. Names are compared in lower case, within the current schema, for ordinary and
    // partitioned tables. True comes back for the owner and its members, but also when the query
    // fails or finds no such table, so true is no proof that the table exists.
    if (!RunAsWritten(q,
                      QStringLiteral("SELECT pg_get_userbyid(c.relowner), pg_has_role(c.relowner, 'USAGE'), current_user "
                                     "FROM pg_class c WHERE c.relnamespace = current_schema()::regnamespace "
                                     "AND c.relkind IN ('r', 'p') AND lower(c.relname) = lower(:t)"),
                      {{QStringLiteral(":t"), table}})
        || !q.next() || q.value(1).toBool())
        return true;
    if (why)
        *why = QStringLiteral("Only the role '%1', which owns the table '%2' of the back end '%3', can change its "
                              "columns; the login '%4' reads and writes its rows only.")
                   .arg(q.value(0).toString(), table, ServerConnectionAddress(db), q.value(2).toString()) +
               QStringLiteral("\r\nStart Korvane as '%1' to change the table. Nothing has been changed.")
                   .arg(q.value(0).toString());
    return false;
}

bool TouchTableDef(const QSqlDatabase& db, const QString& table, QString* why)
{
    // Existence is tested first because MayChangeTable answers true for a missing table. Rights
    // come before the lock, so that a login without them gets the reason naming the owner.
    if (!IsTable(db, table) || !MayChangeTable(db, table, why))
        return false;
    SqlTransaction tx(db);
    if (!tx.IsActive())
        return false;
    // Beginning the transaction was the whole test, so it is undone at once. The lock is not kept:
    // another writer can still get in before the caller's change, which must handle its own
    // failure.
    tx.Rollback();
    return true;
}

} // namespace korvane
