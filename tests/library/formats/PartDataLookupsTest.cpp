/*
 * Tests lookups of part type and decal data against a temporary database, above all which source
 * answers when a value can stand both in a Parttypes column and in a QX_Attributes row. The
 * fixture prepares a back end and a small imported library; a test then bends that data with
 * direct SQL and reads it back through the lookup functions. Most of those get no connection as an
 * argument, so the fixture's back end has to be alive while they run. The last test checks names
 * alone and needs no database.
 */
#include "library/formats/PartDataLookups.h"

#include "database/IgnoredAttributes.h"
#include "library/formats/DecalTables.h"
#include "library/formats/DecalTestSupport.h"
#include "library/formats/ExportTestSupport.h"
#include "support/AttrNamePairs.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::PtypeId;
using test::TempBackend;

// GoogleTest builds a new fixture object for each test, so columns and rows that one test alters
// belong to its own TempBackend object and are not handed on to the next.
class PartDataLookups : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so no lookup runs
        // on a back end that did not open.
        ASSERT_TRUE(m_backend.IsValid()) << m_backend.ErrorText().toStdString();
        // The columns go in first, so the import already runs against a Parttypes table that has
        // them.
        test::AddPromotedColumns(m_backend);
        test::ImportSmallLibrary();
    }

    void AddAttrRow(const QString& ptype, const QString& name, const QVariant& value)
    {
        // The value is bound as a QVariant, so a caller can also store Null, which the tests need
        // to tell apart from an empty text.
        m_backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (:id, :n, :v)"),
                       {{":id", PtypeId(ptype)}, {":n", name}, {":v", value}});
    }

    TempBackend m_backend;
};

// Keeps just the name and the value of each record, in list order. Comparisons through it
// therefore check order and count as well, but say nothing about SourceName.
std::vector<std::pair<std::string, std::string>> Pairs(const QList<NameValueRec>& attrs)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const NameValueRec& a : attrs)
        out.emplace_back(a.Name.toStdString(), a.Value.toStdString());
    return out;
}

using PairList = std::vector<std::pair<std::string, std::string>>;

TEST_F(PartDataLookups, FieldValueReadsOnlyExistingColumnsWithAValue)
{
    // Manufacturer stays an existing column of an existing part type, so the Null alone is the
    // reason for the false expected further down.
    m_backend.Exec(QStringLiteral("UPDATE Parttypes SET Manufacturer = NULL WHERE QX_PTypeName = 'CONN3'"));
    QString value = QStringLiteral("keep");
    EXPECT_TRUE(GetPtypeFieldValue(QStringLiteral("74HC00"), QStringLiteral("Value"), value));
    EXPECT_EQ(value, QStringLiteral("74HC00"));
    // The engine finds a column in any letter case.
    EXPECT_TRUE(GetPtypeFieldValue(QStringLiteral("led-red"), QStringLiteral("value"), value));
    EXPECT_EQ(value, QStringLiteral("RED"));

    // The sentinel is set again because the two reads above changed it. The four failing lookups
    // that follow must leave the output argument as it was.
    value = QStringLiteral("keep");
    EXPECT_FALSE(GetPtypeFieldValue(QStringLiteral("74HC00"), QStringLiteral("NoSuchColumn"), value));
    // A name that carries a bracket and SQL text is treated as one more unknown column: the result
    // is false and the output is untouched.
    EXPECT_FALSE(GetPtypeFieldValue(QStringLiteral("74HC00"), QStringLiteral("Value] FROM Parttypes --"), value));
    EXPECT_FALSE(GetPtypeFieldValue(QStringLiteral("NOPE"), QStringLiteral("Value"), value));
    EXPECT_FALSE(GetPtypeFieldValue(QStringLiteral("CONN3"), QStringLiteral("Manufacturer"), value));
    EXPECT_EQ(value, QStringLiteral("keep"));
    // The letter case is ignored but the whole name must match: "CONN" is merely the beginning of
    // "CONN3" and does not count.
    EXPECT_TRUE(PtypeExists(QStringLiteral("conn3")));
    EXPECT_FALSE(PtypeExists(QStringLiteral("CONN")));
}

