/*
 * Widens, retypes, trims and adds columns of a back end, through ChangeColumnType for a new type
 * and plain statements for the rest. UpgradeBEFields chains these steps over one connection to the
 * file at its path: the width of QX_Preferences.Value is set first and a failure there ends the
 * run, while a failure in a later step does not stop it. The overloads with neither a connection
 * nor a path work on the shared connection. SetTextFieldSize shows no message of its own; retyping
 * or adding a column shows an error box.
 */
#include "database/ColumnChanges.h"

#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/SavedQueries.h"
#include "database/SchemaPrimitives.h"
#include "database/SqlHelpers.h"
#include "database/TableRebuild.h"

#include <QRegularExpression>

namespace korvane {

namespace {

// The connection of the file at `path`: the shared one when it is open on that file, else one of
// its own that goes with this object.
class FileConnection {
public:
    // Called in the body, when m_own already has its default. From m_db's initializer, the default
    // of m_own would come later and overwrite the flag, and a connection of its own would then
    // stay open.
    explicit FileConnection(const QString& path) { m_db = ConnectionForFile(path, m_own); }
    ~FileConnection()
    {
        if (m_own)
            CloseDBConn(m_db);
    }
    // A copy would close the same connection a second time.
    FileConnection(const FileConnection&) = delete;
    FileConnection& operator=(const FileConnection&) = delete;
    const QSqlDatabase& Db() const { return m_db; }

private:
    QSqlDatabase m_db;
    bool m_own = false;
};

// The width of a declared VARCHAR(n) type, -1 for any other type.
int DeclaredTextSize(const QString& declared)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(?:VAR)?CHAR\\s*\\(\\s*(\\d+)\\s*\\)\\s*$"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(declared);
    // CHAR(n) counts as well: "varchar ( 50 )" gives 50, "CHAR(30)" gives 30 and "TEXT" gives -1.
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

void ShowAdoError(const char* function, const DbError& e, const QString& table, const QString& column)
{
    MsgBox(QStringLiteral("Error ") + QString::number(e.number) + QLatin1Char(' ') + e.description +
           QStringLiteral(" in function '") + QLatin1String(function) + QStringLiteral("', processing '") + table +
           QStringLiteral(", field '") + column + QStringLiteral("'."));
}

} // namespace

bool SetTextFieldSize(const QSqlDatabase& db, const QString& table, const QString& column, int size, bool force)
{
    if (size <= 0)
        return false;
    bool found = false;
    const QString declared = DeclaredColumnType(db, table, column, &found);
    if (!found)
        return false;
    const int current = DeclaredTextSize(declared);
    // A type without a width is -1 here and so below any valid size: it is changed even without
    // force. VARCHAR(100) asked for 50 stays as it is, but with force it becomes VARCHAR(50).
    if (!force && current >= size)
        return true;
    return ChangeColumnType(db, table, column, QStringLiteral("VARCHAR(%1)").arg(size));
}

bool SetTextFieldSize(const QString& path, const QString& table, const QString& column, int size, bool force)
{
    FileConnection conn(path);
    if (!conn.Db().isOpen())
        return false;
    return SetTextFieldSize(conn.Db(), table, column, size, force);
}

// A value of "abc" and 252 blanks has length 255 and trimmed length 3, so it becomes "abc"; 255
// characters with no blank at either end stay as they are.
bool TrimPaddedPrefValues(const QSqlDatabase& db)
{
    // Only values that fill the whole width were padded; shorter ones keep their blanks. A value
    // without blanks around it is left as it is: the upkeep rewrites no row it does not change.
    return !RunStatement(db, QStringLiteral("UPDATE QX_Preferences SET Value = trim(Value, ' ') "
                                            "WHERE Value IS NOT NULL AND length(Value) = 255 "
                                            "AND length(trim(Value, ' ')) < 255"));
}

bool ChangeTypeToLongAdo(const QSqlDatabase& db, const QString& table, const QString& column)
{
    DbError err;
    if (ChangeColumnType(db, table, column, QStringLiteral("INTEGER"), &err))
        return true;
    ShowAdoError("ChangeTypeToLongAdo", err, table, column);
    return false;
}

bool AddFieldAdo(const QSqlDatabase& db, const QString& table, const QString& column, const QString& typeName,
                 int /*size*/)
{
    // Tested before the type name, so an existing column gives true whatever type was asked for.
    if (FieldExistsOnConn(db, table, column))
        return true;
    QString kind;
    // Existing rows take the default; without one, NOT NULL could not hold for them and the column
    // would be refused.
    if (typeName == QLatin1String("dbBoolean"))
        kind = QStringLiteral("INTEGER NOT NULL DEFAULT 0");
    else if (typeName == QLatin1String("LONG"))
        kind = QStringLiteral("INTEGER");
    DbError err;
    if (kind.isEmpty()) {
        err = DbError::Refused(QStringLiteral("unknown field type '") + typeName + QStringLiteral("'"));
    } else if (RunStatement(db, QStringLiteral("ALTER TABLE ") + QuoteIdent(table) + QStringLiteral(" ADD COLUMN ") +
                                    QuoteIdent(column) + QLatin1Char(' ') + kind,
                            {}, &err)) {
        return true;
    }
    ShowAdoError("AddFieldAdo", err, table, column);
    return false;
}

bool TrimPaddedPrefValues() { return TrimPaddedPrefValues(adoConn()); }

bool ChangeTypeToLongAdo(const QString& table, const QString& column)
{
    return ChangeTypeToLongAdo(adoConn(), table, column);
}

bool AddFieldAdo(const QString& table, const QString& column, const QString& typeName, int size)
{
    return AddFieldAdo(adoConn(), table, column, typeName, size);
}

bool UpgradeBEFields(const QString& path)
{
    FileConnection conn(path);
    const QSqlDatabase& db = conn.Db();
    // Force matters for a CHAR(255) column: its width alone would pass as enough, and it would
    // keep its fixed-width type.
    if (!db.isOpen() || !SetTextFieldSize(db, QStringLiteral("QX_Preferences"), QStringLiteral("Value"), 255, true)) {
        MsgBox(QStringLiteral("Could not modify the field 'Value' in table 'QX_Preferences'. Please make sure that "
                              "you have exclusive access to the backend database and retry."),
               MsgButtons::OK, QStringLiteral("Modification failed..."));
        return false;
    }
    // True is the bad answer here, the reverse of the other steps.
    if (TrimPaddedPrefValues(db)) {
        MsgBox(QStringLiteral("Please check QX_Preferences table. Looks like it has additional characters in field "
                              "'Value'."),
               MsgButtons::OK, QStringLiteral("Check report:"));
    }
    AddAttrsCrosstabQuery(db);
    if (!FieldExistsOnConn(db, QStringLiteral("Parttypes"), QStringLiteral("qxObsolete")) &&
        !AddFieldAdo(db, QStringLiteral("Parttypes"), QStringLiteral("qxObsolete"), QStringLiteral("dbBoolean"))) {
        MsgBox(QStringLiteral("failed to add field 'qxObsolete' to the back end database."));
    }
    return true;
}

} // namespace korvane
