#pragma once
// The libraries of a PADS application: the LIB rows of its INI's "[Library_List]" in search
// order, each a set of PADS ASCII library files (part types, PCB decals, CAE decals, lines).

#include "pads/PadsCollection.h"
#include "pads/PadsStatus.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvane {

// The numbers PADS gives the kinds of library item.
enum class PadsLibraryItemKind : int { PartTypes = 0, PcbDecals = 1, CaeDecals = 2, Lines = 3 };

class IPadsLibraryItem {
public:
    virtual ~IPadsLibraryItem() = default;
    virtual QString Name() const = 0;
    virtual PadsLibraryItemKind Kind() const = 0;
    // The date-time of the item's "TIMESTAMP" line; invalid when it has none.
    virtual QDateTime TimeStamp() const = 0;
    // The item's PADS ASCII lines as its library holds them, header line first.
    virtual QStringList Lines() const = 0;
};

// How a library file ends after its last item: `gap` empty lines (-1: as PADS writes them, two
// after items and one in a file without), then its "*END*" line as written and whatever follows it
// (`lines`; empty: "*END*" alone, as PADS writes it), the last line with its line end or, as some
// generators leave it, without. Library generators write a "*REMARK*" line and a data line of
// their own after "*END*"; a file read and written again keeps them.
struct PadsLibraryFileEnd {
    int gap = -1;
    QStringList lines;
    bool lastLineEnded = true;
};

class IPadsLibraryItems : public IPadsCollection<IPadsLibraryItem> {
public:
    virtual PadsLibraryItemKind Kind() const = 0;
    // The line end of the file the items were read from: an export of them is written with it.
    virtual QString LineBreak() const { return QStringLiteral("\r\n"); }
    // How the file the items were read from ends, when the list holds all of the items of a library
    // generator's file (lines after its "*END*"): an export of them ends alike. Otherwise, and by
    // default, as PADS ends its exports.
    virtual PadsLibraryFileEnd FileEnd() const { return {}; }
};

class IPadsLibrary {
public:
    virtual ~IPadsLibrary() = default;
    // The LIB row's name.
    virtual QString Name() const = 0;
    // Folder + name: the library's files are this plus their extensions.
    virtual QString fullName() const = 0;
    // Filter "" or "*" gives every item, any other text the one item of that name (ignoring case).
    virtual std::shared_ptr<IPadsLibraryItems> GetLibraryItems(PadsLibraryItemKind kind,
                                                               const QString& filter) const = 0;
    // Why the last GetLibraryItems gave null (a malformed file names its file and line); success
    // when the application tells nothing more.
    virtual PadsStatus LastItemsStatus() const { return PadsStatus::Success(); }
    // Imports the items of an exported library file (its kind from its header). Flag 1 replaces
    // items of the same name in place and appends the new ones; other flags add new ones only.
    // The value is the names imported.
    virtual PadsResult<QStringList> Import(const QString& path, int flag) = 0;
    PadsResult<QStringList> ImportLibraryItems2(const QString& path, int flag) { return Import(path, flag); }
};

class IPadsLibraries : public IPadsCollection<IPadsLibrary> {};

} // namespace korvane
