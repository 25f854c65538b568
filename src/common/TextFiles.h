#pragma once
// Plain-text files as line lists: PADS ASCII files, PADS INI files, launch scripts, the
// known-database list, reports, message lists, column-width files.
//
// Files are 8-bit text in the code page of common/CodePage (a PADS header's, else the user's). Readers end a line at CR LF, a lone CR or a lone LF; a last
// line without a terminator is read, and a file that ends in a terminator gives no extra empty
// line. Writers end every line with CR LF and replace the whole file through WriteWholeFile (a
// temporary file in the same folder renamed over the target, so a crash never leaves half a file;
// the target itself when no temporary file can be made there).

#include "common/CodePage.h"
#include "common/Files.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// The lines of a text, split at CR LF, CR or LF.
QStringList SplitFileLines(const QString& text);
// The lines as SplitFileLines cuts them, with the end of each line in `lineEnds` ("\r\n", "\r",
// "\n", or empty for a last line without one): the text is the lines joined with their ends.
QStringList SplitLinesKeepingEnds(const QString& text, QStringList& lineEnds);
// The index of the last line holding more than blanks, or -1.
qsizetype LastNonBlankLine(const QStringList& lines);

// The whole file decoded; false (with the failure when asked) when it could not be read.
bool ReadAnsiText(const QString& path, QString& text, FileFailure* failure = nullptr);
// The code page the file reads in (PageOfFileText of its text); no file's for one that cannot be read.
FileTextPage FileTextPageOf(const QString& path);
// Replaces the file with the encoded text (WriteWholeFile); false when any of it failed, with the
// failure when asked: 76 "Path not found" when the folder is missing, else 75 "Path/File access
// error" (a folder at the path, no permission, a failed write). A character the file's code page
// cannot hold refuses the write before the file is touched: number 0 with the message naming the
// character, the line and the file as the failure, or, when no failure is asked, that message in a
// box. Every writer below goes through it.
bool WriteAnsiText(const QString& path, const QString& text, FileFailure* failure = nullptr);

// The lines of the file; an empty list, and no box, when nothing exists at the path. A read error
// (a folder where the file should be counts as one) shows its box naming `callerTag`, returns the
// lines read so far and sets *readOk false, so that a caller that rewrites the file can leave it
// alone.
QStringList ReadFileToArray(const QString& path, const QString& callerTag, bool* readOk = nullptr);

// Stores the file's lines at lines[count], lines[count + 1], ... of a list the caller has sized,
// advancing count by one per line stored. True when the whole file was stored; false, with no box
// and count unchanged, when it does not exist; false with a box when the list is too small or the
// file cannot be read.
bool ReadFileToFixedArray(QStringList& lines, int& count, const QString& path);

// One number per line, in the default locale's notation, blanks around it ignored. False, with no
// box, when the file is missing, cannot be read, is empty, or holds a line that is not a number.
bool ReadFileToDblArray(const QString& path, QList<double>& numbers);

// The lines of the file with no existence test; *ok false when it could not be read.
QStringList ReadTextFileToArray(const QString& path, bool* ok = nullptr);

// Each line followed by CR LF. An empty list leaves an empty file and gives false.
bool WriteArrayToFile(const QStringList& lines, const QString& path);
// The lines joined with CR LF, plus a final CR LF, as the whole content: the same bytes as
// WriteArrayToFile.
bool WriteLinesToFile(const QStringList& lines, const QString& path);
// One number per line, in the default locale's notation, in a form that ReadFileToDblArray reads
// back to the same number. An empty list leaves an empty file and gives false.
bool WriteDblArrayToFile(const QList<double>& numbers, const QString& path);
// One number per line as the classic print statement wrote it: a blank before a number that is not
// negative, and a blank after every number. An empty list leaves an empty file and gives false.
bool WritePairsToFile(const QList<double>& numbers, const QString& path);

// The value of `key` in the lines of an INI file. From the second line on, the first line that
// begins, after leading blanks, with key + "=" (case-sensitive) gives everything after its first
// "=", less one trailing "\" or "/". No such line gives "". Fewer than two lines show
// "Error in function PickIniValue" and give "".
QString PickIniValue(const QStringList& lines, const QString& key);

} // namespace korvane
