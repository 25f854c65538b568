/*
 * Holds the map rows in memory as a four-column table for a Qt view. Reload fills them from the
 * database, data and Text turn them into cell texts, and setData writes an edit to the database
 * before it changes the row held here. Views learn of a change only through the model's signals,
 * so each change of m_rows goes with the matching reset or dataChanged.
 */
#include "dxmigration/DxMapGridModel.h"

namespace korvane {

DxMapGridModel::DxMapGridModel(QObject* parent) : QAbstractTableModel(parent) {}

bool DxMapGridModel::Reload(DbError* err)
{
    QList<DxMapRow> rows;
    if (!ReadDxMapRows(rows, err))
        return false;
    // The read is finished before the reset begins, so a failed one returns with rows and views
    // untouched. The reset pair is needed because the number of rows may change.
    beginResetModel();
    m_rows = rows;
    endResetModel();
    return true;
}

// A valid parent is a cell, and the cells of a table have no children, hence 0.
int DxMapGridModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(m_rows.size()); }

int DxMapGridModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 4; }

QString DxMapGridModel::AbsText(const QVariant& flag)
{
    // Null is kept apart from 0: a missing flag shows as an empty cell, 0 as "N", and any other
    // number, -1 included, as "Y".
    if (flag.isNull() || !flag.isValid())
        return QString();
    return flag.toLongLong() != 0 ? QStringLiteral("Y") : QStringLiteral("N");
}

QString DxMapGridModel::Text(int row, int column) const
{
    if (row < 0 || row >= m_rows.size())
        return QString();
    const DxMapRow& r = m_rows[row];
    switch (column) {
    case ColCount:
        return r.Count.isNull() ? QString() : QString::number(r.Count.toLongLong());
    case ColFamily:
        return r.Family;
    case ColTable:
        return r.Table.toString();
    case ColAbs:
        return AbsText(r.Abs);
    default:
        return QString();
    }
}

QVariant DxMapGridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return QVariant();
    // Both roles get the same text, so an editor opens with what the cell shows.
    return Text(index.row(), index.column());
}

QVariant DxMapGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return QVariant();
    if (orientation == Qt::Vertical)
        return QString();
    // The order has to match the Column enum, whose values index this array.
    static const char* const kHeaders[] = {"Count", "Logic Family", "Dx Table", "Abs value"};
    return (section >= 0 && section < 4) ? QString::fromLatin1(kHeaders[section]) : QVariant();
}

Qt::ItemFlags DxMapGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (index.column() == ColTable || index.column() == ColAbs)
        f |= Qt::ItemIsEditable;
    return f;
}

bool DxMapGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole || index.row() >= m_rows.size())
        return false;
    // Edits a copy, so that a refused text or a failed write leaves the row in the grid as it was.
    DxMapRow row = m_rows[index.row()];
    if (index.column() == ColTable) {
        const QString table = value.toString().trimmed();
        // A blank entry becomes Null, not an empty text, and WriteDxMapRow stores it as Null.
        row.Table = table.isEmpty() ? QVariant() : QVariant(table);
    } else if (index.column() == ColAbs) {
        // "yes" and "no" are taken as well, in any case, and a cleared cell counts as "N".
        const QString text = value.toString().trimmed().toUpper();
        if (text == QLatin1String("Y") || text == QLatin1String("YES"))
            row.Abs = 1;
        else if (text == QLatin1String("N") || text == QLatin1String("NO") || text.isEmpty())
            row.Abs = 0;
        else
            return false;
    } else {
        return false;
    }
    DbError err;
    if (!WriteDxMapRow(row.ID, row.Table, row.Abs.toLongLong() != 0, &err)) {
        emit writeFailed(QStringLiteral("Error %1 %2 in function 'DG_AfterColUpdate'.").arg(err.number).arg(err.description));
        return false;
    }
    m_rows[index.row()] = row;
    emit dataChanged(index, index);
    return true;
}

void DxMapGridModel::SetColumnWidth(int column, int twips)
{
    // m_widths has one entry for each of the four columns; this check keeps the index inside it.
    if (column < 0 || column > 3)
        return;
    m_widths[column] = twips;
    emit widthsChanged();
}

} // namespace korvane
