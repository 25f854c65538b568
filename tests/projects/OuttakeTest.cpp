// The inventory outtake: the list per part type, the stock pass, the answers and the report.

#include "projects/Outtake.h"

#include "ActingMessageBox.h"
#include "DesignStoreFixture.h"
#include "common/workbook/Workbook.h"
#include "projects/DesignStore.h"
#include "projects/frmVolume.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedDesktop.h"

#include <QDomDocument>
#include <QFile>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

namespace korvane {
namespace {

using test::Rows;

// One part of the report file: its XML.
QByteArray ZipPart(const QString& path, const QString& part)
{
    // An xlsx workbook is a zip archive, so the part is read straight from it. An archive that
    // does not open or lacks the part gives an empty array, not a test failure of its own.
    QuaZip zip(path);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(part))
        return {};
    QuaZipFile f(&zip);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// "bold" and "fill40" of a cell of the report's first sheet, as its style says.
QString CellLook(const QString& path, const QString& cell)
{
    QDomDocument sheet;
    QDomDocument styles;
    sheet.setContent(ZipPart(path, "xl/worksheets/sheet1.xml"));
    styles.setContent(ZipPart(path, "xl/styles.xml"));
    // Style 0 stays in force when the sheet has no such cell or the cell carries no "s" attribute,
    // so a missing cell is looked up like one with the default format.
    int style = 0;
    const QDomNodeList cells = sheet.elementsByTagName("c");
    for (int i = 0; i < cells.size(); ++i)
        if (cells.at(i).toElement().attribute("r") == cell)
            style = cells.at(i).toElement().attribute("s", "0").toInt();
    // The look is reached over two steps of indexes: the cell's "s" picks an xf within cellXfs,
    // and that xf's fontId and fillId pick entries by position in the fonts and fills lists. The
    // search goes through cellXfs first because xf elements also occur elsewhere in the style
    // sheet.
    const QDomElement xf =
        styles.elementsByTagName("cellXfs").at(0).toElement().elementsByTagName("xf").at(style).toElement();
    const QDomElement font =
        styles.elementsByTagName("fonts").at(0).toElement().elementsByTagName("font").at(xf.attribute("fontId").toInt()).toElement();
    const QDomElement fill =
        styles.elementsByTagName("fills").at(0).toElement().elementsByTagName("fill").at(xf.attribute("fillId").toInt()).toElement();
    QStringList look;
    if (!font.elementsByTagName("b").isEmpty())
        look << "bold";
    // Both conditions are needed for "fill40": a solid pattern and a foreground colour given by
    // index. A cell with both features reads "bold fill40", a plain one gives an empty string.
    const QDomElement pattern = fill.firstChildElement("patternFill");
    if (pattern.attribute("patternType") == "solid" && pattern.firstChildElement("fgColor").attribute("indexed") == "40")
        look << "fill40";
    return look.join(' ');
}

// Runs the outtake functions and the form against a database with three stored designs and four
// stock rows. Message boxes and the desktop are scripted, so a test queues its answers before the
// call and afterwards checks the texts shown and the report files opened.
class OuttakeTest : public test::DesignStoreFixture {
protected:
    WindowRegistry registry;
    WindowRegistry* previous = nullptr;
    test::ActingMessageBox boxes;
    test::ScriptedDesktop desktop;
    qint32 whole = 0;   // A x4, B x2
    qint32 mixed = 0;   // A x2, B, C; variant V "A" and its twin V "B"
    qint32 empty = 0;   // no parts
    frmVolume* form = nullptr;

