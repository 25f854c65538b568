#pragma once
// Part types of the PADS Logic libraries as a design takes them in. A design that lacks a part
// type gets it, with the CAE decals of its gates that the design lacks, from the first library of
// the list that holds it: the part type rewritten in the design's "*PARTTYPE*" grammar, the
// decals as the library writes them. A part type of the design carries no attributes of its own,
// so what a new or changed component gets (attributes, "PCB DECAL") is taken from the library
// entry, else from a component of that part type in the design.

#include "pads/PadsLibraryText.h"
#include "pads/PadsStatus.h"
#include "pads/sim/LogicDesign.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

struct SimLibraryRow;

// A library part type ready for a design.
struct LogicLibraryPartType {
    QString library;                   // the library's name
    QStringList designLines;           // the entry in the design's "*PARTTYPE*" grammar
    QList<QStringList> caeDecals;      // every CAE decal its gates name, as the library writes it
    QList<LogicNameValue> attributes;  // the part type's attributes
    QString pcbDecal;                  // the first of its PCB decals
};

// One item of a library file with where it stands.
struct LogicLibraryItem {
    QString library;          // the library's name
    QString path;             // its file
    PadsLibraryItemText text; // its lines and its first line in the file
};

// The library part-type header "name decals units family attributes gates signal-pins
// alphanumeric-pins flags" with its lines becomes "name family gates signal-pins 0 0", its time
// stamp, its gate blocks and pin lines as they stand. The entry is read by the part-type file's
// grammar (an empty decal field included); an entry that does not read gives no lines.
QStringList LibraryPartTypeToDesign(const QStringList& entry);

class LogicLibraryParts {
public:
    LogicLibraryParts() = default;
    // The libraries' files of the version word ("9" or "07").
    LogicLibraryParts(const QList<SimLibraryRow>& rows, const QString& versionWord);

    // The part type from the first library holding it, with the CAE decals of its gates (each
    // from the first library holding that decal). 9 when no library holds the part type, or one
    // of its decals is in none and the design does not have it either. 5 naming the file and the
    // line when a library file on the way does not read, or when one of the part type's
    // attribute values runs over several lines, which a part of a design cannot hold.
    PadsResult<LogicLibraryPartType> Find(const QString& partType, const LogicDesign* design = nullptr) const;

    // The first item of the kind and name (ignoring case) in the libraries, in search order. 9
    // when no library holds it; a library file that is there but does not read is its status (5
    // naming the file and the line): a damaged library is not passed over unseen.
    PadsResult<LogicLibraryItem> FindItem(PadsLibraryItemKind kind, const QString& name) const;

private:
    QString m_versionWord;
    QList<QPair<QString, QString>> m_libraries; // name, full name
};

// Makes sure the design holds the part type: a part type it lacks is copied in from the
// libraries with the CAE decals it lacks. The value is the part type's index in the design; 9
// when neither the design nor a library holds it (or one of its decals).
PadsResult<int> EnsureDesignPartType(LogicDesign& design, const QString& partType, const LogicLibraryParts& libraries);

// The attributes and "PCB DECAL" a component of the part type gets: a library entry's, else those
// of the design's first component of that part type; nothing when neither has them.
void PartTypeDefaults(const LogicDesign& design, const QString& partType, const LogicLibraryParts& libraries,
                      QList<LogicNameValue>& attributes, QString& pcbDecal);

} // namespace korvane
