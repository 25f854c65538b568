/*
 * Checks how the attribute that holds a part's value is stored for each logic family and found
 * again. Rows of QX_Preferences come in two forms, with the family in SetV or as
 * "family:attribute" in Value, and the tests write them either through the setter or directly. A
 * single lookup goes from the family's row to the default row to the general preference, while the
 * pair list returns the rows together with the default attribute. The last test runs without a
 * database and expects failures as results.
 */
#include "library/formats/AbsValueSettings.h"

#include "database/Preferences.h"
#include "database/SqlHelpers.h"
#include "support/TempBackend.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Each test gets a new fixture object and with it a new temporary back end, so no rows carry over
// from one test to the next.
class AbsValueSettings : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_backend.IsValid()) << m_backend.ErrorText().toStdString(); }

    // Writes the row directly, past SetAbsValAttrForLF, so that a test can make forms such as a
    // null family or "family:attribute" in Value.
    void AddRow(const QVariant& value, const QVariant& family) const
    {
        m_backend.Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, Value, SetV) "
                                      "VALUES ('PrefAttrForAbsValue', :value, :family)"),
                       {{QStringLiteral(":value"), value}, {QStringLiteral(":family"), family}});
    }

    // (SetV, Value) of every row, in row order.
    QStringList Rows() const
    {
        QStringList rows;
        QSqlQuery q(m_backend.Db());
        // Ordering by ID shows whether a row was updated in place or removed and added again,
        // which would move it to the end.
        RunQuery(q, QStringLiteral("SELECT SetV, Value FROM QX_Preferences WHERE Setting = 'PrefAttrForAbsValue' "
                                   "ORDER BY ID"));
        while (q.next())
            rows.append(q.value(0).toString() + u'=' + q.value(1).toString());
        // A null column reads as empty text, so null and empty look alike in this list.
        return rows;
    }

    test::TempBackend m_backend;
};

TEST_F(AbsValueSettings, SetAddsUpdatesAndRemovesAFamilyRow)
{
    ASSERT_TRUE(SetAbsValAttrForLF(QStringLiteral("Capacitance"), QStringLiteral("CAP")));
    ASSERT_TRUE(SetAbsValAttrForLF(QStringLiteral("Resistance"), QStringLiteral("RES")));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("CAP=Capacitance"), QStringLiteral("RES=Resistance")}));

    // "cap" finds the "CAP" row, as the case is ignored. The row keeps its place but takes over
    // the new spelling along with the new attribute.
    ASSERT_TRUE(SetAbsValAttrForLF(QStringLiteral("CValue"), QStringLiteral("cap")));
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("cap=CValue"), QStringLiteral("RES=Resistance")}));

    // An empty attribute removes the family's row. Removing a family that has none, as with IND,
    // succeeds too and changes nothing.
    ASSERT_TRUE(SetAbsValAttrForLF(QString(), QStringLiteral("CAP")));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("RES=Resistance")});
    ASSERT_TRUE(SetAbsValAttrForLF(QString(), QStringLiteral("IND")));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("RES=Resistance")});

    // A family name is a name, not a pattern.
    ASSERT_TRUE(SetAbsValAttrForLF(QStringLiteral("X"), QStringLiteral("R%")));
    // Taken as a pattern, "R%" would have matched RES and overwritten its row. It gets a row of
    // its own instead.
    EXPECT_EQ(Rows(), (QStringList{QStringLiteral("RES=Resistance"), QStringLiteral("R%=X")}));
}

TEST_F(AbsValueSettings, GetFollowsFamilyThenDefaultThenGeneralSetting)
{
    // Starts out true, so the false below must have been written by the call.
    bool found = true;
    EXPECT_EQ(GetAbsValAttrForLF(QStringLiteral("CAP"), found), QString());
    EXPECT_FALSE(found);

    ASSERT_TRUE(SetPrefValue(QStringLiteral("AbsValAttributeNm"), QStringLiteral("PartValue")));
    EXPECT_EQ(GetAbsValAttrForLF(QStringLiteral("CAP"), found), QStringLiteral("PartValue"));
    EXPECT_TRUE(found);

    // Only the second part counts: "DEFAULT:Wert:extra" gives "Wert". From here on the default row
    // hides the general preference.
    AddRow(QStringLiteral("DEFAULT:Wert:extra"), QVariant());
    EXPECT_EQ(GetAbsValAttrForLF(QStringLiteral("CAP"), found), QStringLiteral("Wert"));
    EXPECT_TRUE(found);

    AddRow(QStringLiteral("Capacitance"), QStringLiteral("CAP"));
    EXPECT_EQ(GetAbsValAttrForLF(QStringLiteral("cap"), found), QStringLiteral("Capacitance"));
    EXPECT_TRUE(found);
    // As a pattern, "C_P" would match "CAP" and give "Capacitance". Getting "Wert" shows that the
    // lookup compares for equality and fell through to the default row.
    EXPECT_EQ(GetAbsValAttrForLF(QStringLiteral("C_P"), found), QStringLiteral("Wert"));
}

