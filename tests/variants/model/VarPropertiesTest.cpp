/*
 * Tests how the property lists of design variants are kept in step with the settings table
 * tblVarAttrNms. Each test starts with three settings rows in a temporary database, builds
 * variants in memory, calls one or more of the functions and looks at names, order, values and
 * visibility. Adding a variant may ask a question, whose answer is queued in a scripted message
 * box beforehand. Syncing, comparing, collecting table headers and reordering work on the same
 * records, and where lists are changed the stored property count has to follow the list size.
 */
#include "variants/model/basVarProperties.h"

#include "VariantLibrary.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// The defaults describe a visible property without value or title, so a test spells out only what
// it is about.
VariantPropertyRec Prop(const QString& name, const QString& value = {}, bool visible = true, int order = 0,
                        const QString& title = {})
{
    VariantPropertyRec p;
    p.Name = name;
    p.Value = value;
    p.Visible = visible;
    p.LOrder = order;
    p.TitleHeader = title;
    return p;
}

VariantRec WithProps(const QString& name, const QList<VariantPropertyRec>& props, const QString& rev = {})
{
    VariantRec v = Variant(name, rev);
    v.Properties = props;
    // The count is kept beside the list and must be set with it; ExpectCountsMatch looks for
    // records where the two differ.
    v.PropertyCount = props.size();
    return v;
}

// Keeps order and case, so comparing with an expected list checks both.
QStringList Names(const VariantRec& v)
{
    QStringList n;
    for (const VariantPropertyRec& p : v.Properties)
        n << p.Name;
    return n;
}

// Expected in the box that AddVariantProperties shows when the first variant does not match the
// settings.
const QString kQuestion = QStringLiteral("The variant property list differs from Settings.");

// Settings rows Desc (visible, title "Description"), Cost (hidden, Null title), BOM_SMD (visible).
class VarPropertiesTest : public ::testing::Test {
protected:
    TempBackend be;
    ScriptedMessageBox boxes;

    void SetUp() override
    {
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        // The rows go in with LOrder 3, 1 and 2, so a reader that relied on the order of insertion
        // would return BOM_SMD first and fail.
        ASSERT_TRUE(be.ExecScript(QStringLiteral(
            "INSERT INTO tblVarAttrNms (AttrName, Attrtype, LOrder, AttrTitleHeader) VALUES ('BOM_SMD', 'Y', 3, NULL);\n"
            "INSERT INTO tblVarAttrNms (AttrName, Attrtype, LOrder, AttrTitleHeader) VALUES ('Desc', 'Y', 1, "
            "'Description');\n"
            "INSERT INTO tblVarAttrNms (AttrName, Attrtype, LOrder, AttrTitleHeader) VALUES ('Cost', 'N', 2, NULL);\n")));
    }

    // One name is NULL and the other empty, with orders 0 and 4 that put them before and after the
    // named rows. A reader that let them through would change both ends of the list.
    void AddNamelessRows()
    {
        ASSERT_TRUE(be.ExecScript(QStringLiteral(
            "INSERT INTO tblVarAttrNms (AttrName, Attrtype, LOrder) VALUES (NULL, 'Y', 0);\n"
            "INSERT INTO tblVarAttrNms (AttrName, Attrtype, LOrder) VALUES ('', 'Y', 4);\n")));
    }
    // Becomes the fourth row when called right after SetUp, which is why the error text is
    // expected to name nmID 4.
    void AddNullOrderRow()
    {
        ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO tblVarAttrNms (AttrName, Attrtype, LOrder) VALUES "
                                           "('Weight', 'Y', NULL)")));
    }
    // Counts in the table itself and not through the reader, so nameless rows are included.
    qint64 RowCount() const
    {
        return QueryScalar(be.Db(), QStringLiteral("SELECT COUNT(*) FROM tblVarAttrNms")).toLongLong();
    }
};

// The names by LOrder 1, 2 and 3, not as SetUp inserts them.
const QStringList kSettingsNames{QStringLiteral("Desc"), QStringLiteral("Cost"), QStringLiteral("BOM_SMD")};

