// The variant columns of the table: label headers, property headers ordered by LOrder with an empty
// line for a property a variant lacks.

#include "variants/output/table/VarTableColumns.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Builds one property; LOrder decides its line in the header, and an invisible one gets no line.
VariantPropertyRec Prop(const char* name, const char* value, int order, bool visible = true)
{
    VariantPropertyRec p;
    p.Name = QLatin1String(name);
    p.Value = QLatin1String(value);
    p.LOrder = order;
    p.Visible = visible;
    return p;
}

VariantRec Var(const char* name, const char* rev, const QList<VariantPropertyRec>& props)
{
    VariantRec v;
    v.Name = QLatin1String(name);
    v.Rev = QLatin1String(rev);
    v.Properties = props;
    // The count is a separate field and has to agree with the list.
    v.PropertyCount = props.size();
    return v;
}

// Reduces a column to its header texts, so that order and empty lines show in one comparison.
QStringList Texts(const VarTblColumnRec& c)
{
    QStringList t;
    for (const VarTblCellRec& cell : c.HeaderCells)
        t << cell.Text;
    return t;
}

// One variant without properties is enough to switch all columns to labels: V1 shows "V1:2" and
// not its Cost. An empty revision leaves out the colon as well.
TEST(VarTableColumnsTest, LabelHeadersWhenAVariantHasNoProperties)
{
    const QList<VarTblColumnRec> columns =
        BuildVarTableColumns({Var("V1", "2", {Prop("Cost", "1", 1)}), Var("V2", "", {})});
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(Texts(columns[0]), QStringList{QStringLiteral("V1:2")});
    EXPECT_EQ(Texts(columns[1]), QStringList{QStringLiteral("V2")});
    EXPECT_EQ(columns[0].HeaderLineCount, 1);
}

TEST(VarTableColumnsTest, PropertyHeadersByOrderWithEmptyLinesForMissingOnes)
{
    // The properties are given as 3, 1, 2 to show the sorting. H has order 0 and would come first
    // if it were not invisible.
    const QList<VarTblColumnRec> columns = BuildVarTableColumns(
        {Var("V1", "", {Prop("C", "c1", 3), Prop("A", "a1", 1), Prop("B", "b1", 2), Prop("H", "h", 0, false)}),
         Var("V2", "", {Prop("A", "a2", 1), Prop("C", "c2", 3)})});
    ASSERT_EQ(columns.size(), 2);
    EXPECT_EQ(Texts(columns[0]), (QStringList{"a1", "b1", "c1"}));
    EXPECT_EQ(Texts(columns[1]), (QStringList{"a2", "", "c2"}));
    EXPECT_EQ(columns[1].HeaderLineCount, 3);
    // The empty line still carries the key B, so both columns have three lines and the same
    // property stands at the same height.
    EXPECT_EQ(columns[1].HeaderCells[1].Key, QStringLiteral("B"));
}

} // namespace
} // namespace korvane
