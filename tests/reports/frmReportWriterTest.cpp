// The Report Writer's sources, reports, variants and the designs handed to it.

#include "reports/ReportWriterFixture.h"

namespace korvane {
namespace {

using test::ReportWriterTest;

// Activation refills the report list from the back end and chooses nothing while two names remain,
// so strCurReport stays empty. With one name left it picks that report and loads its definition
// into CurReportDef as well. The remap settings go into CurrentRun(), which the later loads and
// runs share.
TEST_F(ReportWriterTest, ActivationListsTheReportsAndReadsTheRemapSettings)
{
    form->optLoadedProject = true;
    form->Form_Activate();
    EXPECT_EQ(Texts(form->lstReports), (QStringList{"TXT", "XL"}));
    EXPECT_EQ(form->strCurReport, QString());
    EXPECT_TRUE(CurrentRun().blnUseRemapping);
    EXPECT_EQ(CurrentRun().strRemapAttribute, QStringLiteral("NewType"));
    EXPECT_EQ(CurrentRun().strRemapIdxAttribute, QStringLiteral("Idx"));
    // The option was switched on before Form_Activate, so false here shows that activation clears
    // it, not that it was never set. After activation no source is chosen until the user picks
    // one.
    EXPECT_FALSE(form->optLoadedProject);

    // A single report (beside empty names) is chosen at once.
    ASSERT_TRUE(be.Exec(QStringLiteral("DELETE FROM QX_ReportNames WHERE ID_SettingName = 'XL'")));
    form->Form_Activate();
    // One entry, not three: a second activation rebuilds the list instead of adding to the one
    // already shown.
    EXPECT_EQ(Texts(form->lstReports), QStringList{QStringLiteral("TXT")});
    EXPECT_EQ(form->strCurReport, QStringLiteral("TXT"));
    EXPECT_EQ(form->CurReportDef.ID_SettingName, QStringLiteral("TXT"));
}

// OpenProject looks up the version by project name and revision, fills ReportRun() with its parts
// and header, and then sets the boxes, the variant list and lngProjID. The checks follow that
// path, first the shared run state and then what the window shows.
TEST_F(ReportWriterTest, AStoredProjectComesThroughTheDesignStore)
{
    form->OpenProject(QStringLiteral("Board"), QStringLiteral("A"), 0);
    // A reference to the shared run state, not a copy. The checks through it, and through r10
    // below, belong before the next OpenProject, which replaces the parts they look at.
    const ReportRunState& source = ReportRun();
    QStringList order;
    for (const DesignPartRec& p : source.ReportParts)
        order << p.RefDes;
    // In natural order, as the design readers deliver a design's parts: R2 before R10.
    EXPECT_EQ(order, (QStringList{"C1", "R2", "R10"}));
    const DesignPartRec& r10 = source.ReportParts[2];
    EXPECT_EQ(r10.PartID, 1);
    EXPECT_EQ(r10.Parttype, QStringLiteral("R-10K"));
    EXPECT_EQ(r10.Decal, QStringLiteral("R0603"));
    EXPECT_EQ(r10.Xloc, 1.5);
    EXPECT_EQ(r10.Rotation, 90.0);
    EXPECT_TRUE(r10.SMT);
    EXPECT_EQ(r10.ProjectID, 1);
    QStringList attributes;
    for (const NameValueRec& a : r10.Attributes)
        attributes << a.Name + u'=' + a.Value;
    // mid(size - 2) takes the last two entries, so the test fixes the end of the attribute list
    // and its order, and leaves open which attributes come ahead of them.
    EXPECT_EQ(attributes.mid(attributes.size() - 2), (QStringList{"Value=10k", "Note=n1"}));
    ASSERT_EQ(r10.Variants.size(), 1);
    EXPECT_EQ(r10.Variants[0].Substitute, QStringLiteral("R-12K"));
    EXPECT_EQ(source.ReportHeader.ProjectName, QStringLiteral("Board"));
    EXPECT_EQ(source.ReportHeader.Version, QStringLiteral("A"));
    EXPECT_EQ(source.ReportHeader.DesignPath, QStringLiteral("/designs/board"));
    EXPECT_EQ(source.ReportHeader.FullFileName, QStringLiteral("/designs/board/board.sch"));
    EXPECT_EQ(form->txbParts, QStringLiteral("3"));
    EXPECT_EQ(form->txbSaveFolder, QStringLiteral("/designs/board"));
    EXPECT_EQ(form->txtOutputFile, QStringLiteral("Board"));
    // Master List leads, followed by the variants. An entry with a revision reads name:revision,
    // as in STD:2, while LITE and EXP stand without a colon.
    EXPECT_EQ(Texts(form->lstVariants), (QStringList{"Master List", "STD:2", "LITE", "EXP"}));
    EXPECT_EQ(form->lngProjID, 1);

    // A version without parts: "0", and its variants.
    form->OpenProject(QStringLiteral("Board"), QStringLiteral("B"), 0);
    EXPECT_TRUE(ReportRun().ReportParts.isEmpty());
    EXPECT_EQ(form->txbParts, QStringLiteral("0"));
    EXPECT_EQ(Texts(form->lstVariants), (QStringList{"Master List", "STD:1"}));
    EXPECT_EQ(form->lngProjID, 2);

    // A change of the project box with "Loaded Project" selected lists that project's variants.
    form->txbRevision = QStringLiteral("A");
    // Setting txbRevision is a plain assignment that loads nothing; txbProject_Change does the
    // lookup with the revision it finds in the box. The revision must therefore be set first: with
    // B still there, the list would hold the two entries of Board/B instead of the four of
    // Board/A.
    form->txbProject_Change(QStringLiteral("Board"));
    EXPECT_EQ(form->lstVariants.Count(), 4);
    EXPECT_EQ(form->lngProjID, 1);
}

// Choosing Logic loads the open schematic at once, unlike Layout, which waits for cmdReload_Click.
// Project name and revision come from the schematic itself, here KV-7 and C2, and blnProject stays
// false because no stored version is the source.
TEST_F(ReportWriterTest, TheOpenLogicDesignIsTheSource)
{
    OpenLogicDesign();
    form->Form_Activate();
    SelectReport(QStringLiteral("TXT"));
    // Activation reads the remap settings, which leave remapping on here, so it is switched off
    // after Form_Activate; set earlier, the value would be overwritten.
    CurrentRun().blnUseRemapping = false;
    // The watch has to exist before the click, since the whole load happens inside optLogic_Click
    // and the bar's movement would otherwise be over.
    test::ProgressWatch bar(form->prgbar);
    form->optLogic_Click();
    EXPECT_TRUE(bar.Moved()) << "the bar moves while the design loads";
    EXPECT_FALSE(ReportRun().ReportParts.isEmpty());
    EXPECT_EQ(form->txbProject, QStringLiteral("KV-7"));
    EXPECT_EQ(form->txbRevision, QStringLiteral("C2"));
    EXPECT_EQ(form->txbParts, QString::number(ReportRun().ReportParts.size()));
    // Two variants: three entries, no selection; Run enabled (the run checks the choices).
    EXPECT_EQ(form->lstVariants.Count(), 3);
    for (const ListViewItem& item : form->lstVariants.Items())
        EXPECT_FALSE(item.Selected);
    EXPECT_TRUE(form->cmdRunnewEnabled);
    EXPECT_TRUE(form->cmdViewVisible);
    EXPECT_FALSE(form->blnProject);

    // A report to Excel hides View and Explore.
    SelectReport(QStringLiteral("XL"));
    form->optLogic_Click();
    EXPECT_FALSE(form->cmdViewVisible);
    EXPECT_FALSE(form->cmdExploreVisible);
}

// A Czech schematic, whose header names code page 1250, under the default setting: its parts carry
// their real characters into the report source, and the export is left as it was.
TEST_F(ReportWriterTest, ACzechSchematicGivesItsRealCharactersToTheReport)
{
    Pref("ProjectNameField", QStringLiteral("Project"));
    Pref("RevField", QStringLiteral("Rev"));
    const QString design = CopyFixture(QStringLiteral("pads/logic-cp1250.txt"), QStringLiteral("czech.sch"));
    // Raw bytes are kept, not decoded text: a file rewritten in another encoding could still read
    // the same, but it would not compare equal at the end.
    const QByteArray before = test::ReadBytes(design);
    Open(PadsApp::Logic, design);
    form->Form_Activate();
    SelectReport(QStringLiteral("TXT"));
    CurrentRun().blnUseRemapping = false;
    form->optLogic_Click();
    QStringList notes;
    for (const DesignPartRec& p : ReportRun().ReportParts)
        for (const NameValueRec& a : p.Attributes)
            if (a.Name == QLatin1String("Description") || a.Name == QLatin1String("Note"))
                notes << p.RefDes + u'=' + a.Value;
    // Sorting makes the comparison independent of the order of parts and attributes. The
    // designator in front of each text still ties it to its part, so swapped texts would be
    // noticed.
    notes.sort();
    EXPECT_EQ(notes, (QStringList{QStringLiteral("R1=Příliš žluťoučký kůň"), QStringLiteral("U1=světlovod")}));
    EXPECT_EQ(test::ReadBytes(design), before);
}

// The whole road of a Czech schematic whose header names code page 1250, in a back end of that
// page under the user's default setting: read from PADS Logic by the project window, stored as a
// version, and written from that version into an Excel report whose cell holds the real
// characters. (A back end of another page refuses the design: the code page tests.)
TEST_F(ReportWriterTest, ACzechSchematicIsStoredAndReachesAnExcelReportWithItsRealCharacters)
{
    ASSERT_TRUE(RecordCodePage(be.Db(), QStringLiteral("windows-1250")));
    // These two settings name the schematic fields that supply project name and revision. They
    // must stand before the load: the design is then stored as KV-7, revision C2, and the query,
    // OpenProject and the expected file name below rely on just those values.
    Pref("ProjectNameField", QStringLiteral("Project"));
    Pref("RevField", QStringLiteral("Rev"));
    // The column has to exist before the project is saved, as the part's Description is stored in
    // it. The same name must appear in the report settings that follow, so that the report picks
    // up the column the save has filled.
    ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN Description VARCHAR(255) COLLATE NOCASE")));
    ASSERT_TRUE(be.Exec(QStringLiteral(
        "INSERT INTO QX_ReportData (ID_SettingName, Attribute, SourceTable, Header, \"Order\") "
        "VALUES ('XL', 'Description', 'QX_MG_parts_table', 'Description', 1)")));
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_RB_Excel_Prefs_tbl (ID_Report, HeaderRow, ColTitlesInsertionRow, "
                                       "PartInsertionRow) VALUES ('XL', 1, 1, 2)")));
    const QString design = CopyFixture(QStringLiteral("pads/logic-cp1250.txt"), QStringLiteral("czech.sch"));
    Open(PadsApp::Logic, design);

