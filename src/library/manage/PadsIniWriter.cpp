#include "library/manage/PadsIniWriter.h"

#include "common/CodePage.h"
#include "common/Files.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/TextFiles.h"
#include "library/manage/PadsRestart.h"

#include <QFile>
#include <QSet>

namespace korvane {

namespace {

bool EndsWithSeparator(const QString& text) { return text.endsWith(u'\\') || text.endsWith(u'/'); }

// The index of the first line from `from` on, before the last line, that `matches`; -1 when the
// search reaches the last line.
template <class Match>
qsizetype FindBeforeLast(const QStringList& lines, qsizetype from, Match matches)
{
    const qsizetype last = lines.size() - 1;
    for (qsizetype i = from; i < last; ++i)
        if (matches(lines.at(i)))
            return i;
    return -1;
}

bool IsLibOrSynRow(const QString& line)
{
    const QString head = line.left(3);
    return head.compare(QLatin1String("LIB"), Qt::CaseInsensitive) == 0 ||
           head.compare(QLatin1String("SYN"), Qt::CaseInsensitive) == 0;
}

// An INI file as read before anything is written: its bytes (put back should the other file's
// write fail), its lines and its ranges.
struct IniFile {
    QString path;
    QByteArray bytes;
    QStringList lines;
    InsertPoints points;
};

QString IniBeside(const QString& folderOf, const QString& name) { return JoinPath(PickPathFromFullFilename(folderOf), name); }

void ShowRunningBox(const PadsRunningState& running)
{
    QString first, third;
    if (running.logicRunning && running.layoutRunning) {
        first = QStringLiteral("Could not update Library paths because Logic and Layout are running.");
        third = QStringLiteral("close Logic and Layout and then click 'Ok' to continue.");
    } else if (running.logicRunning) {
        first = QStringLiteral("Could not update Library paths because Logic is running.");
        third = QStringLiteral("close Logic and then click 'Ok' to continue.");
    } else {
        first = QStringLiteral("Could not update Library paths because Layout is running,");
        third = QStringLiteral("close Layout and then click 'Ok' to continue.");
    }
    MsgBox(first + QStringLiteral("\r\n") + QStringLiteral("Keep this dialog open,") + QStringLiteral("\r\n") + third);
}

// The question asked before `leaving` is dropped from `path`.
QString LeavingQuestion(const QString& path, const QList<LibraryRec>& leaving)
{
    QString text = QStringLiteral("Saving the library list into '") + path
                   + QStringLiteral("' would remove these libraries from that file:");
    for (const LibraryRec& rec : leaving)
        text += QStringLiteral("\n") + rec.LibName + QStringLiteral("  (") + rec.Folder + QLatin1Char(')');
    text += QStringLiteral("\n\n'Yes' to remove them\n'No' to keep them in that file, after the others\n"
                           "'Cancel' to save neither file.");
    return text;
}

} // namespace

QList<LibraryRec> LibrariesOfIniLines(const QStringList& lines)
{
    QList<LibraryRec> libs;
    for (const QString& row : GetLibraryListRows(lines)) {
        const LibraryRec rec = PickLibNameFrRow(row);
        if (rec.SynFlag || rec.LibName.isEmpty() || rec.LibName == QLatin1String("Empty filename"))
            continue;
        libs << rec;
    }
    return libs;
}

QList<LibraryRec> LibrariesLeaving(const QList<LibraryRec>& current, const QList<LibraryRec>& written)
{
    QSet<QString> names;
    for (const LibraryRec& rec : written)
        names.insert(rec.LibName.toCaseFolded());
    QList<LibraryRec> leaving;
    for (const LibraryRec& rec : current) {
        if (!names.contains(rec.LibName.toCaseFolded()))
            leaving << rec;
    }
    return leaving;
}

QStringList ConvertFromPadsLib(const QList<LibraryRec>& list)
{
    QStringList rows;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const LibraryRec& rec = list.at(i);
        // One trailing separator of either kind is replaced by the one the path rule gives.
        QString folder = StripBackslashFromEnd(rec.Folder);
        if (!EndsWithSeparator(folder))
            folder = JoinPath(folder, QString());
        rows << QStringLiteral("Lib%1=\"%2\" \"%3\" YYY").arg(i + 1).arg(rec.LibName, folder);
    }
    return rows;
}

