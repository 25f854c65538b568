#include "database/SchemaCheck.h"

#include "common/DebugLog.h"
#include "common/Files.h"
#include "common/MessageBox.h"
#include "database/Backend.h"
#include "database/BackendCodePage.h"
#include "database/HeldBoxes.h"
#include "database/SchemaUpkeep.h"
#include "database/SchemaVersion.h"
#include "database/SqlHelpers.h"
#include "database/ServerSession.h"
#include "database/SqlDialect.h"
#include "database/WriteLocks.h"
#include "database/WriteWait.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace korvane {

namespace {

const QString kAppVerChkSetting = QStringLiteral("AppVerChk");

// The upkeep's transaction (CheckBackEnd): the missing parts of the schema and the rows; false when
// a step stopped, its box shown once the transaction has ended.
bool AcceptedByUpkeep(const QSqlDatabase& db, const QString& path, const QStringList& missing, HeldBoxes& boxes);

// The tables every back end of this system has held since its first version: its library and
// its settings. A file without them is somebody else's SQLite file.
const char* const kCoreTables[] = {"QX_Preferences", "Parttypes", "QX_Attributes"};

// A connection of one check: opened on the examined file, closed at every ending. One for
// reading decides what the file is without writing anything into it; the upkeep's keeps the
// file's journal mode until the file is accepted.
class CheckConnection {
public:
    CheckConnection(const QString& path, bool forReading, DbError* err)
    {
        m_db = forReading ? OpenBackendFileForReading(path, err) : OpenBackendFileForUpkeep(path, err);
    }
    ~CheckConnection() { CloseDBConn(m_db); }
    CheckConnection(const CheckConnection&) = delete;
    CheckConnection& operator=(const CheckConnection&) = delete;
    const QSqlDatabase& Db() const { return m_db; }
    bool IsOpen() const { return m_db.isOpen(); }

private:
    QSqlDatabase m_db;
};

// Who may change the back end's schema: on a server the roles that own the tables the upkeep
// changes (and members of them), given CREATE on its schema for the tables and views it makes; on
// a file whoever may write the file. `owners` names the roles that own what the login may not
// change (the owner of QX_Preferences when only CREATE is lacking), `login` the login's role.
// False with `err` when the catalogue cannot be read.
bool ReadSchemaRights(const QSqlDatabase& db, const QStringList& tables, bool& allowed, QStringList& owners,
                      QString& login, DbError* err)
{
    allowed = true;
    if (EngineOf(db) != BackendEngine::PostgreSql)
        return true;
    // Sent as written: the catalogue's own names, no value from outside.
    QSqlQuery q(db);
    if (!RunAsWritten(q, QStringLiteral(
            "SELECT c.relname, pg_get_userbyid(c.relowner), pg_has_role(c.relowner, 'USAGE'), current_user, "
            "has_schema_privilege(current_schema(), 'CREATE') "
            "FROM pg_class c WHERE c.relnamespace = (SELECT oid FROM pg_namespace WHERE nspname = current_schema()) "
            "AND c.relkind IN ('r', 'p', 'v', 'm')"), {}, err))
        return false;
    struct Owner {
        QString role;
        bool member;
    };
    QHash<QString, Owner> ownerOf;
    bool mayCreate = false;
    while (q.next()) {
        ownerOf.insert(q.value(0).toString().toLower(), {q.value(1).toString(), q.value(2).toBool()});
        login = q.value(3).toString();
        mayCreate = q.value(4).toBool();
    }
    const auto preferences = ownerOf.constFind(QStringLiteral("qx_preferences"));
    if (preferences == ownerOf.constEnd()) {
        SetDbError(err, DbError::Refused(QStringLiteral("The back end holds no table 'QX_Preferences'.")));
        return false;
    }
    owners.clear();
    const auto refuse = [&](const QString& owner) {
        allowed = false;
        if (!owners.contains(owner))
            owners << owner;
    };
    // Tables and views are made in the schema, so every upgrade needs CREATE on it.
    if (!mayCreate)
        refuse(preferences->role);
    for (const QString& table : tables) {
        const auto found = ownerOf.constFind(table.toLower());
        if (found != ownerOf.constEnd() && !found->member)
            refuse(found->role);
    }
    return true;
}

// The one box of a member who may not run a needed upgrade.
void ShowUpgradeNeedsOwner(const QString& path, const QStringList& missing, const QStringList& owners,
                           const QString& login)
{
    constexpr int kNamed = 10;
    QString parts = QStringList(missing.mid(0, kNamed)).join(QStringLiteral(", "));
    if (missing.size() > kNamed)
        parts += QStringLiteral(" and %1 more").arg(missing.size() - kNamed);
    const QString who = owners.size() == 1
                            ? QStringLiteral("The role '%1', which owns its tables, can run it: start Korvane once as "
                                             "'%1' on this back end.")
                                  .arg(owners.first())
                            : QStringLiteral("The roles '%1', which own its tables, can run it: start Korvane once as "
                                             "each of them on this back end.")
                                  .arg(owners.join(QStringLiteral("', '")));
    MsgBox(QStringLiteral("The back end '%1' needs an upgrade to %2 that the role '%3' may not run: it lacks %4.")
                   .arg(BackendName(path), ProgramVersionText(), login, parts) +
               QStringLiteral("\r\n\r\n") + who + QStringLiteral(" Nothing has been changed."),
           MsgButtons::OK, QStringLiteral("Korvane: back-end upgrade"));
}

bool WriteVersionMark(const QSqlDatabase& db, DbError* err)
{
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        *err = tx.Error();
        return false;
    }
    const QVariantMap values{{QStringLiteral(":setting"), kAppVerChkSetting},
                             {QStringLiteral(":value"), ProgramVersion()}};
    bool found = false;
    const QVariant id = QueryScalar(db, QStringLiteral("SELECT ID FROM QX_Preferences WHERE Setting = :setting ORDER BY ID LIMIT 1"),
                                    {{QStringLiteral(":setting"), kAppVerChkSetting}}, &found, err);
    if (err->IsSet())
        return false;
    // A mark that is the program's already is left alone: a check of a current back end writes
    // no row it does not change.
    if (found && QueryScalar(db, QStringLiteral("SELECT Value FROM QX_Preferences WHERE ID = :id"),
                             {{QStringLiteral(":id"), id}}, nullptr, err)
                         .toString() == ProgramVersion())
        return tx.Commit(err);
    if (err->IsSet())
        return false;
    const bool ok = found ? RunStatement(db, QStringLiteral("UPDATE QX_Preferences SET Value = :value WHERE ID = :id"),
                                         {{QStringLiteral(":value"), ProgramVersion()},
                                          {QStringLiteral(":id"), id}},
                                         err)
                          : RunStatement(db, QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES (:setting, :value)"),
                                         values, err);
    return ok && tx.Commit(err);
}

