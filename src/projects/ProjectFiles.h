#pragma once
// The files recorded with a stored design version (QX_MG_Project_files_tbl): the design file
// each save records, and the files users add in the project information window. Only names,
// dates and users are stored; the files stay where they are.
//
// A file is recorded by its name relative to the version's folder when it lies in that folder
// ("b.sch" for a folder given with its separator, "/b.sch" for one given without), and by its
// whole path otherwise, so that a name read back always leads to the file: join the folder and a
// relative name, take an absolute name as it is. Names compare without regard to case, as the
// column folds case; the first row (lowest rowid) of a name counts.

#include "database/SqlHelpers.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace korvane {

// One file being recorded: its relative name and its last change (null, the zero date, until
// read).
struct ProjectFileRec {
    QString FileName;
    QDateTime Date;
};

// The name a path is recorded under for that folder.
QString ProjectFileName(const QString& path, const QString& folder);

// Records every path under the version, in list order: a new row, or the first row of that name
// with the date and the login user (strCurUser) renewed. True when all were recorded; at the
// first failure the box "Error <n> <description> in function 'ExtractAndSaveFileData'." is
// shown and the result is false, the paths before it recorded.
bool ExtractAndSaveFileData(qint32 designId, const QStringList& paths, const QString& folder);

// Sets the record's Date to the file's last change when the file exists; a missing file leaves
// it as it was. True unless reading failed.
bool ReadFileData(const QString& path, ProjectFileRec& record);

// Removes the first row of (designId, fileName). True unless the back end failed; a name without
// a row changes nothing. Shows nothing.
bool DeleteProjectFileEntry(qint32 designId, const QString& fileName);

// The file a recorded name stands for in the home folder: the folder joined with the name (one
// leading separator of the name dropped); when that file does not exist and the name is an
// absolute path ("/...", "X:\...", "\\...") of an existing file, the name as it is.
QString ProjectFilePath(const QString& homeFolder, const QString& name);

// True when version designId has a row for the file name (the name's case ignored, as the column
// does); false on an error.
bool IsFileInProjectList(qint32 designId, const QString& fileName);

// The check-out state of the file's row of that home folder, read on `db`: true when the row
// exists and its CheckedOut is set, with `outUser` its ByWhom. A row with an empty or other
// FolderName never matches.
bool GetFileCheckOutState(const QSqlDatabase& db, qint32 designId, const QString& fileName, const QString& homeFolder,
                          QString& outUser);

// Writes one column ("CheckedOut" or "ByWhom") of the first row of (designId, fileName): the
// Boolean when `useBool`, else the text. A name without a row writes nothing. False only on a
// database error or a column the table does not have.
bool SetProjectFileValue(qint32 designId, const QString& fileName, bool boolValue, const QString& textValue,
                         const QString& column, bool useBool);

// The store's date text: ISO "yyyy-MM-ddTHH:mm:ss" to the second; a null date is the zero date
// (day 0 of the common date converter).
QString StoreDateText(const QDateTime& moment);

namespace detail {
// ExtractAndSaveFileData without its box, for callers that run it inside their own transaction
// and show the box once the transaction has ended: false with `boxText` set.
bool RecordProjectFiles(const QSqlDatabase& db, qint32 designId, const QStringList& paths, const QString& folder,
                        QString& boxText);
} // namespace detail

} // namespace korvane
