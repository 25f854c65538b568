/*
 * Imports an ECO file into the open schematic and decides from the report file whether PADS Logic
 * took it. The order matters: the old report is deleted, the import runs, then the new report is
 * read and judged. The judge mode settles whether the report alone decides or the import's status
 * counts too, and whether a report is kept after a refusal.
 */
#include "pads/LogicEcoImport.h"

#include "common/TextFiles.h"
#include "pads/LogicObjects.h"

#include <QFile>
#include <QFileInfo>

namespace korvane {

QString LogicEcoReportPath(ILogicApplication& app)
{
    const QString folder = app.DefaultFilePath();
    if (folder.isEmpty())
        return QStringLiteral("eco.err");
    const QChar last = folder.at(folder.size() - 1);
    const bool separated = last == QLatin1Char('/') || last == QLatin1Char('\\');
    return folder + (separated ? QString() : QStringLiteral("/")) + QStringLiteral("eco.err");
}

EcoVerdict JudgeEcoReport(const QStringList& lines)
{
    // Read from the end, so the last line that carries a verdict wins over earlier ones.
    for (qsizetype i = lines.size() - 1; i >= 0; --i) {
        const QString& line = lines.at(i);
        if (line.contains(QLatin1String("**NO ERRORS")))
            return EcoVerdict::Accepted;
        // A line with "NO ERRORS" but no asterisks before it decides nothing, even if it mentions
        // problems; the search moves on upward.
        if (!line.contains(QLatin1String("NO ERRORS")) && line.toLower().contains(QLatin1String("problems")))
            return EcoVerdict::Refused;
    }
    return EcoVerdict::Undecided;
}

void DropEcoReport(const QString& report)
{
    if (!report.isEmpty())
        QFile::remove(report);
}

LogicEcoImport ImportEcoToLogic(ILogicApplication& app, const QString& ecoFile, EcoJudge judge, const QString& report)
{
    LogicEcoImport result;
    result.report = report.isEmpty() ? LogicEcoReportPath(app) : report;
    // A report left behind would be judged as this import's result, so nothing is imported while
    // it remains. The second existence check lets a failed delete pass if the file is gone anyway.
    if (QFileInfo::exists(result.report) && !QFile::remove(result.report) && QFileInfo::exists(result.report)) {
        result.status = PadsStatus::Error(PadsStatus::PermissionDenied, QStringLiteral("The ECO report '") + result.report +
                                                                            QStringLiteral("' of an earlier change cannot be deleted"));
        result.oldReportStuck = true;
        return result;
    }
    const std::shared_ptr<ILogicDocument> document = app.ActiveDocument();
    result.status = document ? document->ImportECO(ecoFile)
                             : PadsStatus::Error(PadsStatus::NoDocument, QStringLiteral("No schematic is open"));
    result.reportFound = QFileInfo(result.report).isFile();
    if (result.reportFound)
        result.reportLines = ReadTextFileToArray(result.report);
    const EcoVerdict verdict = JudgeEcoReport(result.reportLines);
    if (judge == EcoJudge::ByReport) {
        // Here a missing or undecided report means not accepted, even when the import's status is
        // ok.
        result.accepted = verdict == EcoVerdict::Accepted;
        if (result.accepted)
            DropEcoReport(result.report);
        else
            result.reportKept = result.reportFound;
        return result;
    }
    // Here an undecided report does not block acceptance; only a failed status or a stated refusal
    // does.
    result.accepted = result.status.ok && verdict != EcoVerdict::Refused;
    // The box that tells of a refusal says what the report said: the report itself goes.
    if (!result.accepted && result.reportFound && !result.reportLines.isEmpty())
        result.status = PadsStatus::Error(result.status.ok ? PadsStatus::Failed : result.status.number,
                                          QStringLiteral("PADS Logic refused the ECO file: ") +
                                              result.reportLines.join(QStringLiteral(" ")));
    DropEcoReport(result.report);
    return result;
}

} // namespace korvane
