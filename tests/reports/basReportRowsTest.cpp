// The rows of a report output: design, library and linked cells, variants, merge and re-sourcing.

#include "reports/basReportRows.h"

#include "ReportRowsFixture.h"
#include "support/GeneratedPartTypes.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedMessageBox.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace korvane {
namespace {

NameValueRec Attr(const char* name, const char* value)
{
    NameValueRec a;
    a.Name = QLatin1String(name);
    a.Value = QLatin1String(value);
    return a;
}

// An empty substitute also clears HasSubstitute, so an entry can mark a part installed or not
// without changing its part type.
PartVariantEntry Entry(const char* name, const char* rev, bool installed, const char* substitute = "")
{
    PartVariantEntry e;
    e.VariantName = QLatin1String(name);
    e.VariantRev = QLatin1String(rev);
    e.Installed = installed;
    e.Substitute = QLatin1String(substitute);
    e.HasSubstitute = !e.Substitute.isEmpty();
    return e;
}

// The decal is derived from the designator, so a cell taken from the wrong part shows up in the
// comparison. SMT is true for designators that start with C, which in Parts() is C1 alone.
DesignPartRec Part(const char* refdes, const char* parttype, QList<NameValueRec> attributes,
                   QList<PartVariantEntry> variants = {})
{
    DesignPartRec p;
    p.RefDes = QLatin1String(refdes);
    p.Parttype = QLatin1String(parttype);
    p.Decal = QStringLiteral("DEC-") + p.RefDes;
    // A value with a fraction makes the locale visible: the German default set by the fixture
    // turns it into "1,5".
    p.Xloc = 1.5;
    p.Layer = 2;
    p.SMT = p.RefDes.startsWith(QLatin1Char('C'));
    p.LogicFamily = QStringLiteral("RES");
    p.Attributes = attributes;
    // AttrCount and VariantCount are kept equal to the sizes of their lists; the merge test checks
    // that the count grows when an attribute is appended.
    p.AttrCount = attributes.size();
    p.Variants = variants;
    p.VariantCount = variants.size();
    return p;
}

// Five parts of three part types, one of them absent from the library. In "V1"/"2" R2 is
// substituted and C1 not installed; R3 carries an entry of no variant that is not installed.
QList<DesignPartRec> Parts()
{
    // Note differs for each part, and so does Mfr where present, so mixed-up rows are noticed. U1
    // has no Mfr, which gives the test of stored design columns its empty cell.
    return {
        Part("R1", "R-10K", {Attr("Note", "n1"), Attr("Mfr", "PartMfr1")}),
        Part("C1", "C-1U", {Attr("Note", "n2"), Attr("Mfr", "PartMfr2")}, {Entry("V1", "2", false)}),
        Part("R2", "R-10K", {Attr("Note", "n3"), Attr("Mfr", "PartMfr3")}, {Entry("V1", "2", true, "R-22K")}),
        Part("U1", "Nowhere", {Attr("Note", "n4")}),
        Part("R3", "R-10K", {Attr("Note", "n5"), Attr("Mfr", "PartMfr5")}, {Entry("", "", false)}),
    };
}

// Without a header the attribute name becomes the title, so Col("Price", "LnkDirect") is titled
// Price while the Parttype column of MasterDef is titled Type.
ReportColumnRec Col(const char* attribute, const char* source, const char* header = nullptr)
{
    return {QLatin1String(attribute), QLatin1String(header ? header : attribute), QLatin1String(source), 0};
}

// The source table decides where a cell comes from: the part itself, the library tables Parttypes
// and QX_Attributes, or a linked table. Position number and Item Count have no source because they
// are not read from a table. The tests address columns by index, with Tolerance at 9, Item Count
// at 13 and -NI- at 14, so a column added in the middle shifts their expectations.
ReportDefRec MasterDef()
{
    ReportDefRec def;
    def.ID_SettingName = QStringLiteral("BOM");
    def.Columns = {Col("Position number", ""),       Col("RefDes", "QX_MG_parts_table"),
                   Col("Parttype", "QX_MG_parts_table", "Type"), Col("DecalName", "QX_MG_parts_table"),
                   Col("Xloc", "QX_MG_parts_table"), Col("Layer", "QX_MG_parts_table"),
                   Col("SMT", "QX_MG_parts_table"),  Col("LFam", "QX_MG_parts_table"),
                   Col("Note", "QX_MG_parts_table"), Col("Tolerance", "Parttypes"),
                   Col("Vendor", "QX_Attributes"),   Col("Price", "LnkDirect"),
                   Col("Stock", "LnkCross"),         Col("Item Count", ""),
                   Col("-NI-", "-NI-")};
    return def;
}

QStringList Row(const ReportRows& rows, int row)
{
    QStringList cells;
    for (int c = 0; c < rows.ColumnCount(); ++c)
        cells << rows.Cell(c, row);
    return cells;
}

// The tests run under a German default locale so that numbers formatted from the design, such as
// 1,5, can be told from texts such as the price 0.10, which must keep their point.
class ReportRowsTest : public test::ReportRowsFixture {
protected:
    void SetUp() override
    {
        test::ReportRowsFixture::SetUp();
        // QLocale() copies the current default, so this has to happen before the next line
        // replaces it.
        m_locale = QLocale();
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    // The default locale belongs to the whole process, so it is put back for the tests that run
    // afterwards.
    void TearDown() override { QLocale::setDefault(m_locale); }

private:
    QLocale m_locale;
};

TEST_F(ReportRowsTest, TheMasterListFillsEveryCellOfEveryPart)
{
    test::ScriptedMessageBox boxes;
    QList<DesignPartRec> parts = Parts();
    ReportDefRec def = MasterDef();
    const ReportRows rows = CollectReportRows(parts, def);

    // U1 has a part type the library does not know, and that must leave its cells empty without
    // any message.
    EXPECT_EQ(boxes.Count(), 0);
    ASSERT_EQ(rows.ColumnCount(), 15);
    // Row 0 holds the titles, so five parts make six rows and part i of the list stands in row i +
    // 1.
    ASSERT_EQ(rows.RowCount(), 6);
    EXPECT_EQ(Row(rows, 0), (QStringList{"Position number", "RefDes", "Type", "DecalName", "Xloc", "Layer", "SMT",
                                         "LFam", "Note", "Tolerance", "Vendor", "Price", "Stock", "Item Count", "-NI-"}));
    // The position cells stay empty at this stage; numbering is left to the writer of the text
    // report.
    const QStringList expected[] = {
        {"", "R1", "R-10K", "DEC-R1", "1,5", "2", "False", "RES", "n1", "5%", "Acme", "0.10", "100", "1", ""},
        // "---" is a value like any other here; a Null attribute and a Null price leave the cell empty.
        // The crosslinked table fills a part type that no stored design uses.
        {"", "C1", "C-1U", "DEC-C1", "1,5", "2", "True", "RES", "n2", "---", "", "", "200", "1", ""},
        {"", "R2", "R-10K", "DEC-R2", "1,5", "2", "False", "RES", "n3", "5%", "Acme", "0.10", "100", "1", ""},
        {"", "U1", "Nowhere", "DEC-U1", "1,5", "2", "False", "RES", "n4", "", "", "", "", "1", ""},
        // An entry of no variant marks nothing in the master list.
        {"", "R3", "R-10K", "DEC-R3", "1,5", "2", "False", "RES", "n5", "5%", "Acme", "0.10", "100", "1", ""},
    };
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(Row(rows, r + 1), expected[r]) << "row " << r + 1;
}

TEST_F(ReportRowsTest, AVariantAppliesItsSubstitutesAndNotInstalledParts)
{
    test::ScriptedMessageBox boxes;
    QList<DesignPartRec> parts = Parts();
    ReportDefRec def = MasterDef();
    def.VariantName = QStringLiteral("V1");
    def.VariantRev = QStringLiteral("2");
    const ReportRows rows = CollectReportRows(parts, def);

    // A part that is not installed keeps its design cells, but its library and linked cells are
    // empty, its count is 0 and the last column carries the mark.
    EXPECT_EQ(Row(rows, 2), (QStringList{"", "C1", "C-1U", "DEC-C1", "1,5", "2", "True", "RES", "n2", "", "", "", "",
                                         "0", "-NI-"}));
    // The library and linked cells follow the substitute R-22K, with 2%, Beta and 0.20 in place of
    // 5%, Acme and 0.10. The decal, location and note still come from the part as designed.
    EXPECT_EQ(Row(rows, 3), (QStringList{"", "R2", "R-22K", "DEC-R2", "1,5", "2", "False", "RES", "n3", "2%", "Beta",
                                         "0.20", "", "1", ""}));
    // R3's entry names no variant, so it does not match V1 and the part stays installed and
    // unmarked.
    EXPECT_EQ(rows.Cell(13, 5), QStringLiteral("1"));
    EXPECT_EQ(rows.Cell(14, 5), QString());
    // The substitute stays in the private copy.
    EXPECT_EQ(parts[2].Parttype, QStringLiteral("R-10K"));
    EXPECT_FALSE(parts[1].NotInstalled);

    // Collecting by part code leaves the count column empty for the parts, yet the not-installed
    // marks are still set.
    def.CollectByPartCode = true;
    const ReportRows byCode = CollectReportRows(parts, def);
    for (int r = 1; r <= 5; ++r)
        EXPECT_EQ(byCode.Cell(13, r), QString());
    EXPECT_EQ(byCode.Cell(14, 2), QStringLiteral("-NI-"));
}

// The first case has the right name with revision 3, the second the right revision with a
// lower-case name. Neither matches an entry, so both must give the same rows as the master list.
TEST_F(ReportRowsTest, VariantEntriesMatchOnNameAndRevisionExactly)
{
    QList<DesignPartRec> parts = Parts();
    ReportDefRec master = MasterDef();
    const ReportRows expected = CollectReportRows(parts, master);
    for (const char* name : {"V1", "v1"}) {
        ReportDefRec def = MasterDef();
        def.VariantName = QLatin1String(name);
        // The QByteArray makes this a comparison of the text; comparing two char pointers would
        // compare addresses.
        def.VariantRev = QLatin1String(name == QByteArray("V1") ? "3" : "2");
        const ReportRows rows = CollectReportRows(parts, def);
        for (int r = 0; r <= 5; ++r)
            EXPECT_EQ(Row(rows, r), Row(expected, r)) << name << " row " << r;
    }
}

// Names are case-sensitive: "parttype" reaches the part's own field, "PARTTYPE" the attribute
// spelled that way. Two underscores are not read as a dot, so Geometry__Height finds nothing.
// Numbers take the decimal comma but no thousands separators, as 1234567,25 shows, and an unknown
// name gives an empty text.
TEST_F(ReportRowsTest, DesignColumnsReadExactNames)
{
    DesignPartRec part = Part("R1", "R-10K", {Attr("PARTTYPE", "caps"), Attr("Geometry.Height", "3")});
    part.Xloc = -0.1;
    part.Yloc = 1234567.25;
    part.Rotation = 90;
    const struct {
        const char* field;
        const char* cell;
    } cases[] = {
        {"parttype", "R-10K"}, {"PARTTYPE", "caps"}, {"Decal", "DEC-R1"}, {"Geometry__Height", ""},
        {"Geometry.Height", "3"}, {"Xloc", "-0,1"}, {"Yloc", "1234567,25"}, {"Rotation", "90"}, {"Missing", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesignCellText(part, QLatin1String(c.field)), QLatin1String(c.cell)) << c.field;
    // The prefix ends at the first colon, and a later colon stays part of the field name.
    EXPECT_EQ(ColumnFieldName(QStringLiteral("Lib:Price:x")), QStringLiteral("Price:x"));
}

TEST_F(ReportRowsTest, ColumnsThatStoredDesignsCarryAreReadFromThePartAndStaySo)
{
    QList<DesignPartRec> parts = Parts();
    ReportDefRec def = MasterDef();
    // Mfr is inserted at index 9 with a library source, which moves Tolerance to index 10. The
    // call must change the source of Mfr in the caller's definition and leave that of Tolerance
    // alone.
    def.Columns.insert(9, Col("Mfr", "Parttypes"));
    const ReportRows rows = CollectReportRows(parts, def);
    EXPECT_EQ(rows.Cell(9, 1), QStringLiteral("PartMfr1"));
    // Row 4 is U1, which has no Mfr attribute of its own, so the cell stays empty.
    EXPECT_EQ(rows.Cell(9, 4), QString());
    EXPECT_EQ(def.Columns[9].SourceTable, QStringLiteral("QX_MG_parts_table"));
    EXPECT_EQ(def.Columns[10].SourceTable, QStringLiteral("Parttypes"));
}

// The values are joined in the order of MergeAttrs, skipping empty ones, and stored in the part's
// attribute A, the first of them. P1 has 1, an empty B and 3, which gives "1/3". P2 lists C before
// b, yet gives "2/3", and its b is accepted for B. P3 has no A, so one is appended and AttrCount
// rises to 3.
TEST_F(ReportRowsTest, MergeWritesEachPartsOwnTargetIntoTheCallersParts)
{
    QList<DesignPartRec> parts{
        Part("P1", "R-10K", {Attr("A", "1"), Attr("B", ""), Attr("C", "3")}),
        Part("P2", "R-10K", {Attr("X", "x"), Attr("C", "3"), Attr("b", "2"), Attr("A", "")}),
        Part("P3", "R-10K", {Attr("B", "2"), Attr("C", "3")}),
    };
    ReportDefRec def;
    def.Columns = {Col("Merged", "Parttypes"), Col("A", "Parttypes"), Col("-NI-", "-NI-")};
    def.MergeAttrs = {Col("A", ""), Col("B", ""), Col("C", "")};
    def.MergeAttrDelim = QStringLiteral("/");
    const ReportRows rows = CollectReportRows(parts, def);

    EXPECT_EQ(parts[0].Attributes[0].Value, QStringLiteral("1/3"));
    EXPECT_EQ(parts[1].Attributes[3].Value, QStringLiteral("2/3"));
    EXPECT_EQ(parts[1].Attributes[0].Value, QStringLiteral("x"));
    ASSERT_EQ(parts[2].Attributes.size(), 3);
    EXPECT_EQ(parts[2].Attributes[2].Name, QStringLiteral("A"));
    EXPECT_EQ(parts[2].Attributes[2].Value, QStringLiteral("2/3"));
    EXPECT_EQ(parts[2].AttrCount, 3);
    // The first column named after the target is read from the part.
    EXPECT_EQ(def.Columns[1].SourceTable, QStringLiteral("QX_MG_parts_table"));
    // The cells already show the merged values, so merging has to come before the columns are read
    // from the parts.
    EXPECT_EQ((QStringList{rows.Cell(1, 1), rows.Cell(1, 2), rows.Cell(1, 3)}), (QStringList{"1/3", "2/3", "2/3"}));
}

// The two failures differ in reach. An unregistered table costs its own column and the next table
// is still tried, whereas the problem in LnkFlaky also leaves the columns of LnkDirect and
// LnkCross empty. LnkSkip raises no message at all.
TEST_F(ReportRowsTest, LinkedSourcesSkipWarnAndStopAsTheyShould)
{
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    QList<DesignPartRec> parts = Parts();
    ReportDefRec def;
    def.Columns = {Col("PartType", "LnkSkip"), Col("Price", "Unregistered"), Col("Price", "LnkFlaky"),
                   Col("Price", "LnkDirect"), Col("Stock", "LnkCross"), Col("-NI-", "-NI-")};
    // Linked tables without the registration row or with a field the table lacks take the warning.
    ReportRows rows = CollectReportRows(parts, def);
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Failed to collect information from table Unregistered"));
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Warning..."));
    EXPECT_EQ(boxes.Shown()[1].text,
              QStringLiteral("Problem in extracting data from linked table LnkFlaky.\r\nThe output data will be "
                             "incomplete.\r\nPlease reselect the fields in Report builder and retry."));
    EXPECT_EQ(boxes.Shown()[1].title, QStringLiteral("Linked data problem..."));
    EXPECT_EQ((QStringList{rows.Cell(2, 1), rows.Cell(3, 1), rows.Cell(4, 1)}), (QStringList{"", "", ""}));

    // The next output tries again.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral("UPDATE FlakyData SET Bad = 0;")));
    rows = CollectReportRows(parts, def);
    // One more message than before: the unregistered table warns again, while LnkFlaky now
    // delivers and the tables after it are filled as well.
    EXPECT_EQ(boxes.Count(), 3);
    EXPECT_EQ((QStringList{rows.Cell(2, 1), rows.Cell(3, 1), rows.Cell(4, 1)}), (QStringList{"7.5", "0.10", "100"}));
}

// BadPads has its table and its Price column, so its registered field Nope is what makes it fail;
// Gone is registered without its table being created. Field names must match a real column
// exactly, so a lower-case price and a name carrying SQL text are both refused.
TEST_F(ReportRowsTest, LinkedNamesAreCheckedBeforeTheyAreQuoted)
{
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO tblLinkedData (TableNm, IdxFld, IdxFldPads, bCL) VALUES ('BadPads', 'Code', 'Nope', 0);"
        "CREATE TABLE BadPads (Code VARCHAR(50), Price VARCHAR(50));"
        "INSERT INTO tblLinkedData (TableNm, IdxFld, IdxFldPads, bCL) VALUES ('Gone', 'Code', 'ExtCode', 0);")));
    GroupRowsQuery query;
    EXPECT_FALSE(BuildLinkedQuery({QStringLiteral("Price")}, QStringLiteral("BadPads"), query));
    EXPECT_FALSE(BuildLinkedQuery({QStringLiteral("Price")}, QStringLiteral("Gone"), query));
    EXPECT_FALSE(BuildLinkedQuery({QStringLiteral("price")}, QStringLiteral("LnkDirect"), query));
    EXPECT_FALSE(BuildLinkedQuery({QStringLiteral("Price\"; DROP TABLE Parttypes; --")}, QStringLiteral("LnkDirect"),
                                  query));
    // The same table with the correct name succeeds, which shows that the refusals above come from
    // the names and not from LnkDirect.
    EXPECT_TRUE(BuildLinkedQuery({QStringLiteral("Price")}, QStringLiteral("LnkDirect"), query));
}

