#pragma once
// Part types rebuilt from the back end: records of a library or of one part type, their PADS
// part-type file lines, a whole library written as a ".p" file for PADS, and a part type's
// attribute list with the filters the change check and the design verification use.
//
// Part types come in QX_ID order and alphanumeric lines in the order they were stored, so an
// export is repeatable and gives the lines in their loaded order. Names stored with "__" for a
// full stop come back with the full stop. A Null line or attribute-row value reads as an empty
// text; a Null attribute column of Parttypes is no attribute.

#include "common/Records.h"
#include "common/UiServices.h"
#include "database/SqlHelpers.h"
#include "library/formats/PtypeRecords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace korvane {

// Writes every part type of the library to "<folder>/<library>.p" (Windows-1252, through a
// temporary file renamed over the target), framed as PADS frames an export. The header line and
// the line ends are those of the part-type file the export replaces, else the run's PADS version
// and CR LF (PartTypeFileFormAt). True with "<n> parts from library <L> exported to
// <path>."; false with "Failed to export library <L>." when the library cannot be read, a part
// type cannot be written as PADS reads it (the writer's reason follows on a second line) or the
// file cannot be written. Refused before anything is read: a library name that is not a plain
// file name (IsPlainFileName), "The library name '<L>' is not a plain file name; library not
// exported."; a library without part types, "Library <L> holds no part types; library not
// exported.". A refused or failed export leaves an existing file as it was.
bool ExpLibraryToPtypeFile(const QString& library, const QString& folder, IProgress* progress, QString& message);

// A library name that names a file in the export folder and nothing else: not empty, not "." or
// "..", no separator ("/", "\\"), no control character, none of the characters Windows refuses
// (<>:"|?*), and no trailing blank or full stop.
bool IsPlainFileName(const QString& name);

// The records of every part type of the library, or of the part type of that name in it. `count`
// becomes the number of rows found (left alone when none). A failed read shows "<n> <description>
// function ExpLibraryFromQXToPtypeItems", gives the empty list and sets `*ok` false.
QList<PtypeItemRec> ExpLibraryFromQXToPtypeItems(const QString& library, IProgress* progress, int& count,
                                                 const QString& ptypeName = QString(), bool* ok = nullptr);

// The part-type file lines of one part type, found by name (and library when `library` is not
// empty) or, with an empty name, by the QX_ID the text gives. `library` comes back as the part
// type's library. With `useGivenTime` the record carries `moment` as its time stamp. No matching
// part type gives the file header and "*END*" with `withHeader`, no line without it.
QStringList ExpPtypeFromQXToAscii(bool withHeader, const QString& ptypeName, QString& library, const QString& qxIdText,
                                  bool useGivenTime, const QDateTime& moment, DbError* err = nullptr);

// One record built like those of a library export, its attribute count aligned with the
// attributes found. Empty when no part type matches.
PtypeItemRec GetPtypeItemFromQX(const QString& ptypeName, const QString& library, const QStringList& attrColumns,
                                const QString& qxIdText, bool useGivenTime, const QDateTime& moment,
                                DbError* err = nullptr);

// The attributes written to a file: the listed columns that hold an attribute of the part type
// (neither "---" nor Null, IsNoAttrInColumn; an empty text is an attribute with an empty value),
// then the part type's QX_Attributes rows, then its side-table attributes in list order. Empty on
// a failed read.
QList<NameValueRec> GetPtypeAttrsForAscii(qint64 qxId, const QStringList& attrColumns, DbError* err = nullptr);

// The part type's QX_Attributes rows, then the listed Parttypes columns (Null and "---" left out).
// Rows are left out when globally ignored (unless `includeIgnored`); rows and columns when
// `nameFilter` is not empty and lacks the name (any case), or when `skipLocal` is set and the
// name is a local attribute. A value "<number>mm" becomes the number written with the locale's
// decimal mark: for the rows only with `mmFlag`, for the columns always. A listed name that is not
// a column of Parttypes is refused.
QList<NameValueRec> GetAttrsFromQX(qint64 qxId, bool mmFlag, const QStringList& columns, const QStringList& nameFilter,
                                   bool includeIgnored, bool skipLocal, DbError* err = nullptr);
// The same of a list of part types, a chunk of part types per statement: `attrs` gets each part
// type's list (empty for a key without a row). False with `err` when a read failed.
bool GetAttrsFromQX(const QList<qint64>& qxIds, bool mmFlag, const QStringList& columns, const QStringList& nameFilter,
                    bool includeIgnored, bool skipLocal, QHash<qint64, QList<NameValueRec>>& attrs,
                    DbError* err = nullptr);

// The records of part types each found by name in its library (`ptypes`: name, library), the
// first row of the name there, as GetPtypeItemFromQX reads one but not yet made ready to be
// written (PtypeItemToAscii does that): one entry per part type, none when no row matches, and
// `rowIds` the QX_ID of each row read (0 for none). A chunk of part types per statement, whatever
// their number. A failed read gives the empty list with `err`. `marks`, when given, gets the key of
// each row's mark of the back end only (library/formats/BackEndOnly.h; 0 for none), read in the
// statement that reads its main-table values: no value read after it is older than the mark.
QList<std::optional<PtypeItemRec>> GetPtypeItemsFromQX(const QList<std::pair<QString, QString>>& ptypes,
                                                       const QStringList& attrColumns, QList<qint64>& rowIds,
                                                       DbError* err = nullptr, QList<qint64>* marks = nullptr);

// The rows `sql` reads for a list of part types (`ids`; "%1" in `sql` where the list of their keys
// goes, each row's first value the part type's key), by part type, the key left out of the row: a
// statement per chunk of part types. ReadChildRows reads `columns` of a child table of Parttypes
// (rows by ID_Parttype, QX_Attributes, QX_Parttypes_Gates, ...), each part type's rows in `order`;
// `table`, `columns` and `order` are the program's own names. False with `err` when a read failed.
bool ReadRowsByPartType(const QString& sql, const QVariantList& ids, QHash<qint64, QList<QVariantList>>& rows,
                        DbError* err = nullptr);
bool ReadChildRows(const QString& table, const QString& columns, const QString& order, const QVariantList& ids,
                   QHash<qint64, QList<QVariantList>>& rows, DbError* err = nullptr);

// The part-type file lines of a record GetPtypeItemsFromQX read, as ExpPtypeFromQXToAscii writes
// them: with `useGivenTime` the record carries `moment` as its time stamp, and its attribute count
// follows its attributes. No record gives the file header and "*END*" with `withHeader`, no line
// without it.
QStringList PtypeItemToAscii(std::optional<PtypeItemRec> item, bool withHeader, bool useGivenTime,
                             const QDateTime& moment, DbError* err = nullptr);

// Makes the first word of `headerRest` the number of attributes and sets `attrCount` to it. A
// header rest that does not start with a number shows a box and is left alone.
void AdjustAttrCountIfNecessary(QList<NameValueRec>& attrs, QString& headerRest, qsizetype& attrCount);

// The line tables of one part type, in stored order; empty when there are none.
QStringList GetGateLinesFromQX(qint64 qxId, DbError* err = nullptr);
QStringList GetSigPinsFromQX(qint64 qxId, DbError* err = nullptr);
QStringList GetAlphaPinsFromQX(qint64 qxId, DbError* err = nullptr);
QStringList GetUnusedPinsFromQX(qint64 qxId, DbError* err = nullptr);

// A value "<number>mm" (more than the two letters, lower case) as the number written with the
// locale's decimal mark, when the number reads and is not negative; any other value unchanged.
QString ConvertMmValue(const QString& value);

} // namespace korvane
