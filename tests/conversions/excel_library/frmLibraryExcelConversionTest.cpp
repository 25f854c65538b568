// The library-Excel conversion window on the simulated PADS session: the library list, "To Excel",
// the conversion of a sheet back to a part-type file, "Load to library" and leaving the window.

#include "LibraryExcelConversionFixture.h"

#include "SheetPackages.h"
#include "browser/PartBrowserOpen.h"
#include "common/Clock.h"
#include "common/Files.h"
#include "common/RegistrySettings.h"
#include "conversions/excel_library/ConversionCompare.h"
#include "conversions/excel_library/LibrarySheet.h"
#include "library/formats/PartTypeAsciiReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <functional>
#include <iostream>
#include <ostream>

namespace korvane {
namespace {

using test::FileDialogKind;
using test::LibraryExcelConversionTest;
using test::LoadToLibraryTest;

// Drives the conversion window by setting its members and calling its click handlers, with a
// simulated PADS session, files on disk, and dialogs, boxes and desktop openings whose answers are
// queued before the click that meets them. The tests follow the data round: a listed library goes
// out to a workbook, a sheet comes back as a part-type file, and that file is loaded into the same
// or a new library. Tests on the plain fixture start PADS and make the window themselves, in that
// order; those on the load fixture find it ready with a part-type file. This stub stands for the
// part browser when the window is left.
class StubPartFinder : public Form, public frmPartFinderApi {
public:
    StubPartFinder() : Form(QStringLiteral("frmPartFinder")) {}
};

// ---- the library list

TEST_F(LibraryExcelConversionTest, WithLogicRunningTheListComesFromItsIniWithoutTheSynRow)
{
    // PADS Logic has to run before the window is made: the list, the status line and the INI path
    // are checked without a click in between, so making the window is what fills them.
    StartLogic();
    MakeForm();
    QStringList names;
    for (const ListViewItem& item : form->lstPcbLibListV.Items()) {
        names << item.Text;
        EXPECT_FALSE(item.Selected);
    }
    EXPECT_EQ(names, (QStringList{QStringLiteral("common"), QStringLiteral("other")}));
    EXPECT_EQ(form->lblStat, QStringLiteral("PADS Logic active"));
    EXPECT_EQ(form->lblPadsINI, programFolder + QStringLiteral("/powerlogic.ini"));
    EXPECT_EQ(GetRegSetting(QStringLiteral("PadsIniPath")), programFolder);
    EXPECT_TRUE(CurrentRun().blnLogicActive);
    EXPECT_FALSE(form->cmdConvertToExcelEnabled);
    EXPECT_EQ(boxes.Count(), 0);

    // The Layout option does not matter while PADS Logic runs.
    form->optLogic = false;
    // Both options are set by hand and then the handler is called, as a click would leave them.
    // The INI path must still be the one of the running PADS Logic.
    form->optLayout = true;
    form->optLayout_Click();
    EXPECT_EQ(form->lblPadsINI, programFolder + QStringLiteral("/powerlogic.ini"));
}

TEST_F(LibraryExcelConversionTest, AMissingIniOfTheRunningLogicChangesNothing)
{
    StartLogic();
    // The file goes before the window is made, because the box is shown while the window looks for
    // its INI. Although PADS Logic is running, blnLogicActive must stay false, since no list could
    // be read from it.
    ASSERT_TRUE(QFile::remove(programFolder + QStringLiteral("/powerlogic.ini")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not find PowerLogic.ini from Logic's system path. Please contact Varnholt."));
    MakeForm();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Logic ini file?"));
    EXPECT_EQ(form->lstPcbLibListV.Count(), 0);
    EXPECT_TRUE(form->lblStat.isEmpty());
    EXPECT_TRUE(form->lblPadsINI.isEmpty());
    EXPECT_FALSE(CurrentRun().blnLogicActive);
}

TEST_F(LibraryExcelConversionTest, WithoutPadsTheIniOfTheRootFolderIsChosenByTheOption)
{
    // The environment belongs to the whole process, so the value is kept here and put back at the
    // end. A null value means the variable was not set; it is then unset again instead of being
    // set to an empty text.
    const QByteArray previous = qgetenv("PADS_ROOT");
    qputenv("PADS_ROOT", path(QStringLiteral("root")).toLocal8Bit());
    // The test writes powerpcb.ini alone. Under the Logic option the window therefore names
    // powerlogic.ini but lists nothing, and the Layout option then brings the two libraries of the
    // file written here.
    WriteIni(path(QStringLiteral("root/Programs/powerpcb.ini")));
    // Set to true so that the false checked below must come from making the window, not from the
    // value the run started with.
    CurrentRun().blnLogicActive = true;
    MakeForm();
    EXPECT_EQ(form->lblPadsINI, path(QStringLiteral("root/Programs/powerlogic.ini")));
    EXPECT_EQ(form->lstPcbLibListV.Count(), 0);
    EXPECT_EQ(form->lblStat, QStringLiteral("PADS not active"));
    EXPECT_FALSE(CurrentRun().blnLogicActive);

    form->optLogic = false;
    form->optLayout = true;
    form->optLayout_Click();
    EXPECT_EQ(form->lblPadsINI, path(QStringLiteral("root/Programs/powerpcb.ini")));
    EXPECT_EQ(form->lstPcbLibListV.Count(), 2);
    if (previous.isNull())
        qunsetenv("PADS_ROOT");
    else
        qputenv("PADS_ROOT", previous);
}

TEST_F(LibraryExcelConversionTest, AClickTakesTheFirstSelectedLibraryAndActivationDisablesToExcelAgain)
{
    StartLogic();
    MakeForm();
    // Row 1 is selected before row 0, so the expected "common" shows that the first row in list
    // order counts, not the row selected first.
    form->lstPcbLibListV.SetSelected(1, true);
    form->lstPcbLibListV.SetSelected(0, true);
    form->lstPcbLibListV_Click();
    EXPECT_TRUE(form->cmdConvertToExcelEnabled);
    EXPECT_EQ(form->txbSelectedLib, QStringLiteral("common"));

    // Enabled by hand, without a conversion, to see that closing, showing and activating the
    // window leave it alone while "To Excel" is disabled and the selection is cleared.
    form->cmdCreateCopyAndLoadEnabled = true;
    form->cmdClose_Click();
    form->Show();
    form->Form_Activate();
    EXPECT_FALSE(form->cmdConvertToExcelEnabled);
    EXPECT_TRUE(form->cmdCreateCopyAndLoadEnabled) << "\"Load to library\" keeps its state";
    for (const ListViewItem& item : form->lstPcbLibListV.Items())
        EXPECT_FALSE(item.Selected);
}

// ---- "To Excel"

TEST_F(LibraryExcelConversionTest, ALibraryLogicDoesNotListGivesItsBoxAndNoWorkbook)
{
    StartLogic();
    MakeForm();
    // The row is added to the list on the window and to no INI, so the selection is valid but PADS
    // Logic has no library of that name. The command must stop there, before an export or a
    // workbook is made.
    const int row = form->lstPcbLibListV.Add(QStringLiteral("ghost"));
    form->lstPcbLibListV.SetSelected(row, true);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Library ghost not found in Logic. Please check and retry."));
    form->cmdConvertToExcel_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV "));
    EXPECT_TRUE(QDir(designs).entryList({QStringLiteral("*.xlsx")}).isEmpty());
    EXPECT_TRUE(desktop.Opened().isEmpty());
}

TEST_F(LibraryExcelConversionTest, ToExcelWritesTheSheetSavesItBesideTheExportUnderAFreeNameAndOpensIt)
{
    // The export is followed through its whole way: box, desktop, export file, then the workbook
    // read back from the disk. The part-type export $$$tmp_parts$$$.p stays in the designs folder
    // beside the workbook, and exporting alone does not enable "Load to library", as no part-type
    // file has been converted back yet.
    StartLogic();
    MakeForm();
    const QString first = ExportCommon();
    EXPECT_EQ(first, designs + QStringLiteral("/common.xlsx"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Library \"common\" converted."));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Done. Note that reserved titles are marked RED on Excel worksheet "
                                                "(required for translating the data back to PADS format).\r\n"
                                                "The workbook is saved as ") + first + QStringLiteral(".\r\n"
                                                "Excel will be set visible when you click OK."));
    EXPECT_EQ(desktop.Opened(), QStringList{first});
    EXPECT_TRUE(QFileInfo::exists(designs + QStringLiteral("/$$$tmp_parts$$$.p")));
    EXPECT_FALSE(form->cmdCreateCopyAndLoadEnabled);
    EXPECT_TRUE(form->lblStatus.isEmpty());

    // The saved file is opened anew, so the checks see what reached the disk. Row 1 holds the
    // titles; the first part type is on row 2.
    workbook::Workbook book;
    QString error;
    ASSERT_TRUE(book.open(first, error)) << error.toStdString();
    workbook::Worksheet* sheet = book.activeSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(IsPartTypeSheet(sheet));
    EXPECT_EQ(sheet->text(2, 1), QStringLiteral("NOGATE"));
    EXPECT_EQ(sheet->text(4, 1), QStringLiteral("MULTI"));

    // An edited sheet is never overwritten: the next export takes the next name.
    EXPECT_EQ(ExportCommon(), designs + QStringLiteral("/common_1.xlsx"));
}

TEST_F(LibraryExcelConversionTest, ALibraryWithoutPartTypesEndsWithTheFailBox)
{
    StartLogic();
    // Created before the window is made, so that the window lists it and Select can find it.
    // Because PADS Logic knows the library, the command gets past the "not found" box and ends at
    // the missing part types. The text of the fail box is left open; its title is what is checked.
    ASSERT_TRUE(session.Logic()->CreateLibrary(libs + QStringLiteral("/empty"), true).ok);
    MakeForm();
    Select(QStringLiteral("empty"));
    boxes.Expect(MsgAnswer::OK);
    form->cmdConvertToExcel_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Fail..."));
    EXPECT_TRUE(desktop.Opened().isEmpty());
    EXPECT_TRUE(QDir(designs).entryList({QStringLiteral("*.xlsx")}).isEmpty());
}

TEST_F(LibraryExcelConversionTest, TheLayoutOptionExportsThroughPadsLayout)
{
    // PADS Layout is the one program started here. The options are set without calling
    // optLayout_Click, so the list is not read again and the test adds its rows by hand. Add
    // returns the position of the new row, which keeps the test independent of rows that are
    // already there.
    PadsStartOptions options;
    options.Version = QStringLiteral("9.5");
    options.ProgramFolder = programFolder;
    options.FileFolder = designs;
    ASSERT_TRUE(session.Start(PadsApp::Layout, options).ok);
    WriteIni(programFolder + QStringLiteral("/powerpcb.ini"));
    MakeForm();
    form->optLogic = false;
    form->optLayout = true;
    const int row = form->lstPcbLibListV.Add(QStringLiteral("common"));
    form->lstPcbLibListV.SetSelected(row, true);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Done. Note that reserved titles are marked RED"));
    desktop.Expect(QStringLiteral("common.xlsx"));
    form->cmdConvertToExcel_Click();
    // The export records its workbook in the run, and the next open dialog starts from that
    // folder.
    EXPECT_EQ(CurrentRun().strExcelSourceWorkbook, designs + QStringLiteral("/common.xlsx"));

    // "common" is deselected first, otherwise it would stand before "ghost" in the selection and
    // be exported a second time. The box must name Layout here, where the same refusal under the
    // other option names Logic.
    form->lstPcbLibListV.SetSelected(row, false);
    form->lstPcbLibListV.SetSelected(form->lstPcbLibListV.Add(QStringLiteral("ghost")), true);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Library ghost not found in Layout. Please check and retry."));
    form->cmdConvertToExcel_Click();
}

// ---- from a sheet to a part-type file

TEST_F(LibraryExcelConversionTest, TheSheetIdenticalToTheLibraryKeepsItsTimeStampsAndReachesTheReadyState)
{
    StartLogic();
    // The conversion compares the sheet with the part types stored here. The workbook is exported
    // and converted back unchanged, so no difference is found and the three part types keep their
    // own time stamps instead of getting the present time.
    StoreLibraryInBackend();
    MakeForm();
    const QString workbookPath = ExportCommon();
    // The capital P is deliberate: the ending is compared with its letter case, so "new.P" does
    // not count as ".p" and the file written is "new.P.p". A name such as "lib.p" is kept as it
    // is.
    const QString target = path(QStringLiteral("out/new.P"));
    QDir().mkpath(path(QStringLiteral("out")));
    dialogs.ExpectOpen({workbookPath});
    dialogs.Expect(FileDialogKind::Save, target);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No differences found when compared to loaded libraries.\r\nTranslated file created."));
    form->cmdConvertFromExcel_Click();

    // The open dialog starts at the run's source workbook; the save dialog in LibDir.
    EXPECT_EQ(dialogs.Calls()[0].folder, designs + QLatin1Char('/'));
    EXPECT_EQ(dialogs.Calls()[1].title, QStringLiteral("Save to"));
    EXPECT_EQ(dialogs.Calls()[1].folder, libs);
    EXPECT_EQ(dialogs.Calls()[1].filters, (QList<FileFilter>{{QStringLiteral("Parttype ascii files (*.p)"), QStringLiteral("*.p")}}));
    const QString written = target + QStringLiteral(".p");
    EXPECT_EQ(form->partTypeFile, written);
    EXPECT_EQ(form->Label5, written + QStringLiteral(" ready."));
    EXPECT_TRUE(form->cmdCreateCopyAndLoadEnabled);
    EXPECT_FALSE(form->lstSheetsVisible);
    EXPECT_FALSE(form->cmdConvertFromListVisible);

    const QStringList lines = ReadTextFileToArray(written);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines[0], QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"));
    EXPECT_TRUE(lines.contains(QStringLiteral("TIMESTAMP 2024.03.12.08.15.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("TIMESTAMP 2023.12.31.00.00.00")));
    EXPECT_TRUE(lines.contains(QStringLiteral("TIMESTAMP 2022.06.07.08.09.10")));
}

TEST_F(LibraryExcelConversionTest, APartTypeMissingFromTheBackendIsStampedAndReported)
{
    // Holds the clock at the fixture's moment, so that new stamps can be compared as text. It has
    // to live until the conversion click has returned.
    ScopedNow now(moment);
    StartLogic();
    StoreLibraryInBackend();
    // Two part types are taken out of the backend after the library was stored, while the library
    // itself keeps them. The sheet then holds two part types the comparison cannot find: exactly
    // two lines get the stamp 2026.07.08.09.10.11, and the part type still stored keeps
    // 2023.12.31.00.00.00.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM Parttypes WHERE QX_PTypeName IN ('NOGATE', 'MULTI')")));
    MakeForm();
    const QString workbookPath = ExportCommon();
    dialogs.ExpectOpen({workbookPath});
    dialogs.Expect(FileDialogKind::Save, path(QStringLiteral("lib.p")));
    // Yes asks for the report, which is why the desktop is told to expect the text file. With No
    // the report would not be opened.
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Conversion complete. Please use PADS library manager to import the output file '")
                                     + path(QStringLiteral("lib.p")) + QStringLiteral(".\r\nClick 'Yes' to see the list of parttypes  differing from library."));
    desktop.Expect(QStringLiteral("$$$excelconvreport.txt"));
    form->cmdConvertFromExcel_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Completed:"));

    const QStringList lines = ReadTextFileToArray(path(QStringLiteral("lib.p")));
    EXPECT_EQ(lines.count(QStringLiteral("TIMESTAMP 2026.07.08.09.10.11")), 2);
    EXPECT_TRUE(lines.contains(QStringLiteral("TIMESTAMP 2023.12.31.00.00.00")));
    // Compared byte for byte: the header, then one name per line in sheet order, with CR LF after
    // the last name too.
    EXPECT_EQ(test::ReadBytes(ConversionReportPath()),
              (kConversionReportHeader + QStringLiteral("\r\nNOGATE\r\nMULTI\r\n")).toLatin1());
    EXPECT_TRUE(form->cmdCreateCopyAndLoadEnabled);
}

TEST_F(LibraryExcelConversionTest, OnePartTypeSheetAmongOthersIsConvertedWithoutTheList)
{
    StartLogic();
    const QList<QStringList> data{
        {"Parttype", "Decal", "LogicFam", "TimeStamp", "Value", "ELECTRICAL_FIELD"},
        {"R1", "R0805", "RES", "2020.01.02 03:04:05", "10k", "1 0 0 0 0", "<gate_start>"}};
    const QString book = path(QStringLiteral("book.xlsx"));
    // Of the four sheets only "Lib" counts. "Notes" has no titles, "lower" has its first title in
    // small letters and the titles are matched with their letter case, and "Chart1" is a chart
    // sheet. With one match left the window converts it at once and does not ask for a choice.
    ASSERT_TRUE(test::WriteSheetPackage(
        book, {{QStringLiteral("Notes"), {{"hello"}}},
               {QStringLiteral("lower"), {{"parttype", "Decal", "LogicFam"}}},
               {QStringLiteral("Chart1"), {}, true},
               {QStringLiteral("Lib"), data}}));
    MakeForm();
    dialogs.ExpectOpen({book});
    dialogs.Expect(FileDialogKind::Save, path(QStringLiteral("one.p")));
    boxes.AnswerAll(MsgAnswer::OK);
    form->cmdConvertFromExcel_Click();
    EXPECT_FALSE(form->lstSheetsVisible);
    EXPECT_TRUE(form->cmdConvertFromExcelEnabled);
    // The list is filled although it stays hidden; the sheet's name is in the first sub-item, not
    // in the text of the row.
    ASSERT_EQ(form->lstSheets.Count(), 1);
    EXPECT_EQ(form->lstSheets.Item(0).ListSubItems.value(0), QStringLiteral("Lib"));
    EXPECT_EQ(CurrentRun().strExcelSourceWorkbook, book);
    const QStringList lines = ReadTextFileToArray(path(QStringLiteral("one.p")));
    // The line is put together from the cells of the row: name R1, decal R0805, the letter I,
    // family RES, then the electrical field "1 0 0 0 0" as it was typed.
    EXPECT_TRUE(lines.contains(QStringLiteral("R1 R0805 I RES 1 0 0 0 0"))) << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(form->Label5, path(QStringLiteral("one.p")) + QStringLiteral(" ready."));
}

TEST_F(LibraryExcelConversionTest, SeveralPartTypeSheetsShowTheListAndConvertTheSelectedOne)
{
    StartLogic();
    const QList<QStringList> first{{"Parttype", "Decal", "LogicFam", "TimeStamp", "Value", "ELECTRICAL_FIELD"},
                                   {"R1", "R0805", "RES", "2020.01.02 03:04:05", "10k", "1 0 0 0 0", "<gate_start>"}};
    const QList<QStringList> second{{"Parttype", "Decal", "LogicFam", "TimeStamp", "Value", "ELECTRICAL_FIELD"},
                                    {"C1", "C0603", "CAP", "2020.01.02 03:04:05", "1u", "1 0 0 0 0", "<gate_start>"}};
    const QString book = path(QStringLiteral("two.xlsx"));
    ASSERT_TRUE(test::WriteSheetPackage(book, {{QStringLiteral("A"), first}, {QStringLiteral("B"), second}}));
    MakeForm();
    dialogs.ExpectOpen({book});
    // This click stops at the list: no save dialog is queued and no box may appear. "From Excel"
    // is disabled while the window waits for a sheet to be selected.
    form->cmdConvertFromExcel_Click();
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_TRUE(form->lstSheetsVisible);
    EXPECT_TRUE(form->cmdConvertFromListVisible);
    EXPECT_FALSE(form->cmdConvertFromExcelEnabled);
    EXPECT_TRUE(form->lblListBold);
    EXPECT_EQ(form->lblList, QStringLiteral("Multiple sheets detected. Please select a sheet and click \"Convert\"."));
    ASSERT_EQ(form->lstSheets.Count(), 2);

    // Nothing selected: nothing happens.
    form->cmdConvertFromList_Click();
    EXPECT_EQ(dialogs.Pending(), 0);
    EXPECT_EQ(boxes.Count(), 0);

    // Cancel of the save dialog from "Convert" ends it without another box.
    form->lstSheets.SetSelected(1, true);
    dialogs.Expect(FileDialogKind::Save, std::nullopt);
    form->cmdConvertFromList_Click();
    EXPECT_EQ(boxes.Count(), 0);

    // The same window and the same selection are used after the cancelled save dialog, so a Cancel
    // must leave the list and "Convert" usable. The file then holds C1 from sheet B and nothing of
    // sheet A.
    dialogs.Expect(FileDialogKind::Save, path(QStringLiteral("b.p")));
    boxes.Expect(MsgAnswer::No, QStringLiteral("Conversion complete."));
    form->cmdConvertFromList_Click();
    const QStringList lines = ReadTextFileToArray(path(QStringLiteral("b.p")));
    EXPECT_TRUE(lines.contains(QStringLiteral("C1 C0603 I CAP 1 0 0 0 0")));
    EXPECT_FALSE(lines.contains(QStringLiteral("R1 R0805 I RES 1 0 0 0 0")));
}

TEST_F(LibraryExcelConversionTest, RefusalsOfTheConversion)
{
    // One window goes through all the refusals, so the box count runs on: the first refusal makes
    // it 1, and it must still be 1 after the two cancelled dialogs.
    StartLogic();
    MakeForm();
    // A workbook without part-type sheets.
    const QString none = path(QStringLiteral("none.xlsx"));
    ASSERT_TRUE(test::WriteSheetPackage(none, {{QStringLiteral("lower"), {{"parttype", "Decal", "LogicFam"}}}}));
    dialogs.ExpectOpen({none});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No PADS data detected from current Excel session."));
    form->cmdConvertFromExcel_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No PADS data?"));

    // Cancel of the open dialog ends the click quietly; of the save dialog from this button too.
    dialogs.Expect(FileDialogKind::Open, std::nullopt);
    form->cmdConvertFromExcel_Click();
    const QString empty = path(QStringLiteral("empty.xlsx"));
    // A title row alone is enough for the sheet to be taken as a part-type sheet. The window
    // therefore gets as far as the save dialog, and the missing rows are noticed only after a file
    // name was given.
    ASSERT_TRUE(test::WriteSheetPackage(
        empty, {{QStringLiteral("S"), {{"Parttype", "Decal", "LogicFam", "TimeStamp", "Value", "ELECTRICAL_FIELD"}}}}));
    dialogs.ExpectOpen({empty});
    dialogs.Expect(FileDialogKind::Save, std::nullopt);
    form->cmdConvertFromExcel_Click();
    EXPECT_EQ(boxes.Count(), 1);

    // A sheet without data rows: the error box and no file.
    dialogs.ExpectOpen({empty});
    dialogs.Expect(FileDialogKind::Save, path(QStringLiteral("e.p")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error in converting data, error: 9 The sheet 'S' holds no part types."));
    form->cmdConvertFromExcel_Click();
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("e.p"))));
    EXPECT_FALSE(form->cmdCreateCopyAndLoadEnabled);
}

TEST_F(LibraryExcelConversionTest, AFileThatCannotBeWrittenStaysOutOfTheReadyState)
{
    StartLogic();
    const QString book = path(QStringLiteral("book.xlsx"));
    ASSERT_TRUE(test::WriteSheetPackage(
        book, {{QStringLiteral("Lib"),
                {{"Parttype", "Decal", "LogicFam", "TimeStamp", "Value", "ELECTRICAL_FIELD"},
                 {"R1", "R0805", "RES", "2020.01.02 03:04:05", "10k", "1 0 0 0 0", "<gate_start>"}}}}));
    // A folder stands where the file should go.
    const QString target = path(QStringLiteral("blocked.p"));
    // A folder with the target's name makes the write fail whatever the rights of the user running
    // the test. The conversion itself succeeds, so the box must come from the writing step, and
    // the window must show neither the ready line nor an enabled load.
    ASSERT_TRUE(QDir().mkpath(target));
    MakeForm();
    dialogs.ExpectOpen({book});
    dialogs.Expect(FileDialogKind::Save, target);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not write '") + target + QStringLiteral("'. Please check and retry."));
    form->cmdConvertFromExcel_Click();
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_FALSE(form->cmdCreateCopyAndLoadEnabled);
    EXPECT_TRUE(form->Label5.isEmpty());
}

TEST_F(LibraryExcelConversionTest, AClearedElectricalFieldCellRefusesTheConversionAndWritesNoFile)
{
    StartLogic();
    const QString book = path(QStringLiteral("book.xlsx"));
    // R1 is complete and R2 has an empty ELECTRICAL_FIELD cell. The titles are row 1 and R1 is row
    // 2, so the box has to name row 3. One bad row refuses the whole sheet: no file with R1 alone
    // may be written.
    ASSERT_TRUE(test::WriteSheetPackage(
        book, {{QStringLiteral("Lib"),
                {{"Parttype", "Decal", "LogicFam", "TimeStamp", "Value", "ELECTRICAL_FIELD"},
                 {"R1", "R0805", "RES", "2020.01.02 03:04:05", "10k", "1 0 0 0 0", "<gate_start>"},
                 {"R2", "R0805", "RES", "2020.01.02 03:04:05", "22k", "", "<gate_start>"}}}}));
    MakeForm();
    dialogs.ExpectOpen({book});
    dialogs.Expect(FileDialogKind::Save, path(QStringLiteral("lib.p")));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error "));
    form->cmdConvertFromExcel_Click();
    ASSERT_EQ(boxes.Count(), 1); // the reader's box alone, no "holds no part types"
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("'R2' on row 3 of the sheet 'Lib'")));
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("lib.p"))));
    EXPECT_FALSE(form->cmdCreateCopyAndLoadEnabled);
    EXPECT_TRUE(form->Label5.isEmpty());
}

