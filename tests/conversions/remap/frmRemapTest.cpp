// The remap window driven headless: a BOM workbook written in the test as the source workbook,
// the simulated PADS Logic with a small schematic, and a back end with the index column "PN".

#include "conversions/remap/frmRemap.h"

#include "common/RunState.h"
#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/workbook/Workbook.h"
#include "conversions/library_update/frmIndexSelector.h"
#include "database/Preferences.h"
#include "pads/LogicObjects.h"
#include "pads/PadsApplications.h"
#include "pads/PadsFields.h"
#include "pads/PadsSessions.h"
#include "support/Paths.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedUiServices.h"
#include "support/SimSessionFixture.h"
#include "support/TempBackend.h"

#include <QFile>

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

// Drives the remap window through its event handlers and reads the outcome from its public fields,
// its grid, the scripted message boxes and the attributes in the simulated schematic. The fixture
// prepares preferences, a back end and a workbook of eight rows, then creates the window. The
// usual path is Form_Load, connect to Logic, load the workbook, unpack, find remaps and write;
// each step works on what the earlier ones left in the window, and many tests break that chain on
// purpose. Preferences, services and the current run are shared with the window, so a test can
// change them between two steps.
class RemapCaller : public Form {
public:
    RemapCaller() : Form(QStringLiteral("Main")) {}
};

// The registry, openers and file dialogs are members whose addresses are handed to global state in
// SetUp, so TearDown has to take them out again before the fixture is destroyed.
class RemapTest : public test::SimSessionFixture {
protected:
    test::TempBackend backend;
    test::ScriptedMessageBox boxes;
    test::ScriptedDesktop desktop;
    test::ScriptedFileDialogs dialogs;
    WindowRegistry registry;
    WindowOpeners openers;
    // Not fixed for the whole test: one test unloads this window and puts a new one here for each
    // of its cases.
    frmRemap* form = nullptr;
    QString book;

    void SetUp() override
    {
        SimSessionFixture::SetUp();
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        m_previousRegistry = SetWindowRegistry(&registry);
        // A copy of the services as they were, taken before the two fields below are replaced.
        m_previous = AppServices();
        AppServices().openers = &openers;
        AppServices().fileDialogs = &dialogs;
        // PN-C1 is held by two part types, with CAP-100N stored ahead of CAP-X; the order decides
        // which one Find Remaps takes. The doubled quote stores the value O'AMP.
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "ALTER TABLE Parttypes ADD COLUMN PN VARCHAR(255) COLLATE NOCASE;\n"
            "INSERT INTO Parttypes (QX_PTypeName, PN) VALUES ('RES-10K', 'PN-10K'), ('RES-1K', 'PN-1K'), "
            "('CAP-100N', 'PN-C1'), ('CAP-X', 'PN-C1'), ('OP-LIB', 'O''AMP');\n")));
        // Columns and rows in these preferences count from 1, so 3 is column C and 5 is column E,
        // the places where WriteBom puts designator and index value.
        Pref("RemapIdxAttribute", QStringLiteral("PN"));
        Pref("RemapAttribute", QStringLiteral("REMAP"));
        Pref("RemapExcIdx", QStringLiteral("5"));
        Pref("RemapRefDesCol", QStringLiteral("3"));
        Pref("RemapTitlesRow", QStringLiteral("2"));
        // With 0 the design loader reports the part type of the component itself; the write test
        // sets 1 to have the remap attribute read instead.
        Pref("UseRemapping", QStringLiteral("0"));
        // Each row stands for a case: a list with a range, a value too short to look up, one not
        // in the library, one with a quote, a shared one, a designator missing from the schematic
        // and a range too long to expand. Unpacked they make 12 rows: 4 + 1 + 1 + 1 + 2 + 1 + 1 +
        // 1.
        book = WriteBom(path(QStringLiteral("bom.xlsx")),
                        {{"R1-R3, R4", "PN-10K"}, {"R5", "ab"}, {"R6", "PN-NONE"}, {"R7", "O'AMP"}, {"C1,C2", "PN-C1"},
                         {"U1", "PN-1K"}, {"Q9", "PN-10K"}, {"R1-R20000", "PN-10K"}});
        CurrentRun().strExcelSourceWorkbook.clear();
        // Created after the services are replaced, so that the window is built with the test's
        // openers and file dialogs.
        form = new frmRemap(AppServices());
        registry.Load(form);
    }
    void TearDown() override
    {
        CurrentRun().strExcelSourceWorkbook.clear();
        // Just the two fields that SetUp replaced are put back; other changes to the services
        // would stay.
        AppServices().openers = m_previous.openers;
        AppServices().fileDialogs = m_previous.fileDialogs;
        SetWindowRegistry(m_previousRegistry);
        SimSessionFixture::TearDown();
    }
    // The assertion ends this helper alone. A preference that cannot be stored marks the test as
    // failed, but the calling test runs on.
    void Pref(const char* key, const QString& value) { ASSERT_TRUE(SetPrefValue(QString::fromLatin1(key), value)); }
    // Titles in row 2, RefDes in column C, index in column E, column A filled to the last row.
    QString WriteBom(const QString& file, const QList<QPair<const char*, const char*>>& rows)
    {
        workbook::Workbook wb;
        workbook::Worksheet* sheet = wb.activeSheet();
        sheet->setText(1, 1, QStringLiteral("BOM"));
        sheet->setText(2, 1, QStringLiteral("Pos"));
        sheet->setText(2, 3, QStringLiteral("RefDes"));
        sheet->setText(2, 5, QStringLiteral("Code"));
        int r = 3;
        for (const auto& [refDes, code] : rows) {
            // Column A is numbered without gaps because the load reads down to its last filled
            // cell; the first data row, 3, gets number 1.
            sheet->setText(r, 1, QString::number(r - 2));
            sheet->setText(r, 3, QString::fromUtf8(refDes));
            sheet->setText(r, 5, QString::fromUtf8(code));
            ++r;
        }
        QString error;
        // An EXPECT, since the ASSERT macros of GoogleTest cannot be used in a function that
        // returns a value.
        EXPECT_TRUE(wb.save(file, error)) << error.toStdString();
        return file;
    }
    void OpenDesign()
    {
        // The tests write attributes, so they work on a copy of the schematic and leave the
        // fixture file alone.
        PadsStartOptions options;
        options.ProgramFolder = path(QStringLiteral("pads"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        const QString design = path(QStringLiteral("legacy.txt"));
        // QFile::copy does not overwrite, so a copy left from an earlier call has to go first.
        QFile::remove(design);
        ASSERT_TRUE(QFile::copy(test::FixturePath(QStringLiteral("pads/logic-remap.txt")), design));
        // The copy takes over the permissions of its source, which may be read-only.
        QFile::setPermissions(design, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, design).ok);
    }
    // Everything up to the unpacked rows.
    void LoadAll()
    {
        // The order matters: Form_Load reads the column preferences, the workbook must be named
        // before the load, and the unpacking needs the loaded rows. The design is opened first so
        // that connecting finds components.
        OpenDesign();
        form->Form_Load();
        CurrentRun().strExcelSourceWorkbook = book;
        form->cmdConnectLogic_Click();
        form->cmdLoad_Click();
        form->cmdUnpackRdes_Click();
    }
    // Find Remaps over the workbook's rows, where CAP-100N and CAP-X both hold PN-C1: the box says
    // which was taken.
    void FindRemaps()
    {
        // The box is expected on each call, so tests whose rows lack PN-C1, or whose index column
        // has changed, call FindRemapPtypes directly.
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Several part types hold the same index value; the one stored "
                                                   "first was taken:\r\nPN-C1: CAP-100N (also CAP-X)"));
        form->FindRemapPtypes();
    }
    // The pointer leads into arrUnpacked, so it has to be fetched again after a step that rebuilds
    // the rows. Letter case counts, and a designator that is not there gives null.
    const RemapRec* Row(const QString& refDes)
    {
        for (const RemapRec& r : form->arrUnpacked)
            if (r.RefDes == refDes)
                return &r;
        return nullptr;
    }
    QStringList GridRow(int row)
    {
        QStringList out;
        for (int c = 0; c < form->vbG.Columns(); ++c)
            out << form->vbG.CellText(row, c);
        return out;
    }
    QStringList Headers()
    {
        QStringList out;
        for (int c = 0; c < form->vbG.Columns(); ++c)
            out << form->vbG.ColumnHeader(c);
        return out;
    }
    // The values of the component's attributes of that name.
    QStringList Attr(const QString& refDes, const QString& name)
    {
        // A list rather than one value, so that an attribute added twice shows up as two entries.
        // An unknown component and a missing attribute both give an empty list.
        std::shared_ptr<ILogicApplication> app;
        EXPECT_TRUE(GetLogicApp(app));
        QStringList values;
        auto component = app->ActiveDocument()->Components()->Item(refDes);
        if (!component)
            return values;
        // Held in a variable so that the collection outlives the loop; a temporary pointer
        // dereferenced in the loop header could be gone before the first round.
        const std::shared_ptr<IPadsAttributes> attributes = component->Attributes();
        for (const auto& attribute : *attributes)
            if (attribute->Name() == name)
                values << attribute->Value();
        return values;
    }

