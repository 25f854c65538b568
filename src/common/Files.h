#pragma once
// Files and folders: existence, dates, sizes, read-only state, delete, copy, open with the default
// program, and the dated folder listing.
//
// Two existence tests are in use, and they differ on purpose:
// - the file test (FileExists, FolderExists, GetTimeStampOfFile, GetDesignFileDate) sees every
//   file, hidden ones included;
// - the directory-search test (GetFileDateFso, GetFileSizeIfExists, DeleteFileIfExists) sees only
//   regular files that are not hidden (dot-files are hidden); folders count as absent, and a
//   pattern with "*" or "?" counts as present when such a file in its folder matches it.
//
// Paths may use "\" or "/" as separators; both are taken as "/". A date of 0 is a null QDateTime.
// File dates are local time to the second, the resolution the library time stamps are stored in.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

class QFileDevice;

namespace korvane {

// A failed file operation as the error boxes name it: a number (the classic run-time numbers: 9
// subscript out of range, 53 file not found, 57 device I/O error, 70 permission denied, 75
// path/file access error, 76 path not found) and a description.
struct FileFailure {
    int number = 0;
    QString description;
};

FileFailure FailureFromErrno(int err);
FileFailure FailureOf(const QFileDevice& file);

// The path with every "\" turned into "/".
QString ToLocalPath(const QString& path);

// True only for an existing file: a folder, an empty text or a pattern gives false.
bool FileExists(const QString& path);
// True when both paths name the same existing file (symbolic links followed).
bool IsSameFile(const QString& a, const QString& b);
// True for an existing folder; false for an empty text, a missing folder or a file.
bool FolderExists(const QString& path);
// Makes the folder, whose parent must exist. False, with no message, when the folder exists
// already or cannot be made.
bool CreateFolderFso(const QString& path);
// Makes the folder and every missing folder above it. True when the folder exists afterwards (also
// when it was there already); false, with no message, for an empty text, a path through a file or
// a folder that cannot be made.
bool CreateFolderWithParents(const QString& path);

// Directory-search test: the file's last-modified date, else 0.
QDateTime GetFileDateFso(const QString& path);
// Directory-search test: the file's size in bytes, else 0. 64-bit: back ends pass 2 GiB.
qint64 GetFileSizeIfExists(const QString& path);
// The size of the file at the path, without the directory-search test; a missing file gives 0
// with *ok false.
qint64 GetFileSizeFso(const QString& path, bool* ok = nullptr);

// The last-modified date of a library file; 0 for an empty path or a missing file. A failure to
// read the date asks OK/Cancel; Cancel ends the process at once.
QDateTime GetTimeStampOfFile(const QString& path);
// The last-modified date of a design file, which may lie on a network share; 0 when it does not
// exist. An unreachable share shows "Design Path is unreachable", another failure its number and
// description; the result is then 0.
QDateTime GetDesignFileDate(const QString& path);

// True when the owner may not write the file (the owner-write bit is clear); false when missing.
bool IsFileReadOnly(const QString& path);
// Clears the read-only mark of the file at `path` (nothing is done to a file without one, or
// where there is none), so that a successor may be written over it; `made` tells whether it had
// one. False when the mark stays.
bool MakeFileWritable(const QString& path, bool* made = nullptr);
// Directory-search test; a file found is made writable and deleted. True when nothing failed,
// including when there was nothing to delete; false for a pattern that matches a file.
bool DeleteFileIfExists(const QString& path);
// Directory-search test, as DeleteFileIfExists, with nothing changed: true when a file written
// beside the one found may be renamed over it (its folder takes a new file, and the file is
// writable or the user's own, whose read-only bit the user may clear), and when nothing is found;
// false for a pattern that matches a file. Replacing instead of deleting first keeps the old file
// until its successor is written whole.
bool FileCanBeReplaced(const QString& path);
// Copies source to target, keeping the source's modification time and permissions. False for a
// blank source or target, and, unless overwrite, for an existing target, which stays untouched.
// Written by WriteWholeFile: the target appears whole or not at all, unless it had to be written
// in place.
bool CopyFileByApi(const QString& source, const QString& target, bool overwrite);
// Replaces a whole file with what `produce` writes into the device it is given (it answers true
// when all of it was written). The content goes to a temporary file beside the target that is
// renamed over it, so a crash never leaves half a file. When no temporary file can be made or put
// in place there (a folder the user may not create files in, such as a shared PADS INI folder, or
// a name too long for the temporary's) `produce` is called again for the target itself, truncated;
// a target that is no regular file (a device) is always written so. True only when the content
// reached the target whole; a failed write in place may leave the target cut.
bool WriteWholeFile(const QString& path, const std::function<bool(QFileDevice&)>& produce);

// Opens the file with the desktop's default program; nothing for an empty text. Never reports.
void ShellOpenFile(const QString& file);

// Every file of the folder, in name order, with its date as "yyyy.mm.dd HH:MM:SS" (two blanks
// between date and time when an extension is given) and its sort key "yyyymmddHHMMSS". With an
// extension, a file is taken only when the last four characters of its path, lowered, equal the
// extension as given. True when at least one file was listed.
bool GetFolderFilesWithDates(const QString& folder, QStringList& names, const QString& extension,
                             QStringList& dates, QStringList& sortKeys);

} // namespace korvane
