#pragma once
// The part-type tables of the back end and the steps both library writers share: Parttypes (one
// row per part type), QX_Attributes (attributes without a column of their own) and the four line
// tables of gates, signal pins, alphanumeric pins and unused pins. Child rows point at
// Parttypes.QX_ID and go with their part type when its row is deleted.
//
// Every function here runs on the connection it is given and fails with a DbError; the writers
// run them inside one transaction per library, so a failure anywhere leaves the tables as they
// were before the load. None of them shows a box: the checks that warn add their warnings
// to a PendingBoxes that the writer shows once the transaction has ended.

#include "database/RowBatch.h"
#include "database/SqlHelpers.h"
#include "library/formats/PendingBoxes.h"
#include "library/formats/PtypeRecords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

namespace korvane {

class IProgress;

// The library name of part types that their library no longer holds.
inline const QString kNotInPadsLib = QStringLiteral("NotInPadsLib");
// The longest attribute value stored; longer ones are cut and reported.
inline constexpr qsizetype kMaxAttrValueLength = 2000;
// The longest decal list stored in QX_DECAL.
inline constexpr qsizetype kMaxDecalListLength = 255;
// The attribute that is never stored: it repeats the part type's name.
inline const QString kPtypeNameAttr = QStringLiteral("PtypeName");

// Whether Parttypes holds a row of `library`; false with `err` filled when it cannot be told.
bool LibraryHoldsPartTypes(const QString& library, bool& holds, DbError* err = nullptr);
// Gives every part type of `library` whose name none of the records carries the library name
// "NotInPadsLib" and returns those names (in QX_ID order); the rows `keep` (held in the back end
// only, BackEndOnly.h) stay in the library. Names are compared exactly. The progress bar, when
// given, gets the number of records as its maximum and 0 as its value. Empty with `err` filled on
// failure.
QStringList MarkPtypesNotInLib(const QList<PtypeItemRec>& items, const QString& library, IProgress* progress,
                               DbError* err = nullptr, const QSet<qint64>& keep = {});

// The longest run of leading whole alternates whose joined text stays within 255 characters;
// empty when the first alternate alone is longer.
QString TrimDecalListTo255(const QString& decalList);
// A decal list longer than the column holds: adds the warning with the library, the part type and
// `note` to `warnings`, then trims the list to whole alternates.
void WarnAndTrimDecalList(PtypeItemRec& item, const QString& note, PendingBoxes& warnings);

// The part types a load writes between two sends of its rows to a server (RowBatch.h): what it
// keeps of them in memory, and the round trips it spends, one lookup, one delete and the
// statements of the rows per chunk (a load of 3,000 part types, large or small, is one chunk).
inline constexpr qsizetype kPtypesPerSend = 4096;

// The insert of one line table, prepared once per load: one row per run, in the order of the
// lines. On a back-end file every insert of a load adds a single row: a statement that adds several
// rows to a table with a foreign key may fail half way, so SQLite keeps a statement journal for
// each run of it (in a temporary file once one run's journal outgrew its memory) and copies every
// page the run touches into it; a single-row insert fails whole or not at all and needs none. On a
// server the rows are kept and sent in statements of many rows (BatchInsert).
struct LineInsert {
    explicit LineInsert(const QSqlDatabase& db, ServerPlans* plans = nullptr) : rows(db, plans) {}
    // `lineFirst`: the table names the line before the key (QX_Parttypes_AlphaPins).
    bool Prepare(const QString& table, const QString& lineColumn, bool lineFirst, DbError* err = nullptr);

    BatchInsert rows;   // a row at a time on a file, kept for Send on a server
    int keyPlace = 0;
    int linePlace = 1;
};

// The inserts a load keeps prepared for the whole library, in place of open recordsets.
class PtypeLineInserts {
public:
    // `plans`: those of the load's statements (none: each insert keeps its own).
    explicit PtypeLineInserts(const QSqlDatabase& db, ServerPlans* plans = nullptr);
    // Prepares the statements; `withAttributes` false leaves the QX_Attributes insert out (loads
    // with attribute side tables write none).
    bool Prepare(bool withAttributes, DbError* err = nullptr);
    // Sends the rows kept on a server (their part types' rows must have gone first); nothing on a
    // file, where every row was written at once.
    bool Send(DbError* err = nullptr);