private:
    WindowRegistry* m_previousRegistry = nullptr;
    Services m_previous;
};

// A column preference that cannot be read as a number becomes 0, which the window treats as not
// set and shows as an empty box, while the other settings load as usual.
TEST_F(RemapTest, LoadShowsTheSettingsAndANumberThatIsNoNumberLeavesZero)
{
    Pref("RemapRefDesCol", QStringLiteral("x3"));
    form->Form_Load();
    EXPECT_EQ(form->txbCurrentIndex, QStringLiteral("PN"));
    EXPECT_EQ(form->txbRemapAttr, QStringLiteral("REMAP"));
    EXPECT_EQ(form->chkUpdateIndexAtttributeCaption, QStringLiteral("Update 'PN' in schematic"));
    EXPECT_EQ(form->intIdxCol, 5);
    EXPECT_EQ(form->txbCodeColumn, QStringLiteral("5"));
    EXPECT_EQ(form->intRefDesCol, 0);
    EXPECT_TRUE(form->txbRefdes.isEmpty());
    // No rows are loaded yet, so none of the buttons that work on rows may be enabled.
    EXPECT_FALSE(form->cmdUnpackRdesEnabled || form->cmdFindRemapsEnabled || form->cmdWriteToLogicEnabled);
}

TEST_F(RemapTest, PreviewShowsTheTopOfTheSheetWithoutTitlesAndSetButtonsTakeTheSelectedCell)
{
    form->Form_Load();
    // Without a workbook the preview stops at a box; the same click succeeds once the picker has
    // set one.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need an Excel session with a BOM file loaded."));
    form->cmdPreview_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Excel session?"));

    dialogs.ExpectOpen({book});
    form->cmdPickWorkbook_Click();
    EXPECT_EQ(CurrentRun().strExcelSourceWorkbook, book);
    form->cmdPreview_Click();
    EXPECT_EQ(form->txbExc, book);
    // The sheet is filled down to row 10, and the preview shows one row more.
    EXPECT_EQ(form->vbG.Rows(), 11);
    EXPECT_EQ(form->vbG.Columns(), 5);
    EXPECT_FALSE(form->vbG.HeaderVisible());
    EXPECT_EQ(form->vbG.ColumnWidth(4), 80);
    // The grid counts from 0 and has no header here, so cell (1, 2) is row 2, column C of the
    // sheet.
    EXPECT_EQ(form->vbG.CellText(1, 2), QStringLiteral("RefDes"));
    EXPECT_EQ(form->vbG.CellText(2, 2), QStringLiteral("R1-R3, R4"));
    EXPECT_FALSE(form->fraShowVisible || form->cmdFindRemapsEnabled);

    // The selected cell gives two settings at once: its column plus 1 becomes the RefDes column,
    // its row plus 1 the titles row. Cell (1, 2) therefore stores 3 and 2.
    form->vbG.SetCellSelected(1, 2, true);
    form->cmdSetRefdesCol_Click();
    // Clearing first leaves a single selected cell for the next button to read.
    form->vbG.ClearSelection();
    form->vbG.SetCellSelected(1, 4, true);
    form->cmdSetIdxCol_Click();
    EXPECT_EQ(GetPrefValue(QStringLiteral("RemapRefDesCol")), QStringLiteral("3"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("RemapExcIdx")), QStringLiteral("5"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("RemapTitlesRow")), QStringLiteral("2"));
    EXPECT_EQ(form->txbTitlesRow, QStringLiteral("2"));
    form->vbG.ClearSelection();
    // With nothing selected the button stores 0 for both the index column and the titles row, the
    // same state as not defined.
    form->cmdSetIdxCol_Click();
    EXPECT_EQ(GetPrefValue(QStringLiteral("RemapExcIdx")), QStringLiteral("0"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("RemapTitlesRow")), QStringLiteral("0"));
}

