// The migration window's "Update Now (databook)": the checks before the update, the map files
// read when no map is in memory, the update itself (DxDatabookUpdate) and its closing box.

#include "dxmigration/frmDxSettings.h"

#include "common/MainWindowApi.h"
#include "common/Files.h"
#include "database/Backend.h"
#include "dxmigration/DxDatabookUpdate.h"
#include "dxmigration/DxDecalCheck.h"
#include "dxmigration/DxMapFiles.h"
#include "dxmigration/DxNameChecks.h"
#include "dxmigration/DxTargetDb.h"
#include "pads/PadsSessionService.h"

#include <QFileInfo>

namespace korvane {

void frmDxSettings::cmdUpdateNow_Click()
{
    const QString crlf = QStringLiteral("\r\n");
    ShowMapGrid();
    bool inMainTable = false;
    if (HasPartNumberAttribute(inMainTable)) {
        Box(QStringLiteral("Attribute 'Part Number' detected in one or more of the loaded libraries. This attribute is reserved in Dx "
                           "for Parttypename.")
            + crlf + QStringLiteral("Please use PADS Library Attribute manager and change the name of the attribute and retry.") + crlf
            + QStringLiteral("Note that if you already have a target database, the new attribute is not created (easiest to select a "
                             "new target)."));
        return;
    }
    if (m_state.sDxDBFile.isEmpty()) {
        Box(QStringLiteral("No target database selected. Please select and retry."));
        return;
    }
    if (!FileExists(m_state.sDxDBFile)) {
        Box(m_state.sDxDBFile + QStringLiteral(" not found.  Please check and retry."));
        return;
    }
    // The update creates and rewrites tables in its target: never in the back end itself.
    if (IsSameFile(m_state.sDxDBFile, Backend::strCurDBPath)) {
        Box(QStringLiteral("'%1' is the back-end database in use. The back-end database cannot be the target database.").arg(m_state.sDxDBFile));
        return;
    }
    if (m_state.DecalMapCount() <= 0 && m_state.GateMapCount() <= 0 && m_state.PtypeMapCount() <= 0) {
        // A map file that cannot be read (gone, cut off, a bad row) stops the update before the
        // databook is opened: with a part of a map every name after the fault would be lost. An
        // empty file is an empty map.
        const auto readMap = [this, &crlf](const QString& file, DxNameMap& map) {
            if (file.isEmpty() || ReadFourColAndIntegerFromfile(file, map))
                return true;
            if (FileExists(file) && QFileInfo(file).size() == 0)
                return true;
            Box(QStringLiteral("The map file '") + file + QStringLiteral("' could not be read.") + crlf
                + QStringLiteral("Update stopped; the target database was not changed."));
            return false;
        };
        if (!readMap(m_state.sDecalMapFile, m_state.DecalMap) || !readMap(m_state.sGateMapFile, m_state.GateMap)
            || !readMap(m_state.sPtypeMapFile, m_state.PtypeMap)) {
            m_state.DecalMap.Assign({});
            m_state.GateMap.Assign({});
            m_state.PtypeMap.Assign({});
            Changed();
            return;
        }
    }
    IPadsSession& pads = m_services.pads ? *m_services.pads : PadsSessionInForce();
    const auto logic = pads.Logic();
    DxUpdateRun run;
    const bool ok = UpdateDxDB(m_state, chkNetlistFlow.Value, logic.get(), run,
                               [this](const QString& text) {
                                   lblStatus.Caption = text;
                                   Changed();
                               },
                               &prg, &prg2);
    if (run.endProgram) {
        if (MainWindowApi* main = MainWindow())
            main->cmdExit_Click();
        return;
    }
    if (!ok) {
        if (!run.messages.isEmpty() && !run.libraryCheckShown)
            Box(run.messages.join(crlf));
        Changed();
        return;
    }
    Box(run.messages.isEmpty() ? QStringLiteral("Update completed.") : run.messages.join(crlf));
    cmdUpdateNow.Italic = true;
    Changed();
}

void frmDxSettings::cmdCheckMissingDecals_Click()
{
    SetIntegratedFlow();
    IPadsSession& pads = m_services.pads ? *m_services.pads : PadsSessionInForce();
    const auto logic = pads.Logic();
    if (!logic) {
        Box(QStringLiteral("You need Logic to run this function. Please launch and retry."));
        return;
    }
    const auto status = [this](const QString& text) {
        lblStatus.Caption = text;
        Changed();
    };
    QStringList missing;
    CheckMissingPCBDecals(*logic, m_state, !m_state.blnIntegratedFlow, missing, status, &prg2);
    if (!missing.isEmpty())
        ShowDecalReport(missing, missing.size(), status, &prg2);
    Changed();
}

} // namespace korvane