bool EnsureDefaultGroup(const QSqlDatabase& db, DbError* err)
{
    const QVariantMap group{{QStringLiteral(":name"), QStringLiteral("Default")}};
    bool found = false;
    QueryScalar(db, QStringLiteral("SELECT gID FROM tblGroups WHERE GroupName = :name"), group, &found, err);
    if (err->IsSet())
        return false;
    if (found)
        return true;
    return RunStatement(db, QStringLiteral("INSERT INTO tblGroups (GroupName) VALUES (:name)"), group, err);
}

void ShowRunTimeError(const DbError& e)
{
    MsgBox(QString::number(e.number) + QLatin1Char(' ') + e.description);
}

// The variant-deviation rows whose project is not their variant's (FillVariantDesIDs).
const QString kDeviationsWithoutTheirProject = QStringLiteral(
    "EXISTS (SELECT 1 FROM QX_MG_AVnames WHERE QX_MG_AVnames.avID = QX_MG_AV_tbl.avnID "
    "AND (QX_MG_AVnames.projID <> QX_MG_AV_tbl.DesID OR (QX_MG_AVnames.projID IS NULL) <> (QX_MG_AV_tbl.DesID IS NULL)))");

// Whether the upkeep of a back end that lacks no part of the schema has rows to write: the code
// page's row, the version mark, the default group, the variants' projects. Read in one statement,
// writing nothing; a lookup that fails reads as work, which the upkeep then runs and says why it
// stops.
bool UpkeepRowsWanted(const QSqlDatabase& db)
{
    QSqlQuery q(db);
    const bool read = RunQuery(
        q,
        QStringLiteral("SELECT (SELECT count(*) FROM QX_Preferences WHERE Setting = :page), "
                       "(SELECT Value FROM QX_Preferences WHERE Setting = :mark ORDER BY ID LIMIT 1), "
                       "(SELECT count(*) FROM tblGroups WHERE GroupName = :group), "
                       "(SELECT count(*) FROM QX_MG_AV_tbl WHERE ") + kDeviationsWithoutTheirProject + QStringLiteral(")"),
        {{QStringLiteral(":page"), kTextCodePageSetting},
         {QStringLiteral(":mark"), kAppVerChkSetting},
         {QStringLiteral(":group"), QStringLiteral("Default")}});
    if (!read || !q.next())
        return true;
    return q.value(0).toLongLong() == 0 || q.value(1).toString() != ProgramVersion() || q.value(2).toLongLong() == 0
           || q.value(3).toLongLong() != 0;
}

} // namespace