    ResetMgDesign();
    auto* project = new frmProject(AppServices());
    registry.Load(project);
    project->Form_Load();
    project->Form_Activate();
    project->Option1_Click();
    project->cmdLoad_Click();
    // ASSERT ends the test here if the design was not read; the save, the query and the report
    // that follow would otherwise fail for a reason that lies in this step.
    ASSERT_EQ(project->txbProjectName, QStringLiteral("KV-7"));
    project->cmdSaveToDB_Click();
    ASSERT_EQ(project->lblStat, QStringLiteral("Project Saved"));
    // The design held in memory is dropped after the save, so that the report further down depends
    // on what was stored and not on what the project window left behind.
    ResetMgDesign();
    // The table is read directly before any report is run. If characters are lost, this tells
    // whether it happened on the way into the store or on the way out to the workbook.
    QSqlQuery stored(be.Db());
    ASSERT_TRUE(RunQuery(stored, QStringLiteral("SELECT Description FROM QX_MG_parts_table WHERE RefDes = 'U1' AND "
                                                "DesignProjectID = (SELECT ID FROM QX_MG_design_table WHERE "
                                                "DesignProject_name = 'KV-7')")));
    ASSERT_TRUE(stored.next());
    EXPECT_EQ(stored.value(0).toString(), QStringLiteral("světlovod"));

