#pragma once
// ECO files imported into the design open in PADS Logic, and PADS Logic's report of each import:
// "eco.err" in its DefaultFilePath. Every ECO import of the program goes through ImportEcoToLogic,
// so no report is taken for another import's and none stays behind once it has told what it had
// to tell.

#include "pads/PadsApplications.h"

#include <QString>
#include <QStringList>

namespace korvane {

// "eco.err" in the application's DefaultFilePath.
QString LogicEcoReportPath(ILogicApplication& app);

// What a report says, read from its last line up: a line holding "**NO ERRORS" (case counts)
// accepts; a line without "NO ERRORS" whose lower case holds "problems" refuses; no such line
// decides nothing.
enum class EcoVerdict { Accepted, Refused, Undecided };
EcoVerdict JudgeEcoReport(const QStringList& lines);

// How an import is judged.
enum class EcoJudge {
    // By the import's status, and a report that refuses: the report goes whatever the outcome, a
    // refusal's lines taken into the status first.
    ByStatus,
    // By the report alone (a part change, whose import result PADS does not tell): the report
    // goes when it accepts; otherwise it stays for the caller to offer, who drops it
    // (DropEcoReport) when the user declines to see it.
    ByReport,
};

struct LogicEcoImport {
    PadsStatus status;    // the import's; with ByStatus also a refusal the report states
    bool accepted = false;
    QString report;       // the report's path
    bool reportFound = false;
    QStringList reportLines;
    bool reportKept = false; // a refused report left for the caller (ByReport)
    bool oldReportStuck = false; // an earlier report could not be deleted: nothing was imported
};

// Imports `ecoFile` into the open design. An old report goes first, so the report read is this
// import's; one that cannot be deleted fails the import (70) and nothing is imported. The report
// is looked for at `report`, LogicEcoReportPath when empty.
LogicEcoImport ImportEcoToLogic(ILogicApplication& app, const QString& ecoFile, EcoJudge judge = EcoJudge::ByStatus,
                                const QString& report = QString());

// The caller is done with a report it was left: it goes.
void DropEcoReport(const QString& report);

} // namespace korvane
