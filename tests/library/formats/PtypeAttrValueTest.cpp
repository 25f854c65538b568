// One attribute value of a part type as the variant checks and the PADS Fields users read it: the
// Parttypes column first, whatever its name looks like, then the QX_Attributes row.

#include "library/formats/PartDataLookups.h"

#include "library/formats/ExportTestSupport.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::PtypeId;

class PtypeAttrValue : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_backend.IsValid()) << m_backend.ErrorText().toStdString();
        test::AddPromotedColumns(m_backend);
        test::ImportSmallLibrary();
        // CONN3's promoted Value holds "", 74HC00's is Null; both have a QX_Attributes row of it.
        m_backend.Exec(QStringLiteral("UPDATE Parttypes SET Value = '' WHERE QX_PTypeName = 'CONN3'"));
        m_backend.Exec(QStringLiteral("UPDATE Parttypes SET Value = NULL WHERE QX_PTypeName = '74HC00'"));
        AddAttrRow(QStringLiteral("CONN3"), QStringLiteral("Value"), QStringLiteral("row of CONN3"));
        AddAttrRow(QStringLiteral("74HC00"), QStringLiteral("Value"), QStringLiteral("row of 74HC00"));
        // A column whose name has a blank, and its attribute row.
        m_backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN `Part Number` VARCHAR(255)"));
        m_backend.Exec(QStringLiteral("UPDATE Parttypes SET `Part Number` = 'PN column' WHERE QX_PTypeName = '74HC00'"));
        AddAttrRow(QStringLiteral("74HC00"), QStringLiteral("Part Number"), QStringLiteral("PN row"));
        AddAttrRow(QStringLiteral("74HC00"), QStringLiteral("Speed Grade"), QStringLiteral("fast"));
        AddAttrRow(QStringLiteral("74HC00"), QStringLiteral("Value] FROM Parttypes --"), QStringLiteral("odd name"));
        AddAttrRow(QStringLiteral("74HC00"), QStringLiteral("NullRow"), QVariant());
    }

    void AddAttrRow(const QString& ptype, const QString& name, const QVariant& value)
    {
        m_backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (:id, :n, :v)"),
                       {{":id", PtypeId(ptype)}, {":n", name}, {":v", value}});
    }

    test::TempBackend m_backend;
};

TEST_F(PtypeAttrValue, ColumnFirstThenAttributeRow)
{
    struct Case {
        const char* ptype;
        const char* attr;
        const char* value;
    } cases[] = {
        {"CONN3", "Value", ""},                            // a column holding "" is the value
        {"74HC00", "Value", "row of 74HC00"},              // a Null column falls back
        {"74HC00", "Part Number", "PN column"},            // a column with a blank in its name
        {"74HC00", "Speed Grade", "fast"},                 // not a column
        {"74HC00", "Value] FROM Parttypes --", "odd name"}, // no SQL of its own, only a name
        {"74HC00", "NullRow", ""},                         // neither has a value
        {"74HC00", "Missing", ""},
        {"NOPE", "Value", ""},                             // no such part type
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetPtypeAttrValue(QString::fromLatin1(c.ptype), QString::fromLatin1(c.attr)), QString::fromLatin1(c.value))
            << c.ptype << " / " << c.attr;
}

TEST_F(PtypeAttrValue, NamesGoInAsGiven)
{
    // A stored "__" name is not turned back into ".", nor "." into "__".
    AddAttrRow(QStringLiteral("CONN3"), QStringLiteral("Tol__ Class"), QStringLiteral("stored form"));
    EXPECT_EQ(GetPtypeAttrValue(QStringLiteral("CONN3"), QStringLiteral("Tol__ Class")), QStringLiteral("stored form"));
    EXPECT_EQ(GetPtypeAttrValue(QStringLiteral("CONN3"), QStringLiteral("Tol. Class")), QString());
}

} // namespace
} // namespace korvane
