#include "browser/frmPartEditor.h"

#include "browser/PartBrowserOpen.h"
#include "browser/PartBrowserState.h"
#include "browser/UrlPaths.h"
#include "browser/basPartEditorData.h"
#include "browser/basPtypeCopy.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/UiServices.h"
#include "common/UnsavedEdits.h"
#include "common/WindowOpeners.h"
#include "database/MenuRights.h"
#include "database/Preferences.h"
#include "database/Users.h"
#include "library/formats/BackEndOnly.h"
#include "library/formats/PtypeRecords.h"

namespace korvane {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QString kQuote = QStringLiteral("\"");
const QString kPartialTitle = QStringLiteral("Attribute name partial match...");
const QString kNoMatchText = QStringLiteral("No attribute match for deletion.");
const QString kNoMatchTitle = QStringLiteral("No match...");
constexpr int kMaxValueLength = 255;
constexpr int kNameColumnWidth = 1440;

const QString kRightSave = QStringLiteral("Part Editor-Save");
const QString kRightDelete = QStringLiteral("Part Editor-Delete");
const QString kRightCopy = QStringLiteral("Part Editor-Copy");
const QString kRightSaveToPads = QStringLiteral("Part Editor-Save To Pads");

} // namespace

frmPartEditor::frmPartEditor(const Services& services, IPartBrowserState* browser, QObject* parent)
    : Form(QStringLiteral("frmPartEditor"), parent), m_services(services), m_browser(browser)
{
    lstAttrs.SetColumns({{QStringLiteral("Name"), kNameColumnWidth}, {QStringLiteral("Value"), 3000}});
    lstAttrs.SetLabelEdit(0);
    lstAttrs.SetMultiSelect(false);
}

void frmPartEditor::ReportDbError(const DbError& err, const char* function)
{
    // A wait the user cancelled, or a loss its box has told, is said already.
    if (err.alreadySaid)
        return;
    MsgBox(DbErrorText(err) + QStringLiteral(" in function '") + QLatin1String(function) + QStringLiteral("'."));
}

void frmPartEditor::Form_Load()
{
    ApplyMenuRights();
}

void frmPartEditor::ApplyMenuRights()
{
    const QHash<QString, bool> rights = ResolveMenuRights({kRightSave, kRightDelete, kRightCopy, kRightSaveToPads});
    cmdSaveEnabled = rights.value(kRightSave, false);
    cmdDeleteEnabled = rights.value(kRightDelete, false);
    cmdCopyAsNewEnabled = rights.value(kRightCopy, false);
    cmdSavetoPADSEnabled = rights.value(kRightSaveToPads, false);
    emit changed();
}

void frmPartEditor::Form_Activate()
{
    ++intActivations;
    DbError err;
    RunState& run = CurrentRun();
    run.strUrlAttributeName = GetPrefValue(QStringLiteral("UrlAttributeName"), &err);
    if (!err.IsSet())
        run.strUrlPaths = GetUrlPaths(&err);
    if (!err.IsSet())
        run.blnUseInventory = GetPrefBool(QStringLiteral("UseInventory"), &err);
    if (err.IsSet())
        MsgBox(QStringLiteral("Problem in launching tool..."));
    ShowInventory();
    emit changed();
}

void frmPartEditor::Form_Unload()
{
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller = nullptr;
        return;
    }
    if (m_browser)
        m_browser->ReleaseAdoRs();
    if (Form* main = Windows().Find(QStringLiteral("Main")))
        main->Show();
}

void frmPartEditor::Form_Resize(int width, int height)
{
    if (height <= 3000 || width <= 6000)
        return;
    Width = width;
    Height = height;
    lstAttrs.SetColumnWidth(1, lstAttrsWidth - lstAttrs.ColumnHeaders().at(0).Width);
    lstAttrsHeight = height - 2400;
    ButtonsLeft = width - 1800;
    lstAttrsWidth = width - 2400;
    txbAttrNmWidth = width - 4000;
    txbAttrValWidth = width - 2400;
    emit changed();
}

