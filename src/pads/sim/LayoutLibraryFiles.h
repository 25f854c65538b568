#pragma once
// Part types and PCB decals of the Layout libraries as a board takes them in: the library files of
// the store are read, the first library of the list that holds the item gives it, and a part type
// is written in the grammar of a board file.

#include "pads/PadsStatus.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvane {

struct SimLibraryRow;

// A library part-type entry as a "*PARTTYPE*" entry of a board: the header "name decals units
// family gates signal-pins pin-names flags ECO", the gates as "G" lines with their pins six to a
// line, the signal pins as they stand. A board reads the entry by its header's counts: the
// signal-pin count is that of the lines written, the pin-name count 0 (the library's alphanumeric
// pin lines are not carried over).
QStringList LibraryPartTypeToBoard(const QStringList& entry);

// The attribute lines of a library part-type entry (the count of its header's word 5, after the
// time stamp) as name and value; a board keeps them in the part type's "PARTTYPE" block.
QList<QPair<QString, QString>> LibraryPartTypeAttributes(const QStringList& entry);

struct LayoutLibraryItem {
    QString library; // the library's name
    QStringList lines;
    QList<QPair<QString, QString>> attributes; // of a part type: name, value
};

class LayoutLibraryLookup {
public:
    LayoutLibraryLookup() = default;
    // The libraries' files of the version word ("9" or "07").
    LayoutLibraryLookup(const QList<SimLibraryRow>& rows, const QString& versionWord);

    // The part type's entry (in board grammar) from the first library holding it.
    bool FindPartType(const QString& name, LayoutLibraryItem& item) const;
    // The decal's entry as the library writes it.
    bool FindDecal(const QString& name, LayoutLibraryItem& item) const;

private:
    struct FileIndex;
    bool Find(const QString& extension, const QString& name, LayoutLibraryItem& item) const;
    QString m_versionWord;
    QList<QPair<QString, QString>> m_libraries; // name, full name
    // Each library file read once for the lookup's life, with the first place of each name
    // (folded); null for a file that did not read.
    mutable QHash<QString, std::shared_ptr<const FileIndex>> m_files;
};

} // namespace korvane