TEST_F(RemapTest, TheIndexAttributeComesFromTheSelector)
{
    frmIndexSelector* selector = nullptr;
    // The opener stands in for the one of the application: it creates the selector and loads it
    // into the test's registry, and the pointer lets the test look inside.
    openers.Set(QStringLiteral("frmIndexSelector"), [&] {
        selector = new frmIndexSelector(AppServices());
        registry.Load(selector);
        return static_cast<Form*>(selector);
    });
    form->Form_Load();
    int raised = 0;
    form->cmdSetIndexFrAttrs_Click();
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(selector->Visible());
    // Opened again, the picker comes up in front of the window, not behind it.
    QObject::connect(selector, &Form::focusRequested, selector, [&raised] { ++raised; });
    form->cmdSetIndexFrAttrs_Click();
    EXPECT_EQ(raised, 1);
    // The selector holds the remap window as its caller. The test does not pick an entry in the
    // list but hands the result over itself through RetVal.
    EXPECT_EQ(selector->frmCaller.data(), form);
    bool listed = false;
    for (const ListViewItem& item : selector->lstV.Items())
        listed = listed || item.Text == QStringLiteral("PN");
    EXPECT_TRUE(listed);
    // An empty result, as from a selector closed without a choice, leaves the index attribute as
    // it was.
    form->RetVal({});
    EXPECT_EQ(form->txbCurrentIndex, QStringLiteral("PN"));
    // The first entry of the result is taken and stored as the preference at once; the second, PN,
    // is ignored.
    form->RetVal({QStringLiteral("QX_DECAL"), QStringLiteral("PN")});
    EXPECT_EQ(form->txbCurrentIndex, QStringLiteral("QX_DECAL"));
    EXPECT_EQ(GetPrefValue(QStringLiteral("RemapIdxAttribute")), QStringLiteral("QX_DECAL"));
    EXPECT_EQ(form->chkUpdateIndexAtttributeCaption, QStringLiteral("Update 'QX_DECAL'"));
}

TEST_F(RemapTest, LoadLogicNeedsPadsLogic)
{
    form->Form_Load();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Logic session detected. Please open a schematic for remap parts and retry."));
    // The first click runs before any session is started and ends in the box; the second finds the
    // opened schematic.
    form->cmdConnectLogic_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Logic?"));
    OpenDesign();
    form->cmdConnectLogic_Click();
    EXPECT_EQ(form->txbLogicPartcount, QStringLiteral("10"));
    // The box shows the bare file name, not the full path.
    EXPECT_EQ(form->txbLogic, QStringLiteral("legacy.txt"));
}

TEST_F(RemapTest, ADesignWithoutComponentsAsksOnTheButtonAndCountsZeroOnActivation)
{
    PadsStartOptions options;
    options.ProgramFolder = path(QStringLiteral("pads"));
    ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    // An empty path opens a document without components, so Logic is running but there is nothing
    // to load.
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, QString()).ok);
    form->Form_Load();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No parts found in current Logic file. Please open a schematic for remap parts and retry."));
    form->cmdConnectLogic_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Parts?"));
    // With true the loader stays silent: it returns false and shows a count of 0, and the number
    // of boxes remains 1.
    EXPECT_FALSE(form->LoadLogicParts(true));
    EXPECT_EQ(form->txbLogicPartcount, QStringLiteral("0"));
    EXPECT_EQ(boxes.Count(), 1);
}

TEST_F(RemapTest, UnpackNeedsAnIndexColumnAndLoadedRows)
{
    form->Form_Load();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No loaded data. Please load and retry."));
    form->cmdUnpackRdes_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No data?"));
    // Still no rows are loaded, yet this time the box is about the attribute, so the index column
    // is checked ahead of the rows. The column is PN, and "pn" does not pass for it.
    Pref("RemapIdxAttribute", QStringLiteral("pn"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The index attribute 'pn' was not found in the main table. Go to settings, "
                                               "reorganize and retry."));
    form->cmdUnpackRdes_Click();
    EXPECT_TRUE(boxes.Last().title.isEmpty());
}

TEST_F(RemapTest, TheDifferencesViewFirstLoadsTheDesign)
{
    OpenDesign();
    form->Form_Load();
    // Rows set by hand, with the designator in lower case to show that the comparison with the
    // schematic ignores case.
    form->arrUnpacked = {{QStringLiteral("r1"), {}, {}, QStringLiteral("PN-10K"), false}};
    // No design parts are loaded yet, so the first click fetches them and leaves the grid empty;
    // the second click builds the comparison.
    form->optShow_Click(2);
    EXPECT_EQ(form->txbLogicPartcount, QStringLiteral("10"));
    EXPECT_EQ(form->vbG.Rows(), 0);
    form->optShow_Click(2);
    EXPECT_EQ(Headers(), (QStringList{"RefDes in Logic only", "RefDes in Excel only"}));
    // The schematic has 10 components and r1 accounts for R1, which leaves 9 in the Logic column
    // and none in the Excel column.
    ASSERT_EQ(form->vbG.Rows(), 9);
    QStringList logicOnly;
    for (int r = 0; r < form->vbG.Rows(); ++r) {
        logicOnly << form->vbG.CellText(r, 0);
        EXPECT_TRUE(form->vbG.CellText(r, 1).isEmpty());
    }
    EXPECT_FALSE(logicOnly.contains(QStringLiteral("R1")));
    EXPECT_TRUE(logicOnly.contains(QStringLiteral("R2")) && logicOnly.contains(QStringLiteral("U1")));
}

