// Reading whole report definitions from the back end.

#include "reports/basReportDefs.h"

#include "ReportDefsFixture.h"
#include "support/ScriptedMessageBox.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Checks that a report's rows, spread over several tables, are read into one ReportDefRec, and
// what comes back when some of them are absent, Null or unreadable. Most tests read a seeded
// report or add rows of their own and compare the record. There are two whole readers, one for
// running a report and a more lenient one for editing, while the readers for options and merge
// attributes fill a record whose name is already set. The record alone doesn't tell a failed read
// from a report that isn't there; DbError does.
class ReportDefs : public test::ReportDefsFixture {};

// Takes the ID first so that the lists below read like table rows. The record's own order is
// attribute, header, source table, ID; as these are filled by position, a swap of the three texts
// would still compile.
ReportColumnRec Column(qint64 id, const char* attribute, const char* header, const char* table)
{
    return {QLatin1String(attribute), QLatin1String(header), QLatin1String(table), id};
}

TEST_F(ReportDefs, ASeededReportReadsIntoTheExactRecord)
{
    const ReportDefRec def = ReadReportDefinition(QStringLiteral("BOM"));

    // Columns in Order, each with its row ID and the table its source word resolves to.
    const QList<ReportColumnRec> columns{
        Column(12, "QX_PTypeName", "Part type", "Parttypes"),
        Column(14, "Value", "Value", "QX_Attributes"),
        Column(13, "Tolerance", "Tol", "Parttypes"),
        Column(11, "RefDes", "Ref", "QX_MG_parts_table"),
        Column(15, "qx_ptypename", "lower", "QX_Attributes"),
        Column(16, "Position number", "Position number", ""),
        Column(18, "QX_DECAL", "Decal", "Parttypes"),
        Column(17, "Price", "Price", "LnkDirect"),
    };
    EXPECT_EQ(def.Columns, columns);
    EXPECT_EQ(def.ColumnCount(), 8);

    // The expected record is built in full and compared as a whole, so a field the reader fills
    // without being asked fails the test just like one it forgets.
    ReportDefRec expected;
    expected.ID_SettingName = QStringLiteral("BOM");
    expected.Description = QStringLiteral("Bill of materials");
    expected.JobFileName = expected.Date = expected.AttributeHeaders = true;
    expected.Tabbed = false;
    expected.Delimiter = QStringLiteral(";");
    expected.DirectToExcel = true;
    expected.OutputFilename = QStringLiteral("bom.txt");
    expected.ReportExt = QStringLiteral(".txt");
    expected.UseFilename = true;
    expected.idx1 = QStringLiteral("i1");
    expected.idx2 = QStringLiteral("i2");
    expected.source_table1 = QStringLiteral("src1");
    expected.source_table2 = QStringLiteral("src2");
    expected.Columns = columns;
    expected.ProjectName1 = QStringLiteral("Proj");
    expected.LinkID = 42;
    expected.CollectByPartCode = true;
    expected.RefdesDelim = QStringLiteral("\", \"");
    expected.InclFields = expected.InclRev = true;
    // Merge attributes use the column record but carry just a name; header, table and ID stay
    // empty.
    for (const char* name : {"First", "Second", "Third"})
        expected.MergeAttrs << ReportColumnRec{QLatin1String(name), {}, {}, 0};
    expected.MergeAttrDelim = QStringLiteral("/");
    // A reference, so the lines below write into the expected record itself. The fields Zeta and
    // Alpha are not in alphabetical order, which shows that the stored order is kept.
    ReportTemplateRec& t = expected.Template;
    t.usetemplate = true;
    t.TemplateFile = QStringLiteral("/tpl/bom.xlsx");
    t.Fields = QStringList{QStringLiteral("Zeta"), QStringLiteral("Alpha")};
    t.PrintEnd = t.AutoFormat = t.InsertRows = true;
    t.HeaderRow = 6;
    t.StartRow = 2;
    t.FieldInsertionRow = 3;
    t.ColTitlesInsertionRow = 7;
    t.PartInsertionRow = 8;
    t.DateInsCell = QStringLiteral("2:1");
    t.RevInsCell = QStringLiteral("3:1");
    t.ProjNmInsCell = QStringLiteral("1:1");
    t.VarNmInsCell = QStringLiteral("4:1");
    t.VarRevInsCell = QStringLiteral("5:1");
    t.AddlRows = 9;
    // The run fields (ProjectRev, VariantName, VariantRev, PrintRevisionHistory, ProjectID) stay empty.
    EXPECT_EQ(def, expected);
}

