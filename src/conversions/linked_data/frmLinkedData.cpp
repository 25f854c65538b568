/*
 * Holds the logic behind registering back-end tables as linked data, without touching a widget:
 * handlers change plain members and emit changed() for the view to redraw. A click in lstL leads
 * through ShowLinkedTable, which sets sSelTbl, the table the stores here write to, and copies its
 * registration into the controls and into m_shownReg. The index fields and the crosslinked box
 * wait for SaveRegistration, while the part-browser flag and the table type are stored at the
 * click. UnsavedEdits compares the controls with m_shownReg, so both have to change together after
 * a load or a save.
 */
#include "conversions/linked_data/frmLinkedData.h"

#include "browser/basBrowserPrefs.h"
#include "common/Clock.h"
#include "common/ExcelApplication.h"
#include "common/ListHelpers.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/WindowOpeners.h"
#include "common/workbook/Workbook.h"
#include "common/RunState.h"
#include "common/UnsavedEdits.h"
#include "conversions/library_update/frmUpdateLib.h"
#include "conversions/linked_data/LinkedDataStore.h"
#include "conversions/linked_data/frmCrosslink.h"
#include "database/Backend.h"
#include "database/SchemaCheck.h"
#include "database/SchemaPrimitives.h"
#include "database/WriteWait.h"