InsertPoints ReadInsertPointsLib(const QStringList& lines, bool& bad)
{
    InsertPoints points;
    bad = true;
    const qsizetype family =
        FindBeforeLast(lines, 1, [](const QString& l) { return l.contains(QLatin1String("[Logic_Family_")); });
    if (family < 0)
        return points;
    const qsizetype macros = FindBeforeLast(lines, family + 1, [](const QString& l) {
        return l.contains(QLatin1String("[macros]"), Qt::CaseInsensitive);
    });
    if (macros < 0)
        return points;
    const qsizetype list =
        FindBeforeLast(lines, macros + 1, [](const QString& l) { return l.contains(QLatin1String("[Library_List]")); });
    if (list < 0)
        return points;
    // The tail starts at the first line after the rows; it may be the last line, and when the rows
    // run to the end of the file the tail is empty.
    qsizetype tail = list + 1;
    while (tail < lines.size()) {
        const QString& l = lines.at(tail);
        if (l.startsWith(QLatin1String("[DIA"), Qt::CaseInsensitive) || l.contains(QLatin1String("[Pin_Decal_List]")) ||
            !IsLibOrSynRow(l))
            break;
        ++tail;
    }
    points.headFirst = 0;
    points.headLast = family;
    points.middleFirst = macros;
    points.middleLast = list;
    points.tailFirst = tail;
    points.tailLast = lines.size() - 1;
    bad = false;
    return points;
}

bool RebuildIniLines(const QStringList& lines, const InsertPoints& points, const QStringList& rows,
                     const IniWriteSource& source, QStringList& rebuilt)
{
    QStringList families = source.bShowFromDB && !source.DbLogFams.isEmpty() ? source.DbLogFams : source.IniLogFams;
    if (families.isEmpty()) {
        // The file's own family lines: the file written may not be the one the lists were read
        // from (a running Logic's folder), and its families are never dropped for want of others.
        QStringList own;
        for (qsizetype i = points.headLast + 1; i < points.middleFirst; ++i)
            if (!lines.at(i).isEmpty())
                own << lines.at(i);
        // The back end's view refuses to drop them; with no family lines anywhere there is
        // nothing to lose and the library list is written.
        if (!own.isEmpty() && source.bShowFromDB)
            return false;
        families = own;
    }
    rebuilt = lines.mid(points.headFirst, points.headLast - points.headFirst + 1);
    rebuilt << families;
    rebuilt << lines.mid(points.middleFirst, points.middleLast - points.middleFirst + 1);
    rebuilt << rows;
    if (source.IniSynFound)
        rebuilt << QStringLiteral("Synchronize=") + QString::number(source.IniSynValue);
    if (points.tailFirst <= points.tailLast)
        rebuilt << lines.mid(points.tailFirst, points.tailLast - points.tailFirst + 1);
    return true;
}

