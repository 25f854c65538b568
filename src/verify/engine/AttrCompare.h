#pragma once
// The comparison engine of design verification: items of two lists paired by key, their attributes
// paired by name (letter case ignored) and their values compared exactly; and the small operations
// on result sets that the verification run and its windows use. The design verification passes the
// design as the first side and the library as the second; the revision compare of the reports
// calls CompareAttrArrays with both flags false.

#include "verify/engine/CompareRecords.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The entry a run adds for an item's decal list: named "Decal" for the grid, marked as the run's own.
// It pairs only with the other side's own entry, never with an attribute a user named "Decal" (in any
// letter case), and an update never writes it into a part.
NameValueRec DecalListEntry(const QString& decals);
bool IsDecalListEntry(const NameValueRec& entry);

// One pair of the two entries, copied whole. Values compare character for character, except for the
// decal-list entries (`DecalListEntry`), where both values are decal lists joined by ":": equal when both
// are empty, or when every decal of the first value is one of the second value's pieces (so a
// part's one decal is equal to a part type that allows it among others). Pieces are not trimmed.
AttrPairRec CompareAttrValues(const NameValueRec& first, const NameValueRec& second);

// The attribute pairs of two lists, only PairCount, Pairs and AnyDifference set. First the first
// list in order (each entry paired with the first second entry of its name, letter case ignored
// through `SameNameNoCase`, a decal-list entry only with the other decal-list entry; with
// `regardMissingAsEmpty` a first-only entry is left out), then the second-only entries in order
// (left out when the name is empty, or with `regardMissingAsEmpty` when the value is empty). With
// `onlyDifferences` equal pairs are left out. AnyDifference also counts left-out differences of
// matched pairs.
CompareResultRec CompareAttrArrays(const QList<NameValueRec>& first, const QList<NameValueRec>& second,
                                   bool onlyDifferences, bool regardMissingAsEmpty);

// The comparison of two matched items: their attribute pairs, keys, names, sources and counted key
// pairs.
CompareResultRec CompareItems(const CompareRec& first, const CompareRec& second, bool onlyDifferences,
                              bool regardMissingAsEmpty);

// One result per first item, in order: matched with the first second item of the same Key (or
// ItemName with `matchByName`, exact case), or, when none has it or its key is empty, a result with
// SecondState kSecondMissing and no pairs. With `onlyDifferences` a matched item without a
// difference gives no result. The words name the two sides.
CompareResultSet CompareItemLists(const QList<CompareRec>& first, const QList<CompareRec>& second,
                                  const QString& firstWord, const QString& secondWord, bool onlyDifferences,
                                  bool regardMissingAsEmpty, bool matchByName);

// Each source result replaces the first target result of the same FirstName (exact case) or is
// appended; the target takes the source's words.
void MergeResultSets(const CompareResultSet& source, CompareResultSet& target);

// The first result whose FirstName or SecondName is `name` (exact case); an empty one when none is.
CompareResultRec FindResultByName(const CompareResultSet& set, const QString& name);

// The part names of the results in order: FirstName, or SecondName when FirstName is empty; empty
// names skipped. Results without any name give one empty text; an empty set gives none.
QStringList GetResultPartNames(const CompareResultSet& set);

} // namespace korvane