void ExpectCountsMatch(const QList<VariantRec>& variants)
{
    for (const VariantRec& v : variants)
        EXPECT_EQ(v.PropertyCount, v.Properties.size()) << v.Name.toStdString();
}

} // namespace

TEST_F(VarPropertiesTest, TheSettingsListIsReadInOrderWithVisibilityExactlyY)
{
    // Order 9 puts this row last, at index 3 of the result.
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO tblVarAttrNms (AttrName, Attrtype, LOrder) VALUES ('Lower', 'y', 9)")));
    QList<VariantPropertyRec> list;
    ASSERT_TRUE(ReadSettingsPropertyList(list));
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[0].Name, QStringLiteral("Desc"));
    EXPECT_EQ(list[0].TitleHeader, QStringLiteral("Description"));
    EXPECT_EQ(list[0].LOrder, 1);
    EXPECT_TRUE(list[0].Visible);
    EXPECT_FALSE(list[1].Visible);
    // The title is NULL in the table and comes back empty.
    EXPECT_TRUE(list[1].TitleHeader.isEmpty());
    EXPECT_EQ(list[2].Name, QStringLiteral("BOM_SMD"));
    EXPECT_FALSE(list[3].Visible);   // "y" is not "Y" here
}

// One table for AddVariantProperties: the variants before the call, the answer, the list expected.
struct AddCase {
    const char* name;
    QList<VariantRec> variants;   // the new variant "NEW" is appended last
    // When false, answer is not used and the call must show no box.
    bool asks;
    MsgAnswer answer;
    QStringList expected;
};

TEST_F(VarPropertiesTest, AddVariantPropertiesGivesTheNewVariantItsList)
{
    // Only the names matter for the question, not their order or visibility. Yes, or no question
    // at all, gives NEW the settings list; No gives it the names of the first variant. With Desc
    // and Colour in V0 and the answer No, NEW gets Desc and Colour; with an empty V0 it gets
    // nothing.
    const QList<AddCase> cases{
        {"the only variant", {}, false, MsgAnswer::OK, kSettingsNames},
        {"the first has the settings names in another order and visibility",
         {WithProps(QStringLiteral("V0"), {Prop(QStringLiteral("BOM_SMD"), QStringLiteral("1")),
                                           Prop(QStringLiteral("Cost"), QStringLiteral("2"), true),
                                           Prop(QStringLiteral("Desc"), {}, false)})},
         false, MsgAnswer::OK, kSettingsNames},
        {"the first has no properties, Yes", {WithProps(QStringLiteral("V0"), {})}, true, MsgAnswer::Yes,
         kSettingsNames},
        {"the first has no properties, No", {WithProps(QStringLiteral("V0"), {})}, true, MsgAnswer::No, {}},
        {"the first has a name the settings lack, No",
         {WithProps(QStringLiteral("V0"), {Prop(QStringLiteral("Desc"), QStringLiteral("d")),
                                           Prop(QStringLiteral("Colour"), QStringLiteral("red"))})},
         true, MsgAnswer::No, {QStringLiteral("Desc"), QStringLiteral("Colour")}},
        {"names differing in case differ",
         {WithProps(QStringLiteral("V0"), {Prop(QStringLiteral("desc")), Prop(QStringLiteral("Cost")),
                                           Prop(QStringLiteral("BOM_SMD"))})},
         true, MsgAnswer::Yes, kSettingsNames},
    };
    for (const AddCase& c : cases) {
        SCOPED_TRACE(c.name);
        QList<VariantRec> variants = c.variants;
        variants.append(Variant(QStringLiteral("NEW"), QStringLiteral("1")));
        if (c.asks)
            boxes.Expect(c.answer, kQuestion);
        // The box counter runs on through the cases, so each case looks at the increase.
        const int before = boxes.Count();
        EXPECT_TRUE(AddVariantProperties(variants, QStringLiteral("NEW"), QStringLiteral("1")));
        EXPECT_EQ(boxes.Count() - before, c.asks ? 1 : 0);
        if (c.asks) {
            EXPECT_EQ(boxes.Last().title, QStringLiteral("Difference between design's variant property list and settings"));
        }
        EXPECT_EQ(Names(variants.last()), c.expected);
        // Names are taken over but values are not: the d and red of the first variant must not
        // turn up in NEW.
        for (const VariantPropertyRec& p : variants.last().Properties)
            EXPECT_TRUE(p.Value.isEmpty());
        ExpectCountsMatch(variants);
        // The first variant keeps its values.
        if (variants.size() > 1) {
            // The first variant must also keep its number of properties, even where the answer Yes
            // gives NEW a different list.
            EXPECT_EQ(variants.first().Properties.size(), c.variants.first().Properties.size());
        }
    }

    // An empty settings table still asks for a first variant without properties.
    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM tblVarAttrNms")));
    QList<VariantRec> variants{WithProps(QStringLiteral("V0"), {}), Variant(QStringLiteral("NEW"))};
    boxes.Expect(MsgAnswer::No, kQuestion);
    EXPECT_TRUE(AddVariantProperties(variants, QStringLiteral("NEW"), QString()));
    EXPECT_TRUE(variants.last().Properties.isEmpty());
    EXPECT_EQ(variants.last().PropertyCount, 0);
    EXPECT_EQ(boxes.Pending(), 0);
}

