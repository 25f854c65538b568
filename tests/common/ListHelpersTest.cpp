/*
 * Exercises the helpers that move texts and selections between plain lists and the list view, list
 * box and grid models, and then some rules of the models themselves. Most tests fill a model,
 * select rows through the model, call one helper and compare what it returned or changed.
 * Positions are the main thing to watch: the models count from 0, while several helpers take or
 * return positions that count from 1. The selection readers for the list view also report through
 * their result whether anything was selected.
 */
#include "common/ListHelpers.h"

#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace korvane {
namespace {

struct LibRec {
    QString LibName;
};

NameValueRec Attr(const char* name, const char* value)
{
    NameValueRec rec;
    rec.Name = QString::fromLatin1(name);
    rec.Value = QString::fromLatin1(value);
    return rec;
}

QStringList Texts(const ListViewModel& lv)
{
    QStringList texts;
    for (const ListViewItem& item : lv.Items())
        texts.append(item.Text);
    return texts;
}

// Five items a..e with the given 0-based rows selected.
void FillFive(ListViewModel& lv, std::initializer_list<int> selectedRows)
{
    // Filling replaces the items and leaves none selected, so the rows can only be selected
    // afterwards.
    FillListViewFromStrs(lv, {"a", "b", "c", "d", "e"});
    for (int row : selectedRows)
        lv.SetSelected(row, true);
}

TEST(ListHelpers, TextFillsReplaceTheListAndLeaveNoSelection)
{
    ListViewModel lv;
    lv.Add(QStringLiteral("old"));
    FillListViewFromArray(lv, {"x", "y", "z"});
    EXPECT_EQ(Texts(lv), (QStringList{"x", "y", "z"}));
    QStringList selected;
    EXPECT_FALSE(GetSelFrListViewPlain(lv, selected));

    FillListViewFromArray(lv, {});
    EXPECT_EQ(lv.Count(), 0);
}

TEST(ListHelpers, FillListViewFromArrayNStopsAtTheArrayEnd)
{
    ListViewModel lv;
    // The number is the last 0-based index to take, not a count: 1 gives "a" and "b", and 5 is cut
    // to the three texts there are.
    FillListViewFromArrayN(lv, {"a", "b", "c"}, 5);
    EXPECT_EQ(Texts(lv), (QStringList{"a", "b", "c"}));
    FillListViewFromArrayN(lv, {"a", "b", "c"}, 1);
    EXPECT_EQ(Texts(lv), (QStringList{"a", "b"}));
}

TEST(ListHelpers, AttributeFills)
{
    ListViewModel lv;
    // These widths differ from the 860 a filled view gets, so the checks can tell whether the
    // columns were set anew.
    lv.SetColumns({{QStringLiteral("Name"), 2000}, {QStringLiteral("Value"), 3000}});
    lv.Add(QStringLiteral("old"));
    lv.SetSelected(0, true);

    // An empty list empties the view and keeps the widths.
    FillListViewFrAttrRecs(lv, QList<NameValueRec>{});
    EXPECT_EQ(lv.Count(), 0);
    EXPECT_EQ(lv.ColumnHeaders()[1].Width, 3000);

    FillListViewFrAttrRecs(lv, QList<NameValueRec>{Attr("Value", "10k"), Attr("Tol", "5%")});
    ASSERT_EQ(lv.Count(), 2);
    EXPECT_EQ(lv.Item(1).Text, QStringLiteral("Tol"));
    EXPECT_EQ(lv.Item(1).ListSubItems, QStringList{QStringLiteral("5%")});
    EXPECT_EQ(lv.ColumnHeaders()[1].Width, 860);

    ListViewModel shown;
    shown.SetLabelEdit(1);
    // Unlike FillListViewFrAttrRecs, this helper sets up both columns even for an empty list, and
    // it turns label editing back to 0.
    ShowAttrRecsInListView(shown, QList<NameValueRec>{});
    EXPECT_EQ(shown.Count(), 0);
    EXPECT_EQ(shown.LabelEdit(), 0);
    ASSERT_EQ(shown.ColumnHeaders().size(), 2);
    EXPECT_EQ(shown.ColumnHeaders()[1].Width, 860);
}

TEST(ListHelpers, WriteListViewShowsLibraryNames)
{
    ListViewModel lv;
    WriteListView(lv, QList<LibRec>{{"common"}, {"passives"}});
    EXPECT_EQ(Texts(lv), (QStringList{"common", "passives"}));
}

TEST(ListHelpers, WriteListViewFailureShowsItsBoxAndKeepsEarlierItems)
{
    // LibName converts to QString through an operator that can throw, which makes a chosen record
    // fail in the middle of the fill.
    struct Rec {
        struct Name {
            QString text;
            bool broken;
            operator QString() const
            {
                if (broken)
                    throw std::runtime_error("name not readable");
                return text;
            }
        } LibName;
    };
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("name not readable in function 'WriteListView'."));
    ListViewModel lv;
    // "common" is added, the second record throws and ends the loop, so "late" is not reached and
    // the first item stays.
    WriteListView(lv, QList<Rec>{{{"common", false}}, {{"", true}}, {{"late", false}}});
    EXPECT_EQ(Texts(lv), QStringList{QStringLiteral("common")});
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV 9.7.65"));
    EXPECT_EQ(boxes.Last().buttons, MsgButtons::OK);
}

