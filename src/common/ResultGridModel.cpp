/*
 * Copies a whole SQL result into memory so that a grid can show it without holding the query open.
 * Load prepares, binds and runs a statement, then hands it to TakeResult, which replaces the
 * content only after every row was read. Changes are announced by signals, with reset for anything
 * that alters the layout.
 */
#include "common/ResultGridModel.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <algorithm>

namespace korvane {

bool ResultGridModel::Load(const QSqlDatabase& db, const QString& sql, const QVariantMap& values, QString* error)
{
    QSqlQuery query(db);
    // The rows are read once from first to last, so the driver need not keep them for moving back.
    query.setForwardOnly(true);
    bool ok = query.prepare(sql);
    if (ok) {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            query.bindValue(it.key(), it.value());
        ok = query.exec();
    }
    if (!ok) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    return TakeResult(query, sql, values, error);
}

// Reading starts after the query's present position, so a caller that has already stepped through
// rows loses those.
bool ResultGridModel::TakeResult(QSqlQuery& query, const QString& sql, const QVariantMap& values, QString* error)
{
    if (!query.isActive()) {
        if (error)
            *error = query.lastError().isValid() ? query.lastError().text()
                                                 : QStringLiteral("The statement has not been run.");
        return false;
    }
    QStringList columns;
    const QSqlRecord record = query.record();
    for (int c = 0; c < record.count(); ++c)
        columns << record.fieldName(c);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList row;
        row.reserve(columns.size());
        for (int c = 0; c < columns.size(); ++c)
            row << query.value(c);
        rows << row;
    }
    // next() answers false at the end of the rows and on a read error alike; only the error tells
    // them apart.
    if (query.lastError().isValid()) {
        if (error)
            *error = query.lastError().text();
        return false;
    }
    m_sql = sql;
    m_values = values;
    m_columns = columns;
    m_rows = rows;
    // Positions refer to the old rows and are dropped, while column widths survive a reload.
    m_currentRow = m_currentColumn = -1;
    m_selected.clear();
    if (m_editable >= m_columns.size())
        m_editable = -1;
    emit reset();
    return true;
}

void ResultGridModel::Clear()
{
    m_sql.clear();
    m_values.clear();
    m_columns.clear();
    m_rows.clear();
    m_currentRow = m_currentColumn = -1;
    m_selected.clear();
    emit reset();
}

QString ResultGridModel::Text(int row, int column) const
{
    const QVariant value = Value(row, column);
    return value.isNull() ? QString() : value.toString();
}

void ResultGridModel::SetColumnWidth(int column, int twips)
{
    if (column < 0)
        return;
    // Columns before this one get the default width, since the list is indexed by column.
    while (m_widths.size() <= column)
        m_widths.append(kDefaultWidth);
    m_widths[column] = std::max(0, twips);
    emit reset();
}

void ResultGridModel::SetCurrentCell(int row, int column)
{
    m_currentRow = row;
    m_currentColumn = column;
    emit currentCellChanged(row, column);
}

void ResultGridModel::SetRowSelected(int row, bool on)
{
    if (row < 0 || row >= Rows())
        return;
    if (on && !m_selected.contains(row))
        m_selected.append(row);
    else if (!on)
        m_selected.removeAll(row);
    // Sorting keeps SelectedRows in row order whatever the order of selection; column -1 in the
    // signal stands for the whole row.
    std::sort(m_selected.begin(), m_selected.end());
    emit cellChanged(row, -1);
}

void ResultGridModel::SetEditableColumn(int column)
{
    m_editable = column;
}

bool ResultGridModel::SetValue(int row, int column, const QVariant& value)
{
    // The test for a negative column matters when nothing is editable: m_editable is then -1 and
    // would match column -1.
    if (column != m_editable || row < 0 || row >= Rows() || column < 0 || column >= Columns())
        return false;
    m_rows[row][column] = value;
    emit cellChanged(row, column);
    return true;
}

} // namespace korvane
