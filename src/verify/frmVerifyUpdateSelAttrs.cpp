/*
 * Copies the library values of chosen attributes into the schematic open in PADS Logic, by way of
 * a temporary ECO file. Form_Load reads the remap settings, fills the library list and records
 * which design the status line names; Add and Remove keep ChosenAttrs and its list in step.
 * cmdUpdate_Click checks the session, the names and the design, loads and groups the parts,
 * collects the values and asks about what has to be left out. WriteAttrEcoAndImport then writes
 * the file, imports it and deletes it. A group's members are indexes into the loaded parts, so the
 * two lists travel together.
 */
#include "verify/frmVerifyUpdateSelAttrs.h"

#include "common/Files.h"
#include "common/Folders.h"
#include "common/ListHelpers.h"
#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "common/RunState.h"
#include "common/StringArrays.h"
#include "common/TextFiles.h"
#include "database/ColumnLists.h"
#include "database/Preferences.h"
#include "library/formats/PtypeRecords.h"
#include "pads/LogicEcoImport.h"
#include "pads/PadsSessions.h"
#include "pads/load/LogicVerifyLoader.h"
#include "reports/basPartAttributes.h"
#include "verify/VerifyNavigation.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <algorithm>

namespace korvane {

namespace {

const QString kFailed = QStringLiteral("Failed to write data to Logic.");

// A lone carriage return counts as much as a line feed, so neither can split an ECO line.
bool HoldsLineBreak(const QString& text) { return text.contains(u'\r') || text.contains(u'\n'); }

QStringList AttrNames(const QList<NameValueRec>& attrs)
{
    QStringList names;
    for (const NameValueRec& attr : attrs)
        names << attr.Name;
    return names;
}

// The attribute the part holds that PADS would write the value of `name` into while it is another
// attribute here (the part's "HÖHE" for a library "Höhe"); empty when the value lands where chosen.
QString HeldInstead(const DesignPartRec& part, const QString& name)
{
    return HeldAttrPadsTakesFor(AttrNames(part.Attributes), name);
}


} // namespace

frmVerifyUpdateSelAttrs::frmVerifyUpdateSelAttrs(const Services& services, QObject* parent)
    : Form(QStringLiteral("frmVerifyUpdateSelAttrs"), parent), m_services(services)
{
    // The column is 3500 - 300 = 3200 wide, the figure Form_Load also puts into ListColumnWidth;
    // change them together.
    lstLibAttributes.SetColumns({{QStringLiteral("Library attributes"), kListWidth - 300}});
    lstSelectedAttrs.SetColumns({{QStringLiteral("Selected attributes"), kListWidth - 300}});
    lstLibAttributes.SetLabelEdit(1);
    lstSelectedAttrs.SetLabelEdit(1);
}

QString frmVerifyUpdateSelAttrs::EcoFilePath()
{
    return QDir(GetTempFolder()).filePath(QStringLiteral("$$$korvanetmp.eco"));
}

// ---- lifecycle

void frmVerifyUpdateSelAttrs::Form_Load()
{
    ListColumnWidth = kListWidth - 300;
    RunState& run = CurrentRun();
    // cmdAdd_Click tests these run-wide values and not the preferences, so they have to be read
    // before the first Add. With remapping off, strRemapAttribute keeps what it held and is not
    // looked at.
    run.blnUseRemapping = GetPrefBool(QStringLiteral("UseRemapping"));
    if (run.blnUseRemapping)
        run.strRemapAttribute = GetPrefValue(QStringLiteral("RemapAttribute"));
    LoadLibAttrList();
    ShowStatusLine();
    ResizeControls(Width, Height);
}

void frmVerifyUpdateSelAttrs::ResizeControls(int width, int height)
{
    // The size is raised to the minimum first and the rest derived from the result. The default
    // 8370 by 6750 becomes 8500 by 6750, with ListHeight 4850 and prgTop 5950. A height of 1000
    // counts as 4000 and gives 2100 and 3200, so neither turns negative.
    Width = qMax(width, kMinWidth);
    Height = qMax(height, kMinHeight);
    ListHeight = Height - 1900;
    prgTop = Height - 800;
    emit changed();
}

void frmVerifyUpdateSelAttrs::Form_Unload()
{
    // cmdClose_Click clears frmCaller in the same way before it unloads the window, which leaves
    // no caller to be shown a second time here.
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller = nullptr;
    }
}

