#include "conversions/library_update/frmUpdateLib.h"

#include "library/manage/PartTypeWriteBack.h"
#include "common/CodePage.h"
#include "common/DesktopService.h"
#include "common/ExcelSheets.h"
#include "common/FileDialogs.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/PathHelpers.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/WindowOpeners.h"
#include "conversions/ExcelSourceWorkbook.h"
#include "conversions/library_update/LibraryUpdateEngine.h"
#include "conversions/library_update/LinkedTableStore.h"
#include "conversions/library_update/UpdateReport.h"
#include "database/BackendCodePage.h"
#include "database/ColumnLists.h"
#include "database/Preferences.h"
#include "library/formats/PtypeRecords.h"
#include "pads/PadsSessions.h"

#include <utility>

namespace korvane {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

bool ToInt(const QString& text, int& value)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (ok)
        value = v;
    return ok;
}

// The index cell the user clicked last (its column and titles row), kept for each use of the
// window apart: the library update's, and the linked-data load's, whose sheets are others.
QString IndexColumnKey(bool linkedData)
{
    return linkedData ? QStringLiteral("LinkedDataExcIdx") : QStringLiteral("UpdLibExcIdx");
}
QString TitlesRowKey(bool linkedData)
{
    return linkedData ? QStringLiteral("LinkedDataTitlesRow") : QStringLiteral("UpdLibTitlesRow");
}

} // namespace