TEST_F(VarPropertiesTest, AddVariantPropertiesStoresNothingWithoutTheNamedVariant)
{
    // The name fits but the revision does not, 1 against 2. The variant is found by both together,
    // so nothing is stored, and the call still returns true.
    QList<VariantRec> variants{Variant(QStringLiteral("NEW"), QStringLiteral("1"))};
    EXPECT_TRUE(AddVariantProperties(variants, QStringLiteral("NEW"), QStringLiteral("2")));
    EXPECT_TRUE(variants.first().Properties.isEmpty());
    // An empty list is accepted too, and no variant is created in it.
    QList<VariantRec> none;
    EXPECT_TRUE(AddVariantProperties(none, QStringLiteral("NEW"), {}));
    EXPECT_TRUE(none.isEmpty());
}

TEST_F(VarPropertiesTest, SyncPropertiesAlignsEveryListWithTheSettings)
{
    LoadedDesign design;
    design.vmVariants = {
        // every settings property plus one extra: the extra goes, not counted
        WithProps(QStringLiteral("FULL"), {Prop(QStringLiteral("Cost"), QStringLiteral("5"), true, 7),
                                           Prop(QStringLiteral("Extra"), QStringLiteral("x")),
                                           Prop(QStringLiteral("BOM_SMD"), QStringLiteral("1234")),
                                           Prop(QStringLiteral("Desc"), QStringLiteral("board"))}),
        // none of the three: inserted with empty values, counted once; Color goes
        WithProps(QStringLiteral("MISSING"), {Prop(QStringLiteral("Color"), QStringLiteral("red"))}),
        // no properties: the settings list, not counted
        WithProps(QStringLiteral("EMPTY"), {}),
        // the case of a name counts
        WithProps(QStringLiteral("CASE"), {Prop(QStringLiteral("desc"), QStringLiteral("lost")),
                                           Prop(QStringLiteral("Cost"), QStringLiteral("3")),
                                           Prop(QStringLiteral("BOM_SMD"))}),
    };
    // Receives the number of variants that lacked a settings property, while the return value
    // stays 0. A variant counts once however many names are inserted: MISSING lacks three and adds
    // one.
    qsizetype counted = 0;
    EXPECT_EQ(SyncProperties(design, counted), 0);
    EXPECT_EQ(counted, 2);   // MISSING and CASE
    for (const VariantRec& v : design.vmVariants) {
        SCOPED_TRACE(v.Name.toStdString());
        EXPECT_EQ(Names(v), kSettingsNames);
        EXPECT_EQ(v.Properties[0].TitleHeader, QStringLiteral("Description"));
        // In FULL the Cost property had order 7 and was visible. Order, visibility and title come
        // from the settings, so it ends with order 2 and hidden.
        EXPECT_EQ(v.Properties[1].LOrder, 2);
        EXPECT_FALSE(v.Properties[1].Visible);
    }
    ExpectCountsMatch(design.vmVariants);
    const VariantRec& full = design.vmVariants[0];
    // Values follow the name and not the position: board stood in the fourth place and is now in
    // the first.
    EXPECT_EQ(full.Properties[0].Value, QStringLiteral("board"));
    EXPECT_EQ(full.Properties[1].Value, QStringLiteral("5"));
    EXPECT_EQ(full.Properties[2].Value, QStringLiteral("1234"));
    for (const VariantPropertyRec& p : design.vmVariants[1].Properties)
        EXPECT_TRUE(p.Value.isEmpty());
    // The value of desc is gone, because that name does not match Desc and the inserted property
    // starts empty.
    EXPECT_TRUE(design.vmVariants[3].Properties[0].Value.isEmpty());
    EXPECT_EQ(design.vmVariants[3].Properties[1].Value, QStringLiteral("3"));

    // An empty settings table empties every list.
    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM tblVarAttrNms")));
    counted = 0;
    EXPECT_EQ(SyncProperties(design, counted), 0);
    // Removing properties is not counted, even though each of the four lists loses its three
    // entries.
    EXPECT_EQ(counted, 0);
    for (const VariantRec& v : design.vmVariants) {
        EXPECT_TRUE(v.Properties.isEmpty());
        EXPECT_EQ(v.PropertyCount, 0);
    }
}

