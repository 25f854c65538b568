// The Qt table view of a result model, offscreen: cells, hidden column, selection and the one
// editable column.

#include "common/ResultGridModel.h"
#include "common/ui/ResultGridAdapter.h"

#include <QItemSelectionModel>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ResultGridView, TheViewShowsTheResultAndHandsSelectionAndEditsBack)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("result-view"));
    db.setDatabaseName(QStringLiteral(":memory:"));
    // An in-memory database lives as long as its connection, so both loads below have to run on
    // this one open connection.
    ASSERT_TRUE(db.open());
    {
        // The view and the model live in an inner block so that they are gone before the
        // connection is closed. The model is declared first and therefore outlives the view that
        // shows it.
        ResultGridModel model;
        ASSERT_TRUE(model.Load(db, QStringLiteral("SELECT 1 AS id, 'R1' AS Parttype, 5 AS Qty UNION ALL "
                                                  "SELECT 2, 'R2', 6")));
        model.SetColumnWidth(0, 0);
        model.SetEditableColumn(2);
        QTableView view;
        auto* adapter = new ResultGridAdapter(&model, &view);
        EXPECT_EQ(adapter->rowCount(), 2);
        EXPECT_EQ(adapter->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Parttype"));
        EXPECT_EQ(adapter->data(adapter->index(1, 1)).toString(), QStringLiteral("R2"));
        EXPECT_TRUE(view.isColumnHidden(0));
        EXPECT_FALSE(adapter->flags(adapter->index(0, 1)) & Qt::ItemIsEditable);
        EXPECT_TRUE(adapter->setData(adapter->index(0, 2), 9));
        EXPECT_EQ(model.Value(0, 2).toInt(), 9);

        view.selectionModel()->select(adapter->index(1, 1), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        EXPECT_EQ(model.SelectedRows(), (QList<int>{1}));

        // The second result has two columns and one row. The adapter has to pick it up from the
        // model by itself, as nothing here tells it of the new load.
        ASSERT_TRUE(model.Load(db, QStringLiteral("SELECT 3 AS id, 'C1' AS Parttype")));
        EXPECT_EQ(adapter->rowCount(), 1);
        EXPECT_TRUE(view.isColumnHidden(0)) << "the width of 0 stays with the column";
    }
    db.close();
    // Qt wants no QSqlDatabase copy left on a connection when it is removed, so the handle is
    // emptied first.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("result-view"));
}

} // namespace
} // namespace korvane