TEST_F(ReportRowsTest, NoPartsAndFailingLibraryQueriesGiveAnEmptyResult)
{
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No parts were found. Please check and retry."));
    QList<DesignPartRec> none;
    ReportDefRec def = MasterDef();
    EXPECT_TRUE(CollectReportRows(none, def).IsEmpty());
    EXPECT_EQ(boxes.Last().title, QString());

    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function 'CollectReportRows'."));
    // The view keeps the table's name and columns but fails when its values are computed: the
    // argument of abs is the smallest 64-bit integer, which has no positive counterpart.
    // Multiplying ID_Parttype by 0 ties the expression to a row, so the error arises while the
    // library is queried.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "ALTER TABLE QX_Attributes RENAME TO QX_Attributes_old;"
        "CREATE VIEW QX_Attributes AS SELECT ID, ID_Parttype, AttributeName, "
        "abs(ID_Parttype * 0 - 9223372036854775807 - 1) AS AttributeValue FROM QX_Attributes_old;")));
    QList<DesignPartRec> parts = Parts();
    // An error in one library query discards the whole result; the parts and columns that could
    // have been filled are not returned.
    EXPECT_TRUE(CollectReportRows(parts, def).IsEmpty());
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error ")));
    EXPECT_EQ(boxes.Count(), 2);
}