    LineInsert gates;       // QX_Parttypes_Gates (ID_Parttype, GateLine)
    LineInsert sigPins;     // QX_Parttypes_SigPins (ID_Parttype, SigLine)
    LineInsert unusedPins;  // QX_Parttypes_Unusedpins (ID_Parttype, UnusedPin)
    LineInsert alphaPins;   // QX_Parttypes_AlphaPins (AlphaLine, ID_Parttype)
    BatchInsert attributes; // QX_Attributes (ID_Parttype, AttributeName, AttributeValue)
    BatchInsert units;      // QX_Parttypes_Units (ID_Parttype, UnitsWord)
    BatchInsert attrPlaces; // QX_Parttypes_AttrPlaces (ID_Parttype, AttrPos, AttributeName, AttrLine)
};

// One row per non-empty gate line.
bool AddGateLinesToQX(LineInsert& gateInsert, qint64 qxId, const QStringList& lines, DbError* err = nullptr);
// One row per signal-pin line up to the first empty one.
bool AddSigPinsToQX(LineInsert& sigPinInsert, qint64 qxId, const QStringList& lines, DbError* err = nullptr);
// One row per unused-pin line up to the first empty one.
bool AddUnusedPinsToQX(LineInsert& unusedPinInsert, qint64 qxId, const QStringList& lines, DbError* err = nullptr);
// One row per alphanumeric line, empty ones included; every line is stored as it stands.
bool AddAlphaPinsToQX(LineInsert& alphaPinInsert, qint64 qxId, const QStringList& lines, DbError* err = nullptr);
// One row per attribute with a name, the value cut to 2000 characters; the names of the cut
// values are appended to `tooLong`.
bool AddAttrsToQX(BatchInsert& attrInsert, qint64 qxId, const QList<NameValueRec>& attrs, QStringList& tooLong,
                  DbError* err = nullptr);

// How the part type stood in its file: its units word (when it has one) and one row per attribute
// place, AttrPos its index in `AttrPlaces`, AttrLine the tab-form line or Null.
bool AddFileFormToQX(PtypeLineInserts& inserts, qint64 qxId, const PtypeItemRec& item, DbError* err = nullptr);

// ---- steps shared by the two writers

// The library of another part type of that name (any letter case) outside `ownLibrary`; "" when
// there is none. A row marked "NotInPadsLib" counts as another library.
bool FindDuplicateLibrary(const QSqlDatabase& db, const QString& name, const QString& ownLibrary, QString& otherLibrary,
                          DbError* err = nullptr);

struct LibraryRow {
    bool found = false;
    qint64 qxId = 0;
    QDateTime timeStamp;
};
// The part type of that name (any letter case) in the library, the first by QX_ID.
bool FindLibraryRow(const QSqlDatabase& db, const QString& library, const QString& name, LibraryRow& row,
                    DbError* err = nullptr);

// Deletes a part type's row; its child rows go with it.
bool DeleteParttypeRow(const QSqlDatabase& db, qint64 qxId, DbError* err = nullptr);

// A column of Parttypes and the value it receives.
struct ColumnValue {
    QString column;
    QVariant value;
};


// The per-record statements of a load, prepared once for the whole load and bound per record, in
// place of FindDuplicateLibrary, FindLibraryRow, DeleteParttypeRow and InsertParttypeRow (which
// answer the same). Every lookup goes through the index on QX_PTypeName.
//
// On a server a load asks per chunk of records (LookUp), not per record: the rows of every name of
// the chunk in one statement, and FindByName answers from them and from what the load wrote since
// (rows deleted and added but not sent yet), as a lookup after each write would. The server also
// tells how it compares each name (lower() of the back end's collation, which its case-blind texts
// compare by), so a row the load added answers a later name exactly as the server would. A
// replaced row's delete and a new row wait for Send; a new row gets its key from the server's
// counter at once (ServerKeys), for its child rows.
class PtypeRowStatements {
public:
    explicit PtypeRowStatements(const QSqlDatabase& db, ServerPlans* plans = nullptr);
    bool Prepare(DbError* err = nullptr);

    // True on a server, where LookUp and Send do the work of the chunk.
    bool Batched() const { return m_batched; }
    // On a server: the rows of these names (each asked once), for the FindByName calls of the
    // records ahead; `records`: the records of the load still ahead, for the size of the block of
    // keys (one block for the whole load). Nothing on a file.
    bool LookUp(const QStringList& names, qsizetype records, DbError* err = nullptr);
    // One lookup for both questions a record asks: `otherLibrary` as FindDuplicateLibrary gives
    // it for `ownLibrary`, `row` as FindLibraryRow gives it for `library`. `keptAs`, when given,
    // gets the name a row of `library` was kept under (Keep) when the lookup finds one.
    bool FindByName(const QString& name, const QString& ownLibrary, const QString& library, QString& otherLibrary,
                    LibraryRow& row, DbError* err = nullptr, QString* keptAs = nullptr);
    // The load keeps the row (writes it, or leaves it as it is) for the record read as `readName`.
    // A later record whose lookup finds that row has a name the back end cannot tell from the kept
    // one, whatever the program's own fold says (a server whose locale folds "İ" with "i"): it is
    // the same part type, and the load drops it rather than replace a row it wrote itself.
    void Keep(qint64 qxId, const QString& readName) { m_kept.insert(qxId, readName); }
    bool DeleteRow(qint64 qxId, DbError* err = nullptr);
    // As InsertParttypeRow; the insert is prepared again only when the columns change.
    bool InsertRow(const PtypeItemRec& item, const QString& library, const QList<ColumnValue>& attrColumns,
                   qint64& qxId, DbError* err = nullptr);
    // On a server: sends the deletes and the part types' rows kept (before their child rows go);
    // nothing on a file, where each ran at once.
    bool Send(DbError* err = nullptr);

