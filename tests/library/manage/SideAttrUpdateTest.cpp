// The attribute rows of part types brought in line with update-sheet rows.

#include "library/manage/SideAttrUpdate.h"

#include "common/UiServices.h"
#include "database/SqlHelpers.h"
#include "support/RefusingTrigger.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

#include <iostream>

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

// A part type on two sheet rows is compared on the second as the first left it (its rows added and
// values written), and two side names of one attribute each write that one row: what is stored is
// what writing each row as it came stored.
TEST_F(SideAttrUpdate, RowsOfOnePartTypeAndSpellingsOfOneAttributeWriteInSheetOrder)
{
    QList<AtonPartRec> rows{Row(3, {Attr("item", "3"), Attr("Maker", "Z"), Attr("MAKER", "Z2"), Attr("Height", "3mm")}),
                            Row(1, {Attr("item", "1"), Attr("Maker", "Acme"), Attr("MAKER", "A2"), Attr("Height", "2mm")}),
                            Row(3, {Attr("item", "3b"), Attr("Maker", "Y"), Attr("MAKER", "Y"), Attr("Height", "3mm")}),
                            Row(2, {Attr("item", "2"), Attr("Maker", "Old"), Attr("MAKER", "Old"), Attr("Height", "1mm")})};
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update ? "update" : "compare");
        QList<AtonPartRec> parts = rows;
        QList<qsizetype> changed;
        qsizetype count = 0;
        ASSERT_TRUE(UpdParttypesSideTblbyPTdata(parts, {0, 1, 2, 3, -1}, 4, {"Maker", "MAKER", "Height"}, changed, count,
                                                update));
        EXPECT_EQ(changed, (QList<qsizetype>{0, 1, 2}));
        EXPECT_EQ(count, 3);
        EXPECT_EQ(Attrs(1), QLatin1String(update ? "Maker=A2,Height=2mm" : "Maker=Acme,Height=NULL"));
        EXPECT_EQ(Attrs(2), QStringLiteral("Maker=Old,Height=1mm"));
        EXPECT_EQ(Attrs(3), QLatin1String(update ? "Maker=Y,Height=3mm" : ""));
    }
}

TEST_F(SideAttrUpdate, AFailureLeavesTheBackEndAndTheListsAsTheyWere)
{
    // The first value written is item 0's, the first row added item 2's.
    const struct {
        const char* event;
        const char* item;
    } cases[] = {{"INSERT", "item 2."}, {"UPDATE", "item 0."}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.event);
        const test::Refusal trigger{QStringLiteral("refuse_%1").arg(QLatin1String(c.event)).toLower(),
                                            QLatin1String(c.event), QStringLiteral("QX_Attributes"),
                                            QStringLiteral("refused"), {}};
        ASSERT_TRUE(test::AddRefusingTrigger(backend.Db(), trigger));
        test::ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Function 'UpdParttypesSideTblbyPTdata', ") + QLatin1String(c.item));
        EXPECT_FALSE(Run(true));
        EXPECT_EQ(Attrs(1), QStringLiteral("Maker=Acme,Height=NULL"));
        EXPECT_EQ(Attrs(2), QStringLiteral("Maker=Old,Height=1mm"));
        EXPECT_EQ(Attrs(3), QString());
        EXPECT_EQ(changedRows, (QList<qsizetype>{1}));
        EXPECT_EQ(changedCount, 1);
        EXPECT_FALSE(parts.at(2).Changed);
        test::DropRefusingTrigger(backend.Db(), trigger);
    }
}

// On a server the update costs the same round trips for ten times the sheet rows: the part types'
// rows are read a chunk of part types per statement, the values written a chunk per statement and
// the rows added in one COPY, all in the one transaction.
TEST(SideAttrUpdateRoundTrips, TenTimesTheRowsMakeTheSameRoundTrips)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    const int sizes[2] = {100, 1000};
    long long roundTrips[2] = {0, 0};
    qint64 next = 1;
    for (int s = 0; s < 2; ++s) {
        // Each part type holds "Maker" and "Height"; its sheet row changes the maker, keeps the
        // height and adds a colour.
        const qint64 first = next;
        QStringList ptypes, attrs;
        QList<AtonPartRec> parts;
        QList<qsizetype> matched;
        for (int p = 0; p < sizes[s]; ++p, ++next) {
            ptypes << QStringLiteral("(%1, 'P%1')").arg(next);
            attrs << QStringLiteral("(%1, 'Maker', 'Old%1')").arg(next) << QStringLiteral("(%1, 'Height', '%1mm')").arg(next);
            const QByteArray n = QByteArray::number(next);
            parts << Row(next, {Attr("item", n.constData()), Attr("Maker", ("New" + n).constData()),
                                Attr("Height", (n + "mm").constData()), Attr("Colour", ("C" + n).constData())});
            matched << p;
        }
        matched << -1;
        ASSERT_TRUE(backend.ExecScript(QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName) VALUES %1;\n"
                                                      "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue)"
                                                      " VALUES %2;\n")
                                           .arg(ptypes.join(u','), attrs.join(u','))));
        QList<qsizetype> changed;
        qsizetype count = 0;
        bool ok = false;
        roundTrips[s] = test::RoundTripsOf([&] {
            ok = UpdParttypesSideTblbyPTdata(parts, matched, sizes[s], {"Maker", "Height", "Colour"}, changed, count, true);
        });
        ASSERT_TRUE(ok);
        EXPECT_EQ(count, sizes[s]);
        const qint64 last = next - 1;
        EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE ID_Parttype >= :f"),
                              {{QStringLiteral(":f"), first}})
                      .toInt(),
                  3 * sizes[s]);
        EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = :l"
                                                           " AND AttributeName = 'Maker'"),
                              {{QStringLiteral(":l"), last}})
                      .toString(),
                  QStringLiteral("New%1").arg(last));
        EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = :l"
                                                           " AND AttributeName = 'Colour'"),
                              {{QStringLiteral(":l"), last}})
                      .toString(),
                  QStringLiteral("C%1").arg(last));
    }
    std::cout << "[round trips] attribute rows from update-sheet rows: " << roundTrips[0] << " at " << sizes[0]
              << " rows, " << roundTrips[1] << " at " << sizes[1] << std::endl;
    // A COPY of some hundreds of rows has the session's plans made again once (RowBatch.h): one
    // statement more, whatever the rows beyond.
    EXPECT_GE(roundTrips[1], roundTrips[0]);
    EXPECT_LE(roundTrips[1], roundTrips[0] + 1);
}

} // namespace
} // namespace korvane
