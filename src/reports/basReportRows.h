#pragma once
// The rows of one report output (the master list or one assembly variant): one row of texts per
// part, one column per report column, filled from the part itself, from the library (Parttypes and
// QX_Attributes) and from the linked tables registered in tblLinkedData. No window: the report
// run calls it once per output and hands the rows to the collected list and the output writer.

#include "common/Records.h"
#include "reports/ReportRecords.h"
#include "reports/basPartAttributes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace korvane {

// A table of texts indexed (column, row), both from 0. Row 0 holds the headers; row r belongs to
// the part at position r - 1. A cell nothing filled is "".
class ReportRows {
public:
    ReportRows() = default;
    ReportRows(int columns, int rows);

    bool IsEmpty() const { return m_cells.isEmpty(); }
    int ColumnCount() const { return int(m_cells.size()); }
    int RowCount() const { return m_cells.isEmpty() ? 0 : int(m_cells.first().size()); }
    // "" outside the table.
    QString Cell(int column, int row) const;
    // Ignored outside the table.
    void SetCell(int column, int row, const QString& text);

private:
    QList<QStringList> m_cells;  // [column][row]
};

// The rows of one output. `parts` is the caller's copy for this call: the merge writes into it;
// substitutes and not-installed flags go only into a private copy. The columns of `def` are
// re-sourced in place and stay so. No parts: "No parts were found. Please check and retry." and
// the empty table; a failing Parttypes or QX_Attributes query: "Error <n> <text> in function
// 'CollectReportRows'." and the empty table.
ReportRows CollectReportRows(QList<DesignPartRec>& parts, ReportDefRec& def);

// Writes "-NI-" into `column` of the row of every part whose NotInstalled flag is set.
void CollectNIcolumn(const QList<DesignPartRec>& parts, ReportRows& rows, int column);

// ---- the steps of CollectReportRows, open to their tests

// Merges the values of the merge sources into the target (the first merge attribute) of every
// part; a part without the target gets it appended.
void ApplyMergeAttrs(QList<DesignPartRec>& parts, const ReportDefRec& def);
// The target value at `position` (when `startFromPosition`) joined by MergeAttrDelim with each
// non-empty source value, sources found by name without regard to case.
QString MergeAttrValues(const QList<NameValueRec>& attributes, const ReportDefRec& def, qsizetype position,
                        bool startFromPosition);
// Columns named exactly like a column of QX_MG_parts_table, and the first column named after the
// first merge attribute, read from the part record.
void SetDesignSourceColumns(ReportDefRec& def);
// The distinct sources of the columns in the order they first occur (exact).
QStringList GroupColumnsBySource(const ReportDefRec& def);
// The field name of a design or linked column: the Attribute, or the text after its first ":".
QString ColumnFieldName(const QString& attribute);
// The field names and indexes of the columns whose source is `source` (exact).
QStringList GetSourceColumns(const QString& source, const ReportDefRec& def, QList<int>& indexes);
// The read of a linked table's field names for each part type (ReadGroupsFirstRows). False when
// the table is not registered or does not exist, or a field, its IdxFld or (direct link) its
// IdxFldPads in Parttypes is not a column.
// `ptypeColumns`, when given, is the call's column list of Parttypes, so it is not read again.
bool BuildLinkedQuery(const QStringList& fields, const QString& table, GroupRowsQuery& query,
                      const QStringList* ptypeColumns = nullptr);
// The index of the first column whose Attribute is exactly `attribute`.
bool FindColumnByAttribute(const QString& attribute, const ReportDefRec& def, int& index);
// "0" in rows whose last cell is "-NI-", "1" in the others.
void FillItemCountColumn(ReportRows& rows, int itemCountColumn, int lastColumn);
// A design cell of the part by the column's field name.
QString DesignCellText(const DesignPartRec& part, const QString& field);

} // namespace korvane
