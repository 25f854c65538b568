/*
 * Keeps the lists of illegal characters as rows of QX_Preferences, one list per Setting name, all
 * read and written through adoConn(). The loaders fill the migration state from the stored rows,
 * or from the built-in defaults when no usable row is there. The editing functions change only the
 * rows, so the state keeps its old lists until a loader runs again.
 */
#include "dxmigration/IllegalChars.h"

#include "database/Backend.h"
#include "database/SqlDialect.h"

#include <QSqlQuery>

namespace korvane {

namespace {

// Each UTF-16 code becomes a string of one character, so 0x41 gives "A".
QStringList FromCodes(std::initializer_list<char16_t> codes)
{
    QStringList list;
    for (const char16_t code : codes)
        list << QString(QChar(code));
    return list;
}

const QVariantMap Values(const QString& listName) { return {{QStringLiteral(":list"), listName}}; }

void LoadList(const QString& listName, QStringList& list, const QStringList& defaults)
{
    // A failed read and a list without usable rows are treated alike: both give the defaults, and
    // no error is reported.
    if (!ReadIllegalCharList(listName, list))
        list = defaults;
}

} // namespace

QStringList PtypeCharDefaults() { return FromCodes({0x5C, 0x2E, 0x2C, 0x27, 0x22, 0x40}); }
QStringList DecalCharDefaults() { return FromCodes({0x2C, 0x20, 0x5C, 0x21, 0x28, 0x29}); }
QStringList GateCharDefaults()
{
    return FromCodes({0x21, 0x20, 0x22, 0x25, 0x26, 0x2A, 0x28, 0x29, 0x2F, 0x5C, 0x3F, 0x2E,
                      0x2C, 0x5B, 0x5D, 0x7B, 0x7D, 0x3A, 0x3C, 0x3E, 0x7C, 0x24, 0x3D});
}
QStringList AttrCharList() { return FromCodes({0x5B, 0x5D, 0x21, 0x2E, 0x22}); }

bool ReadIllegalCharList(const QString& listName, QStringList& list)
{
    QSqlQuery rows(adoConn());
    if (!RunQuery(rows, QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :list ORDER BY MOrder, ID"),
                  Values(listName)))
        return false;
    // Collected apart from `list`, so that the caller's list stays as it was when nothing usable
    // turns up. Rows holding only empty texts count as none.
    QStringList read;
    while (rows.next()) {
        // An empty text would match, and be replaced, everywhere in every name.
        const QString value = rows.value(0).toString();
        if (!value.isEmpty())
            read << value;
    }
    if (read.isEmpty())
        return false;
    list = read;
    return true;
}

void SetPtypeCharDefaults(DxMigrationState& state) { LoadList(kPtypeChars, state.PtypeChars, PtypeCharDefaults()); }
void SetDecalCharDefaults(DxMigrationState& state) { LoadList(kDecalChars, state.DecalChars, DecalCharDefaults()); }
void SetGateCharDefaults(DxMigrationState& state) { LoadList(kGateChars, state.GateChars, GateCharDefaults()); }
void SetAttrCharList(DxMigrationState& state) { state.AttrChars = AttrCharList(); }

bool IllegalCharStored(const QString& listName, const QString& character, DbError* err)
{
    QVariantMap values = Values(listName);
    values.insert(QStringLiteral(":char"), character);
    bool found = false;
    const QSqlDatabase db = adoConn();
    // The comparison is exact by letter case, so a stored "a" does not hide a missing "A".
    QueryScalar(db,
                QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :list AND ")
                    + CaseExactEquals(db, QStringLiteral("Value"), QStringLiteral(":char")),
                values, &found, err);
    return found;
}

bool MaxMOrder(const QString& listName, qint64& order, DbError* err)
{
    // MAX over no rows is Null, so the value alone cannot tell an empty list from a failed read.
    // The local error decides that, even when the caller passes no `err`.
    DbError error;
    const QVariant max = QueryScalar(adoConn(), QStringLiteral("SELECT MAX(MOrder) FROM QX_Preferences WHERE Setting = :list"),
                                     Values(listName), nullptr, &error);
    if (error.IsSet()) {
        SetDbError(err, error);
        return false;
    }
    order = max.isNull() ? 0 : max.toLongLong();
    return true;
}

bool HasRows(const QString& listName, DbError* err)
{
    // Rows with an empty Value count here too, although ReadIllegalCharList skips them.
    bool found = false;
    QueryScalar(adoConn(), QStringLiteral("SELECT ID FROM QX_Preferences WHERE Setting = :list"), Values(listName), &found, err);
    return found;
}

bool AddDefaultChars(const QStringList& list, const QString& listName, DbError* err)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction transaction(db);
    if (!transaction.IsActive()) {
        SetDbError(err, transaction.Error());
        return false;
    }
    // Existing rows are not looked at, so the caller must first make sure that the list has none.
    // Six characters get the places 0 to 5, and the next AddIllegalChar then takes 6.
    for (int i = 0; i < list.size(); ++i) {
        QVariantMap values = Values(listName);
        values.insert(QStringLiteral(":char"), list[i]);
        values.insert(QStringLiteral(":order"), i);
        if (!RunStatement(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, MOrder) VALUES (:list, :char, :order)"),
                          values, err))
            return false;
    }
    return transaction.Commit(err);
}

bool AddIllegalChar(const QString& listName, const QString& character, DbError* err)
{
    // Nothing here stops a repeat; the caller checks with IllegalCharStored first. In a list
    // without rows the first character gets place 1, since the highest place then reads as 0.
    qint64 order = 0;
    if (!MaxMOrder(listName, order, err))
        return false;
    QVariantMap values = Values(listName);
    values.insert(QStringLiteral(":char"), character);
    values.insert(QStringLiteral(":order"), order + 1);
    return RunStatement(adoConn(), QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, MOrder) VALUES (:list, :char, :order)"),
                        values, err);
}

bool RemoveIllegalChar(const QString& listName, const QString& character, DbError* err)
{
    QVariantMap values = Values(listName);
    values.insert(QStringLiteral(":char"), character);
    const QSqlDatabase db = adoConn();
    return RunStatement(db,
                        QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = :list AND ")
                            + CaseExactEquals(db, QStringLiteral("Value"), QStringLiteral(":char")),
                        values, err);
}

bool ReadIllegalCharRows(const QString& listName, QList<IllegalCharRow>& rows, DbError* err)
{
    QSqlQuery query(adoConn());
    if (!RunQuery(query, QStringLiteral("SELECT Value, ID FROM QX_Preferences WHERE Setting = :list ORDER BY MOrder, ID"),
                  Values(listName), err))
        return false;
    // Empty values are kept, unlike in ReadIllegalCharList, so the grid shows every stored row.
    // `rows` is replaced only after a successful read.
    QList<IllegalCharRow> read;
    while (query.next())
        read << IllegalCharRow{query.value(0).toString(), query.value(1).toLongLong()};
    rows = read;
    return true;
}

} // namespace korvane