TEST_F(PartDataLookups, PartAttrValuesTakeColumnsFirstAndLeaveOutEmptyValues)
{
    DbError err;
    const QList<NameValueRec> res = GetPartAttrValues(
        {"Value", "Tol__ Class", "Manufacturer", "Missing", "Description"}, QStringLiteral("\\RES0805"), &err);
    // Names without a value are no error. Five names go in and three pairs come out, in the order
    // asked, with no placeholder for "Manufacturer" or "Missing".
    EXPECT_FALSE(err.IsSet());
    // The literal is split after \xb1 because a hex escape takes in every hex digit that follows,
    // and the "1" of "1%" would become part of it. The blanks around and inside the description
    // must survive the read.
    EXPECT_EQ(Pairs(res), (PairList{{"Value", "4k7"},
                                    {"Tol__ Class", QString::fromLatin1("\xb1" "1%").toStdString()},
                                    {"Description", "  Thick film  resistor  "}}));

    EXPECT_TRUE(GetPartAttrValues({"Value", "Color"}, QStringLiteral("NOPE")).isEmpty());
    EXPECT_TRUE(GetPartAttrValues({}, QStringLiteral("74HC00")).isEmpty());

    // A column holding "" is a value read: the attribute row of that name is not consulted.
    m_backend.Exec(QStringLiteral("UPDATE Parttypes SET Value = '' WHERE QX_PTypeName = 'CONN3'"));
    AddAttrRow(QStringLiteral("CONN3"), QStringLiteral("Value"), QStringLiteral("from a row"));
    AddAttrRow(QStringLiteral("CONN3"), QStringLiteral("Dash"), QStringLiteral("---"));
    // Both names drop out for different reasons: the "Value" column holds an empty text, which
    // hides the row and is then left out, and the "Dash" row holds "---", which counts as not set.
    EXPECT_TRUE(GetPartAttrValues({"Value", "Dash"}, QStringLiteral("CONN3")).isEmpty());
}