void frmPartEditor::FillListView()
{
    lstAttrs.Clear();
    for (const NameValueRec& entry : aryAttrs) {
        const int row = lstAttrs.Add(entry.Name);
        lstAttrs.SetSubItem(row, 1, entry.Value);
    }
}

void frmPartEditor::WidenValueColumn()
{
    lstAttrs.SetColumnWidth(1, lstAttrsWidth - lstAttrs.ColumnHeaders().at(0).Width);
}

void frmPartEditor::ClearLoaded()
{
    aryAttrs.clear();
    intMainCnt = 0;
    lngPtypeID = 0;
}

bool frmPartEditor::ShowAttrs(const QString& spe, bool bHL, const QString& sSea)
{
    // A value typed and not saved is asked about before another part type (or the entry a search
    // finds) takes its place; Cancel leaves the window as it is, and so does the pick of an entry
    // that the opener makes next (SelectItem).
    const bool another = spe != strSelP || lngPtypeID == 0;
    const bool typed = !UnsavedEdits().isEmpty();
    const bool held = (another || bHL) && typed;
    if (held && !AskBeforeReplacing(this, QStringLiteral("the part type \"%1\"").arg(spe))) {
        m_keptAtLoad = true;
        emit changed();
        return false;
    }
    m_keptAtLoad = false;
    if (held)
        m_unsaved = UnsavedEntry();
    strSelP = spe;
    PtypeEntries read;
    DbError err;
    if (!ReadPtypeEntries(spe, read, &err)) {
        // Half an entry list would take saves for a part type shown wrongly: show none.
        read = PtypeEntries();
        ReportDbError(err, "ShowAttrs");
    }
    ShowEntries(read);
    // The value box keeps nothing of the part type shown before: what was typed there was saved or
    // given up at the question, and the value of an entry only picked would otherwise stand in the
    // box as a value typed for this one. A value typed for the part type shown again stays.
    if (!bHL && held)
        ShowNamedEntryOfNewPtype();
    else if (!bHL && !typed)
        ShowStoredValueOfNamedEntry();
    if (bHL) {
        const QString sought = sSea.toLower();
        int found = -1;
        for (int i = 0; i < aryAttrs.size() && found < 0; ++i) {
            const QString value = aryAttrs.at(i).Value.toLower();
            if (sought.isEmpty() ? !value.isEmpty() : value.contains(sought))
                found = i;
        }
        if (found >= 0) {
            txbAttrNm = aryAttrs.at(found).Name;
            txbAttrVal = ValueToShow(aryAttrs.at(found).Name, aryAttrs.at(found).Value);
            cmdDeleteEnabled = true;
        } else {
            txbAttrNm.clear();
            txbAttrVal.clear();
            cmdDeleteEnabled = false;
        }
    }
    WidenValueColumn();
    ShowCaption();
    UpdateDatasheetButton();
    emit changed();
    return true;
}

void frmPartEditor::ShowNamedEntryOfNewPtype()
{
    // The value box shows what this part type stores under the name, and nothing when it has no
    // such entry, so that a value of the part type shown before does not stand here to be saved
    // into this one.
    bool exact = false;
    const int index = txbAttrNm.isEmpty() ? -1 : FindEntry(txbAttrNm, exact);
    if (index >= 0 && exact) {
        txbAttrVal = ValueToShow(aryAttrs.at(index).Name, aryAttrs.at(index).Value);
        return;
    }
    txbAttrNm.clear();
    txbAttrVal.clear();
}

void frmPartEditor::ShowStoredValueOfNamedEntry()
{
    // The name box stays; the value box shows what this part type stores under that name, and
    // nothing when it has no entry of exactly that name. A name that would then still read as an
    // edit (another spelling of an entry) goes too.
    bool exact = false;
    const int index = txbAttrNm.isEmpty() ? -1 : FindEntry(txbAttrNm, exact);
    txbAttrVal = index >= 0 && exact ? ValueToShow(aryAttrs.at(index).Name, aryAttrs.at(index).Value) : QString();
    if (!UnsavedEdits().isEmpty())
        txbAttrNm.clear();
}

