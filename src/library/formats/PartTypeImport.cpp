#include "library/formats/PartTypeImport.h"

#include "common/DebugLog.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/TextFiles.h"
#include "database/Backend.h"
#include "database/BackendCodePage.h"
#include "database/LibraryRows.h"
#include "database/SqlDialect.h"
#include "library/formats/AttrSideTables.h"
#include "library/formats/BackEndOnly.h"
#include "library/formats/LoadNameCheck.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PartTypeChunkReader.h"
#include "library/formats/PartTypeSideTableWriter.h"
#include "library/formats/PartTypeTableWriter.h"

#include <algorithm>

namespace korvane {

namespace {

QString DebugLogPath()
{
    const QString path = CurrentRun().strDebugLogPath;
    return path.isEmpty() ? DebugLogFilePath() : path;
}

// A PADS library export starts with its "*PADS-LIBRARY-..." line, whatever its version word. A
// file without it (a zero-byte or cut-off export) is no library at all.
bool HoldsLibraryHeader(const QString& path)
{
    QString text;
    if (!ReadAnsiText(path, text))
        return false;
    const QStringList lines = SplitFileLines(text);
    return std::any_of(lines.cbegin(), lines.cend(),
                       [](const QString& line) { return line.startsWith(QLatin1String("*PADS-LIBRARY-")); });
}

// A library held in another letter case is said in the load's report, with the status that keeps
// it from being stamped; any other failure in a box.
void ShowImportError(const DbError& err, PartTypeLoadResult& result, QStringList& messages)
{
    if (err.Refuses(kLibraryInOtherCase)) {
        result.status = LibraryLoadStatus::Refused;
        messages << err.description;
        return;
    }
    // A wait the user cancelled (or a loss its box has told) is said already.
    if (err.alreadySaid)
        return;
    MsgBox(BoxTextOf(err, QStringLiteral("Error in function ImportParttypeAsciiToQX:  ") + QString::number(err.number)
                              + QStringLiteral(" ") + err.description));
}

} // namespace

PartTypeLoadResult ImportParttypeAsciiToQX(const QString& path, const QStringList& attrColumns, const QString& library,
                                           bool updateOnlyChanged, QStringList& notInLibNames, bool debug,
                                           IProgress* progress, QStringList& messages, bool& duplicates,
                                           const QString& libraryFile, const QSet<qint64>& replaceBackEndOnly)
{
    PartTypeLoadResult result;
    // What the boxes call the file: the user's library, not the export of it the load reads.
    const QString shown = libraryFile.isEmpty() ? path : AsciiExportOf(libraryFile);
    const QString logPath = DebugLogPath();
    if (debug)
        AppendToLog(QStringLiteral("Function 'ImportParttypeAsciitoQX' loading file ") + path, logPath);

    QString text;
    QString errorText;
    bool empty = false;
    const bool fileRead = ReadPartTypeFile(path, text, errorText);
    if (!fileRead)
        errorText = InPlaceOfWorkingFile(errorText, path, libraryFile);
    // Every transaction of the load stores the text only in the code page the back end records;
    // a refusal names the library the user chose.
    FileTextPage page = PageOfFileText(path, text);
    if (!libraryFile.isEmpty())
        page.file = libraryFile;
    const FileTextScope fileText(page);
    // A large library is written while it is still being read; whatever that cannot answer as
    // reading the whole file first would (see PtypeChunksToParttypeTable) is loaded the usual way.
    // Not on a server: there the rows' round trips take many times the reading, which thus gains
    // little, and the load would hold its library's lock for its reading as well, while saves of
    // that library's part types wait for it.
    if (fileRead && !CurrentRun().blnAttrTables && IsLargeLibraryText(text)
        && EngineOf(adoConn()) == BackendEngine::Sqlite) {
        PartTypeValueSettings settings;
        QString settingsError;
        if (ReadPartTypeValueSettings(settings, settingsError)) {
            if (debug)
                AppendToLog(QStringLiteral("Function 'ImportParttypeAsciitoQX' loading file ") + path
                                + QStringLiteral(" in chunks. Next: 'PtypeItemsToParttypeTable'"),
                            logPath);
            ChunkLoad load = ChunkLoad::ReadWhole;
            qsizetype read = 0;
            DbError err;
            {
                PartTypeChunkReader chunks(text, shown, library, settings);
                load = PtypeChunksToParttypeTable(chunks, attrColumns, updateOnlyChanged, library, notInLibNames,
                                                  messages, duplicates, progress, read, &err);
            }
            if (load == ChunkLoad::Failed)
                ShowImportError(err, result, messages);
            if (load != ChunkLoad::ReadWhole) {
                if (debug)
                    AppendToLog(QStringLiteral("ImportParttypeAsciiToQX: Return from function."), logPath);
                if (load == ChunkLoad::Loaded) {
                    result.status = LibraryLoadStatus::Loaded;
                    result.partTypesRead = read;
                    result.notInLib = notInLibNames.size();
                }
                return result;
            }
        }
    }

    QList<PtypeItemRec> items;
    if (fileRead && PartTypesFromText(text, shown, library, items, errorText, empty)) {
        if (debug)
            AppendToLog(QStringLiteral("Function 'ImportParttypeAsciitoQX' loading file ") + path
                            + QStringLiteral(" completed. Next: 'PtypeItemsToParttypeTable'"),
                        logPath);
        const qsizetype read = items.size();
        bool stored = false;
        DbError err;
        if (CurrentRun().blnAttrTables) {
            stored = WritePtypeItemsToParttypeTableS(items, QStringLiteral("parttypes"), updateOnlyChanged, library,
                                                     notInLibNames, messages, duplicates, progress, &err,
                                                     replaceBackEndOnly);
            // The writer has shown its boxes.
            if (!stored && err.Refuses(kLibraryInOtherCase))
                ShowImportError(err, result, messages);
        } else {
            stored = PtypeItemsToParttypeTable(items, QStringLiteral("parttypes"), attrColumns, updateOnlyChanged,
                                               library, notInLibNames, messages, duplicates, progress, &err,
                                               replaceBackEndOnly);
            if (!stored)
                ShowImportError(err, result, messages);
        }
        if (debug)
            AppendToLog(QStringLiteral("ImportParttypeAsciiToQX: Return from function."), logPath);
        if (stored) {
            result.status = LibraryLoadStatus::Loaded;
            result.partTypesRead = read;
            result.notInLib = notInLibNames.size();
        }
        return result;
    }

    if (empty && HoldsLibraryHeader(path)) {
        PartTypeTableServices parts;
        DbError err;
        bool emptied = false;
        MarksUnderWord backEndOnly;
        {
            // The rows go under the library's lock, in the load's own transaction: a library held in
            // another letter case is refused before anything goes, and so is one that holds part
            // types in the back end only that the user did not let the load replace: emptying it
            // would take their values.
            SqlTransaction tx(adoConn(), WriteScope::LibraryLoad(LibraryKind::PartTypes, library));
            if (!tx.IsActive())
                err = tx.Error();
            else
                emptied = RefuseLibraryInOtherCase(adoConn(), LibraryKind::PartTypes, library, &err)
                          && ReadMarksUnderWord(library, replaceBackEndOnly, backEndOnly, &err)
                          && backEndOnly.keep.isEmpty()
                          && DeleteLibraryRows(library, QStringLiteral("Parttypes"), 0, progress, parts, &err)
                          && tx.Commit(&err);
        }
        if (!err.IsSet() && !backEndOnly.keep.isEmpty()) {
            messages << QStringLiteral("Library '%1' not emptied: the PADS library holds no part type, and %2 part types "
                                       "of it are held in the back end only (PADS may not have taken their values): %3")
                            .arg(library)
                            .arg(backEndOnly.keptNames.size())
                            .arg(NamedAtMost20(backEndOnly.keptNames));
            result.status = LibraryLoadStatus::Refused;
            return result;
        }
        if (emptied) {
            AppendToStringArray(messages, QStringLiteral("Library ") + library + QStringLiteral(": Empty"));
            result.status = LibraryLoadStatus::Empty;
        } else {
            ShowImportError(err, result, messages);
        }
        return result;
    }

    if (empty) {
        errorText = (libraryFile.isEmpty() ? QStringLiteral("The file '") + path
                                           : QStringLiteral("The ASCII export of '") + libraryFile)
                    + QStringLiteral("' holds no PADS library header line (\"*PADS-LIBRARY-...\"): the export is "
                                     "missing or incomplete.");
    }
    if (!errorText.isEmpty() && !errorText.endsWith(u'\n'))
        errorText += u'\n';
    MsgBox(errorText + QStringLiteral("Recommendation: Use PADS library manager to ascii export/import library '")
               + library + QStringLiteral("'."),
           MsgButtons::OK, QStringLiteral("Problem with library..."));
    return result;
}

} // namespace korvane
