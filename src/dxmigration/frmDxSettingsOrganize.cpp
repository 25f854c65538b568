// The migration window's "Organize Logic libraries": the target libraries made in the subfolder of
// PADS Logic's default file folder and filled with the back end's part types under their new names.

#include "dxmigration/frmDxSettings.h"

#include "common/DesktopService.h"
#include "common/Files.h"
#include "common/StringArrays.h"
#include "common/TextFiles.h"
#include "database/Preferences.h"
#include "dxmigration/DxAvailability.h"
#include "dxmigration/DxLibraryCopy.h"
#include "dxmigration/DxMapFiles.h"
#include "dxmigration/DxMapRows.h"
#include "dxmigration/DxNameChecks.h"
#include "dxmigration/DxOffGrid.h"
#include "dxmigration/DxOrganize.h"
#include "pads/PadsSessionService.h"

namespace korvane {

// Builds the target libraries in Logic and fills them with part types, gate decals, PCB decals and
// lines. All checks come first: Logic, the reserved attribute, the three maps, the families and
// the target names. MakeLibraries then creates the libraries that the copy passes fill, so it has
// to come before them. The passes share the maps and counts in m_state, and those after the part
// types also share one DxCopyRun. A failed pass asks whether to go on, so a finished run can be
// partial. The off-grid check is separate and needs only Logic.
void frmDxSettings::cmdOrgLibs_Click()
{
    const QString crlf = QStringLiteral("\r\n");
    // Both boxes are read once at the start, so the gate and PCB decal passes work with the same
    // choice.
    const bool legalize = chkLegalizePtypename.Value;
    const bool onlyUsed = chkOnlyUsed.Value;
    const auto status = [this](const QString& text) {
        lblStatus.Caption = text;
        Changed();
    };
    IPadsSession& pads = m_services.pads ? *m_services.pads : PadsSessionInForce();
    const auto logic = pads.Logic();
    if (!logic) {
        Box(QStringLiteral("You need Logic to run this function. Please launch and retry."));
        return;
    }
    const QString reportFile = MapFolderOf(logic->DefaultFilePath(), m_state.sSubFolder) + QStringLiteral("$$$report.txt");
    bool inMainTable = false;
    // The reserved attribute is looked for before any library is made, so this refusal leaves no
    // half-built target behind.
    if (HasPartNumberAttribute(inMainTable)) {
        Box(QStringLiteral("Attribute 'Part Number' detected in one or more of the loaded libraries. This attribute is reserved in Dx "
                           "for Parttypename.") +
            crlf + QStringLiteral("Please use PADS Library Attribute manager and change the name of the attribute and retry.") + crlf +
            QStringLiteral("Note that if you already have a target database, the new attribute is not created (easiest to select a new "
                           "target)."));
        return;
    }
    // The counts start from zero on each run, so the closing status does not add up several runs.
    ResetCopyStats(m_state.CopyStats);
    // A map file that exists is read again. Without one, the map already in memory is used, for
    // instance the one the availability step has just collected.
    if (FileExists(m_state.sDecalMapFile))
        ReadFourColAndIntegerFromfile(m_state.sDecalMapFile, m_state.DecalMap);
    if (FileExists(m_state.sGateMapFile))
        ReadFourColAndIntegerFromfile(m_state.sGateMapFile, m_state.GateMap);
    if (FileExists(m_state.sPtypeMapFile))
        ReadFourColAndIntegerFromfile(m_state.sPtypeMapFile, m_state.PtypeMap);
    // One empty map is enough to stop, because the part type, gate and decal names are all needed
    // for the copying.
    if (m_state.DecalMapCount() == 0 || m_state.GateMapCount() == 0 || m_state.PtypeMapCount() == 0) {
        Box(QStringLiteral("No map files, please rerun 'Check decal availability...'"));
        return;
    }
    m_state.sSubFolder = GetPrefValue(QStringLiteral("DxMigrSubFolder"));
    QList<LibFileRec> libraries;
    if (!ReadSourceLibraries(*logic, libraries))
        return;
    // This library is passed to MakeLibraries and later receives the lines, so the run cannot
    // start without its name.
    if (m_state.sPcbDecalLib.isEmpty()) {
        Box(QStringLiteral("No Decal library name defined. Please type and retry."));
        return;
    }
    QList<RenameRec> families;
    if (!ReadFamilyMapForStep(families))
        return;
    QStringList targets = CollectDxTableNames(families);
    for (const QString& name : targets)
        if (name.toLower() == QLatin1String("con"))
            Box(QStringLiteral("Target table name '%1' is illegal (reserved). Try another name and rerun.").arg(name));
    // The decal library joins the targets here so that it goes through the same name check, source
    // removal and search path check as the table libraries.
    AddStrIfNew(m_state.sPcbDecalLib, targets);
    // Target names become file names in the subfolder: each must be one safe file name.
    for (const QString& name : targets)
        if (!IsSafeName(name) || !IsSafeName(m_state.sSubFolder)) {
            // The box names the part that failed: a target "a/b" is shown itself, while a good
            // target with the subfolder ".." shows "..".
            Box(QStringLiteral("'%1' cannot be a library name: a library name is one file name (not empty, \".\" or \"..\", without "
                               "\"/\", \"\\\" or NUL).")
                    .arg(IsSafeName(name) ? m_state.sSubFolder : name));
            return;
        }
    // Libraries that are targets are taken out of the sources, so the run does not copy from a
    // library it is filling. With either list empty there is nothing to compare.
    if (!libraries.isEmpty() && !targets.isEmpty() && !RemoveTargetLibs(libraries, targets))
        return;
    QStringList libReport;
    if (!CheckLibSearchPathFiles(*logic, targets, libReport)) {
        Box(QStringLiteral("Report:") + crlf + libReport.join(crlf));
        return;
    }
    // The report list is handed on from the search path check. A false result ends the run, while
    // a true one can still leave remarks, which the user may accept or cancel below.
    if (!MakeLibraries(*logic, targets, m_state.sPcbDecalLib, m_state.sSubFolder, libReport, status)) {
        Box(QStringLiteral("Report: ") + crlf + libReport.join(crlf));
        return;
    }
    if (!libReport.isEmpty() &&
        Box(QStringLiteral("Report (click 'Ok' to continue or 'Cancel' to interrupt.):") + crlf + libReport.join(crlf),
            MsgButtons::OKCancel) == MsgAnswer::Cancel)
        return;

    // The folder is worked out from the subfolder just read from the preferences, so the temporary
    // files go beside the new libraries.
    const QString mapFolder = MapFolderOf(logic->DefaultFilePath(), m_state.sSubFolder);
    QStringList nameFixes;
    // The box opens only when the copying returned false. Ok goes on with the part types that did
    // get through, and Cancel leaves the libraries made so far in place.
    if (!CollectAndCopyParttypes(*logic, families, m_state, mapFolder + QStringLiteral("$$$dxptype.p"), nameFixes, legalize, status,
                                 &prg, &prg2, &ProgressBar1State) &&
        Box(QStringLiteral("Errors in copying parttypes. Click 'Ok' to continue anyway or 'Cancel' to interrupt."),
            MsgButtons::OKCancel) == MsgAnswer::Cancel)
        return;

    // One record carries the session, maps, sources and folder through the three remaining passes.
    // Its first callback writes to lblStatus and the second to lblStat2, so the overall step and
    // the detail can be shown at the same time.
    DxCopyRun run{*logic, m_state, libraries, mapFolder, {}, status, [this](const QString& text) {
                      lblStat2.Caption = text;
                      Changed();
                  }};
    run.prg = &prg;
    run.prg2 = &prg2;
    const QString goOn = QStringLiteral("Click 'Ok' to continue or 'Cancel' to interrupt.");
    // As with the part types, the question is asked only after a failure, and Ok starts the next
    // pass all the same.
    if (!CollectAndCopyLogicDecalsViaAscii(run, families, onlyUsed) && Box(goOn, MsgButtons::OKCancel) == MsgAnswer::Cancel)
        return;
    if (!CollectAndCopyPCBDecals(run, families, onlyUsed) && Box(goOn, MsgButtons::OKCancel) == MsgAnswer::Cancel)
        return;
    // "$$$dx.l" is written and imported only when the collection went to its end.
    QStringList lines;
    qint64 lineItems = 0;
    if (CollectAndCopyLines(run, lines, lineItems) && lineItems > 0) {
        // The line count is set here, from the collected items. When there are no lines or the
        // collection stopped, it keeps its value from the reset.
        m_state.CopyStats.LineCount = lineItems;
        const QString lineFile = mapFolder + QStringLiteral("$$$dx.l");
        // The function takes the index of the last line to write, not a number of lines, hence the
        // size less one: 40 lines give index 39.
        if (!WriteLinesUpToIndex(lines, lineFile, lines.size() - 1)) {
            Box(QStringLiteral("Could not write Gates to tempfile."));
            return;
        }
        // A failed import is only reported and the run goes on to its closing status, whereas a
        // file that could not be written ends the run above.
        if (!ImportLibToLogic(*logic, m_state.sPcbDecalLib, lineFile))
            Box(QStringLiteral("Failed to import Gates data to Logic library."));
    }

    const CopyStatsRec& stats = m_state.CopyStats;
    // The status is one line high: the counts stand on one line, whole.
    lblStatus.Caption = QStringLiteral("%1 Gates, %2 Decals and %3 Lines collected.")
                            .arg(stats.GateCount)
                            .arg(stats.DecalCount)
                            .arg(stats.LineCount);
    Changed();
    // The passes gather the report files in the run record. The question is asked once for all of
    // them, and each is then opened on its own.
    if (!run.reportFiles.isEmpty() && Box(QStringLiteral("Duplicates dropped. Show reportfiles?"), MsgButtons::YesNo) == MsgAnswer::Yes &&
        m_services.desktop)
        for (const QString& file : run.reportFiles)
            OpenWithDefaultProgramOrSay(m_services.desktop, file);
    // The replaced names come from the part type pass and are written to disk only when the user
    // wants to see them.
    if (!nameFixes.isEmpty() && Box(QStringLiteral("View report?"), MsgButtons::YesNo) == MsgAnswer::Yes) {
        QStringList lines{QStringLiteral("Library items with replaced characters:"), QString()};
        lines << nameFixes;
        if (WriteLinesToFile(lines, reportFile)) {
            if (m_services.desktop)
                OpenWithDefaultProgramOrSay(m_services.desktop, reportFile);
        } else
            Box(QStringLiteral("Failed to use file '%1'.").arg(reportFile));
    }
    // The button turns italic only at the end of the run, so an early return leaves it unmarked.
    cmdOrgLibs.Italic = true;
    Changed();
}

void frmDxSettings::cmdOffgrid_Click()
{
    IPadsSession& pads = m_services.pads ? *m_services.pads : PadsSessionInForce();
    const auto logic = pads.Logic();
    if (!logic) {
        Box(QStringLiteral("No Logic active. Please launch and retry."), MsgButtons::OK, QStringLiteral("No Logic?"));
        return;
    }
    const OffGridOutcome outcome = CheckOffGrid(*logic, &prg, &prg2);
    // Both bars go back to zero before any box opens, so they do not stand full while the user
    // reads the result.
    prg.SetValue(0);
    prg2.SetValue(0);
    Changed();
    // Components that could not be examined are kept apart from the finds, so that "All pins
    // on-grid" is not read as covering them too. The text is empty when there were none.
    const QString notChecked = outcome.notChecked.isEmpty()
                                   ? QString()
                                   : QStringLiteral("Not checked (the export failed or cannot be read): ") +
                                         outcome.notChecked.join(QStringLiteral(", "));
    // Without finds no file is written: the total and the unchecked names go into one box.
    if (outcome.report.isEmpty()) {
        QString text = QStringLiteral("%1 components checked. All pins on-grid.").arg(outcome.total);
        if (!notChecked.isEmpty())
            text += QStringLiteral("\r\n") + notChecked;
        Box(text);
        return;
    }
    // The folder name is fixed; it is made when missing.
    const QString folder = ToLocalPath(logic->DefaultFilePath()) + QStringLiteral("/DXlibs");
    const QString path = folder + QStringLiteral("/offgridcheck.txt");
    QStringList lines{QStringLiteral("Following CAE symbols appear to have off 100-grid pins:")};
    lines << outcome.report;
    // The folder is made before the write and a failure of either gives the same box. The
    // unchecked names are still shown afterwards.
    if (!CreateFolderWithParents(folder) || !WriteLinesToFile(lines, path)) {
        Box(QStringLiteral("Could not write the report '%1'.").arg(path));
    } else if (m_services.desktop) {
        OpenWithDefaultProgramOrSay(m_services.desktop, path);
    }
    if (!notChecked.isEmpty())
        Box(notChecked);
}

} // namespace korvane
