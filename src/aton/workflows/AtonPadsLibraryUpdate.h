#pragma once
// Writes the part types a library comparison changed back into the PADS libraries: per library of
// the list one part-type file "$$$QX_PtypeExport.p" (private temporary folder, Windows-1252, CR
// LF) of its changed part types, imported by the running PADS Logic, else PADS Layout.

#include "common/Records.h"
#include "library/manage/PartTypeWriteBack.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

namespace korvane {

// The refusal of the part-type files for the records a comparison marked Changed, asked before
// the back end changes: "" when the files' code page (the user's; their header names none) holds
// every part-type name, library name, attribute name and value of them, else the refusal naming the
// first text that it cannot hold, its field (the attribute and part type) and the PADS library.
QString AtonPartsRefusedByLibraryFile(const QList<AtonPartRec>& parts);
// The refusal of a record that would move its part type into a library the back end holds under
// another spelling (MoveInOtherCaseText), asked before the back end changes with the records as
// read (`read`) and as a comparison without writing left them (`compared`, the same records in the
// same order, each Changed one in the library it goes into); "" when none would.
QString AtonMoveRefusal(const QList<AtonPartRec>& read, const QList<AtonPartRec>& compared);
// The code page in which those texts go into the part-type files, for the back end's writes of the
// same records (FileTextScope): the update of `source` is refused when it is not the back end's.
FileTextPage AtonPartsTextPage(const QList<AtonPartRec>& parts, const QString& source);

// Writes the records marked Changed into their libraries through the write-back
// (library/manage/PartTypeWriteBack.h, its Aton library files): true when every library took its
// part types, or when neither PADS Logic nor PADS Layout runs (then *imported is false and nothing
// is done). A library that does not take them leaves them in the back end only and the libraries
// after it are written all the same; the result is then false: with the "Library missing from Logic
// path..." box for a library the application lacks, and a line in `failure` (one a library, joined
// by "\n") for one it lists only under another spelling (LibraryListedInOtherCase), one it does not
// give, or an import it refused: "Failed to update library "<L>" with data from file "<source>",
// error <n> <description>" (the temporary file of a refused import stays until the next library's
// replaces it). A read of the back end or a write of the temporary file that fails, and time stamps
// the back end refused, write no library more. Changed part types that the export does not find
// are left out of the file and listed in *notExported. `outcome` gets the write-back's result: what
// became of each changed record (in their order), those left in the back end only and those gone.
bool UpdatePadsLibraryFromParttypes(const QList<AtonPartRec>& parts, const QStringList& libraries, IProgress* progress,
                                    QString& failure, const QString& sourceFile, bool* imported = nullptr,
                                    QStringList* notExported = nullptr, WriteBackResult* outcome = nullptr);

} // namespace korvane