// The record takes its name from the row and not from the argument, so asking for "bom" gives
// "BOM". Callers can pass a name with an apostrophe as it is; the columns and the options of
// O'Brien are both found by it.
TEST_F(ReportDefs, NamesMatchWithoutCaseAndApostrophesNeedNothing)
{
    const ReportDefRec lower = ReadReportDefinition(QStringLiteral("bom"));
    EXPECT_EQ(lower.ID_SettingName, QStringLiteral("BOM")) << "the name as stored";
    EXPECT_EQ(lower.ColumnCount(), 8);

    const ReportDefRec obrien = ReadReportDefinition(QStringLiteral("O'Brien"));
    EXPECT_EQ(obrien.ID_SettingName, QStringLiteral("O'Brien"));
    ASSERT_EQ(obrien.ColumnCount(), 1);
    EXPECT_EQ(obrien.Columns[0].Attribute, QStringLiteral("Manufacturer's code"));
    EXPECT_EQ(obrien.Columns[0].SourceTable, QStringLiteral("QX_Attributes"));
    EXPECT_EQ(obrien.ReportExt, QStringLiteral(".o'b"));
}

// The same stored report gives two results: the run reader treats a report without columns as no
// definition, while the edit reader returns it with options, merge attributes and template, so
// that a newly created report can be opened and given its first column.
TEST_F(ReportDefs, AReportWithoutColumnsIsNoDefinitionForARunButReadsWholeForEditing)
{
    EXPECT_EQ(ReadReportDefinition(QStringLiteral("Empty")), ReportDefRec{});

    const ReportDefRec edit = readReportDefinitionForEdit(QStringLiteral("Empty"));
    EXPECT_EQ(edit.ID_SettingName, QStringLiteral("Empty"));
    EXPECT_EQ(edit.Description, QStringLiteral("New one"));
    EXPECT_TRUE(edit.DirectToExcel && edit.Tabbed && edit.Date);
    EXPECT_FALSE(edit.JobFileName);
    EXPECT_TRUE(edit.Columns.isEmpty());
    EXPECT_EQ(edit.ReportExt, QStringLiteral(".bom"));
    EXPECT_FALSE(edit.UseFilename);
    // The seeded delimiter here is what a report gets without a stored one, as the options test
    // below shows for an absent row.
    EXPECT_EQ(edit.RefdesDelim, QStringLiteral("\" \""));
    ASSERT_EQ(edit.MergeAttrCount(), 1);
    EXPECT_EQ(edit.MergeAttrs[0].Attribute, QStringLiteral("Mfr"));
    EXPECT_TRUE(edit.Template.usetemplate);
    EXPECT_EQ(edit.Template.TemplateFile, QStringLiteral("/tpl/e.xlsx"));
    EXPECT_EQ(edit.Template.PartInsertionRow, 12);

    // With columns the two readers agree; without a names row both give the empty record.
    EXPECT_EQ(readReportDefinitionForEdit(QStringLiteral("BOM")), ReadReportDefinition(QStringLiteral("BOM")));
    EXPECT_EQ(readReportDefinitionForEdit(QStringLiteral("Nothing")), ReportDefRec{});
}

// Column rows alone don't make a report. Both readers give the empty record, and the error stays
// unset because finding no names row is a normal outcome and not a database failure.
TEST_F(ReportDefs, ColumnRowsWithoutANamesRowReadAsNoDefinition)
{
    backend.Exec(QStringLiteral("INSERT INTO QX_ReportData (ID_SettingName, Attribute, Header, \"Order\") "
                                "VALUES ('Orphan', 'RefDes', 'Ref', 0)"));
    DbError err;
    EXPECT_EQ(ReadReportDefinition(QStringLiteral("Orphan"), &err), ReportDefRec{});
    EXPECT_FALSE(err.IsSet());
    EXPECT_EQ(readReportDefinitionForEdit(QStringLiteral("Orphan")), ReportDefRec{});
}

