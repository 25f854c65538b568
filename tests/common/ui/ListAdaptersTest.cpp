/*
 * Checks the adapters that tie list, list box and grid models to Qt item widgets. A change to the
 * model must show in the widget at once, and a selection, check mark or edit made in the widget
 * must reach the model. Each test attaches an adapter and then acts on one side and reads the
 * other, often through the helper functions that work on the model alone.
 */
#include "common/ui/ListAdapters.h"

#include "common/ListHelpers.h"

#include <QListWidget>
#include <QHeaderView>
#include <QTableWidget>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace korvane {
namespace {

TEST(ListViewAdapter, TreeShowsItemsSelectionAndBold)
{
    ListViewModel model;
    model.SetColumns({{QStringLiteral("Name"), 1440}, {QStringLiteral("Value"), 2880}});
    QTreeWidget view;
    new ListViewAdapter(&model, &view);
    view.show();

    FillListViewFromStrs(model, {"R1", "C2", "U3"});
    model.SetSubItem(1, 1, QStringLiteral("100n"));
    model.SetSelected(2, true);
    // This helper counts items from 1, while SetSelected and SetSubItem count from 0. Item 1 here
    // is therefore the first row, "R1".
    SetListItemBold(model, 1, true);

    ASSERT_EQ(view.topLevelItemCount(), 3);
    EXPECT_EQ(view.topLevelItem(1)->text(0), QStringLiteral("C2"));
    EXPECT_EQ(view.topLevelItem(1)->text(1), QStringLiteral("100n"));
    EXPECT_TRUE(view.topLevelItem(2)->isSelected());
    EXPECT_FALSE(view.topLevelItem(1)->isSelected());
    EXPECT_TRUE(view.topLevelItem(0)->font(0).bold());
    EXPECT_FALSE(view.topLevelItem(1)->font(0).bold());
    // Model widths are in twips, so 2880 has to be converted for the view before it can be
    // compared with pixels.
    EXPECT_EQ(view.columnWidth(1), TwipsToPixels(&view, 2880));

    // Refilling the model redraws the widget.
    FillListViewFromArray(model, {"only"});
    ASSERT_EQ(view.topLevelItemCount(), 1);
    EXPECT_EQ(view.topLevelItem(0)->text(0), QStringLiteral("only"));
}

TEST(ListViewAdapter, SelectionMadeInTheWidgetReachesTheModel)
{
    ListViewModel model;
    QTreeWidget view;
    new ListViewAdapter(&model, &view);
    // The list is filled after the adapter is attached, so the rows must arrive through change
    // notices from the model.
    FillListViewFromStrs(model, {"a", "b", "c", "d", "e"});

    view.topLevelItem(1)->setSelected(true);
    view.topLevelItem(3)->setSelected(true);
    QStringList texts;
    QList<qint32> indexes;
    // The returned indexes count from 1: widget rows 1 and 3 come back as 2 and 4.
    ASSERT_TRUE(GetSelFrListViewWithIdx(model, texts, indexes));
    EXPECT_EQ(texts, (QStringList{"b", "d"}));
    EXPECT_EQ(indexes, (QList<qint32>{2, 4}));

    view.clearSelection();
    // With nothing selected the helper returns false, which shows that clearing in the widget also
    // reached the model.
    EXPECT_FALSE(GetSelFrListViewPlain(model, texts));
}

TEST(ListViewAdapter, CheckMarksAndInPlaceEditsReachTheModel)
{
    ListViewModel model;
    // Set before the adapter exists, so the adapter has to take over the model's present state as
    // well as later changes.
    model.SetCheckboxes(true);
    QTreeWidget view;
    new ListViewAdapter(&model, &view);
    model.Add(QStringLiteral("x"));
    ASSERT_TRUE(view.topLevelItem(0)->flags().testFlag(Qt::ItemIsEditable));
    view.topLevelItem(0)->setCheckState(0, Qt::Checked);
    EXPECT_TRUE(model.Item(0).Checked);
    view.topLevelItem(0)->setText(0, QStringLiteral("renamed"));
    EXPECT_EQ(model.Item(0).Text, QStringLiteral("renamed"));

    // The flag must change on the row that already exists, not only on rows added later.
    model.SetLabelEdit(1);
    EXPECT_FALSE(view.topLevelItem(0)->flags().testFlag(Qt::ItemIsEditable));
}

TEST(ListBoxAdapter, SelectionBothWays)
{
    ListBoxModel model;
    QListWidget view;
    new ListBoxAdapter(&model, &view);
    for (const char* t : {"a", "b", "c"})
        model.AddItem(QString::fromLatin1(t));
    ASSERT_EQ(view.count(), 3);
    model.SetSelected(0, true);
    EXPECT_TRUE(view.item(0)->isSelected());
    // Selecting the third row must leave the first one, chosen through the model, selected: the
    // result holds both.
    view.item(2)->setSelected(true);
    EXPECT_EQ(GetSelFrListBox(model), (QStringList{"a", "c"}));
}

TEST(GridAdapter, CellsAndSelectionBothWays)
{
    GridModel model;
    QTableWidget view;
    new GridAdapter(&model, &view);
    model.SetSize(4, 3);
    model.SetCellText(3, 0, QStringLiteral("titles"));
    EXPECT_EQ(view.rowCount(), 4);
    EXPECT_EQ(view.item(3, 0)->text(), QStringLiteral("titles"));

    view.item(3, 2)->setSelected(true);
    // The cell selected is row 3, column 2 counted from 0, and the record gives 4 and 3 counted
    // from 1. Its text is "titles", which was stored in column 0 of that row, not in the selected
    // cell.
    const GridCellRec cell = GetSelectedGridCell(model);
    EXPECT_EQ(cell.Row, 4);
    EXPECT_EQ(cell.Col, 3);
    EXPECT_EQ(cell.Text, QStringLiteral("titles"));

    model.ClearSelection();
    EXPECT_FALSE(view.item(3, 2)->isSelected());
}

TEST(GridAdapter, ColumnWidthsAndTheHeaderRowFollowTheModel)
{
    GridModel model;
    QTableWidget view;
    new GridAdapter(&model, &view);
    model.SetSize(1, 2);
    // Grid widths are applied unchanged, unlike the list view's twips. The untouched column keeps
    // the default width.
    model.SetColumnWidth(1, 144);
    model.SetHeaderVisible(false);
    EXPECT_EQ(view.columnWidth(1), 144);
    EXPECT_EQ(view.columnWidth(0), GridModel::kDefaultWidth);
    // The view is not shown here, so isVisible would be false either way; isVisibleTo asks whether
    // the header would appear along with its view.
    EXPECT_FALSE(view.horizontalHeader()->isVisibleTo(&view));
    model.SetHeaderVisible(true);
    EXPECT_TRUE(view.horizontalHeader()->isVisibleTo(&view));
}

} // namespace
} // namespace korvane