TEST_F(LibraryExcelConversionTest, CancellingATimeStampQuestionWritesNoFileAndShowsNoFurtherBox)
{
    StartLogic();
    const QList<QStringList> data{{"Parttype", "Decal", "LogicFam", "TimeStamp", "Value", "ELECTRICAL_FIELD"},
                                  {"R1", "R0805", "RES", "2020.01.02 03:04:05", "10k", "1 0 0 0 0", "<gate_start>"}};
    QList<QStringList> bad = data;
    // Row 1 of the list, counted from 0, is the data row, and cell 3 is TimeStamp. The sheet stays
    // a part-type sheet, since its titles are untouched; the stamp is met only when the rows are
    // read.
    bad[1][3] = QStringLiteral("soon");
    const QString book = path(QStringLiteral("two.xlsx"));
    ASSERT_TRUE(test::WriteSheetPackage(book, {{QStringLiteral("A"), data}, {QStringLiteral("B"), bad}}));
    MakeForm();
    dialogs.ExpectOpen({book});
    form->cmdConvertFromExcel_Click();
    form->lstSheets.SetSelected(1, true);
    dialogs.Expect(FileDialogKind::Save, path(QStringLiteral("t.p")));
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Failed to recognize"));
    form->cmdConvertFromList_Click();
    EXPECT_EQ(boxes.Count(), 1) << "the question alone";
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("t.p"))));
}

