#include "conversions/excel_library/frmLibraryExcelConversion.h"

#include "browser/PartBrowserOpen.h"
#include "common/Clock.h"
#include "common/DesktopService.h"
#include "common/ExcelSheets.h"
#include "common/FileDialogs.h"
#include "common/Files.h"
#include "common/Folders.h"
#include "common/ListHelpers.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/TextFiles.h"
#include "common/WindowOpeners.h"
#include "conversions/ExcelSourceWorkbook.h"
#include "conversions/excel_library/ConversionCompare.h"
#include "conversions/excel_library/LibrarySheet.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PartTypeAsciiWriter.h"
#include "library/manage/IniLibList.h"
#include "library/manage/LibExport.h"
#include "pads/PadsLibraryText.h"
#include "pads/PadsSessions.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMap>

namespace korvane {

namespace {

const QString kTempPartsFile = QStringLiteral("$$$tmp_parts$$$.p");
const QString kCrLf = QStringLiteral("\r\n");

QString StatusText(const PadsStatus& status)
{
    return QStringLiteral("Error ") + QString::number(status.number) + QLatin1Char(' ') + status.description;
}

// The kinds of a library in the order of their files, and the kinds a new target takes from the
// source library: its decals and lines (the part types come from the load).
constexpr PadsLibraryItemKind kAllKinds[] = {PadsLibraryItemKind::PartTypes, PadsLibraryItemKind::PcbDecals,
                                             PadsLibraryItemKind::CaeDecals, PadsLibraryItemKind::Lines};
constexpr PadsLibraryItemKind kCopiedKinds[] = {PadsLibraryItemKind::PcbDecals, PadsLibraryItemKind::CaeDecals,
                                                PadsLibraryItemKind::Lines};

QString KindWords(PadsLibraryItemKind kind)
{
    switch (kind) {
    case PadsLibraryItemKind::PartTypes:
        return QStringLiteral("part types");
    case PadsLibraryItemKind::PcbDecals:
        return QStringLiteral("PCB decals");
    case PadsLibraryItemKind::CaeDecals:
        return QStringLiteral("CAE decals");
    case PadsLibraryItemKind::Lines:
        return QStringLiteral("lines");
    }
    return QString();
}

// "part types, CAE decals and lines".
QString KindsInWords(const QList<PadsLibraryItemKind>& kinds)
{
    QStringList words;
    for (const PadsLibraryItemKind kind : kinds)
        words << KindWords(kind);
    return JoinedInWords(words);
}

// The items of a library file: 0 when the file is not there, -1 when it cannot be read.
int ItemsInLibraryFile(const QString& path)
{
    if (!FileExists(path) && !FolderExists(path))
        return 0;
    const PadsResult<PadsLibraryFileText> read = ReadLibraryFileText(path);
    return read ? int(read.value.items.size()) : -1;
}

// A count of items of a kind in words: "24 part types", "1 PCB decal", "no lines", and "PCB decals
// (their file could not be read)" for -1.
QString ItemsInWords(int count, PadsLibraryItemKind kind)
{
    const QString plural = KindWords(kind);
    if (count < 0)
        return plural + QStringLiteral(" (their file could not be read)");
    if (count == 0)
        return QStringLiteral("no ") + plural;
    return QString::number(count) + QLatin1Char(' ') + (count == 1 ? plural.chopped(1) : plural);
}

// The line under the overwrite question of "Load to library": what the library `name` at `target`
// holds now of each kind the overwrite replaces, and what it will hold: the part types of the
// converted file and the decals and lines of the selected library `sourceName` at `source`.
// "GPS_V2's 24 part types and 16 PCB decals are replaced: it will hold the workbook's 2 part
// types, and from 'common' no PCB decals, 3 CAE decals and no lines."
QString OverwriteLine(const QString& name, const QString& target, const QString& sourceName, const QString& source,
                      const QString& partTypeFile, const QString& word)
{
    QStringList held;
    int heldItems = 0;
    for (const PadsLibraryItemKind kind : kAllKinds) {
        const int count = ItemsInLibraryFile(target + LibraryFileExtension(kind, word));
        if (count != 0)
            held << ItemsInWords(count, kind);
        heldItems += count;
    }
    QString line = held.isEmpty() ? name + QStringLiteral(" holds no part types, decals or lines")
                                  : name + QStringLiteral("'s ") + JoinedInWords(held)
                                        + (held.size() == 1 && heldItems == 1 ? QStringLiteral(" is replaced")
                                                                              : QStringLiteral(" are replaced"));
    QStringList brought;
    for (const PadsLibraryItemKind kind : kCopiedKinds)
        brought << ItemsInWords(ItemsInLibraryFile(source + LibraryFileExtension(kind, word)), kind);
    return line + QStringLiteral(": it will hold the workbook's ")
         + ItemsInWords(ItemsInLibraryFile(partTypeFile), PadsLibraryItemKind::PartTypes) + QStringLiteral(", and from '")
         + sourceName + QStringLiteral("' ") + JoinedInWords(brought) + QLatin1Char('.');
}

// The digest of a file's bytes; empty for a file that is not there or cannot be read.
QByteArray FileDigest(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    return hash.addData(&file) ? hash.result() : QByteArray();
}

// Makes the target library of "Load to library": the source's decals and lines and no part types,
// whole or not at all. A file of a kind the source does not have is a library without items of
// that kind: nothing to copy, and the target keeps the empty file the creation writes. The files are
// first copied beside the target (".copy"), so that a source file that cannot be read or a folder
// that takes no file stops before the library is created or listed; a creation that fails takes
// back the files of the target that were not there before. The target's files that were there
// before are known by their bytes, so a box says the library was left as it was only when it
// was. Each failure has its box; false then.
bool MakeTargetLibrary(ILogicApplication& logic, const QString& source, const QString& target)
{
    const QString word = LibraryVersionWord(logic.Version());
    const auto fileOf = [&](PadsLibraryItemKind kind) { return target + LibraryFileExtension(kind, word); };
    const auto copyOf = [&](PadsLibraryItemKind kind) { return fileOf(kind) + QStringLiteral(".copy"); };
    QMap<PadsLibraryItemKind, QByteArray> before;
    for (const PadsLibraryItemKind kind : kAllKinds)
        if (FileExists(fileOf(kind)) || FolderExists(fileOf(kind)))
            before.insert(kind, FileDigest(fileOf(kind)));
    QList<PadsLibraryItemKind> copies;
    const auto takeBack = [&] {
        for (const PadsLibraryItemKind kind : std::as_const(copies))
            DeleteFileIfExists(copyOf(kind));
        for (const PadsLibraryItemKind kind : kAllKinds)
            if (!before.contains(kind))
                DeleteFileIfExists(fileOf(kind));
    };
    // What a failure before the copies replaced anything left of the target.
    const auto left = [&] {
        QList<PadsLibraryItemKind> lost;
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            if (FileDigest(fileOf(it.key())) != it.value())
                lost << it.key();
        if (!lost.isEmpty())
            return QStringLiteral(" The library '") + target + QStringLiteral("' was not left as it was: its ")
                 + KindsInWords(lost) + QStringLiteral(" are gone.");
        return before.isEmpty() ? QStringLiteral(" The library '") + target + QStringLiteral("' was not made.")
                                : QStringLiteral(" The library '") + target + QStringLiteral("' was left as it was.");
    };
    for (const PadsLibraryItemKind kind : kCopiedKinds) {
        const QString from = source + LibraryFileExtension(kind, word);
        if (!FileExists(from) && !FolderExists(from))
            continue;
        copies << kind;
        if (!CopyFileByApi(from, copyOf(kind), true)) {
            takeBack();
            MsgBox(QStringLiteral("Could not copy '") + from + QStringLiteral("' to '") + fileOf(kind)
                   + QStringLiteral("'.") + left() + QStringLiteral(" Please check and retry."));
            return false;
        }
    }
    if (const PadsStatus created = logic.CreateLibrary(target, true); !created) {
        takeBack();
        MsgBox(QStringLiteral("Could not create the library '") + target + QStringLiteral("': ") + StatusText(created)
               + QStringLiteral(".") + left());
        return false;
    }
    // The copies replace the empty files of their kinds. One that fails leaves the library without
    // the items of its kind and of the kinds not copied yet, and without part types: the load ends.
    for (qsizetype i = 0; i < copies.size(); ++i) {
        if (CopyFileByApi(copyOf(copies[i]), fileOf(copies[i]), true)) {
            DeleteFileIfExists(copyOf(copies[i]));
            continue;
        }
        QList<PadsLibraryItemKind> missing{PadsLibraryItemKind::PartTypes};
        for (qsizetype j = i; j < copies.size(); ++j) {
            missing << copies[j];
            DeleteFileIfExists(copyOf(copies[j]));
        }
        MsgBox(QStringLiteral("Could not copy '") + copyOf(copies[i]) + QStringLiteral("' to '") + fileOf(copies[i])
               + QStringLiteral("'. The library '") + target + QStringLiteral("' is made without ") + KindsInWords(missing)
               + QStringLiteral(": nothing was loaded into it. Please check and retry."));
        return false;
    }
    return true;
}

} // namespace

QList<WorkbookSheetEntry> ListWorkbookSheets(workbook::Workbook* book)
{
    QList<WorkbookSheetEntry> entries;
    if (!book)
        return entries;
    for (int i = 0; i < book->sheetCount(); ++i) {
        workbook::Worksheet* sheet = book->sheetAt(i);
        if (!sheet)
            continue;
        entries.append({book->name(), sheet->name(), IsPartTypeSheet(sheet)});
    }
    return entries;
}

bool IsPartTypeSheet(const workbook::Worksheet* sheet)
{
    return sheet && IsLibrarySheetTitles({sheet->text(1, 1), sheet->text(1, 2), sheet->text(1, 3)});
}

bool IsPlainLibraryName(const QString& name)
{
    if (name.isEmpty() || name == QStringLiteral(".") || name.contains(QStringLiteral("..")))
        return false;
    for (const QChar ch : name) {
        if (IsPathSeparator(ch) || ch == u'*' || ch == u'?' || ch == u':' || ch.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

QString FreeWorkbookPath(const QString& folder, const QString& library)
{
    QString path = JoinPath(folder, library + QStringLiteral(".xlsx"));
    for (int n = 1; QFileInfo::exists(path); ++n)
        path = JoinPath(folder, library + QLatin1Char('_') + QString::number(n) + QStringLiteral(".xlsx"));
    return path;
}

frmLibraryExcelConversion::frmLibraryExcelConversion(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmLibraryExcelConversion"), parent), m_services(services)
{
}

void frmLibraryExcelConversion::SetStatus(const QString& text)
{
    lblStatus = text;
    emit changed();
}

void frmLibraryExcelConversion::Form_Load()
{
    optLogic = true;
    optLayout = false;
    cmdConvertToExcelEnabled = true;
    cmdConvertFromExcelEnabled = true;
    cmdCreateCopyAndLoadEnabled = false;
    lstPcbLibListV.SetColumns({{QStringLiteral("Application Libraries"), 4000}});
    lstSheets.SetColumns({{QStringLiteral("Workbook"), 2000}, {QStringLiteral("Sheet"), 2000}});
    emit changed();
}

void frmLibraryExcelConversion::Form_Activate()
{
    cmdConvertToExcelEnabled = false;
    updX(false, optLogic);
    emit changed();
}

// ---- the library list

void frmLibraryExcelConversion::updX(bool blnDec, bool blnLogic)
{
    QString folder = qEnvironmentVariable("PADS_ROOT") + QStringLiteral("/Programs");
    QString ini;
    bool synFound = false;
    int synValue = 0;
    std::shared_ptr<ILogicApplication> logic;
    if (GetLogicAppObject(logic)) {
        folder = logic->DefaultSystemPath();
        ini = JoinPath(folder, QStringLiteral("powerlogic.ini"));
        SaveRegSetting(QStringLiteral("PadsIniPath"), folder);
        if (!FileExists(ini)) {
            MsgBox(QStringLiteral("Could not find PowerLogic.ini from Logic's system path. Please contact Varnholt."),
                   MsgButtons::OK, QStringLiteral("No Logic ini file?"));
            return;
        }
        libraryList = ReadLibListFrIni(ini, true, blnDec, synFound, synValue);
        lblStat = QStringLiteral("PADS Logic active");
        CurrentRun().blnLogicActive = true;
    } else {
        CurrentRun().blnLogicActive = false;
        ini = folder + (optLogic ? QStringLiteral("/powerlogic.ini") : QStringLiteral("/powerpcb.ini"));
        lblStat = QStringLiteral("PADS not active");
        libraryList = ReadLibListFrIni(ini, blnLogic, blnDec, synFound, synValue);
    }
    lblPadsINI = ini;
    lstPcbLibListV.SetLabelEdit(1);
    WriteListView(lstPcbLibListV, libraryList);
    ClearListViewSelection(lstPcbLibListV);
    emit changed();
}

void frmLibraryExcelConversion::lstPcbLibListV_Click()
{
    QStringList selected;
    if (GetSelFrListViewPlain(lstPcbLibListV, selected)) {
        cmdConvertToExcelEnabled = true;
        txbSelectedLib = selected.first();
    } else {
        cmdConvertToExcelEnabled = false;
        txbSelectedLib.clear();
    }
    emit changed();
}

void frmLibraryExcelConversion::optLogic_Click() { updX(false, optLogic); }
void frmLibraryExcelConversion::optLayout_Click() { updX(false, optLogic); }
void frmLibraryExcelConversion::cmdReadLibList_Click() { updX(false, optLogic); }

// ---- "To Excel"

void frmLibraryExcelConversion::cmdConvertToExcel_Click()
{
    cmdCreateCopyAndLoadEnabled = false;
    emit changed();
    QStringList selected;
    if (!GetSelFrListViewPlain(lstPcbLibListV, selected)) {
        MsgBox(QStringLiteral("Please select one library and retry."));
        return;
    }
    const QString library = selected.first();
    QString exportFile;
    QString workbookFolder;
    if (optLogic) {
        if (!RequireLogicSession(QString(), QString())) {
            MsgBox(QStringLiteral("No Logic session detected. Please launch Logic and retry."));
            return;
        }
        std::shared_ptr<ILogicApplication> logic;
        if (!GetLogicApp(logic)) {
            MsgBox(QStringLiteral("No Logic session detected. Please launch Logic and retry."));
            return;
        }
        workbookFolder = logic->DefaultFilePath();
        exportFile = JoinPath(workbookFolder, kTempPartsFile);
        const auto libraries = logic->Libraries();
        if (!libraries || !libraries->Item(library)) {
            MsgBox(QStringLiteral("Library ") + library + QStringLiteral(" not found in Logic. Please check and retry."),
                   MsgButtons::OK, QStringLiteral("kRV "));
            return;
        }
        SetStatus(QStringLiteral("Exporting Library ") + library + QStringLiteral(" using Logic..."));
        const PadsResult<QString> exported = ExportPartsFromLogic(*logic, library, exportFile, 0);
        if (!exported) {
            SetStatus(QString());
            MsgBox(StatusText(exported.status) + QStringLiteral(" in function 'ExportPartsFromLogic'."), MsgButtons::OK,
                   QStringLiteral("Fail..."));
            return;
        }
    } else {
        std::shared_ptr<ILayoutApplication> layout;
        if (!GetLayoutAppObject(layout)) {
            MsgBox(QStringLiteral("No Layout session detected. Please launch Layout and retry."));
            return;
        }
        workbookFolder = layout->DefaultFilePath();
        exportFile = JoinPath(workbookFolder, kTempPartsFile);
        const auto libraries = layout->Libraries();
        if (!libraries || !libraries->Item(library)) {
            MsgBox(QStringLiteral("Library ") + library + QStringLiteral(" not found in Layout. Please check and retry."),
                   MsgButtons::OK, QStringLiteral("kRV "));
            return;
        }
        SetStatus(QStringLiteral("Exporting Library ") + library + QStringLiteral(" using Layout..."));
        // A failed export has shown its own box.
        if (!ExportPartsFromPCB(*layout, library, exportFile, 0)) {
            SetStatus(QString());
            return;
        }
    }
    ExportLibraryToSheet(library, exportFile, workbookFolder);
}

void frmLibraryExcelConversion::ExportLibraryToSheet(const QString& library, const QString& exportFile,
                                                     const QString& workbookFolder)
{
    SetStatus(QStringLiteral("Converting Library ") + library + QStringLiteral(" for Excel..."));
    QList<PtypeItemRec> records;
    QString errorText;
    bool empty = false;
    if (!AsciitoPartttypeItems(exportFile, library, records, errorText, empty) || records.isEmpty()) {
        SetStatus(QString());
        MsgBox(errorText, MsgButtons::OK, QStringLiteral("Fail..."));
        return;
    }
    SetStatus(QStringLiteral("Writing data to Excel"));
    LibrarySheetExport sheet = PtypeItemsToExcel(
        records, [this](const QString& text) { SetStatus(text); }, &prgbar, false, library);
    if (!sheet.ok) {
        // The sheet writer has shown its error; a half-written sheet is not handed to the user.
        SetStatus(QString());
        return;
    }
    // The workbook is saved before the user is told it is done, and where it went.
    const QString path = FreeWorkbookPath(workbookFolder, library);
    QString error;
    if (!sheet.book->save(path, error)) {
        SetStatus(QString());
        MsgBox(QStringLiteral("Could not save the workbook '") + path + QStringLiteral("': ") + error, MsgButtons::OK,
               QStringLiteral("Fail..."));
        return;
    }
    QString text = QStringLiteral("Done. Note that reserved titles are marked RED on Excel worksheet (required for "
                                  "translating the data back to PADS format).")
                 + kCrLf + QStringLiteral("The workbook is saved as ") + path + QLatin1Char('.')
                 + kCrLf + QStringLiteral("Excel will be set visible when you click OK.");
    if (!sheet.semicolonPartTypes.isEmpty())
        text += kCrLf + QStringLiteral("These part types hold \";\" in gate or unused-pin lines and will not convert back unchanged: ")
              + sheet.semicolonPartTypes.join(QStringLiteral(", "));
    MsgBox(text, MsgButtons::OK, QStringLiteral("Library \"") + library + QStringLiteral("\" converted."));
    SetStatus(QString());
    CurrentRun().strExcelSourceWorkbook = path;
    if (IDesktopService* desktop = m_services.desktop ? m_services.desktop : DesktopService())
        OpenWithDefaultProgramOrSay(desktop, path);
}

// ---- "Load to library"

void frmLibraryExcelConversion::cmdCreateCopyAndLoad_Click()
{
    // Nothing to load before a conversion reached its ready state.
    if (txbSelectedLib.isEmpty() || partTypeFile.isEmpty())
        return;
    if (txbNewlib.isEmpty()) {
        MsgBox(QStringLiteral("No name for the target library was typed. Please check and retry."));
        return;
    }
    if (!IsPlainLibraryName(txbNewlib)) {
        MsgBox(QStringLiteral("Target library name '") + txbNewlib
               + QStringLiteral("' is not a plain file name. Please check and retry."));
        return;
    }
    std::shared_ptr<ILogicApplication> logic;
    if (!GetLogicApp(logic)) {
        MsgBox(QStringLiteral("No logic running...please check and retry."));
        return;
    }
    const auto libraries = logic->Libraries();
    const auto selected = libraries ? libraries->Item(txbSelectedLib) : nullptr;
    if (!selected) {
        MsgBox(QStringLiteral("Library ") + txbSelectedLib + QStringLiteral(" not found in Logic. Please check and retry."),
               MsgButtons::OK, QStringLiteral("kRV "));
        return;
    }
    if (!FileExists(partTypeFile)) {
        MsgBox(partTypeFile + QStringLiteral(" missing..."));
        return;
    }
    const QString source = selected->fullName();
    // PADS finds a library by its name whatever the letter case (the exact spelling first), so the
    // library it lists under the typed name is the one the load writes into, as it is spelt and
    // wherever it lies: the question names it, and a library that is the selected one is loaded
    // as the selected one.
    const auto listed = libraries->Item(txbNewlib);
    const QString name = listed ? listed->Name() : txbNewlib;
    if (!listed || listed->fullName() != source) {
        const QString target = listed ? listed->fullName() : PickPathFromFullFilename(source) + txbNewlib;
        const QString decals = LibraryFileExtension(PadsLibraryItemKind::PcbDecals, LibraryVersionWord(logic->Version()));
        // The question names what the overwrite replaces and what comes instead: "Load to library"
        // reads as "into" the library, but its items give way to the load's.
        if ((listed || FileExists(target + decals))
            && MsgBox(QStringLiteral("Warning: '") + target + QStringLiteral("' library exist. Are you sure to overwrite?")
                          + kCrLf
                          + OverwriteLine(name, target, selected->Name(), source, partTypeFile,
                                          LibraryVersionWord(logic->Version())),
                      MsgButtons::YesNo)
                   != MsgAnswer::Yes)
            return;
        if (!MakeTargetLibrary(*logic, source, target))
            return;
    }
    const auto refreshed = logic->Libraries();
    const auto destination = refreshed ? refreshed->Item(name) : nullptr;
    if (!destination) {
        MsgBox(QStringLiteral("Library ") + name + QStringLiteral(" not found in Logic. Please check and retry."),
               MsgButtons::OK, QStringLiteral("kRV "));
        return;
    }
    if (const PadsResult<QStringList> imported = destination->Import(partTypeFile, 1); !imported) {
        MsgBox(QStringLiteral("Could not import '") + partTypeFile + QStringLiteral("' into the library '") + name
               + QStringLiteral("': ") + StatusText(imported.status) + QStringLiteral("."));
        return;
    }
    MsgBox(QStringLiteral("Load completed."));
}

// ---- from a sheet to a part-type file

bool frmLibraryExcelConversion::OpenWorkbook(const QString& path, workbook::Workbook& book)
{
    QString error;
    if (book.open(path, error))
        return true;
    MsgBox(error, MsgButtons::OK, QStringLiteral("kRV "));
    return false;
}

void frmLibraryExcelConversion::cmdConvertFromExcel_Click()
{
    lblListVisible = false;
    lstSheetsVisible = false;
    emit changed();
    const QString path = PickExcelSourceWorkbook(m_services);
    if (path.isEmpty())
        return;
    workbook::Workbook book;
    if (!OpenWorkbook(path, book))
        return;
    const QString folder = GetDefaultLibDir();

    lstSheets.Clear();
    QList<WorkbookSheetEntry> found;
    for (const WorkbookSheetEntry& entry : ListWorkbookSheets(&book)) {
        if (!entry.partTypeSheet)
            continue;
        const int row = lstSheets.Add(entry.workbookName);
        lstSheets.SetSubItem(row, 1, entry.sheetName);
        found << entry;
    }
    listedWorkbook = path;
    lblListVisible = true;
    lblListBold = true;
    ClearListViewSelection(lstSheets);
    emit changed();

    if (found.isEmpty()) {
        MsgBox(QStringLiteral("No PADS data detected from current Excel session."), MsgButtons::OK,
               QStringLiteral("No PADS data?"));
    } else if (found.size() == 1) {
        cmdConvertFromListVisible = false;
        cmdConvertFromExcelEnabled = true;
        lstSheetsVisible = false;
        emit changed();
        QString message;
        ConvertSheetToPartTypeFile(&book, found.first().workbookName, found.first().sheetName, folder, message);
    } else {
        lstSheetsVisible = true;
        lblListBold = true;
        lblList = QStringLiteral("Multiple sheets detected. Please select a sheet and click \"Convert\".");
        cmdConvertFromExcelEnabled = false;
        cmdConvertFromListVisible = true;
    }
    emit changed();
}

void frmLibraryExcelConversion::cmdConvertFromList_Click()
{
    QString folder = GetDefaultLibDir();
    if (folder.isEmpty())
        folder = UserDataFolder();
    QString workbookName;
    QString sheetName;
    if (!GetSelectedSheet(workbookName, sheetName))
        return;
    workbook::Workbook book;
    if (!OpenWorkbook(listedWorkbook, book))
        return;
    QString message;
    // A conversion that failed has shown its box; one the user cancelled ends without one.
    if (!ConvertSheetToPartTypeFile(&book, workbookName, sheetName, folder, message) && !message.isEmpty())
        MsgBox(message);
}

bool frmLibraryExcelConversion::GetSelectedSheet(QString& workbookName, QString& sheetName) const
{
    for (const ListViewItem& item : lstSheets.Items()) {
        if (item.Selected) {
            workbookName = item.Text;
            sheetName = item.ListSubItems.value(0);
            return true;
        }
    }
    return false;
}

QString frmLibraryExcelConversion::GetDefaultLibDir()
{
    std::shared_ptr<ILogicApplication> logic;
    if (!GetLogicApp(logic)) {
        MsgBox(QStringLiteral("Logic not detected. Please launch and retry."));
        return QString();
    }
    const QString ini = PickPathFromFullFilename(logic->FullName()) + QStringLiteral("powerlogic.ini");
    if (!FileExists(ini))
        return QString();
    return PickIniValue(ReadFileToArray(ini, QStringLiteral("GetDefaultLibDir")), QStringLiteral("LibDir"));
}

bool frmLibraryExcelConversion::AskPartTypeFileName(const QString& filter, const QString& folder, QString& file)
{
    if (!m_services.fileDialogs)
        return false;
    const std::optional<QString> chosen = m_services.fileDialogs->SaveFileName(
        folder, QStringLiteral("Save to"), ParseFileFilter(filter), QString(), QStringLiteral(".p"));
    if (!chosen || chosen->isEmpty())
        return false;
    file = *chosen;
    return true;
}

bool frmLibraryExcelConversion::ConvertSheetToPartTypeFile(workbook::Workbook* book, const QString& workbookName,
                                                           const QString& sheetName, const QString& folder,
                                                           QString& message)
{
    if (!ExcelHasWorkbooks(book)) {
        message.clear();
        return false;
    }
    QString file;
    if (!AskPartTypeFileName(QStringLiteral("Parttype ascii files (*.p)|*.p|"), folder, file)) {
        message.clear(); // cancelled: nothing more is said
        return false;
    }
    prgbar.SetVisible(true);
    if (!file.endsWith(QStringLiteral(".p")))
        file += QStringLiteral(".p");
    // A new conversion has begun: until its file is written and ready, "Load to library" has no
    // file to load. (The one before is no longer the conversion the window shows, and an old file
    // of the new name is no conversion of this sheet.)
    partTypeFile.clear();
    Label5.clear();
    cmdCreateCopyAndLoadEnabled = false;
    SetStatus(QStringLiteral("Reading Row: "));

    bool aborted = false;
    bool errorShown = false;
    QList<PtypeItemRec> records =
        ExcelToParttypeItems(book, workbookName.trimmed(), sheetName.trimmed(),
                             [this](const QString& text) { SetStatus(text); }, &prgbar, aborted, &errorShown);
    const auto endProgress = [this] {
        prgbar.SetValue(0);
        prgbar.SetVisible(false);
        emit changed();
    };
    if (aborted) {
        endProgress();
        return false;
    }
    if (errorShown) { // the reader's box named the fault
        endProgress();
        message.clear();
        return false;
    }
    if (records.isEmpty()) {
        endProgress();
        MsgBox(QStringLiteral("Error in converting data, error: 9 The sheet '") + sheetName.trimmed()
               + QStringLiteral("' holds no part types."));
        return false;
    }
    SetStatus(QStringLiteral("Comparing to current parttypes in Library..."));
    const ConversionDifferences differences = CompareConvertedPtypes(records, &prgbar);
    SetStatus(QStringLiteral("Comparison complete"));

    QStringList lines;
    QString errorText;
    if (!PtypeItemsToAscii(records, true, lines, errorText)) {
        endProgress();
        MsgBox(QStringLiteral("Error in converting data, error: 5 ") + errorText + QStringLiteral("."));
        return false;
    }
    if (!WriteArrayToFile(lines, file)) {
        endProgress();
        MsgBox(QStringLiteral("Could not write '") + file + QStringLiteral("'. Please check and retry."));
        return false;
    }
    message = file + QStringLiteral(" written.");
    endProgress();

    if (differences.count > 0) {
        const MsgAnswer answer = MsgBox(
            QStringLiteral("Conversion complete. Please use PADS library manager to import the output file '") + file
                + QStringLiteral(".") + kCrLf
                + QStringLiteral("Click 'Yes' to see the list of parttypes  differing from library."),
            MsgButtons::YesNo, QStringLiteral("Completed:"));
        if (answer == MsgAnswer::Yes && !ShowConversionReport(differences.lines))
            return false;
    } else {
        MsgBox(QStringLiteral("No differences found when compared to loaded libraries.") + kCrLf
               + QStringLiteral("Translated file created."));
    }
    partTypeFile = file;
    Label5 = file + QStringLiteral(" ready.");
    cmdCreateCopyAndLoadEnabled = true;
    emit changed();
    return true;
}

// ---- leaving

void frmLibraryExcelConversion::cmdClose_Click()
{
    CurrentRun().blnReturnedToMain = true;
    if (auto* main = dynamic_cast<Form*>(MainWindow()))
        main->Show();
    Hide();
}

void frmLibraryExcelConversion::mnuMain_Click() { cmdClose_Click(); }

void frmLibraryExcelConversion::mnuPartBrowser_Click()
{
    Form* browser = LoadWindow(QStringLiteral("frmPartFinder"));
    if (!browser)
        return;
    if (auto* api = dynamic_cast<frmPartFinderApi*>(browser))
        api->blnNoEnd = true;
    browser->frmCaller = this;
    browser->Show();
    Hide();
}

void frmLibraryExcelConversion::Form_Unload()
{
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller = nullptr;
        CurrentRun().blnReturnedToMain = true;
        return;
    }
    UnloadAllForms();
}

} // namespace korvane