    // On a server: LookUp for the records of `items` from `from` up to `to`, each by its name and
    // by its stored form (EncodePtypeName), which FindRecord asks for; nothing on a file.
    bool LookUpRecords(const QList<PtypeItemRec>& items, qsizetype from, qsizetype to, DbError* err = nullptr);
    // The lookup a record of the load of `library` asks for: FindByName of its name (`otherLibrary`
    // for the record's own library) and, when no other library holds it and its stored form
    // differs, of that form, which gives the row it is stored under (`row`, `keptAs`).
    bool FindRecord(const PtypeItemRec& item, const QString& library, QString& otherLibrary, LibraryRow& row,
                    QString& keptAs, DbError* err = nullptr);

    // The names one lookup statement asks for on a server.
    static constexpr qsizetype kNamesPerLookup = 4096;

private:
    // A row of Parttypes as a lookup finds it.
    struct FoundRow {
        qint64 qxId = 0;
        QDateTime timeStamp;
        QVariant library;
    };
    bool FindOnServer(const QString& name, QList<FoundRow>& rows, DbError* err);
    bool PrepareFind(DbError* err);

    QSqlDatabase m_db;
    QSqlQuery m_find;
    bool m_findPrepared = false;
    QSqlQuery m_delete;
    BatchInsert m_insert;
    QStringList m_insertColumns;
    bool m_insertPrepared = false;
    // On a server.
    bool m_batched = false;
    ServerKeys m_keys;
    qsizetype m_recordsAhead = 1;
    RowListStatement m_lookup;
    RowListStatement m_deletes;
    QHash<QString, QList<FoundRow>> m_found;    // by name as asked
    QHash<QString, QString> m_fold;             // name as asked -> as the server compares it
    QHash<QString, QList<FoundRow>> m_added;    // rows added and not sent, by the server's fold
    QSet<qint64> m_deleted;                     // rows deleted and not sent
    QVariantList m_deleteKeys;
    QHash<qint64, QString> m_kept;              // rows this load kept, with the names they were read as
};
// Adds the part type's row with the fixed columns from the record (the library `library`) and the
// given attribute columns; `qxId` is the new row's key.
bool InsertParttypeRow(const QSqlDatabase& db, const PtypeItemRec& item, const QString& library,
                       const QList<ColumnValue>& attrColumns, qint64& qxId, DbError* err = nullptr);

// What a load does with a record once FindRecord has looked it up. `kept`: the stored names
// (BackEndNameKey) the load kept so far, each with the name it was read as; `suppressedFamilies`
// the logic families the load leaves alone. A record another library holds, or whose stored name
// the load kept already (by the back end's fold of names, or its lookup found a row the load kept:
// a server folds more letters than a file, "İ" with "i"), is dropped with the report line in
// `dropped`.
enum class RecordFate { Write, OtherLibrary, Suppressed, KeptAlready };
RecordFate FateOfRecord(const PtypeItemRec& item, const QString& library, const QString& otherLibrary,
                        const QString& keptAs, const QHash<QString, QString>& kept,
                        const QStringList& suppressedFamilies, QString& dropped);

// Names that meet when stored. The report line of a record dropped because the load already kept
// a part type of the same stored name ("Q'1" and "Q_/_1", "abc" and "ABC"):
// "<library>: <dropped> (same stored name as <kept>, which is kept)".
QString SameStoredNameLine(const QString& library, const QString& dropped, const QString& keptName);
// Of attributes whose stored names are equal ("Sim.Model" and "Sim__Model"; names that differ only
// in letter case are two attributes, as the side tables keep them) the first stays; each later one leaves
// the record and is named in `dropped` as "Attribute <name as written> in part <part type> (same
// stored name as <kept name as written>, which is kept)".
void DropSameNameAttrs(PtypeItemRec& item, QStringList& dropped);

// Encodes a double quote or an apostrophe in the part type's name, each with its warning added to
// `warnings`: a double quote becomes "__", an apostrophe "_/_".
void CheckPtypeName(PtypeItemRec& item, PendingBoxes& warnings);
// Replaces a double quote or an apostrophe in the decal list by "__", each with its warning added
// to `warnings` (`decalNameWords` is the wording of the warning: "decalname" or "decal name").
void CheckDecalNames(PtypeItemRec& item, const QString& decalNameWords, PendingBoxes& warnings);

// The value cut to the longest length the tables keep; `cut` tells whether it was.
QString CutAttrValue(const QString& value, bool& cut);

// True for the back end's busy and locked results (another user holds the file).
bool IsBusyError(const DbError& error);

// The report lines both writers start with: "Library '<L>' processed.", 47 dashes, the counts and
// the too-long block.
QStringList LoadReportHead(const QString& library, int replaced, int added, qsizetype notInLib,
                           const QStringList& tooLong);
QString DashLine(int count);

} // namespace korvane
