/*
 * Turns the selection in the part-by-variant grid into edits of the loaded design. The selection
 * handlers gather the picked cells into SelectedCells and fill the two selection texts, and the
 * first cell's base part decides which candidates are listed. The edit commands check those texts,
 * rebuild the cells from them when the selection came from Logic, change m_design.vmParts first
 * and then repaint the same cells. Cells are held counting from 1, and GridCell turns them back
 * into grid indices. The substitute check instead walks the loaded parts.
 */
#include "variants/model/manager/frmVariantManager.h"

// The Variant Manager's grid selection, the candidate list and the edits of the grid cells.

#include "common/MainWindowApi.h"
#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "common/VariantTexts.h"
#include "pads/DesignOperations.h"
#include "pads/PadsApplications.h"
#include "projects/DesignSet.h"
#include "projects/frmProject.h"
#include "variants/model/GeneralSettingsWindow.h"
#include "variants/model/manager/VariantManagerPeers.h"
#include "variants/model/basVariantModel.h"
#include "variants/model/basCellEdits.h"
#include "variants/model/basSubstChecks.h"
#include "library/formats/PartDataLookups.h"

#include <QHash>
#include <QSet>

namespace korvane {

// ---------------------------------------------------------------- selection and candidates

int frmVariantManager::CurrentCandidateRow() const
{
    for (int i = 0; i < DG.Count(); ++i)
        if (DG.Item(i).Selected)
            return i;
    return -1;
}

// Rebuilds the selection state in one pass, row by row. Column 0 holds the designator and is
// skipped. Labels and designators are listed once each in the order they are met: R1 and R2
// selected under variants A and B give four cells, but the texts "A, B" and "R1, R2".
void frmVariantManager::ReadGridSelection()
{
    SelectedCells.clear();
    SelectedVariantLabels.clear();
    SelectedRefDes.clear();
    QString lastText;
    QSet<QString> labelsSeen;
    QSet<QString> refDesSeen;
    for (int r = 0; r < vbG.Rows(); ++r) {
        for (int c = 1; c < vbG.Columns(); ++c) {
            if (!vbG.CellSelected(r, c))
                continue;
            const QString label = vbG.ColumnHeader(c);
            SelectedCellRec cell;
            // Positions are stored counting from 1, so grid cell (0, 1), the first part under the
            // first variant, becomes Row 1, Col 2. That leaves 0 free to mean not found.
            cell.Row = r + 1;
            cell.Col = c + 1;
            cell.RefDes = vbG.CellText(r, 0);
            SplitVariantLabel(label, cell.VariantName, cell.VariantRev);
            SelectedCells.append(cell);
            if (!labelsSeen.contains(label)) {
                labelsSeen.insert(label);
                SelectedVariantLabels.append(label);
            }
            if (!refDesSeen.contains(cell.RefDes)) {
                refDesSeen.insert(cell.RefDes);
                SelectedRefDes.append(cell.RefDes);
            }
            lastText = vbG.CellText(r, c);
        }
    }
    txtSelectedAopt = SelectedVariantLabels.join(QStringLiteral(", "));
    txtSelectedPart = SelectedRefDes.join(QStringLiteral(", "));
    if (chkCrossprobeTo && !SelectedRefDes.isEmpty())
        CrossProbeToPADS(SelectedRefDes);
    if (!SelectedCells.isEmpty()) {
        // Several parts may be selected, but only the first supplies the base part type and decal.
        // If the design lacks it, the earlier base values stay.
        const QString first = SelectedCells.first().RefDes;
        auto it = std::find_if(m_design.vmParts.cbegin(), m_design.vmParts.cend(),
                               [&](const DesignPartRec& p) { return p.RefDes == first; });
        if (it != m_design.vmParts.cend()) {
            txbBasePtype = BasePtype = it->Parttype;
            txbBasedecal = BaseDecal = it->Decal;
            if (OpenInEditorOn) {
                // The last selected cell's substitute, else the reference part's own type.
                const QString open = (!lastText.isEmpty() && lastText != QLatin1String("NI") && lastText != BasePtype)
                                         ? lastText
                                         : BasePtype;
                Form* form = LoadWindow(QStringLiteral("frmPartEditor"));
                if (const std::unique_ptr<IPartEditorForVariants> editor = PartEditorOf(form)) {
                    editor->ShowAttrs(open, false, QString());
                    form->frmCaller = this;
                    form->Show();
                    editor->SelectItem(QStringLiteral("Parttype"));
                }
            }
        }
        // The candidates are reloaded only when the decal differs from that of the last load, so
        // moving between parts of one decal keeps the list.
        if (BaseDecal != CandidatesDecal) {
            LoadCandidates(optAllParts);
            CandidatesDecal = BaseDecal;
        }
    }
    emit controlsChanged();
}

// A selection made in the grid ends the Logic-driven mode: with SelectionFromLogic false,
// SetSubstituteForSelection uses the cells gathered here and also compares decals.
void frmVariantManager::vbG_SelChange()
{
    SelectionFromLogic = false;
    ReadGridSelection();
}

// A mouse press also unticks the Logic connection. Its click handler is called by hand after the
// field is set, and the selection is read last.
void frmVariantManager::vbG_MouseDown()
{
    SelectionFromLogic = false;
    chkConnecToLogic = false;
    chkConnecToLogic_Click();
    ReadGridSelection();
}

// Returns the row counting from 1, or 0 for an unknown designator, which GridCell later rejects.
// Index 4 gives 5.
int frmVariantManager::FindGridRowOfRefDes(const QString& refDes) const
{
    const qsizetype i = GridMatrix.GridRowRefDes.indexOf(refDes);
    return i < 0 ? 0 : static_cast<int>(i) + 1;
}

std::function<int(const QString&)> frmVariantManager::GridRowsByRefDes() const
{
    // FindGridRowOfRefDes for a whole selection: each designator's first row, found once.
    auto rows = std::make_shared<QHash<QString, int>>();
    // Running from the last row to the first makes the earliest row win, since insert replaces an
    // existing key. With R1 at indices 0 and 3, 4 is stored first and then replaced by 1.
    for (qsizetype i = GridMatrix.GridRowRefDes.size() - 1; i >= 0; --i)
        rows->insert(GridMatrix.GridRowRefDes.at(i), static_cast<int>(i) + 1);
    // The lambda holds the shared pointer by value, so the map outlives this call. It is a
    // snapshot and does not follow a later rebuild of GridMatrix.
    return [rows](const QString& refDes) { return rows->value(refDes, 0); };
}

// Compares name and revision exactly; a label without a colon matches a variant with an empty
// revision. The result counts from 1 and steps over the designator column, so the first selected
// variant gives 2, and 0 means not found.
int frmVariantManager::FindGridColOfVariant(const QString& label) const
{
    QString name, rev;
    const QStringList pieces = label.split(QLatin1Char(':'));
    name = pieces.value(0);
    rev = pieces.value(1);
    for (qsizetype i = 0; i < SelectedVariants.size(); ++i)
        if (SelectedVariants.at(i).Name == name && SelectedVariants.at(i).Rev == rev)
            return static_cast<int>(i) + 2;
    return 0;
}

// Shows one designator's base part and tells whether it was found. An unknown designator blanks
// the four base fields, but with no parts loaded they are left alone.
bool frmVariantManager::ShowBasePartOfRefDes(const QString& refDes)
{
    if (m_design.vmParts.isEmpty())
        return false;
    for (const DesignPartRec& p : std::as_const(m_design.vmParts)) {
        if (p.RefDes == refDes) {
            txbBasePtype = BasePtype = p.Parttype;
            txbBasedecal = BaseDecal = p.Decal;
            return true;
        }
    }
    txbBasePtype.clear();
    txbBasedecal.clear();
    BasePtype.clear();
    BaseDecal.clear();
    return false;
}

void frmVariantManager::ForgetPartSelection()
{
    SelectedCells.clear();
    SelectedRefDes.clear();
    txtSelectedPart.clear();
    txbBasePtype.clear();
    txbBasedecal.clear();
    BasePtype.clear();
    BaseDecal.clear();
}

// Fetches the rows before touching the list, so when LoadCandidateRows returns false the old
// candidates remain on show. The column widths are settled last, once the columns exist.
void frmVariantManager::LoadCandidates(bool allParts)
{
    QList<CandidateRow> rows;
    bool twoColumns = false;
    if (!LoadCandidateRows(allParts, BasePtype, BaseDecal, SubstAttrIsColumn ? SubstAttrName : QString(), rows,
                           &twoColumns))
        return;
    QList<ListViewColumn> columns{{QStringLiteral("Parttype"), 1440}};
    if (twoColumns)
        columns.append({SubstAttrName, 1440});
    DG.Clear();
    DG.SetColumns(columns);
    for (const CandidateRow& row : rows) {
        const int i = DG.Add(row.Parttype);
        if (twoColumns)
            DG.SetSubItem(i, 1, row.SubstValue);
    }
    SizeCandidateColumns(layout.Ctl(VariantManagerLayout::kDG).width, GetCandsLeftW());
}

// One column takes the whole width. With two, a width of 4000 and a firstWidth of 1500 give 1250
// and 2250, each 250 less than its share. A firstWidth of 4000 or more would leave the second
// column nothing, so both then get half less 250, here 1750.
void frmVariantManager::SizeCandidateColumns(int width, int firstWidth)
{
    if (DG.ColumnHeaders().size() < 2) {
        layout.dgCol1 = width;
        DG.SetColumnWidth(0, width);
    } else {
        if (width - firstWidth > 0) {
            layout.dgCol1 = firstWidth - 250;
            layout.dgCol2 = width - firstWidth - 250;
        } else {
            layout.dgCol1 = layout.dgCol2 = width / 2 - 250;
        }
        DG.SetColumnWidth(0, layout.dgCol1);
        DG.SetColumnWidth(1, layout.dgCol2);
    }
    emit controlsChanged();
}

void frmVariantManager::fraCands_Click() { Box(QStringLiteral("Candidates")); }

// ---------------------------------------------------------------- editing

bool frmVariantManager::GridCell(const SelectedCellRec& cell, int& row, int& column) const
{
    // Undoes the counting from 1, so Row 1, Col 2 becomes 0 and 1. A 0 from a row or column lookup
    // fails the test. Both outputs are written even on false, so the result must be tested before
    // they are used.
    row = cell.Row - 1;
    column = cell.Col - 1;
    return cell.Row > 0 && cell.Col > 0 && row < vbG.Rows() && column < vbG.Columns();
}

// Both selection texts must be filled, or the command ends without a message. With the Logic
// connection ticked, the cells are rebuilt from the texts instead of being taken from the last
// grid selection.
void frmVariantManager::cmdNotInstalled_Click()
{
    if (txtSelectedPart.isEmpty() || txtSelectedAopt.isEmpty())
        return;
    if (chkConnecToLogic) {
        const QStringList labels = SplitListText(txtSelectedAopt);
        if (labels.isEmpty()) {
            Box(QStringLiteral("No selected variants. Please select one or more and retry"),
                QStringLiteral("No variants selected..."));
            return;
        }
        const QStringList refDeses = SplitListText(txtSelectedPart);
        if (refDeses.isEmpty()) {
            Box(QStringLiteral("No selected parts in Logic. Please select one or more and retry"),
                QStringLiteral("No parts selected..."));
            return;
        }
        SelectedCells = BuildSelectedCells(
            labels, refDeses, GridRowsByRefDes(),
            [this](const QString& l) { return FindGridColOfVariant(l); });
    }
    if (SelectedCells.isEmpty()) {
        Box(QStringLiteral("No selection?"));
        return;
    }
    // The data changes before the cells on show. False with an empty substitute goes with "NI"; a
    // substitution passes true with a part type.
    SetCellAopts(m_design.vmParts, SelectedCells, false, QString(), {}, VariantAttrName);
    MarkCellsNotInstalled(QStringLiteral("NI"));
    emit controlsChanged();
}

void frmVariantManager::cmdCandSubst_Click()
{
    // The part type of the current row, whichever column was clicked.
    const int row = CurrentCandidateRow();
    SetSubstituteForSelection(row < 0 ? QString() : DG.Item(row).Text);
}

void frmVariantManager::cmdCandSubstFrBr_Click()
{
    Form* browser = Windows().Find(QStringLiteral("frmPartFinder"));
    if (!browser || !browser->Visible()) {
        Box(QStringLiteral("Part Browser not active."), QStringLiteral("No PartBrowser?"));
        return;
    }
    const std::unique_ptr<IPartBrowserPartType> partType = PartBrowserPartTypeOf(browser);
    const QString substitute = partType ? partType->txbPtyp() : QString();
    if (substitute.isEmpty()) {
        Box(QStringLiteral("No part selected in Browser. Please select one and retry."), QStringLiteral("No selection"));
        return;
    }
    SetSubstituteForSelection(substitute);
}

// Common path of both substitute commands. The questions and refusals come before the first change
// to the design, so backing out leaves parts and grid untouched.
void frmVariantManager::SetSubstituteForSelection(const QString& substitute)
{
    if (substitute.isEmpty())
        return;
    if (txtSelectedPart.isEmpty()) {
        Box(QStringLiteral("No parts selected. Please select and retry."), QStringLiteral("No parts selected?"));
        return;
    }
    if (txtSelectedAopt.isEmpty()) {
        Box(QStringLiteral("No variants selected. Please select and retry."), QStringLiteral("No variant selected?"));
        return;
    }
    VariantAttrName = GetPrefValue(QStringLiteral("AVAttrName"));
    QString decals;
    if (!PtypeExists(substitute)) {
        if (Box(QStringLiteral("Selected part has no decal, set anyway?"), QStringLiteral("Decal conflict..."),
                MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
    } else if (!SelectionFromLogic) {
        if (txbBasedecal.isEmpty()) {
            Box(QStringLiteral("No decal for current part?"), QStringLiteral("No decal?"));
            return;
        }
        GetPtypeFieldValue(substitute, QStringLiteral("QX_DECAL"), decals);
        // Decal fields hold names joined by colons, and one common name is enough: SO8:SOIC8 fits
        // a part with SOIC8. The comparison minds case, and a mismatch asks instead of forbidding.
        const QStringList theirs = decals.split(QLatin1Char(':'));
        const QStringList ours = txbBasedecal.split(QLatin1Char(':'));
        const bool match = std::any_of(theirs.cbegin(), theirs.cend(), [&](const QString& d) { return ours.contains(d); });
        if (!match && Box(QStringLiteral("No decal match detected. Set as a substitute anyway?"),
                          QStringLiteral("No decal match?"), MsgButtons::YesNo) != MsgAnswer::Yes)
            return;
    }
    // The attribute named in the preference is stored along with the substitute's own value for
    // it; RunSubstCheck reads the same preference.
    StringPairRec pair;
    pair.Name = GetPrefValue(QStringLiteral("VarSubstAttr"));
    pair.Content = GetPtypeOrAttrValue(substitute, pair.Name);
    // For a selection from Logic the texts are what counts, so its cells are looked up in the
    // present grid.
    if (SelectionFromLogic)
        SelectedCells = BuildSelectedCells(
            SplitListText(txtSelectedAopt), SplitListText(txtSelectedPart),
            GridRowsByRefDes(),
            [this](const QString& l) { return FindGridColOfVariant(l); });
    if (SelectedCells.isEmpty()) {
        Box(QStringLiteral("No selection?"));
        return;
    }
    SetCellAopts(m_design.vmParts, SelectedCells, true, substitute, {pair}, VariantAttrName);
    ShowSubstituteCells(SelectedCells, substitute);
    emit controlsChanged();
}

void frmVariantManager::ShowSubstituteCells(const QList<SelectedCellRec>& cells, const QString& substitute)
{
    if (vbG.Columns() == 0)
        return;
    const bool inLibrary = PtypeExists(substitute);
    QString substituteDecals;
    if (inLibrary)
        GetPtypeFieldValue(substitute, QStringLiteral("QX_DECAL"), substituteDecals);
    // The decal lists of the selected parts' part types, read together (a chunk of names per
    // statement); a part type the library lacks keeps the part's own.
    const QHash<QString, qsizetype> first = FirstPartIdxByRefDes(m_design.vmParts);
    QStringList ptypes;
    for (const SelectedCellRec& cell : cells)
        if (const auto found = first.constFind(cell.RefDes); found != first.cend())
            ptypes << m_design.vmParts.at(*found).Parttype;
    const QHash<QString, QString> libraryDecals = GetPtypeFieldValues(ptypes, QStringLiteral("QX_DECAL"));
    // Two lookups tell a stored part type without decals from one the library lacks. The first is
    // compared as having no decals; only the second falls back on the part's own Decal.
    const QSet<QString> stored = ExistingPtypes(ptypes);
    for (const SelectedCellRec& cell : cells) {
        QString decals;
        if (const auto found = first.constFind(cell.RefDes); found != first.cend()) {
            const DesignPartRec& p = m_design.vmParts.at(*found);
            decals = libraryDecals.contains(p.Parttype) || stored.contains(p.Parttype) ? libraryDecals.value(p.Parttype)
                                                                                        : p.Decal;
        }
        // A cell outside the grid is only left unpainted; SetSubstituteForSelection has already
        // changed its data by then.
        int row = 0;
        int column = 0;
        if (!GridCell(cell, row, column))
            continue;
        vbG.SetCellText(row, column, substitute);
        // A substitute the library lacks shows as the legend says: "Not in Lib".
        qint64 color = kColorNotInLib;
        if (inLibrary)
            color = DecalListsShare(substituteDecals, decals) ? kColorSubstituted : kColorDecalMismatch;
        vbG.SetCellBackColor(row, column, color);
    }
}

void frmVariantManager::MarkCellsNotInstalled(const QString& text)
{
    for (const SelectedCellRec& cell : std::as_const(SelectedCells)) {
        int row = 0;
        int column = 0;
        if (!GridCell(cell, row, column))
            continue;
        vbG.SetCellText(row, column, text);
        vbG.SetCellBackColor(row, column, kColorNotInstalled);
    }
}

void frmVariantManager::ClearGridCells(const QList<SelectedCellRec>& cells)
{
    for (const SelectedCellRec& cell : cells) {
        int row = 0;
        int column = 0;
        if (!GridCell(cell, row, column))
            continue;
        vbG.SetCellText(row, column, QString());
        vbG.SetCellBackColor(row, column, GridModel::kNoColor);
    }
}

void frmVariantManager::cmdRemoveFromAssembly_Click()
{
    if (txtSelectedPart.isEmpty() || txtSelectedAopt.isEmpty() || SelectedCells.isEmpty())
        return;
    RemoveAoptsOfCells(m_design.vmParts, SelectedCells, VariantAttrName);
    ClearGridCells(SelectedCells);
    emit controlsChanged();
}

// Checks the substitute attributes of the loaded parts and, with fix set, corrects them in the
// same walk. Findings gather in lines for an Excel report, and the closing message appears only if
// that report succeeded. A fix still has to be saved to Logic.
void frmVariantManager::RunSubstCheck(bool fix)
{
    if (GetObjDefaultLng(txbCompcount) <= 0) {
        Box(QStringLiteral("No components loaded."));
        return;
    }
    const QString substAttr = GetPrefValue(QStringLiteral("VarSubstAttr"));
    const QString variantAttr = GetPrefValue(QStringLiteral("AVAttrName"));
    qint32 differences = 0;
    QStringList lines;
    bool found = false;
    const QString designFile = m_design.vmHeader.FullFileName;
    for (DesignPartRec& part : m_design.vmParts) {
        if (part.VariantCount <= 0)
            continue;
        const bool hasSubstitute = std::any_of(part.Variants.cbegin(), part.Variants.cend(), [fix](const PartVariantEntry& e) {
            return fix ? e.HasSubstitute : !e.Substitute.isEmpty();
        });
        if (!hasSubstitute)
            continue;
        QString text = GetAttributeFromMGPart(part, variantAttr).Value;
        if (text.isEmpty()) {
            // A version loaded from the back end brings back the entries only: their text, as a save
            // to Logic writes it, is what the checks read, and the fix rewrites the attribute.
            text = BuildVariantAttrValue(part.Variants.mid(0, qMin(part.VariantCount, part.Variants.size()))).Text;
            if (fix && !text.isEmpty() && !variantAttr.isEmpty())
                RewriteVariantAttribute(part, variantAttr);
        }
        const bool differs = fix ? CheckItemLocalFix(part, text, substAttr, variantAttr, part.RefDes, differences,
                                                     designFile, lines)
                                 : CheckItemLocal(text, substAttr, part.RefDes, differences, designFile, lines);
        // The check has already run when the flags are joined, so an earlier difference does not
        // make later parts be skipped.
        found = found || differs;
    }
    if (!found) {
        Box(QStringLiteral("No differences found."));
        return;
    }
    // Without the report its own box was the message.
    if (!SubstCheckToExcel(lines))
        return;
    if (fix)
        Box(QStringLiteral("Loaded data fixed. Please save to Logic."));
    else
        Box(QStringLiteral("Substitute attribute check completed,\r\n%1 differences found. See the Excel report.")
                .arg(differences),
            QStringLiteral("Check completed"));
}

void frmVariantManager::cmdClose_Click()
{
    if (CurrentRun().blnCmdLineRun) {
        UnloadAllForms();
        return;
    }
    // Back to the window that opened this one; when that one has been closed since (the project
    // browser reached through File > Project Manager), to the main window. The window stays
    // loaded with all its state either way.
    Form* back = IsFormValid(frmCaller) ? frmCaller.data() : Windows().Find(QStringLiteral("Main"));
    // The target is chosen before the pointer is cleared. The next opener must set frmCaller
    // again, or closing leads to the main window.
    frmCaller = nullptr;
    if (back)
        back->Show();
    Hide();
}

} // namespace korvane