void frmPartEditor::ShowEntries(const PtypeEntries& read)
{
    if (read.found) {
        lngPtypeID = read.qxId;
        aryAttrs = read.entries;
        intMainCnt = read.columnCount - 5;
    } else {
        // A name without a row leaves nothing of the previous part type to receive a save.
        ClearLoaded();
    }
    FillListView();
}

bool frmPartEditor::ShowStoredRow(qint64 qxId)
{
    PtypeEntries read;
    DbError err;
    if (!ReadPtypeEntriesById(qxId, read, &err) || !read.found)
        return false;
    ShowEntries(read);
    WidenValueColumn();
    UpdateDatasheetButton();
    return true;
}

bool frmPartEditor::FollowReplacedPtype()
{
    if (aryAttrs.size() < 4)
        return false;
    DbError err;
    const qint64 now = FindPtypeRow(aryAttrs.at(0).Value, aryAttrs.at(3).Value, &err);
    return now != 0 && now != lngPtypeID && ShowStoredRow(now);
}

bool frmPartEditor::RefusedRowSaid(const DbError& err, const QString& entry, bool deleting, bool waited)
{
    const QString nothing = deleting ? QStringLiteral("nothing was deleted") : QStringLiteral("nothing was saved");
    if (IsPtypeGone(err)) {
        const QString name = aryAttrs.value(0).Value;
        const QString library = aryAttrs.value(3).Value;
        if (!FollowReplacedPtype())
            return false;
        // What the user typed stays in the boxes and is shown for that entry of the new row, so
        // that Save stores it there; the update's values are not overwritten unasked.
        if (!deleting)
            m_unsaved = UnsavedEntry{lngPtypeID, txbAttrNm, txbAttrVal};
        // Said as it happened: during this write's wait for that update, or before the write began.
        const QString when = waited ? QStringLiteral("while this write waited") : QStringLiteral("after the editor showed it");
        MsgBox(QStringLiteral("The part type '%1' was replaced %2: an update of the library '%3' deleted it and stored it "
                              "anew. The editor now shows it as that update stored it, and %4. ")
                       .arg(name, when, library, nothing)
                   + (deleting ? QStringLiteral("Delete '%1' again to delete it from the part type as it is now.").arg(entry)
                               : QStringLiteral("The value you typed for '%1' is still in the box: Save stores it over "
                                                "the update's value.")
                                     .arg(entry)),
               MsgButtons::OK, deleting ? QStringLiteral("Not deleted") : QStringLiteral("Not saved"));
        return true;
    }
    if (IsAttrGone(err)) {
        // The entries as stored now: the renamed attribute under its new name, no entry of the old.
        ShowStoredRow(lngPtypeID);
        MsgBox(err.description + QStringLiteral(" The part type is shown as it is stored now; what you typed is still in "
                                                "the box."),
               MsgButtons::OK, QStringLiteral("Not saved"));
        return true;
    }
    return false;
}

void frmPartEditor::SelectItem(const QString& sItm)
{
    // A value typed and not saved that the user kept at the opener's load just before stays in
    // the boxes.
    if (m_keptAtLoad && !UnsavedEdits().isEmpty())
        return;
    if (!sSelectedAttrNm.isEmpty()) {
        txbAttrNm = sSelectedAttrNm;
        for (const NameValueRec& entry : aryAttrs) {
            if (entry.Name == sSelectedAttrNm) {
                txbAttrVal = ValueToShow(entry.Name, entry.Value);
                emit changed();
                return;
            }
        }
    }
    for (int i = 0; i < aryAttrs.size(); ++i) {
        if (aryAttrs.at(i).Name == sItm) {
            intCurItem = i + 1;
            txbAttrNm = aryAttrs.at(i).Name;
            txbAttrVal = ValueToShow(aryAttrs.at(i).Name, aryAttrs.at(i).Value);
            break;
        }
    }
    emit changed();
}

