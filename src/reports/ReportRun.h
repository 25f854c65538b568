#pragma once
// The report run: what the Report Writer's Run button does with the window's choices. It checks
// the save folder, the outputs and the report, reads the definition and checks its template
// settings, names the files (autonamed per output, or the one output-file text), and writes one
// file per output (the master list and each chosen variant) from a fresh copy of the report
// source's parts. Headless: the window fills the request and shows the status texts it is handed.

#include "common/Records.h"
#include "common/UiServices.h"
#include "reports/ReportRecords.h"
#include "reports/ReportRunState.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace korvane {

// The files the run tests; the program hands in the common helpers, a test a double. The run
// deletes no file: an output replaces the old one only once it is written whole.
class IReportFiles {
public:
    virtual ~IReportFiles() = default;
    virtual bool FileExists(const QString& path) = 0;
    // True when an output written at the path may take the place of the file there, also when
    // nothing is there. Nothing is changed.
    virtual bool CanReplaceFile(const QString& path) = 0;
};

// FileExists and FileCanBeReplaced of common/Files.
IReportFiles& CommonReportFiles();

// What the run reads from the Report Writer.
struct ReportRunRequest {
    QString SaveFolder;          // txbSaveFolder
    QString OutputFile;          // txtOutputFile
    QStringList Outputs;         // the selected lstVariants entries, in list order, as shown
    QString Report;              // the selected lstReports entry; empty when none
    bool Autonaming = false;
    bool RevisionHistory = false;
    bool SortByRefDes = false;
    bool FromStoredProject = false; // optLoadedProject
    qint32 ProjectID = 0;           // lngProjID
};

// The services of one run and where it shows its status.
struct ReportRunServices {
    IReportFiles* Files = nullptr;                    // CommonReportFiles() when null
    IProgress* Progress = nullptr;                    // handed to the writers
    std::function<void()> ClearStatus;                // lblStatus emptied per output
    std::function<void(const QString&)> ShowStat;     // lblStat after each output
};

// Runs the report. `curDef` is the window's CurReportDef (read afresh and changed by the run);
// `source` the report source (its parts sorted in place with SortByRefDes). Returns the last
// lblStat text ("" when no output was processed): "Processed k of n:" and the path of each output
// so far, one a line, an output that wrote no file marked " (not written)" (its writer said why).
// An old file at an output's path is replaced only by the written output: an output refused or
// failed leaves it as it was (made writable for its successor when it was read-only, and
// read-only again when none came).
QString RunReport(const ReportRunRequest& request, ReportDefRec& curDef, ReportRunState& source,
                  const ReportRunServices& services = {});

// The autonamed path of one output: folder + "/" + project ["_" + revision] + "_" + name text +
// extension (".xlsx" for a report to Excel, else ReportExt with a "." put before it when it lacks
// one; none when empty). "/", "\" and control characters in the names become "_"; a trailing
// "/" or "\" of the folder is its separator.
QString MakeOutputFileName(const QString& nameText, const QString& folder, const QString& projectName,
                           const QString& projectRev, const ReportDefRec& def);

// The extension of the autonamed files: ".xlsx" for a report to Excel, else ReportExt with a "."
// put before it when it lacks one; "" when ReportExt is empty.
QString ReportOutputExtension(const ReportDefRec& def);

// The Excel template check: false, after "Missing report definitions:" with a line per missing
// setting, when a report to Excel lacks a cell or row that its options need or its part insertion
// row, or holds a row or cell outside a worksheet (TemplateSettingsOutOfRange). An empty report
// name passes (nameSet false).
bool CheckExcelTemplateDef(const ReportDefRec& def, bool& nameSet);

// The parts in natural order of their reference designators, in place.
void SortReportPartsByRefDes(QList<DesignPartRec>& parts);

// The path of the one output when autonaming is off: an absolute file text as it stands, else the
// name joined with the folder; asks "No extension, ignore?" for a name without extension and, for
// a report to Excel, "Warning. Non-default file extension..." for a path not ending in ".xlsx";
// only then checks that an old file there can be replaced ("File busy?" when it cannot). False
// ends the run. The old file is never deleted here: the output replaces it when written.
bool PrepareOutputFile(const QString& folder, const QString& fileName, QString& path, IReportFiles& files,
                       bool directToExcel = false);

// Asks before the existing autonamed outputs are overwritten and checks that each can be
// replaced; false ends the run (Cancel, or "Could not overwrite some files..." listing the ones
// that cannot), with every old file as it was. Nothing is deleted: each output replaces its old
// file when written.
bool ClearAutoNamedOutputs(const QStringList& outputs, const QString& folder, const QString& projectName,
                           const QString& projectRev, const ReportDefRec& def, IReportFiles& files);

} // namespace korvane
