/*
 * Checks how a part type's attributes are gathered from promoted columns of Parttypes and from
 * rows of QX_Attributes, first as filtered name and value pairs and then for writing to a file.
 * The fixture stores one part type whose columns and rows differ in how the filters and the
 * millimetre conversion treat them, and the tests compare the joined result as one string, so
 * order counts as well as content. Tests that depend on the decimal mark change the default locale
 * of the whole process and put it back.
 */
#include "library/formats/PtypeExport.h"

#include "database/IgnoredAttributes.h"
#include "library/formats/ExportTestSupport.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::Joined;
using test::TempBackend;

// One part type with promoted columns and attribute rows of every kind the filters tell apart.
class AttrsFromQX : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_backend.IsValid()) << m_backend.ErrorText().toStdString();
        test::AddPromotedColumns(m_backend);
        m_backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Pitch__Row VARCHAR(255)"));
        // Value holds a metric text to convert, while '---' and Null are the two column contents
        // that must yield no attribute.
        m_backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_ELECTFIELD, Value, Manufacturer, Pitch__Row) "
                                      "VALUES ('P1', '0 0 0 0 0', '2.54mm', '---', NULL)"));
        m_id = test::PtypeId(QStringLiteral("P1"));
        // Tol__Class comes back as Tol.Class, since a double underscore in a stored name stands
        // for a dot. Pad and Code end in mm without a number before it, so they must survive the
        // conversion unchanged.
        m_backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES "
                                      "(:id, 'Tol__Class', '5%'), (:id, 'Height', '2.54mm'), (:id, 'Pad', 'mm'), "
                                      "(:id, 'Code', 'abcmm'), (:id, 'Rules_Height', 'x'), (:id, 'LocalNote', 'n'), "
                                      "(:id, 'Empty', NULL)"),
                       {{":id", m_id}});
        // The pattern and the local name below are in lower case while the stored names are not,
        // so both filters must match without regard to case.
        ASSERT_TRUE(SetIgnoredAttr(QStringLiteral("rules*"), QStringLiteral("QX_Global")));
        m_backend.Exec(QStringLiteral("INSERT INTO QX_Local_attributes (AttributeName) VALUES ('localnote')"));
    }

    TempBackend m_backend;
    qint64 m_id = 0;
};

TEST_F(AttrsFromQX, FiltersAndConversions)
{
    const QStringList columns{"Value", "Manufacturer", "Pitch.Row"};
    // Column values follow the attribute rows. The mm flag governs the rows only: in the plain
    // case Height stays 2.54mm although the Value column already comes out as 2.54.
    const struct {
        const char* what;
        bool mm;
        QStringList columns;
        QStringList filter;
        bool includeIgnored;
        bool skipLocal;
        const char* expected;
    } cases[] = {
        {"plain", false, columns, {}, false, false,
         "Tol.Class=5%; Height=2.54mm; Pad=mm; Code=abcmm; LocalNote=n; Empty=; Value=2.54"},
        {"mm flag", true, {}, {}, false, false, "Tol.Class=5%; Height=2.54; Pad=mm; Code=abcmm; LocalNote=n; Empty="},
        {"ignored included", false, {}, {}, true, false,
         "Tol.Class=5%; Height=2.54mm; Pad=mm; Code=abcmm; Rules_Height=x; LocalNote=n; Empty="},
        {"locals skipped", false, {"Value"}, {}, false, true,
         "Tol.Class=5%; Height=2.54mm; Pad=mm; Code=abcmm; Empty=; Value=2.54"},
        {"name filter in other case keeps table order", false, columns, {"VALUE", "code", "tol__class"}, false, false,
         "Tol.Class=5%; Code=abcmm; Value=2.54"},
        {"filter holds only a column", false, columns, {"manufacturer"}, false, false, ""},
    };
    for (const auto& c : cases) {
        DbError err;
        const QList<NameValueRec> attrs = GetAttrsFromQX(m_id, c.mm, c.columns, c.filter, c.includeIgnored, c.skipLocal, &err);
        EXPECT_FALSE(err.IsSet()) << c.what;
        EXPECT_EQ(Joined(attrs).toStdString(), c.expected) << c.what;
        // Read for a list of part types, with a key that has no row: the same, and nothing for it.
        QHash<qint64, QList<NameValueRec>> listed;
        // The list form must still enter the key without a row, with an empty list, so a caller
        // can look up every key it asked for.
        ASSERT_TRUE(GetAttrsFromQX(QList<qint64>{999999, m_id}, c.mm, c.columns, c.filter, c.includeIgnored, c.skipLocal,
                                   listed, &err))
            << c.what;
        EXPECT_EQ(Joined(listed.value(m_id)).toStdString(), c.expected) << c.what;
        EXPECT_TRUE(listed.contains(999999) && listed.value(999999).isEmpty()) << c.what;
    }

    DbError err;
    // An unknown column fails the whole read: no attribute rows are returned either, and both
    // forms report the same error text.
    EXPECT_TRUE(GetAttrsFromQX(m_id, false, {"NoSuchColumn"}, {}, false, false, &err).isEmpty());
    EXPECT_TRUE(err.IsSet());
    QHash<qint64, QList<NameValueRec>> listed;
    DbError listErr;
    EXPECT_FALSE(GetAttrsFromQX(QList<qint64>{m_id}, false, {"NoSuchColumn"}, {}, false, false, listed, &listErr));
    EXPECT_EQ(listErr.description, err.description);
}