TEST(ListHelpers, SelectionReadersOnItemsTwoAndFour)
{
    ListViewModel lv;
    FillFive(lv, {1, 3});
    QList<qint32> positions;
    ASSERT_TRUE(GetSelIDsFrListView(lv, positions));
    // Rows 1 and 3 come back as the model counts them; GetSelFrListViewWithIdx below returns 2 and
    // 4 for the same selection.
    EXPECT_EQ(positions, (QList<qint32>{1, 3}));

    QStringList texts;
    QList<qint32> indexes;
    ASSERT_TRUE(GetSelFrListViewWithIdx(lv, texts, indexes));
    EXPECT_EQ(texts, (QStringList{"b", "d"}));
    EXPECT_EQ(indexes, (QList<qint32>{2, 4}));

    QStringList plain;
    ASSERT_TRUE(GetSelFrListViewPlain(lv, plain));
    EXPECT_EQ(plain, (QStringList{"b", "d"}));
}

TEST(ListHelpers, ColonSubstitution)
{
    ListViewModel lv;
    FillListViewFromStrs(lv, {"lib:part", "x"});
    lv.SetSelected(0, true);
    QStringList texts;
    ASSERT_TRUE(GetSelFrListViewColonSubst(lv, texts));
    EXPECT_EQ(texts, QStringList{QStringLiteral("lib_part")});
}

TEST(ListHelpers, NoSelectionLeavesTheCallersListsExceptTheIndexes)
{
    ListViewModel lv;
    FillFive(lv, {});
    const QStringList earlier{QStringLiteral("kept")};
    // The 7, the 9 and "kept" are markers: a reader that clears its output before finding no
    // selection would lose them. Only the index list of GetSelFrListViewWithIdx is emptied in that
    // case.
    QList<qint32> positions{7};
    QStringList texts = earlier;
    QList<qint32> indexes{9};
    EXPECT_FALSE(GetSelIDsFrListView(lv, positions));
    EXPECT_EQ(positions, QList<qint32>{7});
    EXPECT_FALSE(GetSelFrListViewWithIdx(lv, texts, indexes));
    EXPECT_EQ(texts, earlier);
    EXPECT_TRUE(indexes.isEmpty());
    texts = earlier;
    EXPECT_FALSE(GetSelFrListViewPlain(lv, texts));
    EXPECT_EQ(texts, earlier);
    EXPECT_FALSE(GetSelFrListViewColonSubst(lv, texts));
    EXPECT_EQ(texts, earlier);
}

TEST(ListHelpers, SelectionAndLookAdjustments)
{
    ListViewModel lv;
    FillFive(lv, {0, 2});
    // Only row 0 loses its selection; row 2 keeps its own until the whole selection is cleared.
    DeselectFirstListItem(lv);
    EXPECT_FALSE(lv.Item(0).Selected);
    EXPECT_TRUE(lv.Item(2).Selected);
    ClearListViewSelection(lv);
    EXPECT_FALSE(lv.Item(2).Selected);

    // These positions count from 1, so 2 changes Item(1) and 5 changes Item(4), the last one.
    // Position 0 is as much outside the range as 6 and must not reach Item(0).
    SetListItemBold(lv, 2, true);
    SetListItemItalic(lv, 5, true);
    SetListItemBold(lv, 6, true); // no such item: ignored
    SetListItemBold(lv, 0, true);
    EXPECT_TRUE(lv.Item(1).Bold);
    EXPECT_TRUE(lv.Item(4).Italic);
    EXPECT_FALSE(lv.Item(0).Bold);

    ListViewModel empty;
    DeselectFirstListItem(empty); // no failure on an empty list
    EXPECT_EQ(empty.Count(), 0);
}