// A given name meets a stored column or row by the one rule of the back end: the letter case of A
// to Z aside and "." as "__", every other letter as it stands.
TEST_F(PartDataLookups, PartAttrValuesMeetNamesAsTheBackEndTellsThemApart)
{
    const QString ptype = QStringLiteral("CONN3");
    for (const test::AttrNamePair& pair : test::AttrNamePairs()) {
        SCOPED_TRACE(pair.what);
        // The expected pair carries the name as it was given, not the stored spelling.
        const PairList found{{pair.given.toStdString(), "held"}};
        // As a row of the part type.
        AddAttrRow(ptype, pair.stored, QStringLiteral("held"));
        DbError err;
        EXPECT_EQ(Pairs(GetPartAttrValues({pair.given}, ptype, &err)), pair.same ? found : PairList{});
        EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
        // The row has to go before the column is tested, otherwise it could answer in place of the
        // column and hide a mismatch.
        ASSERT_TRUE(m_backend.Exec(QStringLiteral("DELETE FROM QX_Attributes WHERE ID_Parttype = :id"),
                                   {{":id", PtypeId(ptype)}}));
        // As a column of Parttypes.
        ASSERT_TRUE(m_backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN %1 TEXT").arg(QuoteIdent(pair.stored))));
        ASSERT_TRUE(m_backend.Exec(QStringLiteral("UPDATE Parttypes SET %1 = 'held' WHERE QX_PTypeName = :n")
                                       .arg(QuoteIdent(pair.stored)),
                                   {{":n", ptype}}));
        EXPECT_EQ(Pairs(GetPartAttrValues({pair.given}, ptype, &err)), pair.same ? found : PairList{});
        EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
    }
}

// A main-table column without a value for the part type, Null (as a move to the main table leaves
// it) or "---" (as the loads write it), is an attribute not set alike: a row of another spelling
// beside it answers only for its own spelling.
TEST_F(PartDataLookups, AColumnHoldingNullOrDashesIsAnAttributeNotSet)
{
    const QString ptype = QStringLiteral("CONN3");
    AddAttrRow(ptype, QStringLiteral("VALUE"), QStringLiteral("from the row"));
    // A default QVariant is bound as Null, so the two rounds cover both forms of an unset column.
    for (const QVariant& notSet : {QVariant(), QVariant(QStringLiteral("---"))}) {
        SCOPED_TRACE(notSet.isNull() ? "Null" : "---");
        ASSERT_TRUE(m_backend.Exec(QStringLiteral("UPDATE Parttypes SET Value = :v WHERE QX_PTypeName = :n"),
                                   {{":v", notSet}, {":n", ptype}}));
        // Neither spelling asked for is the row's "VALUE", so the row stays silent although it
        // differs in letter case alone.
        EXPECT_EQ(Pairs(GetPartAttrValues({"Value", "value"}, ptype)), PairList{});
        EXPECT_EQ(Pairs(GetPartAttrValues({"VALUE"}, ptype)), (PairList{{"VALUE", "from the row"}}));
    }
}

TEST_F(PartDataLookups, PtypeOrAttrValueFallsBackToAttributeRows)
{
    m_backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN `Part Number` VARCHAR(255)"));
    m_backend.Exec(QStringLiteral("UPDATE Parttypes SET `Part Number` = 'column' WHERE QX_PTypeName = '74HC00'"));
    // Column and row of the same name hold different texts, so the result shows which of the two
    // was read.
    AddAttrRow(QStringLiteral("74HC00"), QStringLiteral("Part Number"), QStringLiteral("row"));
    m_backend.Exec(QStringLiteral("UPDATE Parttypes SET Value = '' WHERE QX_PTypeName = 'CONN3'"));
    AddAttrRow(QStringLiteral("CONN3"), QStringLiteral("Value"), QStringLiteral("from a row"));

    // The empty column ends the search before the row "from a row" is reached. QString compares
    // null and empty as equal, so this line does not tell which of them is returned.
    EXPECT_EQ(GetPtypeOrAttrValue(QStringLiteral("CONN3"), QStringLiteral("Value")), QString());
    EXPECT_EQ(GetPtypeOrAttrValue(QStringLiteral("74HC00"), QStringLiteral("Value")), QStringLiteral("74HC00"));
    EXPECT_EQ(GetPtypeOrAttrValue(QStringLiteral("\\RES0805"), QStringLiteral("Tol__ Class")),
              QString::fromLatin1("\xb1" "1%"));
    // A name with a blank is no plain column name: the attribute row answers.
    EXPECT_EQ(GetPtypeOrAttrValue(QStringLiteral("74HC00"), QStringLiteral("Part Number")), QStringLiteral("row"));
    EXPECT_EQ(GetPtypeOrAttrValue(QStringLiteral("74HC00"), QStringLiteral("Nothing")), QString());
    EXPECT_EQ(GetPtypeOrAttrValue(QStringLiteral("NOPE"), QStringLiteral("Value")), QString());

    QString value;
    // A value that no stored part type is expected to have, so an untouched id can be recognised.
    qint64 id = -5;
    // False does not mean that nothing was found: the part type exists, so its id is filled in and
    // can be used to look for an attribute row.
    EXPECT_FALSE(GetPtypeFieldOrID(QStringLiteral("74HC00"), QStringLiteral("Part Number"), value, id));
    EXPECT_EQ(id, PtypeId(QStringLiteral("74HC00")));
    id = -5;
    // With an unknown part type the id stays as it was, whether or not the field name could be a
    // column name.
    EXPECT_FALSE(GetPtypeFieldOrID(QStringLiteral("NOPE"), QStringLiteral("Value"), value, id));
    EXPECT_FALSE(GetPtypeFieldOrID(QStringLiteral("NOPE"), QStringLiteral("1Value"), value, id));
    EXPECT_EQ(id, -5);

    EXPECT_TRUE(GetAttrValueByID(PtypeId(QStringLiteral("74HC00")), QStringLiteral("part number"), value));
    EXPECT_EQ(value, QStringLiteral("row"));
    // A row that exists but holds Null is reported like a missing row.
    AddAttrRow(QStringLiteral("74HC00"), QStringLiteral("NullValue"), QVariant());
    EXPECT_FALSE(GetAttrValueByID(PtypeId(QStringLiteral("74HC00")), QStringLiteral("NullValue"), value));
}

TEST_F(PartDataLookups, DecalLookupsOverALoadedDecalLibrary)
{
    bool duplicates = false;
    // The lookups below depend on the loaded decals, so any other status stops the test here.
    ASSERT_EQ(AddDecalsToDecalTable(test::ReadDecalFixture(), QStringLiteral("DecLib"), {}, true, duplicates, nullptr)
                  .status,
              LibraryLoadStatus::Loaded);
    ASSERT_TRUE(SetIgnoredAttr(QStringLiteral("geometry.*"), QStringLiteral("QX_Global")));

    const qint64 sot = GetDecalIDByName(QStringLiteral("SOT6_M"), QStringLiteral("DecLib"));
    EXPECT_GT(sot, 0);
    // Another letter case and an empty library name still lead to the same decal, while a wrong
    // library name gives 0, the result for not found.
    EXPECT_EQ(GetDecalIDByName(QStringLiteral("sot6_m"), QString()), sot);
    EXPECT_EQ(GetDecalIDByName(QStringLiteral("SOT6_M"), QStringLiteral("Other")), 0);
    EXPECT_EQ(GetDecalIDByName(QStringLiteral("NOPE"), QString()), 0);

    const qint64 empty = GetDecalIDByName(QStringLiteral("EMPTY0"), QString());
    ASSERT_GT(empty, 0);
    // A decal without attributes still yields one pair, "Decal" with an empty value, so callers
    // cannot take an empty list as the sign of that.
    EXPECT_EQ(Pairs(GetDecalAttrsFromDb(adoConn(), {}, empty)), (PairList{{"Decal", ""}}));
    // The name comes back as "Geometry.Height", not in the lower case passed in. The ignored
    // pattern "geometry.*" does not remove it from this lookup.
    EXPECT_EQ(Pairs(GetDecalAttrsFromDb(adoConn(), {"Value", "geometry.height"}, sot)),
              (PairList{{"Geometry.Height", "3"}, {"Decal", ""}}));

    EXPECT_EQ(Pairs(GetDecalAttrsFromQX(QStringLiteral("SOT6_M"), QString(), QString())), (PairList{{"Value", "10 k"}}));
    // The decal can be named by its id in text form instead of by its name, with the same result.
    EXPECT_EQ(Pairs(GetDecalAttrsFromQX(QString(), QString(), QString::number(sot))), (PairList{{"Value", "10 k"}}));
    EXPECT_TRUE(GetDecalAttrsFromQX(QStringLiteral("NOPE"), QString(), QString()).isEmpty());
    DbError err;
    // Text that is not a plain number is refused as an id: no records, and the error is set.
    EXPECT_TRUE(GetDecalAttrsFromQX(QString(), QString(), QStringLiteral("1 OR 1=1"), &err).isEmpty());
    EXPECT_TRUE(err.IsSet());
}

TEST_F(PartDataLookups, LocalAttributes)
{
    EXPECT_TRUE(GetLocalAttrNames().isEmpty());
    m_backend.Exec(QStringLiteral("INSERT INTO QX_Local_attributes (AttributeName) VALUES ('LocalNote'), ('Variant')"));
    const QStringList names = GetLocalAttrNames();
    EXPECT_EQ(names, (QStringList{"LocalNote", "Variant"}));
    // Letter case is ignored, but a longer name such as "Variants" is no match.
    EXPECT_TRUE(IsLocalAttribute(names, QStringLiteral("VARIANT")));
    EXPECT_FALSE(IsLocalAttribute(names, QStringLiteral("Variants")));
    EXPECT_FALSE(IsLocalAttribute({}, QStringLiteral("Variant")));
}

TEST_F(PartDataLookups, ParttypesFieldNamesLeaveOutIdAndHeader)
{
    QStringList all;
    ASSERT_TRUE(ColumnNames(adoConn(), QStringLiteral("Parttypes"), all));
    // The old entry shows that the list is replaced and not appended to.
    QStringList names{"old"};
    ASSERT_TRUE(GetParttypesFieldNames(names));
    QStringList expected = all;
    expected.removeAll(QStringLiteral("QX_ID"));
    expected.removeAll(QStringLiteral("QX_ELECTFIELD"));
    EXPECT_EQ(names, expected);
    // Guards the comparison above: removeAll does nothing for a name that is absent, so the
    // difference of two proves that both columns were really there.
    EXPECT_EQ(names.size(), all.size() - 2);
    EXPECT_TRUE(names.contains(QStringLiteral("Value")));
}

TEST(PartDataLookupNames, LegalFieldNames)
{
    // A dot, an exclamation mark and square brackets make a name illegal, a blank does not. The
    // empty name passes as legal, so a caller that needs a name has to test for that itself.
    const struct {
        const char* name;
        bool legal;
    } cases[] = {
        {"R1.2", false}, {"a!b", false}, {"[x", false}, {"x]", false}, {"Part Number", true}, {"Value", true}, {"", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsLegalFieldName(QString::fromLatin1(c.name)), c.legal) << c.name;
}

} // namespace
} // namespace korvane
