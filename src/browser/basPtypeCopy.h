#pragma once
// A part type as a whole: its Parttypes row and its rows in the five side tables (QX_Attributes,
// the signal, unused and alphanumeric pin lines and the gate lines), and its rows in the attribute
// side tables when the back end keeps them. The part editor deletes and copies the part type it
// shows, which it addresses by its QX_ID: two libraries may hold a part type of one name, and the
// one the user looks at is the one acted on. Each operation is one transaction: a failure leaves
// every table as it was.

#include "database/SqlHelpers.h"

#include <QString>

namespace korvane {

// Deletes the part type `qxId` and every row it owns. `libName` gets its [QX_LIBRARY NAME],
// `report` one line per table ("Deleting data from Parttypes table successful" + CR LF, ...).
// A key without a row deletes nothing and still reports the six lines. On failure the report
// holds the lines of the steps done and the error, and nothing is deleted.
// A part type held in the back end only (library/formats/BackEndOnly.h: its values may be nowhere
// else) goes only with the word of the caller's question about its mark (`markAsked`, the key of
// the mark the question named, MarkOfPartType, 0 for none): its mark is read in the delete's
// transaction, under the part type's lock, and one the question did not name (set after it, or
// renewed by newer values committed after it) is refused with BackEndOnlyDeleteText, cause
// kBackEndOnlyNotAsked, nothing deleted.
bool DeletePtypeFromDB(qint64 qxId, QString& libName, QString& report, DbError* err = nullptr, qint64 markAsked = 0);
extern const DbRefusalCause kBackEndOnlyNotAsked;
// "The part type '<name>' was not deleted: ..." of that refusal.
QString BackEndOnlyDeleteText(const QString& name);

// Adds a copy of the part type `sourceId` named `newName`: every Parttypes column but the key and
// the name copied as it is (library, time stamp, numeric value included), and every side-table row
// in its order. `newId` gets the copy's QX_ID. False when the source has no row (`err` the refusal
// kSourceGoneText, cause kPtypeGone of basPartEditorData.h), when a part type
// holds `newName` already (looked at under the names lock, which the copy holds to its commit:
// no other copy, rename or load takes the name meanwhile), or a write failed (then nothing of the
// copy remains).
bool CopyPtypeInDB(qint64 sourceId, const QString& newName, qint64* newId = nullptr, DbError* err = nullptr);

// The refusal of a copy whose source part type has no row any more when the copy's turn comes.
extern const QString kSourceGoneText;

// A copy of the part type `sourceId` (named `source`) under the first free name FindNewPtypeName
// gives, found under the names lock in the copy's own transaction, so that two copies at once take
// two names. `newName` gets the name (also when the copy failed after it was found). SourceGone:
// the source's row was gone when the copy's turn came (another user deleted it, or a load of its
// library replaced it meanwhile); nothing was copied and `err` is empty.
enum class CopyOutcome { Copied, NoFreeName, SourceGone, Failed };
CopyOutcome CopyPtypeAsNew(qint64 sourceId, const QString& source, QString& newName, qint64* newId = nullptr,
                           DbError* err = nullptr);

// The first free part-type name for a copy of `source` (names compared ignoring case): source +
// "_new", then source + "_new1" ... "_new100", then source + "2" ... "1000". A source longer than
// 35 characters stands as its first 35. False when all are taken or the back end cannot be read.
bool FindNewPtypeName(const QString& source, QString& newName, DbError* err = nullptr);

} // namespace korvane