// A conversion that ends before its file is written left "Load to library" enabled beside the
// ready line of the conversion before, on the file name it had just been given: an old file of that
// name went into the library. Now the failed conversion leaves nothing to load.
TEST_F(LibraryExcelConversionTest, AConversionThatEndsUnwrittenLeavesNothingToLoadToTheLibrary)
{
    StartLogic();
    MakeForm();
    Select(QStringLiteral("common"));
    const QString good = path(QStringLiteral("good.xlsx"));
    ASSERT_TRUE(test::WriteSheetPackage(
        good, {{QStringLiteral("Lib"),
                {{"Parttype", "Decal", "LogicFam", "TimeStamp", "Value", "ELECTRICAL_FIELD"},
                 {"R1", "R0805", "RES", "2020.01.02 03:04:05", "10k", "1 0 0 0 0", "<gate_start>"}}}}));
    // The first conversion succeeds, so the window has a file ready to load. Without this step the
    // checks after the failed conversion would pass on a window that had never been ready.
    dialogs.ExpectOpen({good});
    dialogs.Expect(FileDialogKind::Save, path(QStringLiteral("first.p")));
    boxes.Expect(MsgAnswer::No, QStringLiteral("Conversion complete."));
    form->cmdConvertFromExcel_Click();
    ASSERT_TRUE(form->cmdCreateCopyAndLoadEnabled);

    // An old file of the name the next conversion is given.
    const QString old = path(QStringLiteral("old.p"));
    ASSERT_TRUE(WriteArrayToFile({QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QString(),
                                  QStringLiteral("OLDPART SO8 I UND 1 0 0 0 0"), QStringLiteral("TIMESTAMP 2001.01.01.00.00.00"),
                                  QString(), QStringLiteral("*END*")},
                                 old));
    const QString bad = path(QStringLiteral("bad.xlsx"));
    ASSERT_TRUE(test::WriteSheetPackage(
        bad, {{QStringLiteral("Lib"),
               {{"Parttype", "Decal", "LogicFam", "TimeStamp", "Value", "ELECTRICAL_FIELD"},
                {"R2", "R0805", "RES", "2020.01.02 03:04:05", "22k", "", "<gate_start>"}}}}));
    dialogs.ExpectOpen({bad});
    // The save dialog returns the name of a file that exists with another part type in it. The
    // empty electrical field then stops the conversion before it writes, so what lies under that
    // name is still the old file.
    dialogs.Expect(FileDialogKind::Save, old);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error "));
    form->cmdConvertFromExcel_Click();
    EXPECT_FALSE(form->cmdCreateCopyAndLoadEnabled);
    EXPECT_TRUE(form->Label5.isEmpty());

    const QByteArray library = test::ReadBytes(libs + QStringLiteral("/common.pt9"));
    form->txbNewlib = QStringLiteral("common");
    const int shown = boxes.Count();
    // The handler is called although its button is disabled, so it must itself refuse when no
    // converted file is there, and do so without a box. The bytes of common.pt9 and the missing
    // OLDPART show that nothing was imported.
    form->cmdCreateCopyAndLoad_Click();
    EXPECT_EQ(boxes.Count(), shown) << "no box, no \"Load completed.\"";
    EXPECT_FALSE(PartTypeNames(QStringLiteral("common")).contains(QStringLiteral("OLDPART")));
    EXPECT_EQ(test::ReadBytes(libs + QStringLiteral("/common.pt9")), library);
}