TEST_F(ReportRowsTest, NamesWithApostrophesAndAnOldBackEndsNullLinkFlag)
{
    test::ScriptedMessageBox boxes;
    // Old back ends could hold Null in bCL: such a table counts as crosslinked.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "DROP TABLE tblLinkedData;"
        "CREATE TABLE tblLinkedData (tID INTEGER PRIMARY KEY AUTOINCREMENT, TableNm VARCHAR(50), IdxFld VARCHAR(50),"
        " IdxFldPads VARCHAR(50), bCL INTEGER);"
        "INSERT INTO tblLinkedData (TableNm, IdxFld, IdxFldPads, bCL) VALUES ('LnkCross', 'ExtID', NULL, NULL);"
        "INSERT INTO tblIdxes (TableName, ptypFld, exIDstr) VALUES ('LnkCross', 'O''Hm', 'X2');")));
    // The apostrophe appears in a part type and, through the Pin's column, in an attribute name,
    // so both have to reach the queries intact. LnkCross finds O'Hm by way of its tblIdxes row,
    // which leads to the stock of 200.
    QList<DesignPartRec> parts{Part("R9", "O'Hm", {}), Part("R1", "R-10K", {})};
    ReportDefRec def;
    def.Columns = {Col("Tolerance", "Parttypes"), Col("Pin's", "QX_Attributes"), Col("Stock", "LnkCross"),
                   Col("-NI-", "-NI-")};
    const ReportRows rows = CollectReportRows(parts, def);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(Row(rows, 1), (QStringList{"1%", "two", "200", ""}));
    EXPECT_EQ(Row(rows, 2), (QStringList{"5%", "", "100", ""}));
}