void frmPartEditor::lstAttrs_Click(int row)
{
    if (!lstAttrs.IsValidRow(row - 1))
        return;
    intCurItem = row;
    const ListViewItem& item = lstAttrs.Item(row - 1);
    txbAttrNm = item.Text;
    sSelectedAttrNm = item.Text;
    // The user picks an entry: its stored value is what they see; a value left unsaved for
    // another entry is given up.
    if (!UnsavedIsFor(item.Text))
        m_unsaved = UnsavedEntry();
    txbAttrVal = ValueToShow(item.Text, item.ListSubItems.value(0));
    sSelectedAttrVal = txbAttrVal;
    cmdDeleteEnabled = true;
    emit changed();
}

void frmPartEditor::lstAttrs_InputBox()
{
    InputPrompt = QStringLiteral("Enter new contents for Attribute ") + kCrLf + QStringLiteral("'") + sSelectedAttrNm +
                  QStringLiteral("':");
    InputTitle = QStringLiteral("New value?");
    InputDefault = sSelectedAttrVal;
    // Cancel leaves the value box as it was; an empty answer confirmed with OK empties it.
    const std::optional<QString> answer =
        m_services.inputBox ? m_services.inputBox->InputBoxOrCancel(InputPrompt, InputTitle, InputDefault) : std::nullopt;
    if (!answer)
        return;
    txbAttrVal = *answer;
    emit changed();
}

bool frmPartEditor::txbAttrVal_EnterDown()
{
    // The keyboard reaches no further than the buttons the rights leave enabled.
    m_enterRanSaveToPads = cmdSavetoPADSEnabled;
    m_saveToPadsEntryLeft = false;
    return cmdSavetoPADSEnabled;
}

void frmPartEditor::txbAttrVal_EnterUp()
{
    // The press's "Save PT to PADS" did not save the entry (a question or wait cancelled, a loss,
    // a refusal said): the key's command is over, and the entry is neither saved nor asked again.
    const bool pressStopped = m_enterRanSaveToPads && m_saveToPadsEntryLeft;
    m_enterRanSaveToPads = false;
    if (!cmdSaveEnabled || pressStopped)
        return;
    txbAttrVal.remove(kCrLf);
    // A saved entry reaches a visible part browser here too; Save and refresh does it for Save.
    if (SaveCurrentAttr())
        RefreshPartBrowser();
    emit changed();
}

int frmPartEditor::FindEntry(const QString& name, bool& exact) const
{
    // The entry spelt as typed, else the attribute in another spelling: of a part type holding
    // "Value" and "VALUE", "VALUE" is its own entry.
    return static_cast<int>(FindAttrSpelling(aryAttrs, name, &exact));
}

bool frmPartEditor::EntryAsStored(int index) const
{
    const QString& stored = aryAttrs.at(index).Value;
    // An empty value of a Parttypes column is stored as "---".
    return txbAttrVal == stored || (index < intMainCnt && txbAttrVal.isEmpty() && stored == QLatin1String("---"));
}

bool frmPartEditor::UnsavedIsFor(const QString& name) const
{
    bool exact = false;
    const int at = FindEntry(m_unsaved.name, exact);
    return at >= 0 ? aryAttrs.at(at).Name == name : SameAttrName(m_unsaved.name, name);
}

bool frmPartEditor::SaveCurrentAttr()
{
    return SaveEntry() == EntrySave::Saved;
}