TEST_F(RemapTest, LoadExcelChecksItsDefinitionsAndReadsDownToColumnA)
{
    Pref("RemapTitlesRow", QStringLiteral("0"));
    form->Form_Load();
    // No workbook chosen: that is said first, and only that.
    CurrentRun().strExcelSourceWorkbook.clear();
    // The titles row is undefined as well, so counting the boxes proves that the missing workbook
    // ends the load before the next check.
    const int before = boxes.Count();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You need an Excel session with a BOM file loaded."));
    form->cmdLoad_Click();
    EXPECT_EQ(boxes.Count(), before + 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Excel session?"));
    EXPECT_EQ(form->lblStat, QStringLiteral("Nothing was loaded from Excel."));

    CurrentRun().strExcelSourceWorkbook = book;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Titles row number not defined. Please check and retry."));
    form->cmdLoad_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Missing definition"));
    EXPECT_EQ(form->lblStat, QStringLiteral("Nothing was loaded from Excel."));

    // Row 10 is the last filled row of the sheet, so taking it for the titles leaves no rows below
    // it.
    form->intTitlesRow = 10;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Nothing to load. Please check and retry."));
    form->cmdLoad_Click();

    form->intTitlesRow = 2;
    form->cmdLoad_Click();
    // Rows 3 to 10 of the sheet.
    EXPECT_EQ(form->arrBom.size(), 8);
    EXPECT_EQ(form->lblStat, QStringLiteral("8 rows loaded from Excel."));
    EXPECT_TRUE(form->cmdUnpackRdesEnabled);
    EXPECT_FALSE(form->cmdFindRemapsEnabled);
    // The second header is the name of the index attribute, not the title "Code" that stands in
    // the sheet.
    EXPECT_EQ(Headers(), (QStringList{"RefDes", "PN"}));
    EXPECT_EQ(GridRow(4), (QStringList{"C1,C2", "PN-C1"}));
    EXPECT_EQ(form->vbG.ColumnWidth(0), 160);
}

TEST_F(RemapTest, ALoadWithoutPackedCellsFindsRemapsAtOnce)
{
    OpenDesign();
    // R1-R2 is a range without a separator and does not count as packed. The unpack button stays
    // off, and Find Remaps expands the range itself into R1 and R2, which with U1 makes three
    // rows.
    book = WriteBom(path(QStringLiteral("plain.xlsx")), {{"R1-R2", "PN-10K"}, {"U1", "PN-1K"}});
    CurrentRun().strExcelSourceWorkbook = book;
    form->Form_Load();
    form->cmdConnectLogic_Click();
    form->cmdLoad_Click();
    EXPECT_FALSE(form->cmdUnpackRdesEnabled);
    EXPECT_TRUE(form->cmdFindRemapsEnabled);
    form->FindRemapPtypes();
    ASSERT_EQ(form->arrUnpacked.size(), 3);
    EXPECT_EQ(form->arrUnpacked.at(1).RefDes, QStringLiteral("R2"));
    EXPECT_TRUE(form->cmdWriteToLogicEnabled);
    EXPECT_TRUE(form->lblStatus.isEmpty());
}

TEST_F(RemapTest, UnpackAndFindRemapsClassifyEveryRow)
{
    // Has to exist before the load, since it watches the bar move while LoadAll works.
    test::ProgressWatch bar(form->prg);
    LoadAll();
    EXPECT_TRUE(bar.Moved()) << "the bar moves row by row";
    EXPECT_EQ(form->Label9, QStringLiteral("Unpacked rows"));
    EXPECT_EQ(form->txbExcrows, QStringLiteral("12"));
    EXPECT_EQ(form->cmdShowCaption, QStringLiteral("Show packed list"));
    EXPECT_TRUE(form->cmdFindRemapsEnabled && form->cmdWriteToLogicEnabled);
    EXPECT_EQ(form->vbG.Columns(), 4);
    EXPECT_EQ(form->vbG.ColumnWidth(0), 56);
    // The long range stays as one text row, and the status line names it so that the user can
    // split it in the sheet.
    EXPECT_EQ(form->lblStatus, QStringLiteral("Range too long, kept as text: R1-R20000"));

    FindRemaps();
    // Status carries either the part type found in the library or the reason why there is none,
    // such as "Too short".
    EXPECT_EQ(Row(QStringLiteral("R1"))->Status, QStringLiteral("RES-10K"));
    EXPECT_TRUE(Row(QStringLiteral("R1"))->NeedsRemap);
    EXPECT_EQ(Row(QStringLiteral("R3"))->SchematicPtype, QStringLiteral("RES-10K"));
    // R3 already has the mapped part type in the schematic, so it needs no remap and its "Mapped
    // Ptype" cell below stays empty beside the "=".
    EXPECT_FALSE(Row(QStringLiteral("R3"))->NeedsRemap);
    EXPECT_EQ(Row(QStringLiteral("R5"))->Status, QStringLiteral("Too short"));
    EXPECT_EQ(Row(QStringLiteral("R6"))->Status, QStringLiteral("Not found in lib"));
    EXPECT_EQ(Row(QStringLiteral("R6"))->SchematicPtype, QStringLiteral("RES-OLD"));
    EXPECT_EQ(Row(QStringLiteral("R7"))->Status, QStringLiteral("OP-LIB"));
    EXPECT_EQ(Row(QStringLiteral("C2"))->Status, QStringLiteral("CAP-100N"));
    // Q9 has a library match but no component in the schematic, so there is nothing to compare and
    // nothing to write.
    EXPECT_TRUE(Row(QStringLiteral("Q9"))->SchematicPtype.isEmpty());
    EXPECT_FALSE(Row(QStringLiteral("Q9"))->NeedsRemap);
    EXPECT_EQ(form->lblStatus, QStringLiteral("Warning! One or more remaps were not found. "));
    EXPECT_EQ(form->lblStatusColor, frmRemap::kRed);
    EXPECT_TRUE(form->lblStatusBold && form->fraShowVisible);
    EXPECT_EQ(Headers(), (QStringList{"RefDes", "PN", "Mapped Ptype", "Schematic Ptype", "Parttypematch"}));
    EXPECT_EQ(GridRow(2), (QStringList{"R3", "PN-10K", "", "RES-10K", "="}));
    EXPECT_EQ(GridRow(0), (QStringList{"R1", "PN-10K", "RES-10K", "RES-OLD", "<>"}));
    EXPECT_EQ(GridRow(4), (QStringList{"R5", "ab", "Too short", "", ""}));
    EXPECT_EQ(form->vbG.ColumnWidth(1), 144);
    EXPECT_EQ(form->vbG.ColumnWidth(4), 80);

    // A second run after the index attribute changed: only its classification remains.
    Pref("RemapIdxAttribute", QStringLiteral("QX_DECAL"));
    // Called directly, because the QX_DECAL column holds none of these values and the box about
    // shared values does not come. R1 must lose both its old part type and its remap mark.
    form->FindRemapPtypes();
    EXPECT_EQ(Row(QStringLiteral("R1"))->Status, QStringLiteral("Not found in lib"));
    EXPECT_FALSE(Row(QStringLiteral("R1"))->NeedsRemap);
}

TEST_F(RemapTest, FindRemapsChecksInOrder)
{
    // Each step supplies what the box before it asked for, so the sequence pins the order of the
    // checks: rows, design parts, remap attribute, index attribute, index column.
    form->Form_Load();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Nothing loaded. Please load and retry."));
    form->FindRemapPtypes();
    form->arrUnpacked = {{QStringLiteral("R1"), {}, {}, QStringLiteral("PN-10K"), false}};
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Logic parts not loaded. Please load and retry."));
    form->FindRemapPtypes();
    // An empty record is enough, as these checks ask just whether any parts are there.
    form->arrDesignParts.append(DesignPartRec{});
    Pref("RemapAttribute", QString());
    // The window's own box cannot be typed into: the box says where the attribute is set.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Remap attribute name defined. Please set it in Settings > General "
                                               "Settings, \"Remap Attribute\", and retry."));
    form->FindRemapPtypes();
    Pref("RemapAttribute", QStringLiteral("REMAP"));
    Pref("RemapIdxAttribute", QString());
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Remap Index attribute name defined. Please check and retry."));
    form->FindRemapPtypes();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Remap attribute name?"));
    Pref("RemapIdxAttribute", QStringLiteral("Gone"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The index attribute 'Gone' was not found in the main table."));
    form->FindRemapPtypes();
    // A refused run leaves the rows unclassified.
    EXPECT_TRUE(form->arrUnpacked.first().Status.isEmpty());
}

TEST_F(RemapTest, ListViewsShowButtonAndDifferences)
{
    LoadAll();
    FindRemaps();
    // View 1 lists the rows without a library match. Q9 is absent because its value was found; the
    // schematic plays no part in this view.
    form->optShow_Click(1);
    EXPECT_FALSE(form->cmdShowEnabled);
    ASSERT_EQ(form->vbG.Rows(), 2);
    EXPECT_EQ(GridRow(0), (QStringList{"R5", "ab", "Too short", "", ""}));
    EXPECT_EQ(GridRow(1), (QStringList{"R6", "PN-NONE", "Not found in lib", "RES-OLD", ""}));

    form->optShow_Click(0);
    // The button goes back to the 8 packed rows in 4 columns; a second click returns to the
    // unpacked rows, with the match column kept.
    form->cmdShowPackedOrUnpackedList_Click();
    EXPECT_EQ(form->cmdShowCaption, QStringLiteral("Show unpacked list"));
    EXPECT_EQ(form->Label9, QStringLiteral("Excel rows"));
    EXPECT_EQ(form->txbExcrows, QStringLiteral("8"));
    EXPECT_EQ(form->vbG.Columns(), 4);
    form->cmdShowPackedOrUnpackedList_Click();
    EXPECT_EQ(form->cmdShowCaption, QStringLiteral("Show packed list"));
    EXPECT_EQ(form->vbG.Columns(), 5);

    form->optShow_Click(2);
    EXPECT_FALSE(form->cmdShowVisible);
    EXPECT_EQ(Headers(), (QStringList{"RefDes in Logic only", "RefDes in Excel only"}));
    // The unpacked rows cover all 10 components, so the Logic column is empty. Left over are Q9
    // and the long range, which as one text row matches no component.
    EXPECT_EQ(GridRow(0), (QStringList{"", "Q9"}));
    EXPECT_EQ(GridRow(1), (QStringList{"", "R1-R20000"}));
    EXPECT_EQ(form->vbG.Rows(), 2);

    boxes.Expect(MsgAnswer::OK, QStringLiteral("diffs"));
    // Loading while the differences view is chosen replaces the rows it compared, so the window
    // shows a box and an empty grid instead of a stale comparison.
    form->cmdLoad_Click();
    EXPECT_EQ(form->vbG.Rows(), 0);
}

TEST_F(RemapTest, MissingViewOverBomRowsIsTheTitlesWithOneEmptyRow)
{
    form->Form_Load();
    CurrentRun().strExcelSourceWorkbook = book;
    // Set as a field, without the click handler, so that the load itself has to build the view.
    // Packed rows have no status yet, hence no missing ones to list.
    form->optShow = 1;
    form->cmdLoad_Click();
    EXPECT_EQ(Headers(), (QStringList{"RefDes", "PN"}));
    ASSERT_EQ(form->vbG.Rows(), 1);
    EXPECT_EQ(GridRow(0), (QStringList{"", ""}));
}

TEST_F(RemapTest, ASelectedCellIsCopiedOnlyWithTheBoxTicked)
{
    form->Form_Load();
    CurrentRun().strExcelSourceWorkbook = book;
    form->cmdLoad_Click();
    // The same cell is selected twice; the first time, with the box not ticked, the clipboard must
    // not be touched at all.
    form->vbG_CellSelected(0, 0);
    EXPECT_EQ(desktop.clipboardSets, 0);
    form->chkCopyToClip_Click(true);
    form->vbG_CellSelected(0, 0);
    EXPECT_EQ(desktop.clipboard, QStringLiteral("R1-R3, R4"));
    EXPECT_EQ(form->lblClip, QStringLiteral("R1-R3, R4"));
}

TEST_F(RemapTest, WriteToLogicWritesTheRemapsAndTheLoaderReadsThemBack)
{
    form->Form_Load();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Please load data and retry."));
    form->cmdWriteToLogic_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No data..."));

    LoadAll();
    FindRemaps();
    form->chkUpdateIndexAtttribute_Click(true);
    form->cmdWriteToLogic_Click();
    // Writing again must replace the attributes, not add more. Attr returns each value of that
    // name, so the one-entry lists below would fail on a duplicate.
    form->cmdWriteToLogic_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Completed"));
    EXPECT_EQ(Attr(QStringLiteral("R1"), QStringLiteral("REMAP")), QStringList{"RES-10K"});
    EXPECT_EQ(Attr(QStringLiteral("R1"), QStringLiteral("PN")), QStringList{"PN-10K"});
    EXPECT_EQ(Attr(QStringLiteral("C1"), QStringLiteral("REMAP")), QStringList{"CAP-100N"});
    // R3 matched already and R6 has no library part type, so neither receives a remap attribute.
    EXPECT_TRUE(Attr(QStringLiteral("R3"), QStringLiteral("REMAP")).isEmpty());
    EXPECT_TRUE(Attr(QStringLiteral("R6"), QStringLiteral("REMAP")).isEmpty());

    // From here the design loader takes the remap attribute as the part type. After reconnecting,
    // R1 reads RES-10K instead of RES-OLD and counts as equal, which closes the circle from
    // writing to reading.
    Pref("UseRemapping", QStringLiteral("1"));
    form->cmdConnectLogic_Click();
    FindRemaps();
    EXPECT_EQ(Row(QStringLiteral("R1"))->SchematicPtype, QStringLiteral("RES-10K"));
    EXPECT_FALSE(Row(QStringLiteral("R1"))->NeedsRemap);
    EXPECT_EQ(GridRow(0).last(), QStringLiteral("="));
}

// A Remap attribute "pn" and the index attribute "PN" are one attribute in PADS: the index value
// written second took the place of the remap in every part, and the status said "Completed".
TEST_F(RemapTest, ARemapAttributeThatPadsTakesForTheIndexAttributeIsRefused)
{
    LoadAll();
    FindRemaps();
    form->chkUpdateIndexAtttribute_Click(true);
    // Changed after the remaps were found, so the clash has to be noticed at the moment of
    // writing. It matters because the index attribute is ticked to be written too.
    Pref("RemapAttribute", QStringLiteral("pn"));
    const QStringList before = Attr(QStringLiteral("R1"), QStringLiteral("PN"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("PADS takes the attribute names \"pn\" and \"PN\" for one attribute (it "
                                               "does not tell letter case apart). Nothing was written. Please set "
                                               "another Remap attribute and retry."));
    form->cmdWriteToLogic_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("One attribute in PADS"));
    EXPECT_EQ(form->lblStat, QStringLiteral("Nothing written."));
    EXPECT_EQ(Attr(QStringLiteral("R1"), QStringLiteral("PN")), before);
    // An unmodified document shows that the refusal came ahead of any write, not after a part of
    // them.
    EXPECT_FALSE(session.State(PadsApp::Logic).Modified);
}

// The remaps found against one schematic were written into whatever schematic PADS had open at
// Write to Logic, and a Load Logic of another schematic kept them for its designators.
TEST_F(RemapTest, RemapsFoundForOneDesignAreWrittenIntoThatDesignOnly)
{
    LoadAll();
    FindRemaps();
    ASSERT_TRUE(Row(QStringLiteral("R1"))->NeedsRemap);
    const QString legacy = path(QStringLiteral("legacy.txt"));
    // Find Remaps records the full path of the design it compared with; the write compares this
    // path with the document open at that time.
    EXPECT_EQ(form->strRemapsDesignFile, legacy);

    const QString other = path(QStringLiteral("other.txt"));
    // A copy with the same components, so designators alone could not tell the two schematics
    // apart.
    ASSERT_TRUE(QFile::copy(legacy, other));
    QFile::setPermissions(other, QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, other).ok);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The remaps were found for \"") + legacy +
                                    QStringLiteral("\", but PADS Logic has \"") + other +
                                    QStringLiteral("\" open. Nothing was written."));
    form->cmdWriteToLogic_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Another design open?"));
    EXPECT_NE(form->lblStat, QStringLiteral("Completed"));
    EXPECT_TRUE(Attr(QStringLiteral("R1"), QStringLiteral("REMAP")).isEmpty());
    EXPECT_TRUE(Attr(QStringLiteral("C1"), QStringLiteral("REMAP")).isEmpty());

    // Loading the other schematic drops what was found for the first.
    form->cmdConnectLogic_Click();
    // Connecting clears the results but keeps the unpacked rows: R1 is still listed, without
    // status or remap mark, and Find Remaps can run again without a new load.
    EXPECT_TRUE(form->strRemapsDesignFile.isEmpty());
    EXPECT_FALSE(form->cmdWriteToLogicEnabled);
    EXPECT_FALSE(Row(QStringLiteral("R1"))->NeedsRemap);
    EXPECT_TRUE(Row(QStringLiteral("R1"))->Status.isEmpty());
    EXPECT_EQ(Headers().size(), 4) << "the unpacked rows without a match column";

    // Found again, they go into the schematic they were found for.
    FindRemaps();
    EXPECT_EQ(form->strRemapsDesignFile, other);
    form->cmdWriteToLogic_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Completed"));
    EXPECT_EQ(Attr(QStringLiteral("R1"), QStringLiteral("REMAP")), QStringList{"RES-10K"});
    // The write left the second schematic with unsaved changes, so they are discarded in order to
    // open the first one again.
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, legacy, UnsavedEdits::Discard).ok);
    EXPECT_TRUE(Attr(QStringLiteral("R1"), QStringLiteral("REMAP")).isEmpty()) << "the first schematic is untouched";
}