// ---- "Load to library"

TEST_F(LoadToLibraryTest, TheSameNameImportsIntoTheSelectedLibrary)
{
    // The target is the selected library itself, so there is no question, no creation and no
    // copying of files: the part types are added to those it has, and the number of libraries
    // stays 2.
    form->txbNewlib = QStringLiteral("common");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Load completed."));
    form->cmdCreateCopyAndLoad_Click();
    EXPECT_TRUE(PartTypeNames(QStringLiteral("common")).contains(QStringLiteral("NEWPART")));
    EXPECT_EQ(session.Logic()->Libraries()->Count(), 2);
}

TEST_F(LoadToLibraryTest, ANewNameAsksOnceCreatesTheLibraryCopiesTheThreeFilesAndImports)
{
    // The part-decal file of the target exists already.
    test::WriteBytes(libs + QStringLiteral("/fresh.pd9"), "old");
    form->txbNewlib = QStringLiteral("fresh");
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Warning: '") + libs + QStringLiteral("/fresh' library exist. Are you sure to overwrite?"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Load completed."));
    form->cmdCreateCopyAndLoad_Click();
    EXPECT_EQ(boxes.Count(), 2);
    // The line under the question: a file that is no library is named as such.
    EXPECT_TRUE(boxes.Shown().first().text.endsWith(
        QStringLiteral("\r\nfresh's PCB decals (their file could not be read) are replaced: it will hold the workbook's "
                       "1 part type, and from 'common' 2 PCB decals, 2 CAE decals and 2 lines.")))
        << boxes.Shown().first().text.toStdString();
    // The decal and line files are byte copies of those of "common", but its part types are not
    // taken over: "fresh" holds just NEWPART, from the imported file.
    for (const QString& ext : {QStringLiteral(".pd9"), QStringLiteral(".ld9"), QStringLiteral(".ln9")})
        EXPECT_EQ(test::ReadBytes(libs + QStringLiteral("/fresh") + ext), test::ReadBytes(libs + QStringLiteral("/common") + ext)) << ext.toStdString();
    EXPECT_EQ(PartTypeNames(QStringLiteral("fresh")), QStringList{QStringLiteral("NEWPART")});

    // No: nothing happens.
    boxes.Expect(MsgAnswer::No, QStringLiteral("Warning:"));
    // "fresh" is a listed library by now, so the same click asks again. After No the question must
    // be the only new box.
    form->cmdCreateCopyAndLoad_Click();
    EXPECT_EQ(boxes.Count(), 3);
}

