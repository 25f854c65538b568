#pragma once
// Workbooks of several sheets made in tests: worksheets of inline texts, and chart sheets, which
// the workbook layer does not list.

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane::test {

struct SheetSpec {
    QString name;
    QList<QStringList> rows; // row 1 first; cells from column A
    bool chart = false;
};

// Writes the package; false on failure.
bool WriteSheetPackage(const QString& path, const QList<SheetSpec>& sheets);

} // namespace korvane::test