// Another BOM workbook picked, or another RefDes or index column set, after the remaps were
// found: "Current Excel file" and the column boxes named the new source while Write to Logic wrote
// the remaps found from the rows of the old one. Now those rows and remaps go, and Find Remaps and
// Write refuse until the shown source is loaded.
TEST_F(RemapTest, AnotherWorkbookOrColumnDropsTheRowsLoadedBefore)
{
    OpenDesign();
    const QString other = WriteBom(path(QStringLiteral("other-bom.xlsx")), {{"R1", "PN-1K"}});
    // Each change runs against a freshly prepared window, and the checks after it are the same for
    // all of them.
    const struct {
        const char* name;
        std::function<void()> change;
    } cases[] = {
        {"another workbook picked",
         [&] {
             dialogs.ExpectOpen({other});
             form->cmdPickWorkbook_Click();
             EXPECT_EQ(form->txbExc, other);
         }},
        {"another RefDes column set",
         [&] {
             // The grid shows the list of remaps at this point. Cell (0, 0) stands for column 1
             // and titles row 1, so both settings change.
             form->vbG.SetCellSelected(0, 0, true);
             form->cmdSetRefdesCol_Click();
         }},
        {"another index column set",
         [&] {
             form->vbG.SetCellSelected(0, 1, true);
             form->cmdSetIdxCol_Click();
         }},
        // The titles row stays (row 2), only the column changes.
        {"another RefDes column in the same titles row",
         [&] {
             // Cell (1, 0) gives titles row 2, the value already in force, and column 1 instead of
             // 3. The new column alone has to be enough to drop the rows.
             form->vbG.SetCellSelected(1, 0, true);
             form->cmdSetRefdesCol_Click();
             EXPECT_EQ(form->intTitlesRow, 2);
             EXPECT_EQ(form->intRefDesCol, 1);
         }},
        {"another index column in the same titles row",
         [&] {
             form->vbG.SetCellSelected(1, 1, true);
             form->cmdSetIdxCol_Click();
             EXPECT_EQ(form->intTitlesRow, 2);
             EXPECT_EQ(form->intIdxCol, 2);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case has stored its own columns and titles row, so these are set anew before
        // the next window reads them.
        Pref("RemapExcIdx", QStringLiteral("5"));
        Pref("RemapRefDesCol", QStringLiteral("3"));
        Pref("RemapTitlesRow", QStringLiteral("2"));
        registry.Unload(form);
        form = new frmRemap(AppServices());
        registry.Load(form);
        form->Form_Load();
        CurrentRun().strExcelSourceWorkbook = book;
        form->cmdConnectLogic_Click();
        form->cmdLoad_Click();
        form->cmdUnpackRdes_Click();
        FindRemaps();
        // Makes sure that there was a remap to lose; otherwise the checks after the change would
        // pass without proving anything.
        ASSERT_TRUE(Row(QStringLiteral("R1")) && Row(QStringLiteral("R1"))->NeedsRemap);
        c.change();
        EXPECT_FALSE(form->cmdUnpackRdesEnabled || form->cmdFindRemapsEnabled || form->cmdWriteToLogicEnabled);
        EXPECT_TRUE(form->arrBom.isEmpty() && form->arrUnpacked.isEmpty());
        EXPECT_EQ(form->vbG.Rows(), 0) << "the list of the old rows goes with them";
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Please load data and retry."));
        form->cmdWriteToLogic_Click();
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Nothing loaded. Please load and retry."));
        // Write and Find Remaps each refuse with their own box, and the schematic, shared by all
        // cases, must stay without remaps.
        form->FindRemapPtypes();
        EXPECT_TRUE(Attr(QStringLiteral("R1"), QStringLiteral("REMAP")).isEmpty());
        EXPECT_TRUE(Attr(QStringLiteral("C1"), QStringLiteral("REMAP")).isEmpty());
    }
}

// Cancel at the workbook picker changes nothing: the workbook, the rows loaded from it and the
// remaps found stay, and no box follows.
TEST_F(RemapTest, ACancelledWorkbookPickerKeepsTheRowsLoaded)
{
    OpenDesign();
    Pref("RemapExcIdx", QStringLiteral("5"));
    Pref("RemapRefDesCol", QStringLiteral("3"));
    Pref("RemapTitlesRow", QStringLiteral("2"));
    form->Form_Load();
    CurrentRun().strExcelSourceWorkbook = book;
    form->cmdConnectLogic_Click();
    form->cmdLoad_Click();
    const qsizetype rows = form->arrBom.size();
    ASSERT_GT(rows, 0);
    const QString shown = form->txbExc;
    const int before = boxes.Count();
    // No value stands for a cancelled dialog, as opposed to a chosen file.
    dialogs.Expect(test::FileDialogKind::Open, std::nullopt);
    form->cmdPickWorkbook_Click();
    // An unchanged count proves that cancelling brings up no box.
    EXPECT_EQ(boxes.Count(), before);
    EXPECT_EQ(CurrentRun().strExcelSourceWorkbook, book);
    EXPECT_EQ(form->txbExc, shown);
    EXPECT_EQ(form->arrBom.size(), rows);
}

// A schematic without components named in the window kept the parts of the schematic loaded before,
// and Find Remaps compared the workbook with them.
TEST_F(RemapTest, ASchematicWithoutComponentsDropsThePartsOfTheOneBefore)
{
    LoadAll();
    ASSERT_FALSE(form->arrDesignParts.isEmpty());
    // The second document has no components, so any part still listed after connecting would come
    // from the first.
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, QString()).ok);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No parts found in current Logic file."));
    form->cmdConnectLogic_Click();
    EXPECT_TRUE(form->arrDesignParts.isEmpty());
    // With the old parts gone, Find Remaps stops at its check for design parts, and no design is
    // recorded for the write.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Logic parts not loaded. Please load and retry."));
    form->FindRemapPtypes();
    EXPECT_TRUE(form->strRemapsDesignFile.isEmpty());
}