frmUpdateLib::frmUpdateLib(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmUpdateLib"), parent), m_services(services)
{
    prg.SetVisible(false);
}

void frmUpdateLib::SetStatus(const QString& text)
{
    lblStat = text;
    emit changed();
}

// ---- opening

void frmUpdateLib::Form_Load()
{
    m_loadDone = true;
    // The stored settings are read by every activation (ReadIndexAttr), this one's included.
    if (IsFormValid(frmCaller) && frmCaller->Name() == QStringLiteral("frmLinkedData")) {
        caption = QStringLiteral("Load External data from Excel for linking");
        bLinkedMode = true;
        cmdRunCaption = QStringLiteral("Save to DB");
    } else {
        caption = QStringLiteral("Update library from Excel");
        bLinkedMode = false;
        ApplyAction();
    }
    emit changed();
}

void frmUpdateLib::ReadStoredSettings()
{
    if (m_cellUnread)
        m_cellUnread = !ReadIndexCell();
    if (!m_ignoredUnread)
        return;
    QString ignored;
    if (ReadSetting(QStringLiteral("IgnoredAttribute"), QStringLiteral("the ignored attribute content"), ignored)) {
        txbIgnoredAttribute_Change(ignored);
        if (txbIgnoredAttribute.isEmpty())
            txbIgnoredAttribute_Change(QStringLiteral("---"));
    } else if (txbIgnoredAttribute.isEmpty()) {
        // Shown as the run takes it, and not stored: the back end may hold another.
        txbIgnoredAttribute = QStringLiteral("---");
    }
}

bool frmUpdateLib::ReadIndexCell()
{
    // A value that is no number (or none), or one that could not be read, leaves column or row 0
    // and its box empty; nothing is stored for it.
    m_cellReadFor = bLoaddata;
    QString columnText;
    QString rowText;
    const bool columnRead = ReadSetting(IndexColumnKey(bLoaddata), QStringLiteral("the index column"), columnText);
    const bool rowRead = ReadSetting(TitlesRowKey(bLoaddata), QStringLiteral("the titles row"), rowText);
    int column = 0;
    const bool hasColumn = ToInt(columnText, column);
    intIdxCol = hasColumn ? column : 0;
    txbCodeColumn = hasColumn ? QString::number(column) : QString();
    int row = 0;
    const bool hasRow = ToInt(rowText, row);
    lngTitlesRow = hasRow ? row : 0;
    txbTitlesRow = hasRow ? QString::number(row) : QString();
    return columnRead && rowRead;
}

bool frmUpdateLib::ReadSetting(const QString& key, const QString& what, QString& value)
{
    DbError err;
    const QString read = GetPrefValue(key, &err);
    if (err.IsSet()) {
        if (!m_saidUnread.contains(key)) {
            m_saidUnread.insert(key);
            m_unread << what;
            m_unreadWhy = err.description;
        }
        return false;
    }
    m_saidUnread.remove(key);
    value = read;
    return true;
}

void frmUpdateLib::SayUnreadSettings()
{
    if (m_unread.isEmpty())
        return;
    const QString names = JoinedInWords(m_unread);
    const QString them = m_unread.size() > 1 ? QStringLiteral("them") : QStringLiteral("it");
    m_unread.clear();
    // After a lost connection's own box the command says nothing more (common/MessageBox.h).
    MsgBox(QStringLiteral("Update library from Excel could not read ") + names + QStringLiteral(" from the back end: ")
               + m_unreadWhy + kCrLf + QStringLiteral("Nothing was changed or stored: the window keeps what it shows and reads ")
               + them + QStringLiteral(" again when it comes back to you."),
           MsgButtons::OK, QStringLiteral("Korvane: settings"));
}

void frmUpdateLib::Form_Activate()
{
    if (!m_loadDone) {
        Form_Load();
    } else if (m_cellReadFor != bLoaddata) {
        // The linked-data window took the open library update over: the rows
        // loaded for the other use and its index cell are not this one's.
        DropLoadedRows();
        m_cellUnread = true;
    }
    Label7.clear();
    txbTblNmVisible = bLoaddata;
    ReadIndexAttr();
}

void frmUpdateLib::ReadIndexAttr()
{
    // Every stored setting whose read failed before is read again first: Run waits for those it uses.
    ReadStoredSettings();
    // A read that fails changes nothing: the attribute shown stays, and so does Run with it.
    if (ReadSetting(QStringLiteral("UpdLibIdxAttribute"), QStringLiteral("the library index attribute"), strLibIdxAttr)) {
        m_indexAttrRead = true;
        txbCurrentIndex = strLibIdxAttr;
    }
    // General Settings may have set the attribute, or moved it into the main table, meanwhile; a
    // setting read only now may let the loaded rows run.
    ShowLoadedRowsState();
    emit changed();
    SayUnreadSettings();
}

void frmUpdateLib::txbIgnoredAttribute_Change(const QString& text)
{
    const bool wasUnread = std::exchange(m_ignoredUnread, false);
    txbIgnoredAttribute = text;
    SetPrefValue(QStringLiteral("IgnoredAttribute"), text);
    // The content given (by the user, or read at last) may let the loaded rows run.
    if (wasUnread)
        ShowLoadedRowsState();
    emit changed();
}

void frmUpdateLib::Form_Resize(int width, int height)
{
    if (width >= 5000 && height >= 6000) {
        gridWidth = width - 600;
        gridHeight = height - 4100;
        emit changed();
    }
}

// ---- the preview

bool frmUpdateLib::ReadWorkbook(workbook::Workbook& book, bool showError)
{
    return OpenWorkbook(strWorkbookPath, book, showError);
}

bool frmUpdateLib::OpenWorkbook(const QString& path, workbook::Workbook& book, bool showError)
{
    if (path.isEmpty()) {
        if (showError)
            MsgBox(QStringLiteral("You need an Excel session with data loaded."), MsgButtons::OK,
                   QStringLiteral("No Excel session?"));
        return false;
    }
    QString error;
    if (!book.open(path, error)) {
        if (showError)
            MsgBox(error);
        return false;
    }
    if (!ExcelHasWorkbooks(&book)) {
        if (showError)
            MsgBox(QStringLiteral("No Excel workbooks open. Please check and retry."));
        return false;
    }
    return true;
}

void frmUpdateLib::DropLoadedRows()
{
    if (m_loadedFrom)
        lblStat.clear();
    m_loadedFrom.reset();
    m_keyedRows = 0;
    arrSheet = LoadedSheet();
    arrParts.clear();
    lngRowCount = 0;
    lngColCount = 0;
    cmdRunEnabled = false;
}

bool frmUpdateLib::LoadedRowsAreCurrent() const
{
    return m_loadedFrom && *m_loadedFrom == ShownSource();
}

void frmUpdateLib::cmdPreview_Click()
{
    Label7.clear();
    SetStatus(QString());
    const QString path = PickExcelSourceWorkbook(m_services);
    if (path.isEmpty())
        return;
    // A workbook that cannot be read changes nothing: the window keeps the one it shows, and
    // the rows loaded from it.
    workbook::Workbook book;
    if (!OpenWorkbook(path, book, true))
        return;
    strWorkbookPath = path;
    DropLoadedRows();
    cmdLoadEnabled = false;
    prg.SetMax(30);
    prg.SetVisible(true);
    datWorkbookSaved = GetDocPropDate(&book, QStringLiteral("Last save time"));
    txbExc = strWorkbookPath;
    if (bLoaddata) {
        strWorkbookName = GetFileNameFrPath(strWorkbookPath);
        txbTblNm = StripFileExtension(strWorkbookName);
    }
    workbook::Worksheet* sheet = book.activeSheet();
    previewCells = sheet->texts(1, 1, kPreviewSize, kPreviewSize);
    intTitleCellCount = 0;
    int lastColumn = 0;
    for (int r = 0; r < kPreviewSize; ++r) {
        prg.SetValue(r);
        for (int c = 0; c < kPreviewSize; ++c) {
            if (previewCells[r].value(c).isEmpty())
                continue;
            lastColumn = std::max(lastColumn, c);
            if (r == 0)
                ++intTitleCellCount;
        }
    }
    previewColumns = lastColumn + 1;
    if (intTitleCellCount < intIdxCol) {
        intIdxCol = 0;
        txbCodeColumn = QStringLiteral("0");
    }
    markRow = 0;
    markColumn = 0;
    if (intIdxCol > 0 && lngTitlesRow > 0) {
        markRow = lngTitlesRow;
        markColumn = intIdxCol;
        if (lngTitlesRow <= kPreviewSize && intIdxCol <= kPreviewSize)
            strExcIdxTitle = previewCells[lngTitlesRow - 1].value(intIdxCol - 1);
        txbEIndex = strExcIdxTitle;
        cmdLoadEnabled = !strExcIdxTitle.isEmpty();
    }
    lblTipVisible = true;
    prg.SetVisible(false);
    emit changed();
    CheckTitleCells(lngTitlesRow);
}

bool frmUpdateLib::CheckTitleCells(int titlesRow)
{
    workbook::Workbook book;
    if (!ReadWorkbook(book, true))
        return false;
    // A linked table takes the titles as its column names; the library update reads attributes.
    const QStringList refused =
        IllegalTitles(book.activeSheet(), titlesRow, bLoaddata ? SheetTitles::TableColumns : SheetTitles::Attributes);
    if (!refused.isEmpty()) {
        MsgBox(IllegalTitlesMessage(refused));
        return false;
    }
    // Columns of one attribute in other spellings ("Value" and "value") are read when each row gives
    // a value in one of them; a row with two would have one undo what the other says. (A linked
    // table refuses titles it cannot tell apart when it is stored.)
    if (!bLoaddata) {
        const QStringList noValue{QStringLiteral("---"), txbIgnoredAttribute};
        if (const QString twice = RowValuedTwiceInSheetText(book.activeSheet(), titlesRow, intIdxCol, noValue);
            !twice.isEmpty()) {
            MsgBox(RowValuedTwiceMessage(twice), MsgButtons::OK, QStringLiteral("Same attribute twice..."));
            return false;
        }
    }
    return true;
}

void frmUpdateLib::vbG_CellClick(int row, int column)
{
    if (intTitleCellCount >= intIdxCol && intIdxCol > 0 && lngTitlesRow > 0) {
        markRow = 0;
        markColumn = 0;
    }
    const QString text = row >= 1 && column >= 1 ? previewCells.value(row - 1).value(column - 1) : QString();
    if (text.isEmpty()) {
        emit changed();
        return;
    }
    if (column != intIdxCol || row != lngTitlesRow) {
        intIdxCol = column;
        lngTitlesRow = row;
        DropLoadedRows();
    }
    txbCodeColumn = QString::number(column);
    txbTitlesRow = QString::number(row);
    // The cell clicked is the window's now, whatever the stored one is.
    m_cellUnread = false;
    emit changed();
    if (!CheckTitleCells(row))
        return;
    markRow = row;
    markColumn = column;
    strExcIdxTitle = text;
    txbEIndex = text;
    SetPrefValue(IndexColumnKey(bLoaddata), QString::number(column));
    SetPrefValue(TitlesRowKey(bLoaddata), QString::number(row));
    cmdLoadEnabled = true;
    emit changed();
}

// ---- the library index attribute

void frmUpdateLib::SetIndexFrAttrs()
{
    // General Settings calls this after its Set: the main table may hold the index attribute now,
    // and rows loaded before can run without another load.
    ReadIndexAttr();
    const QStringList candidates = GetPtypeAttrColumns();
    Form* selector = LoadWindow(QStringLiteral("frmIndexSelector"));
    if (!selector)
        return;
    selector->frmCaller = this;
    if (auto* api = dynamic_cast<frmIndexSelectorApi*>(selector))
        api->ShowList(candidates);
    selector->Show();
    selector->SetFocus();
}

void frmUpdateLib::RetVal(const QStringList& names)
{
    if (names.isEmpty())
        return;
    strLibIdxAttr = names.first();
    m_indexAttrRead = true;
    SetPrefValue(QStringLiteral("UpdLibIdxAttribute"), strLibIdxAttr);
    txbCurrentIndex = strLibIdxAttr;
    // Rows loaded while no usable index attribute was set can run now.
    ShowLoadedRowsState();
    emit changed();
}

QString frmUpdateLib::IndexAttrProblem() const
{
    const QString way = QStringLiteral("click \"...\" beside \"Current Library Index Attribute\" and pick the attribute "
                                       "that the Excel index column '")
                      + strExcIdxTitle + QStringLiteral("' holds, or add it to the main table in General Settings.");
    if (const QString unread = UnreadRunSettings(); !unread.isEmpty())
        return unread;
    if (strLibIdxAttr.isEmpty())
        return QStringLiteral("No library index attribute is set: ") + way;
    if (IndexOfAttrName(GetPtypeAttrColumns(), strLibIdxAttr) >= 0)
        return QString();
    return QStringLiteral("The library index attribute '") + strLibIdxAttr
         + QStringLiteral("' is not an attribute column of the library's main table (Parttypes): ") + way;
}

QString frmUpdateLib::UnreadRunSettings() const
{
    QStringList unread;
    if (!m_indexAttrRead)
        unread << QStringLiteral("the library index attribute");
    if (m_ignoredUnread)
        unread << QStringLiteral("the ignored attribute content");
    if (unread.isEmpty())
        return QString();
    QString text = JoinedInWords(unread) + QStringLiteral(" could not be read from the back end: Run waits until the window reads ")
                 + (unread.size() > 1 ? QStringLiteral("them") : QStringLiteral("it"))
                 + QStringLiteral(", when it comes back to you.");
    text[0] = text.at(0).toUpper();
    return text;
}

void frmUpdateLib::ShowLoadedRowsState(bool applyAction)
{
    if (bLoaddata || !LoadedRowsAreCurrent() || m_keyedRows <= 0)
        return;
    const QString found = QString::number(m_keyedRows) + QStringLiteral(" rows with indexes found of ")
                        + QString::number(lngRowCount) + QStringLiteral(".");
    const QString problem = IndexAttrProblem();
    cmdRunEnabled = problem.isEmpty();
    lblStat = problem.isEmpty() ? found : found + QLatin1Char(' ') + problem;
    if (cmdRunEnabled && applyAction)
        ApplyAction();
}

// ---- the action

void frmUpdateLib::optShow_Click(int index)
{
    optShow = index;
    ApplyAction();
}

void frmUpdateLib::ApplyAction()
{
    if (optShow == 0) {
        intAction = 0;
        cmdRunCaption = QStringLiteral("Compare");
    } else if (optShow == 1) {
        intAction = 1;
        cmdRunCaption = QStringLiteral("Update DB");
    } else {
        std::shared_ptr<ILogicApplication> logic;
        if (!GetLogicApp(logic)) {
            MsgBox(QStringLiteral("You need an open Logic session for this option."), MsgButtons::OK, QStringLiteral("No Logic?"));
            optShow = intAction;
            ApplyAction();
            return;
        }
        intAction = 2;
        cmdRunCaption = QStringLiteral("Update DB and Lib");
    }
    emit changed();
}

// ---- the load

bool frmUpdateLib::CheckLoadDefinitions()
{
    if (lngTitlesRow == 0) {
        MsgBox(QStringLiteral("Titles row number not defined. Please check and retry."), MsgButtons::OK,
               QStringLiteral("Missing definition"));
        return false;
    }
    if (intIdxCol == 0) {
        MsgBox(QStringLiteral("Index column number not defined. Please check and retry."), MsgButtons::OK,
               QStringLiteral("Missing definition"));
        return false;
    }
    return true;
}

void frmUpdateLib::cmdLoad_Click()
{
    const auto fail = [this] {
        cmdRunEnabled = false;
        SetStatus(QStringLiteral("Failed in importing data from Excel."));
        MsgBox(QStringLiteral("Failed in importing data from Excel."), MsgButtons::OK, QStringLiteral("Failed..."));
        prg.SetVisible(false);
        emit changed();
    };
    // Whatever this load ends in, the rows of an earlier load are no longer what Run acts on, and
    // the count and bar of an earlier run say nothing of it.
    DropLoadedRows();
    Label7.clear();
    prg.SetVisible(false);
    if (!CheckLoadDefinitions()) {
        fail();
        return;
    }
    if (!CheckTitleCells(lngTitlesRow))
        return;
    SetStatus(QStringLiteral("Reading the entire Excel file..."));
    workbook::Workbook book;
    if (!ReadWorkbook(book, true)) {
        fail();
        return;
    }
    txbExc = book.fullPath();
    QString error;
    LoadedSheet loaded;
    if (!ReadSheetRows(book.activeSheet(), lngTitlesRow, intIdxCol, loaded, error)) {
        MsgBox(error, MsgButtons::OK,
               error.startsWith(QStringLiteral("Nothing")) ? QStringLiteral("No data detected?") : QString());
        fail();
        return;
    }
    arrSheet = loaded;
    lngColCount = loaded.columns;
    lngRowCount = loaded.rowCount;
    SetStatus(QStringLiteral("Loaded ") + QString::number(lngRowCount) + QStringLiteral(" rows from Excel."));

    PartRowCounts counts;
    // In a library sheet "---" (or the content the run ignores) says that a part type has no value:
    // such a key is no index, and no duplicate of another. A linked table takes its keys as they are.
    const QStringList noValue = bLoaddata ? QStringList() : QStringList{QStringLiteral("---"), txbIgnoredAttribute};
    arrParts = PartsDataFrSheetArray(arrSheet, intIdxCol, counts, noValue);

    QString question;
    if (counts.repeated && counts.emptyKeys == 0) {
        if (counts.repeatedKeys.size() > 20)
            question = QStringLiteral("Input data contains more than 20 duplicate indexes. Click OK if you are sure that those lines are identical.");
        else
            question = QStringLiteral("Input data contains duplicate indexes. Click OK only if you are sure that those lines are identical.  List:")
                     + kCrLf + counts.repeatedKeys.join(kCrLf);
    } else if (!counts.repeated && counts.emptyKeys > 0) {
        question = QStringLiteral("Input data contains ") + QString::number(counts.emptyKeys)
                 + QStringLiteral(" rows without indexes. Click OK if it is ok to ignore those lines.");
    } else if (counts.repeated && counts.emptyKeys > 0) {
        question = QStringLiteral("Input data contains ") + QString::number(counts.emptyKeys) + QStringLiteral(" rows without indexes and ")
                 + QString::number(counts.repeatedKeys.size()) + QStringLiteral(" duplicates.") + kCrLf
                 + QStringLiteral("Click \"OK\" to accept that only the information of the last duplicated item will be applied and the non-index lines are ignored.");
    }
    if (!question.isEmpty() && MsgBox(question, MsgButtons::OKCancel, QStringLiteral("Duplicates...")) != MsgAnswer::OK) {
        cmdRunEnabled = false;
        prg.SetVisible(false);
        emit changed();
        return;
    }
    m_loadedFrom = ShownSource();
    m_keyedRows = counts.keyed;
    if (counts.keyed > 0) {
        SetStatus(QString::number(counts.keyed) + QStringLiteral(" rows with indexes found of ") + QString::number(lngRowCount)
                  + QStringLiteral("."));
        // Run needs the library attribute the keys are matched with: without it the status says
        // which is missing and the way on.
        ShowLoadedRowsState(true);
    } else {
        const QString text = QStringLiteral("No rows with indexes found of ") + QString::number(lngRowCount) + QStringLiteral(".");
        SetStatus(text);
        MsgBox(text, MsgButtons::OK, QStringLiteral("No data..."));
        cmdRunEnabled = false;
    }
    if (bLoaddata && lngRowCount > 0) {
        qint64 old = -1;
        const qint64 fresh = arrParts.size();
        if (LinkedTableRowCount(txbTblNm, old))
            SetStatus(QStringLiteral("Old recordcount: ") + QString::number(old) + QStringLiteral(", new recordcount: ")
                      + QString::number(fresh) + QStringLiteral("."));
        else
            SetStatus(QStringLiteral("New table, recordcount: ") + QString::number(fresh) + QStringLiteral("."));
        cmdRunEnabled = true;
    }
    prg.SetVisible(false);
    emit changed();
}

// ---- closing

void frmUpdateLib::cmdClose_Click()
{
    if (auto* main = dynamic_cast<Form*>(MainWindow()))
        main->Show();
    if (MainWindowApi* api = MainWindow()) {
        QPointer<Form> self(this);
        api->Unref(self);
    } else {
        Windows().Unload(this);
    }
}

void frmUpdateLib::Form_Unload()
{
    if (auto* main = dynamic_cast<Form*>(MainWindow()))
        main->Show();
}

} // namespace korvane