TEST_F(VarPropertiesTest, NamelessRowsAreSkippedByEveryReaderAndStayInTheTable)
{
    AddNamelessRows();
    // The shared reader.
    QList<VarAttrNameRow> rows;
    ASSERT_TRUE(ReadVarAttrNameRows(rows));
    // Five rows are in the table; the two without a name are left out.
    ASSERT_EQ(rows.size(), 3);

    // Add and Sync work with the named rows.
    QList<VariantRec> variants{Variant(QStringLiteral("NEW"))};
    // NEW is the only variant, so there is nothing to compare and no question is queued.
    EXPECT_TRUE(AddVariantProperties(variants, QStringLiteral("NEW"), {}));
    EXPECT_EQ(Names(variants.first()), kSettingsNames);
    LoadedDesign design;
    design.vmVariants = {WithProps(QStringLiteral("A"), {Prop(QStringLiteral("Desc"), QStringLiteral("d"))})};
    qsizetype counted = 0;
    SyncProperties(design, counted);
    // The variant lacks Cost and BOM_SMD and is counted once.
    EXPECT_EQ(counted, 1);
    EXPECT_EQ(Names(design.vmVariants.first()), kSettingsNames);
    EXPECT_EQ(boxes.Count(), 0);

    // Compare counts and compares only the named rows.
    QString message = QStringLiteral("as it was");
    // DESC agrees with Desc because the comparison ignores case, unlike AddVariantProperties and
    // SyncProperties. Three properties stand against three named rows; counting all five rows
    // would report a difference.
    const VariantRec same = WithProps(QStringLiteral("A"), {Prop(QStringLiteral("DESC"), {}, true),
                                                            Prop(QStringLiteral("Cost"), {}, false),
                                                            Prop(QStringLiteral("BOM_SMD"), {}, true)});
    EXPECT_FALSE(CompareVariantProperties({same}, message));
    // With no difference the caller's message is left untouched.
    EXPECT_EQ(message, QStringLiteral("as it was"));
    // Three rows from SetUp and two nameless ones: skipping must not delete them.
    EXPECT_EQ(RowCount(), 5);
}

