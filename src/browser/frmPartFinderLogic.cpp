// The part browser and PADS Logic: adding the selected part type to the open schematic and
// replacing the part type of the parts selected there; and opening the pick list of a column.

#include "browser/frmPartFinder.h"

#include "browser/basPartFinderData.h"
#include "browser/frmPickuplist.h"
#include "common/Clock.h"
#include "common/MessageBox.h"
#include "common/RegistrySettings.h"
#include "common/WindowOpeners.h"
#include "database/Backend.h"
#include "pads/PadsSessions.h"

namespace korvane {

namespace {

const QString kKrvTitle = QStringLiteral("kRV ");

} // namespace

// Addresses every object type with an empty name and the select flag off, so nothing stays
// selected. AddpartToLogic runs it before adding, which leaves the new part as the one it then
// selects.
void frmPartFinder::ClearLogicSelection(ILogicDocument& doc)
{
    doc.SelectObjects(LogicObjectAll, QString(), false);
}

// Works through document, sheet and gate in that order and stops at the first one missing. `why`
// is written on failure only, so a caller presets it to Success; strCompname keeps the caller's
// text until the sheet has returned a part.
bool frmPartFinder::AddpartToLogic(ILogicApplication& Lapp, const QString& strSelP, QString& strCompname, PadsStatus* why)
{
    const auto fail = [why](const QString& reason) {
        if (why)
            *why = PadsStatus::Error(PadsStatus::Failed, reason);
        return false;
    };
    const std::shared_ptr<ILogicDocument> doc = Lapp.ActiveDocument();
    if (!doc)
        return fail(QStringLiteral("PADS Logic has no open design."));
    // The part goes into the schematic the user has open now.
    const DesignWrites writes(PadsDesignApp::Logic, doc->FullName());
    // Runs before the sheet is checked, so a design without an active sheet has lost its selection
    // too when the call fails.
    ClearLogicSelection(*doc);
    const std::shared_ptr<ILogicSheet> sheet = doc->ActiveSheet();
    if (!sheet)
        return fail(QStringLiteral("PADS Logic has no active sheet."));
    // No position is given for either coordinate: the user places the part afterwards, through
    // StartPlacement in AddSelectedPartToLogic.
    const auto added = sheet->AddGate(strSelP, QString(), -1, kLogicNoPosition, kLogicNoPosition, 0);
    if (!added) {
        // A failed call passes on PADS Logic's own status with its description; the check after it
        // covers a call that succeeded but handed back no part.
        if (why)
            *why = added.status;
        return false;
    }
    if (!added.value)
        return fail(QStringLiteral("PADS Logic returned no part."));
    strCompname = added.value->Name();
    added.value->SetSelected(true);
    // fail() itself yields false, so for an empty name the right side both fills `why` and makes
    // the result false.
    return !strCompname.isEmpty() || fail(QStringLiteral("PADS Logic returned a part without a name."));
}

// Shared by the Add button and a click on the CAE picture. It works on strSelP, which
// ShowSelectedPart sets, and ends without a message when no part is selected or PADS Logic cannot
// be reached.
void frmPartFinder::AddSelectedPartToLogic()
{
    if (strSelP.isEmpty())
        return;
    std::shared_ptr<ILogicApplication> logic;
    if (!GetLogicApp(logic) || !logic)
        return;
    // Asked for only once PADS Logic has been reached, so the browser does not vanish when there
    // is nothing to add to.
    if (chkMinimize) {
        ++minimizeRequests;
        emit minimizeRequested();
    }
    QString name;
    PadsStatus why = PadsStatus::Success();
    if (!AddpartToLogic(*logic, strSelP, name, &why)) {
        // Nothing was placed: the user is told why, in front of a browser that may have gone to
        // the task bar for the placement.
        if (chkMinimize)
            SetFocus();
        MsgBox(QStringLiteral("Parttype ") + strSelP + QStringLiteral(" was not added to PADS Logic: ") + why.description,
               MsgButtons::OK, kKrvTitle);
        return;
    }
    // The placement goes to PADS Logic itself, whichever window is in front when the wait ends.
    logic->BringToFront();
    Wait(400);
    // Takes the part type, not the component name that AddpartToLogic returned in `name`.
    logic->StartPlacement(strSelP);
}

// Form_Load calls this with the stored value as well, so the member, the setting and the view
// agree from the start. The setting is stored as the text True or False.
void frmPartFinder::chkMinimize_Click(bool on)
{
    chkMinimize = on;
    SaveRegSetting(QStringLiteral("MinimizeOnAdd"), on ? QStringLiteral("True") : QStringLiteral("False"));
    emit changed();
}

void frmPartFinder::cmdReplace_Click()
{
    if (txbPtyp.isEmpty()) {
        MsgBox(QStringLiteral("No part selected. Please select one in Part Finder and one (or more) in Logic and retry."),
               MsgButtons::OK, QStringLiteral("No selection?"));
        return;
    }
    // A copy: the grid's selection may move while the questions below wait, and every part must
    // still get the type chosen at the click.
    const QString newPartType = txbPtyp;
    const QString newFamily = GetLogicFamilyOfPtype(newPartType);
    std::shared_ptr<ILogicApplication> logic;
    if (!GetLogicApp(logic) || !logic) {
        MsgBox(QStringLiteral("PADS Logic is not running."), MsgButtons::OK, kKrvTitle);
        return;
    }
    const std::shared_ptr<ILogicDocument> doc = logic->ActiveDocument();
    if (!doc) {
        MsgBox(QStringLiteral("PADS Logic has no open design."), MsgButtons::OK, kKrvTitle);
        return;
    }
    // The parts selected are changed in the schematic they were selected in: one opened while the
    // questions below wait gets nothing.
    const DesignWrites writes(PadsDesignApp::Logic, doc->FullName());
    const QList<std::shared_ptr<ILogicComponent>> selected = doc->GetObjects(LogicObjectComponent, QString(), true);
    if (selected.isEmpty()) {
        MsgBox(QStringLiteral("No parts were selected in PowerLOGIC"), MsgButtons::OK, kKrvTitle);
        return;
    }
    // A missing collection is not reported here; it makes the lookup of the first part below come
    // back empty, which ends the run with a message.
    const std::shared_ptr<ILogicComponents> components = doc->Components();
    for (const std::shared_ptr<ILogicComponent>& item : selected) {
        // Each part is looked up again by name when its turn comes, since the questions for the
        // parts before it may have waited long enough for the design to change.
        const std::shared_ptr<ILogicComponent> component = components && item ? components->Item(item->Name()) : nullptr;
        if (!component) {
            MsgBox(QStringLiteral("The selected part is no longer in the design."), MsgButtons::OK, kKrvTitle);
            return;
        }
        const QString name = component->Name();
        const QString family = component->PartTypeLogic();
        // A different logic family brings an extra question before the normal one. Cancel skips
        // this part only and the loop goes on with the next.
        if (family != newFamily) {
            const MsgAnswer warned = MsgBox(QStringLiteral("Logic family for part ") + name + QStringLiteral(" is ") + family +
                                                QStringLiteral(" and new Parttype is ") + newFamily + QStringLiteral(", change anyway?"),
                                            MsgButtons::OKCancel, QStringLiteral("Change part warning for mismatched Logic Families:"));
            if (warned == MsgAnswer::Cancel)
                continue;
        }
        const MsgAnswer confirmed =
            MsgBox(QStringLiteral("You are about to change parttype for ") + name + QStringLiteral("\r\n") + component->Parttype() +
                       QStringLiteral(" to:   \r\n") + newPartType + QStringLiteral(".\r\nClick OK to continue or Cancel."),
                   MsgButtons::OKCancel, QStringLiteral("Change part ") + name + u'?');
        // Only a plain OK changes the part; every other answer leaves it as it is.
        if (confirmed != MsgAnswer::OK)
            continue;
        const PadsStatus changed = component->ChangePartType(-1, -1, newPartType);
        // A refusal by PADS Logic ends the whole run, unlike a Cancel, which skips one part.
        if (!changed.ok) {
            MsgBox(changed.description, MsgButtons::OK, kKrvTitle);
            return;
        }
    }
    if (const std::shared_ptr<ILogicView> view = doc->ActiveView())
        view->Update();
}

// ---- The pick list ----

int frmPartFinder::AddColWidthsBefore(int column) const
{
    // Sums as double and cuts the fraction once at the end: with widths 1200, 900.5 and 800,
    // column 2 gives 2100. A column beyond the stored widths gets the sum of those there are, and
    // without stored widths the result is 0.
    double added = 0;
    for (int c = 0; c < column; ++c) {
        if (c >= dblColWidths.size())
            break;
        added += dblColWidths.at(c);
    }
    return static_cast<int>(added);
}

void frmPartFinder::OpenPickList()
{
    auto* pick = dynamic_cast<frmPickuplist*>(LoadWindow(QStringLiteral("frmPickuplist")));
    if (!pick)
        return;
    const int column = DG.CurrentColumn();
    RecordSource source;
    // The order matters: the column is checked against strColNames first, because at() must not be
    // called with an index out of range. PickListSource then builds the list's statement from the
    // grid's own one, and its refusal leads to the same message.
    if (column < 0 || column >= strColNames.size() ||
        !PickListSource({DG.RecordSource(), DG.RecordSourceValues()}, strColNames.at(column), source)) {
        // The pick list was loaded before the column was checked, so it is unloaded again here,
        // ahead of the message.
        Windows().Unload(pick);
        MsgBox(QStringLiteral("Pick list available for main table data only in current release. Please select another column and retry."),
               MsgButtons::OK, QStringLiteral("Pick list not available..."));
        return;
    }
    // Puts the list under its column: with the browser at 1500 and two columns of 1200 and 900
    // before the current one, its left edge is at 3600. The top edge is the browser's plus 1440,
    // where the grid begins.
    pick->Left = Left + AddColWidthsBefore(column);
    pick->Top = Top + kDGTop;
    pick->frmCaller = this;
    pick->ShowList(source, strColNames.at(column), Height, Top);
}

} // namespace korvane
