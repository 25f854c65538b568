// The Excel template settings of a report: reading the row and storing one column.

#include "reports/basTemplateSettings.h"

#include "ReportDefsFixture.h"
#include "database/SqlHelpers.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Checks ReadTemplateSettings and SetTemplateSetting against the fixture's database, looking both
// at the record a read returns and at what the table holds after a write. Read fetches one
// report's settings by name, and Table dumps the whole preferences table as text, so that a dump
// taken before a refused write can be compared with one taken after it. Tests that need another
// starting state change the tables directly through backend before they read.
class TemplateSettings : public test::ReportDefsFixture {
protected:
    // Sets nothing but the report's name, so the result cannot depend on other fields of the
    // definition.
    static ReportTemplateRec Read(const char* report)
    {
        ReportDefRec def;
        def.ID_SettingName = QLatin1String(report);
        return ReadTemplateSettings(def);
    }
    // Gives one line per row in ID order with the cells joined by '|'. A Null is written as NULL
    // to keep it apart from an empty string. Newlines separate the rows and do not end them, so n
    // rows give n - 1 newlines.
    QString Table() const
    {
        QSqlQuery q(backend.Db());
        EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT * FROM QX_RB_Excel_Prefs_tbl ORDER BY ID")));
        QStringList rows;
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i)
                cells << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            rows << cells.join(QLatin1Char('|'));
        }
        return rows.join(QLatin1Char('\n'));
    }
};

TEST_F(TemplateSettings, NoRowGivesTheEmptyRecord)
{
    EXPECT_EQ(Read("O'Brien"), ReportTemplateRec{});
}

TEST_F(TemplateSettings, NullsAndTheTitlesRowTakingTheHeaderRow)
{
    const ReportTemplateRec tpl = Read("Tpl");
    EXPECT_FALSE(tpl.usetemplate) << "a Null TemplateFile turns the template off";
    EXPECT_TRUE(tpl.TemplateFile.isEmpty());
    EXPECT_EQ(tpl.HeaderRow, 4);
    // The titles row follows the header row here: a HeaderRow of 4 gives 4, and once HeaderRow is
    // Null, as below, it gives 0.
    EXPECT_EQ(tpl.ColTitlesInsertionRow, 4);
    EXPECT_EQ(tpl.FieldInsertionRow, 0);
    EXPECT_EQ(tpl.PartInsertionRow, 0);
    EXPECT_TRUE(tpl.Fields.isEmpty());

    backend.Exec(QStringLiteral("UPDATE QX_RB_Excel_Prefs_tbl SET HeaderRow = NULL WHERE ID_Report = 'Tpl'"));
    EXPECT_EQ(Read("Tpl").ColTitlesInsertionRow, 0);
}

TEST_F(TemplateSettings, AFailureGivesTheEmptyRecord)
{
    // The preferences table itself stays, so it is the lost fields table that must turn the whole
    // result into the empty record, with no half-filled one in between.
    backend.Exec(QStringLiteral("DROP TABLE QX_RB_Excel_Prefs_Fields"));
    EXPECT_EQ(Read("BOM"), ReportTemplateRec{});
}

TEST_F(TemplateSettings, ASettingOfAReportWithoutARowMakesARowThatReadsWhole)
{
    const QString before = Table();
    ASSERT_TRUE(SetTemplateSetting(QStringLiteral("New"), QStringLiteral("usetemplate"), QStringLiteral("True"), true));
    ReportTemplateRec expected;
    expected.usetemplate = true; // every other setting at its default: no file yet, rows 0
    EXPECT_EQ(Read("New"), expected);
    ASSERT_TRUE(SetTemplateSetting(QStringLiteral("new"), QStringLiteral("TemplateFile"), QStringLiteral("/t.xlsx"), false));
    expected.TemplateFile = QStringLiteral("/t.xlsx");
    EXPECT_EQ(Read("New"), expected) << "one row per report, found without regard to case";
    // Two writes add one line: the call for "new" updated the row that the call for "New" had
    // made.
    EXPECT_EQ(Table().count(QLatin1Char('\n')), before.count(QLatin1Char('\n')) + 1);

    ASSERT_TRUE(SetTemplateSetting(QStringLiteral("O'Brien"), QStringLiteral("DateInsCell"), QStringLiteral("2:1"), false));
    EXPECT_EQ(Read("O'Brien").DateInsCell, QStringLiteral("2:1"));
}

TEST_F(TemplateSettings, ValuesAreStoredOrRefused)
{
    struct Case {
        const char* column;
        const char* value;
        bool asBoolean;
        bool stored;
        QVariant expected; // the column's value afterwards
    } const cases[] = {
        {"usetemplate", "True", true, true, 1},      {"usetemplate", "false", true, true, 0},
        {"AutoFormat", "TRUE", true, true, 1},       {"usetemplate", "maybe", true, false, 0},
        {"HeaderRow", "7", false, true, 7},          {"HeaderRow", "x", false, false, 7},
        {"HeaderRow", "7.5", false, false, 7},       {"HeaderRow", "", false, false, 7},
        {"VarNmInsCell", "4:2", false, true, QStringLiteral("4:2")},
        {"NoSuchColumn", "1", false, false, QVariant()}, {"ID", "99", false, false, QVariant()},
        {"ID_Report", "Other", false, false, QVariant()},
        {"HeaderRow = 1; DROP TABLE Parttypes; --", "1", false, false, QVariant()},
    };
    // The cases build on each other, so their order matters. HeaderRow is set to 7 first, and the
    // refused "x", "7.5" and "" must then all leave that 7; "maybe" must leave the 0 stored by
    // "false".
    for (const Case& c : cases) {
        const QString before = Table();
        EXPECT_EQ(SetTemplateSetting(QStringLiteral("O'Brien"), QLatin1String(c.column), QLatin1String(c.value), c.asBoolean),
                  c.stored)
            << c.column << " = " << c.value;
        if (!c.stored)
            EXPECT_EQ(Table(), before) << c.column << " = " << c.value << ": nothing written";
        // An invalid expected value skips the read-back, as for a column that does not exist.
        if (c.expected.isValid())
            EXPECT_EQ(QueryScalar(backend.Db(),
                                  QStringLiteral("SELECT %1 FROM QX_RB_Excel_Prefs_tbl WHERE ID_Report = 'O''Brien'")
                                      .arg(QuoteIdent(QLatin1String(c.column)))),
                      c.expected)
                << c.column << " = " << c.value;
    }
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT count(*) FROM Parttypes")).toInt(), 0);
}

} // namespace
} // namespace korvane
