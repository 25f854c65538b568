#pragma once
// The records of design verification: one item to compare (a design part, a library part type or
// a library decal), the result of comparing two items with its attribute pairs, a set of results,
// and one difference found for a variant substitute. They are plain values: copying a record
// copies its lists. Counts have no 16-bit limit.

#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The states of an attribute pair.
inline constexpr int kPairEqual = 0;       // values equal
inline constexpr int kPairDiffers = 1;     // values differ
inline constexpr int kPairFirstOnly = 2;   // the attribute exists only in the first list
inline constexpr int kPairSecondOnly = 3;  // the attribute exists only in the second list

// `SecondState` of a result whose first item found no second item of its key.
inline constexpr int kSecondMissing = 2;

// One item to compare. In every verification the design is the first side and the library the
// second.
struct CompareRec {
    QString Key;                  // the compare key: part type (or remap value), decal name; empty: not found
    QString ItemName;             // reference designator, "Parttype", or the decal name
    qsizetype AttrCount = 0;      // attributes the builder collected (a trailing "Decal" entry may not count)
    QList<NameValueRec> Attributes;
    QString Source;               // "Library", "PowerLogic", or empty
    QList<NameValueRec> KeyPairs; // ("parttype", ...) and/or ("decal", ...), shown beside the item
    qsizetype KeyPairCount = 0;   // the entries of KeyPairs a comparison copies
    QString Extra1;
    QString Extra2;               // carried into the result's Extra
};

// One attribute pair: an entry of each list, either one empty when the attribute is on one side only.
struct AttrPairRec {
    NameValueRec First;
    NameValueRec Second;
    int FirstState = 0;           // always 0
    int State = kPairEqual;       // kPairEqual, kPairDiffers, kPairFirstOnly, kPairSecondOnly
};

// The comparison of one first item with one second item.
struct CompareResultRec {
    QString FirstKey;
    QString SecondKey;
    QString FirstName;
    QString SecondName;
    QString FirstSource;
    QString SecondSource;
    qsizetype PairCount = 0;      // the number of Pairs
    QStringList SpareList;
    QList<AttrPairRec> Pairs;
    int FirstState = 0;           // always 0: the first item exists
    int SecondState = 0;          // 0 matched; kSecondMissing when no second item has the key
    bool AnyDifference = false;
    QList<NameValueRec> KeyPairs; // the first item's counted key pairs, then the second's
    qsizetype KeyPairCount = 0;   // the number of KeyPairs
    QString Extra;                // Extra2 of the first item
};

// A set of results. Results always holds exactly Count entries.
struct CompareResultSet {
    qsizetype Count = 0;
    QList<CompareResultRec> Results;
    QString FirstWord;            // "Logic" or "Layout"
    QString SecondWord;           // "Library"
};

// One difference between a variant substitute's stored property and the library.
struct VerifyDiffRec {
    QString RefDes;
    QString PartType;             // the substitute part type, as the design spells it
    QString VariantName;
    QString AttrName;             // the property, as the variant gives it
    QString DesignValue;
    QString LibraryValue;         // "Missing" when the library has none
};

} // namespace korvane