// The rebuilt tables accept Null everywhere except in the column ID. Only the name and the date
// are filled in the names row, so the other flags are read from Null and must come out false. In
// the column row the Null attribute and header become empty text, while the source word still
// resolves.
TEST_F(ReportDefs, NullsWhereAValueIsRequiredReadAsFalseOrEmpty)
{
    // Rows written by older programs: the table of this schema refuses these Nulls, so the old
    // layout is put back for the test.
    backend.Exec(QStringLiteral("DROP TABLE QX_ReportNames"));
    backend.Exec(QStringLiteral("DROP TABLE QX_ReportData"));
    backend.Exec(QStringLiteral("CREATE TABLE QX_ReportNames (ID_SettingName TEXT, Description TEXT, OutputFilename TEXT, "
                                "DirectToExcel INTEGER, Delimiter TEXT, Tabbed INTEGER, JobFileName INTEGER, \"Date\" INTEGER, "
                                "AttributeHeaders INTEGER, InclFields INTEGER, InclRev INTEGER, IncludeNI INTEGER, "
                                "CollectByPartCode INTEGER, LinkID INTEGER, source_table1 TEXT, source_table2 TEXT, "
                                "idx1 TEXT, idx2 TEXT, ProjectName1 TEXT)"));
    backend.Exec(QStringLiteral("CREATE TABLE QX_ReportData (ID INTEGER PRIMARY KEY, ID_SettingName TEXT, Attribute TEXT, "
                                "SourceTable TEXT, Header TEXT, \"Order\" INTEGER)"));
    backend.Exec(QStringLiteral("INSERT INTO QX_ReportNames (ID_SettingName, \"Date\") VALUES ('Old', 1)"));
    backend.Exec(QStringLiteral("INSERT INTO QX_ReportData (ID, ID_SettingName, Attribute, SourceTable, Header, \"Order\") "
                                "VALUES (3, 'Old', NULL, 'Design', NULL, 0)"));
    const ReportDefRec def = ReadReportDefinition(QStringLiteral("Old"));
    EXPECT_EQ(def.ID_SettingName, QStringLiteral("Old"));
    EXPECT_TRUE(def.Date);
    EXPECT_FALSE(def.Tabbed || def.DirectToExcel || def.CollectByPartCode || def.IncludeNI);
    EXPECT_EQ(def.Columns, (QList<ReportColumnRec>{Column(3, "", "", "QX_MG_parts_table")}));

    // The column row for "Old" is still there, but a Null name equals nothing in SQL, so the names
    // row is no longer found.
    backend.Exec(QStringLiteral("UPDATE QX_ReportNames SET ID_SettingName = NULL"));
    EXPECT_EQ(ReadReportDefinition(QStringLiteral("Old")), ReportDefRec{}) << "no names row for the name";
}

// Only the exact word "Library" depends on the attribute: a column of the part types gives
// Parttypes, anything else QX_Attributes. "Design" has one fixed table. Other words pass through
// unchanged, including "library" and "design" in lower case, so both the word and the attribute
// are compared with their letter case.
TEST_F(ReportDefs, ResolvingLibraryAgainstThePartTypeColumns)
{
    struct Case {
        const char* attribute;
        const char* word;
        const char* table;
    } const cases[] = {
        {"QX_PTypeName", "Library", "Parttypes"},   {"Tolerance", "Library", "Parttypes"},
        {"qx_ptypename", "Library", "QX_Attributes"}, {"Value", "Library", "QX_Attributes"},
        {"RefDes", "Design", "QX_MG_parts_table"},  {"QX_PTypeName", "library", "library"},
        {"x", "design", "design"},                  {"Price", "LnkDirect", "LnkDirect"},
        {"QX_DECAL", "Parttypes", "Parttypes"},     {"x", "QX_Attributes", "QX_Attributes"},
    };
    for (const Case& c : cases) {
        // Only the attribute is filled in, which shows that the result rests on it and the word
        // passed beside it.
        const ReportColumnRec column{QLatin1String(c.attribute), {}, {}, 0};
        EXPECT_EQ(ResolveSourceTable(column, QLatin1String(c.word)), QLatin1String(c.table))
            << c.attribute << " / " << c.word;
    }
}

