/*
 * Keeps the part-by-variant grid and the variant list in line with the loaded design. List clicks
 * and the two filter boxes choose what is shown and lead to BuildVariantGrid, which computes
 * GridMatrix from the parts and paints it. Adding or removing a variant changes the design data
 * first and then rebuilds grid and list from it. SelectedVariants is the choice these handlers
 * share; its entries are filled with name and revision, while a variant added to the design also
 * gets an order.
 */
#include "variants/model/manager/frmVariantManager.h"

// The Variant Manager's part-by-variant grid and its variant list: what is shown, and the
// variants added and removed.

#include "common/RegistrySettings.h"
#include "common/StringArrays.h"
#include "common/VariantTexts.h"
#include "common/WindowOpeners.h"
#include "variants/model/basVarProperties.h"
#include "variants/model/basVariantModel.h"

#include <QScopeGuard>

namespace korvane {

// ---------------------------------------------------------------- the grid

void frmVariantManager::BuildVariantGrid(const QList<VariantRec>& variants, bool variantPartsOnly)
{
    prg.SetValue(0);
    prg.SetVisible(true);
    // The matrix is kept as a member because the lookups from designator to row read it after
    // painting.
    GridMatrix = BuildGridMatrix(m_design.vmParts, variants, ChooseGridMode(variantPartsOnly, HideNeverInstall), &prg);
    PaintVariantGrid(GridMatrix, m_design.vmParts, vbG, VariantColumnWidth, &prg);
    prg.SetValue(0);
    prg.SetVisible(false);
}

void frmVariantManager::ClearVariantGrid()
{
    PaintVariantGrid(VariantGridMatrix{}, m_design.vmParts, vbG, VariantColumnWidth, &prg);
}

void frmVariantManager::ShowSelectedVariants()
{
    // With no choice the text stays as it was. The comma and blank used here are what
    // cmdRemove_Click splits at.
    if (SelectedVariants.isEmpty())
        return;
    QStringList labels;
    for (const VariantRec& v : SelectedVariants)
        labels << VariantLabel(v);
    txtSelectedAopt = labels.join(QStringLiteral(", "));
}

// Takes name and revision from the marked lines: A:2 gives A and 2, and a line without exactly one
// colon gets no revision. If nothing is marked, the earlier SelectedVariants stay.
void frmVariantManager::ReadVariantListSelection()
{
    QList<VariantRec> selected;
    for (int i = 0; i < lsbAvs.ListCount(); ++i) {
        if (!lsbAvs.Selected(i))
            continue;
        const QStringList pieces = lsbAvs.List(i).split(QLatin1Char(':'));
        VariantRec v;
        v.Name = pieces.value(0);
        if (pieces.size() == 2)
            v.Rev = pieces.at(1);
        selected.append(v);
    }
    if (!selected.isEmpty())
        SelectedVariants = selected;
}

// Unmarking the last line keeps the grid on the former choice, but both link boxes are disabled.
void frmVariantManager::lsbAvs_Click()
{
    const bool any = lsbAvs.SelCount() > 0;
    if (any)
        ReadVariantListSelection();
    ShowSelectedVariants();
    BuildVariantGrid(SelectedVariants, chkShowVariantsOnly);
    chkConnecToLogicEnabled = any;
    chkCrossprobeToEnabled = any;
    emit controlsChanged();
}

void frmVariantManager::chkShowVariantsOnly_Click()
{
    BuildVariantGrid(SelectedVariants, chkShowVariantsOnly);
    emit controlsChanged();
}

void frmVariantManager::chkHideNE_Click()
{
    // While the controls are being loaded, a change of the box must not write the setting back or
    // build the grid.
    if (LoadingControls)
        return;
    HideNeverInstall = chkHideNE;
    SaveRegBool(QStringLiteral("HideNonElectrical"), HideNeverInstall);
    BuildVariantGrid(SelectedVariants, chkShowVariantsOnly);
    emit controlsChanged();
}

// ---------------------------------------------------------------- the variant list

void frmVariantManager::RefillVariantList()
{
    lsbAvs.Clear();
    for (const QString& line : FillVariantList(m_design.vmVariants))
        lsbAvs.AddItem(line);
}

// Name and revision together identify a variant, and case counts. Order is the count before the
// entry is added, so a fourth variant gets 3.
bool frmVariantManager::AddVariantIfNew(const QString& name, const QString& rev)
{
    for (const VariantRec& v : std::as_const(m_design.vmVariants))
        if (v.Name == name && v.Rev == rev)
            return false;
    VariantRec v;
    v.Name = name;
    v.Rev = rev;
    v.Order = static_cast<int>(m_design.vmVariants.size());
    m_design.vmVariants.append(v);
    return true;
}

bool frmVariantManager::AddToSelectedVariantsIfNew(const QString& name, const QString& rev)
{
    for (const VariantRec& v : std::as_const(SelectedVariants))
        if (v.Name == name && v.Rev == rev)
            return false;
    VariantRec v;
    v.Name = name;
    v.Rev = rev;
    SelectedVariants.append(v);
    return true;
}

void frmVariantManager::cmdNewVar_Click()
{
    prg.SetVisible(true);
    // The guard runs on every way out, so a refusal also hides the progress bar and refreshes the
    // controls.
    const auto done = qScopeGuard([this] {
        prg.SetVisible(false);
        emit controlsChanged();
    });
    if (m_design.vmParts.isEmpty()) {
        Box(QStringLiteral("No parts loaded. Please load parts and retry"), QStringLiteral("No parts loaded..."));
        return;
    }
    // An input box set on this window goes before the application's. With neither, the answer is
    // empty and the command ends without a message.
    IInputBox* input = m_services.inputBox ? m_services.inputBox : AppServices().inputBox;
    const QString answer =
        input ? input->InputBox(QStringLiteral("Please give new option name \n(with revision, use format 'name:revision')\n"),
                                QStringLiteral("Type name:"), QString())
              : QString();
    if (answer.isEmpty())
        return;
    const QStringList pieces = answer.split(QLatin1Char(':'));
    // A blank, or an empty name (whose entries the next save to PADS would drop), is refused.
    if (answer.contains(QLatin1Char(' ')) || pieces.first().isEmpty()) {
        Box(QStringLiteral("PADS incompatible variant name. Please retry."), QStringLiteral("Illegal Variant name..."));
        chkConnecToLogicEnabled = false;
        return;
    }
    if (pieces.size() > 2) {
        Box(QStringLiteral("More than one name-variant delimiter ':' found. Please check and retry."),
            QStringLiteral("Delimiter problem..."));
        return;
    }
    const QString name = pieces.first();
    const QString rev = pieces.value(1);
    const VariantTextCheck check = CheckVariantTextsAndNames(QStringList(), QStringList{name, rev});
    if (!check.ok()) {
        ShowVariantTextRefusal(check);
        return;
    }
    // This is the first step that changes the design, so the checks of the typed name have to come
    // before it.
    if (!AddVariantIfNew(name, rev)) {
        Box(QStringLiteral("Variant name & version exists. Please try another name."), QStringLiteral("Duplicate name..."));
        chkConnecToLogicEnabled = false;
        return;
    }
    AddToSelectedVariantsIfNew(name, rev);
    AddVariantProperties(m_design.vmVariants, name, rev);
    ShowSelectedVariants();
    // Shows all variants of the design, while the selection text names only the chosen ones.
    BuildVariantGrid(m_design.vmVariants, chkShowVariantsOnly);
    RefillVariantList();
    chkConnecToLogicEnabled = true;
}

void frmVariantManager::cmdRemove_Click()
{
    if (txtSelectedAopt.isEmpty()) {
        Box(QStringLiteral("No Variants selected."), QStringLiteral("Nothing selected..."));
        return;
    }
    const QStringList labels = txtSelectedAopt.split(QStringLiteral(", "));
    if (Box(QStringLiteral("Deleting variants: \n") + labels.join(QLatin1Char('\n')) + QStringLiteral("\nClick Ok to delete."),
            QStringLiteral("Deleting variants"), MsgButtons::OKCancel) != MsgAnswer::OK)
        return;
    for (const QString& label : labels) {
        const QStringList pieces = label.split(QLatin1Char(':'));
        const QString name = pieces.first();
        const QString rev = pieces.size() > 1 ? pieces.at(1) : QString();
        qsizetype found = -1;
        for (qsizetype i = 0; i < m_design.vmVariants.size() && found < 0; ++i)
            if (m_design.vmVariants.at(i).Name == name && m_design.vmVariants.at(i).Rev == rev)
                found = i;
        if (found < 0)
            continue;
        // The parts go first because the call needs the variant's record, which RemoveVarPropAt
        // then takes out of the list. Each label is searched for anew, since a removal moves the
        // later indices.
        RemoveVariantFromParts(m_design.vmParts, m_design.vmVariants.at(found), VariantAttrName);
        RemoveVarPropAt(found, m_design.vmVariants);
    }
    SelectedVariants.clear();
    txtSelectedAopt.clear();
    RefillVariantList();
    BuildVariantGrid(m_design.vmVariants, chkShowVariantsOnly);
    emit controlsChanged();
}

// Changes the parts only: VariantToRemove must be set beforehand, and list and grid are left as
// they are.
void frmVariantManager::RemoveSelectedVariantFromParts()
{
    RemoveVariantFromParts(m_design.vmParts, VariantToRemove, VariantAttrName);
}

void frmVariantManager::mnuVariantProperties_Click()
{
    // The selections are dropped and a grid without variants is built before the other window
    // opens, even if that window then cannot be loaded.
    SelectedVariants.clear();
    SelectedCells.clear();
    SelectedVariantLabels.clear();
    SelectedRefDes.clear();
    txtSelectedAopt.clear();
    BuildVariantGrid(SelectedVariants, false);
    emit controlsChanged();
    Form* form = LoadWindow(QStringLiteral("frmVariantProperties"));
    if (!form)
        return;
    form->frmCaller = this;
    form->Show();
}

} // namespace korvane
