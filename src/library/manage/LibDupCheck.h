#pragma once
// The duplicate library item check: item names that occur in more than one library of PADS
// Logic, one record per duplicated name with the libraries that hold it, and its two reports.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace korvane {

// One duplicated name: the kind word ("Parttype", "Gate", "Decal", "Lines"), the name and the two
// or more libraries that hold it.
struct DupItemRec {
    QString Kind;
    QString ItemName;
    QStringList LibNames;

    bool operator==(const DupItemRec&) const = default;
};

// (library name, item name) pairs of one kind.
using DupNameTable = QList<QPair<QString, QString>>;

// One record per run of two or more exactly equal item names (letter case counts), in ascending
// exact order; the libraries of a record in the order of that sort.
QList<DupItemRec> FindDupItems(const DupNameTable& table, const QString& kind);

// The lines of the text report: "Library duplicates report, <date>", an empty line, then per
// record "<Kind>\t<ItemName>", "\t\t\t<libraries joined by ", ">" and an empty line.
QStringList DupTextReportLines(const QList<DupItemRec>& records, const QDate& date);

// Writes "kRV_LibDuplicatesReport.txt" into the folder and opens it through the desktop service.
// False when it could not be written; no box.
bool WriteDupTextReport(const QList<DupItemRec>& records, const QString& folder, const QDate& date);

// A new workbook with "Library duplicates check report <date>" in A1 and one row per record from
// row 2 (kind, name, libraries), saved into the temporary folder and opened through the desktop
// service. False when the workbook could not be made or saved; no box.
bool WriteDupExcelReport(const QList<DupItemRec>& records, const QDate& date);

} // namespace korvane