    QTemporaryDir out;
    form->OpenProject(QStringLiteral("KV-7"), QStringLiteral("C2"), 0);
    form->Form_Activate();
    SelectReport(QStringLiteral("XL"));
    SelectVariants({QStringLiteral("Master List")});
    form->txbSaveFolder = out.path();
    desktop.AnswerAll();
    form->cmdRunnew_Click();
    // The automatic name joins project, revision and variant with underscores and adds the
    // report's extension: KV-7, C2 and Master List give KV-7_C2_Master List.xlsx.
    const QString path = out.path() + QStringLiteral("/KV-7_C2_Master List.xlsx");
    ASSERT_EQ(form->lblStat, QStringLiteral("Processed 1 of 1:\r\n") + path);
    workbook::Workbook book;
    QString error;
    ASSERT_TRUE(book.open(path, error)) << error.toStdString();
    QStringList cells;
    // Columns 1 and 2 are joined as designator=description for the first twenty rows, and the
    // wanted pair is looked up among them. The check therefore doesn't depend on the row in which
    // U1 lands, but it does need the description beside its own designator.
    for (int row = 1; row <= 20; ++row)
        cells << book.activeSheet()->text(row, 1) + u'=' + book.activeSheet()->text(row, 2);
    EXPECT_TRUE(cells.contains(QStringLiteral("U1=světlovod"))) << cells.join(u'|').toStdString();
}

