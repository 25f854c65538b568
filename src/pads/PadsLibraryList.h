#pragma once
// The library search list of a PADS INI file ("powerlogic.ini", "powerpcb.ini"): the rows of its
// "[Library_List]" block and what one row says. The simulated session and library management read
// the rows with these same functions, so both see the same list.
//
//   [Library_List]
//   Lib1="common" "C:\Libs\" YYY
//   Lib2=mylib "/srv/libs/" YNN
//   Synchronize=3

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace korvane {

// One entry of a library search list.
struct LibraryRec {
    QString LibPath;   // Folder joined with LibName: the library's files without their extension
    QString Folder;    // as written in the row, normally ending with its separator
    QString LibName;
    QString NameKey;   // LibName again; the Library Paths window compares records by it
    QDateTime FileDate; // the time of the library's part-type (or decal) file; null when not read
    bool IsNew = false;
    bool SynFlag = false; // the record stands for the block's SYN row
    int SynValue = 0;
};

// The LIB and SYN rows of the block, in file order: the rows after the first line whose first 14
// characters are exactly "[Library_List]", up to the first row that is neither (an empty line, a
// section line). Rows are recognised by their first three characters in any letter case. The
// block may run to the file's last line, which is then read too.
QStringList GetLibraryListRows(const QStringList& lines);

// One row: a LIB row gives LibPath, Folder, LibName and NameKey; a SYN row SynFlag and SynValue;
// any other row an empty record.
LibraryRec PickLibNameFrRow(const QString& row);
// True when the character right after the row's first "=" is a double quote.
bool HasQuoteAt(const QString& row);
// The library name: between the quotes after "=" (blanks trimmed), or unquoted up to the first
// blank after "=".
QString GetLibNameFrRow(const QString& row);
// The folder between the next pair of quotes after the name, as written; its closing quote is
// sought from the folder's second character on. Empty when a quote is missing.
QString GetLibFolderFrRow(const QString& row);
// The whole number between the row's first "=" and the next "=" or its end; 0 without "=" or
// for a text that is no number.
int GetSynValue(const QString& row);

} // namespace korvane
