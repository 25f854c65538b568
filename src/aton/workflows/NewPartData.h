#pragma once
// What the new-part window (frmAddNewPartviaAton) reads from the back end and the text it writes
// for PADS: the duplicate lookup, the clone source's family and library, the family lists, the
// default attribute names, the merge of the two Aton attribute lists and the lines of the
// one-part part-type file. Names are always bound as values.

#include "common/Records.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The library stored with the part type of that name (its stored form: EncodePtypeName), or
// false when the back end has none.
bool FindPtypeInBackEnd(const QString& typedName, QString& libraryName);

// The logic family and library of the part type of that name; false when there is no row or the
// read fails.
bool GetPtypeLFAndLib(const QString& ptypeName, QString& logicFamily, QString& libraryName);

// The distinct non-null logic families of Parttypes in ascending order; false when the read fails.
bool ReadLogicFamilies(QStringList& families);

// The attribute names of the logic family (tblLfamAttrs through tblLFamAttrsList and
// tblLfamsForAttrs), non-null, by name; empty when the tables are missing.
QStringList GetDefaultAttrsByLF(const QString& logicFamily);

// The lines of the file, each trimmed and without tabs; empty lines dropped.
QStringList ReadAttrsToStr(const QString& path);

// Of several records of the same name the first stays; order kept.
QList<NameValueRec> RemoveDuplicateAttrs(const QList<NameValueRec>& list);
// The technical list with every item record of a name it lacks appended in item order; the item
// list itself when the technical list is empty.
QList<NameValueRec> MergeAttrLists(const QList<NameValueRec>& technical, const QList<NameValueRec>& item);

// "TIMESTAMP yyyy.MM.dd.hh.mm.ss" of the local time given.
QString TimeStampLine(const QDateTime& when);

// How a part-type name is refused: "" when it passes, else the box text (the title is the
// blank check's). Blanks, control characters and characters the user's code page cannot hold are
// refused.
QString IllegalPtypeNameText(const QString& name);

// The lines of "$$$korvanetmp.p" holding one part type. An attribute whose name is empty is not
// written, a later record of a taken name is dropped; a name holding a double quote or a control
// character is left out and a value's CR, LF and tab become blanks. The names left out or changed
// are appended to `changedNames`.
QStringList NewPtypeFileLines(const QString& ptypeName, const QString& logicFamily, bool connector,
                              const QList<NameValueRec>& attrs, const QString& timeStampLine,
                              QStringList* changedNames = nullptr);

} // namespace korvane