// One design reported from PADS Logic and from the version stored of it, "Sort by Refdes" left off
// in both: the report lists its designators in one order, the natural one the design reader gives
// (R2 before R10; the store alone orders them as text).
TEST_F(ReportWriterTest, OneDesignIsReportedInOneOrderFromLogicAndFromItsStoredVersion)
{
    Pref("ProjectNameField", QStringLiteral("Project"));
    Pref("RevField", QStringLiteral("Rev"));
    Pref("AVAttrName", QStringLiteral("Variants"));
    Pref("VarDisplayParttype", QStringLiteral("VT"));
    // The loader's schematic with R1 renamed R10, its field kept as wide: R10 and R2.
    const QString design = CopyRenaming(QStringLiteral("pads/logic-loader.txt"), QStringLiteral("order.sch"),
                                        "\nR1           RES-10K", "\nR10          RES-10K");
    Open(PadsApp::Logic, design);

    ResetMgDesign();
    auto* project = new frmProject(AppServices());
    registry.Load(project);
    project->Form_Load();
    project->Form_Activate();
    project->Option1_Click();
    project->cmdLoad_Click();
    project->cmdSaveToDB_Click();
    ASSERT_EQ(project->lblStat, QStringLiteral("Project Saved"));
    ResetMgDesign();

    QTemporaryDir out;
    const auto report = [&](const QString& file) { RunTxtReport(out.path(), file); };
    const auto designators = [](const QList<DesignPartRec>& parts) {
        QStringList refDeses;
        for (const DesignPartRec& p : parts)
            refDeses << p.RefDes;
        return refDeses;
    };
    CurrentRun().blnUseRemapping = false;
    form->optLogic_Click();
    // The designators are copied out at once, because OpenProject below replaces ReportParts and
    // the Logic order could not be compared afterwards.
    const QStringList fromLogic = designators(ReportRun().ReportParts);
    report(QStringLiteral("logic.txt"));
    form->OpenProject(QStringLiteral("KV-7"), QStringLiteral("C2"), 0);
    const QStringList fromStore = designators(ReportRun().ReportParts);
    report(QStringLiteral("stored.txt"));
    // Compared as text, R10 would come before R2, since '1' sorts before '2'. Natural order
    // compares the numbers, 2 and 10, and the renamed part is there to make the two orders differ.
    EXPECT_EQ(fromLogic, (QStringList{"R2", "R10", "U1"}));
    EXPECT_EQ(fromStore, fromLogic);
    const QByteArray logicText = test::ReadBytes(out.filePath(QStringLiteral("logic.txt")));
    const QByteArray storedText = test::ReadBytes(out.filePath(QStringLiteral("stored.txt")));
    // indexOf gives -1 for text that is absent, so the presence of R10 in both files is settled
    // before positions are compared.
    ASSERT_TRUE(logicText.contains("R10") && storedText.contains("R10"));
    EXPECT_LT(logicText.indexOf("R2"), logicText.indexOf("R10"));
    EXPECT_LT(storedText.indexOf("R2"), storedText.indexOf("R10"));
}

// A board's parts reach the report in natural designator order, as the Logic road and the stored
// version give them, not in the board's own order (U10, U2, R1 ...).
TEST_F(ReportWriterTest, ABoardIsReportedInNaturalDesignatorOrder)
{
    // The leading newline ties the replacement to the start of a line, so U1 elsewhere in the file
    // is not touched by it. One space is dropped for the digit added, which keeps the part type in
    // its column.
    const QString board = CopyRenaming(QStringLiteral("pads/layout-board.asc"), QStringLiteral("order.asc"),
                                       "\nU1              7400 ", "\nU10             7400 ");
    Open(PadsApp::Layout, board);
    form->optLayout_Click();
    form->cmdReload_Click();
    QStringList refDeses;
    for (const DesignPartRec& p : ReportRun().ReportParts)
        refDeses << p.RefDes;
    // Sorted as text, the last two would be U10 and U2. Natural order compares letters first and
    // then the number, so U2 precedes U10.
    EXPECT_EQ(refDeses, (QStringList{"H1", "Q1", "R1", "R2", "U2", "U10"}));

    QTemporaryDir out;
    RunTxtReport(out.path(), QStringLiteral("board.txt"));
    const QByteArray text = test::ReadBytes(out.filePath(QStringLiteral("board.txt")));
    ASSERT_TRUE(text.contains("U10")) << text.constData();
    EXPECT_LT(text.indexOf("R1"), text.indexOf("U2"));
    EXPECT_LT(text.indexOf("U2"), text.indexOf("U10"));
}

