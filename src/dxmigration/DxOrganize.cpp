/*
 * Sets up the target libraries in PADS Logic and carries the back end's part types into them, one
 * family at a time. CheckLibSearchPathFiles and MakeLibraries look after the library files.
 * CollectAndCopyParttypes selects a family's rows, reads their records in chunks where it can,
 * renames them through the maps in the shared DxMigrationState, turns them into ASCII lines and
 * gathers these in one transfer file for ImportLibToLogic. The target libraries have to be in
 * place by then, because the import reaches a library by name and gives up when it gets none.
 */
#include "dxmigration/DxOrganize.h"

#include "common/Files.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/ColumnLists.h"
#include "database/RowLists.h"
#include "database/SqlDialect.h"
#include "dxmigration/DxLogicLibraries.h"
#include "dxmigration/DxMapRows.h"
#include "dxmigration/DxNameFix.h"
#include "library/formats/PartTypeAsciiWriter.h"
#include "library/formats/PtypeExport.h"
#include "pads/PadsLibraryText.h"

#include <QDir>
#include <QSqlQuery>

#include <optional>
#include <utility>

namespace korvane {

namespace {

const QString crlf = QStringLiteral("\r\n");

// The status callback is optional, and calling an empty std::function would throw.
void Show(const DxStatus& status, const QString& text)
{
    if (status)
        status(text);
}

void SetValue(IProgress* progress, qint64 value)
{
    if (progress)
        progress->SetValue(int(value));
}

} // namespace

// Assigning a default-built record resets every field at once, including fields added to the
// struct later.
void ResetCopyStats(CopyStatsRec& stats) { stats = CopyStatsRec(); }

// `fullName` is written only on success, so the caller's string stays as it was when the result is
// false.
bool GetLogicLibFullName(ILogicApplication& logic, const QString& name, QString& fullName)
{
    const auto libraries = logic.Libraries();
    const auto library = libraries ? libraries->Item(name) : nullptr;
    if (!library)
        return false;
    fullName = library->fullName();
    return true;
}

bool CreateonePadsLib(ILogicApplication& logic, const QString& path)
{
    const PadsStatus done = logic.CreateLibrary(path, false);
    if (!done) {
        MsgBox(QStringLiteral("Error %1 %2 in function 'CreateonePadsLib'.").arg(done.number).arg(done.description));
        return false;
    }
    return true;
}

// A target that PADS Logic does not list passes, since MakeLibraries creates those. The loop does
// not stop at the first missing file, so the report names all of them under one heading.
bool CheckLibSearchPathFiles(ILogicApplication& logic, const QStringList& targets, QStringList& report)
{
    if (targets.isEmpty()) {
        MsgBox(QStringLiteral("No Export libraries, nothing to do?"));
        return false;
    }
    bool missing = false;
    for (const QString& name : targets) {
        QString fullName;
        if (!GetLogicLibFullName(logic, name, fullName) || FileExists(ToLocalPath(fullName) + QStringLiteral(".pt9")))
            continue;
        if (!missing)
            report << QStringLiteral("Following libraries exists in lib search path but the library files are missing:");
        missing = true;
        report << name;
    }
    if (!missing)
        return true;
    report << QStringLiteral("Please remove target libraries from Logic's search path and retry.");
    return false;
}

// Makes two spellings of one path equal: "C:\Libs\..\DX\Main" becomes "c:/dx/main". The
// backslashes are turned first, because cleanPath resolves ".." only between separators it
// recognises, and outside Windows a backslash is an ordinary character. The result is for
// comparing, not for opening files, as the lower-casing can name another file on a case-sensitive
// system.
QString NormalizedLibraryPath(const QString& path)
{
    QString p = path;
    p.replace(u'\\', u'/');
    return QDir::cleanPath(p).toLower();
}

// Each target takes one of three ways: not listed by PADS Logic, it is created; listed from
// another folder, it stops the run; listed from the right folder, it is kept, or created again
// when its ".pt9" file is gone. The folder is made before the loop because the libraries are
// created inside it.
bool MakeLibraries(ILogicApplication& logic, const QStringList& targets, const QString& decalLib, const QString& subFolder,
                   QStringList& report, const DxStatus& status)
{
    if (targets.isEmpty()) {
        MsgBox(QStringLiteral("No Export libraries, nothing to do?"));
        return false;
    }
    Show(status, QStringLiteral("Adding libraries ") + targets.join(QStringLiteral(", ")));
    const QString folder = ToLocalPath(logic.DefaultFilePath()) + u'/' + subFolder;
    if (!FolderExists(folder) && !CreateFolderWithParents(folder)) {
        MsgBox(QStringLiteral("Could not create folder '%1'.").arg(folder) + crlf + QStringLiteral("Please check and retry."));
        return false;
    }
    for (const QString& name : targets) {
        const QString path = folder + u'/' + name;
        QString fullName;
        if (!GetLogicLibFullName(logic, name, fullName)) {
            CreateonePadsLib(logic, path);
            continue;
        }
        // Stopping here does not undo anything: libraries created for earlier names stay. The
        // report is assigned, not appended to, so the lines of those names are dropped.
        if (NormalizedLibraryPath(fullName) != NormalizedLibraryPath(path)) {
            report = QStringList{QStringLiteral("Library '%1' found in path '%2'. Should be in '%3'.").arg(name, fullName, path) + crlf +
                                 QStringLiteral("Please remove from Logic's library path and retry.")};
            return false;
        }
        if (FileExists(ToLocalPath(fullName) + QStringLiteral(".pt9")))
            report << name + QStringLiteral(" exists.");
        else if (CreateonePadsLib(logic, path))
            report << name + QStringLiteral(" created.");
        else
            MsgBox(QStringLiteral("Failed to create library '%1' in folder '%2'.").arg(name, subFolder));
    }
    Show(status, QStringLiteral("Libraries ") + targets.join(QStringLiteral(", ")) + QStringLiteral(" and ") + decalLib +
                     QStringLiteral(" added."));
    return true;
}

bool WriteLinesUpToIndex(const QStringList& lines, const QString& path, qint64 last)
{
    // `last` is an index and included in what is written: with three lines, 1 writes the first
    // two. An empty list has no valid index and gives false, so no empty file is written.
    if (last < 0 || last >= lines.size())
        return false;
    return WriteLibraryFileLines(path, lines.mid(0, last + 1)).ok;
}

// Takes the part types out of a complete transfer file so that several can be joined in one. The
// lines header, "", "A", "B", "", "*END*" start with first = 1 and end = 5, shrink to 2 and 4, and
// append "A", "B" and one empty line. Input with nothing between its first and last line appends
// just the empty line.
void AppendItemLines(QStringList& buffer, const QStringList& asciiLines)
{
    // The empty lines that frame the part types inside the file's first and last line go with them.
    qsizetype first = 1;
    qsizetype end = asciiLines.size() - 1;
    while (first < end && asciiLines[first].isEmpty())
        ++first;
    while (end > first && asciiLines[end - 1].isEmpty())
        --end;
    for (qsizetype i = first; i < end; ++i)
        buffer << asciiLines[i];
    buffer << QString();
}

// A library that cannot be reached shows its message and gives false at once; the OK/Cancel
// question belongs to a failed import alone.
bool ImportLibToLogic(ILogicApplication& logic, const QString& libName, const QString& path)
{
    std::shared_ptr<IPadsLibrary> library;
    if (!GetLogicLibrary(logic, libName, library)) {
        MsgBox(QStringLiteral("No access to Logic library '%1'. Please check 'Allow access' in Logic's library manager and retry.")
                   .arg(libName));
        return false;
    }
    const PadsResult<QStringList> done = library->ImportLibraryItems2(path, 1);
    if (done)
        return true;
    const QString text = QStringLiteral("Error %1 %2 in function 'ImportLibToLogic', when importing data to library %3.")
                             .arg(done.status.number)
                             .arg(done.status.description, libName) +
                         crlf + QStringLiteral(" Click 'Ok' to continue or 'Cancel' to End.");
    // Control comes back here even after Cancel, so the caller still gets false and has to deal
    // with it.
    if (MsgBox(text, MsgButtons::OKCancel) == MsgAnswer::Cancel)
        if (MainWindowApi* main = MainWindow())
            main->cmdExit_Click();
    return false;
}

bool FixGateNameInAscArray(QStringList& lines, DxMigrationState& state)
{
    // value() gives an empty string when there are fewer than three lines. The search for a blank
    // then fails and the function returns before lines[2] is written, so a short list is never
    // indexed out of range.
    const QString header = lines.value(2);
    const qsizetype blank = header.indexOf(u' ');
    if (blank < 0) {
        MsgBox(QStringLiteral("Error 5 The gate header has no blank in function 'FixGateNameInAscArray', ") + header);
        return false;
    }
    QStringList ignored;
    const QString oldName = header.left(blank);
    // The list handed over for report lines is local and dropped. An empty result keeps the old
    // name. With "NAND_" as the new name, the header "NAND 1 2" becomes "NAND_ 1 2"; everything
    // after the first blank is kept as it was.
    const QString newName = FindNewName(oldName, state.GateMap, state, ignored, QStringLiteral("FixGateNameInAscArray"));
    lines[2] = (newName.isEmpty() ? oldName : newName) + u' ' + header.mid(blank + 1);
    return true;
}

namespace {

// A part type row of a family: its name and library, and whether it is the only row of its name
// in its library.
struct FamilyPtypeRow {
    QString name;
    QString library;
    bool alone = false;
};

// The records of a chunk of a family's rows, each row's as ExpLibraryFromQXToPtypeItems gives
// them for its name and library, read a chunk of part types per statement. A row that is not the
// only one of its name in its library (that read gives every such row), has no name (that read
// gives the whole library) or whose chunk failed to read is left empty, for that read.
QList<std::optional<QList<PtypeItemRec>>> ReadFamilyChunk(const QList<FamilyPtypeRow>& chunk, const QStringList& columns,
                                                           IProgress* progressBar1)
{
    // Two kinds of nothing are kept apart here: a slot without a value tells the caller to read
    // that row on its own, while an empty list means the row was read and no part type was found,
    // so the caller passes it.
    QList<std::optional<QList<PtypeItemRec>>> out(chunk.size());
    QList<std::pair<QString, QString>> asked;
    // For each name asked, its position in the chunk. When the second of three rows is not alone,
    // positions 0 and 2 are asked, and the second answer goes to slot 2 instead of slot 1.
    QList<qsizetype> placeOfAsked;
    for (qsizetype k = 0; k < chunk.size(); ++k) {
        if (chunk[k].alone && !chunk[k].name.isEmpty()) {
            asked.append({chunk[k].name, chunk[k].library});
            placeOfAsked << k;
        }
    }
    if (asked.isEmpty())
        return out;
    if (progressBar1)
        progressBar1->SetVisible(true);
    QList<qint64> rowIds;
    DbError err;
    const QList<std::optional<PtypeItemRec>> found = GetPtypeItemsFromQX(asked, columns, rowIds, &err);
    if (progressBar1)
        progressBar1->SetVisible(false);
    // Every slot is still without a value here, so one failed statement costs only speed: the
    // caller reads the rows of this chunk one by one.
    if (err.IsSet())
        return out;
    // Relies on one answer per name asked, in the order asked.
    for (qsizetype a = 0; a < asked.size(); ++a)
        out[placeOfAsked[a]] = found[a] ? QList<PtypeItemRec>{*found[a]} : QList<PtypeItemRec>();
    return out;
}

} // namespace

// In `families`, LibName holds the family to select and NewName the library that receives it. A
// failed query, a failed conversion to ASCII or a Cancel ends the run at once, while a work file
// that cannot be replaced only skips its family. Families imported before a stop stay imported.
bool CollectAndCopyParttypes(ILogicApplication& logic, const QList<RenameRec>& families, DxMigrationState& state,
                             const QString& workFile, QStringList& report, bool legalize, const DxStatus& status, IProgress* prg,
                             IProgress* prg2, IProgress* progressBar1)
{
    if (prg)
        prg->SetMax(int(families.size()));
    bool allWent = true;
    for (qsizetype i = 0; i < families.size(); ++i) {
        const QString& family = families[i].LibName;
        SetValue(prg, i);
        QVariantMap values;
        const QString condition = LogicFamilyCondition(family, QStringLiteral("QX_LogicFamily"), QStringLiteral(":family"), values);
        const QSqlDatabase db = adoConn();
        QSqlQuery rows(db);
        DbError err;
        // With each row the number of rows of its name in its library, as the chunked read matches
        // them: a name held once is read a chunk of part types per statement. The count goes by the
        // name's index (the library compared as an expression), not through every row of a library.
        if (!RunQuery(rows, QStringLiteral("SELECT p.QX_PTypeName, p.\"QX_LIBRARY NAME\", (SELECT COUNT(*) FROM Parttypes d WHERE ") +
                                CaseBlindEquals(db, QStringLiteral("d.QX_PTypeName"), QStringLiteral("p.QX_PTypeName")) +
                                QStringLiteral(" AND ") +
                                CaseBlindEquals(db, QStringLiteral("d.\"QX_LIBRARY NAME\" || ''"), QStringLiteral("p.\"QX_LIBRARY NAME\"")) +
                                QStringLiteral(") FROM Parttypes p WHERE ") + condition + QStringLiteral(" ORDER BY p.QX_ID"),
                      values, &err)) {
            MsgBox(QStringLiteral("Error %1 %2 in function 'CollectAndCopyParttypes', processing '%3'.")
                       .arg(err.number)
                       .arg(err.description, family),
                   MsgButtons::OK, QStringLiteral("Error:"));
            return false;
        }
        QList<FamilyPtypeRow> ptypes;
        // The rows are copied out and the query finished before the part types are read, so it is
        // not left open during the many statements that follow. A count of 1 is the row itself;
        // two rows whose names differ only in letter case count 2 each and are read singly.
        while (rows.next())
            ptypes << FamilyPtypeRow{rows.value(0).toString(), rows.value(1).toString(), rows.value(2).toLongLong() == 1};
        rows.finish();
        if (ptypes.isEmpty())
            continue;
        const QString of = crlf + QStringLiteral("%1 of %2.").arg(i + 1).arg(families.size());
        Show(status, QStringLiteral("Processing %1 %2 parttypes.").arg(family).arg(ptypes.size()) + of);
        if (prg2)
            prg2->SetMax(int(ptypes.size()));
        // The head of the transfer file. The part types are appended below it without their own
        // first and last lines, and a single "*END*" closes the whole.
        QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QString()};
        qint64 done = 0;
        QString lastName;
        DbError columnsErr;
        // The columns are read once per family, not once per chunk. If that fails, no chunk is
        // read and each row goes through the single export below.
        const QStringList columns = GetPtypeAttrColumns(&columnsErr);
        // The order of the query is kept across chunks, and mid() cuts the last chunk short when
        // fewer rows remain.
        for (qsizetype from = 0; from < ptypes.size(); from += kRowsPerStatement) {
            const QList<FamilyPtypeRow> chunk = ptypes.mid(from, kRowsPerStatement);
            const QList<std::optional<QList<PtypeItemRec>>> read =
                columnsErr.IsSet() ? QList<std::optional<QList<PtypeItemRec>>>(chunk.size())
                                   : ReadFamilyChunk(chunk, columns, progressBar1);
            for (qsizetype k = 0; k < chunk.size(); ++k) {
                const FamilyPtypeRow& row = chunk[k];
                // Counted before the row can be passed, so the progress value stays the row's
                // position in the family even after rows without a part type.
                ++done;
                lastName = row.name;
                QList<PtypeItemRec> items;
                if (read[k]) {
                    items = *read[k];
                } else {
                    int count = 0;
                    if (progressBar1)
                        progressBar1->SetVisible(true);
                    items = ExpLibraryFromQXToPtypeItems(row.library, progressBar1, count, row.name);
                    if (progressBar1)
                        progressBar1->SetVisible(false);
                }
                // A row whose part type the export does not find is passed.
                if (items.isEmpty())
                    continue;
                // The names have to be changed before the conversion, as the ASCII lines are built
                // from these items.
                CheckandfixNamesInPtypeItems(items, state, report, legalize);
                SetValue(prg2, done);
                QStringList ascii;
                QString errorText;
                if (!PtypeItemsToAscii(items, true, ascii, errorText)) {
                    MsgBox(QStringLiteral("Error 5 %1 in function 'CollectAndCopyParttypes', processing '%2'.").arg(errorText, family),
                           MsgButtons::OK, QStringLiteral("Error:"));
                    return false;
                }
                AppendItemLines(lines, ascii);
            }
        }
        lines << QStringLiteral("*END*");
        // A file of an earlier family must never be imported into this family's library.
        if (!DeleteFileIfExists(workFile) || FileExists(workFile) || !WriteLinesUpToIndex(lines, workFile, lines.size() - 1)) {
            MsgBox(QStringLiteral("Failed to use file '%1'.").arg(workFile));
            allWent = false;
            continue;
        }
        Show(status, QStringLiteral("Importing %1 %2 parttypes to Logic.").arg(family).arg(ptypes.size()) + of);
        // ImportLibToLogic has shown its own message by now; this second question decides about
        // the remaining families. OK goes on with the next one and leaves the return value as it
        // is.
        if (!ImportLibToLogic(logic, families[i].NewName, workFile)) {
            const QString question =
                QStringLiteral("Failed to import parttype data '%1' to Logic library. Cancel to interrrupt").arg(lastName);
            if (MsgBox(question, MsgButtons::OKCancel) == MsgAnswer::Cancel)
                return false;
        }
    }
    Show(status, QStringLiteral("Parttypes collected."));
    SetValue(prg, 0);
    SetValue(prg2, 0);
    return allWent;
}

} // namespace korvane
