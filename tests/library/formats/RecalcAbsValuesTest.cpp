/*
 * Runs the recalculation of QX_Abs_value against temporary back ends and checks the values
 * written, the count returned and the lines added to the messages. Small cases share a fixture
 * whose rows start at 5, so an untouched row can be told from a rewritten one. They cover one
 * family read from a column or from attribute rows, and the whole library steered by rows in
 * QX_Preferences. Two further tests build their own larger back ends, to check batching with
 * rollback on failure and the round trips on a server.
 */
#include "library/formats/RecalcAbsValues.h"

#include "library/formats/AbsValue.h"
#include "library/formats/ExportTestSupport.h"
#include "support/GeneratedPartTypes.h"
#include "support/RefusingTrigger.h"
#include "support/RoundTripCount.h"

#include <QPair>
#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::TempBackend;

// The progress bar as the user sees it: for each restart its maximum and the last value shown.
class BatchProgress : public IProgress {
public:
    // Each call opens a new entry, even when the maximum is unchanged, so two full batches in a
    // row stay two entries.
    void SetMax(int max) override
    {
        m_max = max;
        batches.append({max, 0});
    }
    int Max() const override { return m_max; }
    void SetValue(int value) override
    {
        m_value = value;
        // A value set before the first maximum belongs to no batch, and last() must not be called
        // on an empty list.
        if (!batches.isEmpty())
            batches.last().second = value;
    }
    int Value() const override { return m_value; }
    void SetVisible(bool) override {}
    bool Visible() const override { return true; }

    QList<QPair<int, int>> batches;

private:
    int m_max = 0;
    int m_value = 0;
};

// Seven part types: three RES, three CAP and one TTL. The counts of 3 and 7 expected below follow
// from these rows, so adding one here changes them.
class Recalc : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running against a back end that did
        // not open.
        ASSERT_TRUE(m_backend.IsValid()) << m_backend.ErrorText().toStdString();
        test::AddPromotedColumns(m_backend);
        // name, family, Value column, "Cap" attribute row (absent when "-")
        const struct {
            const char* name;
            const char* family;
            const char* value;
            const char* cap;
        } rows[] = {
            {"R1", "RES", "4k7", "-"},   {"R2", "RES", "10V", "1n"}, {"R3", "RES", nullptr, "-"},
            {"C1", "CAP", "1", "100nF"}, {"C2", "CAP", "2", "bad"},  {"C3", "CAP", "3", nullptr},
            {"U1", "TTL", "74HC00", "-"},
        };
        for (const auto& r : rows) {
            // The starting value 5 is none of the results the tests expect from a calculation; a
            // null pointer in the value column is stored as Null.
            m_backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily, Value, QX_Abs_value) "
                                          "VALUES (:n, :f, :v, 5)"),
                           {{":n", r.name}, {":f", r.family}, {":v", r.value ? QVariant(r.value) : QVariant()}});
            // "-" adds no attribute row at all, while a null pointer adds a row whose value is
            // Null. R1 and C3 cover these two cases.
            if (QString::fromLatin1(r.cap ? r.cap : "") != QStringLiteral("-"))
                m_backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                              "VALUES (:id, 'Cap', :v)"),
                               {{":id", test::PtypeId(r.name)}, {":v", r.cap ? QVariant(r.cap) : QVariant()}});
        }
    }

    static double Value(const char* name)
    {
        return test::Scalar(QStringLiteral("SELECT QX_Abs_value FROM Parttypes WHERE QX_PTypeName = :n"), {{":n", name}})
            .toDouble();
    }

    // Ties the attribute named in `value` to a family for whole-library runs: ("Cap", "CAP") makes
    // CAP read its "Cap" attribute instead of the default one.
    void AddPairRow(const QString& value, const QString& family)
    {
        m_backend.Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, SetV) VALUES ('PrefAttrForAbsValue', :v, :f)"),
                       {{":v", value}, {":f", family}});
    }

    TempBackend m_backend;
};

TEST_F(Recalc, OneFamilyFromAColumn)
{
    QStringList messages{"earlier"};
    DbError err;
    // The count is of part types written, not of values understood: R1 is the only one of the
    // three that yields a number.
    EXPECT_EQ(RecalcAbsValues(false, QStringLiteral("Value"), QStringLiteral("RES"), nullptr, messages, &err), 3);
    EXPECT_FALSE(err.IsSet());
    EXPECT_DOUBLE_EQ(Value("R1"), 4700);
    EXPECT_EQ(Value("R2"), kNoAbsValue);
    EXPECT_EQ(Value("R3"), kNoAbsValue);   // Null: no value, no line
    EXPECT_EQ(Value("C1"), 5);             // another family is left alone
    // New lines are appended, so what the caller already had in the list stays in front.
    EXPECT_EQ(messages, (QStringList{"earlier", "Failed to interpret value in attribute 'Value': contents:'10V"}));
}

