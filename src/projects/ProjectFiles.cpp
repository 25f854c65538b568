/*
 * Keeps the list of files that belong to a stored version, as rows of QX_MG_Project_files_tbl
 * found by DesignID and FileName. Recording shortens a path with ProjectFileName, and the later
 * lookups, updates and deletes need that same shortened name; ProjectFilePath leads back from a
 * stored name to a path. Where several rows match, the functions that change an entry take the one
 * with the lowest rowid. The recording itself lies in detail::RecordProjectFiles, which takes its
 * connection as a parameter and returns the error text, while ExtractAndSaveFileData adds the
 * message box.
 */
#include "projects/ProjectFiles.h"

#include "common/DayCount.h"
#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "database/Backend.h"
#include "database/Users.h"

#include <QFileInfo>
#include <QSqlQuery>

namespace korvane {

namespace {

bool IsSeparator(QChar c) { return c == u'/' || c == u'\\'; }

// Both separators alike: "\" is read as "/".
QString Unified(const QString& path)
{
    QString out = path;
    out.replace(u'\\', u'/');
    return out;
}

QString ErrorBoxText(const DbError& e)
{
    return QStringLiteral("Error ") + QString::number(e.number) + QLatin1Char(' ') + e.description +
           QStringLiteral(" in function 'ExtractAndSaveFileData'.");
}

// Accepts "/x", a name beginning with two backslashes, and a drive letter with colon and separator
// such as "C:/x". "C:x" and a name with a single leading backslash do not count.
bool IsAbsoluteName(const QString& name)
{
    return name.startsWith(u'/') || name.startsWith(QStringLiteral("\\\\")) ||
           (name.size() > 2 && name.at(0).isLetter() && name.at(1) == u':' && IsSeparator(name.at(2)));
}

} // namespace

QString ProjectFilePath(const QString& homeFolder, const QString& name)
{
    const QString joined = ConcatFolderAndFile(homeFolder, name);
    // The joined path is tried first because a stored name can begin with "/" and so look absolute
    // although it belongs under the home folder. When neither file exists the joined path is
    // returned, so a result does not prove that the file is there.
    if (!FileExists(joined) && IsAbsoluteName(name) && FileExists(name))
        return name;
    return joined;
}

// A failed query also gives false, so the answer does not tell "not listed" from "could not be
// read".
bool IsFileInProjectList(qint32 designId, const QString& fileName)
{
    DbError err;
    bool found = false;
    QueryScalar(adoConn(), QStringLiteral("SELECT 1 FROM QX_MG_Project_files_tbl WHERE DesignID = :id AND FileName = :name"),
                {{QStringLiteral(":id"), designId}, {QStringLiteral(":name"), fileName}}, &found, &err);
    return found && !err.IsSet();
}

// False stands for three cases: the query failed, no row matched, or the file is not checked out,
// a Null flag included. `outUser` is set only with true. The folder must match here as well,
// unlike in the other lookups by name.
bool GetFileCheckOutState(const QSqlDatabase& db, qint32 designId, const QString& fileName, const QString& homeFolder,
                          QString& outUser)
{
    QSqlQuery q(db);
    if (!RunQuery(q,
                  QStringLiteral("SELECT CheckedOut, ByWhom FROM QX_MG_Project_files_tbl WHERE DesignID = :id AND "
                                 "FileName = :name AND FolderName = :folder ORDER BY rowid LIMIT 1"),
                  {{QStringLiteral(":id"), designId}, {QStringLiteral(":name"), fileName},
                   {QStringLiteral(":folder"), homeFolder}}) ||
        !q.next())
        return false;
    if (q.value(0).toLongLong() == 0)
        return false;
    outUser = q.value(1).toString();
    return true;
}

bool SetProjectFileValue(qint32 designId, const QString& fileName, bool boolValue, const QString& textValue,
                         const QString& column, bool useBool)
{
    QStringList columns;
    // A column name cannot be bound as a value, so it is accepted only when the table has such a
    // column, and is quoted before it goes into the statement.
    if (!ColumnNames(adoConn(), QStringLiteral("QX_MG_Project_files_tbl"), columns) ||
        !columns.contains(column, Qt::CaseInsensitive))
        return false;
    // `useBool` chooses which of the two values is stored, true as 1 and false as 0; the other one
    // is ignored.
    return RunStatement(adoConn(),
                        QStringLiteral("UPDATE QX_MG_Project_files_tbl SET ") + QuoteIdent(column) +
                            QStringLiteral(" = :value WHERE rowid = (SELECT rowid FROM QX_MG_Project_files_tbl WHERE "
                                           "DesignID = :id AND FileName = :name ORDER BY rowid LIMIT 1)"),
                        {{QStringLiteral(":value"), useBool ? QVariant(boolValue ? 1 : 0) : QVariant(textValue)},
                         {QStringLiteral(":id"), designId},
                         {QStringLiteral(":name"), fileName}});
}

// An invalid moment, as for a file that was not found, is stored as day 0 of the day count, so the
// column gets a readable date in that case too.
QString StoreDateText(const QDateTime& moment)
{
    const QDateTime value = moment.isValid() ? moment : DateTimeFromDayCount(0);
    return value.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
}

QString ProjectFileName(const QString& path, const QString& folder)
{
    const QString p = Unified(path);
    const QString f = Unified(folder);
    // The folder is cut only from a path that lies in it: the path goes on with a separator
    // right after the folder's text, or the folder text ends with one.
    if (f.isEmpty() || !p.startsWith(f) || p.size() == f.size())
        return path;
    // Keeps "C:/Project2/a.sch" whole for the folder "C:/Proj", whose text it merely begins with.
    if (!IsSeparator(f.back()) && !IsSeparator(p.at(f.size())))
        return path;
    // Cuts the original path, not the unified copy, so its own separators stay; the lengths agree
    // because Unified swaps one character for one. The folder "C:/Proj" turns "C:/Proj/a.sch" into
    // "/a.sch", and "C:/Proj/" turns it into "a.sch".
    return path.mid(folder.size());
}

// A missing file is not a failure: the record's Date stays as it was and the result is still true.
bool ReadFileData(const QString& path, ProjectFileRec& record)
{
    if (FileExists(path)) {
        QDateTime modified = QFileInfo(ToLocalPath(path)).lastModified();
        // Drops the milliseconds, which the text from StoreDateText does not hold either.
        modified.setTime(QTime(modified.time().hour(), modified.time().minute(), modified.time().second()));
        record.Date = modified;
    }
    return true;
}

namespace detail {

// Adds or refreshes one entry per path and stops at the first failure. It opens no transaction, so
// the paths before the failing one stay recorded unless the caller holds one and rolls it back.
bool RecordProjectFiles(const QSqlDatabase& db, qint32 designId, const QStringList& paths, const QString& folder,
                        QString& boxText)
{
    for (const QString& path : paths) {
        ProjectFileRec record;
        record.FileName = ProjectFileName(path, folder);
        if (!ReadFileData(path, record))
            return false;
        DbError err;
        bool found = false;
        const QVariant row = QueryScalar(db,
                                         QStringLiteral("SELECT rowid FROM QX_MG_Project_files_tbl WHERE DesignID = :id "
                                                        "AND FileName = :name ORDER BY rowid LIMIT 1"),
                                         {{QStringLiteral(":id"), designId}, {QStringLiteral(":name"), record.FileName}},
                                         &found, &err);
        const QString date = StoreDateText(record.Date);
        // The lookup's error is tested first, since after a failed read `found` could send a
        // listed file to the INSERT. An update changes the date and the user and leaves the other
        // columns alone.
        const bool ok = !err.IsSet() &&
                        (found ? RunStatement(db, QStringLiteral("UPDATE QX_MG_Project_files_tbl SET \"Date\" = :date, "
                                                                 "ByWhom = :who WHERE rowid = :row"),
                                              {{QStringLiteral(":date"), date},
                                               {QStringLiteral(":who"), UserState::strCurUser},
                                               {QStringLiteral(":row"), row}},
                                              &err)
                               : RunStatement(db, QStringLiteral("INSERT INTO QX_MG_Project_files_tbl (DesignID, FileName, "
                                                                 "\"Date\", ByWhom) VALUES (:id, :name, :date, :who)"),
                                              {{QStringLiteral(":id"), designId},
                                               {QStringLiteral(":name"), record.FileName},
                                               {QStringLiteral(":date"), date},
                                               {QStringLiteral(":who"), UserState::strCurUser}},
                                              &err));
        // `err` holds the error of the lookup or of the write, whichever failed.
        if (!ok) {
            boxText = ErrorBoxText(err);
            return false;
        }
    }
    return true;
}

} // namespace detail

bool ExtractAndSaveFileData(qint32 designId, const QStringList& paths, const QString& folder)
{
    QString boxText;
    if (detail::RecordProjectFiles(adoConn(), designId, paths, folder, boxText))
        return true;
    MsgBox(boxText);
    return false;
}

// Removes one row even when the name is listed several times, and leaves the file on disk alone.
bool DeleteProjectFileEntry(qint32 designId, const QString& fileName)
{
    return RunStatement(adoConn(),
                        QStringLiteral("DELETE FROM QX_MG_Project_files_tbl WHERE rowid = (SELECT rowid FROM "
                                       "QX_MG_Project_files_tbl WHERE DesignID = :id AND FileName = :name ORDER BY rowid "
                                       "LIMIT 1)"),
                        {{QStringLiteral(":id"), designId}, {QStringLiteral(":name"), fileName}});
}

} // namespace korvane