TEST_F(AbsValueSettings, GetStopsAtADefaultRowWithoutAttribute)
{
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AbsValAttributeNm"), QStringLiteral("PartValue")));
    // Begins with "default" but has no ":" and so no attribute. The search ends at this row with
    // nothing found, although the general preference could have supplied "PartValue".
    AddRow(QStringLiteral("defaults"), QVariant());
    bool found = true;
    EXPECT_EQ(GetAbsValAttrForLF(QStringLiteral("CAP"), found), QString());
    EXPECT_FALSE(found);
}

TEST_F(AbsValueSettings, PairsReadBothRowForms)
{
    // Filled beforehand to show that the call empties the list even when it finds nothing.
    PairTable pairs{{QStringLiteral("stale"), QStringLiteral("stale")}};
    QString defaultAttr;
    DbError err;
    // No rows is also false, but without an error. Callers must look at err to tell an empty table
    // from a failed query. The default attribute is "Value" in that case.
    EXPECT_FALSE(GetAbsValAttrPairs(pairs, defaultAttr, &err));
    EXPECT_FALSE(err.IsSet());
    EXPECT_TRUE(pairs.isEmpty());
    EXPECT_EQ(defaultAttr, QStringLiteral("Value"));

    AddRow(QStringLiteral("Capacitance"), QStringLiteral("CAP"));
    AddRow(QVariant(), QStringLiteral("IND"));
    AddRow(QStringLiteral("RES:Resistance"), QVariant());
    AddRow(QStringLiteral("default:Wert"), QVariant());
    AddRow(QStringLiteral("a:b:c"), QStringLiteral("DIO"));
    ASSERT_TRUE(GetAbsValAttrPairs(pairs, defaultAttr, &err));
    // Five rows give five entries. The IND row, whose value is null, yields no pair, the others
    // move up, and the last entry stays empty, hence the final "=". With a family in SetV the
    // value isn't split, so "a:b:c" stays whole.
    const QStringList expected{QStringLiteral("CAP=Capacitance"), QStringLiteral("RES=Resistance"),
                               QStringLiteral("default=Wert"),   QStringLiteral("DIO=a:b:c"), QStringLiteral("=")};
    QStringList got;
    for (const StringPairRec& p : pairs)
        got.append(p.Name + u'=' + p.Content);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(defaultAttr, QStringLiteral("Wert"));
}

// "default" in another letter case: a family's lookup takes it as the default row (the engine
// compares without case), while the pair list, as the recalculation reads it, takes only
// "default" itself and keeps "Default:<attribute>" as a pair of the family "Default".
TEST_F(AbsValueSettings, ADefaultRowInAnotherLetterCase)
{
    AddRow(QStringLiteral("Default:Wert"), QVariant());
    bool found = false;
    EXPECT_EQ(GetAbsValAttrForLF(QStringLiteral("CAP"), found), QStringLiteral("Wert"));
    EXPECT_TRUE(found);

    PairTable pairs;
    QString defaultAttr;
    DbError err;
    ASSERT_TRUE(GetAbsValAttrPairs(pairs, defaultAttr, &err));
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_EQ(pairs[0].Name, QStringLiteral("Default"));
    EXPECT_EQ(pairs[0].Content, QStringLiteral("Wert"));
    EXPECT_EQ(defaultAttr, QStringLiteral("Value"));
}

// No back end is opened here. The two calls that take a DbError must fill it, while the lookup has
// none to fill and just answers empty and not found.
TEST(AbsValueSettingsWithoutBackend, ADatabaseFailureIsAResult)
{
    PairTable pairs;
    QString defaultAttr;
    DbError err;
    EXPECT_FALSE(GetAbsValAttrPairs(pairs, defaultAttr, &err));
    EXPECT_TRUE(err.IsSet());
    DbError setErr;
    EXPECT_FALSE(SetAbsValAttrForLF(QStringLiteral("A"), QStringLiteral("B"), &setErr));
    EXPECT_TRUE(setErr.IsSet());
    bool found = true;
    EXPECT_EQ(GetAbsValAttrForLF(QStringLiteral("B"), found), QString());
    EXPECT_FALSE(found);
}

} // namespace
} // namespace korvane