frmPartEditor::EntrySave frmPartEditor::SaveEntry()
{
    if (txbAttrNm.isEmpty() || lngPtypeID == 0)
        return EntrySave::NothingToSave;
    bool exact = false;
    int index = FindEntry(txbAttrNm, exact);

    QString taken = txbAttrVal;
    taken.replace(kCrLf, QStringLiteral("_"));
    if (taken.size() > kMaxValueLength) {
        if (MsgBox(QStringLiteral("Too long attribute contents, max length=255 in kRV.") + kCrLf +
                       QStringLiteral("Truncate to 255?"),
                   MsgButtons::OKCancel, QStringLiteral("Too many characters")) != MsgAnswer::OK)
            return EntrySave::Stopped;
        txbAttrVal = taken.left(kMaxValueLength);
    }
    // An entry picked and not typed into is not written again: an attribute of a Parttypes column
    // with an empty value would become "---", no attribute, and leave the part type in PADS. (A
    // part type replaced meanwhile goes on to the save, which says so.)
    if (index >= 0 && exact && EntryAsStored(index) && IsPtypeRowThere(lngPtypeID)) {
        m_unsaved = UnsavedEntry();
        return EntrySave::NothingToSave;
    }
    if (index >= 0 && !exact) {
        if (MsgBox(QStringLiteral("Case mismatch. Click Yes to modify existing name ") + kQuote + aryAttrs.at(index).Name +
                       kQuote + QStringLiteral(" No to add as new name or Cancel."),
                   MsgButtons::OKCancel, kPartialTitle) != MsgAnswer::OK)
            return EntrySave::Stopped;
    }
    const bool added = index < 0;
    if (added) {
        NameValueRec entry;
        entry.Name = txbAttrNm;
        entry.Value = txbAttrVal;
        aryAttrs.append(entry);
        index = static_cast<int>(aryAttrs.size()) - 1;
        lstAttrs.Add(entry.Name);
        exact = true;
    }
    const int row = index; // list rows and entries keep one order
    const NameValueRec stored = added ? NameValueRec{} : aryAttrs.at(index);

    DbError err;
    // Whether the row was still there as the write began: gone when its turn came, it was
    // replaced while the write waited for that turn.
    const bool thereBefore = IsPtypeRowThere(lngPtypeID);
    // A save that failed shows the stored entry again (or drops the row it added) and says why: a
    // part type deleted by another user in words, an engine error as such.
    const auto failed = [&]() {
        if (added) {
            aryAttrs.removeAt(index);
            lstAttrs.Remove(row);
        } else {
            aryAttrs[index] = stored;
            lstAttrs.SetText(row, stored.Name);
            lstAttrs.SetSubItem(row, 1, stored.Value);
        }
        // What the user typed stays in the box and is shown again for this entry.
        m_unsaved = UnsavedEntry{lngPtypeID, txbAttrNm, txbAttrVal};
        // A part type replaced by an update of its library, an attribute renamed or deleted
        // meanwhile: said, and the part type shown as stored now.
        if (RefusedRowSaid(err, txbAttrNm, false, thereBefore)) {
            emit changed();
            return EntrySave::Failed;
        }
        emit changed();
        switch (err.Kind()) {
        case DbFailureKind::Loss:
        case DbFailureKind::CancelledWait:
            // Said already (the loss box, the notice the user cancelled): the command ends here.
            return EntrySave::Stopped;
        case DbFailureKind::Refusal:
            MsgBox(err.description, MsgButtons::OK, QStringLiteral("Not saved"));
            return EntrySave::Failed;
        default:
            ReportDbError(err, "SaveCurrentAttr");
            return EntrySave::Failed;
        }
    };
    if (index < intMainCnt) {
        // The column is the entry's as loaded: a letter-case change of its name renames no column.
        const QString column = PtypeEntryColumn(index, aryAttrs.at(index).Name);
        const QString value = txbAttrVal.isEmpty() ? QStringLiteral("---") : txbAttrVal;
        if (index == 2 && value.size() > 3) {
            MsgBox(QStringLiteral("Logic Family name length exceeds 3 characters ('") + value +
                   QStringLiteral("'). Please fix and retry."));
            return EntrySave::Failed;
        }
        if (!exact)
            aryAttrs[index].Name = txbAttrNm;
        aryAttrs[index].Value = value;
        lstAttrs.SetSubItem(row, 1, value);
        if (!SavePtypeColumn(lngPtypeID, column, value, &err))
            return failed();
        m_unsaved = UnsavedEntry();
        // A part type renamed is titled by the name saved.
        ShowCaption();
        return EntrySave::Saved;
    }
    if (!exact) {
        aryAttrs[index].Name = txbAttrNm;
        lstAttrs.SetText(row, txbAttrNm);
    }
    aryAttrs[index].Value = txbAttrVal;
    lstAttrs.SetSubItem(row, 1, txbAttrVal);
    // An attribute the back end keeps in a side table stays there.
    const qint64 sideEntry = aryAttrs.at(index).AttrTableIdx;
    // A row the editor loaded is updated, never added again: gone meanwhile, it is said.
    const bool saved = sideEntry >= 0 ? SavePtypeSideAttr(lngPtypeID, sideEntry, txbAttrVal, &err)
                       : added        ? SavePtypeAttr(lngPtypeID, aryAttrs.at(index).Name, txbAttrVal, &err)
                                      : SaveLoadedPtypeAttr(lngPtypeID, aryAttrs.at(index).Name, txbAttrVal, &err,
                                                            stored.Name);
    if (!saved)
        return failed();
    m_unsaved = UnsavedEntry();
    return EntrySave::Saved;
}

