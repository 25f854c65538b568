// The after-migration check of the databook's decal cells against the decal library, and the
// report box with its workbook.

#include "dxmigration/DxDecalCheck.h"

#include "DxFixture.h"

#include "common/workbook/Workbook.h"
#include "common/workbook/Worksheet.h"
#include "database/Preferences.h"
#include "dxmigration/frmDxSettings.h"
#include "support/Paths.h"

namespace korvane {
namespace {

// Checks the decal names in a databook against a decal library that the simulated Logic opens, and
// the box and workbook that report the missing ones. SetUp builds a databook with one table per
// flow: Capacitors keeps its decals in Cell Name, Netparts in PKG_TYPE, so whichever flow is
// checked, one table lacks the field. Load must run before a check, as it brings the library name
// from the preferences into the state. The tests then call the check and the report directly, or
// reach both through the form's button.
class DxDecalCheckTest : public test::DxFixture {
protected:
    frmDxSettings* form = nullptr;
    QString targetPath;

    void SetUp() override
    {
        DxFixture::SetUp();
        // Makes the libs folder and lists MyDecals in Logic's INI, so it comes before the library
        // file is copied there.
        StartLogic({QStringLiteral("MyDecals")});
        test::WriteBytes(dir.filePath(QStringLiteral("libs/MyDecals.pd9")),
                         test::ReadBytes(test::FixturePath(QStringLiteral("dxmigration/libs/mydecals.d"))));
        SetPrefValue(QStringLiteral("PcbDecalLibName"), QStringLiteral("MyDecals"));
        AddMapRow(QStringLiteral("CAP"), QStringLiteral("Capacitors"));
        AddMapRow(QStringLiteral("NET"), QStringLiteral("Netparts"));
        targetPath = dir.filePath(QStringLiteral("book.mdb"));
        QSqlDatabase db = CreateBackendFile(targetPath);
        ASSERT_TRUE(db.isOpen());
        RunStatement(db, QStringLiteral("CREATE TABLE Capacitors (aID INTEGER PRIMARY KEY, `Part Number` TEXT, `Cell Name` TEXT)"));
        // One row per case: CAP1 has a known and an unknown decal, CAP2 an empty cell that must
        // report nothing, CAP3 a known decal, and CAP4 a known name in the wrong letter case.
        RunStatement(db, QStringLiteral("INSERT INTO Capacitors (`Part Number`, `Cell Name`) VALUES ('CAP1', 'C1:C2'), ('CAP2', ''), "
                                        "('CAP3', 'R0805'), ('CAP4', 'c1')"));
        // PKG_TYPE takes the place of Cell Name, so the integrated flow finds no decal field in
        // this table.
        RunStatement(db, QStringLiteral("CREATE TABLE Netparts (aID INTEGER PRIMARY KEY, `Part Number` TEXT, PKG_TYPE TEXT)"));
        RunStatement(db, QStringLiteral("INSERT INTO Netparts (`Part Number`, PKG_TYPE) VALUES ('N1', 'R0805:NOPE')"));
        CloseDBConn(db);
        SetPrefValue(QStringLiteral("DxDBFilename"), targetPath);
        form = new frmDxSettings(services, state);
        registry.Load(form);
    }
    void Load()
    {
        // A script made locally takes over the message boxes while it lives. This one answers OK
        // to what loading may raise and is gone on return, so the boxes a test counts are its own.
        test::ScriptedMessageBox quiet;
        quiet.AnswerAll(MsgAnswer::OK);
        form->Form_Load();
    }
};

// The flag given to the check picks the field: false reads Cell Name, true reads PKG_TYPE. The
// first run uses false and so stumbles over Netparts, the second uses true and can read it.
TEST_F(DxDecalCheckTest, TheCellsOfEachFlowAreCheckedAgainstTheSetDecalLibrary)
{
    Load();
    test::ScriptedMessageBox script;
    script.AnswerAll(MsgAnswer::OK);
    EXPECT_EQ(state.sPcbDecalLib, QStringLiteral("MyDecals"));
    QStringList missing;
    QStringList statuses;
    auto logic = session.Logic();
    CheckMissingPCBDecals(*logic, state, false, missing, [&statuses](const QString& s) { statuses << s; });
    EXPECT_EQ(statuses.first(), QStringLiteral("Collecting PCB Decal catalog from library 'MyDecals'."));
    ASSERT_EQ(script.Count(), 2) << "OK to the field question tries the query, which fails";
    EXPECT_TRUE(script.Last().text.contains(QStringLiteral("in function 'IsDecalsFound'.")));
    EXPECT_EQ(script.Shown()[0].text, QStringLiteral("Integrated flow selected but field 'Cell Name' is missing from the target table 'Netparts'.\r\n"
                                                 "Click Cancel to interrupt."));
    EXPECT_EQ(script.Shown()[0].buttons, MsgButtons::OKCancel);
    // From 'C1:C2' only C2 is reported, so the cell is split at the colon and each name looked up
    // by itself. The entries read 'part number: decal'.
    EXPECT_EQ(missing, (QStringList{QStringLiteral("CAP1: C2"), QStringLiteral("CAP4: c1")})) << "letter case counts";

    test::ScriptedMessageBox netlist;
    // Emptied so that entries of the first run cannot pass for results of the second.
    missing.clear();
    netlist.AnswerAll(MsgAnswer::OK);
    CheckMissingPCBDecals(*logic, state, true, missing);
    EXPECT_TRUE(missing.contains(QStringLiteral("N1: NOPE")));
    EXPECT_FALSE(missing.contains(QStringLiteral("N1: R0805")));
}

// A missing table can be answered, and Cancel ends the check. A missing databook file ends it
// without any question about tables.
TEST_F(DxDecalCheckTest, AMissingTableAndAMissingDatabookAreReported)
{
    Load();
    // Added after loading and without a table in the databook, so the check has to read the map
    // rows itself when it runs.
    AddMapRow(QStringLiteral("RES"), QStringLiteral("Resistors"));
    auto logic = session.Logic();
    QStringList missing;
    {
        test::ScriptedMessageBox script;
        script.Expect(MsgAnswer::Cancel, QStringLiteral("Tables missing: \r\nMissing table: Resistors."));
        CheckMissingPCBDecals(*logic, state, false, missing);
        EXPECT_EQ(script.Last().title, QStringLiteral("Dx Migration"));
        // CAP1 and CAP4 would be reported if the check had gone on, so the empty list shows that
        // it stopped before reading cells.
        EXPECT_TRUE(missing.isEmpty()) << "Cancel ends the check";
    }
    {
        test::ScriptedMessageBox script;
        // Only the preference changes, not the state, and the box names the new path: the check
        // reads the preference each time it runs.
        SetPrefValue(QStringLiteral("DxDBFilename"), dir.filePath(QStringLiteral("gone.mdb")));
        script.Expect(MsgAnswer::OK, QStringLiteral("Dx database '") + dir.filePath(QStringLiteral("gone.mdb")) + QStringLiteral("' not found. Please check and retry"));
        script.Expect(MsgAnswer::OK, QStringLiteral("Failed to connect to target DxDatabase."));
        CheckMissingPCBDecals(*logic, state, false, missing);
        EXPECT_EQ(script.Count(), 2) << "no table box for a databook that is not there";
    }
}

// The list and the count are separate arguments. Ten lines with count 10 give '10 missing
// decals:', while twelve lines with count 5 give '5 missing decals, first 10 are:'. The number is
// the count as passed, and the wording follows the length of the list.
TEST_F(DxDecalCheckTest, TheReportBoxShowsTenLinesAndWritesTheWholeListToAWorkbook)
{
    Load();
    test::ScriptedMessageBox script;
    QStringList ten;
    for (int i = 0; i < 10; ++i)
        ten << QStringLiteral("P%1: D%1").arg(i);
    script.Expect(MsgAnswer::No, QStringLiteral("10 missing decals:\r\nP0: D0"));
    ShowDecalReport(ten, 10);
    EXPECT_EQ(script.Last().title, QStringLiteral("Report:"));
    EXPECT_TRUE(script.Last().text.endsWith(QStringLiteral("P9: D9\r\nClick 'Yes' to see the full report.")));

    QStringList lines = ten;
    // An empty line and a line with tabs follow the ten decals; neither fits in the box, so they
    // can be checked in the workbook alone.
    lines << QString() << QStringLiteral("lib\tptype\tdecal Alt");
    script.Expect(MsgAnswer::Yes, QStringLiteral("5 missing decals, first 10 are:"));
    script.Expect(MsgAnswer::OK, QStringLiteral("Report written to Excel."));
    desktop.Expect(QStringLiteral(".xlsx"));
    QStringList statuses;
    ShowDecalReport(lines, 5, [&statuses](const QString& s) { statuses << s; });
    EXPECT_EQ(statuses, (QStringList{QStringLiteral("Writing the report to Excel..."), QStringLiteral("Writing the report to Excel completed")}));
    workbook::Workbook book;
    QString error;
    // The first report was answered No and opened nothing, so the first file opened is this
    // workbook.
    ASSERT_TRUE(book.open(desktop.Opened().first(), error)) << error.toStdString();
    // Line n of the list lands in row n, with no heading row above. Row 11 is the empty line, and
    // row 12 is split at its tabs into three columns.
    EXPECT_EQ(book.activeSheet()->texts(11, 1, 2, 3),
              (QList<QStringList>{{QString(), QString(), QString()}, {QStringLiteral("lib"), QStringLiteral("ptype"), QStringLiteral("decal Alt")}}));
}

// Cancel at the missing field of Netparts stops the check but keeps what Capacitors has already
// yielded, so the report still shows two decals.
TEST_F(DxDecalCheckTest, TheButtonNeedsLogicAndShowsTheReport)
{
    Load();
    // The window's boxes go through the services it was made with.
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("field 'Cell Name' is missing from the target table 'Netparts'"));
    boxes.Expect(MsgAnswer::No, QStringLiteral("2 missing decals:\r\nCAP1: C2\r\nCAP4: c1"));
    form->cmdCheckMissingDecals_Click();
    // Without Logic there is no library to compare with, so the button ends with a single box and
    // no report.
    session.Quit(PadsApp::Logic);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need Logic to run this function. Please launch and retry."));
    form->cmdCheckMissingDecals_Click();
}

} // namespace
} // namespace korvane
