// The map carried out to a text file or a workbook and back in: titles, flags, the rows replaced
// in one transaction, and the checks that leave the map as it was.

#include "dxmigration/DxMapExchange.h"

#include "DxFixture.h"
#include "support/CodePageScope.h"
#include "support/RefusingTrigger.h"

#include "common/workbook/Workbook.h"
#include "common/workbook/Worksheet.h"
#include "database/BackendCodePage.h"
#include "dxmigration/DxMapRows.h"
#include "dxmigration/frmDxSettings.h"
#include "support/Paths.h"

namespace korvane {
namespace {

// The defaulted comparison takes in all three fields, so a whole map can be checked with one
// EXPECT_EQ on two lists. The table is held as plain text here, so a Null table and an empty one
// compare equal.
struct Row {
    QString family;
    QString table;
    bool flag;
    friend bool operator==(const Row&, const Row&) = default;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Row. A
// failed comparison then prints, for example, CAP|Capacitors|1.
void PrintTo(const Row& r, std::ostream* os) { *os << r.family.toStdString() << "|" << r.table.toStdString() << "|" << r.flag; }

class DxMapExchangeTest : public test::DxFixture {
protected:
    frmDxSettings* form = nullptr;
    // Logic has to be started before Form_Load: a form loaded without it raises the box "You need
    // Logic", as DxMapExchangeNoLogic shows, and no such box is scripted here.
    void SetUp() override
    {
        DxFixture::SetUp();
        StartLogic();
        form = new frmDxSettings(services, state);
        registry.Load(form);
        form->Form_Load();
    }
    // Reads the stored rows and reduces them to what the exchange carries, leaving the count out.
    // A flag other than 0 counts as set, so 1 and -1 give the same result.
    QList<Row> Map() const
    {
        QList<DxMapRow> rows;
        ReadDxMapRows(rows);
        QList<Row> out;
        for (const DxMapRow& r : rows)
            out << Row{r.Family, r.Table.toString(), r.Abs.toLongLong() != 0};
        return out;
    }
    QString TextFile() const { return MapFolder() + kMapExchangeFileName; }
    // Copies the fixture as raw bytes, so its line ends and encoding reach the import unchanged.
    // The folder is made first, because in these tests no export has run that could have created
    // it.
    void PutTextFile(const QString& fixture)
    {
        QDir().mkpath(MapFolder());
        test::WriteBytes(TextFile(), test::ReadBytes(test::FixturePath(QStringLiteral("dxmigration/") + fixture)));
    }
    // Scripts the two boxes of a text import in the order they appear: the announcement with the
    // path, then the outcome. The title is read from the last box but one, so the helper fits only
    // imports that end with exactly these two boxes.
    void ImportText(const QString& finalBox)
    {
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Will read the table from\r\n") + TextFile());
        boxes.Expect(MsgAnswer::OK, finalBox);
        form->cmdFromExcel_Click();
        EXPECT_EQ(boxes.Shown()[boxes.Count() - 2].title, QStringLiteral("Reading from file..."));
    }
    // Sheet rows and columns count from 1 while the lists count from 0, so rows[0][0] lands in
    // cell A1 and rows[4][0] in A5. Returns the full path, ready to be given as the answer of the
    // file dialog.
    QString SaveWorkbook(const QList<QStringList>& rows, const QString& name)
    {
        workbook::Workbook book;
        for (int r = 0; r < rows.size(); ++r)
            for (int c = 0; c < rows[r].size(); ++c)
                book.activeSheet()->setText(r + 1, c + 1, rows[r][c]);
        const QString path = dir.filePath(name);
        QString error;
        EXPECT_TRUE(book.save(path, error)) << error.toStdString();
        return path;
    }
};

// The three rows cover a set flag, an apostrophe in a family name and a Null table. The map is
// emptied between export and import, so equality with the earlier map can come only from what the
// file carried.
TEST_F(DxMapExchangeTest, ExportThenImportKeepsTheMapForBothMedia)
{
    AddMapRow(QStringLiteral("CAP"), QStringLiteral("Capacitors"), true);
    AddMapRow(QStringLiteral("O'Brien"), QStringLiteral("Irish"), false);
    AddMapRow(QStringLiteral("RES"), QVariant(), false);
    const QList<Row> before = Map();

    desktop.Expect(kMapExchangeFileName);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Data written in file."));
    form->cmdToExcel_Click();
    // The Null table of RES becomes an empty field between two semicolons, which keeps the flag in
    // third place. Comparing bytes also pins the CRLF after the last line.
    EXPECT_EQ(test::ReadBytes(TextFile()),
              QByteArray("Logic family;Dx table;Abs Value Y/N\r\nCAP;Capacitors;Y\r\nO'Brien;Irish;N\r\nRES;;N\r\n"));
    // Deletes only the map's rows; QX_Preferences may hold other settings under other names.
    Exec(QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = 'dxdb'"));
    ImportText(QStringLiteral("3 parameter rows loaded from Excel."));
    EXPECT_EQ(Map(), before);

    // From here the same two buttons work on a workbook instead of the text file.
    form->chkTextfile_Click(true);
    desktop.Expect(QStringLiteral(".xlsx"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Data written in Excel."));
    form->cmdToExcel_Click();
    // The test knows only the extension of the workbook, so the full path is taken from what the
    // export asked the desktop to open.
    const QString workbookFile = desktop.Opened().last();
    Exec(QStringLiteral("DELETE FROM QX_Preferences WHERE Setting = 'dxdb'"));
    dialogs.Expect(test::FileDialogKind::Open, workbookFile);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("3 parameter rows loaded from Excel."));
    form->cmdFromExcel_Click();
    EXPECT_EQ(dialogs.Last().filters, (QList<FileFilter>{{QStringLiteral("Excel workbooks (*.xlsx)"), QStringLiteral("*.xlsx")}}));
    EXPECT_EQ(Map(), before);
}

// An empty map ends the export before a file is made, so not even a line of titles is left behind.
TEST_F(DxMapExchangeTest, AnEmptyMapExportsNothing)
{
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No data found for export."));
    form->cmdToExcel_Click();
    EXPECT_FALSE(QFile::exists(TextFile()));
}

TEST_F(DxMapExchangeTest, TheTextFileSetsFlagsByTheNearestThreeFieldLine)
{
    // LOST has a part type, so it has to be in the map after the import; the list below expects it
    // without a table and with its flag off.
    AddPartTypes({{QStringLiteral("LOST"), 1}});
    PutTextFile(QStringLiteral("map-exchange.txt"));
    ImportText(QStringLiteral("5 parameter rows loaded from Excel."));
    EXPECT_EQ(Map(), (QList<Row>{{QStringLiteral("CAP"), QStringLiteral("Capacitors"), true},
                                 {QStringLiteral("ELCAP"), QStringLiteral("Capacitors"), true},
                                 {QStringLiteral("LOST"), QString(), false},
                                 {QStringLiteral("O'Brien"), QStringLiteral("Irish"), true},
                                 {QStringLiteral("RES"), QStringLiteral("Resistors"), false}}));
}

// KEEP is stored before the imports, so one that cleared the map before checking the file would be
// noticed.
TEST_F(DxMapExchangeTest, RefusedTextFilesLeaveTheMapAsItWas)
{
    AddMapRow(QStringLiteral("KEEP"), QStringLiteral("Kept"));
    const QList<Row> before = Map();
    const struct {
        QByteArray content;
        QString box;
    } cases[] = {
        {"Logic family ;Dx table;Abs Value Y/N\r\nA;B;Y\r\n", QStringLiteral("No title 'Logic family' in file's first row.")},
        {"Logic family;Dx tab;Abs Value Y/N\r\n", QStringLiteral("No title 'Dx table' in file's first row.")},
        {"Logic family;Dx table;Abs\r\n", QStringLiteral("No title 'Abs Value Y/N' found in file's first row.")},
        {"Logic family;Dx table;Abs Value Y/N;More\r\n", QStringLiteral("does not contain titles 'Logic family;Dx table,Abs Value Y/N'")},
        {"Logic family;Dx table\r\nA;B\r\nnosemicolon\r\n", QStringLiteral("line 3")},
    };
    QDir().mkpath(MapFolder());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.box.toStdString());
        test::WriteBytes(TextFile(), c.content);
        ImportText(c.box);
        EXPECT_EQ(Map(), before);
    }
    // With the file gone the announcement still comes first, and the missing file is reported only
    // after OK.
    QFile::remove(TextFile());
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Will read"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not find file \r\n") + TextFile());
    form->cmdFromExcel_Click();
    // Cancel at the announcement ends the command, so no second box is scripted.
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Will read"));
    form->cmdFromExcel_Click();
    EXPECT_EQ(Map(), before);
}

// The file's families go into a back end that records GBK only when the file was read in GBK: a
// member whose setting is still Windows-1252 leaves the map as it was, the box naming both pages.
TEST_F(DxMapExchangeTest, AFileReadInAnotherPageThanTheBackEndsLeavesTheMapAsItWas)
{
    ASSERT_TRUE(RecordCodePage(be.Db(), QStringLiteral("GBK")));
    AddMapRow(QStringLiteral("KEEP"), QStringLiteral("Kept"));
    const QList<Row> before = Map();
    QDir().mkpath(MapFolder());
    // The four bytes of the family are two characters in GBK, but windows-1252 reads them as four,
    // so the bytes alone cannot tell the page. The semicolon also ends the last hex escape; a hex
    // digit right after it would be taken into the escape.
    test::WriteBytes(TextFile(), "Logic family;Dx table;Abs Value Y/N\r\n\xB5\xE7\xD7\xE8;Resistors;Y\r\n");
    {
        // The scope sits in a block of its own so that this page is given back before the GBK
        // scope below begins.
        const test::CodePageScope user(QStringLiteral("windows-1252"));
        ImportText(QStringLiteral("was read in code page windows-1252 (your ANSI code page), but the text of this back "
                                  "end is in code page GBK. Nothing of it was stored."));
        // ImportText is given only part of the box text, so the complete wording of the refusal is
        // checked separately.
        EXPECT_TRUE(boxes.Shown().last().text.contains(test::WholePageRefusal(QStringLiteral("Nothing of it was stored."))))
            << boxes.Shown().last().text.toStdString();
        EXPECT_EQ(Map(), before);
    }
    // The same file is read again with only the user's page changed, so the page alone decides
    // between refusal and import.
    const test::CodePageScope user(QStringLiteral("GBK"));
    ImportText(QStringLiteral("1 parameter rows loaded from Excel."));
    EXPECT_EQ(Map(), (QList<Row>{{QStringLiteral("电阻"), QStringLiteral("Resistors"), true}}));
}

// A file of titles alone is a valid import of zero rows: the old CAP row goes with its table and
// flag. CAP has two part types, so the reload adds it again, bare. The box counts rows of the
// file, hence 0 although the map ends with one row.
TEST_F(DxMapExchangeTest, ATitleOnlyFileEmptiesTheMapAndTheReloadBringsTheFamiliesBack)
{
    AddMapRow(QStringLiteral("CAP"), QStringLiteral("Capacitors"), true);
    AddPartTypes({{QStringLiteral("CAP"), 2}});
    PutTextFile(QStringLiteral("map-titles-only.txt"));
    ImportText(QStringLiteral("0 parameter rows loaded from Excel."));
    EXPECT_EQ(Map(), (QList<Row>{{QStringLiteral("CAP"), QString(), false}}));
}

TEST_F(DxMapExchangeTest, AFailingInsertLeavesTheMapExactlyAsBefore)
{
    AddMapRow(QStringLiteral("KEEP"), QStringLiteral("Kept"), true);
    const QList<Row> before = Map();
    PutTextFile(QStringLiteral("map-exchange.txt"));
    ASSERT_TRUE(test::AddRefusingTrigger(be.Db(), {QStringLiteral("refuse_res"), QStringLiteral("INSERT"), QStringLiteral("QX_Preferences"),
                                             QStringLiteral("no RES"), QStringLiteral("SetV"), QStringLiteral("RES")}));
    ImportText(QStringLiteral("line 5. The map is unchanged."));
    EXPECT_TRUE(boxes.Last().text.contains(TextFile()));
    EXPECT_EQ(Map(), before);
}

TEST_F(DxMapExchangeTest, WorkbooksAreReadFromRowTwoToTheFirstEmptyCellAtMostRow300)
{
    form->chkTextfile_Click(true);
    // The titles are in capitals, so this also shows that workbook titles are matched without
    // regard to letter case.
    QList<QStringList> rows{{QStringLiteral("LOGIC FAMILY"), QStringLiteral("DX TABLE"), QStringLiteral("ABS VALUE Y/N")}};
    // The number in each family is its sheet row. Rows 2 to 300 are read, which makes 299, and
    // F300 is the last one. Padding to three digits makes the order by family equal the order by
    // number, which the check of Map().last() needs.
    for (int i = 2; i <= 400; ++i)
        rows << QStringList{QStringLiteral("F%1").arg(i, 3, 10, QLatin1Char('0')), QStringLiteral("T"), QStringLiteral("y")};
    dialogs.Expect(test::FileDialogKind::Open, SaveWorkbook(rows, QStringLiteral("many.xlsx")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("299 parameter rows loaded from Excel."));
    form->cmdFromExcel_Click();
    EXPECT_EQ(Map().last(), (Row{QStringLiteral("F300"), QStringLiteral("T"), true}));

    // rows[4] is sheet row 5, so reading stops there and only rows 2, 3 and 4 are loaded; the
    // filled rows below the gap are ignored.
    rows[4][0].clear();
    dialogs.Expect(test::FileDialogKind::Open, SaveWorkbook(rows, QStringLiteral("gap.xlsx")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("3 parameter rows loaded from Excel."));
    form->cmdFromExcel_Click();

    dialogs.Expect(test::FileDialogKind::Open, SaveWorkbook({{QStringLiteral("Logic family"), QStringLiteral("Dx table")}},
                                                            QStringLiteral("two.xlsx")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No title 'Abs Value Y/N' in Excel cell C1."));
    form->cmdFromExcel_Click();
    // Unlike a text file of titles alone, a workbook without data rows does not empty the map: the
    // three rows of the import before it are still there.
    dialogs.Expect(test::FileDialogKind::Open, SaveWorkbook({kMapExchangeTitles}, QStringLiteral("empty.xlsx")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No data found from Excel?"));
    form->cmdFromExcel_Click();
    EXPECT_EQ(Map().size(), 3);

    // Cancel at the workbook dialog ends the command: no box, the map as it was.
    const int shown = boxes.Count();
    // The empty optional stands for a cancelled dialog. The number of boxes was taken just before,
    // so a box shown after the cancel would change it.
    dialogs.Expect(test::FileDialogKind::Open, std::nullopt);
    form->cmdFromExcel_Click();
    EXPECT_EQ(boxes.Count(), shown);
    EXPECT_EQ(Map().size(), 3);
}

TEST_F(DxMapExchangeTest, AFailedWriteIsReportedInPlaceOfTheClosingMessage)
{
    AddMapRow(QStringLiteral("CAP"), QStringLiteral("Capacitors"), true);
    // A plain file with the folder's name keeps the folder from being created, so the write fails.
    // The export must then show the failure alone and not ask the desktop to open anything.
    test::WriteBytes(ProjectFolder() + QStringLiteral("/DXlibs"), "a file where the folder should be");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not write the file '") + TextFile() + QStringLiteral("'."));
    form->cmdToExcel_Click();
    EXPECT_TRUE(desktop.Opened().isEmpty());
}

TEST(DxMapExchangeLines, FlagsAndMissingLogic)
{
    QList<MapImportRow> rows;
    QString message;
    // The first line is empty, so it is not taken for titles and the four lines after it become
    // rows 0 to 3. Of the flags given here only Y sets the flag; "yes", "true" and an empty field
    // leave it off without an error.
    ASSERT_TRUE(ParseMapTextLines({QString(), QStringLiteral("A;T;yes"), QStringLiteral("B;T;true"), QStringLiteral("C;T;"),
                                   QStringLiteral("D;T;Y")},
                                  QStringLiteral("f"), rows, message));
    ASSERT_EQ(rows.size(), 4) << "an empty first line is no title line";
    EXPECT_FALSE(rows[0].flag);
    EXPECT_FALSE(rows[1].flag);
    EXPECT_FALSE(rows[2].flag);
    EXPECT_TRUE(rows[3].flag);
}

// Uses the bare fixture, without the StartLogic call that DxMapExchangeTest makes in its set-up.
class DxMapExchangeNoLogic : public test::DxFixture {};

TEST_F(DxMapExchangeNoLogic, BothDirectionsNeedLogic)
{
    // This box comes from Form_Load, so it has to be scripted before the form is loaded. The two
    // buttons then refuse with different texts.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need Logic"));
    auto* form = new frmDxSettings(services, state);
    registry.Load(form);
    form->Form_Load();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Logicapp? Check and retry."));
    form->cmdToExcel_Click();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not connect to Logic?  Will exit function."));
    form->cmdFromExcel_Click();
}

} // namespace
} // namespace korvane
