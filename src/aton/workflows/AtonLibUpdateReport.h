#pragma once
// The library update report: the text file "report_" + date-time text + ".txt" that a library
// update run writes into the export folder, one section per file read (its records, the duplicate
// codes, the comparison and the PADS line), CR LF, Windows-1252. Also the record of a finished
// update run: the "AtonLibUpd" date that the start-up library check compares.

#include "common/Records.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

inline const QString kAtonLibUpdDateName = QStringLiteral("AtonLibUpd");

// A line of "-" as long as the text.
QString DashLine(const QString& heading);

// A file that holds no part.
void AddNoPartsLines(QStringList& report, const QString& name);
// The heading of a file's parts, one line per record (code, version, part type, library, tab
// separated) and the duplicate codes, then an empty line.
void AddPartLines(QStringList& report, const QString& path, const QList<AtonPartRec>& parts, qint32 count,
                  const QStringList& duplicates);
// The comparison section: the differences (`withAttribute`: the heading ends ", with attribute:"),
// or, with no differing part, the matching parts.
void AddComparisonLines(QStringList& report, const QString& path, qint32 differing, const QStringList& differences,
                        const QStringList& matching, bool withAttribute);

// The report's path in the folder, named after the current moment.
QString AtonLibUpdateReportPath(const QString& folder);
// Replaces the file with the lines; false when the old file cannot be deleted or the new one
// cannot be written.
bool WriteAtonLibUpdateReport(const QStringList& report, const QString& path);

// The newest modification time, at whole seconds, among the files (missing ones left out); a
// null date-time when none exists.
QDateTime NewestFileTime(const QStringList& paths);
// Stores that time under "AtonLibUpd" in tblDates (the row added or updated); false when no file
// exists or the write fails.
bool RecordAtonLibUpdate(const QStringList& processedPaths);

} // namespace korvane