TEST_F(AttrsFromQX, MillimetresAreWrittenWithTheLocaleMark)
{
    const QLocale before;
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const QString converted = Joined(GetAttrsFromQX(m_id, true, {"Value"}, {"Height", "Value"}, false, false));
    // Restored before the checks, because the default locale is shared by the tests that run later
    // in this process.
    QLocale::setDefault(before);
    EXPECT_EQ(converted, QStringLiteral("Height=2,54; Value=2,54"));
    EXPECT_EQ(ConvertMmValue(QStringLiteral("-1mm")), QStringLiteral("-1mm"));
    EXPECT_EQ(ConvertMmValue(QStringLiteral("2.54MM")), QStringLiteral("2.54MM"));
}

TEST(ConvertMmValue, OnlyANumberBeforeLowerCaseMm)
{
    const QLocale before;
    // The C locale fixes the decimal mark as a dot, so the expected texts don't depend on the
    // machine's settings.
    QLocale::setDefault(QLocale::c());
    const struct {
        const char* value;
        const char* converted;
    } cases[] = {
        {"2.54mm", "2.54"},
        {"10mm", "10"},
        {"0mm", "0"},
        // Not metric: upper case, the two letters alone, a trailing blank, no number, a negative one.
        {"2.54MM", "2.54MM"},
        {"2.54Mm", "2.54Mm"},
        {"mm", "mm"},
        {"2.54 mm ", "2.54 mm "},
        {"abcmm", "abcmm"},
        {"-1mm", "-1mm"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ConvertMmValue(QString::fromUtf8(c.value)).toStdString(), c.converted) << c.value;
    QLocale::setDefault(before);
}

// A column that says the part type has no such attribute ("---", or Null where a move to the main
// table left it) gives no attribute; an empty text is an attribute with an empty value, and so is
// a Null attribute row.
TEST_F(AttrsFromQX, AttributesForAFileLeaveOutColumnsWithoutTheAttributeAndKeepEmptyOnes)
{
    m_backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Note VARCHAR(255)"));
    m_backend.Exec(QStringLiteral("UPDATE Parttypes SET Note = '' WHERE QX_ID = :id"), {{":id", m_id}});
    // Here the columns come first, in the order asked for, and values stay as stored: Value keeps
    // its mm, and ignored and local attributes are included.
    const QList<NameValueRec> attrs = GetPtypeAttrsForAscii(m_id, {"Value", "Manufacturer", "Pitch__Row", "Note"});
    EXPECT_EQ(Joined(attrs), QStringLiteral("Value=2.54mm; Note=; Tol.Class=5%; Height=2.54mm; Pad=mm; Code=abcmm; "
                                            "Rules_Height=x; LocalNote=n; Empty="));
    // Without columns, the seven attribute rows from SetUp remain, the Null one among them.
    EXPECT_EQ(GetPtypeAttrsForAscii(m_id, {}).size(), 7);
}

} // namespace
} // namespace korvane
