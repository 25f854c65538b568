#pragma once
// Part types held in the back end only: a write-back took their new values into the back end, and
// PADS has not taken them, so that their PADS library may still hold the values from before. Each
// keeps a row in QX_Parttypes_BackEndOnly, written in the transaction that commits its new values
// (MarkWrittenBack), until a write-back writes it into its library (the stamp of the written row
// drops it), until the part type is deleted, or until a load of its library replaces it with the
// user's word. So whatever ends a write-back after its commit (PADS refusing the part types, a lost
// connection, a crash) leaves them marked, never with new values and no mark. Meanwhile Library
// sync shows its library as changed, and a load of the library leaves it as the back end holds it
// unless the user said otherwise: a reload never takes the values back silently, whether or not
// the row's time stamp equals the library item's.

#include "database/SqlHelpers.h"
#include "library/formats/PtypeRecords.h"

#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <utility>

namespace korvane {

// A part type held in the back end only: its row, name and library as the back end holds them.
using BackEndOnlyPartType = PartTypeRow;

// A write-back: a command that commits new values of part types to the back end and then writes
// those part types into their PADS libraries (Save PT to PADS, "Update DB and PADS Library" of the
// library update from a sheet, the Aton update). While one lives on this thread, each transaction
// of ours that commits new values of part types marks them in that same transaction
// (MarkWrittenBack); outside one (a plain save, "Update DB") nothing is marked.
class WriteBack {
public:
    WriteBack();
    ~WriteBack();
    WriteBack(const WriteBack&) = delete;
    WriteBack& operator=(const WriteBack&) = delete;
    static bool Running();
};

// In the transaction on `db` that commits new values of the rows `ids` (it holds their locks):
// while a write-back runs, marks each as held in the back end only, a statement per thousand rows;
// outside one it does nothing. A row gone or marked already is passed over.
bool MarkWrittenBack(const QSqlDatabase& db, const QList<qint64>& ids, DbError* err = nullptr);

// Drops the marks of the rows `ids`, on `db` in the caller's transaction (which holds their locks):
// they were written into their PADS libraries.
bool UnmarkBackEndOnly(const QSqlDatabase& db, const QList<qint64>& ids, DbError* err = nullptr);

// The part types of `library` held in the back end only, by name.
QList<BackEndOnlyPartType> BackEndOnlyPartTypesOf(const QString& library, DbError* err = nullptr);
// Those of the rows `ids`, in the order of `ids`.
QList<BackEndOnlyPartType> BackEndOnlyPartTypesAmong(const QList<qint64>& ids, DbError* err = nullptr);
// Those of the part types `ptypes` (name, library, spelt as the back end holds them), in their order.
QList<BackEndOnlyPartType> BackEndOnlyPartTypesAmong(const QList<std::pair<QString, QString>>& ptypes,
                                                     DbError* err = nullptr);

// What a load of one library does with its part types held in the back end only, read under the
// library's lock in the load's transaction: the rows the user let it replace (`word`, the keys of
// the rows the user was asked about and answered to replace) are replaced by the library's values
// even where their time stamps equal the library items', and lose their marks; every other such
// row (one marked after the question too) is kept as the back end holds it, and is not set to
// "NotInPadsLib" when the library lacks it.
struct BackEndOnlyLoad {
    QSet<qint64> keep;
    QSet<qint64> replace;
    QStringList keptNames;
    QStringList replacedNames;

    bool Keeps(qint64 id) const { return keep.contains(id); }
    bool Replaces(qint64 id) const { return replace.contains(id); }
    // Whether the load leaves the row `id` it found for a record as the back end holds it: a row
    // kept so, or (updating only what changed) one whose time stamp is the record's, unless the user
    // let the load replace it.
    bool LeavesRow(qint64 id, bool sameTimeStamp, bool updateOnlyChanged) const
    {
        return Keeps(id) || (updateOnlyChanged && sameTimeStamp && !Replaces(id));
    }
};
bool ReadBackEndOnlyLoad(const QString& library, const QSet<qint64>& word, BackEndOnlyLoad& load,
                         DbError* err = nullptr);
// In the same transaction after the load's writes: the marks of the rows it replaced that are
// still there (set to "NotInPadsLib": the library lacks them) go.
bool EndBackEndOnlyLoad(const BackEndOnlyLoad& load, DbError* err = nullptr);
// The lines of the load's report that name them.
QStringList BackEndOnlyLoadLines(const QString& library, const BackEndOnlyLoad& load);
// Names of such part types in one line: the first 20, ", " between them, then " and <n> more".
QString BackEndOnlyNamesInLine(const QStringList& names);

} // namespace korvane
