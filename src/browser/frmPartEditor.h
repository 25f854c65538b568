#pragma once
// The part editor: one part type of the back end as a list of entries, name and value - the four
// fixed fields "Parttype", "Decal", "LogicFamily" and "Library", the further Parttypes columns in
// column order, then the attribute rows. The user picks an entry, edits its value (or types a new
// attribute) and saves it at once; deletes an entry; deletes or copies the whole part type. Every
// write addresses the loaded part type by its QX_ID (lngPtypeID); while none is loaded (an unknown
// name, a deleted part type) saves and deletions write nothing. The reads and writes are those of
// browser/basPartEditorData and browser/basPtypeCopy.
//
// Other windows open it by the window protocol: set frmCaller, ShowAttrs, Show, optionally
// SelectItem, SetFocus. The window registers under "frmPartEditor".

#include "common/ListModels.h"
#include "common/Records.h"
#include "common/Services.h"
#include "common/WindowRegistry.h"

#include <QList>
#include <QString>

namespace korvane {

class IPartBrowserState;
struct DbError;
struct PtypeEntries;

class frmPartEditor : public Form {
    Q_OBJECT
public:
    // `browser` releases the part browser's result set when the editor closes without a caller;
    // null for a run without a part browser.
    explicit frmPartEditor(const Services& services, IPartBrowserState* browser = nullptr, QObject* parent = nullptr);

    // Public state of the window.
    QString strSelP;
    QString sSelectedAttrNm;
    QString sSelectedAttrVal;
    QList<NameValueRec> aryAttrs;
    int intMainCnt = 0;
    qint64 lngPtypeID = 0;
    int intCurItem = 0;          // list row from 1 of the current entry; 0 none

    // The controls.
    QString Caption = QStringLiteral("Part Editor");
    QString txbAttrNm;
    QString txbAttrVal;
    ListViewModel lstAttrs;
    bool chkNoRefresh = false;
    bool cmdSaveEnabled = true;
    bool cmdDeleteEnabled = true;
    bool cmdCopyAsNewEnabled = true;
    bool cmdSavetoPADSEnabled = true;
    bool cmdOpenDataSheetEnabled = false;
    // What the Datasheet button opens, or why it is grey, naming the attribute it reads (its tooltip).
    QString cmdOpenDataSheetTip;
    bool InventoryVisible = false;
    // The inventory boxes: "Inventory" (txbInventory) and "Unit price" (txbUnitPrice).
    QString txbInventory;
    QString txbUnitPrice;
    bool txbInventoryEnabled = true;
    // The box the inventory keys move the focus to: "txbInventory" or "txbUnitPrice".
    QString InventoryFocus;
    // The datasheet link text of the shown part type while the Datasheet button is enabled.
    QString strCurLinks;
    // Window size in twips and the widths the layout gives (see Form_Resize).
    int Width = 6840;
    int Height = 9795;
    int lstAttrsWidth = 4440;
    int lstAttrsHeight = 7395;
    int ButtonsLeft = 5040;
    int txbAttrNmWidth = 2840;
    int txbAttrValWidth = 4440;
    // How often the window was activated (what its openers' tests look at).
    int intActivations = 0;

    // The last input box: prompt, title and default text (the view places it near the cursor).
    QString InputPrompt;
    QString InputTitle;
    QString InputDefault;

    void Form_Load();
    void Form_Activate() override;
    void Form_Unload() override;
    void Form_Resize(int width, int height);

    // Shows the part type of that name (with `bHL` the first entry holding `sSea` in the boxes;
    // without, the boxes stay as they are). A value typed and not saved is asked about first
    // (AskBeforeReplacing) when another part type or a found entry would take its place: false,
    // the window as it was, when the user kept it. Once saved or given up there, the boxes keep
    // the entry name with the value this part type stores under it, or are emptied when it has no
    // entry of that name.
    bool ShowAttrs(const QString& spe, bool bHL, const QString& sSea);
    // Picks the entry last selected, else `sItm`, into the boxes; a value the user kept at the
    // ShowAttrs just before stays.
    void SelectItem(const QString& sItm);
    void ApplyMenuRights();
    void UpdateDatasheetButton();

    void txbAttrNm_Change(const QString& text) { txbAttrNm = text; }
    void txbAttrVal_Change(const QString& text) { txbAttrVal = text; }
    void chkNoRefresh_Click(bool on) { chkNoRefresh = on; }
    // A click on list row `row` (from 1).
    void lstAttrs_Click(int row);
    // Right mouse button released over the list, or Enter in the list.
    void lstAttrs_InputBox();
    // Enter pressed in the value box: "Save PT to PADS" while that button is enabled. Returns
    // whether its action is to run (the actions on PADS are wired by the view's owner).
    bool txbAttrVal_EnterDown();
    // Enter released in the value box: the entry is saved while "Save" is enabled.
    void txbAttrVal_EnterUp();
    void cmdSave_Click();
    // "Save PT to PADS": the entry is saved and the part type written into its PADS library.
    void cmdSavetoPADS_Click();
    // "Add to Logic".
    void cmdAddToLogic_Click() { AddPtypeGateToLogic(); }
    // "Datasheet".
    void cmdOpenDataSheet_Click();
    // Tools > "Affected Projects".
    void mnuAffectedProjects_Click();
    void txbInventory_Change(const QString& text) { txbInventory = text; }
    void txbUnitPrice_Change(const QString& text) { txbUnitPrice = text; }
    // Enter in either inventory box saves both and moves the focus to the other box.
    void txbInventory_Enter();
    void txbUnitPrice_Enter();
    void txbInventory_LostFocus() { SaveInventoryEntry(); }
    void cmdDelete_Click();
    void cmdCopyAsNew_Click();
    void mnuMain_Click();

