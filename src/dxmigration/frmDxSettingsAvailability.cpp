// The migration window's first step, "Check decal availability, collect and find new names": the
// name maps from the source libraries or from the map files, their legal names and map files, and
// the report of the decals that part types name but no source library holds.

#include "dxmigration/frmDxSettings.h"

#include "common/Files.h"
#include "common/StringArrays.h"
#include "database/Preferences.h"
#include "dxmigration/DxAvailability.h"
#include "dxmigration/DxMapFiles.h"
#include "dxmigration/DxMapRows.h"
#include "dxmigration/DxNames.h"
#include "library/manage/IniLibList.h"
#include "pads/PadsSessionService.h"

namespace korvane {

// Prepares the name maps that the later migration steps work from and reports the decals missing
// for them. The click handler takes its source libraries from ReadSourceLibraries and its families
// from ReadFamilyMapForStep, then takes the target libraries out of the sources. The gate, decal
// and part type maps in m_state are then either loaded from their files or collected, given legal
// names and written, in that order. Both existence checks read these maps, so they come last. A
// false result from either helper means the user has already been told why.
bool frmDxSettings::ReadSourceLibraries(ILogicApplication& logic, QList<LibFileRec>& libraries)
{
    const QString ini = ToLocalPath(logic.DefaultSystemPath()) + QStringLiteral("/powerlogic.ini");
    if (FileExists(ini)) {
        bool synFound = false;
        int synValue = 0;
        // The two syn results have to be received but are not used here. The list may come back
        // empty and still count as found, so callers test it before using it.
        libraries = ReadLibListFrIni(ini, true, false, synFound, synValue);
        return true;
    }
    // PADS Logic itself is asked for its library list only when the ini file does not exist.
    if (ReadLibListFrSession(logic, QString(), libraries))
        return true;
    Box(QStringLiteral("Could not find PowerLogic.ini from Logic's system path. Please contact Varnholt."), MsgButtons::OK,
        QStringLiteral("No Logic ini file?"));
    return false;
}

bool frmDxSettings::ReadFamilyMapForStep(QList<RenameRec>& families)
{
    DbError err;
    if (ReadLogicFamilyMap(families, &err))
        return true;
    // A false result without a database error means that no family was delivered, and the two
    // messages below tell apart a grid with rows from an empty one.
    if (err.IsSet()) {
        Box(QStringLiteral("No logic families? ") + err.description);
        return false;
    }
    // The grid lists the families of the part types, each waiting for the databook table its
    // part types go to.
    if (!DG.MapRows().isEmpty()) {
        Box(QStringLiteral("No logic family has a Dx Table. Please type the Dx Table of each logic family to "
                           "migrate in the grid and retry."),
            MsgButtons::OK, QStringLiteral("No logic families?"));
        return false;
    }
    Box(QStringLiteral("No logic families?"));
    return false;
}

// Runs the whole step and leaves at the first failure. Map files written before that point stay on
// disk, so a stop in the decal collection still leaves a new gate map file.
void frmDxSettings::cmdCheckDecalAvailabilityCurDB_Click()
{
    SetIntegratedFlow();
    const auto status = [this](const QString& text) {
        lblStatus.Caption = text;
        Changed();
    };
    bool loadMode = false;
    // One existing map file is enough to raise the question. Yes loads the maps from file, while
    // No collects them again and writes over the files.
    if (FileExists(m_state.sPtypeMapFile) || FileExists(m_state.sDecalMapFile) || FileExists(m_state.sGateMapFile)) {
        loadMode = Box(QStringLiteral("map-tiedosto löytyy, käytetäänkö sitä (yes)?"), MsgButtons::YesNo) == MsgAnswer::Yes;
        if (loadMode) {
            // The two follow-up buttons are enabled before Logic is checked, so they stay usable
            // even when a later test ends this step.
            cmdOrgLibs.Enabled = true;
            cmdUpdateNow.Enabled = true;
            Changed();
        }
    }
    IPadsSession& pads = m_services.pads ? *m_services.pads : PadsSessionInForce();
    const auto logic = pads.Logic();
    if (!logic) {
        Box(QStringLiteral("You need Logic to run this function. Please launch and retry."));
        return;
    }
    QList<LibFileRec> libraries;
    if (!ReadSourceLibraries(*logic, libraries))
        return;
    QList<RenameRec> families;
    if (!ReadFamilyMapForStep(families))
        return;
    QStringList targets = CollectDxTableNames(families);
    // The PCB decal library is a target like the table libraries, so it has to be in the list
    // before the targets are taken out of the sources.
    AddStrIfNew(m_state.sPcbDecalLib, targets);
    // Every source library being a target ends the step without a word.
    if (!libraries.isEmpty() && !targets.isEmpty() && !RemoveTargetLibs(libraries, targets))
        return;

    const QString mapFolder = MapFolderOf(logic->DefaultFilePath(), GetPrefValue(QStringLiteral("DxMigrSubFolder")));
    m_state.sFixedNamesFile = mapFolder + QStringLiteral("$$$namefixes.txt");
    // An empty gate map path stands for all three: they are set together in the map folder.
    // Otherwise the paths already in m_state are kept.
    if (m_state.sGateMapFile.isEmpty()) {
        m_state.sDecalMapFile = mapFolder + kDecalMapFileName;
        m_state.sGateMapFile = mapFolder + kGateMapFileName;
        m_state.sPtypeMapFile = mapFolder + kPtypeMapFileName;
    }
    // The maps are emptied before either branch fills them, so names from an earlier run cannot
    // mix with the new ones.
    m_state.ResetNameMaps();

    if (loadMode) {
        ReadFourColAndIntegerFromfile(m_state.sDecalMapFile, m_state.DecalMap);
        ReadFourColAndIntegerFromfile(m_state.sGateMapFile, m_state.GateMap);
        ReadFourColAndIntegerFromfile(m_state.sPtypeMapFile, m_state.PtypeMap);
    } else {
        // The map files need their folder: a first run makes it, with its parents.
        if (!CreateFolderWithParents(mapFolder)) {
            Box(QStringLiteral("Could not create the map file folder '%1'.").arg(mapFolder));
            return;
        }
        const QString project = MapFolderOf(logic->DefaultFilePath(), QString());
        const QString exportFolder = project.left(project.size() - 1);
        QStringList messages;
        if (!CollectGatenamesFromLibs(*logic, libraries, exportFolder + QStringLiteral("$$$migrtemp.c"), m_state.GateMap, messages, status,
                                      &prg, &prg2)) {
            status(QStringLiteral("interupted when collecting gate names"));
            return;
        }
        // The legal names are worked out before the map is written, so the file holds the result
        // of that pass. An empty map skips the pass but is still written.
        const QStringList gateFixes = m_state.GateMapCount() > 0 ? FindLegalnamesForParttypes(m_state.GateMap, m_state.GateChars) : QStringList();
        if (!WriteFourColAndIntegerTofile(m_state.sGateMapFile, m_state.GateMap))
            return;
        messages.clear();
        if (!CollectPCBDecalnamesFromLibs(*logic, libraries, exportFolder + QStringLiteral("$$$migrtemp.d"), m_state.DecalMap, messages,
                                          status, &prg, &prg2)) {
            status(QStringLiteral("interupted when collecting pcb decal names"));
            return;
        }
        const QStringList decalFixes =
            m_state.DecalMapCount() > 0 ? FindLegalnamesForParttypes(m_state.DecalMap, m_state.DecalChars) : QStringList();
        if (!WriteFourColAndIntegerTofile(m_state.sDecalMapFile, m_state.DecalMap))
            return;
        if (!CollectParttypenames(libraries, m_state.PtypeMap)) {
            status(QStringLiteral("interrupted when collection parttype names"));
            return;
        }
        const QStringList ptypeFixes =
            m_state.PtypeMapCount() > 0 ? FindLegalnamesForParttypes(m_state.PtypeMap, m_state.PtypeChars) : QStringList();
        if (!WriteFourColAndIntegerTofile(m_state.sPtypeMapFile, m_state.PtypeMap))
            return;
        ShowFixedNames(gateFixes, ptypeFixes, decalFixes, m_state.sFixedNamesFile);
    }

    QStringList report;
    qint64 count = 0;
    status(QStringLiteral("Checking existence of Gate decals..."));
    // Both checks add to the same report and count, so one report covers gate and PCB decals.
    ListMissingGateDecals(m_state.GateMap, report, count, &prg2);
    status(QStringLiteral("Checking existence of PCB decals..."));
    // The result speaks for the PCB decals only. Missing gate decals show up in the report, not in
    // this status text.
    const bool allDecals = ListMissingPCBDecals(m_state.DecalMap, report, count);
    status(allDecals ? QStringLiteral("Checking existence of PCB decals completed. All decals found.")
                     : QStringLiteral("Checking existence of PCB decals completed. Decals missing."));
    prg2.SetValue(0);
    if (!report.isEmpty())
        ShowDecalReport(report, count, status, &prg2);

    // Missing decals do not block the next steps: the buttons are enabled whether or not a report
    // was shown.
    cmdOrgLibs.Enabled = true;
    cmdUpdateNow.Enabled = true;
    lblStatus.Caption = QStringLiteral("Map files generated.");
    cmdCheckDecalAvailabilityCurDB.Italic = true;
    Changed();
}

} // namespace korvane