SaveToInisResult SaveToInis(const QString& caller, const IniWriteSource& source)
{
    SaveToInisResult result;
    PadsRunningState running;
    IsPADSRunning(running);
    if (running.logicRunning || running.layoutRunning)
        ShowRunningBox(running);

    QList<IniFile> files(2);
    if (running.logicRunning) {
        files[0].path = IniBeside(running.logicExe, QStringLiteral("powerlogic.ini"));
        files[1].path = IniBeside(running.logicExe, QStringLiteral("powerpcb.ini"));
    } else {
        files[0].path = source.IniFilePath;
        files[1].path = IniBeside(source.IniFilePath, QStringLiteral("powerpcb.ini"));
        if (source.IniFilePath.isEmpty() || !FileExists(files[0].path) || !FileExists(files[1].path)) {
            MsgBox(QStringLiteral("Could not find ini files. Please launch Logic and retry."));
            result.text = QStringLiteral("Lib paths NOT updated.");
            return result;
        }
    }

    // Both files are read and their ranges found before either is written.
    for (IniFile& file : files) {
        bool readOk = true;
        file.lines = ReadFileToArray(file.path, caller + QStringLiteral("SaveToInis"), &readOk);
        if (!readOk || file.lines.isEmpty()) {
            MsgBox(QStringLiteral("Could not find ini file ") + file.path, MsgButtons::OK, QStringLiteral("Problem:"));
            return result;
        }
        QFile raw(ToLocalPath(file.path));
        if (raw.open(QIODevice::ReadOnly))
            file.bytes = raw.readAll();
        bool bad = false;
        file.points = ReadInsertPointsLib(file.lines, bad);
        if (bad) {
            MsgBox(QStringLiteral("Corrupted ini file. Could not update. Please restore and retry."));
            return result;
        }
    }

    if (source.libraries.isEmpty()) {
        result.text = QStringLiteral("No library paths to save in function 'SaveToInis'.");
        LaunchPADS(running);
        return result;
    }

    // One list goes into both files; a library it lacks that a file lists now (PADS Layout's own
    // decal libraries, say) leaves that file only when the user says so.
    QList<QList<LibraryRec>> lists(files.size(), source.libraries);
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QList<LibraryRec> leaving = LibrariesLeaving(LibrariesOfIniLines(files[i].lines), source.libraries);
        if (leaving.isEmpty())
            continue;
        const MsgAnswer answer = MsgBox(LeavingQuestion(files[i].path, leaving), MsgButtons::YesNoCancel,
                                        QStringLiteral("Library Paths"));
        // Only Yes drops them and only No keeps them; any other answer (Cancel, the box closed) writes nothing.
        if (answer == MsgAnswer::No) {
            lists[i] << leaving;
        } else if (answer != MsgAnswer::Yes) {
            result.cancelled = true;
            LaunchPADS(running);
            return result;
        }
    }

    QList<QStringList> rebuilt(2);
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (!RebuildIniLines(files[i].lines, files[i].points, ConvertFromPadsLib(lists[i]), source, rebuilt[i])) {
            MsgBox(QStringLiteral("No Logic Family data available. Could not update ini file"));
            LaunchPADS(running);
            return result;
        }
    }

    // A library name or path the INI files' code page cannot hold stops the save before either file
    // is written: PADS would read another path, and the save must not count as done.
    for (qsizetype i = 0; i < files.size(); ++i) {
        QStringList fields;
        for (qsizetype n = 0; n < rebuilt[i].size(); ++n)
            fields << QStringLiteral("line %1").arg(n + 1);
        const QString refusal = CheckTextsForFile(rebuilt[i], fields, files[i].path, UserAnsiCodePage());
        if (!refusal.isEmpty()) {
            MsgBox(refusal, MsgButtons::OK, QStringLiteral("Problem:"));
            result.text = QStringLiteral("Lib paths NOT updated.");
            LaunchPADS(running);
            return result;
        }
    }

    const QString tag = caller + QStringLiteral(",SaveToInis");
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (WriteArrayToFile(rebuilt[i], files[i].path))
            continue;
        MsgBox(QStringLiteral("Error 70 The file cannot be written: ") + files[i].path +
               QStringLiteral(" in function WriteToIniFile, caller: ") + tag);
        // Put the files written before back as they were, so both keep the same list.
        for (qsizetype j = 0; j < i; ++j) {
            QFile restore(ToLocalPath(files[j].path));
            if (restore.open(QIODevice::WriteOnly | QIODevice::Truncate))
                restore.write(files[j].bytes);
        }
        LaunchPADS(running);
        return result;
    }
    result.written = true;
    result.files = {files[0].path, files[1].path};
    LaunchPADS(running);
    return result;
}

} // namespace korvane