// Write to Logic says what it did: after Unpack alone it writes nothing and says the remaps are
// still to be found; with every remap found already written it says that no part needed one.
TEST_F(RemapTest, AWriteThatWritesNothingSaysWhyAndNotCompleted)
{
    LoadAll();
    // Unpacking alone enables the button, so the write itself has to tell that no remaps were
    // looked for yet.
    ASSERT_TRUE(form->cmdWriteToLogicEnabled);
    boxes.Expect(MsgAnswer::OK,
                 QStringLiteral("No remaps found yet, so nothing was written. Please find remaps and retry."));
    form->cmdWriteToLogic_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No remaps?"));
    EXPECT_EQ(form->lblStat, QStringLiteral("Nothing written: no remaps found yet."));
    EXPECT_TRUE(Attr(QStringLiteral("R1"), QStringLiteral("REMAP")).isEmpty());

    // Find Remaps tells what it found, not the refusal before it.
    FindRemaps();
    // Of the 12 rows R3 matches, R5 is too short, R6 is not found, and Q9 and the long range have
    // no component, which leaves 7. R5 is not counted as missing from the library.
    EXPECT_EQ(form->lblStat, QStringLiteral("7 remap(s) found, 1 not found in lib."));
    form->cmdWriteToLogic_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Completed"));
    // With the attributes just written read back as part types, the next run finds each part
    // already matching. That differs from not having searched, and the message says so.
    Pref("UseRemapping", QStringLiteral("1"));
    form->cmdConnectLogic_Click();
    FindRemaps();
    form->cmdWriteToLogic_Click();
    EXPECT_EQ(form->lblStat, QStringLiteral("Nothing written: no part needs a remap."));
    EXPECT_EQ(Attr(QStringLiteral("R1"), QStringLiteral("REMAP")), QStringList{"RES-10K"});

    // A new unpacking forgets the remaps found.
    form->cmdUnpackRdes_Click();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No remaps found yet"));
    form->cmdWriteToLogic_Click();
}

