#pragma once
// Shows a ResultGridModel in a QTableView without copying its rows into widgets (a result may hold
// every part type of the library): a table model over it, the widths in twips (0 hides a column),
// the current cell and the selected rows handed back, and edits of the one editable column.

#include "common/ResultGridModel.h"

#include <QAbstractTableModel>

class QTableView;

namespace korvane {

class ResultGridAdapter : public QAbstractTableModel {
    Q_OBJECT
public:
    // Lives as a child of the view; the model must outlive it.
    ResultGridAdapter(ResultGridModel* model, QTableView* view);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void Rebuild();
    void ApplyWidths();
    void TakeSelection();

    ResultGridModel* m_model;
    QTableView* m_view;
    bool m_syncing = false;
};

} // namespace korvane