void frmVerifyUpdateSelAttrs::LoadLibAttrList()
{
    // The list gets the Parttypes columns first and the attribute names after them, without
    // merging the two. LibColumns is kept because cmdUpdate_Click uses it to tell which source a
    // chosen name belongs to.
    lstLibAttributes.Clear();
    LibColumns.clear();
    if (GetParttypesUserFields(LibColumns, true))
        for (const QString& column : LibColumns)
            lstLibAttributes.Add(column);
    QStringList names;
    LibAttrNameCount = GetAttrNamesList(names, true);
    // With a count of zero the names are dropped, so the loop below adds nothing, whatever the
    // call left in the list.
    LibAttrNames = LibAttrNameCount > 0 ? names : QStringList();
    for (const QString& name : LibAttrNames)
        lstLibAttributes.Add(name);
    ClearListViewSelection(lstLibAttributes);
    emit changed();
}

void frmVerifyUpdateSelAttrs::ShowStatusLine()
{
    // Without a Logic session the former line, ShownDesignFile and ShownDesign all stay as they
    // were. With a session but no document the name and file are empty, the count is 0 and
    // ShownDesign still becomes true.
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicApp(app))
        return;
    const std::shared_ptr<ILogicDocument> doc = app->ActiveDocument();
    const std::shared_ptr<ILogicComponents> components = doc ? doc->Components() : nullptr;
    lblStat = QStringLiteral("Current schematic file: \"") + (doc ? doc->Name() : QString()) + QStringLiteral("\", ") +
              QString::number(components ? components->Count() : 0) + QStringLiteral(" parts.");
    ShownDesignFile = doc ? doc->FullName() : QString();
    ShownDesign = true;
    emit changed();
}

// ---- the lists

void frmVerifyUpdateSelAttrs::cmdRefresh_Click()
{
    LoadLibAttrList();
    // The choice is dropped together with its list, since a chosen name may be gone from the
    // library lists just reloaded.
    lstSelectedAttrs.Clear();
    ChosenAttrs.clear();
    ShowStatusLine();
    emit changed();
}

void frmVerifyUpdateSelAttrs::cmdAdd_Click()
{
    QStringList selected;
    const RunState& run = CurrentRun();
    if (GetSelFrListViewPlain(lstLibAttributes, selected)) {
        for (const QString& name : selected) {
            // This comparison respects letter case, so "Tol" and "TOL" can both be chosen;
            // cmdUpdate_Click looks for such pairs before it writes. The remap test below ignores
            // case.
            if (ChosenAttrs.contains(name))
                continue;
            // The remap attribute is never written.
            if (run.blnUseRemapping && name.compare(run.strRemapAttribute, Qt::CaseInsensitive) == 0)
                continue;
            ChosenAttrs.append(name);
            lstSelectedAttrs.Add(name);
        }
    }
    // The first row is left unselected, so that a following Remove does not take it along.
    if (lstSelectedAttrs.Count() > 0)
        lstSelectedAttrs.SetSelected(0, false);
    emit changed();
}

void frmVerifyUpdateSelAttrs::cmdRemove_Click()
{
    QStringList selected;
    if (GetSelFrListViewPlain(lstSelectedAttrs, selected)) {
        for (const QString& name : selected) {
            // The position is looked up anew for each name, because a removal moves the later
            // entries down by one.
            const qsizetype position = IndexInStringArray(ChosenAttrs, name);
            if (position < 0)
                continue;
            RemoveFromStringArray(ChosenAttrs, position);
        }
        // The rows are rebuilt from ChosenAttrs, which keeps names and order the same in both.
        lstSelectedAttrs.Clear();
        for (const QString& name : ChosenAttrs)
            lstSelectedAttrs.Add(name);
    }
    if (lstSelectedAttrs.Count() > 0)
        lstSelectedAttrs.SetSelected(0, false);
    emit changed();
}

// ---- Update

