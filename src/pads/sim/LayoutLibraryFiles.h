#pragma once
// Part types and PCB decals of the Layout libraries as a board takes them in: the library's ".p"
// and ".d" files (the library's full name plus the extension) are read, the first library of the
// list that holds the item gives it, and its entry is written in the grammar of a board file.

#include "pads/PadsStatus.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

struct SimLibraryRow;

// The entries of a library file: runs of lines between empty lines, the file's header and any
// "*"-line left out. Empty when the file cannot be read.
QList<QStringList> ReadLibraryEntries(const QString& path);

// A library part-type entry as a "*PARTTYPE*" entry of a board: the header "name decals units
// family gates signal-pins pin-names flags ECO", the gates as "G" lines with their pins six to a
// line, the signal pins as they stand.
QStringList LibraryPartTypeToBoard(const QStringList& entry);

struct LayoutLibraryItem {
    QString library; // the library's name
    QStringList lines;
};

class LayoutLibraryLookup {
public:
    LayoutLibraryLookup() = default;
    explicit LayoutLibraryLookup(const QList<SimLibraryRow>& rows);

    // The part type's entry (in board grammar) from the first library holding it.
    bool FindPartType(const QString& name, LayoutLibraryItem& item) const;
    // The decal's entry as the library writes it.
    bool FindDecal(const QString& name, LayoutLibraryItem& item) const;

private:
    bool Find(const QString& extension, const QString& name, LayoutLibraryItem& item) const;
    QList<QPair<QString, QString>> m_libraries; // name, full name
};

} // namespace korvane
