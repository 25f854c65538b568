/*
 * Swaps the names held in part type records for their legalized ones, with the run's name maps as
 * the shared state. CheckandfixNamesInPtypeItems sends part type names and decal lists straight to
 * FindNewName, while gate lines reach it one decal line at a time through the gate walk. A decal
 * or gate its map lacks is added and named on the spot, so later records reuse that name. The maps
 * need to be filled first, because a part type name that is not in its map is only reported.
 */
#include "dxmigration/DxNameFix.h"

#include "common/MainWindowApi.h"
#include "common/MessageBox.h"
#include "dxmigration/DxNames.h"
#include "library/formats/PtypeGateWalk.h"

namespace korvane {

namespace {

void NewEntryLine(QStringList& messages, const QString& what, const QString& piece, const QString& newName,
                  const QString& where)
{
    if (newName != piece)
        messages << what + u'\t' + piece + QStringLiteral(" > ") + newName + u'\t' + where;
    else
        messages << what + u'\t' + piece + u'\t' + where;
}

} // namespace

QString FindNewName(const QString& names, DxNameMap& map, DxMigrationState& state, QStringList& messages,
                    const QString& callerTag)
{
    // No text is no name (an empty decal list), not one empty piece.
    if (names.isEmpty())
        return QString();
    // One slot goes out for each piece that comes in, so the new list keeps the order of the old
    // one.
    const QStringList pieces = names.split(u':');
    QStringList newNames;
    for (const QString& piece : pieces) {
        const qint64 found = map.FindOldName(piece);
        if (found >= 0) {
            newNames << TrimSpaces(map.At(found).NewName);
            continue;
        }
        const bool decals = callerTag.contains(QLatin1String("for Decals"));
        const bool gates = callerTag == kTagGates;
        if (!decals && !gates) {
            // For a part type name without a colon the whole result is then empty, which the
            // caller takes as missing and keeps the old name.
            newNames << QString();
            continue;
        }
        RenameRec entry;
        entry.OldName = piece;
        // Appended before it is named, because the legal-name finder works on a map position and
        // compares with the entries ahead of it. In last place the new entry is checked against
        // the whole map, and a repeat of the same piece is found above without a second message.
        map.Append(entry);
        const qint64 index = map.Count() - 1;
        const QString newName = decals ? FindLegalNameSingle(map, index, piece, state.DecalChars)
                                       : FindLegalNameSingle(map, index, piece, state.GateChars);
        if (decals)
            NewEntryLine(messages, QStringLiteral("New decal from Parttype data:"), piece, newName,
                         QStringLiteral("not found in decal libraries."));
        else
            NewEntryLine(messages, QStringLiteral("New Gate from Parttype data:"), piece, newName,
                         QStringLiteral("not found in gate libraries."));
        newNames << newName;
    }
    return newNames.join(u':');
}

bool CheckandFixGateNamesInPtypeItem(QStringList& gateLines, const QString& itemName, DxMigrationState& state,
                                     QStringList& messages, QStringList* gateFixes)
{
    // Decided once, before any line is rewritten, so that reading and replacing a name use the
    // same form.
    const bool connector = IsConnectorGateForm(gateLines);
    bool handled = false;
    QString lastDecal;
    qsizetype fault = -1;
    const bool ok = WalkGateDecalLines(gateLines, [&](qsizetype i) {
        const QString old = GateDecalName(gateLines.at(i), connector);
        lastDecal = old;
        const QString fixed = FindNewName(old, state.GateMap, state, messages, kTagGates);
        gateLines[i] = ReplaceGateDecalName(gateLines.at(i), connector, fixed);
        if (gateFixes && fixed != old)
            *gateFixes << QStringLiteral("GateFix ") + old + QStringLiteral(" > ") + fixed;
        handled = true;
    }, &fault);
    // Lines handled before the fault keep their new names. The text ends with the last decal name
    // reached, or with the item name alone when there was none.
    if (!ok) {
        const QString text = QStringLiteral("Error 9 Subscript out of range in function 'CheckandFixGateNamesInPtypeItem', "
                                            "processing '%1%2'. Click 'Ok' to continue or 'Cancel' to abort.")
                                 .arg(itemName, lastDecal);
        if (MsgBox(text, MsgButtons::OKCancel, QStringLiteral("Error:"), MsgIcon::Critical) == MsgAnswer::Cancel) {
            if (MainWindowApi* main = MainWindow())
                main->cmdExit_Click();
        }
    }
    return handled;
}

void CheckandfixNamesInPtypeItems(QList<PtypeItemRec>& items, DxMigrationState& state, QStringList& report,
                                  bool legalize)
{
    // Collected apart so that the report groups its lines by kind across all records, not by part
    // type.
    QStringList fixes;
    QStringList newDecals;
    QStringList newGates;
    QStringList gateFixes;
    for (PtypeItemRec& item : items) {
        const QString oldName = item.Name;
        if (legalize) {
            const QString found = FindNewName(item.Name, state.PtypeMap, state, fixes, kTagPtypenames);
            if (!found.isEmpty())
                item.Name = found;
            else
                fixes << QStringLiteral("Name '") + item.Name + QStringLiteral("' missing from legalizedlist.");
            if (item.Name != oldName)
                fixes << QStringLiteral("PtypeNmFix: ") + oldName + QStringLiteral(" > ") + item.Name;
        }
        const QString oldList = item.DecalList;
        const QString newList = FindNewName(item.DecalList, state.DecalMap, state, newDecals, kTagDecals);
        item.DecalList = newList;
        // New names come back trimmed, so blanks around a piece can be enough to count as a fix.
        if (newList != oldList)
            fixes << QStringLiteral("DecalFix: ") + oldList + QStringLiteral(" > ") + newList;
        // The old name is passed so that the error box shows the part type as it was before
        // legalizing.
        if (!item.GateLines.isEmpty())
            CheckandFixGateNamesInPtypeItem(item.GateLines, oldName, state, newGates, &gateFixes);
    }
    report << fixes << newDecals << newGates << gateFixes;
}

} // namespace korvane
