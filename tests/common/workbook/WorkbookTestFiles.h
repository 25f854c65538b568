#pragma once
// Small workbook packages built in code, and access to the zip entries of a saved file.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <map>
#include <ostream>

namespace korvane::test {

using ZipEntries = QList<QPair<QString, QByteArray>>;

// Writes a zip file with the entries in the given order; false on failure.
bool WriteZip(const QString& path, const ZipEntries& entries);
// Every entry of a zip file by name; empty when it cannot be read.
std::map<QString, QByteArray> ReadZip(const QString& path);

// A minimal workbook package whose single sheet "S" holds `sheetData` (the inner XML of
// <sheetData>); `beforeSheetData` goes in front of it (cols, sheetFormatPr) and `styles` replaces
// the styles part when given. `sharedStrings` is the inner XML of <sst>, left out when empty.
ZipEntries MinimalPackage(const QString& sheetData, const QString& beforeSheetData = QString(),
                          const QString& cellXfs = QString(), const QString& sharedStrings = QString());

QByteArray FileBytes(const QString& path);
QString FixtureCopy(const QString& fixture, const QString& targetFolder);

} // namespace korvane::test