TEST_F(LoadToLibraryTest, RefusalsStopBeforeAnythingIsCreated)
{
    struct Case {
        QString target;
        QString file;
        QString box;
    };
    const QList<Case> cases{
        {QString(), pFile, QStringLiteral("No name for the target library was typed. Please check and retry.")},
        {QStringLiteral("../x"), pFile, QStringLiteral("Target library name '../x' is not a plain file name. Please check and retry.")},
        {QStringLiteral("a/b"), pFile, QStringLiteral("Target library name 'a/b' is not a plain file name. Please check and retry.")},
        {QStringLiteral("a\\b"), pFile, QStringLiteral("Target library name 'a\\b' is not a plain file name. Please check and retry.")},
        {QStringLiteral("x*"), pFile, QStringLiteral("Target library name 'x*' is not a plain file name. Please check and retry.")},
        {QStringLiteral("x"), path(QStringLiteral("gone.p")), path(QStringLiteral("gone.p")) + QStringLiteral(" missing...")},
    };
    const QStringList before = QDir(libs).entryList(QDir::Files);
    // The parent folder is recorded too, because a target such as "../x" would put its files there
    // and not in the libraries' folder. The first five cases are refused for the name, the last
    // for its part-type file, which does not exist.
    const QStringList beforeParent = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    for (const Case& c : cases) {
        form->txbNewlib = c.target;
        form->partTypeFile = c.file;
        // Accepts a box with whatever text; the full text is compared after the click.
        boxes.Expect(MsgAnswer::OK);
        form->cmdCreateCopyAndLoad_Click();
        EXPECT_EQ(boxes.Last().text, c.box);
    }
    EXPECT_EQ(QDir(libs).entryList(QDir::Files), before);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), beforeParent);
    EXPECT_EQ(session.Logic()->Libraries()->Count(), 2);

    // An empty selected library: nothing at all.
    form->txbSelectedLib.clear();
    // The target name is good again here, so the empty selected library is the one reason to stop.
    // This refusal is silent: the box count stays at one per case of the loop.
    form->txbNewlib = QStringLiteral("x");
    form->cmdCreateCopyAndLoad_Click();
    EXPECT_EQ(boxes.Count(), cases.size());

    // PADS Logic closed.
    form->txbSelectedLib = QStringLiteral("common");
    // Everything the window needs is put back before PADS Logic is closed, so that its absence
    // alone leads to the box.
    form->partTypeFile = pFile;
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No logic running...please check and retry."));
    form->cmdCreateCopyAndLoad_Click();
}

