// The attribute rows of part types brought in line with update-sheet rows.

#include "library/manage/SideAttrUpdate.h"

#include "common/UiServices.h"
#include "database/SqlHelpers.h"
#include "support/RefusingTrigger.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvane {
namespace {

NameValueRec Attr(const char* name, const char* value)
{
    NameValueRec a;
    a.Name = QString::fromLatin1(name);
    a.Value = QString::fromLatin1(value);
    return a;
}

AtonPartRec Row(qint64 ptypeId, QList<NameValueRec> attrs, bool changed = false)
{
    AtonPartRec r;
    r.PtypeID = ptypeId;
    r.Attributes = attrs;
    r.AttrCount = attrs.size();
    r.Attributes.append(NameValueRec());  // the empty entry after the real ones
    r.Changed = changed;
    return r;
}

class SideAttrUpdate : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName) VALUES (1, 'A');\n"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName) VALUES (2, 'B');\n"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName) VALUES (3, 'C');\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Maker', 'Acme');\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Height', NULL);\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (2, 'Maker', 'Old');\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (2, 'Height', '1mm');\n")));
        // Row 0 equals the back end (its Null height is no difference), row 1 differs in Maker and
        // was flagged by the Parttypes update already, row 2's part type has no attribute rows.
        // "Colour" is a side name the sheet lacks.
        const QList<NameValueRec> cols0{Attr("item", "1"), Attr("MAKER", "Acme"), Attr("Height", "2mm")};
        parts = {Row(1, cols0), Row(2, {Attr("item", "2"), Attr("MAKER", "New"), Attr("Height", "1mm")}, true),
                 Row(3, {Attr("item", "3"), Attr("MAKER", "Z"), Attr("Height", "3mm")})};
        changedRows = {1};
        changedCount = 1;
    }
    // The part type's attribute rows in stored order, "name=value" joined by commas.
    QString Attrs(int id) const
    {
        QSqlQuery q(backend.Db());
        EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT AttributeName, AttributeValue FROM QX_Attributes WHERE "
                                               "ID_Parttype = :id ORDER BY ID"),
                             {{QStringLiteral(":id"), id}}));
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString() + QLatin1Char('=')
                        + (q.value(1).isNull() ? QStringLiteral("NULL") : q.value(1).toString());
        return rows.join(QLatin1Char(','));
    }
    bool Run(bool update)
    {
        return UpdParttypesSideTblbyPTdata(parts, {0, 1, 2, -1}, 3, {"Maker", "Colour", "Height"}, changedRows,
                                           changedCount, update, &progress);
    }

    test::TempBackend backend;
    QList<AtonPartRec> parts;
    QList<qsizetype> changedRows;
    qsizetype changedCount = 0;
    ProgressState progress;
};

TEST_F(SideAttrUpdate, CompareOnlyWritesNothingAndListsEachChangedRowOnce)
{
    ASSERT_TRUE(Run(false));
    EXPECT_EQ(changedRows, (QList<qsizetype>{1, 2}));
    EXPECT_EQ(changedCount, 2);
    EXPECT_FALSE(parts.at(0).Changed) << "a missing sheet column is skipped, a stored Null is no difference";
    EXPECT_TRUE(parts.at(2).Changed);
    EXPECT_EQ(Attrs(1), QStringLiteral("Maker=Acme,Height=NULL"));
    EXPECT_EQ(Attrs(3), QString());
    EXPECT_EQ(progress.Max(), 3);
}

TEST_F(SideAttrUpdate, UpdateWritesEveryValueAndAddsTheMissingRows)
{
    ASSERT_TRUE(Run(true));
    EXPECT_EQ(changedRows, (QList<qsizetype>{1, 2}));
    EXPECT_EQ(Attrs(1), QStringLiteral("Maker=Acme,Height=2mm"));
    EXPECT_EQ(Attrs(2), QStringLiteral("Maker=New,Height=1mm"));
    EXPECT_EQ(Attrs(3), QStringLiteral("MAKER=Z,Height=3mm"));
}

// A part type holding one attribute under two spellings: a sheet column of one of them writes that
// row alone, and the other keeps its value.
TEST_F(SideAttrUpdate, EachSpellingOfOneAttributeIsUpdatedByItsOwnName)
{
    ASSERT_TRUE(backend.Exec(QStringLiteral(
        "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (2, 'MAKER', 'Old marking')")));
    QList<AtonPartRec> rows{Row(2, {Attr("item", "2"), Attr("MAKER", "New marking")})};
    QList<qsizetype> changed;
    qsizetype count = 0;
    ASSERT_TRUE(UpdParttypesSideTblbyPTdata(rows, {0, -1}, 1, {"MAKER"}, changed, count, true));
    EXPECT_EQ(Attrs(2), QStringLiteral("Maker=Old,Height=1mm,MAKER=New marking"));
    EXPECT_EQ(changed, QList<qsizetype>{0});
}

TEST_F(SideAttrUpdate, AFailureLeavesTheBackEndAndTheListsAsTheyWere)
{
    ASSERT_TRUE(test::AddRefusingTrigger(backend.Db(), {QStringLiteral("refuse"), QStringLiteral("INSERT"),
                                                        QStringLiteral("QX_Attributes"), QStringLiteral("refused"), {}}));
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Function 'UpdParttypesSideTblbyPTdata', item 2."));
    EXPECT_FALSE(Run(true));
    EXPECT_EQ(Attrs(1), QStringLiteral("Maker=Acme,Height=NULL"));
    EXPECT_EQ(Attrs(2), QStringLiteral("Maker=Old,Height=1mm"));
    EXPECT_EQ(changedRows, (QList<qsizetype>{1}));
    EXPECT_EQ(changedCount, 1);
    EXPECT_FALSE(parts.at(2).Changed);
}

} // namespace
} // namespace korvane
