#pragma once
// The library store that the simulated PADS Logic and PADS Layout share: the libraries listed in
// an application's INI, their items, the export and import of items as PADS ASCII, and new
// libraries. A library is a LIB row of the INI's "[Library_List]"; its files are its folder and
// name plus ".pt9", ".pd9", ".ld9", ".ln9" (or the "07" forms), each holding the ASCII library
// text of its kind. Nothing is cached: every call reads the files, so a change made by another
// process is seen at once. Writes of one library, and of one INI, follow one another under a
// lock file beside it.

#include "pads/PadsLibraries.h"
#include "pads/PadsStatus.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace korvane {

// The libraries of an INI file, in search order, their files of the version word ("9" or "07").
std::shared_ptr<IPadsLibraries> LibrariesOfIni(const QString& iniFile, const QString& versionWord);

// Writes the items as an export file of their kind: ".p", ".d", ".c" or ".l" is added after
// `path` unless it ends with it, ended as the items' list says (IPadsLibraryItems::FileEnd). Whole
// or not at all.
PadsStatus ExportLibraryItemsToFile(const QString& path, const IPadsLibraryItems& items, const QString& versionWord);

// Makes the four library files of `path` (folder + name, no extension) holding no items and lists
// the library in the INI when its name is not listed there. `replace` empties existing files;
// otherwise existing files are left as they are.
PadsStatus CreateLibraryFiles(const QString& path, bool replace, const QString& iniFile, const QString& versionWord);

// Appends a LIB row for the library to the INI's "[Library_List]" (the INI and the list are made
// when missing). A name already listed, ignoring case, is left as it is; listed with another
// folder it is refused, as are a name or folder a row cannot hold and an INI that cannot be read
// or written.
PadsStatus AddLibraryRow(const QString& iniFile, const QString& name, const QString& folder);
// The refusal AddLibraryRow would give, found without writing anything.
PadsStatus CheckLibraryRow(const QString& iniFile, const QString& name, const QString& folder);

// A library file to be written from its export.
struct LibraryFileFromExport {
    QString file;
    QStringList lines;
    QString lineBreak;
    bool endLastLine = true;
};
// For each kind whose export file (folder/name + ".p", ".d", ".c", ".l") exists and whose library
// file does not, the library file the export makes: every export read and checked (a cut-off or
// malformed one refuses all), nothing written.
PadsResult<QList<LibraryFileFromExport>> ReadLibraryFilesFromExports(const QString& folder, const QString& name,
                                                                    const QString& versionWord);
// Writes the files under the library's lock; the value is the files written, also when a write
// fails part way.
PadsResult<QStringList> WriteLibraryFiles(const QString& folder, const QString& name,
                                          const QList<LibraryFileFromExport>& files);
// ReadLibraryFilesFromExports, then WriteLibraryFiles: every export is checked before anything is
// written. The value is the library files written.
PadsResult<QStringList> WriteLibraryFilesFromExports(const QString& folder, const QString& name,
                                                     const QString& versionWord);

} // namespace korvane