// The remap attribute is set in General Settings while the window stays open: its box shows the
// name each read finds, and Write to Logic writes under the name shown.
TEST_F(RemapTest, TheRemapAttributeBoxShowsTheSettingInForce)
{
    LoadAll();
    ASSERT_EQ(form->txbRemapAttr, QStringLiteral("REMAP"));
    // The steps run in this order because the write needs the remaps of the step before it; each
    // one meets a new attribute name.
    const struct {
        const char* what;
        std::function<void()> step;
    } steps[] = {
        {"activation", [&] { form->Form_Activate(); }},
        {"Find Remaps", [&] { FindRemaps(); }},
        {"Write to Logic", [&] { form->cmdWriteToLogic_Click(); }},
    };
    int n = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        // Gives REMAP_1 for the activation, REMAP_2 for Find Remaps and REMAP_3 for the write.
        const QString name = QStringLiteral("REMAP_%1").arg(++n);
        Pref("RemapAttribute", name);
        step.step();
        EXPECT_EQ(form->txbRemapAttr, name);
    }
    // The name in force at the write is used, not REMAP_2, which was set when the remaps were
    // found.
    EXPECT_EQ(Attr(QStringLiteral("R1"), QStringLiteral("REMAP_3")), QStringList{"RES-10K"});
}

