#pragma once
// One PADS part type as it travels between library files, the back end and Excel sheets, with the
// operations on attribute lists and the name encodings every move between PADS and the tables uses.

#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// A part type's row in the back end: its key, its name and its library as stored.
struct PartTypeRow {
    qint64 id = 0;
    QString name;
    QString library;
    friend bool operator==(const PartTypeRow&, const PartTypeRow&) = default;
};

// One attribute line as the part-type file held it.
struct PtypeAttrPlace {
    QString name;    // the name as written, kPrefixListAttr for the prefix list line
    QString tabLine; // a line in the tab form ("name<tab>value" inside the quotes) as written; else empty
};

struct PtypeItemRec {
    QString Name;              // stored form: see EncodePtypeName
    QString DecalList;         // PCB decals, alternates joined by ":"
    QString LogicFamily;
    QString HeaderRest;        // header words from the attribute count on, joined by single spaces
    double AbsValue = 0.0;     // -999999: unreadable value text; -1: no value attribute
    QString UnitsWord;
    QString LibraryName;
    QList<NameValueRec> Attributes;  // the prefix list is the element named "QX_PrefixList"
    QStringList GateLines;     // every line of every gate block
    qsizetype GateCount = 0;
    QStringList SigPinLines;
    QStringList AlphaPinLines;
    QStringList UnusedPinLines;  // filled from the back end only
    ItemTimeStampRec TimeStamp;  // only its moment is used here
    qsizetype AttrCount = 0;
    // The attribute lines of the file the part type was loaded from, in file order; empty for a
    // part type that no file gave (or one loaded before the back end kept them).
    QList<PtypeAttrPlace> AttrPlaces;
};

// The attribute that holds a part type's prefix list line.
inline const QString kPrefixListAttr = QStringLiteral("QX_PrefixList");

// Attribute names: a full stop is stored as "__" (column names, QX_Attributes) and comes back as a
// full stop whenever a name goes to PADS or to the user.
QString EncodeAttrName(const QString& padsName);
QString DecodeAttrName(const QString& storedName);
// ---- When two names name one attribute: the one rule every road asks ----
// A name names the attribute of its stored form ("." as "__"), the letter case of A to Z aside and
// every other character as it stands: "Value", "value" and "VALUE" are one attribute, and so are
// "Geometry.Height" and "geometry__height"; "Höhe" and "HÖHE" are two. That is how a back-end file
// tells the names it holds apart (its NOCASE columns and its column names fold A to Z alone), so
// what the program takes for one attribute is one for the back end too. Roads that meet names from
// a file, a sheet or the user with stored ones compare them through these and nothing else.
QString AttrNameKey(const QString& name);
bool SameAttrName(const QString& a, const QString& b);
// ---- When PADS takes two names for one attribute ----
// PADS tells attribute names apart without letter case, every letter folded (SameNameNoCase):
// "HÖHE" and "Höhe", two attributes here, are one attribute in PADS, as are "Value" and "VALUE".
// A value sent to PADS under one name lands in the attribute PADS holds under the other, so a
// write into a PADS design or library never sends two such names, nor sends a name into a part
// that holds another attribute of ours that PADS takes for it. Names are compared as PADS gets
// them (full stops as full stops).
// Two spellings (not equal) that PADS takes for one attribute.
bool PadsTakesForOneAttr(const QString& a, const QString& b);
// The first two of `names`, in list order, that PADS takes for one attribute; false when none are.
bool FindAttrsPadsTakesForOne(const QStringList& names, QString& first, QString& second);
// The first of `held` (a part's attribute names in PADS) that PADS takes for `name` while it is
// another attribute here (SameAttrName false: the part's "HÖHE" for a sent "Höhe"); empty when
// none is. A value sent under `name` would land in that attribute.
QString HeldAttrPadsTakesFor(const QStringList& held, const QString& name);
// "PADS takes the attribute names "<first>" and "<second>" for one attribute (it does not tell
// letter case apart)."
QString PadsTakesForOneText(const QString& first, const QString& second);
// One part type may hold one attribute under several spellings (a library's "Value" and "VALUE"):
// each is a line of its own, kept apart by the loads, and a road that changes one of them finds it
// by its spelling. Two names are one spelling when their stored forms are equal exactly.
bool SameAttrSpelling(const QString& a, const QString& b);
// The place among `names` of the one spelt as `name`, else of the first that is the same attribute;
// -1 when none is. `exact`, when given, says whether the spelling matched.
qsizetype FindAttrSpelling(const QStringList& names, const QString& name, bool* exact = nullptr);
qsizetype FindAttrSpelling(const QList<NameValueRec>& attrs, const QString& name, bool* exact = nullptr);
// The spelling a PADS file gets: the name as the library file (or sheet) wrote it when that is still
// the attribute's stored name (a stored "__" may have been a written "__"), else the stored name
// with "." for "__".
QString WrittenAttrName(const NameValueRec& attr);
// The place of the first of `names` that is the attribute `name`; -1 when none is.
qsizetype IndexOfAttrName(const QStringList& names, const QString& name);
// Whether a title (a sheet's column, a record's attribute) that names the attribute of the
// main-table column `column` goes to that column for a part type whose attribute rows are spelt
// `rowNames`. A part type may hold the attribute in the column ("Value") and another spelling of it
// as a row ("VALUE"): a title spelt as the column is the column, one spelt exactly as one of the
// rows names that row, and any other spelling goes to the column.
bool TitleGoesToColumn(const QString& title, const QString& column, const QStringList& rowNames);
// Part-type names: a double quote is stored as "__", then an apostrophe as "_/_", so that a name
// can stand in SQL texts and file names. The encoding is one-way.
QString EncodePtypeName(const QString& padsName);

bool IsPtypeItemArrayEmpty(const QList<PtypeItemRec>& items);
// Exact, case-sensitive; never true for an empty text.
bool IsInStringArrayExact(const QStringList& list, const QString& text);
// "True" in any case or a number other than 0; anything else is false.
bool TextToBool(const QString& text);

// The attribute `name`, bare or between double quotes: the one spelt so, else the first that is the
// same attribute (SameAttrName); an empty record when there is none.
NameValueRec FindAttrByName(const QList<NameValueRec>& attrs, const QString& name);
// Its place in `attrs`; -1 when there is none.
qsizetype IndexOfAttrByName(const QList<NameValueRec>& attrs, const QString& name);
void AddToAttrArray(const NameValueRec& attr, QList<NameValueRec>& attrs);
// Drops every attribute that is one of `names` (SameAttrName), in every spelling; the others keep
// their order.
void RemoveAttrsByName(QList<NameValueRec>& attrs, const QStringList& names);
// Keeps, in order, the attributes with a name.
void RemoveEmptyPADSAttributes(QList<NameValueRec>& attrs);

// Puts `attrs` (names as PADS writes them, full stops as full stops) in the order of `places`.
// Each place takes the attribute of its name not yet taken: first those of exactly that name,
// then, for the places still empty, one spelt the same as stored (a written "A__B" comes back as
// "A.B"), then one that is the same attribute (SameAttrName: a column "Value" for the file's
// "VALUE"), and last one whose name differs from the place's in the letter case of other letters
// too (an earlier version put the file's "HÖHE" into the column "Höhe"). A placed attribute gets the name
// as the file wrote it, in `Name` and `SourceName` (an attribute column is named in its own
// spelling). Attributes no place takes follow in their order; places without an attribute are
// passed over.
void OrderAttrsByPlaces(QList<NameValueRec>& attrs, const QList<PtypeAttrPlace>& places);

} // namespace korvane