TEST_F(Recalc, OneFamilyFromAttributeRows)
{
    QStringList messages;
    // "cap" is no column (the column test is exact), so the attribute rows answer.
    EXPECT_EQ(RecalcAbsValues(false, QStringLiteral("Cap"), QStringLiteral("CAP"), nullptr, messages), 3);
    EXPECT_DOUBLE_EQ(Value("C1"), 1e-7);
    // Unreadable text and a Null both end as kNoAbsValue, but only the unreadable text is
    // reported.
    EXPECT_EQ(Value("C2"), kNoAbsValue);
    EXPECT_EQ(Value("C3"), kNoAbsValue);
    EXPECT_EQ(messages, (QStringList{"bad"}));

    // Cleared because the next run would append to the lines of this one.
    messages.clear();
    EXPECT_EQ(RecalcAbsValues(false, QStringLiteral("Cap"), QStringLiteral("RES"), nullptr, messages), 3);
    EXPECT_EQ(Value("R1"), kNoAbsValue);   // no such attribute: no line
    EXPECT_DOUBLE_EQ(Value("R2"), 1e-9);
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Recalc, WholeLibraryWithoutFamilyRowsUsesTheGeneralSetting)
{
    m_backend.Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('AbsValAttributeNm', 'Cap')"));
    QStringList messages;
    // With the first argument true the attribute and family arguments have no effect; had
    // "ignored" been used as the family, no part type would match and the count would not be 7.
    EXPECT_EQ(RecalcAbsValues(true, QStringLiteral("ignored"), QStringLiteral("ignored"), nullptr, messages), 7);
    EXPECT_DOUBLE_EQ(Value("C1"), 1e-7);
    EXPECT_DOUBLE_EQ(Value("R2"), 1e-9);
    EXPECT_EQ(Value("U1"), kNoAbsValue);
    EXPECT_EQ(messages, (QStringList{"C2 Attribute:'Cap': 'bad'."}));
}

TEST_F(Recalc, WholeLibraryTakesTheDefaultThenEachFamily)
{
    AddPairRow(QStringLiteral("Cap"), QStringLiteral("CAP"));
    QStringList messages;
    // "Value" (no "default:" row) for RES and TTL: 4 written; then CAP's own 3.
    EXPECT_EQ(RecalcAbsValues(true, QString(), QString(), nullptr, messages), 7);
    EXPECT_DOUBLE_EQ(Value("R1"), 4700);
    // 1e-7 comes from "100nF" in the attribute row; the Value column holds 1, so this shows that
    // the family's own attribute decides.
    EXPECT_DOUBLE_EQ(Value("C1"), 1e-7);
    // The lines of the default attribute come first, then those of the family with its own pair.
    EXPECT_EQ(messages, (QStringList{"R2, Attribute 'Value': '10V", "U1, Attribute 'Value': '74HC00", "bad"}));

    // A "default:" row names the default attribute.
    m_backend.Exec(QStringLiteral("DELETE FROM QX_Preferences"));
    AddPairRow(QStringLiteral("default:Cap"), QString());
    AddPairRow(QStringLiteral("Value"), QStringLiteral("CAP"));
    messages.clear();
    // The pair ("default", "Cap") is a family of its own with no part types.
    EXPECT_EQ(RecalcAbsValues(true, QString(), QString(), nullptr, messages), 7);
    // R1 has no "Cap" row, so the 4700 of the first run is replaced by kNoAbsValue rather than
    // left standing.
    EXPECT_EQ(Value("R1"), kNoAbsValue);
    EXPECT_DOUBLE_EQ(Value("C2"), 2);
    // No line is due: R2's "1n" is readable, the other RES and TTL part types have no "Cap" row,
    // and CAP's column values 1, 2 and 3 are plain numbers.
    EXPECT_EQ(messages, (QStringList{}));
}

TEST_F(Recalc, DuplicatesOfTheDefaultAttributeAreRemoved)
{
    AddPairRow(QStringLiteral("value"), QStringLiteral("RES"));
    AddPairRow(QStringLiteral("VALUE"), QStringLiteral("IND"));
    AddPairRow(QStringLiteral("Cap"), QStringLiteral("CAP"));
    // Without a "default:" row the default attribute is "Value". The pairs for RES and IND name it
    // in other letter case and go; CAP's pair names another attribute and stays.
    RemoveDupAbsValAttrnms();
    QSqlQuery q(adoConn());
    ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT SetV FROM QX_Preferences WHERE Setting = 'PrefAttrForAbsValue'")));
    QStringList left;
    while (q.next())
        left << q.value(0).toString();
    EXPECT_EQ(left, (QStringList{"CAP"}));
}