    void SetUp() override
    {
        // The base fixture comes first because the Save calls and the stock insert below need its
        // database. The registry is exchanged before the form is loaded, so that the form is
        // registered with the test's own one.
        DesignStoreFixture::SetUp();
        previous = SetWindowRegistry(&registry);
        desktop.AnswerAll();
        QList<DesignPartRec> parts;
        for (const char* r : {"R1", "R2", "R3", "R4"})
            parts << test::Part(r, "A", 0, 0);
        parts << test::Part("C1", "B", 0, 0) << test::Part("C2", "B", 0, 0);
        whole = Save("W", parts, {});
        // R1 tells the two revisions of V apart: revision A fits it with S in place of A, revision
        // B does not install it.
        DesignPartRec a1 = test::Part("R1", "A", 0, 0);
        a1.Variants = {test::Entry("V", "A", true, "S"), test::Entry("V", "B", false)};
        DesignPartRec a2 = test::Part("R2", "A", 0, 0);
        a2.Variants = {test::Entry("V", "A", true)};   // installed as drawn
        DesignPartRec b1 = test::Part("C1", "B", 0, 0);
        b1.Variants = {test::Entry("V", "A", false, "S")};
        DesignPartRec c1 = test::Part("U1", "C", 0, 0);
        c1.Variants = {test::Entry("W", "A", true, "X")};
        mixed = Save("M", {a1, a2, b1, c1}, {test::Variant("V", "A", 1), test::Variant("V", "B", 2), test::Variant("W", "A", 3)});
        empty = Save("E", {}, {test::Variant("V", "A", 1)});
        // Part type C gets no row on purpose, for the cases of a type that is not in inventory. N
        // has a row whose quantity is NULL, which is what makes a stock pass fail.
        backend.Exec("INSERT INTO QX_MG_Inventory (Part_Code, Qty, Unit_Price) VALUES ('A', 5, 1), ('B', 100, 2), "
                     "('S', 1, 1), ('N', NULL, 1)");
        form = new frmVolume(Services{});
        registry.Load(form);
        form->Show();
    }
    void TearDown() override
    {
        // The form leaves the registry before the previous one is put back. The opened reports are
        // real files on disk and are removed here, and the Pending check fails a test whose queued
        // answers were not all asked for.
        registry.Unload(form);
        SetWindowRegistry(previous);
        for (const QString& path : desktop.Opened())
            QFile::remove(path);
        EXPECT_EQ(boxes.Pending(), 0);
        DesignStoreFixture::TearDown();
    }
    // Stores the parts as version 1 of the project and returns the version's ID, which the outtake
    // calls take as their design. Each call in a test needs its own project name to stand apart
    // from the designs of SetUp.
    qint32 Save(const QString& project, QList<DesignPartRec> parts, const QList<VariantRec>& variants)
    {
        ProjectHeaderRec h = Header(project, "1");
        qint32 id = 0;
        EXPECT_EQ(SaveDesignVersion(h, parts, variants, false, id), VersionSave::Saved);
        return id;
    }
    // Each entry becomes "type quantity stock remainder", with " out" added when the type has no
    // stock row: "C 2 0 -2 out".
    static QStringList Listed(const QList<OuttakeRec>& list)
    {
        QStringList out;
        for (const OuttakeRec& r : list)
            out << QStringLiteral("%1 %2 %3 %4%5").arg(r.Parttype).arg(r.Qty).arg(r.InvQty).arg(r.QtyAfter)
                       .arg(r.NotInInventory ? " out" : "");
        return out;
    }
    // A NULL quantity is turned into the text "null", since joining a NULL with || would make the
    // whole row NULL.
    QStringList Stock() { return Rows("SELECT Part_Code || '|' || coalesce(CAST(Qty AS TEXT), 'null') FROM QX_MG_Inventory ORDER BY rowid"); }
    // Sets the version and the unit count on the form, leaving the count as the text a user would
    // type, so the form's own parsing is tested too.
    void Choose(qint32 pid, const QString& units)
    {
        form->SetVersion("Proj", "Rev", pid);
        form->txbOuttake = units;
    }
};

TEST_F(OuttakeTest, NothingToOuttake)
{
    // Empty, zero, negative and non-numeric text all end in the same single message, before any
    // report is made.
    for (const QString& units : {QString(), QStringLiteral("0"), QStringLiteral("-2"), QStringLiteral("x")}) {
        Choose(whole, units);
        boxes.Expect(MsgAnswer::OK);
        form->cmdOuttake_Click();
        EXPECT_EQ(boxes.Texts().last(), "Nothing to outtake. Please enter a value greater and zero and retry. | ");
    }
    EXPECT_EQ(boxes.shown.size(), 4);
    EXPECT_TRUE(desktop.Opened().isEmpty());
}

TEST_F(OuttakeTest, WholeRevisionAndVariantLists)
{
    // Three units of four A and two B need 12 and 6: 5 - 12 = -7 and 100 - 6 = 94. The shortage is
    // kept as a negative remainder, not cut off at 0.
    QList<OuttakeRec> list;
    EXPECT_FALSE(OuttakeExecute(3, whole, 0, QString(), QString(), false, nullptr, list));
    EXPECT_EQ(Listed(list), (QStringList{"A 12 5 -7", "B 6 100 94"}));

    // CollectVarOuttake only gathers quantities: two parts times two units give 4, while the stock
    // columns stay 0 until a stock pass fills them. The count is of parts, not of units, hence 2.
    int count = 0;
    QList<DesignPartRec> parts;
    parts << test::Part("X1", "T", 0, 0) << test::Part("X2", "T", 0, 0);
    parts[1].Variants = {test::Entry("V", "B", true, "S")};   // another revision: ignored
    EXPECT_EQ(Listed(CollectVarOuttake(parts, "V", "A", count, 2)), QStringList{"T 4 0 0"}) << "summed";
    EXPECT_EQ(count, 2);

    // R1 installed with S, R2 installed as drawn (its own A), C1 not installed, U1 of another
    // variant (its own C).
    EXPECT_FALSE(OuttakeExecute(2, mixed, 1, "V", "A", false, nullptr, list));
    // With two units, S needs 2 of 1 and leaves -1, and A needs 2 of 5 and leaves 3. C has no
    // stock row, so it counts from 0 to -2 and is marked out. B is absent because its one part is
    // not installed.
    EXPECT_EQ(Listed(list), (QStringList{"S 2 1 -1", "A 2 5 3", "C 2 0 -2 out"}));
    EXPECT_EQ(Stock(), (QStringList{"A|5", "B|100", "S|1", "N|null"})) << "the dry run writes nothing";
}

TEST_F(OuttakeTest, TheAnswers)
{
    // Four units take 8 A and 4 B: Yes writes 5 - 8 = -3 and 100 - 4 = 96, so stock may go below
    // zero. No makes the report without touching the stock, and Cancel does neither. C gains no
    // stock row under any answer.
    const struct {
        MsgAnswer answer;
        QStringList stock;
        bool report;
    } cases[] = {
        {MsgAnswer::Yes, {"A|-3", "B|96", "S|1", "N|null"}, true},
        {MsgAnswer::No, {"A|5", "B|100", "S|1", "N|null"}, true},
        {MsgAnswer::Cancel, {"A|5", "B|100", "S|1", "N|null"}, false},
    };
    // A x2 short (stock 5, need 8), B enough, C not in inventory.
    const qint32 pid = Save("Y", {test::Part("R1", "A", 0, 0), test::Part("R2", "A", 0, 0), test::Part("C1", "B", 0, 0),
                                  test::Part("U1", "C", 0, 0)},
                            {});
    for (const auto& c : cases) {
        // The Yes case writes to the stock, so both quantities are set back before each case;
        // otherwise the later ones would start from -3 and 96.
        backend.Exec("UPDATE QX_MG_Inventory SET Qty = 5 WHERE Part_Code = 'A'");
        backend.Exec("UPDATE QX_MG_Inventory SET Qty = 100 WHERE Part_Code = 'B'");
        boxes.shown.clear();
        // The scripted desktop keeps the files of earlier cases, so a new report shows only as a
        // difference in the count.
        const qsizetype reports = desktop.Opened().size();
        Choose(pid, "4");
        boxes.Expect(c.answer);
        // The closing message follows only when a report is made. Queuing an answer for it after
        // Cancel would leave that answer pending and fail TearDown.
        if (c.report)
            boxes.Expect(MsgAnswer::OK);
        form->cmdOuttake_Click();
        EXPECT_EQ(boxes.shown.first().text, "Not enough parts in inventory. Click \r\n'Yes' to process anyway or \r\n"
                                            "'No' just to see report or\r\n'Cancel' to exit without report.");
        EXPECT_EQ(boxes.shown.first().title, "kRV:");
        EXPECT_EQ(boxes.shown.first().buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(Stock(), c.stock);
        EXPECT_EQ(desktop.Opened().size() - reports, c.report ? 1 : 0);
        EXPECT_EQ(boxes.shown.size(), c.report ? 2 : 1);
        if (c.report)
            EXPECT_EQ(boxes.shown.last().text, "Completed. See the Excel report.");
        // The progress bar must be hidden again on every way out, Cancel included.
        EXPECT_FALSE(form->prg.Visible());
    }
}

TEST_F(OuttakeTest, TheReport)
{
    // The list is written by hand, so the stock rows play no part. Its fields run type, quantity,
    // stock, remainder, whereas the sheet puts the stock before the quantity: A's 8 and 5 appear
    // as "5", "8".
    QList<OuttakeRec> list = {{"A", 8, 5, -3, false}, {"B", 4, 100, 96, false}, {"C", 4, 0, -4, true}};
    QString path;
    WriteOuttakeReport(list, "Proj", "Rev", "V", "A", 4, nullptr, &path);
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(desktop.Opened(), QStringList{path});
    workbook::Workbook book;
    QString error;
    ASSERT_TRUE(book.open(path, error)) << error.toStdString();
    workbook::Worksheet* s = book.activeSheet();
    // The arguments are first row, first column, row count and column count. Part rows begin at
    // row 7. For C, which is not in inventory, the stock and remainder cells stay blank although
    // the list holds 0 and -4.
    EXPECT_EQ(s->texts(1, 1, 9, 4), (QList<QStringList>{{"Proj", "Rev", "", ""},
                                                       {"Variant: V", "Rev: A", "", ""},
                                                       {"PCB unit count: 4", "", "", ""},
                                                       {"", "", "", ""},
                                                       {"Parttype", "Inventory", "Qty", "Quantity after outtake"},
                                                       {"", "", "", ""},
                                                       {"A", "5", "8", "-3"},
                                                       {"B", "100", "4", "96"},
                                                       {"C", "", "4", ""}}));
    // Column 6 lies outside the four report columns, so its width serves as the unit the others
    // are measured in.
    const double f = s->columnWidth(6);
    EXPECT_DOUBLE_EQ(s->columnWidth(1), 5 * f);
    EXPECT_DOUBLE_EQ(s->columnWidth(2), 2 * f);
    EXPECT_DOUBLE_EQ(s->columnWidth(3), f);
    EXPECT_DOUBLE_EQ(s->columnWidth(4), 2 * f);
    // The fill marks trouble in two places: the remainder cell of a type that runs short (D7, -3),
    // and the type cell of one not in inventory (A9). B has enough, so D8 stays plain.
    const struct {
        const char* cell;
        const char* look;
    } looks[] = {{"A1", "bold"}, {"B1", "bold"}, {"A2", "bold"}, {"B2", "bold"}, {"A3", ""}, {"D5", "bold"},
                 {"A7", ""},     {"D7", "fill40"}, {"D8", ""},   {"A9", "fill40"}};
    for (const auto& l : looks)
        EXPECT_EQ(CellLook(path, l.cell), l.look) << l.cell;

    // Without a variant revision only A2; without a variant neither.
    QString second;
    WriteOuttakeReport(list, "Proj", "Rev", "V", "", 4, nullptr, &second);
    ASSERT_TRUE(book.open(second, error));
    EXPECT_EQ(book.activeSheet()->texts(2, 1, 1, 2), (QList<QStringList>{{"Variant: V", ""}}));
    // The path variable still holds the second report's name, so the check is on the number of
    // opened files, which stays at the two made above.
    WriteOuttakeReport({}, "Proj", "Rev", "", "", 4, nullptr, &second);
    EXPECT_EQ(desktop.Opened().size(), 2) << "an empty list makes no workbook";
}

TEST_F(OuttakeTest, RevisionsWithoutParts)
{
    // Whole revision: one row with an empty part type, filled, quantity 0.
    Choose(empty, "2");
    // Even without parts the shortage question comes up, so No is queued for it and OK for the
    // closing message.
    boxes.Expect(MsgAnswer::No).Expect(MsgAnswer::OK);
    form->cmdOuttake_Click();
    ASSERT_EQ(desktop.Opened().size(), 1);
    workbook::Workbook book;
    QString error;
    ASSERT_TRUE(book.open(desktop.Opened().first(), error));
    // The row looks like that of a type not in inventory: blank stock and remainder, with only the
    // quantity 0 written.
    EXPECT_EQ(book.activeSheet()->texts(7, 1, 1, 4), (QList<QStringList>{{"", "", "0", ""}}));
    EXPECT_EQ(CellLook(desktop.Opened().first(), "A7"), "fill40");

    // A variant: the stock pass fails on the empty list, no workbook, and the closing message.
    form->DG_RowColChange(-1, 0);
    // The variant list is filled before its row 0 is chosen. The assertion stops the test if V was
    // not selected, as the click would then repeat the whole-revision case above.
    form->ShowMyItemsVariants();
    form->DG_RowColChange(0, 0);
    ASSERT_EQ(form->SelVar(), "V");
    boxes.shown.clear();
    boxes.Expect(MsgAnswer::OK).Expect(MsgAnswer::OK);
    form->cmdOuttake_Click();
    ASSERT_EQ(boxes.shown.size(), 2);
    // The error box does not end the click: the closing message still appears, though the one
    // opened file is the report from the first half.
    EXPECT_TRUE(boxes.shown.first().text.startsWith("Error in function 'OuttakeFrTbl', "));
    EXPECT_EQ(boxes.shown.last().text, "Completed. See the Excel report.");
    EXPECT_EQ(desktop.Opened().size(), 1);
}

TEST_F(OuttakeTest, AFailingWritingPassLeavesEveryStockRow)
{
    // A could be served from its stock of 5, but N's quantity is NULL and fails the pass. The
    // stock must then be changed for all types or for none, and the returned list is emptied as
    // well.
    const qint32 pid = Save("N", {test::Part("R1", "A", 0, 0), test::Part("R2", "N", 0, 0)}, {});
    QList<OuttakeRec> list;
    boxes.Expect(MsgAnswer::OK);
    OuttakeExecute(1, pid, 0, QString(), QString(), true, nullptr, list);
    ASSERT_EQ(boxes.shown.size(), 1);
    EXPECT_TRUE(boxes.shown.first().text.startsWith("Error in function 'OuttakeFrTbl', "));
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(Stock(), (QStringList{"A|5", "B|100", "S|1", "N|null"})) << "A was not decreased";
}

// Two part types the back end takes for one take their quantities out of one stock row in turn.
TEST_F(OuttakeTest, PartTypesOfOneStockRowTakeOutInTurn)
{
    // AddTosIDX keeps "B" and "b" as two entries, yet both find the stock row B. The second must
    // start from what the first left: 100 - 30 = 70, then 70 - 50 = 20.
    QList<OuttakeRec> list;
    AddTosIDX(list, "B", 30);
    AddTosIDX(list, "b", 50);
    // The false flag makes this call write the stock, whereas false in OuttakeExecute is the dry
    // run; the two flags have opposite senses.
    const QList<OuttakeRec> out = OuttakeFrTbl(list, false, nullptr);
    EXPECT_EQ(Listed(out), (QStringList{"B 30 100 70", "b 50 70 20"}));
    EXPECT_EQ(Stock(), (QStringList{"A|5", "B|20", "S|1", "N|null"}));
}

// On a server the stock of a chunk of part types is read and written a statement each: through a
// relay ten times the part types make the same round trips.
TEST_F(OuttakeTest, TenTimesThePartTypesMakeTheSameRoundTrips)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    const int sizes[2] = {100, 1000};
    long long roundTrips[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        QList<OuttakeRec> list;
        // The size is part of each name, so the types of the two rounds never meet: "O100-1" and
        // "O1000-1" are different stock rows.
        for (int i = 1; i <= sizes[s]; ++i)
            AddTosIDX(list, QStringLiteral("O%1-%2").arg(sizes[s]).arg(i), 2);
        // Only odd numbers get a stock row, each with quantity 10, so half of the types take the
        // path of a type not in inventory.
        ASSERT_TRUE(backend.Exec(QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                                "INSERT INTO QX_MG_Inventory (Part_Code, Qty) SELECT :p || CAST(i AS TEXT), 10 "
                                                "FROM n WHERE i % 2 = 1")
                                     .arg(sizes[s]),
                                 {{QStringLiteral(":p"), QStringLiteral("O%1-").arg(sizes[s])}}));
        QList<OuttakeRec> out;
        roundTrips[s] = test::RoundTripsOf([&] { out = OuttakeFrTbl(list, false, nullptr); });
        ASSERT_EQ(out.size(), sizes[s]);
        EXPECT_EQ(Listed({out[0], out[1]}), (QStringList{QStringLiteral("O%1-1 2 10 8").arg(sizes[s]),
                                                         QStringLiteral("O%1-2 2 0 -2 out").arg(sizes[s])}));
        // Taking 2 from 10 leaves 8 in each stocked row. Rows of the first round remain, so the
        // count is 50 after it and (100 + 1000) / 2 = 550 after the second.
        EXPECT_EQ(test::One(QStringLiteral("SELECT count(*) FROM QX_MG_Inventory WHERE Qty = 8")),
                  QString::number(s == 0 ? sizes[0] / 2 : (sizes[0] + sizes[1]) / 2));
    }
    std::cout << "[round trips] stock outtake: " << roundTrips[0] << " at " << sizes[0] << ", " << roundTrips[1] << " at "
              << sizes[1] << std::endl;
    // Equal counts mean the cost does not grow with the list. A statement per part type, or chunks
    // too small for the larger list, would break this.
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

} // namespace
} // namespace korvane