TEST_F(LoadToLibraryTest, FailedStepsNameTheStepAndNeverSayLoadCompleted)
{
    // The creation fails: a target part-type file that may not be replaced.
    const QString locked = libs + QStringLiteral("/locked.pt9");
    test::WriteBytes(locked, "x");
    // A read-only file cannot be replaced, so the creation fails at the part types. The missing
    // locked.pd9 shows that the decals were not copied after that failure.
    QFile::setPermissions(locked, QFileDevice::ReadOwner);
    form->txbNewlib = QStringLiteral("locked");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not create the library '") + libs + QStringLiteral("/locked': Error "));
    form->cmdCreateCopyAndLoad_Click();
    EXPECT_FALSE(QFileInfo::exists(libs + QStringLiteral("/locked.pd9")));

    // The import fails: a folder stands where the library's part-type file is.
    ASSERT_TRUE(QFile::remove(libs + QStringLiteral("/common.pt9")));
    // With a folder in place of common.pt9 the import has no file to work on. The target is the
    // selected library, so no creation runs and the box must name the import and the part-type
    // file.
    ASSERT_TRUE(QDir().mkpath(libs + QStringLiteral("/common.pt9")));
    form->txbNewlib = QStringLiteral("common");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not import '") + pFile + QStringLiteral("' into the library 'common': Error "));
    form->cmdCreateCopyAndLoad_Click();
    // Looks through the boxes of both failures, so a success message before or after an error box
    // is found as well.
    for (const test::ShownBox& box : boxes.Shown())
        EXPECT_NE(box.text, QStringLiteral("Load completed."));
}