void frmVerifyUpdateSelAttrs::cmdUpdate_Click()
{
    // No ECO file is written before WriteAttrEcoAndImport, so each return above that call leaves
    // without an import.
    std::shared_ptr<ILogicApplication> app;
    if (!GetLogicApp(app)) {
        MsgBox(QStringLiteral("No Logic session detected. Please check and retry."), MsgButtons::OK,
               QStringLiteral("No Logic?"));
        return;
    }
    const std::shared_ptr<ILogicDocument> doc = app->ActiveDocument();
    // A missing document gives null components, which the next test treats like a schematic
    // without parts.
    const std::shared_ptr<ILogicComponents> components = doc ? doc->Components() : nullptr;
    if (!components || components->Count() < 1) {
        MsgBox(QStringLiteral("No Parts in current Logic session. Please check and retry."), MsgButtons::OK,
               QStringLiteral("No Parts?"));
        return;
    }
    if (ChosenAttrs.isEmpty()) {
        MsgBox(QStringLiteral("Nothing selected to update."), MsgButtons::OK, QStringLiteral("No selections..."));
        return;
    }
    // Two names PADS takes for one: the value of the one written last would stand in both.
    QString first;
    QString second;
    if (FindAttrsPadsTakesForOne(ChosenAttrs, first, second)) {
        MsgBox(PadsTakesForOneText(first, second) + QStringLiteral("\r\n") +
                   QStringLiteral("Please select only one of them and retry. Nothing was written."),
               MsgButtons::OK, QStringLiteral("One attribute in PADS"));
        return;
    }
    // The window names the schematic of its status line: the values go into that one alone.
    const DesignWrites writes =
        ShownDesign ? WriteIntoDesign(PadsDesignApp::Logic, ShownDesignFile, QStringLiteral("This window shows"),
                                      QStringLiteral("Please click 'Refresh' and retry."))
                    : WriteIntoOpenDesign(PadsDesignApp::Logic);
    if (!writes)
        return;
    // The members of each group are positions in this list, so it must keep its order until the
    // ECO file is written.
    QList<DesignPartRec> parts;
    if (!LoadLogicPartsForVerify(*app, false, QString(), false, {}, {}, parts, &prg))
        return;

    // The chosen names are split by source. A name found in both library lists counts as a column,
    // because only LibColumns is asked.
    QStringList columns;
    QStringList attributes;
    for (const QString& name : ChosenAttrs)
        (LibColumns.contains(name) ? columns : attributes).append(name);

    // Groups are looked up by the stored part-type name; the question shows the design's spelling.
    QList<PtypeGroupRec> groups = GroupPartsByPtype(parts);
    // designNames[g] keeps the spelling of groups[g] from before the encoding. The two are matched
    // by index, so the groups must not be reordered until shown is built.
    QStringList designNames;
    for (PtypeGroupRec& group : groups) {
        designNames.append(group.Name);
        group.Name = EncodePtypeName(group.Name);
    }
    QStringList missing;
    CollectAttributes(groups, columns, attributes, missing);
    QStringList shown;
    if (!missing.isEmpty()) {
        // The missing names are encoded ones, so they are compared with the encoded group names
        // and turned back into the design's spelling by index.
        const QSet<QString> missingSet(missing.cbegin(), missing.cend());
        for (int g = 0; g < groups.size(); ++g)
            if (missingSet.contains(groups[g].Name))
                shown.append(designNames[g]);
    }
    const QString design = DesignNameText(writes.File());
    // Nothing to write: no ECO file, no import, and the box says why.
    if (!groups.isEmpty() && shown.size() == groups.size()) {
        lblStat = QStringLiteral("Nothing updated.");
        emit changed();
        MsgBox(QStringLiteral("None of the parttypes of ") + design + QStringLiteral(" was found in the library:") +
                   QStringLiteral("\r\n\r\n") + shown.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n\r\n") +
                   QStringLiteral("Nothing was updated."),
               MsgButtons::OK, QStringLiteral("Nothing to update"));
        return;
    }
    // With one of three part types missing, the user may go on with the other two. With all three
    // missing, the branch above has already returned.
    if (!shown.isEmpty()) {
        const QString text = QStringLiteral("Following parttypes were not found:") + QStringLiteral("\r\n\r\n") +
                             shown.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n") +
                             QStringLiteral("Click \"OK\" to continue.");
        if (MsgBox(text, MsgButtons::OKCancel, QStringLiteral("Local parttypes:")) != MsgAnswer::OK)
            return;
    }
    // This needs one group that has both a collected value and a member index inside parts. A
    // design without groups ends here too: it passes the test above, and any_of over an empty list
    // is false.
    const bool anyValue = std::any_of(groups.cbegin(), groups.cend(), [&parts](const PtypeGroupRec& group) {
        return !group.Attributes.isEmpty() && std::any_of(group.Members.cbegin(), group.Members.cend(), [&parts](qint32 i) {
            return i >= 0 && i < parts.size();
        });
    });
    if (!anyValue) {
        lblStat = QStringLiteral("Nothing updated.");
        emit changed();
        MsgBox(QStringLiteral("The library holds no value of the selected attributes for the parttypes of ") + design +
                   QStringLiteral(".") + QStringLiteral("\r\n") + QStringLiteral("Nothing was updated."),
               MsgButtons::OK, QStringLiteral("Nothing to update"));
        return;
    }
    // A part holding another attribute of ours that PADS takes for a chosen one keeps its value:
    // the library value of the chosen name would replace it.
    QStringList left;
    // Counts single values, not parts. Two parts with two attributes each make four; if one part
    // holds a clashing name for one of them, toWrite is 3 and left has one line.
    qsizetype toWrite = 0;
    for (const PtypeGroupRec& group : groups)
        for (const qint32 index : group.Members) {
            // The bounds test and the HeldInstead test are repeated in WriteAttrEcoAndImport. They
            // must stay alike, or the user is told something other than what is written.
            if (index < 0 || index >= parts.size())
                continue;
            for (const NameValueRec& attr : group.Attributes) {
                const QString held = HeldInstead(parts[index], attr.Name);
                if (held.isEmpty())
                    ++toWrite;
                else
                    left << parts[index].RefDes + QStringLiteral(": \"") + held + QStringLiteral("\" (for \"") +
                                attr.Name + QStringLiteral("\")");
            }
        }
    if (!left.isEmpty()) {
        const QString text = QStringLiteral("PADS takes these attributes of the parts for the selected ones (it does "
                                            "not tell letter case apart); their values are left as they are:") +
                             QStringLiteral("\r\n\r\n") + left.join(QStringLiteral("\r\n")) +
                             QStringLiteral("\r\n\r\n");
        // Each value clashes, so there is nothing left that an OK could write and the question is
        // not asked.
        if (toWrite == 0) {
            lblStat = QStringLiteral("Nothing updated.");
            emit changed();
            MsgBox(text + QStringLiteral("Nothing was written."), MsgButtons::OK, QStringLiteral("One attribute in PADS"));
            return;
        }
        if (MsgBox(text + QStringLiteral("Click \"OK\" to update the others."), MsgButtons::OKCancel,
                   QStringLiteral("One attribute in PADS")) != MsgAnswer::OK)
            return;
    }
    // The text is signalled before the call, because the file and the import are handled inside it
    // and it returns only when they are done.
    lblStat = QStringLiteral("Writing data to Logic, this may take a while..");
    emit changed();
    QString why;
    // The reason stays empty when the method has shown its own message box or could not write the
    // file; the box below then carries kFailed alone.
    if (WriteAttrEcoAndImport(groups, parts, &why)) {
        lblStat = left.isEmpty()
                      ? QStringLiteral("Update attributes completed. Written into ") + design + QLatin1Char('.')
                      : QStringLiteral("Attributes written into ") + design + QStringLiteral(", ") +
                            QString::number(left.size()) + QStringLiteral(" values left as they were.");
        emit changed();
        return;
    }
    lblStat = kFailed;
    emit changed();
    MsgBox(why.isEmpty() ? kFailed : kFailed + QStringLiteral("\r\n") + why, MsgButtons::OK, QStringLiteral("Fail..."));
}