TEST_F(ReportWriterTest, WithoutPadsLogicNothingIsLoadedAndTheOldSourceIsGone)
{
    // A stored version is loaded first so that the empty source after the failed connection means
    // something: without it, parts and header would have been empty from the start.
    form->OpenProject(QStringLiteral("Board"), QStringLiteral("A"), 1);
    ASSERT_FALSE(ReportRun().ReportParts.isEmpty());
    // The box is answered while optLogic_Click is still running, so the expected text and the
    // answer must be queued before the click.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not connect to Logic. Please check and retry."));
    form->optLogic_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Logic connection?"));
    EXPECT_TRUE(ReportRun().ReportParts.isEmpty());
    EXPECT_TRUE(ReportRun().ReportHeader.ProjectName.isEmpty());
    EXPECT_FALSE(form->cmdRunnewEnabled);
}

// SetRemapPtypes changes the parts in place. For each part the first attribute whose name matches
// the remap attribute, regardless of case, decides: a value replaces the part type, an empty one
// leaves it. Later attributes of the same name are not consulted.
TEST_F(ReportWriterTest, RemapTakesTheFirstMatchingAttribute)
{
    CurrentRun().strRemapAttribute = QStringLiteral("NewType");
    const auto part = [](const QString& type, const QList<QPair<QString, QString>>& attributes) {
        DesignPartRec p;
        p.Parttype = type;
        for (const auto& [name, value] : attributes)
            p.Attributes << NameValueRec{QString(), name, value, QString(), -1};
        p.AttrCount = p.Attributes.size();
        return p;
    };
    // Traced with NewType: the first part skips Other, matches NEWTYPE and becomes R0603-10K,
    // ignoring the X after it. The second matches an empty NewType first and stays C, although a
    // later one holds X. The third has no attributes and stays U.
    QList<DesignPartRec> parts{part("R", {{"Other", "y"}, {"NEWTYPE", "R0603-10K"}, {"newtype", "X"}}),
                               part("C", {{"NewType", ""}, {"newtype", "X"}}), part("U", {})};
    QStringList messages;
    EXPECT_TRUE(form->SetRemapPtypes(parts, messages));
    EXPECT_EQ(parts[0].Parttype, QStringLiteral("R0603-10K"));
    EXPECT_EQ(parts[1].Parttype, QStringLiteral("C"));
    EXPECT_EQ(parts[2].Parttype, QStringLiteral("U"));
    // The type was replaced, yet Remapped stays false, so the flag can't be used to tell that this
    // call changed a part.
    EXPECT_FALSE(parts[0].Remapped);
    EXPECT_TRUE(messages.isEmpty());
}

// With UseFilename set, the output name is the design's path with its extension exchanged:
// /pcb/Board.sch and csv give /pcb/Board.csv. The extension may be stored with or without its dot,
// and the result has exactly one either way.
TEST_F(ReportWriterTest, FixedOutputNamesComeFromTheDesignFile)
{
    for (const char* ext : {"csv", ".csv"}) {
        ReportDefRec def;
        def.UseFilename = true;
        def.ReportExt = QString::fromLatin1(ext);
        frmReportWriter::SetFixedOutputName(def, QStringLiteral("/pcb/Board.sch"), QString());
        EXPECT_EQ(def.OutputFilename, QStringLiteral("/pcb/Board.csv")) << ext;
    }
    // UseFilename is left unset here, so the call must return without touching OutputFilename,
    // even though an extension is present.
    ReportDefRec off;
    off.OutputFilename = QStringLiteral("kept");
    off.ReportExt = QStringLiteral(".csv");
    frmReportWriter::SetFixedOutputName(off, QStringLiteral("/pcb/Board.sch"), QString());
    EXPECT_EQ(off.OutputFilename, QStringLiteral("kept"));
}

// Choosing Layout empties the previous source, including the project box and the variants, but
// reads nothing; cmdReload_Click does the reading. Between the two there is no source, so the
// stored Board/A cannot be reported as if it were the open board.
TEST_F(ReportWriterTest, LayoutLoadsOnReloadAndAnEmptyBoardLeavesNoSource)
{
    Open(PadsApp::Layout, CopyFixture(QStringLiteral("pads/layout-board.asc"), QStringLiteral("pcb.asc")));
    form->OpenProject(QStringLiteral("Board"), QStringLiteral("A"), 1);
    form->optLayout_Click();
    EXPECT_TRUE(ReportRun().ReportParts.isEmpty());
    EXPECT_EQ(form->lstVariants.Count(), 0);
    EXPECT_TRUE(form->txbProject.isEmpty());
    form->cmdReload_Click();
    EXPECT_FALSE(ReportRun().ReportParts.isEmpty());
    EXPECT_EQ(form->txbParts, QString::number(ReportRun().ReportParts.size()));
    EXPECT_EQ(Texts(form->lstVariants).first(), QStringLiteral("Master List"));

    ASSERT_TRUE(session.OpenDocument(PadsApp::Layout, QString()).ok);
    boxes.Expect(MsgAnswer::OK,
                 QStringLiteral("No components in the current Layout schematic. Please load a Layout file and retry."));
    form->cmdReload_Click();
    // The parts from the successful reload above are gone too. A reload that finds no components
    // does not fall back to what was loaded before it.
    EXPECT_TRUE(ReportRun().ReportParts.isEmpty());
}