TEST(RecalcBatches, ManyPartTypesAreWalkedInBatchesInOneWrite)
{
    TempBackend backend;
    ASSERT_TRUE(backend.IsValid());
    test::AddPromotedColumns(backend);
    // Makes P1 to P4500 with the values "1k" to "4500k". The starting value 1 cannot be a result,
    // since the smallest is 1000.
    backend.Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 4500) "
                                "INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily, Value, QX_Abs_value) "
                                "SELECT 'P' || i, 'RES', i || 'k', 1 FROM n"));

    // A failure in the second batch leaves every value as it was.
    const test::Refusal failSecondBatch{"fail_second_batch", "UPDATE OF QX_Abs_value", "Parttypes",
                                        "refused by the test", "QX_ID", 2500};
    test::AddRefusingTrigger(backend.Db(), failSecondBatch);
    QStringList messages{"kept"};
    DbError err;
    EXPECT_EQ(RecalcAbsValues(true, QString(), QString(), nullptr, messages, &err), 0);
    EXPECT_TRUE(err.IsSet());
    EXPECT_TRUE(err.description.contains(QStringLiteral("refused by the test")));
    EXPECT_EQ(messages, (QStringList{"kept"}));
    // The first batch had passed before the refusal, so finding 1 in all 4500 rows shows that its
    // updates were rolled back too.
    EXPECT_EQ(test::Scalar(QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_Abs_value = 1")).toInt(), 4500);

    test::DropRefusingTrigger(backend.Db(), failSecondBatch);
    BatchProgress progress;
    // The error of the refused run is still set and would spoil the check after the next one.
    err = DbError();
    EXPECT_EQ(RecalcAbsValues(false, QStringLiteral("Value"), QStringLiteral("RES"), &progress, messages, &err), 4500);
    EXPECT_FALSE(err.IsSet());
    // 4500 part types make batches of 2000, 2000 and 500, and the bar reaches its maximum in each.
    EXPECT_EQ(progress.batches, (QList<QPair<int, int>>{{2000, 2000}, {2000, 2000}, {500, 500}}));
    EXPECT_DOUBLE_EQ(test::Scalar(QStringLiteral("SELECT QX_Abs_value FROM Parttypes WHERE QX_PTypeName = 'P4500'"))
                         .toDouble(),
                     4.5e6);
}

// On a server the recalculation costs a few statements per batch, whatever the number of part
// types it reads and writes: through a relay its round trips are the same for ten times the part
// types of a family, read from their attribute rows or from a column.
TEST(RecalcRoundTrips, TenTimesThePartTypesMakeTheSameRoundTrips)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    test::AddPromotedColumns(backend);
    const int sizes[2] = {100, 1000};
    for (const bool fromColumn : {false, true}) {
        SCOPED_TRACE(fromColumn ? "from the column" : "from the attribute rows");
        long long roundTrips[2] = {0, 0};
        for (int s = 0; s < 2; ++s) {
            // The size and the source are part of the family name, as in F100A or F1000C, so each
            // run handles only its own part types although the earlier ones remain in the table.
            const QString family = QStringLiteral("F%1%2").arg(sizes[s]).arg(fromColumn ? "C" : "A");
            ASSERT_TRUE(test::AddPartTypes(QStringLiteral("L"), family + u'-', sizes[s], {QStringLiteral("Cap")}, family));
            ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET Value = QX_PTypeName WHERE QX_LogicFamily = :f"),
                                     {{QStringLiteral(":f"), family}}));
            QStringList messages;
            int count = 0;
            // Only the recalculation is inside the counted call; the inserts and the update that
            // prepare the rows stay out.
            roundTrips[s] = test::RoundTripsOf([&] {
                count = RecalcAbsValues(false, fromColumn ? QStringLiteral("Value") : QStringLiteral("Cap"), family,
                                        nullptr, messages);
            });
            EXPECT_EQ(count, sizes[s]);
            // "<i>k" from the attribute rows; the part-type names in the column are no values.
            EXPECT_EQ(messages.size(), fromColumn ? sizes[s] : 0);
            EXPECT_DOUBLE_EQ(test::Scalar(QStringLiteral("SELECT QX_Abs_value FROM Parttypes WHERE QX_PTypeName = :n"),
                                          {{":n", family + QStringLiteral("-7")}})
                                 .toDouble(),
                             fromColumn ? kNoAbsValue : 7000.0);
        }
        std::cout << "[round trips] absolute values " << (fromColumn ? "from a column" : "from attribute rows") << ": "
                  << roundTrips[0] << " at " << sizes[0] << ", " << roundTrips[1] << " at " << sizes[1] << std::endl;
        // Both sizes fit into one batch of 2000, so the counts must be equal, not merely close.
        EXPECT_EQ(roundTrips[1], roundTrips[0]);
    }
}

} // namespace
} // namespace korvane