    // The entry in the boxes when Save would store it: a value typed for an entry of the loaded
    // part type, or a new attribute with a value.
    QString UnsavedEdits() const override;
    bool SaveUnsavedEdits() override;

    // What came of saving the entry in the boxes: saved; nothing to save (no name typed, no part
    // type loaded); failed, a box saying why (a refusal, the row gone, an engine error); or
    // stopped: the user cancelled a question or the wait for another user's write, or the
    // connection to the back end was lost (its one box has said so). A command that saves the
    // entry first writes nothing more and shows no further box once it stopped.
    enum class EntrySave { Saved, NothingToSave, Failed, Stopped };
    // Saves the entry in the boxes; false when nothing was saved.
    bool SaveCurrentAttr();
    EntrySave SaveEntry();
    // Saves the entry, then refreshes the part browser, the Datasheet button and the log; nothing
    // more when the save stopped.
    EntrySave SaveAttrAndRefresh();
    void RemoveAttrEntry(int index);
    // Adds a part of type strSelP to the active sheet of the open Logic design and starts its
    // placement; does nothing without Logic or a part type; errors end it quietly.
    void AddPtypeGateToLogic();
    // Writes the two inventory boxes for strSelP; a box that cannot be read shows its message.
    void SaveInventoryEntry();
    // Shows, hides and fills the inventory boxes by UseInventory.
    void ShowInventory();
    // The value of an entry of the list ("" when there is none).
    QString EntryValue(const QString& name) const;
    // The part type's library and name once the entry in the boxes is saved: the value typed when
    // the entry is "Library" (or "Parttype"), as the save stores it, else the entry's value. No
    // library ("---", an empty "Library" entry) is "".
    QString LibraryTheSaveLeaves() const
    {
        const QString library = MainEntryTheSaveLeaves(QStringLiteral("Library"));
        return library == QLatin1String("---") ? QString() : library;
    }
    QString PartTypeTheSaveLeaves() const { return MainEntryTheSaveLeaves(QStringLiteral("Parttype")); }

private:
    // The value typed for an entry whose save failed (the back end refused it or went away): shown
    // again whenever the window shows that entry of that part type, until it is saved or another
    // entry is picked, so that the user can save it again.
    struct UnsavedEntry {
        qint64 ptypeId = 0;
        QString name;
        QString value;
    };
    UnsavedEntry m_unsaved;
    // The last ShowAttrs was refused at the question: the value typed stays for the user.
    bool m_keptAtLoad = false;
    // Enter in the value box: its press ran "Save PT to PADS", whose entry save did not land (the
    // user cancelled, the connection was lost, or a box said why it was not saved); the release
    // then saves nothing and asks nothing again.
    bool m_enterRanSaveToPads = false;
    bool m_saveToPadsEntryLeft = false;
    // The name of the part type shown: its "Parttype" entry, as saved last (strSelP without one).
    QString ShownPartType() const;
    QString MainEntryTheSaveLeaves(const QString& name) const;
    // The title: "Part Editor: " and the name of the part type shown.
    void ShowCaption();
    // The entry's value to show: the unsaved one where there is one, else `stored`.
    QString ValueToShow(const QString& name, const QString& stored) const;

    // After another part type was shown over a value saved or given up: the boxes' entry name with
    // its value stored in this one, or empty boxes.
    void ShowNamedEntryOfNewPtype();
    // After another part type is shown with nothing typed: the value box as this one stores the
    // name in the name box.
    void ShowStoredValueOfNamedEntry();
    // The entries read (none when the part type has no row) into the state and the list.
    void ShowEntries(const PtypeEntries& read);
    // Shows the part type stored under that QX_ID; false when it has no row or the read failed.
    bool ShowStoredRow(qint64 qxId);
    // The part type shown is in its library again under a new row (a load or update of the
    // library deleted it and stored it anew): the editor shows that row, which every later write
    // addresses. False when no such row is there (the part type was deleted).
    bool FollowReplacedPtype();
    // A write of entry `entry` the back end refused because its row was gone: a part type replaced
    // by an update of its library (followed to its new row) or an attribute row renamed or deleted
    // meanwhile (the part type shown as stored now). Said in a box; true when it was one of these.
    // `waited`: the row was there as the write began and gone when its turn came, so it was
    // replaced while the write waited for its turn; else before the write began.
    bool RefusedRowSaid(const DbError& err, const QString& entry, bool deleting, bool waited);
    // A copy whose source's row was gone when its turn came: a part type replaced by an update of
    // its library is followed to its new row; either way the box says that nothing was copied.
    void CopySourceGoneSaid(const QString& source, bool waited);
    void FillListView();
    void WidenValueColumn();
    void ClearLoaded();
    int FindEntry(const QString& name, bool& exact) const;
    // Whether the value box holds what the entry at `index` (found spelt as typed) stores: an
    // entry picked and not typed into, which Save leaves as it is.
    bool EntryAsStored(int index) const;
    // Whether the value left unsaved (m_unsaved) is the one of the entry `name`.
    bool UnsavedIsFor(const QString& name) const;
    void ReportDbError(const DbError& err, const char* function);
    void DeleteEntry();
    void DeletePartType();
    void RefreshPartBrowser();

    Services m_services;
    IPartBrowserState* m_browser = nullptr;
};

} // namespace korvane