bool frmVerifyUpdateSelAttrs::WriteAttrEcoAndImport(const QList<PtypeGroupRec>& groups,
                                                    const QList<DesignPartRec>& parts, QString* why)
{
    // A line break in a name or value, or a double quote in a name, would make ECO lines of its
    // own (which could set attributes on other parts): such values are refused before anything
    // is written.
    QStringList refused;
    // One refused entry stops the whole write, so the design does not end up with part of the
    // values. All the refused names are collected first and shown in one box.
    for (const PtypeGroupRec& group : groups)
        for (const NameValueRec& attr : group.Attributes)
            if (HoldsLineBreak(attr.Name) || HoldsLineBreak(attr.Value) || attr.Name.contains(u'"'))
                refused.append(group.Name + QStringLiteral(": ") + attr.Name);
    if (!refused.isEmpty()) {
        MsgBox(QStringLiteral("These library values cannot be written through an ECO file (a line break, or a double "
                              "quote in the name):") +
                   QStringLiteral("\r\n\r\n") + refused.join(QStringLiteral("\r\n")),
               MsgButtons::OK, QStringLiteral("Fail..."));
        return false;
    }
    // Two names of one part type that PADS takes for one attribute: one value would replace the other.
    for (const PtypeGroupRec& group : groups) {
        QString first;
        QString second;
        // cmdUpdate_Click compared the chosen names; here the names collected for each group are
        // compared, because these are the ones that go into the file.
        if (FindAttrsPadsTakesForOne(AttrNames(group.Attributes), first, second)) {
            MsgBox(PadsTakesForOneText(first, second) + QStringLiteral(" Nothing was written."), MsgButtons::OK,
                   QStringLiteral("One attribute in PADS"));
            return false;
        }
    }

    const QString path = EcoFilePath();
    // A file left from an earlier run must be gone before the new one is written. One that cannot
    // be deleted, or is still there afterwards, counts as busy.
    if (!DeleteFileIfExists(path) || QFileInfo::exists(path)) {
        MsgBox(QStringLiteral("Temporary ECO file '") + path + QStringLiteral("' is busy. Please check and retry."),
               MsgButtons::OK, QStringLiteral("Could not write temp file"));
        DeleteFileIfExists(path);
        return false;
    }
    // The header stands first and *END* last. Between them each value takes three lines: an empty
    // one, the part, then the quoted name with its value. Part R5 with Tol of 5% gives
    // *SET_ATTRIBUTE* PART R5 followed by "Tol"  5%.
    QStringList lines{QStringLiteral("*PADS-ECO-V2007.0-MILS*")};
    for (const PtypeGroupRec& group : groups) {
        for (const qint32 index : group.Members) {
            if (index < 0 || index >= parts.size())
                continue;
            for (const NameValueRec& attr : group.Attributes) {
                // Never into another attribute of ours that the part holds and PADS takes for this one.
                if (!HeldInstead(parts[index], attr.Name).isEmpty())
                    continue;
                lines << QString() << QStringLiteral("*SET_ATTRIBUTE* PART ") + parts[index].RefDes
                      << QLatin1Char('"') + attr.Name + QStringLiteral("\"  ") + attr.Value;
            }
        }
    }
    lines << QString() << QStringLiteral("*END*");

    bool ok = WriteLinesToFile(lines, path);
    if (ok) {
        // Logic is fetched again here. Without a session the status is an error with an empty
        // description, so the method returns false and the caller has no reason to show.
        std::shared_ptr<ILogicApplication> app;
        // The import's own status decides: a file PADS rejected is no update. Its report goes.
        const PadsStatus imported = GetLogicApp(app) && app ? ImportEcoToLogic(*app, path).status
                                                            : PadsStatus::Error(PadsStatus::NoDocument, QString());
        ok = imported.ok;
        if (!ok && why)
            *why = imported.description;
    }
    // The file goes after success and failure alike, and a failed deletion does not change the
    // result.
    DeleteFileIfExists(path);
    return ok;
}

