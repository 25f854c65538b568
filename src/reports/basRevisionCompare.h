#pragma once
// The revision history of a stored project: for each pair of consecutive stored versions, newest
// pair first, a block naming the pair ("<older> to <newer>"), the newer version's log rows, a
// title line and one line per part added, removed, substituted or changed. The Excel output of a
// report writes it into the sheet it fills, below the parts. The versions are read through the
// design-store reads of projects on the shared connection; nothing is written to the back end.

#include "common/Records.h"
#include "common/UiServices.h"
#include "database/SqlHelpers.h"
#include "verify/engine/CompareRecords.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

namespace workbook {
class Worksheet;
}

// One log row of the newer version of a pair.
struct RevisionLogRec {
    QDateTime LogDate;   // invalid when the stored date is Null or unreadable
    QString LogDateText; // as written: the general date, the stored text when unreadable, "" for Null
    QString LogText;
    QString LogWho;
};

// The kinds of a part change.
inline constexpr int kChangeAdded = 1;
inline constexpr int kChangeRemoved = 2;
inline constexpr int kChangeChanged = 3;
inline constexpr int kChangeSubstituted = 4;

// The kinds of a field change (ItemTripleRec::Kind): Item1 the field, Item2 old, Item3 new.
inline constexpr int kFieldOnlyNewer = 1;
inline constexpr int kFieldOnlyOlder = 2;
inline constexpr int kFieldValueChanged = 3;
inline constexpr int kFieldPlacementChanged = 5;

// One changed part.
struct PartChangeRec {
    int ChangeKind = 0;
    QString RefDes;
    QString PartType;     // the Parttype cell: the new name, the old one for Removed
    QString OldPartType;  // Substituted only
    int FieldCount = 0;
    QList<ItemTripleRec> FieldChanges; // Changed only
};

// One pair of consecutive versions.
struct RevisionPairRec {
    QString PairProjectName;
    QString NewVersion;   // "0" when Null
    QString OldVersion;
    int LogCount = 0;
    QList<RevisionLogRec> LogRows;
    QList<PartChangeRec> PartChanges;
    int ChangeCount = 0;
};

// The columns of the whole history.
struct RevisionColumnsRec {
    QStringList ColumnTitles;
    int WithLog = 1;
    int TitleCount = 0;
};

// The result of a part-list compare.
struct CompareResultList {
    int EntryCount = 0;
    QList<CompareResultRec> CompareEntries;
};

// Writes the history of the project of the stored version `projectId` into `sheet`, the first
// title in row startRow + 1. True when it ran to the end (also when there was nothing to write);
// false on a database failure, after which the sheet holds only what it held before, since every
// pair is built before the first row is written. The progress, when given, ends at 0.
bool WriteRevisionHistory(qint32 projectId, workbook::Worksheet& sheet, int startRow, bool locationFlag,
                          IProgress* progress, const QString& variantName);

// The per-user setting RevisionCompareLocationData as a Boolean: "" false, "True"/"False" in any
// case, a number (0 false), anything else false.
bool GetRevisionCompareLocationFlag();

// ---- the steps, public for their tests

// The IDs of the versions oldest first. Each text is split at "." and ","; when every text is
// digit groups (none empty), the versions go by the groups compared as whole numbers one after
// the other (a list that is a prefix of another first), equal ones in read order; otherwise the
// whole list goes in ordinal text order, equal texts in read order.
QList<qint32> SortVersionIDs(const QStringList& texts, const QList<qint32>& ids);
// The digit groups of a version text (leading zeros dropped); false when it holds another
// character or an empty group.
bool ParseVersionNumber(const QString& text, QStringList& groups);

// The versions of the project of `designId`, oldest first; empty when there is no such row or
// its version text is empty.
bool LoadVersionIDs(qint32 designId, QList<qint32>& versions, DbError* err = nullptr);

// The parts of one version as the compare sees them: LibPtypeName the stored part type, Parttype
// the variant's substitute when `variantName` is set and the part has an installed row with a
// non-empty substitute; parts not installed in the variant left out; a version without that
// variant taken as designed.
bool LoadVersionParts(qint32 designId, const QString& variantName, IProgress* progress,
                      QList<DesignPartRec>& parts, DbError* err = nullptr);

CompareResultList CompareMGParts(const DesignPartRec& older, const DesignPartRec& newer);
CompareResultList CompareMGPartLists(const QList<DesignPartRec>& older, const QList<DesignPartRec>& newer,
                                     IProgress* progress);
bool IsLocationField(const QString& name);
QList<PartChangeRec> BuildPartChanges(const CompareResultList& list, bool locationFlag);
bool LoadRevisionLog(qint32 designId, QList<RevisionLogRec>& rows, DbError* err = nullptr);
bool CompareVersionPair(qint32 olderId, qint32 newerId, const QString& variantName, bool locationFlag,
                        IProgress* progress, RevisionPairRec& pair, DbError* err = nullptr);
bool BuildRevisionPairs(qint32 projectId, bool locationFlag, IProgress* progress, const QString& variantName,
                        QList<RevisionPairRec>& pairs, DbError* err = nullptr);
QStringList CollectChangedFieldNames(const QList<RevisionPairRec>& pairs);
RevisionColumnsRec BuildRevisionColumns(const QList<RevisionPairRec>& pairs);
int FindColumnTitle(const RevisionColumnsRec& columns, const QString& name);
// One list of TitleCount texts per line: the log rows, the title line, the change lines.
QList<QStringList> BuildRevisionBlockLines(const RevisionColumnsRec& columns, const RevisionPairRec& pair);

} // namespace korvane