// A library without a file of some kind holds no items of that kind (as `padssim lib add` makes
// the libraries of the samples): "Load to library" into a new name copies the files there are and
// imports, and the new library has no items of the other kinds. Each sample library is loaded into a
// new name as a user would, the part types of its export imported.
TEST_F(LoadToLibraryTest, ASourceWithoutAFileOfAKindIsALibraryWithoutItemsOfThatKind)
{
    struct Source {
        QString name;
        QStringList exports; // the export files of the library: fixture "other" (none), or samples
    };
    // An empty export list marks the fixture library, which is there already and gets pFile. The
    // others are built from their exports, and the kinds of export given differ: ov7725 has part
    // types and PCB decals, drl_passives has part types and a .c file, generator has part types
    // alone.
    const QList<Source> sources{
        {QStringLiteral("other"), {}},
        {QStringLiteral("ov7725"), {QStringLiteral("OV7725_SCH.p"), QStringLiteral("OV7725_PCB.d")}},
        {QStringLiteral("drl_passives"), {QStringLiteral("drl_passives.p"), QStringLiteral("drl_passives.c")}},
        {QStringLiteral("generator"), {QStringLiteral("generator_part_type.p")}},
    };
    const QString ini = programFolder + QStringLiteral("/powerlogic.ini");
    for (const Source& source : sources) {
        SCOPED_TRACE(source.name.toStdString());
        QString partTypes = pFile;
        bool absent = false;
        for (const QString& file : source.exports) {
            const QString sample = test::SamplePath(file);
            // The first sample that is not found settles it: the source is skipped with a line on
            // the output and does not fail the test.
            absent = absent || sample.isEmpty();
            if (sample.isEmpty())
                break;
            // The copy takes the library's name and the sample's ending, as the exports are looked
            // up by library name: OV7725_SCH.p becomes ov7725.p and OV7725_PCB.d becomes ov7725.d.
            // The .p file is also the one loaded later.
            const QString exported = libs + u'/' + source.name + file.mid(file.lastIndexOf(u'.'));
            test::WriteBytes(exported, test::ReadBytes(sample));
            if (exported.endsWith(QStringLiteral(".p")))
                partTypes = exported;
        }
        if (absent) {
            std::cout << "sample library " << source.name.toStdString() << " is not available: skipped\n";
            continue;
        }
        if (!source.exports.isEmpty()) {
            // Two steps make a library PADS knows: the library files are built from the exports,
            // then a row in the INI lists it.
            ASSERT_TRUE(WriteLibraryFilesFromExports(libs, source.name, QStringLiteral("9")).status.ok);
            ASSERT_TRUE(AddLibraryRow(ini, source.name, libs).ok);
        }
        form->txbSelectedLib = source.name;
        form->partTypeFile = partTypes;
        const QString target = source.name + QStringLiteral("X");
        form->txbNewlib = target;
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Load completed."));
        form->cmdCreateCopyAndLoad_Click();
        // Stops the test at a failed load, because the checks below look up the target and use it
        // without asking whether it is there.
        ASSERT_EQ(boxes.Last().text, QStringLiteral("Load completed."));
        // For "other" the import brought pFile, so NEWPART is expected. For a sample the imported
        // file is the library's own export, so the target must hold the same names as the source.
        // Both lists are sorted, as their order does not matter here.
        QStringList expected = source.exports.isEmpty() ? QStringList{QStringLiteral("NEWPART")} : PartTypeNames(source.name);
        QStringList loaded = PartTypeNames(target);
        expected.sort();
        loaded.sort();
        EXPECT_FALSE(loaded.isEmpty());
        EXPECT_EQ(loaded, expected);
        for (const QString& ext : {QStringLiteral(".pd9"), QStringLiteral(".ld9"), QStringLiteral(".ln9")}) {
            const QString from = libs + u'/' + source.name + ext;
            // The target must have a file of each of the three kinds even where the source has
            // none; the bytes are compared just where there is a source file. The .copy file is
            // the intermediate one of the copying and must be gone.
            ASSERT_TRUE(QFileInfo(libs + u'/' + target + ext).isFile()) << ext.toStdString();
            if (QFileInfo::exists(from))
                EXPECT_EQ(test::ReadBytes(libs + u'/' + target + ext), test::ReadBytes(from)) << ext.toStdString();
            EXPECT_FALSE(QFileInfo::exists(libs + u'/' + target + ext + QStringLiteral(".copy")));
        }
        for (const auto kind : {PadsLibraryItemKind::PcbDecals, PadsLibraryItemKind::CaeDecals, PadsLibraryItemKind::Lines}) {
            const auto items = session.Logic()->Libraries()->Item(target)->GetLibraryItems(kind, QString());
            // The source may give no item list for a kind it has no file of, and that counts as 0.
            // The target has to give a list, even if it is empty.
            const auto own = session.Logic()->Libraries()->Item(source.name)->GetLibraryItems(kind, QString());
            ASSERT_TRUE(items);
            EXPECT_EQ(items->Count(), own ? own->Count() : 0);
        }
    }
}

