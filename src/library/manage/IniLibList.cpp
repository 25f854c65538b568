/*
 * Turns the library rows of PADS INI lines into records with file dates, and reads the back end's
 * copy of that list from the preferences. ReadLibListFrIni and GetLibPFrINI both lead to
 * PickLibPathsFrIni, which finds each library's file through LibraryFileOf and then hands on the
 * missing ones. Two fields of CurrentRun() are shared between calls: the version word, which
 * LibraryFileOf may fill, and the libraries last noted as missing. A result or a notice can
 * therefore depend on earlier calls.
 */
#include "library/manage/IniLibList.h"

#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "database/Preferences.h"
#include "pads/PadsLibraryText.h"
#include "pads/PadsRoot.h"

#include <algorithm>

namespace korvane {

namespace {

// True when the library has a file of any kind: a library of decals only needs no part-type file,
// and one of part types only no decal file. Without the run's version word both words count.
bool LibraryHasAnyFile(const QString& libPath)
{
    const QString& word = CurrentRun().strLibExtension;
    const QStringList words = word.isEmpty() ? QStringList{QStringLiteral("9"), QStringLiteral("07")} : QStringList{word};
    for (const PadsLibraryItemKind kind : {PadsLibraryItemKind::PartTypes, PadsLibraryItemKind::PcbDecals,
                                           PadsLibraryItemKind::CaeDecals, PadsLibraryItemKind::Lines})
        for (const QString& w : words)
            if (FileExists(libPath + LibraryFileExtension(kind, w)))
                return true;
    return false;
}

// The library a missing file stands for: the file without its kind's extension, so that the
// part-type and the decal file of one library are one library missing.
QString LibraryOfFile(const QString& file)
{
    // A dot counts only after the last separator: "C:\lib.v2\ttl.pt9" becomes "C:\lib.v2\ttl",
    // while "C:\lib.v2\ttl" stays whole because its only dot belongs to a folder.
    const qsizetype dot = file.lastIndexOf(u'.');
    const qsizetype separator = std::max(file.lastIndexOf(u'/'), file.lastIndexOf(u'\\'));
    return dot > separator ? file.left(dot) : file;
}

} // namespace

void NoteMissingLibraryFiles(const QStringList& missing)
{
    QStringList libraries;
    for (const QString& file : missing)
        libraries << LibraryOfFile(file);
    QStringList& noted = CurrentRun().strMissingLibsNoted;
    // Order matters in this comparison: the same libraries missing in another order count as a
    // change and bring the box up again.
    if (libraries == noted)
        return;
    noted = libraries;
    if (!missing.isEmpty())
        MsgBox(QStringLiteral("Warning! Following library files were not found:") + QStringLiteral("\r\n") +
               missing.join(QStringLiteral("\r\n")));
}

QList<LibFileRec> ReadLibListFrIni(const QString& iniPath, bool logic, bool decals, bool& synFound, int& synValue)
{
    QList<LibFileRec> list;
    const QString tag = QStringLiteral("ReadLibListFrIni,GetLibPFrINIasLibList");
    bool readOk = true;
    const QStringList lines = ReadFileToArray(iniPath, tag, &readOk);
    if (!readOk) {
        MsgBox(QStringLiteral("Could not read ini file from '") + iniPath + u'\'', MsgButtons::OK,
               QStringLiteral("Error in reading ini file"));
        return list;
    }
    // No list is passed for the missing files, so this call can itself show the notice about them.
    for (const LibraryRec& rec : PickLibPathsFrIni(lines, tag, logic, decals, synFound, synValue)) {
        if (rec.SynFlag)
            continue;
        list << LibFileRec{rec.LibPath, rec.LibName, rec.FileDate, {}};
    }
    return list;
}

QList<LibraryRec> GetLibPFrINI(const QStringList& lines, const QString& caller, bool logic, bool decals,
                               bool& synFound, int& synValue, QStringList* missing)
{
    return PickLibPathsFrIni(lines, caller + QStringLiteral(",GetLibPFrINI"), logic, decals, synFound, synValue, missing);
}

QString LibraryFileOf(const QString& libPath, bool decals)
{
    // For "C:\lib\ttl" with decals the stem is "C:\lib\ttl.pd", and the version word "9" completes
    // it to "C:\lib\ttl.pd9".
    const QString stem = libPath + (decals ? QStringLiteral(".pd") : QStringLiteral(".pt"));
    // Held by reference, so the assignment below changes the run's own word. While the session
    // gives none, the word stays empty and the next call asks again.
    QString& word = CurrentRun().strLibExtension;
    if (word.isEmpty())
        word = LibExtensionForSession(word);
    if (!word.isEmpty())
        return stem + word;
    // No PADS known to this run yet: the file on disk tells its version word.
    for (const QString& candidate : {QStringLiteral("9"), QStringLiteral("07")})
        if (FileExists(stem + candidate))
            return stem + candidate;
    return stem + QStringLiteral("9");
}

QList<LibraryRec> PickLibPathsFrIni(const QStringList& lines, const QString& /*tag*/, bool /*logic*/, bool decals,
                                    bool& synFound, int& synValue, QStringList* missingOut)
{
    QList<LibraryRec> result;
    for (const QString& row : GetLibraryListRows(lines)) {
        const LibraryRec rec = PickLibNameFrRow(row);
        if (rec.LibName == QLatin1String("Empty filename"))
            continue;
        if (rec.SynFlag) {
            // Neither output is reset when there is no such row, so the caller has to initialise
            // both before the call.
            synFound = true;
            synValue = rec.SynValue;
            continue;
        }
        result << rec;
    }
    QStringList missing;
    // The records are taken by reference because the date is written back into the result.
    for (LibraryRec& rec : result) {
        if (rec.LibName == QLatin1String("con"))
            MsgBox(QStringLiteral("Warning! Library name 'con' is a reserved name. Please use another name.") +
                   QStringLiteral("\r\n") + QStringLiteral("Unexpected errors migh occur."));
        const QString file = LibraryFileOf(rec.LibPath, decals);
        rec.FileDate = GetTimeStampOfFile(file);
        if (rec.FileDate.isNull() && !LibraryHasAnyFile(rec.LibPath))
            missing << file;
    }
    // The caller's list is replaced, not added to, and on this path the run's noted libraries stay
    // untouched.
    if (missingOut)
        *missingOut = missing;
    else
        NoteMissingLibraryFiles(missing);
    return result;
}

QStringList PickLFFrStr(const QStringList& lines, const QString& /*caller*/)
{
    QStringList result;
    const qsizetype last = lines.size() - 1;
    qsizetype start = 1;
    while (start < last && !lines.at(start).contains(QLatin1String("[Logic_Family")))
        ++start;
    // The search also ends here when the heading is absent or the list has fewer than three lines;
    // for an empty list `last` is -1.
    if (start >= last)
        return result;
    qsizetype stop = start + 1;
    while (stop < last && !lines.at(stop).toLower().contains(QLatin1String("[macros]")))
        ++stop;
    // Without a closing "[macros]" line nothing is returned, rather than everything up to the end
    // of the file.
    if (stop >= last || stop == start + 1)
        return result;
    // With the family heading at index 4 and "[macros]" at index 8, the rows 5 to 7 are taken,
    // less the empty ones.
    for (qsizetype i = start + 1; i < stop; ++i)
        if (!lines.at(i).isEmpty())
            result << lines.at(i);
    return result;
}

QStringList GetLogFamFrINI(const QStringList& lines, const QString& caller, QString& iniLibDir)
{
    const QStringList families = PickLFFrStr(lines, caller + QStringLiteral(",GetLogFamFrINI"));
    iniLibDir = PickIniValue(lines, QStringLiteral("LibDir"));
    return families;
}

bool ReadLibPathfrDB(QList<LibraryRec>& recs)
{
    // Emptied before the query, so the caller's earlier records are gone even when the read fails.
    recs.clear();
    DbError err;
    const QStringList values = GetPrefList(QStringLiteral("librarypaths"), &err);
    // The box is what tells a database error from an empty list, as both return false.
    if (err.IsSet()) {
        MsgBox(QStringLiteral("Error in function ReadLibPathfrDB"));
        return false;
    }
    for (const QString& value : values) {
        LibraryRec rec;
        rec.LibPath = value;
        rec.LibName = GetFileNameFrPath(value);
        // The name's length is cut off the end: "C:\lib\ttl" less the three characters of "ttl"
        // leaves "C:\lib\", with its separator.
        rec.Folder = value.left(value.size() - rec.LibName.size());
        rec.NameKey = rec.LibName;
        recs << rec;
    }
    return !recs.isEmpty();
}

void AppendLibraryRec(const LibraryRec& rec, QList<LibraryRec>& list) { list << rec; }

bool IsLibPathInList(const LibraryRec& rec, const QStringList& list) { return list.contains(rec.LibPath); }

} // namespace korvane