TEST(ListHelpers, IsCheckedOnlyForATickedBox)
{
    EXPECT_TRUE(IsChecked(CheckValue::Checked));
    EXPECT_FALSE(IsChecked(CheckValue::Unchecked));
    EXPECT_FALSE(IsChecked(CheckValue::Grayed));
}

TEST(ListHelpers, GetSelFrListBoxInListOrder)
{
    ListBoxModel lb;
    for (const char* t : {"a", "b", "c", "d"})
        lb.AddItem(QString::fromLatin1(t));
    EXPECT_TRUE(GetSelFrListBox(lb).isEmpty());
    // Selected in the order 3, 1 on purpose: the result must follow the list, "b" before "d", and
    // not the order of selection.
    lb.SetSelected(3, true);
    lb.SetSelected(1, true);
    EXPECT_EQ(GetSelFrListBox(lb), (QStringList{"b", "d"}));
}

TEST(ListHelpers, GetSelectedGridCellTakesTheLastSelectedCell)
{
    GridModel grid;
    grid.SetSize(5, 4);
    for (int r = 0; r < 5; ++r)
        grid.SetCellText(r, 0, QStringLiteral("row%1").arg(r + 1));
    // Real cells count from 1 here, so column 0 and row 0 with an empty text mean that no cell is
    // selected.
    const GridCellRec none = GetSelectedGridCell(grid);
    EXPECT_EQ(none.Col, 0);
    EXPECT_EQ(none.Row, 0);
    EXPECT_TRUE(none.Text.isEmpty());

    grid.SetCellSelected(1, 2, true); // (2, 3) in the grid's 1-based terms
    grid.SetCellSelected(3, 0, true); // (4, 1)
    // The model's row 3, column 0 becomes row 4, column 1. The cell in the lower row wins although
    // its column is smaller than that of the other one.
    const GridCellRec cell = GetSelectedGridCell(grid);
    EXPECT_EQ(cell.Col, 1);
    EXPECT_EQ(cell.Row, 4);
    EXPECT_EQ(cell.Text, QStringLiteral("row4"));
}

TEST(ListModels, SingleSelectionKeepsOneSelectedItem)
{
    ListViewModel lv;
    lv.SetMultiSelect(false);
    // With multiple selection off, selecting row 3 takes the selection away from row 1, so the
    // later call wins.
    FillFive(lv, {1, 3});
    QList<qint32> positions;
    ASSERT_TRUE(GetSelIDsFrListView(lv, positions));
    EXPECT_EQ(positions, QList<qint32>{3});

    ListBoxModel lb;
    lb.SetMultiSelect(false);
    lb.AddItem(QStringLiteral("a"));
    lb.AddItem(QStringLiteral("b"));
    lb.SetSelected(0, true);
    lb.SetSelected(1, true);
    EXPECT_EQ(lb.SelCount(), 1);
}

TEST(ListModels, GridResizeKeepsCellsThatFit)
{
    GridModel grid;
    grid.SetSize(2, 2);
    grid.SetCellText(1, 1, QStringLiteral("x"));
    grid.SetCellText(0, 1, QStringLiteral("y"));
    grid.SetSize(3, 2);
    EXPECT_EQ(grid.CellText(1, 1), QStringLiteral("x"));
    // Narrowing to one column drops the "y" at row 0, column 1 for good; widening again brings an
    // empty cell, not the old text.
    grid.SetSize(3, 1);
    EXPECT_EQ(grid.Columns(), 1);
    grid.SetSize(3, 2);
    EXPECT_TRUE(grid.CellText(0, 1).isEmpty());
}

TEST(ListModels, GridKeepsColumnWidthsAndTheHeaderFlag)
{
    GridModel grid;
    EXPECT_TRUE(grid.HeaderVisible());
    // A column whose width was not set answers with the default, even in a grid that has not been
    // given a size.
    EXPECT_EQ(grid.ColumnWidth(3), GridModel::kDefaultWidth);
    // Only column 2 changes; column 0 must still give the default, so a width set further right
    // does not spread to the columns before it.
    grid.SetColumnWidth(2, 56);
    grid.SetHeaderVisible(false);
    EXPECT_EQ(grid.ColumnWidth(2), 56);
    EXPECT_EQ(grid.ColumnWidth(0), GridModel::kDefaultWidth);
    EXPECT_FALSE(grid.HeaderVisible());
}

} // namespace
} // namespace korvane