// An absent or Null RefdesDelim gives the default of a blank between quotes, whereas a stored
// empty string is respected as a choice. UseFilename accepts "True" in any letter case and takes
// other text as false. The option name itself must match exactly, so "reportext" is ignored.
TEST_F(ReportDefs, OptionsAreReadEachOnItsOwn)
{
    struct Case {
        const char* what;
        const char* rows; // option rows of report "R"
        const char* refdesDelim;
        const char* ext;
        bool useFilename;
    } const cases[] = {
        {"no option rows", "", "\" \"", "", false},
        {"a Null RefdesDelim", "('R','RefdesDelim',NULL),('R','ReportExt','.csv'),('R','UseFilename','True')", "\" \"",
         ".csv", true},
        {"UseFilename neither True nor False", "('R','UseFilename','yes')", "\" \"", "", false},
        {"UseFilename in other letter case", "('R','UseFilename','TRUE')", "\" \"", "", true},
        {"an empty RefdesDelim stays empty", "('R','RefdesDelim','')", "", "", false},
        {"the option name compares exactly", "('R','reportext','.x')", "\" \"", "", false},
        {"another report's rows", "('S','ReportExt','.x'),('S','UseFilename','True')", "\" \"", "", false},
    };
    for (const Case& c : cases) {
        // Clears both names, since one case writes rows for "S"; a row left over from an earlier
        // case would answer for an option that a later case expects to be absent.
        backend.Exec(QStringLiteral("DELETE FROM QX_Preferences WHERE Setting IN ('R', 'S')"));
        // Without rows the statement would end after VALUES, which is not valid SQL.
        if (*c.rows)
            backend.Exec(QStringLiteral("INSERT INTO QX_Preferences (Setting, SetV, Value) VALUES ") +
                         QLatin1String(c.rows));
        ReportDefRec def;
        def.ID_SettingName = QStringLiteral("R");
        // Starts as true so that an expected false proves the reader resets the field. A record
        // that began as false would pass even if the field were left untouched.
        def.UseFilename = true;
        ReadReportOptions(def);
        EXPECT_EQ(def.RefdesDelim, QLatin1String(c.refdesDelim)) << c.what;
        EXPECT_EQ(def.ReportExt, QLatin1String(c.ext)) << c.what;
        EXPECT_EQ(def.UseFilename, c.useFilename) << c.what;
    }
}

TEST_F(ReportDefs, MergeAttributesInMOrderAndNoneWithoutRows)
{
    ReportDefRec def;
    // The rows are stored under "BOM", so the lookup by report name ignores letter case here too.
    def.ID_SettingName = QStringLiteral("bom");
    GetMergeAttrsPrefs(def);
    ASSERT_EQ(def.MergeAttrCount(), 3);
    EXPECT_EQ(def.MergeAttrs[0].Attribute, QStringLiteral("First"));
    EXPECT_EQ(def.MergeAttrs[1].Attribute, QStringLiteral("Second"));
    EXPECT_EQ(def.MergeAttrs[2].Attribute, QStringLiteral("Third"));
    EXPECT_EQ(def.MergeAttrDelim, QStringLiteral("/"));

    // Having no merge rows is no error: the list and the delimiter simply stay empty.
    ReportDefRec none;
    none.ID_SettingName = QStringLiteral("O'Brien");
    GetMergeAttrsPrefs(none);
    EXPECT_TRUE(none.MergeAttrs.isEmpty());
    EXPECT_TRUE(none.MergeAttrDelim.isEmpty());
}

// Renaming the table makes the query itself fail. The function reports this in a box and must
// leave the record as it was, so the attribute and delimiter put in beforehand have to survive;
// clearing them before the query succeeds would break this.
TEST_F(ReportDefs, AMergeReadFailureIsShownAndKeepsTheRecord)
{
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function 'GetMergeAttrsPrefs'."));
    backend.Exec(QStringLiteral("ALTER TABLE QX_Preferences RENAME TO QX_Prefs_away"));
    ReportDefRec def;
    def.ID_SettingName = QStringLiteral("BOM");
    def.MergeAttrs << ReportColumnRec{QStringLiteral("Kept"), {}, {}, 0};
    def.MergeAttrDelim = QStringLiteral("+");
    GetMergeAttrsPrefs(def);
    ASSERT_EQ(boxes.Count(), 1);
    // The engine's own words for the missing table follow the number.
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error 1 "))) << boxes.Last().text.toStdString();
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("QX_Preferences"))) << boxes.Last().text.toStdString();
    EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral(" in function 'GetMergeAttrsPrefs'.")));
    // The box is shown without a title, and the function name at the end of the text tells where
    // the error arose.
    EXPECT_TRUE(boxes.Last().title.isEmpty());
    EXPECT_EQ(def.MergeAttrCount(), 1);
    EXPECT_EQ(def.MergeAttrDelim, QStringLiteral("+"));
}

// The result is the same empty record as for an unknown report, so a caller who needs to tell the
// two apart has to pass a DbError and look at it. Here, unlike with the orphaned columns above, it
// is set.
TEST_F(ReportDefs, ADatabaseErrorReachesTheCaller)
{
    backend.Exec(QStringLiteral("DROP TABLE QX_ReportData"));
    DbError err;
    EXPECT_EQ(ReadReportDefinition(QStringLiteral("BOM"), &err), ReportDefRec{});
    EXPECT_TRUE(err.IsSet());
}

} // namespace
} // namespace korvane