bool IsBackEndOfThisSystem(const QSqlDatabase& db)
{
    for (const char* table : kCoreTables) {
        if (SchemaObjectType(db, QString::fromLatin1(table)) != QLatin1String("table"))
            return false;
    }
    return !HasLogicFamiliesQuery(db);
}

bool HasLogicFamiliesQuery(const QSqlDatabase& db)
{
    return !SchemaObjectType(db, QStringLiteral("QX_LogicFamilies")).isEmpty();
}

bool TableExistsOnConn(const QSqlDatabase& db, const QString& table)
{
    // Asked of the catalogue first: on a server a statement on a missing table would end the
    // upkeep's transaction.
    if (SchemaObjectType(db, table).isEmpty())
        return false;
    QStringList columns;
    return ColumnNames(db, table, columns) && !columns.isEmpty();
}

void FillVariantDesIDs(const QSqlDatabase& db)
{
    // Only the rows whose project differs are written: a check of a back end whose rows are right
    // changes none of them. In a savepoint of its own inside the upkeep, so that a failure, which
    // is passed over, leaves the upkeep's transaction usable on a server.
    TryStatement(db, QStringLiteral("UPDATE QX_MG_AV_tbl SET DesID = (SELECT projID FROM QX_MG_AVnames "
                                    "WHERE QX_MG_AVnames.avID = QX_MG_AV_tbl.avnID) WHERE ")
                         + kDeviationsWithoutTheirProject);
}

bool checkDB(const QString& path, bool& daoOpened, bool& upkeep, const QString& /*callerTag*/)
{
    return CheckBackEnd(path, daoOpened, upkeep) == SchemaGateVerdict::Accepted;
}