TEST_F(ReportWriterTest, WithoutPadsLayoutTheUserIsTold)
{
    // No box is queued before this click because choosing the option makes no connection. The
    // attempt, and with it the message, belongs to cmdReload_Click.
    form->optLayout_Click();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not connect to Layout. Please check and retry."));
    form->cmdReload_Click();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Layout connection?"));
}

TEST_F(ReportWriterTest, TheAutonameShownIsTheFileTheRunWrites)
{
    QTemporaryDir defaults;
    ASSERT_TRUE(SetPrefValue(QStringLiteral("RWDefOut"), defaults.path()));
    // The dot in the project name is deliberate: Main.Board must reach the file name whole, and
    // not be cut at the dot as if Board were an extension.
    form->OpenProject(QStringLiteral("Main.Board"), QStringLiteral("B"), 0);
    ReportRun().ReportHeader.ProjectName = QStringLiteral("Main.Board");
    ReportRun().ReportHeader.Version = QStringLiteral("B");
    ReportRun().ReportHeader.DesignPath = QStringLiteral("/designs/board");
    ReportRun().ReportHeader.FullFileName = QStringLiteral("/designs/board/board.sch");
    form->lstVariants.Clear();
    for (const char* entry : {"Master List", "V1:2", "V3"})
        form->lstVariants.Add(QString::fromLatin1(entry));
    form->Form_Activate();
    SelectReport(QStringLiteral("TXT"));
    EXPECT_EQ(form->txbSaveFolder, QStringLiteral("/designs/board"));

    SelectVariants({QStringLiteral("Master List")});
    EXPECT_EQ(form->txtOutputFile, QStringLiteral("Main.Board_B_Master List.txt"));
    SelectVariants({QStringLiteral("V1:2")});
    // The list entry V1:2 separates name and revision with a colon, which Windows does not allow
    // in a file name, so it becomes V1_2.
    EXPECT_EQ(form->txtOutputFile, QStringLiteral("Main.Board_B_V1_2.txt"));
    SelectVariants({QStringLiteral("V1:2"), QStringLiteral("V3")});
    // Two selected variants mean two files, and one box can't show both names. It shows the
    // pattern instead, with angle brackets around the parts that make up each name.
    EXPECT_EQ(form->txtOutputFile, QStringLiteral("<Main.Board>_<B>_<Variant name>_<Variant revision>.txt"));

    // Autonaming off leaves the name; the default-folder box takes RWDefOut for the next choice.
    form->chkAutonaming = false;
    form->chkAutonaming_Click();
    EXPECT_EQ(form->txtOutputFile, QStringLiteral("<Main.Board>_<B>_<Variant name>_<Variant revision>.txt"));
    form->chkAutonaming = true;
    form->chkDefaultFolder = true;
    form->chkDefaultFolder_Click();
    EXPECT_EQ(form->txbSaveFolder, defaults.path());
    // Choosing a report works out the save folder anew. Earlier, with the default-folder box off,
    // that gave the design's own folder; with the box on, it must stay at RWDefOut and not go back
    // to /designs/board.
    SelectReport(QStringLiteral("XL"));
    EXPECT_EQ(form->txbSaveFolder, defaults.path());
}

TEST_F(ReportWriterTest, ADesignWithoutVariantsListsTheMasterListAndRunIsEnabled)
{
    form->Form_Activate();
    SelectReport(QStringLiteral("TXT"));
    form->lstReports.SetSelected(Row(form->lstReports, QStringLiteral("TXT")), false);
    // Run is switched off by hand and the report deselected, so the true below can come only from
    // UpdVarListFrMem, which enables it without looking at the report choice.
    form->cmdRunnewEnabled = false;
    form->UpdVarListFrMem();
    EXPECT_EQ(Texts(form->lstVariants), QStringList{QStringLiteral("Master List")});
    EXPECT_TRUE(form->cmdRunnewEnabled);

    // One variant: two entries, the selection left as it is.
    form->lstVariants.Clear();
    VariantRec one;
    one.Name = QStringLiteral("V1");
    one.Rev = QStringLiteral("2");
    // UpdVarListFrMem builds the list from LoadedVariants and not from the back end. Name V1 with
    // revision 2 becomes the entry V1:2 after Master List.
    form->LoadedVariants = {one};
    form->UpdVarListFrMem();
    EXPECT_EQ(Texts(form->lstVariants), (QStringList{"Master List", "V1:2"}));
}

