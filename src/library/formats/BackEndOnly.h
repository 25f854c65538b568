#pragma once
// Part types held in the back end only: a write-back is sending them to PADS, or PADS did not take
// them, so that their PADS library may hold other values than the back end. Each keeps a row, its
// mark, in QX_Parttypes_BackEndOnly. A write-back marks every part type it sends before PADS is
// asked (MarkBeforeSending), and each of our commits of new values of a part type in a write-back
// marks it in that same transaction (MarkWrittenBack). So whatever ends a write-back (PADS refusing
// the part types, a lost connection, a crash) leaves them marked, never with values PADS may lack
// and no mark. Meanwhile Library sync shows its library as changed, and a load or an unload of the
// library leaves it as the back end holds it unless the user said otherwise.
//
// A mark says which values it stands for: each commit of new values on a marked part type renews
// its mark (a new key, MarkWrittenBack, a plain save's too), and whoever drops a mark drops only the
// one it read: the stamp of a written row the mark read when the row was exported, a question's Yes
// the marks it named. Newer values committed meanwhile keep theirs.

#include "database/SqlHelpers.h"
#include "library/formats/PtypeRecords.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace korvane {

// A part type held in the back end only: its row, name and library as the back end holds them.
using BackEndOnlyPartType = PartTypeRow;

// A mark as read: the part type and the mark's own key, which each commit of new values renews.
struct BackEndOnlyMark {
    PartTypeRow ptype;
    qint64 mark = 0;
};

// A write-back: a command that commits new values of part types to the back end and then writes
// those part types into their PADS libraries (Save PT to PADS, "Update DB and PADS Library" of the
// library update from a sheet, the Aton update). While one lives on this thread, each transaction
// of ours that commits new values of part types marks them in that same transaction
// (MarkWrittenBack); outside one (a plain save, "Update DB") a part type not marked stays so.
class WriteBack {
public:
    WriteBack();
    ~WriteBack();
    WriteBack(const WriteBack&) = delete;
    WriteBack& operator=(const WriteBack&) = delete;
    static bool Running();
};

// In the transaction on `db` that commits new values of the rows `ids` (it holds their locks):
// while a write-back runs, gives each a new mark, in place of one it had; outside one, renews the
// marks of those marked already and marks no other. A statement per thousand rows.
bool MarkWrittenBack(const QSqlDatabase& db, const QList<qint64>& ids, DbError* err = nullptr);

// Before a write-back sends the rows `ids` to PADS: marks each not marked yet, in a transaction of
// its own under their locks, committed before PADS is asked; a mark there stays as it is. A read
// and, when some are not marked, an insert per thousand rows: rows all marked already (by the
// commit of their values) take no transaction. Rows gone are passed over.
bool MarkBeforeSending(const QList<qint64>& ids, DbError* err = nullptr);

// Drops the marks whose own keys are `marks`, on `db` in the caller's transaction (which holds
// their part types' locks): a mark renewed since it was read has another key, and stays.
bool DropMarks(const QSqlDatabase& db, const QList<qint64>& marks, DbError* err = nullptr);

// The part types of `library` held in the back end only, by name.
QList<BackEndOnlyPartType> BackEndOnlyPartTypesOf(const QString& library, DbError* err = nullptr);
// The same with their marks.
QList<BackEndOnlyMark> BackEndOnlyMarksOf(const QString& library, DbError* err = nullptr);
// Those of the rows `ids`, in the order of `ids`, each once; read by key, a chunk of rows per
// statement.
QList<BackEndOnlyPartType> BackEndOnlyPartTypesAmong(const QList<qint64>& ids, DbError* err = nullptr);
// The key of the mark of the row `id`: 0 when it is not marked (or with `err`, when the mark could
// not be read). Read by key.
qint64 MarkOfPartType(qint64 id, DbError* err = nullptr);

// What a load or an unload of one library does with its part types held in the back end only, read
// under the library's lock in its transaction against the user's word (`word`: the keys of the
// marks the question named and the user let go, with Yes): a mark the word holds is let go (a load
// replaces its row with the library's values even where the time stamps are equal, an unload drops
// it with the library); every other one is kept as the back end holds it (one set or renewed after
// the question too, or with no question asked), and a load does not set it to "NotInPadsLib" when
// the library lacks it.
struct MarksUnderWord {
    QSet<qint64> keep;            // part types kept
    QSet<qint64> replace;         // part types let go
    QList<qint64> letGo;          // the marks let go
    QStringList keptNames;
    QStringList replacedNames;
    bool answered = false;        // the word let marks go: every mark kept came after its question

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
bool ReadMarksUnderWord(const QString& library, const QSet<qint64>& word, MarksUnderWord& marks,
                        DbError* err = nullptr);
// In the same transaction after the load's writes: the marks let go that are still there (a row set
// to "NotInPadsLib": the library lacks it) go.
bool DropMarksLetGo(const MarksUnderWord& marks, DbError* err = nullptr);
// The lines of a load's report that name them.
QStringList LoadLinesOfMarks(const QString& library, const MarksUnderWord& marks);

// The one way such part types are named: the first 20 of `names`, then the count of the rest. With
// `lineBreak` empty in one line ("a, b and 3 more"); otherwise each after `lineBreak`, and the rest
// counted on a line of its own ("... and 3 more.").
QString NamedAtMost20(const QStringList& names, const QString& lineBreak = QString());

} // namespace korvane
