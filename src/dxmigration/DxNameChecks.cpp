#include "dxmigration/DxNameChecks.h"

#include "common/CodePage.h"
#include "common/Sorting.h"
#include "common/StringArrays.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/ProgramTables.h"
#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"
#include "library/formats/AttrSideTables.h"

#include <QSqlQuery>

namespace korvane {

namespace {

bool IsLegalCode(int code) { return (code >= 48 && code <= 57) || (code >= 65 && code <= 122) || code >= 192; }

// The main table's attribute column that is "Part Number" in any letter case; empty when none.
QString PartNumberColumn()
{
    PartTypeTableServices parts;
    QStringList columns;
    int count = 0;
    if (!PickPtypeAttrColumns(parts, columns, count))
        return QString();
    for (const QString& c : columns)
        if (c.compare(kPartNumber, Qt::CaseInsensitive) == 0)
            return c;
    return QString();
}

bool PartNumberRowsExist(DbError* err)
{
    bool found = false;
    QueryScalar(adoConn(),
                QStringLiteral("SELECT ID_Parttype FROM QX_Attributes WHERE %1")
                    .arg(SameNameKeyEquals(adoConn(), QStringLiteral("AttributeName"), QStringLiteral(":name"))),
                {{QStringLiteral(":name"), kPartNumber}}, &found, err);
    return found;
}

} // namespace

QString MakeLegalName(const QString& name, QStringList& log, const QString& codePage)
{
    const QString page = codePage.isEmpty() ? UserAnsiCodePage() : codePage;
    QString result;
    bool changed = false;
    for (qsizetype i = 0; i < name.size();) {
        // One character (a surrogate pair stays one).
        const qsizetype units = name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate() ? 2 : 1;
        const QString ch = name.mid(i, units);
        i += units;
        // Its one byte in the page; a character the page cannot hold, or holds only in two or
        // more bytes, has no code of its own and counts as "?", which is dropped.
        QByteArray bytes;
        const int code = EncodeCodePage(ch, page, bytes) && bytes.size() == 1 ? static_cast<unsigned char>(bytes[0]) : '?';
        if (code == 32) {
            result += u'_';
            changed = true;
        } else if (IsLegalCode(code)) {
            result += ch;
        } else {
            changed = true;
        }
    }
    if (changed)
        AddStrIfNew(name + QStringLiteral(" > ") + result, log);
    return result;
}

void FoldNordicLetters(QString& name, QStringList& log)
{
    const QString lower = name.toLower();
    if (!lower.contains(u'\u00E4') && !lower.contains(u'\u00E5') && !lower.contains(u'\u00F6'))
        return;
    log << QStringLiteral("Illegal characters found in table name: ") + name + QStringLiteral(". Fixed.");
    name.replace(u'\u00E4', u'a');
    name.replace(u'\u00C4', u'a');
    name.replace(u'\u00E5', u'o');
    name.replace(u'\u00C5', u'o');
    name.replace(u'\u00F6', u'o');
    name.replace(u'\u00D6', u'o');
}

bool ReadMapTableNames(QStringList& names, QStringList& missingFamilies, bool& allHaveTables, DbError* err)
{
    names.clear();
    missingFamilies.clear();
    allHaveTables = true;
    QSqlQuery rows(adoConn());
    if (!RunQuery(rows, QStringLiteral("SELECT SetV, Value FROM QX_Preferences WHERE Setting = 'dxdb' ORDER BY SetV, ID"), {}, err))
        return false;
    while (rows.next()) {
        if (rows.value(1).isNull()) {
            names << QString();
            missingFamilies << rows.value(0).toString();
            allHaveTables = false;
        } else {
            names << rows.value(1).toString();
        }
    }
    return true;
}

bool CheckLegalTableNames(const QStringList& names, QStringList& log, QStringList& newNames)
{
    newNames.clear();
    for (const QString& name : names) {
        QString legal = MakeLegalName(name, log);
        if (!legal.isEmpty())
            FoldNordicLetters(legal, log);
        newNames << legal;
    }
    return !log.isEmpty();
}

bool UpdateTableNames(const QStringList& oldNames, const QStringList& newNames, DbError* err)
{
    const QSqlDatabase db = adoConn();
    SqlTransaction transaction(db);
    if (!transaction.IsActive()) {
        SetDbError(err, transaction.Error());
        return false;
    }
    // The renames go a chunk per statement (on a server a statement per map row was a round trip
    // each). A row takes the new name of the first old name it meets, in list order, as the table
    // names compare: a new name is legal already, so it is never an old name that a later rename
    // would take up again.
    QVariantList pairs;
    for (qsizetype i = 0; i < oldNames.size() && i < newNames.size(); ++i)
        if (!oldNames[i].isEmpty() && oldNames[i] != newNames[i])
            pairs << oldNames[i] << newNames[i];
    if (!pairs.isEmpty()) {
        RowListStatement rename(db);
        if (!rename.Prepare(QStringLiteral("WITH w (place, old, new) AS (VALUES %1), m (id, place) AS (SELECT p.ID, MIN(w.place) FROM "
                                           "QX_Preferences p JOIN w ON ")
                                + CaseBlindEquals(db, QStringLiteral("p.Value"), QStringLiteral("w.old"))
                                + QStringLiteral(" WHERE p.Setting = 'dxdb' GROUP BY p.ID) UPDATE QX_Preferences SET Value = w.new "
                                                 "FROM m JOIN w ON w.place = m.place WHERE QX_Preferences.ID = m.id"),
                            QStringLiteral("(%1, %2, %3)"), 2, pairs.size() / 2, err)
            || !rename.RunAll(pairs, {}, {}, err))
            return false;
    }
    return transaction.Commit(err);
}

bool HasPartNumberAttribute(bool& inMainTable, DbError* err)
{
    if (!PartNumberColumn().isEmpty()) {
        inMainTable = true;
        return true;
    }
    if (PartNumberRowsExist(err)) {
        inMainTable = false;
        return true;
    }
    return false;
}

bool CollectLibsWithPartNumberAttribute(bool inMainTable, QStringList& libraries, DbError* err)
{
    QSqlQuery rows(adoConn());
    if (inMainTable) {
        const QString column = PartNumberColumn();
        if (column.isEmpty())
            return true;
        if (!RunQuery(rows, QStringLiteral("SELECT DISTINCT \"QX_LIBRARY NAME\" FROM Parttypes WHERE %1 <> '---'").arg(QuoteIdent(column)),
                      {}, err))
            return false;
    } else if (!RunQuery(rows,
                         QStringLiteral("SELECT p.\"QX_LIBRARY NAME\" FROM Parttypes p INNER JOIN QX_Attributes a "
                                        "ON p.QX_ID = a.ID_Parttype WHERE %1 ORDER BY p.QX_ID")
                             .arg(SameNameKeyEquals(adoConn(), QStringLiteral("a.AttributeName"), QStringLiteral(":name"))),
                         {{QStringLiteral(":name"), kPartNumber}}, err)) {
        return false;
    }
    while (rows.next())
        libraries << rows.value(0).toString();
    return true;
}

PnumRename RenamePnumAttribute(const QString& newName)
{
    if (!PartNumberColumn().isEmpty())
        return {false, QStringLiteral("'Part Number' attibute is in default table.\r\n"
                                      "Please use 'Part Browser Settings to remove from default table and retry.")};
    const QSqlDatabase db = adoConn();
    DbError err;
    // A wait the user cancelled (or a loss the box has told) needs no message of its own.
    const auto failure = [&err] {
        if (err.alreadySaid)
            return PnumRename{false, QString()};
        return PnumRename{false, QStringLiteral("Error %1 %2 in function 'RenamePnumAttribute'").arg(err.number).arg(err.description)};
    };
    // The clash is looked for and the rows renamed across every library at once: no load or save
    // of a part type may add a row of either name in between.
    SqlTransaction transaction(db, WriteScope::EveryLibrary(QStringLiteral("renaming the attribute 'Part Number'")));
    if (!transaction.IsActive()) {
        err = transaction.Error();
        return failure();
    }
    if (!PartNumberRowsExist(&err))
        return err.IsSet() ? failure() : PnumRename{};
    // A part type that has both would end with two rows of one name.
    bool clash = false;
    QueryScalar(db,
                QStringLiteral("SELECT a.ID_Parttype FROM QX_Attributes a WHERE %1 AND a.ID_Parttype IN "
                               "(SELECT ID_Parttype FROM QX_Attributes WHERE %2)")
                    .arg(SameNameKeyEquals(db, QStringLiteral("a.AttributeName"), QStringLiteral(":new")),
                         SameNameKeyEquals(db, QStringLiteral("AttributeName"), QStringLiteral(":old"))),
                {{QStringLiteral(":new"), newName}, {QStringLiteral(":old"), kPartNumber}}, &clash, &err);
    if (err.IsSet())
        return failure();
    if (clash)
        return {false, QStringLiteral("The attribute name '%1' is already in use on a part type that has 'Part Number'. "
                                      "Nothing was renamed.")
                           .arg(newName)};
    if (!RunStatement(db,
                      QStringLiteral("UPDATE QX_Attributes SET AttributeName = :new WHERE %1")
                          .arg(SameNameKeyEquals(db, QStringLiteral("AttributeName"), QStringLiteral(":old"))),
                      {{QStringLiteral(":new"), newName}, {QStringLiteral(":old"), kPartNumber}}, &err)
        || !transaction.Commit(&err))
        return failure();
    return {true, QString()};
}

bool FindIllegalAttrChar(const QString& name, const QStringList& chars, QString& found)
{
    for (const QString& c : chars) {
        if (!c.isEmpty() && name.contains(c)) {
            found = c;
            return true;
        }
    }
    return false;
}

namespace {

// "<library>: " TAB "<part type>" of a part type read (its key Null when it is gone).
QString PtypeLibAndName(qint64 id, const QVariant& key, const QVariant& name, const QVariant& library)
{
    if (key.isNull())
        return QStringLiteral(": \t(ID %1)").arg(id);
    return library.toString() + QStringLiteral(": \t") + name.toString();
}

} // namespace

QString GetPtypeLibAndName(qint64 id, DbError* err)
{
    QSqlQuery row(adoConn());
    if (!RunQuery(row, QStringLiteral("SELECT QX_ID, QX_PTypeName, \"QX_LIBRARY NAME\" FROM Parttypes WHERE QX_ID = :id"),
                  {{QStringLiteral(":id"), id}}, err))
        return QString();
    return row.next() ? PtypeLibAndName(id, row.value(0), row.value(1), row.value(2)) : PtypeLibAndName(id, {}, {}, {});
}

bool ScanAttributeNames(const QStringList& chars, QStringList& report, qint64& checked, DbError* err)
{
    checked = 0;
    // The part type of each name comes with it: a look-up per reported name was a round trip each
    // on a server.
    QSqlQuery rows(adoConn());
    if (!RunQuery(rows,
                  QStringLiteral("SELECT d.AttributeName, d.ID_Parttype, p.QX_ID, p.QX_PTypeName, p.\"QX_LIBRARY NAME\" FROM "
                                 "(SELECT AttributeName, ID_Parttype FROM QX_Attributes WHERE rowid IN "
                                 "(SELECT min(rowid) FROM QX_Attributes GROUP BY ID_Parttype, %1)) d "
                                 "LEFT JOIN Parttypes p ON p.QX_ID = d.ID_Parttype ORDER BY d.ID_Parttype, d.AttributeName")
                      .arg(SameNameKey(adoConn(), QStringLiteral("AttributeName"))),
                  {}, err))
        return false;
    while (rows.next()) {
        ++checked;
        const QString name = rows.value(0).toString();
        QString found;
        if (!FindIllegalAttrChar(name, chars, found))
            continue;
        report << PtypeLibAndName(rows.value(1).toLongLong(), rows.value(2), rows.value(3), rows.value(4)) + u'\t' + name + u'\t'
                      + found;
    }
    return true;
}

bool ListAttributeNames(QStringList& lines, DbError* err)
{
    lines.clear();
    PartTypeTableServices parts;
    QStringList columns;
    int count = 0;
    if (PickPtypeAttrColumns(parts, columns, count))
        for (const QString& c : columns)
            if (!c.isEmpty())
                lines << c + u'=';
    QSqlQuery rows(adoConn());
    if (!RunQuery(rows, DistinctAttrNamesSql(adoConn()), {}, err))
        return false;
    while (rows.next()) {
        const QString name = rows.value(0).toString();
        if (!name.isEmpty())
            lines << name + u'=';
    }
    SortStrArrayAsc(lines);
    return true;
}

} // namespace korvane