// Switching autonaming on rebuilds the name from the selected variants. Here variants are listed
// but none is selected, so there is nothing to build from and the name typed by the user survives.
TEST_F(ReportWriterTest, AutonamingOnWithoutSelectedVariantsChangesNothing)
{
    form->OpenProject(QStringLiteral("Board"), QStringLiteral("A"), 1);
    form->Form_Activate();
    form->txtOutputFile = QStringLiteral("mine.txt");
    form->chkAutonaming = false;
    form->chkAutonaming_Click();
    form->chkAutonaming = true;
    form->chkAutonaming_Click();
    EXPECT_EQ(form->txtOutputFile, QStringLiteral("mine.txt"));
}

TEST_F(ReportWriterTest, AProjectNameWithAnApostropheIsHandedIn)
{
    // An apostrophe put unescaped into SQL text would end the string early and break the lookup.
    // Finding the one part and the right ID shows that the name goes through each lookup
    // unchanged.
    form->OpenProject(QStringLiteral("O'Hare"), QStringLiteral("1"), 3);
    ASSERT_EQ(ReportRun().ReportParts.size(), 1);
    EXPECT_EQ(ReportRun().ReportParts[0].RefDes, QStringLiteral("U1"));
    EXPECT_EQ(ReportRun().ReportHeader.ProjectName, QStringLiteral("O'Hare"));
    EXPECT_EQ(form->txbParts, QStringLiteral("1"));
    EXPECT_EQ(form->lngProjID, 3);
}

TEST_F(ReportWriterTest, SaveAsProjectOpensTheProjectWindowAndReportBuilderHidesThisOne)
{
    Form* project = nullptr;
    Form* builder = nullptr;
    // The opener creates the window when it is called, so a pointer that is no longer null proves
    // that the menu handler asked for this window by name.
    const WindowOpener previousProject = SetWindowOpener(QStringLiteral("frmProject"), [&project, this] {
        project = new Form(QStringLiteral("frmProject"));
        registry.Load(project);
        return project;
    });
    const WindowOpener previousBuilder = SetWindowOpener(QStringLiteral("frmReportBuilder"), [&builder, this] {
        builder = new Form(QStringLiteral("frmReportBuilder"));
        registry.Load(builder);
        return builder;
    });
    form->Show();
    form->mnuSaveAsProject_Click();
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->Visible());
    EXPECT_TRUE(form->Visible());
    form->mnuReportBuilder_Click();
    ASSERT_NE(builder, nullptr);
    EXPECT_TRUE(builder->Visible());
    // The builder is given this window as its caller, which matters because this window hides
    // itself and needs something to bring it back. Save As Project leaves it visible.
    EXPECT_EQ(builder->frmCaller.data(), form);
    EXPECT_FALSE(form->Visible());
    // The openers are put back because the lambdas capture this test's local variables by
    // reference, and those are gone once the test returns.
    SetWindowOpener(QStringLiteral("frmProject"), previousProject);
    SetWindowOpener(QStringLiteral("frmReportBuilder"), previousBuilder);
}

