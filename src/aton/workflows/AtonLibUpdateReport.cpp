/*
 * Builds the text of a library update report, writes it to a file and stores the date of the
 * update. The Add functions append to one list owned by the caller, so the order of the calls is
 * the order of the sections. AtonLibUpdateReportPath then finds an unused name and
 * WriteAtonLibUpdateReport puts the lines there. RecordAtonLibUpdate does not depend on the
 * report: it works from the paths of the processed files.
 */
#include "aton/workflows/AtonLibUpdateReport.h"

#include "common/Files.h"
#include "common/PathHelpers.h"
#include "common/TextFiles.h"
#include "common/TimeStamps.h"
#include "database/Backend.h"

#include <QFileInfo>

namespace korvane {

namespace {
QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }
} // namespace

QString DashLine(const QString& heading) { return QString(heading.size(), QLatin1Char('-')); }

void AddNoPartsLines(QStringList& report, const QString& name)
{
    report << QStringLiteral("File ") + Quoted(name) + QStringLiteral(" No parts detected in xml file.");
}

void AddPartLines(QStringList& report, const QString& path, const QList<AtonPartRec>& parts, qint32 count,
                  const QStringList& duplicates)
{
    const QString heading = QStringLiteral("Parts and Revs matching library in file ") + Quoted(path);
    report << QString() << heading << DashLine(heading);
    // The smaller of the two numbers wins, so a count of 5 with 3 records prints 3 lines instead
    // of reading past the end.
    const qsizetype n = qMin<qsizetype>(count, parts.size());
    for (qsizetype i = 0; i < n; ++i) {
        const AtonPartRec& p = parts.at(i);
        report << p.ItemCode + u'\t' + p.ItemVer + u'\t' + p.PtypeName + u'\t' + p.LibraryName;
    }
    if (!duplicates.isEmpty())
        report << QString() << QStringLiteral("Duplicate codes in library:") << duplicates;
    report << QString();
}

void AddComparisonLines(QStringList& report, const QString& path, qint32 differing, const QStringList& differences,
                        const QStringList& matching, bool withAttribute)
{
    // A positive count with no difference lines adds nothing at all, not even a heading.
    if (differing > 0) {
        if (differences.isEmpty())
            return;
        const QString heading = QStringLiteral("Parts with differences, file ") + Quoted(path) +
                                (withAttribute ? QStringLiteral(", with attribute:") : QStringLiteral(":"));
        report << heading << DashLine(heading) << differences << QString();
        return;
    }
    const QString heading = QStringLiteral("Matching parts, file ") + Quoted(path) + QStringLiteral(":");
    // The dashes are one fewer than the heading's characters, leaving out its final colon.
    report << differences << QStringLiteral("No differences for file ") + Quoted(path) + QStringLiteral(".") << heading
           << QString(heading.size() - 1, QLatin1Char('-')) << matching << QString();
}

QString AtonLibUpdateReportPath(const QString& folder)
{
    // Named to the second: blocks of one chain ending within a second get "_2", "_3", ... so no
    // report replaces another.
    const QString stem = QStringLiteral("report_") + DateTimeStampText();
    QString path = JoinPathOrUrl(folder, stem + QStringLiteral(".txt"));
    // Only looks for existing files and creates none, so a report must be written before the next
    // path is requested; otherwise both get the same name.
    for (int n = 2; QFileInfo::exists(path); ++n)
        path = JoinPathOrUrl(folder, stem + QStringLiteral("_%1.txt").arg(n));
    return path;
}

bool WriteAtonLibUpdateReport(const QStringList& report, const QString& path)
{
    if (!DeleteFileIfExists(path))
        return false;
    return WriteArrayToFile(report, path);
}

QDateTime NewestFileTime(const QStringList& paths)
{
    QDateTime newest;
    for (const QString& path : paths) {
        const QFileInfo info(path);
        // Leaves out folders as well as missing files.
        if (!info.isFile())
            continue;
        const QDateTime t = info.lastModified();
        if (!newest.isValid() || t > newest)
            newest = t;
    }
    // Drops the fraction of a second: 10:00:05.900 becomes 10:00:05. The check keeps a null time
    // null, where the conversion could turn it into a real date.
    if (newest.isValid())
        newest = QDateTime::fromSecsSinceEpoch(newest.toSecsSinceEpoch());
    return newest;
}

bool RecordAtonLibUpdate(const QStringList& processedPaths)
{
    const QDateTime newest = NewestFileTime(processedPaths);
    // Without a file time the stored date is left as it was.
    if (!newest.isValid())
        return false;
    return SetDateInTblDates(kAtonLibUpdDateName, newest);
}

} // namespace korvane
