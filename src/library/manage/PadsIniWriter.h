#pragma once
// Writing a library search list and the logic families back into PADS: "powerlogic.ini" and
// "powerpcb.ini" together. Each file keeps every line outside the logic-family block, the library
// rows and the Synchronize row, in place; those are replaced. Both files are read and checked
// before either is written, so PADS Logic and PADS Layout never search different lists because
// the second file was refused.

#include "pads/PadsLibraryList.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// What the Library Paths window hands the writer: the active list (the one its PadsLibSelect
// names) and the window fields the writer reads.
struct IniWriteSource {
    QList<LibraryRec> libraries;
    bool bShowFromDB = false;     // the logic families come from the back end (else from the INI)
    QStringList DbLogFams;
    QStringList IniLogFams;
    QString IniFilePath;          // powerlogic.ini as the window knows it
    bool IniSynFound = false;
    int IniSynValue = 0;
};

// The three ranges of an INI file copied unchanged, each first and last line index: the head
// (line 0 to the "[Logic_Family_" line), the middle (the "[macros]" line to the "[Library_List]"
// line) and the tail (the first line after the library rows to the last line; empty, with
// first > last, when the rows run to the end of the file).
struct InsertPoints {
    qsizetype headFirst = 0, headLast = -1;
    qsizetype middleFirst = 0, middleLast = -1;
    qsizetype tailFirst = 0, tailLast = -1;
};

// One LIB row per record in list order: Lib<n>="<name>" "<folder with one trailing separator>" YYY.
// One trailing separator of either kind is removed and one is appended by the path rule ("\" when
// the folder holds "\" and no "/", else "/"), so a Windows-form row comes back unchanged.
QStringList ConvertFromPadsLib(const QList<LibraryRec>& list);

// Finds the ranges. `bad` becomes true when "[Logic_Family_", then "[macros]" (any letter case),
// then "[Library_List]" is not found before the last line.
InsertPoints ReadInsertPointsLib(const QStringList& lines, bool& bad);

// The file's lines rebuilt: head, logic families, middle, `rows`, "Synchronize=<n>" when
// IniSynFound, tail. The logic-family lines are the back end's with bShowFromDB (the INI's when
// those are empty), else the INI's; when the chosen list is empty the file keeps its own family
// lines. False, with the lines untouched, when the back end's view has no logic-family lines
// while the file has some.
bool RebuildIniLines(const QStringList& lines, const InsertPoints& points, const QStringList& rows,
                     const IniWriteSource& source, QStringList& rebuilt);

// The outcome of a save: the text for the caller, whether both files were written and which.
struct SaveToInisResult {
    QString text;     // "Lib paths NOT updated.", "No library paths to save in function 'SaveToInis'." or ""
    bool written = false;
    bool cancelled = false;  // the user cancelled at the question of libraries leaving a file
    QStringList files;       // the two files written: PADS Logic's, then PADS Layout's
};

// The libraries an INI file's search list holds now: its LIB rows with a name, in file order,
// without "Empty filename" rows.
QList<LibraryRec> LibrariesOfIniLines(const QStringList& lines);
// The libraries of `current` whose name `written` does not hold. Names are compared without
// letter case, as the file names of a library are.
QList<LibraryRec> LibrariesLeaving(const QList<LibraryRec>& current, const QList<LibraryRec>& written);

// Asks the user to close running PADS applications, writes the active list and the logic families
// into both INI files (in the running Logic's program folder, else IniFilePath and the
// powerpcb.ini beside it) and starts again the applications found running. One list goes into
// both files; when it lacks libraries that a file lists now, the user is asked per file, naming
// the file and those libraries: Yes drops them, No keeps them in that file (after the others),
// Cancel writes neither file. Every refusal (an INI file missing or unreadable, a mark missing, no
// logic families) shows its message and writes neither file.
SaveToInisResult SaveToInis(const QString& caller, const IniWriteSource& source);

} // namespace korvane