TEST_F(VarPropertiesTest, ANullOrderStopsAddAndSyncBeforeAnyVariantChanges)
{
    AddNullOrderRow();
    const QList<VariantRec> before{WithProps(QStringLiteral("A"), {Prop(QStringLiteral("Colour"), QStringLiteral("r"))}),
                                   Variant(QStringLiteral("NEW"))};
    // A copy, so that the same starting list serves for the sync and the comparison below.
    QList<VariantRec> variants = before;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'AddVariantProperties'."));
    // The settings are read in full before a variant is touched, so the bad row leaves NEW empty.
    // The named order column and row number in the message tell the user which row to mend.
    EXPECT_FALSE(AddVariantProperties(variants, QStringLiteral("NEW"), {}));
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error 94 ")));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("tblVarAttrNms.LOrder")));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("nmID 4")));
    EXPECT_TRUE(variants.last().Properties.isEmpty());

    LoadedDesign design;
    design.vmVariants = before;
    qsizetype counted = 0;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'SyncProperties'."));
    // The result is 0 here as it is after a successful sync, so the box is what tells of the
    // failure. No variant is counted.
    EXPECT_EQ(SyncProperties(design, counted), 0);
    EXPECT_EQ(counted, 0);
    // Colour is not in the settings and a sync would have removed it; that it is still there shows
    // the stop came first.
    EXPECT_EQ(Names(design.vmVariants.first()), QStringList{QStringLiteral("Colour")});
    EXPECT_TRUE(design.vmVariants.last().Properties.isEmpty());

    // The comparison reads no order: it still works.
    QString message;
    // Four settings rows against one property is a difference in the list.
    EXPECT_TRUE(CompareVariantProperties(before, message));
    EXPECT_EQ(message, QStringLiteral("Differences found between property list and settings"));
}

TEST_F(VarPropertiesTest, CompareVariantPropertiesNamesTheKindOfDifference)
{
    // The comparison takes yes and YES as visible along with Y, whereas ReadSettingsPropertyList
    // accepts Y alone.
    ASSERT_TRUE(be.Exec(QStringLiteral("UPDATE tblVarAttrNms SET Attrtype = 'yes' WHERE AttrName = 'BOM_SMD'")));
    struct Case {
        const char* name;
        QList<VariantPropertyRec> props;
        bool differs;
        QString message;
    };
    // Stands in the message before each call, to show whether the call wrote to it.
    const QString kept = QStringLiteral("kept");
    // The settings have four rows by the time these run: Desc, BOM_SMD and Colour visible, Cost
    // hidden. With three properties the count already differs and visibility is not mentioned,
    // though Desc and Cost differ there. With four, a visible cost gives the visibility message,
    // and Weight in place of Colour together with a hidden DESC gives the combined one.
    const QList<Case> cases{
        {"4 rows against 3 properties: the list only, whatever the visibility",
         {Prop(QStringLiteral("Desc"), {}, false), Prop(QStringLiteral("Cost")), Prop(QStringLiteral("BOM_SMD"))},
         true, QStringLiteral("Differences found between property list and settings")},
        {"case differs only, one visibility differs",
         {Prop(QStringLiteral("DESC"), {}, true), Prop(QStringLiteral("cost"), {}, true),
          Prop(QStringLiteral("BOM_SMD"), {}, true), Prop(QStringLiteral("Colour"), {}, true)},
         true, QStringLiteral("Differences found between property visibility and settings.")},
        {"nothing different",
         {Prop(QStringLiteral("DESC"), {}, true), Prop(QStringLiteral("cost"), {}, false),
          Prop(QStringLiteral("BOM_SMD"), {}, true), Prop(QStringLiteral("Colour"), {}, true)},
         false, kept},
        {"a name differs and a visibility differs",
         {Prop(QStringLiteral("DESC"), {}, false), Prop(QStringLiteral("cost"), {}, false),
          Prop(QStringLiteral("BOM_SMD"), {}, true), Prop(QStringLiteral("Weight"), {}, true)},
         true, QStringLiteral("Differences found in property list and property visibility against settings.")},
    };
    // Brings the table to four rows and has to come before the loop, since the expectations above
    // rely on it.
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO tblVarAttrNms (AttrName, Attrtype, LOrder) VALUES ('Colour', 'YES', 5)")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set afresh for each case, so that no message is carried over from the case before.
        QString message = kept;
        const bool differs =
            CompareVariantProperties({WithProps(QStringLiteral("V0"), c.props), Variant(QStringLiteral("V1"))}, message);
        // The second variant has no properties and yet the case with nothing different returns
        // false: only the first variant is compared with the settings.
        EXPECT_EQ(differs, c.differs);
        EXPECT_EQ(message, c.message);
    }
}