QString frmPartEditor::ShownPartType() const
{
    // The first entry is the part type's name as stored (saved under another name, the new one).
    return aryAttrs.isEmpty() ? strSelP : aryAttrs.first().Value;
}

void frmPartEditor::ShowCaption()
{
    Caption = QStringLiteral("Part Editor: ") + ShownPartType();
}

QString frmPartEditor::ValueToShow(const QString& name, const QString& stored) const
{
    const bool unsaved = m_unsaved.ptypeId != 0 && m_unsaved.ptypeId == lngPtypeID && UnsavedIsFor(name);
    return unsaved ? m_unsaved.value : stored;
}

void frmPartEditor::RefreshPartBrowser()
{
    Form* browser = Windows().Find(QStringLiteral("frmPartFinder"));
    if (!browser || !browser->Visible())
        return;
    if (chkNoRefresh) {
        browser->SetFocus();
        return;
    }
    if (auto* api = dynamic_cast<frmPartFinderApi*>(browser))
        api->RefreshAfterEdit();
}

frmPartEditor::EntrySave frmPartEditor::SaveAttrAndRefresh()
{
    const EntrySave saved = SaveEntry();
    // Cancelled or lost: the command ends here, and the log does not tell of a save.
    if (saved == EntrySave::Stopped)
        return saved;
    RefreshPartBrowser();
    UpdateDatasheetButton();
    if (CurrentRun().blnUseLog) {
        DbError err;
        if (!WriteLogEntry(QStringLiteral("PE:Save ") + strSelP, &err))
            ReportDbError(err, "SaveAttrAndRefresh");
    }
    emit changed();
    return saved;
}

void frmPartEditor::cmdSave_Click()
{
    txbAttrVal.remove(kCrLf);
    // The inventory boxes are saved with the entry, and not after the entry's save stopped.
    if (SaveAttrAndRefresh() == EntrySave::Stopped)
        return;
    if (CurrentRun().blnUseInventory)
        SaveInventoryEntry();
}

QString frmPartEditor::EntryValue(const QString& name) const
{
    for (const NameValueRec& e : aryAttrs)
        if (e.Name == name)
            return e.Value;
    return QString();
}

QString frmPartEditor::MainEntryTheSaveLeaves(const QString& name) const
{
    // The entry in the boxes is that entry in any spelling of its name (the save asks about another
    // spelling, and a Cancel there saves nothing).
    bool exact = false;
    const int index = txbAttrNm.isEmpty() || lngPtypeID == 0 ? -1 : FindEntry(txbAttrNm, exact);
    if (index >= 0 && index < intMainCnt && aryAttrs.at(index).Name == name)
        return txbAttrVal.isEmpty() ? QStringLiteral("---") : txbAttrVal;
    return EntryValue(name);
}

void frmPartEditor::RemoveAttrEntry(int index)
{
    if (index < 0 || index >= aryAttrs.size())
        return;
    aryAttrs.removeAt(index);
    if (index < intMainCnt)
        --intMainCnt;
}

void frmPartEditor::cmdDelete_Click()
{
    if (txbAttrNm.isEmpty() || intCurItem == 1)
        DeletePartType();
    else
        DeleteEntry();
    cmdDeleteEnabled = false;
    emit changed();
}

