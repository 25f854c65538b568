#include "browser/basPtypeCopy.h"

#include "browser/basPartEditorData.h"
#include "database/Backend.h"
#include "database/RowLists.h"
#include "database/SchemaPrimitives.h"
#include "database/WriteLocks.h"
#include "library/formats/AttrSideTables.h"
#include "library/formats/BackEndOnly.h"

#include <QSet>
#include <QSqlQuery>
#include <QStringList>

namespace korvane {

namespace {

const QString kKey = QStringLiteral(":key");
const QString kNewKey = QStringLiteral(":newkey");
const QString kCrLf = QStringLiteral("\r\n");
const QString kAttrList = QStringLiteral("tblAttrList");

// The five side tables in the order the part type's rows are deleted and copied, with the columns
// a copy carries over and the line of the deletion report. QX_Parttypes_AlphaPins has no ID of
// its own: every table keeps its lines in rowid order.
struct SideTable {
    const char* table;
    const char* columns;
    const char* reportLine;
};
constexpr SideTable kSideTables[] = {
    {"QX_Attributes", "AttributeName, AttributeValue", "Deleting data from Attributes table successful"},
    {"QX_Parttypes_SigPins", "SigLine", "Deleting data from Signal pins table successful"},
    {"QX_Parttypes_Unusedpins", "UnusedPin", "Deleting data from Unused pins table successful"},
    {"QX_Parttypes_AlphaPins", "AlphaLine", "Deleting data from Alphanumeric pins table successful"},
    {"QX_Parttypes_Gates", "GateLine", "Deleting data from Gates table successful"},
};

// How the part type stood in its library file: its units word and the place and spelling of each
// attribute line. A copy carries them so that it is written back like its source; a deletion leaves
// them to the back end's cascade.
struct FileFormTable {
    const char* table;
    const char* columns;
};
constexpr FileFormTable kFileFormTables[] = {
    {"QX_Parttypes_Units", "UnitsWord"},
    {"QX_Parttypes_AttrPlaces", "AttrPos, AttributeName, AttrLine"},
};

bool HasAttrSideTables()
{
    return SchemaObjectType(adoConn(), kAttrList) == QStringLiteral("table");
}

// The listed attribute side tables that exist in the back end, each once (entries may share a
// table, whose rows are then copied once). The tables the back end holds are read in one list, not
// asked one by one.
QStringList ExistingAttrSideTables()
{
    QStringList names;
    if (!HasAttrSideTables() || !GetAttrTableNames(names))
        return {};
    QStringList tables;
    GetTableNames(tables);
    QSet<QString> held;
    for (const QString& table : std::as_const(tables))
        held.insert(table.toLower());
    QStringList existing;
    QSet<QString> seen;
    for (const QString& name : std::as_const(names)) {
        const QString lower = name.toLower();
        if (!name.isEmpty() && held.contains(lower) && !seen.contains(lower)) {
            seen.insert(lower);
            existing.append(name);
        }
    }
    return existing;
}

} // namespace

const DbRefusalCause kBackEndOnlyNotAsked{"a part type held in the back end only, not asked about"};

QString BackEndOnlyDeleteText(const QString& name)
{
    return QStringLiteral("The part type '%1' was not deleted: it was marked as held in the back end only, or given new "
                          "values there, after the question (values PADS may not have taken), so they may be nowhere "
                          "else. Nothing was deleted; Delete asks about them again.")
        .arg(name);
}

bool DeletePtypeFromDB(qint64 qxId, QString& libName, QString& report, DbError* err, qint64 markAsked)
{
    report.clear();
    libName.clear();
    SqlTransaction tx(adoConn(), WriteScope::PartTypeEdit(qxId));
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    DbError stepErr;
    bool found = false;
    const QVariant lib = QueryScalar(adoConn(),
                                     QStringLiteral("SELECT `QX_LIBRARY NAME` FROM Parttypes WHERE QX_ID = :key"),
                                     {{kKey, qxId}}, &found, &stepErr);
    if (stepErr.IsSet()) {
        SetDbError(err, stepErr);
        return false;
    }
    libName = lib.isNull() ? QString() : lib.toString();
    if (found) {
        const qint64 mark = MarkOfPartType(qxId, &stepErr);
        if (stepErr.IsSet()) {
            SetDbError(err, stepErr);
            return false;
        }
        if (mark != 0 && mark != markAsked) {
            const QString name =
                QueryScalar(adoConn(), QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE QX_ID = :key"), {{kKey, qxId}})
                    .toString();
            SetDbError(err, DbError::Refused(BackEndOnlyDeleteText(name), kBackEndOnlyNotAsked));
            return false;
        }
    }
    if (found && !RunStatement(adoConn(), QStringLiteral("DELETE FROM Parttypes WHERE QX_ID = :key"), {{kKey, qxId}},
                               &stepErr)) {
        SetDbError(err, stepErr);
        return false;
    }
    report = QStringLiteral("Deleting data from Parttypes table successful") + kCrLf;
    for (const SideTable& side : kSideTables) {
        if (!RunStatement(adoConn(),
                          QStringLiteral("DELETE FROM %1 WHERE ID_Parttype = :key").arg(QLatin1String(side.table)),
                          {{kKey, qxId}}, &stepErr)) {
            report += QStringLiteral("Error %1 %2").arg(stepErr.number).arg(stepErr.description) + kCrLf;
            SetDbError(err, stepErr);
            return false;
        }
        report += QLatin1String(side.reportLine) + kCrLf;
    }
    // A back end that keeps attributes in side tables holds the part type's values there too.
    if (HasAttrSideTables() && !DeletePtypeFromAllAttrTbls(qxId, &stepErr)) {
        report += QStringLiteral("Error %1 %2").arg(stepErr.number).arg(stepErr.description) + kCrLf;
        SetDbError(err, stepErr);
        return false;
    }
    if (!tx.Commit(&stepErr)) {
        SetDbError(err, stepErr);
        return false;
    }
    return true;
}

namespace {

// Copies the part type `sourceId` under `newName` in the open transaction, which holds the part
// type's lock and the names lock; `copyId` gets the copy's key.
bool CopyRows(qint64 sourceId, const QString& newName, qint64& copyId, DbError* err)
{
    QStringList columns;
    if (!ColumnNames(adoConn(), QStringLiteral("Parttypes"), columns, err))
        return false;
    QStringList targets;
    QStringList sources;
    for (const QString& column : columns) {
        if (column.compare(QStringLiteral("QX_ID"), Qt::CaseInsensitive) == 0)
            continue;
        targets << QuoteIdent(column);
        sources << (column.compare(QStringLiteral("QX_PTypeName"), Qt::CaseInsensitive) == 0 ? QStringLiteral(":name")
                                                                                              : QuoteIdent(column));
    }
    QSqlQuery insert(adoConn());
    if (!RunQuery(insert,
                  QStringLiteral("INSERT INTO Parttypes (%1) SELECT %2 FROM Parttypes WHERE QX_ID = :key")
                      .arg(targets.join(QStringLiteral(", ")), sources.join(QStringLiteral(", "))),
                  {{kKey, sourceId}, {QStringLiteral(":name"), newName}}, err))
        return false;
    copyId = insert.lastInsertId().toLongLong();
    const QVariantMap keys{{kKey, sourceId}, {kNewKey, copyId}};
    for (const SideTable& side : kSideTables) {
        const QString cols = QLatin1String(side.columns);
        if (!RunStatement(adoConn(),
                          QStringLiteral("INSERT INTO %1 (ID_Parttype, %2) SELECT :newkey, %2 FROM %1 "
                                         "WHERE ID_Parttype = :key ORDER BY rowid")
                              .arg(QLatin1String(side.table), cols),
                          keys, err))
            return false;
    }
    for (const FileFormTable& form : kFileFormTables) {
        const QString cols = QLatin1String(form.columns);
        if (!RunStatement(adoConn(),
                          QStringLiteral("INSERT INTO %1 (ID_Parttype, %2) SELECT :newkey, %2 FROM %1 "
                                         "WHERE ID_Parttype = :key ORDER BY ID")
                              .arg(QLatin1String(form.table), cols),
                          keys, err))
            return false;
    }
    for (const QString& table : ExistingAttrSideTables()) {
        if (!RunStatement(adoConn(),
                          QStringLiteral("INSERT INTO %1 (aID, ptID, AttrVal) SELECT aID, :newkey, AttrVal FROM %1 "
                                         "WHERE ptID = :key ORDER BY lID")
                              .arg(QuoteIdent(table)),
                          keys, err))
            return false;
    }
    return true;
}

// Whether a part type holds `name` (compared without case), read in the caller's transaction.
bool NameHeld(const QString& name, bool& held, DbError* err)
{
    DbError e;
    QueryScalar(adoConn(), QStringLiteral("SELECT 1 FROM Parttypes WHERE QX_PTypeName = :name LIMIT 1"),
                {{QStringLiteral(":name"), name}}, &held, &e);
    SetDbError(err, e);
    return !e.IsSet();
}

// The copy's transaction: the source part type's lock (it waits for a load of its library and
// for a save of it) and the names lock of part types, under which the new name is found free and
// taken, so that no other copy, rename or load takes it meanwhile (LoadNameCheck.h).
WriteScope CopyScope(qint64 sourceId)
{
    return WriteScope::PartTypeEdit(sourceId).Plus(WriteLock::Names(LibraryKind::PartTypes));
}

enum class Source { There, Gone, Unread };

Source SourceThere(qint64 sourceId, DbError* err)
{
    bool found = false;
    DbError readErr;
    QueryScalar(adoConn(), QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_ID = :key"), {{kKey, sourceId}}, &found,
                &readErr);
    SetDbError(err, readErr);
    return readErr.IsSet() ? Source::Unread : found ? Source::There : Source::Gone;
}

} // namespace

const QString kSourceGoneText = QStringLiteral("The part type to copy is no longer in the database: another user has "
                                               "deleted it, or a load of its library replaced it meanwhile. Nothing was "
                                               "copied.");

bool CopyPtypeInDB(qint64 sourceId, const QString& newName, qint64* newId, DbError* err)
{
    SqlTransaction tx(adoConn(), CopyScope(sourceId));
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    const Source source = SourceThere(sourceId, err);
    if (source == Source::Gone)
        SetDbError(err, DbError::Refused(kSourceGoneText, kPtypeGone));
    bool held = false;
    if (source != Source::There || !NameHeld(newName, held, err))
        return false;
    if (held) {
        SetDbError(err, DbError::Refused(QStringLiteral("The part-type name '%1' is taken already. Nothing was copied.").arg(newName)));
        return false;
    }
    qint64 copyId = 0;
    if (!CopyRows(sourceId, newName, copyId, err) || !tx.Commit(err))
        return false;
    if (newId)
        *newId = copyId;
    return true;
}

CopyOutcome CopyPtypeAsNew(qint64 sourceId, const QString& source, QString& newName, qint64* newId, DbError* err)
{
    newName.clear();
    SqlTransaction tx(adoConn(), CopyScope(sourceId));
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return CopyOutcome::Failed;
    }
    switch (SourceThere(sourceId, err)) {
    case Source::There: break;
    case Source::Gone: return CopyOutcome::SourceGone;
    case Source::Unread: return CopyOutcome::Failed;
    }
    QString name;
    DbError lookup;
    if (!FindNewPtypeName(source, name, &lookup)) {
        SetDbError(err, lookup);
        return lookup.IsSet() ? CopyOutcome::Failed : CopyOutcome::NoFreeName;
    }
    newName = name;
    qint64 copyId = 0;
    if (!CopyRows(sourceId, name, copyId, err) || !tx.Commit(err))
        return CopyOutcome::Failed;
    if (newId)
        *newId = copyId;
    return CopyOutcome::Copied;
}

bool FindNewPtypeName(const QString& source, QString& newName, DbError* err)
{
    const QString head = source.left(35);
    const QString base = head + QStringLiteral("_new");
    QStringList candidates{base};
    for (int n = 1; n <= 100; ++n)
        candidates << base + QString::number(n);
    for (int n = 2; n <= 1000; ++n)
        candidates << head + QString::number(n);
    // The names are asked a chunk per statement, not one by one: on a server each question is a
    // round trip, and a part type copied a hundred times had a hundred to ask.
    for (qsizetype from = 0; from < candidates.size(); from += kRowsPerStatement) {
        const QStringList asked = candidates.mid(from, kRowsPerStatement);
        QSet<qsizetype> held;
        if (!HeldTexts(adoConn(), QStringLiteral("Parttypes"), QStringLiteral("QX_PTypeName"), asked, held, err))
            return false;
        for (qsizetype i = 0; i < asked.size(); ++i) {
            if (!held.contains(i)) {
                newName = asked.at(i);
                return true;
            }
        }
    }
    return false;
}

} // namespace korvane