TEST_F(VarPropertiesTest, CollectVarTableAttrHeadersGivesEachVisibleTitleOnce)
{
    // No property has a value, so the visible title Description is passed over and the single
    // header Name is returned.
    const QList<VariantRec> noValues{
        WithProps(QStringLiteral("A"), {Prop(QStringLiteral("Desc"), {}, true, 1, QStringLiteral("Description"))})};
    EXPECT_EQ(CollectVarTableAttrHeaders(noValues), QStringList{QStringLiteral("Name")});

    // Here there is a value, but its property is hidden, so not even Name is returned.
    const QList<VariantRec> noneVisible{WithProps(QStringLiteral("A"), {Prop(QStringLiteral("Desc"), QStringLiteral("d"), false)})};
    EXPECT_TRUE(CollectVarTableAttrHeaders(noneVisible).isEmpty());

    // The value d in the first variant is enough to bring out the visible titles of both.
    // Description occurs twice and is listed once, BOM_SMD has no title and goes by its name, and
    // the hidden Cost is left out.
    const QList<VariantRec> both{
        WithProps(QStringLiteral("A"), {Prop(QStringLiteral("Desc"), QStringLiteral("d"), true, 1, QStringLiteral("Description")),
                                        Prop(QStringLiteral("Cost"), QStringLiteral("1"), false)}),
        WithProps(QStringLiteral("B"), {Prop(QStringLiteral("BOM_SMD"), {}, true),
                                        Prop(QStringLiteral("Desc"), {}, true, 1, QStringLiteral("Description"))})};
    EXPECT_EQ(CollectVarTableAttrHeaders(both), (QStringList{QStringLiteral("Description"), QStringLiteral("BOM_SMD")}));
}

TEST_F(VarPropertiesTest, UpdatevmVariantsFollowsTheOrderListAndKeepsTheRest)
{
    LoadedDesign design;
    design.vmVariants = {
        WithProps(QStringLiteral("A"), {Prop(QStringLiteral("Desc"), QStringLiteral("d"), true, 1),
                                        Prop(QStringLiteral("Cost"), QStringLiteral("c"), false, 2),
                                        Prop(QStringLiteral("Extra"), QStringLiteral("e"), true, 9)}),
        WithProps(QStringLiteral("B"), {}),
    };
    // Only name and order matter in this list. It holds a name that the variant lacks and says
    // nothing of Extra, and its entries are hidden and without values.
    const QList<VariantPropertyRec> order{Prop(QStringLiteral("Cost"), {}, false, 1),
                                          Prop(QStringLiteral("Missing"), {}, false, 2),
                                          Prop(QStringLiteral("Desc"), {}, false, 3)};
    UpdatevmVariants(design, order);
    const VariantRec& a = design.vmVariants[0];
    // Cost and Desc follow the list, Missing is not created, and Extra goes to the end.
    EXPECT_EQ(Names(a), (QStringList{QStringLiteral("Cost"), QStringLiteral("Desc"), QStringLiteral("Extra")}));
    EXPECT_EQ(a.Properties[0].LOrder, 1);
    EXPECT_EQ(a.Properties[0].Value, QStringLiteral("c"));
    // The order is copied from the list, so Desc gets 3 although it now stands second: the gap
    // left by Missing is not closed.
    EXPECT_EQ(a.Properties[1].LOrder, 3);
    // Desc is hidden in the order list but stays visible, as its visibility is not copied.
    EXPECT_TRUE(a.Properties[1].Visible);
    EXPECT_EQ(a.Properties[2].LOrder, 9);
    // A variant without properties gets none from the order list.
    EXPECT_TRUE(design.vmVariants[1].Properties.isEmpty());
    ExpectCountsMatch(design.vmVariants);
}
