// The migration window's name checks (Tools "Check names", "Check attributenames", "Attribute name
// listing") and the exchange of the map with a text file or a workbook ("To Text"/"To Excel",
// "Fr Text"/"Fr Excel"). The statements live in DxNameChecks and DxMapExchange.

#include "dxmigration/frmDxSettings.h"

#include "common/DesktopService.h"
#include "common/ExcelApplication.h"
#include "common/ExcelSheets.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "common/workbook/Workbook.h"
#include "database/BackendCodePage.h"
#include "dxmigration/DxMapExchange.h"
#include "dxmigration/DxNameChecks.h"

namespace korvane {

namespace {

// Checks table and attribute names in the back end and carries the family map out to a text file
// or workbook and back. Each command reads its rows first, stops with a box on a database error,
// and only then writes, renames or opens something. The attribute check goes on to CharacterScan
// only when the reserved attribute is absent or has just been renamed. Both import routes fill the
// same row list and meet in ReplaceMapRows, after which FinishImport reloads the window.
// CheckTableNames refreshes the grid in the same way.
const QString kCrLf = QStringLiteral("\r\n");

// The number is filled in first and the two texts together in one call, so a percent sign in the
// description is not taken for a place marker. Number 7, "no table" and "ReadMapTableNames" give
// "Error 7 no table in function 'ReadMapTableNames'."
QString DbErrorText(const DbError& err, const QString& function)
{
    return QStringLiteral("Error %1 %2 in function '%3'.").arg(err.number).arg(err.description, function);
}

} // namespace

// ---- Table names ----

void frmDxSettings::CheckTableNames()
{
    QStringList names;
    QStringList missing;
    bool allTables = true;
    DbError err;
    // One read delivers both the names to check and the families without a name. The latter are
    // kept for the warning at the end, because they do not stop the check.
    if (!ReadMapTableNames(names, missing, allTables, &err)) {
        Box(DbErrorText(err, QStringLiteral("ReadMapTableNames")));
        return;
    }
    QStringList log;
    QStringList newNames;
    // A true result means that there are names to replace. The old and new lists go to
    // UpdateTableNames together, and the log is shown only after that update succeeded.
    if (CheckLegalTableNames(names, log, newNames)) {
        if (!UpdateTableNames(names, newNames, &err)) {
            Box(QStringLiteral("Failed to update table names"));
            return;
        }
        Box(QStringLiteral("Changed names: ") + kCrLf + log.join(kCrLf) + kCrLf
            + QStringLiteral("Name syntax not recommded for table name."));
    }
    // The families and the grid are reloaded even when no name changed. A failed read or update
    // returns earlier and leaves the window as it was.
    ShowLFss();
    ShowMapGrid();
    FormatMapGrid();
    ResizeControls();
    if (!allTables)
        Box(QStringLiteral("Missing table name for following Logic Families:") + kCrLf + missing.join(kCrLf) + kCrLf
            + QStringLiteral("Parts for those Logic famlies will be ignored."));
}

// ---- The reserved attribute and the character scan ----

void frmDxSettings::cmdCheckLegalSideattrs_Click()
{
    lblStatus.Caption.clear();
    // Used for both places the attribute can be in. After a database error it shows the box and
    // still returns the list, so the callers go on with whatever was collected, possibly nothing.
    const auto libraryStatus = [this](bool inMainTable) {
        QStringList libraries;
        DbError err;
        if (!CollectLibsWithPartNumberAttribute(inMainTable, libraries, &err))
            Box(QStringLiteral("Error %1 %2 in sub 'CollectLibsWithPartNumberAttribute'").arg(err.number).arg(err.description));
        return libraries;
    };
    bool inMainTable = false;
    DbError err;
    const bool reserved = HasPartNumberAttribute(inMainTable, &err);
    // The error is tested before the result, because a false answer from a failed query does not
    // mean that the attribute is absent.
    if (err.IsSet()) {
        Box(DbErrorText(err, QStringLiteral("HasPartNumberAttribute")));
        Changed();
        return;
    }
    // An attribute in the main table is not renamed from here: the user is told where to change
    // it, the libraries are listed in the status, and the character scan does not run.
    if (reserved && inMainTable) {
        const QStringList libraries = libraryStatus(true);
        if (!libraries.isEmpty())
            Box(QStringLiteral("The reserved attribute 'Part Number' (name not case-sensitive) detected in the kRV main table.")
                + kCrLf
                + QStringLiteral("Please use 'General Settings' - 'Main table attributes...' dialog to move it to the attributes "
                                 "table' or rename the attribute in PADS libraries (and reload to kRV)."));
        lblStatus.Caption = QStringLiteral("Libraries with 'Part Number' attribute: ") + libraries.join(QStringLiteral(", "));
        Changed();
        return;
    }
    if (reserved) {
        const QString answer =
            m_services.inputBox
                ? m_services.inputBox->InputBox(
                      QStringLiteral("'Part Number' attribute exists. It is reserved in Databook. Please enter a new name.") + kCrLf
                          + QStringLiteral("The change will be done for current kRV database where the information is collected "
                                           "for for Databook database.")
                          + kCrLf + QStringLiteral("Or click Cancel and make changes in Logic libraries (and reload to kRV)."),
                      QStringLiteral("Enter new attribute name:"), kPartNumber)
                : QString();
        // An empty answer comes from Cancel, an emptied field or a missing input service, and ends
        // without a box. The same name in other letter case, such as "PART NUMBER", is refused
        // because the reserved name is not case-sensitive.
        if (answer.isEmpty() || answer.compare(kPartNumber, Qt::CaseInsensitive) == 0) {
            if (!answer.isEmpty())
                Box(QStringLiteral("Please enter a NEW name and retry."));
            lblStatus.Caption = QStringLiteral("Libraries with 'Part Number' attribute: ") + libraryStatus(false).join(QStringLiteral(", "));
            Changed();
            return;
        }
        const PnumRename rename = RenamePnumAttribute(answer);
        // A rename that was not done stops before the scan. It may come without a message, and
        // then nothing is shown.
        if (!rename.done) {
            if (!rename.message.isEmpty())
                Box(rename.message);
            Changed();
            return;
        }
    }
    CharacterScan();
    Changed();
}

// Looks for characters outside those allowed by m_state.AttrChars and offers the finds as a text
// report. The number of checked attributes is shown only when there are no finds.
void frmDxSettings::CharacterScan()
{
    SetIntegratedFlow();
    QStringList report;
    qint64 checked = 0;
    DbError err;
    if (!ScanAttributeNames(m_state.AttrChars, report, checked, &err)) {
        Box(DbErrorText(err, QStringLiteral("cmdCheckLegalSideattrs_Click")));
        return;
    }
    if (report.isEmpty()) {
        Box(QStringLiteral("%1 side table attributes checked.").arg(checked));
        return;
    }
    if (Box(QStringLiteral("Illegal characters found, see list?"), MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    // Lines are put in at the front, so the last one put in comes first: the title ends up on line
    // one and the column heads on line two, above the finds.
    report.prepend(QStringLiteral("Library:\tParttype\tAttributeName\tCharacter"));
    report.prepend(QStringLiteral("Illegal characters found in attribute names (first one shown)."));
    report << QString() << QStringLiteral("Use Logic Library manager to rename the attributes, reload to kRV and retry.");
    const QString path = UserDataFolder() + QStringLiteral("/$illegalcharactersreport.txt");
    if (!WriteArrayToFile(report, path)) {
        Box(QStringLiteral("Could not write the file '%1'.").arg(path));
        return;
    }
    // Without a desktop service the report is still written, but it is not opened.
    if (m_services.desktop)
        OpenWithDefaultProgramOrSay(m_services.desktop, path);
}

// ---- The attribute name listing ----

void frmDxSettings::cmdListAttributenames_Click()
{
    // An empty folder is the sign that Logic could not be reached. The file name is appended
    // directly, so the folder text has to end with its separator.
    const QString folder = LogicMapFolder();
    if (folder.isEmpty()) {
        Box(QStringLiteral("No Logic? Please activate and retry."));
        return;
    }
    const QString path = folder + QStringLiteral("$$$Attributenames.txt");
    lblStatus.Caption.clear();
    Changed();
    QStringList lines;
    DbError err;
    if (!ListAttributeNames(lines, &err)) {
        Box(DbErrorText(err, QStringLiteral("cmdListAttributenames_Click")));
        return;
    }
    if (lines.isEmpty()) {
        Box(QStringLiteral("No attributes found.  Nothing loaded in Korvane?"));
        return;
    }
    // The folder is made only once there are lines to write, so an empty listing leaves nothing on
    // disk. When the folder cannot be made, the write is not tried.
    if (!CreateFolderWithParents(folder) || !WriteArrayToFile(lines, path)) {
        Box(QStringLiteral("Could not write the file '%1'.").arg(path));
        return;
    }
    // The question comes before the desktop test, so the user learns the path and the number of
    // lines even when the file cannot be opened from here.
    if (Box(QStringLiteral("File '") + path + QStringLiteral(" written. Click Ok to open"), MsgButtons::OKCancel,
            QStringLiteral("%1 attributes found.").arg(lines.size()))
            == MsgAnswer::OK
        && m_services.desktop)
        OpenWithDefaultProgramOrSay(m_services.desktop, path);
}

// ---- The map exchange ----

void frmDxSettings::cmdToExcel_Click()
{
    const QString folder = LogicMapFolder();
    if (folder.isEmpty()) {
        Box(QStringLiteral("No Logicapp? Check and retry."));
        return;
    }
    QList<QStringList> rows;
    DbError err;
    // The same rows serve both outputs, so the workbook and the text file carry the same map.
    if (!ReadMapExchangeRows(rows, &err)) {
        Box(QStringLiteral("Error %1 %2").arg(err.number).arg(err.description));
        return;
    }
    if (rows.isEmpty()) {
        Box(QStringLiteral("No data found for export."));
        return;
    }
    // A ticked chkTextfile chooses the workbook, both here and in the import. Unticked means the
    // text file.
    if (chkTextfile.Value) {
        // The sheet is passed by column, each starting with its title. Two rows give three entries
        // per column, and the 2 passed along is then the index of the last entry. A row with fewer
        // than three fields gives empty cells.
        QList<QStringList> columns{{kMapExchangeTitles[0]}, {kMapExchangeTitles[1]}, {kMapExchangeTitles[2]}};
        for (const QStringList& r : rows)
            for (int c = 0; c < 3; ++c)
                columns[c] << r.value(c);
        // The workbook layer says so itself when it cannot write the workbook.
        if (!ArrayToExcelSheet(columns, rows.size()).isEmpty())
            Box(QStringLiteral("Data written in Excel."));
        return;
    }
    const QString path = folder + kMapExchangeFileName;
    if (!CreateFolderWithParents(folder) || !WriteArrayToFile(MapExchangeTextLines(rows), path)) {
        Box(QStringLiteral("Could not write the file '%1'.").arg(path));
        return;
    }
    // The box below follows in either case, since the file has been written whether or not it
    // could be opened.
    if (m_services.desktop)
        OpenWithDefaultProgramOrSay(m_services.desktop, path);
    Box(QStringLiteral("Data written in file."));
}

void frmDxSettings::cmdFromExcel_Click()
{
    const QString folder = LogicMapFolder();
    if (folder.isEmpty()) {
        Box(QStringLiteral("Could not connect to Logic?  Will exit function."));
        return;
    }
    QList<MapImportRow> rows;
    QString source;
    qsizetype count = 0;
    FileTextPage read;  // a workbook's text holds its real characters: no page to hold it to
    if (chkTextfile.Value) {
        // A missing dialog service gives the same empty result as Cancel, so both leave through
        // the test below.
        const auto chosen = m_services.fileDialogs
                                ? m_services.fileDialogs->OpenFileName(
                                      folder, QStringLiteral("Select the workbook with the logic family map"),
                                      {FileFilter{QStringLiteral("Excel workbooks (*.xlsx)"), QStringLiteral("*.xlsx")}}, false)
                                : std::nullopt;
        // Cancel ends the command: nothing read, nothing said.
        if (!chosen || chosen->isEmpty())
            return;
        // The chosen path is stored before GetExcelApp is called, and the rows are then read from
        // the session's active workbook.
        CurrentRun().strExcelSourceWorkbook = *chosen;
        std::shared_ptr<ExcelApplication> excel;
        if (!GetExcelApp(excel) || !excel->ActiveWorkbook) {
            Box(QStringLiteral("You need an Excel session with data loaded."), MsgButtons::OK, QStringLiteral("No Excel session?"));
            return;
        }
        QString message;
        // The titles are checked before any row is read, so a workbook with another layout is
        // turned away with the map untouched.
        if (!CheckTitlesDxmigrationExcel(*excel->ActiveWorkbook, message)) {
            Box(message);
            return;
        }
        rows = ReadParameterRowsFrExcel(*excel->ActiveWorkbook);
        if (rows.isEmpty()) {
            Box(QStringLiteral("No data found from Excel?"));
            return;
        }
        source = *chosen;
        count = rows.size();
    } else {
        const QString path = folder + kMapExchangeFileName;
        if (Box(QStringLiteral("Will read the table from") + kCrLf + path, MsgButtons::OKCancel, QStringLiteral("Reading from file..."))
            != MsgAnswer::OK)
            return;
        if (!FileExists(path)) {
            Box(QStringLiteral("Could not find file ") + kCrLf + path);
            return;
        }
        bool readOk = true;
        const QStringList lines = ReadFileToArray(path, QStringLiteral("DxMigration: cmdFrom..."), &readOk);
        // An empty file and a failed read both end here, before ReplaceMapRows could put an empty
        // list in place of the map.
        if (lines.isEmpty()) {
            Box(QStringLiteral("failed to read '") + path + QStringLiteral("',"));
            return;
        }
        QString message;
        if (!ParseMapTextLines(lines, path, rows, message)) {
            Box(message);
            return;
        }
        source = path;
        // One line of the file is left out of the count, so 11 lines are reported as 10 rows.
        count = lines.size() - 1;
        read = PageOfFileText(path, lines.join(u'\n'));
    }
    // The file's names go in only in the code page the back end records.
    const FileTextScope fileText(read);
    int failedRow = -1;
    DbError err;
    if (!ReplaceMapRows(rows, failedRow, &err)) {
        // failedRow is an index into rows, while the user needs the place in the source, so the
        // row's own source number is shown. It stays -1 when the failure belongs to no single row,
        // and the line part is then left out.
        const QString where = failedRow >= 0 ? QStringLiteral(", line %1").arg(rows[failedRow].source) : QString();
        Box(BoxTextOf(err, QStringLiteral("Error %1 %2 when importing '%3'%4. The map is unchanged.")
                               .arg(err.number)
                               .arg(err.description, source, where)));
        return;
    }
    FinishImport(count);
}

// Reached only after the rows were replaced. The window is reloaded before the box opens, so the
// new map is already behind it.
void frmDxSettings::FinishImport(qsizetype count)
{
    ShowLFss();
    ShowMapGrid();
    Box(QStringLiteral("%1 parameter rows loaded from Excel.").arg(count));
}

} // namespace korvane
