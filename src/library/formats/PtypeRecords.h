#pragma once
// One PADS part type as it travels between library files, the back end and Excel sheets, with the
// operations on attribute lists and the name encodings every move between PADS and the tables uses.

#include "common/Records.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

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
// What the back end tells one attribute name from another by: the stored form ("." as "__") with
// letter case folded, as its names compare ("Value", "value" and "VALUE" are one attribute, and so
// are "Geometry.Height" and "geometry__height"). Roads that match names from a file or a sheet with
// stored ones meet them on this key.
QString AttrNameKey(const QString& name);
// The place of the first of `names` that is the attribute `name` on that key; -1 when none is.
qsizetype IndexOfAttrName(const QStringList& names, const QString& name);
// Part-type names: a double quote is stored as "__", then an apostrophe as "_/_", so that a name
// can stand in SQL texts and file names. The encoding is one-way.
QString EncodePtypeName(const QString& padsName);

bool IsPtypeItemArrayEmpty(const QList<PtypeItemRec>& items);
// Exact, case-sensitive; never true for an empty text.
bool IsInStringArrayExact(const QStringList& list, const QString& text);
// "True" in any case or a number other than 0; anything else is false.
bool TextToBool(const QString& text);

// The first attribute named `name`, ignoring case, bare or between double quotes; an empty record
// when there is none.
NameValueRec FindAttrByName(const QList<NameValueRec>& attrs, const QString& name);
void AddToAttrArray(const NameValueRec& attr, QList<NameValueRec>& attrs);
// Drops every attribute named like one of `names` (ignoring case); the others keep their order.
void RemoveAttrsByName(QList<NameValueRec>& attrs, const QStringList& names);
// Keeps, in order, the attributes with a name.
void RemoveEmptyPADSAttributes(QList<NameValueRec>& attrs);

// Puts `attrs` (names as PADS writes them, full stops as full stops) in the order of `places`.
// Each place takes the attribute of its name not yet taken: first those of exactly that name,
// then, for the places still empty, one whose name differs only in letter case, then one that
// agrees only as stored (a written "A__B" comes back as "A.B"). A placed attribute gets the name
// as the file wrote it, in `Name` and `SourceName` (an attribute column is named in its own
// spelling). Attributes no place takes follow in their order; places without an attribute are
// passed over.
void OrderAttrsByPlaces(QList<NameValueRec>& attrs, const QList<PtypeAttrPlace>& places);

} // namespace korvane
