#pragma once
// The grid DG of the migration window: the map rows (Count, Logic Family, Dx Table, Abs value) in
// family order. Dx Table and Abs value are edited in place and each committed edit is written at
// once to its row by ID; Abs value shows and takes "Y"/"N" (a Null flag shows as an empty cell).
// Column widths are in twips, which the view converts.

#include "dxmigration/DxMapRows.h"

#include <QAbstractTableModel>
#include <QList>

namespace korvane {

class DxMapGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColCount = 0, ColFamily = 1, ColTable = 2, ColAbs = 3 };

    explicit DxMapGridModel(QObject* parent = nullptr);

    // Reads the rows again; false (the rows as they were) when the read fails.
    bool Reload(DbError* err = nullptr);
    const QList<DxMapRow>& MapRows() const { return m_rows; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Writes the edit to the row at once; false (nothing changed) for a read-only column, an Abs
    // value other than Y or N, or a failed write (writeFailed tells why).
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

    // The text a cell shows.
    QString Text(int row, int column) const;
    static QString AbsText(const QVariant& flag);

    int ColumnWidth(int column) const { return m_widths.value(column, 1000); }
    void SetColumnWidth(int column, int twips);

signals:
    void writeFailed(const QString& message);
    void widthsChanged();

private:
    QList<DxMapRow> m_rows;
    QList<int> m_widths{600, 1000, 800, 1000};
};

} // namespace korvane
