#pragma once
// Editing the library search list of the Library Paths window: the entries made from chosen
// library files, their insertion before or after the selected rows, the removal of rows and the
// move of one row. Plain list operations; the window shows the result and tells the user.

#include "pads/PadsLibraryList.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The text up to, not including, its last "."; the text itself when it has none.
QString CutExtension(const QString& text);

// The entries for the files a file dialog returned, split by SplitFileDlgResult: one full path, or
// the folder followed by the names (up to the first empty one). Each entry has LibName = the file
// name without its last extension, Folder with a trailing separator and LibPath = Folder + LibName.
// `chosenFolder` becomes the folder to remember as TWLibLoc ("" when nothing was chosen).
QList<LibraryRec> LibEntriesFromDialog(const QStringList& answer, QString& chosenFolder);

// The index before which "Add" inserts into a list of `count` rows with `selected` rows (ascending):
// "Before selected" before the first selected row, "After selected" after the last one; with no
// selection "Before" at the top and "After" at the end.
int InsertIndex(const QList<int>& selected, int count, bool after);

// Inserts the new entries before `index` (clamped to the list), keeping their order. An entry whose
// LibName equals, ignoring case, that of an entry of the list or of an earlier new entry is dropped;
// the result is the dropped names, each followed by one blank ("" when none). IsNew is set on the
// entries inserted.
QString InsertLibs(QList<LibraryRec> newEntries, QList<LibraryRec>& list, int index, const QString& caller);

// Drops the entries at the selected rows; rows beyond the end are ignored.
void RemoveFrPadsLib(const QList<int>& selected, QList<LibraryRec>& list, const QString& caller);

// Swaps the entry at `row` with the one above (up) or below; false, with the list unchanged, when
// there is none. `row` becomes the moved entry's new row.
bool MoveInList(QList<LibraryRec>& list, int& row, bool up);

} // namespace korvane