namespace korvane {

namespace {

// Marks the first row whose text matches in full, case included. Without a match the selection
// stays as it was, so a caller that wants none clears it first.
void SelectExact(ListViewModel& lv, const QString& text)
{
    for (int row = 0; row < lv.Count(); ++row)
        if (lv.Item(row).Text == text) {
            lv.SetSelected(row, true);
            return;
        }
}

// An empty result stands for a failed read as well as for no selection; callers treat both as
// "nothing picked".
QString FirstSelected(const ListViewModel& lv)
{
    QStringList texts;
    if (!GetSelFrListViewPlain(lv, texts) || texts.isEmpty())
        return {};
    return texts.first();
}

// Drops the milliseconds, so that 10:15:30.400 and 10:15:30.000 compare as equal in
// cmdUpdateNow_Click.
QDateTime WholeSeconds(const QDateTime& moment)
{
    QDateTime out = moment;
    out.setTime(QTime(moment.time().hour(), moment.time().minute(), moment.time().second()));
    return out;
}

QString DateText(const QDateTime& moment) { return moment.isValid() ? moment.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString(); }

} // namespace

frmLinkedData::frmLinkedData(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmLinkedData"), parent), m_services(services)
{
    for (ListViewModel* lv : {&lstL, &lstLinked, &lstPT}) {
        lv->SetColumns({{QString(), 3000}});
        // One selected row at a time is what FirstSelected counts on.
        lv->SetMultiSelect(false);
    }
}

QString frmLinkedData::NoNewTablesWayOn()
{
    return QStringLiteral("Every table of the back end is linked already. A new table comes from a workbook: "
                          "File > New From Excel loads a sheet into the back end as a table of its own, "
                          "which is then linked here.");
}

QString frmLinkedData::ListNewText() { return QStringLiteral("Korvane") + QString::number(Now().date().year()); }

void frmLinkedData::Form_Activate()
{
    ShowCurrentTbls();
}

bool frmLinkedData::ShowCurrentTbls()
{
    DbError err;
    QStringList names;
    // Nameless links go before the read, so they cannot turn up as blank rows. If the deletion
    // fails the read is skipped, and err still describes the step that failed.
    if (!DeleteNamelessLinks(&err) || !ReadCurrentTables(names, &err)) {
        if (IsMissingLinkedDataTable(err)) {
            bool opened = false;
            bool upkeep = true;
            // A missing table is handed to checkDB first. When that adds the definitions the
            // window closes and the user opens it again; either way this returns false, and the
            // list is left unfilled.
            if (checkDB(Backend::strCurDBPath, opened, upkeep, QStringLiteral("Form LinkedData, function ShowCurrentT bls"))) {
                MsgBox(QStringLiteral("Missing definitions were added. Window will be closed. Please retry."), MsgButtons::OK,
                       QStringLiteral("Information updated..."));
                cmdClose_Click();
            }
            return false;
        }
        MsgBox(QStringLiteral("Error '%1' when trying to read information of Linked tables.").arg(err.number), MsgButtons::OK,
               QStringLiteral("Problem:"));
        return false;
    }
    arrCurrentTbls = names;
    FillListViewFromArray(lstL, arrCurrentTbls);
    for (ListViewModel* lv : {&lstL, &lstLinked, &lstPT})
        lv->SetLabelEdit(1);
    // With no row selected, ShowLinkedTable falls back on sSelTbl until the user clicks a row.
    ClearListViewSelection(lstL);
    lbl1 = QStringLiteral("Current linked tables:");
    lblNewTablesWayOn.clear();
    emit changed();
    return true;
}

void frmLinkedData::LinkedTableStored(const QString&)
{
    if (!IsLoaded())
        return;
    // The table the controls show stays the one selected.
    if (ShowCurrentTbls() && !sSelTbl.isEmpty()) {
        SelectExact(lstL, sSelTbl);
        emit changed();
    }
}

void frmLinkedData::mnuCurrentTables_Click()
{
    chkCrossEnabled = chkPBEnabled = fratypeEnabled = optLinkedEnabled = optUpdEnabled = false;
    ShowCurrentTbls();
    ClearListViewSelection(lstL);
    ClearListViewSelection(lstLinked);
    ClearListViewSelection(lstPT);
    emit changed();
}

void frmLinkedData::mnuListNew_Click()
{
    // The field list belongs to the table shown before, so it is emptied while lstL turns to
    // tables that have no registration yet.
    lstLinked.Clear();
    arrNewTbls = ListNewTables();
    lbl1 = arrNewTbls.isEmpty() ? QStringLiteral("No new tables.") : QStringLiteral("New tables in the database:");
    lblNewTablesWayOn = arrNewTbls.isEmpty() ? NoNewTablesWayOn() : QString();
    FillListViewFromArray(lstL, arrNewTbls);
    emit changed();
}

void frmLinkedData::lstL_Click(int row)
{
    // An invalid row, such as -1, changes no selection; ShowLinkedTable then works with the row
    // already selected or with sSelTbl.
    if (lstL.IsValidRow(row))
        lstL.SetSelected(row, true);
    ShowLinkedTable();
}

void frmLinkedData::ShowLinkedTable()
{
    const QString selected = FirstSelected(lstL);
    const QString table = selected.isEmpty() ? sSelTbl : selected;
    // The check comes before sSelTbl is assigned, so a table that is gone never becomes the target
    // of the stores.
    if (!TableExistsInDBFile(Backend::strCurDBPath, table)) {
        MsgBox(QStringLiteral("Could not find table '") + table + QStringLiteral(" in database '") + Backend::strCurDBPath
               + QStringLiteral("'."));
        // The controls go on showing the table selected before, so Save, the flags and the type
        // keep to it: a name that could not be shown is never stored with another table's fields.
        ClearListViewSelection(lstL);
        SelectExact(lstL, sSelTbl);
        emit changed();
        return;
    }
    // From here on the stores go to the new table, so this must come before chkPB_Click below.
    // txbLatest is cleared because the linked-data branch does not fill it.
    sSelTbl = table;
    txbLatest.clear();
    const LinkedTableReg reg = ReadLinkedTable(sSelTbl);
    FillListViewFromArray(lstLinked, TableColumns(sSelTbl));
    // A registered field that the table no longer has is simply not marked in the list; txbID
    // below still shows its name.
    SelectExact(lstLinked, reg.IdxFld);
    FillListViewFromArray(lstPT, GetParttypesUserFieldNames());
    SelectExact(lstPT, reg.IdxFldPads);
    txbLinkCount = QString::number(CountCrosslinks(sSelTbl));
    txbID = reg.IdxFld;
    txbIDP = reg.IdxFldPads;
    chkCross = reg.bCL;
    // The baseline for UnsavedEdits, taken from the same reg as txbID, txbIDP and chkCross, so a
    // table just shown counts as unchanged.
    m_shownReg = reg;
    chkCrossEnabled = true;
    SetBuildCrosslinksMenu();
    chkPBEnabled = true;
    // Only a change of the box runs its handler, which stores the same value again.
    if (chkPB != reg.bPB)
        chkPB_Click(reg.bPB);
    fratypeEnabled = optLinkedEnabled = optUpdEnabled = true;
    // While this is set, SaveTableType skips StoreUpdateFlag: showing a registration must not
    // write its type back.
    bFilling = true;
    if (reg.bUpd) {
        optUpd = true;
        optLinked = false;
        optUpd_Click();
        // Has to follow optUpd_Click, which puts the load date of the file into txbLatest; the
        // date of the registration replaces it here.
        txbLatest = DateText(reg.UpdDate);
    } else {
        optUpd = false;
        optLinked = true;
        optLinked_Click();
    }
    bFilling = false;
    emit changed();
}

void frmLinkedData::lstLinked_Click(int row)
{
    if (lstLinked.IsValidRow(row))
        lstLinked.SetSelected(row, true);
    // The click copies the field name into txbID, and Save reads that box, not the list. Without a
    // selection the box keeps its text.
    const QString text = FirstSelected(lstLinked);
    if (!text.isEmpty())
        txbID = text;
    emit changed();
}

void frmLinkedData::lstPT_Click(int row)
{
    if (lstPT.IsValidRow(row))
        lstPT.SetSelected(row, true);
    const QString text = FirstSelected(lstPT);
    if (!text.isEmpty())
        txbIDP = text;
    emit changed();
}

void frmLinkedData::cmdSave_Click() { SaveRegistration(); }

// True means the registration is stored, even if the query rebuilt afterwards failed; that failure
// gets a box of its own.
bool frmLinkedData::SaveRegistration()
{
    if (txbID.isEmpty() || txbIDP.isEmpty()) {
        MsgBox(QStringLiteral("No index field selected. Please select and retry."), MsgButtons::OK, QStringLiteral("No index to save..."));
        return false;
    }
    DbError err;
    if (!SaveLinkedTable(sSelTbl, txbID, txbIDP, chkCross, GetEnvUserName(), &err)) {
        // A wait the user cancelled and a lost connection are said already.
        if (!err.alreadySaid && !WaitCancelledInThisCommand())
            MsgBox(QStringLiteral("Failed to save the table \"%1\". Nothing was saved.\r\n").arg(sSelTbl) +
                       BoxTextOf(err, QStringLiteral("Error %1 %2").arg(err.number).arg(err.description)),
                   MsgButtons::OK, QStringLiteral("Fail:"));
        return false;
    }
    // Moved on only after the write succeeded, so after a failed save UnsavedEdits still reports
    // the edits.
    m_shownReg.IdxFld = txbID;
    m_shownReg.IdxFldPads = txbIDP;
    m_shownReg.bCL = chkCross;
    QList<PartBrowserTable> tables;
    // With no part-browser table, or when their list cannot be read, the query is left as it is.
    // The box appears only for a failed build the user did not cancel.
    if (ReadPartBrowserTables(tables) && !tables.isEmpty() && !BuildPtypesQuery(tables) && !WaitCancelledInThisCommand())
        MsgBox(QStringLiteral("Failed to update query."), MsgButtons::OK, QStringLiteral("Problem:"));
    SetBuildCrosslinksMenu();
    emit changed();
    return true;
}

QString frmLinkedData::UnsavedEdits() const
{
    if (sSelTbl.isEmpty()
        || (txbID == m_shownReg.IdxFld && txbIDP == m_shownReg.IdxFldPads && chkCross == m_shownReg.bCL))
        return {};
    // The four texts go into one arg() call, which replaces all places in a single pass; a table
    // name containing "%2" is therefore not filled in again.
    return QStringLiteral("The Linked Data window holds the registration of the table \"%1\", not saved: index field "
                          "\"%2\", Parttypes field \"%3\", %4.")
        .arg(sSelTbl, txbID, txbIDP, chkCross ? QStringLiteral("cross linked") : QStringLiteral("not cross linked"));
}

bool frmLinkedData::SaveUnsavedEdits() { return SaveRegistration(); }

void frmLinkedData::chkPB_Click(bool ticked)
{
    chkPB = ticked;
    DbError err;
    if (!StorePartBrowserFlag(sSelTbl, ticked, &err))
        MsgBox(QStringLiteral("Failed to save parameter. Error number: %1, %2").arg(err.number).arg(err.description), MsgButtons::OK,
               QStringLiteral("Fail:"));
    emit changed();
}

void frmLinkedData::chkCross_Click(bool ticked)
{
    // Kept in memory until Save, unlike chkPB; the menu entry follows the box at once.
    chkCross = ticked;
    SetBuildCrosslinksMenu();
    emit changed();
}

void frmLinkedData::optLinked_Click()
{
    // Both members are set as a pair before SaveTableType, which reads optUpd alone to tell the
    // type.
    optLinked = true;
    optUpd = false;
    SaveTableType();
}

void frmLinkedData::optUpd_Click()
{
    optUpd = true;
    optLinked = false;
    SaveTableType();
}

void frmLinkedData::SaveTableType()
{
    const bool update = optUpd;
    if (!bFilling) {
        DbError err;
        if (!StoreUpdateFlag(sSelTbl, update, &err))
            MsgBox(QStringLiteral("Failed to save parameter. Error number: %1, %2").arg(err.number).arg(err.description),
                   MsgButtons::OK, QStringLiteral("Fail:"));
    }
    if (update) {
        // An update source is not kept as a part-browser source: the box is cleared through its
        // handler, so the flag is stored too.
        if (chkPB)
            chkPB_Click(false);
        lblExpEnabled = txbExpEnabled = txbLatestEnabled = lblLatestEnabled = cmdUpdateNowEnabled = true;
        const LoadedFileReg file = ReadLoadedFile(sSelTbl);
        txbExp = file.Expiration.isNull() ? QString() : file.Expiration.toString();
        txbLatest = DateText(file.LoadDate);
    } else {
        lblExpEnabled = txbExpEnabled = cmdUpdateNowEnabled = txbLatestEnabled = lblLatestEnabled = false;
    }
    emit changed();
}

void frmLinkedData::SetBuildCrosslinksMenu()
{
    mnuBuildCrosslinksEnabled = chkCross;
    mnuBuildCrosslinksCaption = chkCross ? BuildCrosslinksOn() : BuildCrosslinksOff();
    emit changed();
}

void frmLinkedData::fratype_Click()
{
    MsgBox(QStringLiteral("Table type"));
}

void frmLinkedData::cmdUpdateNow_Click()
{
    const LoadedFileReg file = ReadLoadedFile(sSelTbl);
    // Without a recorded workbook there is nothing to compare, so the command ends quietly.
    if (file.FullFileName.isEmpty())
        return;
    std::shared_ptr<ExcelApplication> app;
    if (!GetExcelApp(app) || !app || !app->ActiveWorkbook)
        return;
    const QString openName = CurrentRun().strExcelSourceWorkbook;
    const std::optional<QDateTime> saved = app->ActiveWorkbook->lastSaveTime();
    // A workbook without a save time counts as saved now, so it normally passes for later than the
    // recorded one. Both sides are cut to seconds: 10:15:30.700 against a recorded 10:15:30 is not
    // later, and the user is asked.
    const QDateTime saveTime = WholeSeconds(saved ? *saved : Now());
    const bool later = !file.FileDate.isValid() || saveTime > WholeSeconds(file.FileDate);
    if (openName != file.FullFileName || later) {
        OpenLinkedDataLoader();
        return;
    }
    if (MsgBox(QStringLiteral("Date and filename of the file open in Excel are equal to the ones saved in the database.\r\n Click "
                              "\"Ok\" to reload and update anyway."),
               MsgButtons::OKCancel, QStringLiteral("Same file?"))
        == MsgAnswer::OK)
        OpenLinkedDataLoader();
}

void frmLinkedData::OpenLinkedDataLoader()
{
    auto* loader = dynamic_cast<frmUpdateLib*>(LoadWindow(QStringLiteral("frmUpdateLib")));
    if (!loader)
        return;
    loader->frmCaller = this;
    loader->bLoaddata = true;
    loader->Show();
    loader->caption = QStringLiteral("Load Data from Excel");
    loader->fraShowVisible = false;
    loader->sIdxFld = txbID;
    loader->sIdxFldPads = txbIDP;
    // The caption and the fields above are set after Show(), so the loader's view needs this
    // signal to draw them.
    emit loader->changed();
}

void frmLinkedData::cmdList_Click()
{
    // This step is what sets the button apart from the menu entry, which only lists.
    SetCrosslinkTableNames(ListNewText());
    // The button's caption promises the list of new tables, as the menu entry of the same name shows it.
    mnuListNew_Click();
}

void frmLinkedData::mnuBuildCrosslinks_Click()
{
    auto* window = dynamic_cast<frmCrosslink*>(LoadWindow(QStringLiteral("frmCrosslink")));
    if (!window)
        return;
    window->Show();
    window->frmCaller = this;
    window->sTblNm = sSelTbl;
}

void frmLinkedData::mnuCrosslinkMaint_Click()
{
    if (Form* window = LoadWindow(QStringLiteral("frmCrosslinkMaintenance")))
        window->Show();
}

void frmLinkedData::cmdClose_Click()
{
    // A refusal here leaves the window open with its edits.
    if (!AskBeforeClosing(this))
        return;
    if (auto* main = dynamic_cast<Form*>(MainWindow()))
        main->Show();
    if (MainWindowApi* api = MainWindow()) {
        // A QPointer turns null if the window is deleted during the call. Unloading is the last
        // step, and no member is touched after it.
        QPointer<Form> self(this);
        api->Unref(self);
    } else {
        Windows().Unload(this);
    }
}

void frmLinkedTables::cmdLoad_Click()
{
    Form* loader = LoadWindow(QStringLiteral("frmUpdateLib"));
    if (!loader)
        return;
    // The same loader as in OpenLinkedDataLoader, but without bLoaddata or index fields, since no
    // table is selected in this window.
    loader->Show();
    loader->frmCaller = this;
    loader->SetFocus();
}

} // namespace korvane