// A copy or a creation that fails leaves no new library behind: no file of it, no row in the
// PADS settings file, and the box says so.
TEST_F(LoadToLibraryTest, AFailedCopyOrCreationLeavesNoNewLibrary)
{
    // Each case puts one obstacle in the way, runs the load and removes the obstacle again, so
    // that the next case starts from a whole "common" and a writable INI.
    struct Case {
        const char* what;
        std::function<void()> arrange;
        std::function<void()> restore;
        QString box;
    };
    const QString ini = programFolder + QStringLiteral("/powerlogic.ini");
    const QString target = libs + QStringLiteral("/gone");
    // Kept before the first case replaces common.ld9 by a folder; restore writes these bytes back
    // once the folder is removed.
    const QByteArray cae = test::ReadBytes(libs + QStringLiteral("/common.ld9"));
    const QList<Case> cases{
        {"a source file that cannot be read",
         [&] {
             ASSERT_TRUE(QFile::remove(libs + QStringLiteral("/common.ld9")));
             ASSERT_TRUE(QDir().mkpath(libs + QStringLiteral("/common.ld9")));
         },
         [&] {
             ASSERT_TRUE(QDir(libs + QStringLiteral("/common.ld9")).removeRecursively());
             test::WriteBytes(libs + QStringLiteral("/common.ld9"), cae);
         },
         QStringLiteral("Could not copy '") + libs + QStringLiteral("/common.ld9' to '") + target
             + QStringLiteral(".ld9'. The library '") + target + QStringLiteral("' was not made. Please check and retry.")},
        {"a settings file that takes no row",
         [&] { QFile::setPermissions(ini, QFileDevice::ReadOwner); },
         [&] { QFile::setPermissions(ini, QFileDevice::ReadOwner | QFileDevice::WriteOwner); },
         QStringLiteral("Could not create the library '") + target + QStringLiteral("': Error ")},
        {"a target file that cannot be written",
         [&] { ASSERT_TRUE(QDir().mkpath(target + QStringLiteral(".ln9"))); },
         [&] { ASSERT_TRUE(QDir(target + QStringLiteral(".ln9")).removeRecursively()); },
         QStringLiteral("Could not create the library '") + target + QStringLiteral("': Error ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        // Taken after arrange, so the obstacle belongs to the expected state. Folders are listed
        // as well as files, because two of the obstacles are folders: common.ld9 and gone.ln9.
        const QStringList filesBefore = QDir(libs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QByteArray iniBefore = test::ReadBytes(ini);
        form->txbNewlib = QStringLiteral("gone");
        boxes.Expect(MsgAnswer::OK, c.box);
        form->cmdCreateCopyAndLoad_Click();
        EXPECT_TRUE(boxes.Last().text.startsWith(c.box)) << boxes.Last().text.toStdString();
        // The box must also say what became of the target. The text is cut after "was " because
        // the endings differ with the step that failed, as in "was not made".
        EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("The library '") + target + QStringLiteral("' was ")))
            << boxes.Last().text.toStdString();
        EXPECT_EQ(QDir(libs).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), filesBefore);
        // A creation that had added its row must have taken it back: the INI is compared byte for
        // byte, and PADS must not list "gone".
        EXPECT_EQ(test::ReadBytes(ini), iniBefore);
        EXPECT_FALSE(session.Logic()->Libraries()->Item(QStringLiteral("gone")));
        for (const test::ShownBox& box : boxes.Shown())
            EXPECT_NE(box.text, QStringLiteral("Load completed."));
        c.restore();
    }
}

// ---- leaving

TEST_F(LibraryExcelConversionTest, LeavingShowsTheMainWindowOrThePartBrowser)
{
    StartLogic();
    MakeForm();
    form->Show();
    // Hidden first, so that its being visible afterwards is the work of the command. Leaving by
    // the menu hides the conversion window but keeps it loaded, and so the same window can be
    // shown again below.
    main->Hide();
    form->mnuMain_Click();
    EXPECT_TRUE(main->Visible());
    EXPECT_FALSE(form->Visible());
    EXPECT_TRUE(form->IsLoaded());
    EXPECT_TRUE(CurrentRun().blnReturnedToMain);

    StubPartFinder* finder = nullptr;
    // The opener runs when the window asks for the part browser by this name, so finder stays null
    // until the menu click. The stub is loaded into the registry as a real window would be, and
    // the pointer is kept to check the caller it was given.
    openers.Set(QStringLiteral("frmPartFinder"), [&] {
        finder = new StubPartFinder;
        registry.Load(finder);
        return static_cast<Form*>(finder);
    });
    form->Show();
    form->mnuPartBrowser_Click();
    ASSERT_NE(finder, nullptr);
    EXPECT_TRUE(finder->Visible());
    EXPECT_TRUE(finder->blnNoEnd);
    EXPECT_EQ(finder->frmCaller.data(), form);
    EXPECT_FALSE(form->Visible());

    // Unloading shows the caller and clears it.
    CurrentRun().blnReturnedToMain = false;
    main->Hide();
    registry.Unload(form);
    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(CurrentRun().blnReturnedToMain);
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

// Each export tells where its workbook went; a second one names the free name it took.
TEST_F(LibraryExcelConversionTest, ToExcelSaysWhereTheWorkbookWent)
{
    StartLogic();
    MakeForm();
    // Two exports by the same window: the first finds common.xlsx free, the second has to take
    // common_1.xlsx. The box and the desktop must both name the file of their own round, not that
    // of the first.
    for (const char* name : {"/common.xlsx", "/common_1.xlsx"}) {
        SCOPED_TRACE(name);
        const QString expected = designs + QLatin1String(name);
        EXPECT_EQ(ExportCommon(), expected);
        EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("\r\nThe workbook is saved as ") + expected +
                                               QStringLiteral(".\r\n")))
            << boxes.Last().text.toStdString();
        EXPECT_TRUE(QFileInfo::exists(expected)) << "saved before the box says so";
        EXPECT_EQ(desktop.Opened().last(), expected);
    }
    // The whole list of workbooks is compared, so a stray third file or a lost first one would
    // fail the test.
    EXPECT_EQ(QDir(designs).entryList({QStringLiteral("*.xlsx")}),
              QStringList({QStringLiteral("common.xlsx"), QStringLiteral("common_1.xlsx")}));
}

} // namespace
} // namespace korvane