SchemaGateVerdict CheckBackEnd(const QString& path, bool& daoOpened, bool& upkeep)
{
    if (!IsServerAddress(path) && !FileExists(path))
        return SchemaGateVerdict::Refused;
    const QString noConnection =
        QStringLiteral("Could not establish adodb connection to database '") + ShownBackendName(path) + QStringLiteral("'.");
    // A server's own answer says why (the address, never a password); a file's box stays as it was.
    const auto sayNoConnection = [&](const DbError& why) {
        MsgBox(IsServerAddress(path) && why.IsSet() ? noConnection + QStringLiteral("\r\n") + why.description
                                                    : noConnection);
    };
    DbError err;
    QStringList missing;
    bool rowsWanted = true;
    {
        // First decide what the file is and what it lacks, reading only: a file that is refused
        // is left byte for byte as it was, and the upkeep runs no statement for what is there.
        CheckConnection look(path, true, &err);
        if (!look.IsOpen()) {
            sayNoConnection(err);
            return IsServerAddress(path) ? SchemaGateVerdict::Unreachable : SchemaGateVerdict::Refused;
        }
        if (!IsBackEndOfThisSystem(look.Db())) {
            // A login the owner granted nothing sees no table of the back end: it is told so,
            // rather than refused without a word.
            QString noRights;
            if (!LoginHasNoRights(look.Db(), &noRights))
                return SchemaGateVerdict::Refused;
            MsgBox(noRights, MsgButtons::OK, QStringLiteral("Korvane: back-end rights"));
            return SchemaGateVerdict::NoRights;
        }
        bool found = false;
        const QVariant mark = QueryScalar(look.Db(), QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :s ORDER BY ID LIMIT 1"),
                                          {{QStringLiteral(":s"), kAppVerChkSetting}}, &found, &err);
        if (err.IsSet()) {
            ShowRunTimeError(err);
            return SchemaGateVerdict::Refused;
        }
        // A Null mark reads as no mark: the upkeep runs.
        const bool markCurrent = found && !mark.isNull() && IsCurrentAppVersion(mark.toString());
        if (!upkeep && markCurrent && HasSearchIndexes(look.Db()))
            return SchemaGateVerdict::Accepted;
        upkeep = true;
        missing = MissingSchemaParts(look.Db());
        bool allowed = true;
        QStringList owners;
        QString login;
        // The catalogue must still answer: a lookup that failed would read as a missing part.
        QueryScalar(look.Db(), QStringLiteral("SELECT count(*) FROM QX_Preferences"), {}, nullptr, &err);
        if (err.IsSet() || !ReadSchemaRights(look.Db(), TablesTheUpkeepChanges(look.Db()), allowed, owners, login, &err)) {
            ShowRunTimeError(err);
            return SchemaGateVerdict::Refused;
        }
        if (!missing.isEmpty() && !allowed) {
            ShowUpgradeNeedsOwner(path, missing, owners, login);
            return SchemaGateVerdict::NeedsOwner;
        }
        rowsWanted = !missing.isEmpty() || UpkeepRowsWanted(look.Db());
    }

    CheckConnection conn(path, false, &err);
    if (!conn.IsOpen()) {
        sayNoConnection(err);
        return IsServerAddress(path) ? SchemaGateVerdict::Unreachable : SchemaGateVerdict::Refused;
    }
    const QSqlDatabase& db = conn.Db();
    daoOpened = true;

    // The whole upkeep is one transaction: the file is brought up to date, or a stopping step
    // leaves it as it was. Its boxes wait until the transaction has ended. The steps that change
    // the schema run only when something is missing, under every library's lock; the rows (code
    // page, version mark, default group, the variants' projects) are written by any user who may
    // write the back end, under the general lock alone, and only when one of them is wanted: a back
    // end that needs nothing takes no lock, and its Set never waits for another member's load or
    // unload.
    // The upkeep's boxes wait until the file is switched too.
    HeldBoxes boxes;
    if (rowsWanted && !AcceptedByUpkeep(db, path, missing, boxes))
        return SchemaGateVerdict::Refused;
    // Accepted: from now on the file is shared in WAL mode (a file another program keeps in a
    // rollback journal is switched only here).
    if (!SwitchToWal(db, &err)) {
        boxes.Release();
        ShowRunTimeError(err);
        return SchemaGateVerdict::Refused;
    }
    return SchemaGateVerdict::Accepted;
}

namespace {

bool AcceptedByUpkeep(const QSqlDatabase& db, const QString& path, const QStringList& missing, HeldBoxes& boxes)
{
    DbError err;
    SqlTransaction tx(db, missing.isEmpty() ? WriteScope()
                                            : WriteScope::EveryLibrary(QStringLiteral("bringing the back end up to date")));
    if (!tx.IsActive()) {
        boxes.Release();
        ShowRunTimeError(tx.Error());
        return false;
    }
    if (!missing.isEmpty() && !RunUpkeepSteps(db, path)) {
        tx.Rollback();
        return false;
    }
    // The code page the back end's text was decoded with: Windows-1252 for the text stored so far.
    DbError codePageErr;
    if (!RecordTextCodePageStep(db, &codePageErr)) {
        ShowUpkeepProblem(QStringLiteral("QX_Preferences"), path);
        tx.Rollback();
        return false;
    }
    if (!WriteVersionMark(db, &err) || !EnsureDefaultGroup(db, &err)) {
        tx.Rollback();
        boxes.Release();
        ShowRunTimeError(err);
        return false;
    }
    FillVariantDesIDs(db);
    if (!tx.Commit(&err)) {
        boxes.Release();
        ShowRunTimeError(err);
        return false;
    }
    return true;
}

} // namespace

} // namespace korvane
