/*
 * Keeps the list of excluded libraries in the database and brings the sync folder up to date with
 * library files that are newer at their own place. CopyNewerLibFiles takes its work list from
 * ListNewerLibFiles, asks the user, copies, and records the names of libraries with a failed copy.
 * SwitchReplicatedLibraries takes such a set of names, checks the sync folder again through
 * LibraryFilesInSyncFolder, and decides per library which path is to be written. The copy
 * therefore has to come before the switch. File names on both sides are built from the same
 * extension list.
 */
#include "library/manage/basReplication.h"

#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

namespace korvane {

namespace {

const QString kSetting = QStringLiteral("ExcludedReplica");
const QString kSelectExcluded = QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = :key ORDER BY ID");
const QString kFindExcluded = QStringLiteral("SELECT ID FROM QX_Preferences WHERE Setting = :key AND Value = :value LIMIT 1");
const QString kInsertExcluded = QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES (:key, :value)");
const QString kDeleteExcluded = QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = :key");

// The modification time at whole seconds; null when the file is missing.
QDateTime FileTime(const QString& path)
{
    if (!FileExists(path))
        return {};
    // Cutting the milliseconds makes 10:00:05.730 equal to 10:00:05.000, so a copy whose time is
    // stored more coarsely than its source does not look older.
    QDateTime t = GetDesignFileDate(path);
    if (t.isValid())
        t = t.addMSecs(-t.time().msec());
    return t;
}

} // namespace

QStringList ReplicatedExtensions()
{
    return {QStringLiteral(".pt9"), QStringLiteral(".pd9"), QStringLiteral(".ld9"), QStringLiteral(".ln9")};
}

QStringList GetMyExcludedReplicas(const QSqlDatabase& db, DbError* err)
{
    QStringList values;
    QSqlQuery q(db);
    if (!db.isOpen() || !RunQuery(q, kSelectExcluded, {{QStringLiteral(":key"), kSetting}}, err))
        return {};
    while (q.next()) {
        // Rows without a value are skipped, since they would otherwise turn into empty paths in
        // the list.
        if (!q.value(0).isNull())
            values << q.value(0).toString();
    }
    return values;
}

bool AddExcludedReplicas(const QStringList& values, const QSqlDatabase& db, DbError* err)
{
    if (values.isEmpty())
        return true;
    SqlTransaction tx(db);
    if (!tx.IsActive()) {
        SetDbError(err, tx.Error());
        return false;
    }
    // Lookup and insert run inside the same transaction, so a value given twice finds on its
    // second turn the row added on the first.
    for (const QString& value : values) {
        const QVariantMap bound{{QStringLiteral(":key"), kSetting}, {QStringLiteral(":value"), value}};
        bool found = false;
        // A lookup that fails also leaves found at false. The separate error tells that case from
        // a value that is not stored, which would otherwise lead to an insert.
        DbError readError;
        QueryScalar(db, kFindExcluded, bound, &found, &readError);
        if (readError.IsSet()) {
            SetDbError(err, readError);
            return false;
        }
        if (!found && !RunStatement(db, kInsertExcluded, bound, err))
            return false;
    }
    // Reached only when each value was either found or inserted; an error on one value returns
    // before the commit.
    return tx.Commit(err);
}

bool ClearExcludedReplicas(const QSqlDatabase& db, DbError* err)
{
    return RunStatement(db, kDeleteExcluded, {{QStringLiteral(":key"), kSetting}}, err);
}

void AddToPadsLibArr(const QList<LibraryRec>& source, QList<LibraryRec>& target, const QString& /*caller*/)
{
    if (target.isEmpty()) {
        target = source;
        return;
    }
    // Names appended during the loop join the set too, so with A in the target, a source of B, B,
    // A adds a single B.
    QSet<QString> names;
    for (const LibraryRec& rec : target)
        names.insert(rec.LibName);
    for (const LibraryRec& rec : source) {
        if (!names.contains(rec.LibName)) {
            names.insert(rec.LibName);
            target << rec;
        }
    }
}

QList<LibraryRec> WithoutExcluded(const QList<LibraryRec>& libs, const QStringList& excluded)
{
    if (excluded.isEmpty())
        return libs;
    // The comparison is by path, not by name: two libraries called the same in different folders
    // are excluded independently.
    const QSet<QString> set(excluded.begin(), excluded.end());
    QList<LibraryRec> kept;
    for (const LibraryRec& rec : libs) {
        if (!set.contains(rec.LibPath))
            kept << rec;
    }
    return kept;
}

QList<CopyPair> ListNewerLibFiles(const QList<LibraryRec>& libs, const QString& syncFolder)
{
    QSet<QString> names;
    QList<CopyPair> pairs;
    for (const LibraryRec& rec : libs) {
        if (names.contains(rec.LibName))
            continue;
        // The name is claimed before any file is looked at, so a later library of the same name is
        // passed over even if the first one has no files on disk.
        names.insert(rec.LibName);
        for (const QString& ext : ReplicatedExtensions()) {
            CopyPair pair{rec.LibPath + ext, JoinPath(syncFolder, rec.LibName + ext)};
            const QDateTime source = FileTime(pair.source);
            if (!source.isValid())
                continue;
            const QDateTime target = FileTime(pair.target);
            // Equal times mean no copy. A source at 10:00:06 against a target at 10:00:05 is
            // listed, and so is any existing source whose target is missing.
            if (!target.isValid() || source > target)
                pairs << pair;
        }
    }
    return pairs;
}

QStringList CopyNewerLibFiles(const QList<LibraryRec>& libs, bool quiet, ReplicationCopy* outcome)
{
    ReplicationCopy ignored;
    ReplicationCopy& done = outcome ? *outcome : ignored;
    // Reset first, so an outcome object that a caller uses again carries nothing over from the
    // previous run.
    done = {};
    const QString syncFolder = GetRegSetting(QStringLiteral("TWSyncFolder"));
    if (syncFolder.isEmpty() || !FolderExists(syncFolder)) {
        MsgBox(QStringLiteral("Replication folder not defined. Please check and retry"));
        return {};
    }
    const QList<CopyPair> pairs = ListNewerLibFiles(libs, syncFolder);
    const QString match = QStringLiteral("Dates match, no need for replication.");
    if (pairs.isEmpty()) {
        // The quiet flag affects only this message; the question before copying and the report
        // after it are shown in either mode.
        if (quiet)
            return {match};
        MsgBox(match);
        return {};
    }
    QString question = QStringLiteral("Following libraries need replication:");
    // At most ten sources are named: 12 pairs give ten lines and the closing note, exactly 10
    // pairs give ten lines without it. All pairs are copied on OK, not just those shown.
    for (qsizetype i = 0; i < pairs.size() && i < 10; ++i)
        question += QLatin1Char('\n') + pairs.at(i).source;
    question += QLatin1Char('\n');
    if (pairs.size() > 10)
        question += QStringLiteral("First 10 shown.");
    if (MsgBox(question, MsgButtons::OKCancel) != MsgAnswer::OK) {
        done.cancelled = true;
        return {};
    }
    // Which library each target belongs to: the first of each name, as ListNewerLibFiles pairs them.
    QHash<QString, QString> libOfTarget;
    for (const LibraryRec& rec : libs) {
        for (const QString& ext : ReplicatedExtensions())
            libOfTarget.insert(JoinPath(syncFolder, rec.LibName + ext), rec.LibName);
    }
    int copied = 0;
    QStringList failed;
    for (const CopyPair& pair : pairs) {
        // A failed copy does not stop the loop. The remaining files are still tried, and the
        // library's name goes into the outcome once, however many of its files fail.
        if (CopyFileByApi(pair.source, pair.target, true)) {
            ++copied;
        } else {
            failed << pair.source;
            done.failedLibs.insert(libOfTarget.value(pair.target));
        }
    }
    QString report = QString::number(copied) + QStringLiteral(" files replicated.");
    if (!failed.isEmpty())
        report += QStringLiteral("\nFailed to copy:\n") + failed.join(QLatin1Char('\n'));
    MsgBox(report);
    return {};
}

bool LibraryFilesInSyncFolder(const LibraryRec& rec, const QString& syncFolder)
{
    bool any = false;
    for (const QString& ext : ReplicatedExtensions()) {
        const bool there = FileExists(JoinPath(syncFolder, rec.LibName + ext));
        // One file that exists at the source but not in the sync folder decides the answer: with
        // .pt9 and .pd9 at the source and only .pt9 copied, the library does not count as present.
        if (!there && FileExists(rec.LibPath + ext))
            return false;
        any = any || there;
    }
    // False when no file was found on either side, a case the loop lets through without objection.
    return any;
}

ReplicaSwitch SwitchReplicatedLibraries(const QList<LibraryRec>& iniLibs, const QList<LibraryRec>& remapped,
                                        const QString& syncFolder, const QSet<QString>& failedLibs)
{
    ReplicaSwitch result;
    for (qsizetype i = 0; i < iniLibs.size(); ++i) {
        const LibraryRec& own = iniLibs.at(i);
        // The two lists are matched by index, so they must be in the same order. An unchanged
        // path, or an index past the end of the remapped list, means no switch was asked for, and
        // the name appears in neither switched nor kept.
        if (i >= remapped.size() || remapped.at(i).LibPath == own.LibPath) {
            result.libraries << own;
            continue;
        }
        // Both conditions are needed: after a failed copy an older file may still lie in the sync
        // folder, and the presence check alone would accept it.
        if (!failedLibs.contains(own.LibName) && LibraryFilesInSyncFolder(own, syncFolder)) {
            result.libraries << remapped.at(i);
            result.switched << own.LibName;
        } else {
            result.libraries << own;
            result.kept << own.LibName;
        }
    }
    return result;
}

} // namespace korvane