void frmPartEditor::DeleteEntry()
{
    bool exact = false;
    const int index = FindEntry(txbAttrNm, exact);
    if (index < 0) {
        MsgBox(kNoMatchText, MsgButtons::OK, kNoMatchTitle);
        return;
    }
    // Cancel ends the deletion with nothing deleted and no further box.
    if (!exact &&
        MsgBox(QStringLiteral("Case mismatch. Click Ok to Remove existing attribute ") + kQuote + aryAttrs.at(index).Name +
                   kQuote + QStringLiteral(" or Cancel."),
               MsgButtons::OKCancel, kPartialTitle) != MsgAnswer::OK)
        return;
    if (lngPtypeID == 0)
        return;
    const QString name = aryAttrs.at(index).Name;
    DbError err;
    const qint64 sideEntry = aryAttrs.at(index).AttrTableIdx;
    const bool thereBefore = IsPtypeRowThere(lngPtypeID);
    const bool removed = index < intMainCnt ? ClearPtypeColumn(lngPtypeID, name, &err)
                         : sideEntry >= 0   ? DeletePtypeSideAttr(lngPtypeID, sideEntry, &err)
                                            : DeletePtypeAttr(lngPtypeID, name, &err);
    if (!removed) {
        // The four fixed entries are no column names: nothing changes. A part type replaced by an
        // update of its library is followed; one deleted meanwhile is said in words.
        if (!err.IsSet() || RefusedRowSaid(err, name, true, thereBefore))
            return;
        if (IsPtypeGone(err))
            MsgBox(err.description, MsgButtons::OK, QStringLiteral("Not deleted"));
        else
            ReportDbError(err, "cmdDelete_Click");
        return;
    }
    RemoveAttrEntry(index);
    txbAttrNm.clear();
    txbAttrVal.clear();
    FillListView();
    WidenValueColumn();
    ShowCaption();
    UpdateDatasheetButton();
}

void frmPartEditor::DeletePartType()
{
    if (lngPtypeID == 0)
        return;
    const QString name = ShownPartType();
    // A part type whose new values are held in the back end only loses them with its row: the
    // question says so, and Enter keeps it.
    DbError err;
    const qint64 mark = MarkOfPartType(lngPtypeID, &err);
    const bool heldInBackEndOnly = mark != 0;
    if (err.IsSet()) {
        if (!err.alreadySaid)
            MsgBox(DbErrorText(err));
        return;
    }
    QString question = QStringLiteral("Deleting parttype ") + kQuote + name + kQuote + QStringLiteral(".") + kCrLf +
                       QStringLiteral("Please note that the Parttype is not removed from PADS library.") + kCrLf;
    if (heldInBackEndOnly)
        question += QStringLiteral("It is held in the back end only: PADS may not have taken its values, and deleting "
                                   "it may lose them.") +
                    kCrLf;
    if (MsgBox(question + QStringLiteral("Are you sure?"),
               heldInBackEndOnly ? MsgButtons::YesNoDefaultNo : MsgButtons::YesNo,
               QStringLiteral("Delete parttype?")) != MsgAnswer::Yes)
        return;
    QString library;
    QString report;
    if (!DeletePtypeFromDB(lngPtypeID, library, report, &err, mark)) {
        // A wait the user cancelled deleted nothing and has been said.
        if (err.Refuses(kBackEndOnlyNotAsked))
            MsgBox(err.description, MsgButtons::OK, QStringLiteral("Not deleted"));  // marked since the question
        else if (!err.alreadySaid)
            MsgBox(report.isEmpty() ? DbErrorText(err) : report);
        return;
    }
    lstAttrs.Clear();
    txbAttrNm.clear();
    txbAttrVal.clear();
    ClearLoaded();
    // The window shows no part type now: its title names none, and Add to Logic and Affected
    // Projects have none to act on.
    strSelP.clear();
    Caption = QStringLiteral("Part Editor");
    emit changed();
}