// These steps need no database, so they run without the fixture. ReportRows(3, 4) has three
// columns and four rows, titles included, so parts[1] belongs to row 2. The marks have to be set
// first because the count column is derived from them: a marked row counts 0, the others 1, and
// row 0 is left untouched.
TEST(ReportRowsSteps, ItemCountAndNotInstalledMarks)
{
    QList<DesignPartRec> parts(3);
    parts[1].NotInstalled = true;
    ReportRows rows(3, 4);
    CollectNIcolumn(parts, rows, 2);
    FillItemCountColumn(rows, 0, 2);
    EXPECT_EQ((QStringList{rows.Cell(0, 1), rows.Cell(0, 2), rows.Cell(0, 3)}), (QStringList{"1", "0", "1"}));
    EXPECT_EQ(rows.Cell(2, 2), QStringLiteral("-NI-"));
    EXPECT_EQ(rows.Cell(0, 0), QString());
}

// On a server the library and linked cells of a report cost a few statements per chunk of part
// types, whatever the number of parts: through a relay the rows of ten times the part types make the
// same round trips, and every part gets its cells.
TEST_F(ReportRowsTest, TenTimesThePartTypesMakeTheSameRoundTrips)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    test::ScriptedMessageBox boxes;
    const int sizes[2] = {100, 1000};
    long long roundTrips[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        // The prefix contains the size and ends in a dash, so the pattern G100-% of the first run
        // does not match the G1000- types of the second.
        const QString prefix = QStringLiteral("G%1-").arg(sizes[s]);
        ASSERT_TRUE(test::AddPartTypes(QStringLiteral("L"), prefix, sizes[s], {QStringLiteral("Vendor")}));
        // Storing each type's own name as its tolerance shows whether a cell came from the right
        // part type. The shared ExtCode gives the parts the linked price 0.10.
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET Tolerance = QX_PTypeName, ExtCode = 'C1' "
                                                "WHERE QX_PTypeName LIKE :p"),
                                 {{QStringLiteral(":p"), prefix + u'%'}}));
        QList<DesignPartRec> parts;
        for (int i = 1; i <= sizes[s]; ++i) {
            // The byte arrays are named variables because Part takes raw pointers, which must stay
            // valid until the call returns.
            const QByteArray refdes = QStringLiteral("R%1").arg(i).toLatin1();
            const QByteArray parttype = (prefix + QString::number(i)).toLatin1();
            parts << Part(refdes.constData(), parttype.constData(), {Attr("Note", "n")});
        }
        ReportDefRec def = MasterDef();
        ReportRows rows;
        // The relay's count covers the collecting call alone; the part types and parts are
        // prepared outside it.
        roundTrips[s] = test::RoundTripsOf([&] { rows = CollectReportRows(parts, def); });
        ASSERT_EQ(rows.RowCount(), sizes[s] + 1);
        // The first and the last part are compared, so a final chunk that is lost or assigned to
        // the wrong rows is noticed.
        for (const int i : {1, sizes[s]})
            EXPECT_EQ(Row(rows, i).mid(9, 4),
                      (QStringList{prefix + QString::number(i), QString::number(i) + u'k', "0.10", ""}))
                << "row " << i;
    }
    EXPECT_EQ(boxes.Count(), 0);
    std::cout << "[round trips] report rows: " << roundTrips[0] << " at " << sizes[0] << ", " << roundTrips[1] << " at "
              << sizes[1] << std::endl;
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

} // namespace
} // namespace korvane
