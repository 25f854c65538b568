#pragma once
// Definitions and rows built in code for the report output tests.

#include "reports/ReportRecords.h"
#include "reports/basReportRows.h"

#include <QList>
#include <QLocale>
#include <QStringList>

namespace korvane::test {

// A definition whose columns are (attribute, header) pairs.
inline ReportDefRec DefWithColumns(const QList<QPair<QString, QString>>& columns)
{
    ReportDefRec def;
    def.ID_SettingName = QStringLiteral("TXT");
    def.RefdesDelim = QStringLiteral("\" \"");
    for (const auto& [attribute, header] : columns) {
        ReportColumnRec column;
        column.Attribute = attribute;
        column.Header = header;
        def.Columns << column;
    }
    return def;
}

// Rows from lines of cells; the first line is row 0.
inline ReportRows RowsOf(const QList<QStringList>& lines)
{
    const int columns = lines.isEmpty() ? 0 : int(lines.first().size());
    ReportRows rows(columns, int(lines.size()));
    for (int r = 0; r < lines.size(); ++r) {
        for (int c = 0; c < columns; ++c)
            rows.SetCell(c, r, lines[r].value(c));
    }
    return rows;
}

// The rows as lines of cells, row 0 first.
inline QList<QStringList> LinesOf(const ReportRows& rows)
{
    QList<QStringList> lines;
    for (int r = 0; r < rows.RowCount(); ++r) {
        QStringList line;
        for (int c = 0; c < rows.ColumnCount(); ++c)
            line << rows.Cell(c, r);
        lines << line;
    }
    return lines;
}

// Puts the default locale to US English for its lifetime.
class UsLocale {
public:
    UsLocale()
        : m_saved(QLocale())
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    }
    ~UsLocale() { QLocale::setDefault(m_saved); }
    UsLocale(const UsLocale&) = delete;
    UsLocale& operator=(const UsLocale&) = delete;

private:
    QLocale m_saved;
};

} // namespace korvane::test