TEST_F(RemapTest, FailedDesignatorsAreListedAndASecondFailingAddKeepsTheFirst)
{
    OpenDesign();
    form->Form_Load();
    // R9 is not in the schematic, and R4 is not marked for a remap, so it must be neither written
    // nor listed as failed.
    form->arrUnpacked = {{QStringLiteral("R3"), {}, QStringLiteral("RES-1K"), QStringLiteral("PN-1K"), true},
                         {QStringLiteral("R9"), {}, QStringLiteral("RES-1K"), QStringLiteral("PN-1K"), true},
                         {QStringLiteral("R4"), {}, QStringLiteral("RES-1K"), QStringLiteral("PN-1K"), false},
                         {QStringLiteral("C2"), {}, QStringLiteral("CAP-X"), QStringLiteral("PN-C1"), true}};
    // The rows are set by hand and Find Remaps does not run, so without this flag the write would
    // stop at the box about missing remaps.
    form->bRemapsFound = true;
    // No remap attribute name: every add fails.
    Pref("RemapAttribute", QString());
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Unable to add remap to some parts: \r\nR3, R9, C2"));
    form->cmdWriteToLogic_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Failed:"));
    EXPECT_EQ(form->lblStat, QStringLiteral("Failed: 3 part(s) without remap.")) << "never \"Completed\" after a failure";

    // The index attribute cannot be added: the remap attribute stays and the designator is listed.
    Pref("RemapAttribute", QStringLiteral("REMAP"));
    // The remap attribute is written first, then the index attribute fails for want of a name. R3
    // keeps the first and is still reported, since its update is incomplete.
    form->strIdxAttr.clear();
    form->chkUpdateIndexAtttribute_Click(true);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Unable to add remap to some parts: \r\nR3, R9, C2"));
    form->cmdWriteToLogic_Click();
    EXPECT_EQ(Attr(QStringLiteral("R3"), QStringLiteral("REMAP")), QStringList{"RES-1K"});
    EXPECT_TRUE(Attr(QStringLiteral("R4"), QStringLiteral("REMAP")).isEmpty());
}

TEST_F(RemapTest, ActivationLoadsOnceAndUnloadShowsTheCaller)
{
    OpenDesign();
    CurrentRun().strExcelSourceWorkbook = book;
    // A request for one load: the next activation connects to Logic, reads the workbook and clears
    // the flag, so that later activations do not load again.
    form->bLoaddata = true;
    form->Form_Activate();
    EXPECT_FALSE(form->bLoaddata);
    EXPECT_EQ(form->txbLogicPartcount, QStringLiteral("10"));
    EXPECT_EQ(form->arrBom.size(), 8);
    EXPECT_TRUE(form->cmdUnpackRdesEnabled);

    // No workbook: no box, nothing loaded.
    CurrentRun().strExcelSourceWorkbook.clear();
    form->arrBom.clear();
    form->bLoaddata = true;
    // The same request without a workbook stays silent, whereas the load button shows a box in
    // that case.
    form->Form_Activate();
    EXPECT_TRUE(form->arrBom.isEmpty());
    EXPECT_EQ(boxes.Count(), 0);

    // Closing just hides the window; it stays loaded and keeps its state.
    form->cmdClose_Click();
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(form->IsLoaded());
    auto* caller = new RemapCaller;
    registry.Load(caller);
    // The caller comes up when the window is unloaded, not when it is hidden by the close button.
    form->frmCaller = caller;
    registry.Unload(form);
    EXPECT_TRUE(caller->Visible());
}

} // namespace
} // namespace korvane