// A stored version named in the boxes (typed, or handed in by the project browser) listed its own
// variants and part count while the parts reported stayed those of the version loaded before: Run
// wrote Board/A's parts under whatever the boxes named.
TEST_F(ReportWriterTest, TheVersionNamedIsTheVersionReported)
{
    QTemporaryDir out;
    form->OpenProject(QStringLiteral("Board"), QStringLiteral("A"), 1);
    ASSERT_EQ(ReportRun().ReportParts.size(), 3);
    form->Form_Activate();
    SelectReport(QStringLiteral("TXT"));

    // A name that is no stored version: nothing is left to report.
    form->txbProject_Change(QStringLiteral("Boar"));
    // Boar is what the box holds while Board is being typed or deleted. Each change is looked up,
    // so a partial name already drops the parts of the version shown before.
    EXPECT_TRUE(ReportRun().ReportParts.isEmpty());
    EXPECT_EQ(Texts(form->lstVariants), QStringList{QStringLiteral("Master List")});
    SelectVariants({QStringLiteral("Master List")});
    form->txbSaveFolder = out.path();
    // Master List can still be selected, so the missing parts are caught by the run itself: it
    // reports them and stops before a file is created.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No parts loaded. Please check and retry."));
    form->cmdRunnew_Click();
    EXPECT_TRUE(QDir(out.path()).entryList(QDir::Files).isEmpty());

    // The browser hands in revision B, which has no parts: none of A's stay.
    form->SetProjectText(QStringLiteral("Board"));
    form->SetRevisionText(QStringLiteral("B"));
    // The two setters only fill the boxes; UpdVarList then loads the version they name together.
    // Called before both are set, it would look up a mixture of the old and new names.
    form->UpdVarList();
    EXPECT_TRUE(ReportRun().ReportParts.isEmpty());
    // Unlike the unknown name above, B is a stored version that has no parts, so the header and
    // lngProjID move to it although the part list is empty.
    EXPECT_EQ(ReportRun().ReportHeader.Version, QStringLiteral("B"));
    EXPECT_EQ(form->lngProjID, 2);
    EXPECT_EQ(Texts(form->lstVariants), (QStringList{QStringLiteral("Master List"), QStringLiteral("STD:1")}));

    // Revision A named again: its parts, and the run writes them under its name.
    form->txbRevision = QStringLiteral("A");
    form->txbProject_Change(QStringLiteral("Board"));
    EXPECT_EQ(ReportRun().ReportParts.size(), 3);
    EXPECT_EQ(ReportRun().ReportHeader.Version, QStringLiteral("A"));
    SelectVariants({QStringLiteral("Master List")});
    // The folder is set again, and last, because loading a version and choosing variants can put
    // the design's own folder back into the box.
    form->txbSaveFolder = out.path();
    form->cmdRunnew_Click();
    EXPECT_EQ(QDir(out.path()).entryList(QDir::Files), QStringList{QStringLiteral("Board_A_Master List.txt")});
}

// With the open schematic as the source, a project chosen in the browser still opened for this window
// put the project's name and variants over the schematic's parts.
TEST_F(ReportWriterTest, AProjectHandedInReplacesAPadsSource)
{
    OpenLogicDesign();
    CurrentRun().blnUseRemapping = false;
    form->optLogic_Click();
    ASSERT_FALSE(ReportRun().ReportParts.isEmpty());
    form->SetProjectText(QStringLiteral("Board"));
    form->SetRevisionText(QStringLiteral("A"));
    form->UpdVarList();
    EXPECT_TRUE(form->optLoadedProject);
    EXPECT_FALSE(form->optLogic);
    EXPECT_TRUE(form->blnProject);
    QStringList refDes;
    for (const DesignPartRec& part : ReportRun().ReportParts)
        refDes << part.RefDes;
    EXPECT_EQ(refDes, (QStringList{"C1", "R2", "R10"}));
    // The header must change along with the parts; if the schematic's file name stayed, the stored
    // parts would be reported under the wrong design file.
    EXPECT_EQ(ReportRun().ReportHeader.FullFileName, QStringLiteral("/designs/board/board.sch"));
    EXPECT_EQ(form->txbParts, QStringLiteral("3"));
}

TEST_F(ReportWriterTest, LoadedProjectEmptiesTheSourceAndShowsTheProjectBrowser)
{
    FakeBrowser* browser = nullptr;
    const WindowOpener previous = SetWindowOpener(QStringLiteral("frmProjectBrowser"), [&browser, this] {
        browser = new FakeBrowser;
        registry.Load(browser);
        return static_cast<Form*>(browser);
    });
    form->OpenProject(QStringLiteral("Board"), QStringLiteral("A"), 1);
    // The handler acts only if the option is selected. A real click would have selected it before
    // the button is released; here the test has to do so by hand.
    form->optLoadedProject = true;
    form->optLoadedProject_MouseUp();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->Visible());
    EXPECT_EQ(browser->refreshes, 1);
    EXPECT_EQ(browser->frmCaller.data(), form);
    EXPECT_TRUE(form->blnProject);
    // The old source is emptied as soon as the browser opens, not when a project is chosen, so
    // closing the browser without a choice leaves nothing that could be reported by mistake.
    EXPECT_TRUE(ReportRun().ReportParts.isEmpty());
    EXPECT_EQ(form->lstVariants.Count(), 0);
    EXPECT_TRUE(form->txbProject.isEmpty());

    // The browser hands the chosen project back.
    form->SetProjectText(QStringLiteral("Board"));
    form->SetRevisionText(QStringLiteral("A"));
    form->UpdVarList();
    EXPECT_EQ(form->lstVariants.Count(), 4);
    EXPECT_EQ(form->lngProjID, 1);
    // Released over an option that is not selected: blnProject cleared, nothing else.
    form->optLoadedProject = false;
    form->optLoadedProject_MouseUp();
    EXPECT_FALSE(form->blnProject);
    EXPECT_EQ(form->lstVariants.Count(), 4);
    SetWindowOpener(QStringLiteral("frmProjectBrowser"), previous);
}

} // namespace
} // namespace korvane
