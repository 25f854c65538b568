#pragma once
// The list operations every subsystem shares: text lists (query results, message lists, name sets),
// whole-number lists (group and index lists), attribute lists keyed by name, pair tables and the
// variant list. An empty list is the normal "nothing found" result, never an error.
//
// Positions: -1, or any position past the last element, means the end; any other negative
// position means the start. Comparisons are exact (case-sensitive) unless the name says otherwise.

#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// A table of (name, value) pairs, one pair per element; `Name` holds the name, `Content` the value.
using PairTable = QList<StringPairRec>;

// The split used wherever a text is cut into pieces: an empty text gives an empty list; otherwise
// every piece is kept, empty pieces included. An empty separator gives the whole text as one piece.
QStringList SplitText(const QString& text, const QString& separator);

// Wildcard match ignoring case: "*" stands for any run of characters, "?" for any one character;
// every other character of the pattern ("[" and "#" included) stands for itself.
bool IsLikeIgnoreCase(const QString& text, const QString& pattern);
// The same match without lower-casing: "Rules*" does not match "rules".
bool IsLikeEscaped(const QString& text, const QString& pattern);
// The pattern with "[" and "#" made literal for a Like that knows bracket lists and digits:
// every "[" becomes "[[]", then every "#" becomes "[#]".
QString EscapeLikePattern(const QString& pattern);

// ---- names without letter case
// Names meet the way the back end (NOCASE columns) and PADS libraries compare them: without regard to
// letter case. Every clash test, duplicate test, set or map of names bound for such a target goes
// through these two, so the folding rule lives in one place.
bool SameNameNoCase(const QString& a, const QString& b);
// The key of a name in a set or map of names compared without case.
QString NameKeyNoCase(const QString& name);
// An element equals the text ignoring case.
bool IsStrInArrNoCase(const QString& text, const QStringList& list);
// The key under which a back-end file tells names apart: A to Z folded to a to z and every other
// character as it stands, exactly what its NOCASE columns and its column names do ("Ä" and "ä" are
// two names there). The names a load or an update must keep apart as the back end keeps them meet
// on this key (attribute names through AttrNameKey).
QString BackEndNameKey(const QString& name);

// ---- adding and inserting (in place)
void AddToStringArray(QStringList& list, const QString& text, qsizetype position);
void AppendToStringArray(QStringList& list, const QString& text);
// Puts the text first unless `skip` is true; no element is lost.
void PrependToStringArray(QStringList& list, const QString& text, bool skip);
// Moves every element of `source` into `target` before `position`, keeping their order, and empties
// `source`. An empty target becomes a copy of the source, which then keeps its elements.
void AddArrayToStringArray(QStringList& source, QStringList& target, qsizetype position);
void AppendArrayToArray(const QStringList& source, QStringList& target);
void AddToLongArray(QList<qint32>& list, qint32 value, qsizetype position);

// ---- adding when new
// True when the text was appended, false when an equal element was already there.
bool AddToArrayIfNew(const QString& text, QStringList& list);
bool AddStrIfNew(const QString& text, QStringList& list);
QStringList ArrayPlusItemIfNew(const QString& text, QStringList& list);
// Compares only the first n characters but stores the whole text. A negative n is refused with a
// box and leaves the list as it was.
QStringList AddToArrayIfNewByFewChars(const QString& text, QStringList& list, qsizetype n);
void AddToLongArrayIfNew(qint32 value, QList<qint32>& list);
// Keyed by the exact attribute name. An empty list never takes a record without a name.
void AddAttrIfNew(const NameValueRec& attr, QList<NameValueRec>& list);
// The table with (name, value) appended unless a pair holds both texts already.
PairTable AddPairIfNew(const QString& name, const QString& value, const PairTable& table);

// ---- membership and position
qsizetype IndexInStringArray(const QStringList& list, const QString& text);
bool IsInStringArray(const QStringList& list, const QString& text);
// Compares the texts in upper case.
bool isStringFoundInStringArr(const QStringList& list, const QString& text);
// An entry ending in "*" matches every text that begins with what stands before the "*"; any other
// entry (also one with a "*" elsewhere) matches only the identical text.
bool isStringFoundInStringArrWild(const QStringList& entries, const QString& text);
// Looks at elements 0 to `lastPosition`. A last position past the end is refused with a box.
bool IsInArrayByCount(const QStringList& list, qsizetype lastPosition, const QString& text);
bool IsSingleWord(const QString& text);

// ---- combining (new lists; the inputs stay as they are)
QStringList ArrayAPlusArrayB(const QStringList& a, const QStringList& b);
QStringList ArrayAPlusArrayBIfNew(const QStringList& a, const QStringList& b);
// The elements of A, with A's duplicates, that equal no element of B; `anyLeft` tells whether the
// result holds anything.
QStringList ArrayAMinusArrayB(const QStringList& a, const QStringList& b, bool& anyLeft);
QStringList ArrayAMinusArrayBNoCase(const QStringList& a, const QStringList& b, bool& anyLeft);
// The items as a sentence lists them: "a", "a and b", "a, b and c"; empty for none.
QString JoinedInWords(const QStringList& items);

// ---- removing (in place)
void RemoveFromStringArray(QStringList& list, qsizetype position);
// Removes every element equal to the item, or with `wildcard` every element that matches it as an
// `IsLikeIgnoreCase` pattern.
void RemoveItemFrArray(const QString& item, QStringList& target, bool wildcard);
QStringList RemoveItemsFrArray(const QStringList& items, QStringList& target, bool wildcard);
// Removes the variant at the position and numbers the rest 1, 2, 3 ... in list order. A position
// outside the list changes nothing.
void RemoveVarPropAt(qsizetype position, QList<VariantRec>& variants);

} // namespace korvane