// ---- navigation

void frmVerifyUpdateSelAttrs::cmdClose_Click()
{
    // The caller comes back if it is still valid, otherwise the window registered as "Main". With
    // neither, this window just closes.
    if (IsFormValid(frmCaller)) {
        frmCaller->Show();
        frmCaller = nullptr;
    } else if (Form* main = Windows().Find(QStringLiteral("Main"))) {
        main->Show();
    }
    // Unloading comes last, so that no member is touched once the form has been given up.
    Windows().Unload(this);
}

void frmVerifyUpdateSelAttrs::mnuMain_Click()
{
    // The form is hidden and not unloaded, unlike in cmdClose_Click, so ChosenAttrs is kept for
    // the next time it is shown.
    Hide();
    ReturnToMainWindow();
}

void frmVerifyUpdateSelAttrs::mnuNewParts_Click()
{
    // The target is given by the name its opener is registered under, here and in the two methods
    // below; a changed name has to be changed in both places.
    SwitchToVerifyWindow(QStringLiteral("frmDesignVerifyNew"), *this);
}

void frmVerifyUpdateSelAttrs::mnuVerifyAttributes_Click()
{
    SwitchToVerifyWindow(QStringLiteral("frmDesignVerifyAttrs"), *this);
}

void frmVerifyUpdateSelAttrs::mnuLocalAttributes_Click()
{
    SwitchToVerifyWindow(QStringLiteral("frmDesignVerifyLocalAttrs"), *this);
}

} // namespace korvane
