#include "browser/frmPartEditor.h"

#include "browser/AssociatedProjectsApi.h"
#include "browser/basDatasheets.h"
#include "browser/basInventory.h"
#include "browser/frmDataSheets.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/Wait.h"
#include "common/WindowOpeners.h"
#include "library/formats/BackEndOnly.h"
#include "library/manage/PartTypeWriteBack.h"
#include "pads/PadsSessions.h"

// The part editor's actions beside the entries: "Save PT to PADS", "Add to Logic", "Datasheet",
// Tools > "Affected Projects" and the inventory boxes.

namespace korvane {

void frmPartEditor::ShowInventory()
{
    InventoryVisible = CurrentRun().blnUseInventory;
    txbInventoryEnabled = true;
    if (!InventoryVisible)
        return;
    qint32 qty = 0;
    double price = 0;
    GetInventoryQtyPrice(EntryValue(QStringLiteral("Parttype")), qty, price);
    txbInventory = QString::number(qty);
    txbUnitPrice = QString::number(price, 'g', 15);
}

namespace {

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

void frmPartEditor::cmdSavetoPADS_Click()
{
    // An editor that shows no part type (emptied after a deletion) has nothing to write.
    if (lngPtypeID == 0 || aryAttrs.isEmpty()) {
        MsgBox(QStringLiteral("The Part Editor shows no part type: there is nothing to save to PADS."), MsgButtons::OK,
               QStringLiteral("Fail..."));
        return;
    }
    std::shared_ptr<ILogicApplication> logic;
    if (!GetLogicApp(logic) || !logic) {
        MsgBox(QStringLiteral("No Logic active?"), MsgButtons::OK, QStringLiteral("No Logic..."));
        return;
    }
    txbAttrVal.remove(kCrLf);
    // PADS Logic must take the part type into the library the save leaves it in before the entry
    // goes into the back end: a library it does not list or cannot write (the one typed into the
    // entry "Library" too) is named, and nothing is saved.
    const QString checked = LibraryTheSaveLeaves();
    const auto refusalFor = [&](const QString& ptype, const QString& library) {
        return PadsLibraryWriteRefusal(logic.get(), {{ptype, library}});
    };
    if (const QString refusal = refusalFor(PartTypeTheSaveLeaves(), checked); !refusal.isEmpty()) {
        MsgBox(refusal + QStringLiteral(" Nothing was saved."), MsgButtons::OK, QStringLiteral("Fail..."));
        return;
    }
    // The entry is saved first: a question or wait the user cancelled there, or a lost
    // connection, ends the command with nothing written into the library and no further box. A
    // save refused in its own box ("Not saved", the part type replaced meanwhile) leaves the
    // library to be written with the part type as stored, and the last box says so.
    // The save is a write-back's: the part type is marked as held in the back end only with its new
    // values, and its write into the library below drops the mark, so that a lost connection or a
    // crash between the two leaves it marked.
    const EntrySave saved = [this] {
        const WriteBack writeBack;
        return SaveAttrAndRefresh();
    }();
    m_saveToPadsEntryLeft = saved == EntrySave::Stopped || saved == EntrySave::Failed;
    if (saved == EntrySave::Stopped)
        return;
    // The part type goes into the library the save left it in, marked before PADS is asked whatever
    // was saved now (values an earlier Save committed are in the back end only until PADS takes
    // them). The library does not show as changed by the editor's own write (the write-back's
    // library follows its file); a library edited in PADS since its load keeps its record, and with
    // it its "Changed" state.
    const QString ptype = EntryValue(QStringLiteral("Parttype"));
    const QString library = EntryValue(QStringLiteral("Library"));
    // A library other than the one checked (the row moved meanwhile) is checked too.
    const QString refusal = SameNameNoCase(library, checked) ? QString() : refusalFor(ptype, library);
    WriteBackResult result;
    if (refusal.isEmpty()) {
        result = SavePtypeToPadsLib({lngPtypeID, ptype, library}, *logic);
    } else {
        // Refused before anything was sent: what the back end holds marked is named all the same.
        result.results = {PadsLibWrite::NotWritten};
        DbError err;
        if (MarkOfPartType(lngPtypeID, &err) != 0 || err.IsSet())
            result.left = {{lngPtypeID, ptype, library}};
    }
    const PadsLibWrite written = result.results.first();
    // Nothing went to PADS: the back end refused to mark the part type first, and that is said.
    if (!result.sent) {
        logic.reset();
        emit changed();
        return;
    }
    if (written == PadsLibWrite::Written) {
        if (saved == EntrySave::Failed)
            MsgBox(QStringLiteral("The entry was not saved. The part type '%1' was written to the PADS library '%2' as "
                                  "the back end holds it.")
                       .arg(ptype, library));
        else if (!chkNoRefresh)
            MsgBox(QStringLiteral("Saved to PADS library using Logic."));
    } else if (written == PadsLibWrite::NotWritten || written == PadsLibWrite::Superseded) {
        // PADS did not take it, or took values older than the back end's: the box names the part
        // type as the back end holds it now, marked (Library sync shows its library as changed until
        // it is written), or gone.
        QString text = written == PadsLibWrite::Superseded
                           ? QStringLiteral("The part type '%1' was written to the PADS library '%2' with the values it "
                                            "held when it was exported, but newer values were committed on it in the "
                                            "back end meanwhile.")
                                 .arg(ptype, library)
                           : QStringLiteral("Save to library failed.");
        for (const QString& more :
             {refusal,
              BackEndOnlyText(result.left, QStringLiteral("Save PT to PADS writes it into its library once PADS takes it."),
                              result.otherCase),
              GoneText(result.gone)})
            if (!more.isEmpty())
                text += u' ' + more;
        MsgBox(text, MsgButtons::OK, QStringLiteral("Fail..."));
    }
    // Written without the row's time stamp: its box has said what was written and what was not.
    // The library's record is left as it was, so Library sync shows the library as changed: the
    // back end's row does not carry the time of the library's item.
    logic.reset();
    UpdateDatasheetButton();
    emit changed();
}

void frmPartEditor::AddPtypeGateToLogic()
{
    if (strSelP.isEmpty())
        return;
    std::shared_ptr<ILogicApplication> logic;
    if (!GetLogicApp(logic) || !logic)
        return;
    const std::shared_ptr<ILogicDocument> doc = logic->ActiveDocument();
    if (!doc)
        return;
    // The part goes into the schematic the user has open now.
    const DesignWrites writes(PadsDesignApp::Logic, doc->FullName());
    // The new part alone is selected, ready to be placed.
    doc->SelectObjects(LogicObjectAll, QString(), false);
    const std::shared_ptr<ILogicSheet> sheet = doc->ActiveSheet();
    if (!sheet)
        return;
    const auto added = sheet->AddGate(strSelP);
    if (!added || !added.value)
        return;
    const QString name = added.value->Name();
    added.value->SetSelected(true);
    if (name.isEmpty())
        return;
    logic->BringToFront();
    WaitMilliseconds(400);
    logic->StartPlacement(strSelP);
}

void frmPartEditor::cmdOpenDataSheet_Click()
{
    RunState& run = CurrentRun();
    if (run.SeveralDatasheetLinks) {
        if (Form* sheets = LoadWindow(QStringLiteral("frmDataSheets"))) {
            sheets->Show();
            sheets->SetFocus();
        }
        return;
    }
    OpenDatasheetTarget(run.DatasheetLink);
}

void frmPartEditor::mnuAffectedProjects_Click()
{
    ShowAffectedProjects(strSelP);
}

void frmPartEditor::SaveInventoryEntry()
{
    qint32 qty = 0;
    double price = 0;
    if (!ParseInventoryQty(txbInventory, qty)) {
        MsgBox(QStringLiteral("Illegal Inventory entry. Please try a valid integer value."));
        return;
    }
    if (!ParseUnitPrice(txbUnitPrice, price)) {
        MsgBox(QStringLiteral("Illegal price entry. Please try a valid decimal value."));
        return;
    }
    // A database error ends the save without a message.
    SaveInventoryRow(strSelP, qty, price);
}

void frmPartEditor::txbInventory_Enter()
{
    SaveInventoryEntry();
    InventoryFocus = QStringLiteral("txbUnitPrice");
    emit changed();
}

void frmPartEditor::txbUnitPrice_Enter()
{
    SaveInventoryEntry();
    InventoryFocus = QStringLiteral("txbInventory");
    emit changed();
}

namespace {

// Where the user names the attribute the Datasheet button reads.
const QString kWhereNamed = QStringLiteral("General Settings, Document link settings, \"Parttype datasheet attribute\"");

// An attribute of the part type, other than `read`, whose name speaks of a datasheet and which has
// a value: the one the user may have meant, when the button reads another.
QString OtherDatasheetAttribute(const QList<NameValueRec>& entries, const QString& read)
{
    for (const NameValueRec& entry : entries)
        if (entry.Name.contains(QLatin1String("datasheet"), Qt::CaseInsensitive)
            && entry.Name.compare(read, Qt::CaseInsensitive) != 0 && !entry.Value.trimmed().isEmpty()
            && entry.Value != QLatin1String("---"))
            return entry.Name;
    return QString();
}

} // namespace

void frmPartEditor::UpdateDatasheetButton()
{
    RunState& run = CurrentRun();
    const QString attribute = run.strUrlAttributeName;
    QString links;
    bool read = false;
    bool usable = false;
    if (!strSelP.isEmpty() && ReadPtypeAttr(strSelP, attribute, links)) {
        read = true;
        run.DatasheetLink = links;
        usable = IsDatasheetAvailable(run.DatasheetLink);
    }
    cmdOpenDataSheetEnabled = usable;
    strCurLinks = usable ? links : QString();
    // The button says which attribute it reads: what it opens, or why it is grey.
    if (attribute.isEmpty()) {
        cmdOpenDataSheetTip = QStringLiteral("No attribute is named for datasheet links: name it in %1.").arg(kWhereNamed);
    } else if (usable) {
        cmdOpenDataSheetTip = run.SeveralDatasheetLinks
                                  ? QStringLiteral("Lists the datasheets named in the attribute '%1'.").arg(attribute)
                                  : QStringLiteral("Opens the datasheet named in the attribute '%1'.").arg(attribute);
    } else if (read) {
        cmdOpenDataSheetTip = QStringLiteral("None of the datasheets named in the attribute '%1' is found: %2").arg(attribute, links);
    } else if (lngPtypeID == 0) {
        cmdOpenDataSheetTip = QStringLiteral("Opens the datasheet named in the attribute '%1' of the part type shown.").arg(attribute);
    } else {
        cmdOpenDataSheetTip = QStringLiteral("Opens the datasheet named in the attribute '%1', which this part type does not "
                                             "have.")
                                  .arg(attribute);
        const QString other = OtherDatasheetAttribute(aryAttrs, attribute);
        if (!other.isEmpty())
            cmdOpenDataSheetTip += QStringLiteral(" To open the one in '%1', name that attribute in %2.").arg(other, kWhereNamed);
    }
    if (usable)
        if (auto* sheets = dynamic_cast<frmDataSheets*>(LoadWindow(QStringLiteral("frmDataSheets"))))
            sheets->SetLinks(links);
}

} // namespace korvane