void frmPartEditor::cmdCopyAsNew_Click()
{
    const QString source = aryAttrs.isEmpty() ? QString() : aryAttrs.first().Value;
    if (source.isEmpty() || lngPtypeID == 0) {
        MsgBox(QStringLiteral("No current part?"), MsgButtons::OK, QStringLiteral("Could not copy..."));
        return;
    }
    // The free name is found and taken in the copy's one transaction, under the names lock.
    QString newName;
    DbError err;
    const bool thereBefore = IsPtypeRowThere(lngPtypeID);
    const CopyOutcome copied = CopyPtypeAsNew(lngPtypeID, source, newName, nullptr, &err);
    if (copied == CopyOutcome::NoFreeName) {
        MsgBox(QStringLiteral("Could not find new Ptypename..."), MsgButtons::OK,
               QStringLiteral("Failed to find new Ptypename"));
        return;
    }
    if (copied == CopyOutcome::SourceGone) {
        CopySourceGoneSaid(source, thereBefore);
        return;
    }
    if (copied != CopyOutcome::Copied) {
        // A wait the user cancelled has been said: nothing was copied, and no box follows.
        if (!err.alreadySaid)
            MsgBox(QStringLiteral("Failed to copy ") + kQuote + source + kQuote
                       + (newName.isEmpty() ? QStringLiteral(": ") + DbErrorText(err)
                                            : QStringLiteral(" to ") + kQuote + newName + kQuote + QStringLiteral(".")),
                   MsgButtons::OK, QStringLiteral("Copy failure..."));
        return;
    }
    if (!ShowAttrs(newName, false, QString()))
        return;
    txbAttrNm = QStringLiteral("Parttype");
    txbAttrVal = newName;
    intCurItem = 1;
    emit changed();
}

void frmPartEditor::CopySourceGoneSaid(const QString& source, bool waited)
{
    const QString library = EntryValue(QStringLiteral("Library"));
    if (FollowReplacedPtype()) {
        const QString when = waited ? QStringLiteral("while the copy waited") : QStringLiteral("after the editor showed it");
        MsgBox(QStringLiteral("The part type '%1' was replaced %2: an update of the library '%3' deleted it and stored it "
                              "anew. Nothing was copied. The editor now shows it as that update stored it: Copy as New "
                              "copies it.")
                   .arg(source, when, library),
               MsgButtons::OK, QStringLiteral("Copy failure..."));
        emit changed();
        return;
    }
    MsgBox(QStringLiteral("The part type '%1' is no longer in the database: another user has deleted it. Nothing was "
                          "copied.")
               .arg(source),
           MsgButtons::OK, QStringLiteral("Copy failure..."));
}

QString frmPartEditor::UnsavedEdits() const
{
    // Only what Save could store: a part type loaded, a name typed, the right to save.
    if (!cmdSaveEnabled || lngPtypeID == 0 || txbAttrNm.isEmpty())
        return {};
    bool exact = false;
    const int index = FindEntry(txbAttrNm, exact);
    const QString partType = ShownPartType();
    if (index < 0) {
        if (txbAttrVal.isEmpty())
            return {};
        return QStringLiteral("The Part Editor holds the new attribute \"%1\" with the value \"%2\" typed for the part "
                              "type \"%3\", not saved.")
            .arg(txbAttrNm, txbAttrVal, partType);
    }
    if (exact && EntryAsStored(index))
        return {};
    return QStringLiteral("The Part Editor holds the value \"%1\" typed for \"%2\" of the part type \"%3\", not saved.")
        .arg(txbAttrVal, txbAttrNm, partType);
}

bool frmPartEditor::SaveUnsavedEdits()
{
    txbAttrVal.remove(kCrLf);
    const EntrySave saved = SaveAttrAndRefresh();
    return saved == EntrySave::Saved || saved == EntrySave::NothingToSave;
}

void frmPartEditor::mnuMain_Click()
{
    if (!AskBeforeClosing(this))
        return;
    Hide();
    if (MainWindowApi* main = MainWindow())
        main->blnSkip = true;
    Form* mainForm = Windows().Find(QStringLiteral("Main"));
    Windows().Unload(this);
    if (mainForm)
        mainForm->Show();
}

} // namespace korvane
