// The design loader on the PADS Layout road and the Layout parts reader: the simulated session
// with the variant board, the SMD test, the user columns, the ignore-coordinates mode and the
// failed reads.

#include "pads/load/DesignLoader.h"
#include "pads/load/LayoutPartsLoader.h"

#include "common/Clock.h"
#include "common/Folders.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "pads/DesignHeader.h"
#include "pads/LayoutPartsExport.h"
#include "pads/PadsSessions.h"
#include "pads/load/LoaderTestSupport.h"
#include "support/TestFiles.h"
#include "support/UsersHand.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Keeps the order of the list, so a comparison with the result checks the order of the parts as
// well as their names.
QStringList RefDeses(const QList<DesignPartRec>& parts)
{
    QStringList names;
    for (const DesignPartRec& p : parts)
        names << p.RefDes;
    return names;
}

// The reference points into the caller's list and is good only while that list is unchanged. A
// missing part is reported as a failure and answered with an empty static record, so the checks
// that follow run on valid memory instead of stopping the program.
const DesignPartRec& Part(const QList<DesignPartRec>& parts, const QString& refDes)
{
    for (const DesignPartRec& p : parts)
        if (p.RefDes == refDes)
            return p;
    static const DesignPartRec none;
    ADD_FAILURE() << "no part " << refDes.toStdString();
    return none;
}

class DesignLoaderLayoutTest : public LoaderFixture {
protected:
    // The path of the copied board, which the tests compare with the loaded file name and with the
    // text of the error boxes. It is empty until the test opens a board.
    QString board;

    void SetUp() override
    {
        LoaderFixture::SetUp();
        // Splits an option name into variant and revision: "Var1__A" becomes "Var1" with revision
        // "A". The expected names and revisions below depend on it.
        Pref("VarRevDelimiterLayout", QStringLiteral("__"));
    }
    void TearDown() override
    {
        // A test may leave an export behind, either planted or after a failure. It is removed here
        // so that the next test does not start with it.
        QFile::remove(LayoutPartsExportPath());
        LoaderFixture::TearDown();
    }
    // The variant board, its option list changed by `options` when given.
    void OpenBoard(const QByteArray& options = QByteArray())
    {
        board = CopyFixture(QStringLiteral("pads/layout-board-variants.asc"), QStringLiteral("board.pcb"));
        if (!options.isEmpty()) {
            QByteArray bytes = ReadBytes(board);
            // The searched text has to match the fixture to the letter. When it is not found,
            // replace changes nothing and the board opens with its own options, without any error
            // here.
            bytes.replace("ASSEMBLY_OPTIONS BaseOption:1,I;Var1__A,I;Var2__A,I", options);
            WriteBytes(board, bytes);
        }
        Open(PadsApp::Layout, board);
    }
    // Gives false both when no application is found and when the read fails. The && keeps a null
    // application from being dereferenced, and the EXPECT on the line before tells the two cases
    // apart in the test output.
    bool ReadBoard(QList<DesignPartRec>& parts, QList<VariantRec>& variants, IProgress* progress = nullptr)
    {
        std::shared_ptr<ILayoutApplication> app;
        EXPECT_TRUE(GetLayoutApp(app));
        return app && ReadPartsFrLayoutApp(*app, parts, variants, progress);
    }
};

} // namespace

TEST_F(DesignLoaderLayoutTest, TheBoardLoadsWithVariantsAndPerPartStates)
{
    OpenBoard();
    // Set beforehand so that the check after the load proves the load clears it.
    CurrentRun().blnLogicParseProblem = true;
    // Holds the clock still, so the import date can be compared with Now() exactly.
    const ScopedNow now(QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9)));
    QList<DesignPartRec> parts;
    ProjectHeaderRec header;
    // The identifier and the description are filled in before the load, because a load must keep
    // them while it replaces the fields that come from the board.
    header.ID = 3;
    header.Description = QStringLiteral("kept");
    QList<VariantRec> variants;
    QList<VariantPropertyRec> properties;
    bool fromApp = false;
    QString file;
    bool variantFields = false;
    ProgressState progress;
    // An empty string is the result of a load that succeeded; the failures checked further down
    // return a text constant instead.
    EXPECT_EQ(CallLoadDataGeneral(QStringLiteral("Layout"), parts, header, variants, properties, fromApp, file,
                                  variantFields, true, false, &progress),
              QString());
    EXPECT_FALSE(CurrentRun().blnLogicParseProblem);
    EXPECT_TRUE(fromApp);
    EXPECT_EQ(file, board);
    EXPECT_FALSE(progress.Visible());

    std::shared_ptr<ILayoutApplication> app;
    ASSERT_TRUE(GetLayoutApp(app));
    // The header is read a second time straight from the application, to give the expected design
    // name, path and file date without writing them into the test.
    ProjectHeaderRec expected = ReadDesignHeaderFrApp(*app);
    EXPECT_EQ(header.ID, 3);
    EXPECT_EQ(header.Description, QStringLiteral("kept"));
    EXPECT_EQ(header.DesignName, expected.DesignName);
    EXPECT_EQ(header.ProjectName, QStringLiteral("board"));
    EXPECT_EQ(header.FullFileName, board);
    EXPECT_EQ(header.DesignPath, expected.DesignPath);
    EXPECT_EQ(header.FileDate, expected.FileDate);
    EXPECT_EQ(header.ImportDate, Now());
    EXPECT_EQ(header.ImportApp, QStringLiteral("Layout"));
    EXPECT_TRUE(header.Active);
    EXPECT_TRUE(header.Version.isEmpty());

    // BaseOption:1 is no variant; the others keep their revision and their order.
    ASSERT_EQ(variants.size(), 2);
    EXPECT_EQ(variants[0].Name, QStringLiteral("Var1"));
    EXPECT_EQ(variants[0].Rev, QStringLiteral("A"));
    // The order counts the variants kept, not the entries in the board's list: BaseOption:1 stands
    // first there and takes no number, so Var1 gets 0 and Var2 gets 1.
    EXPECT_EQ(variants[0].Order, 0);
    EXPECT_EQ(variants[0].Source, QStringLiteral("Layout"));
    EXPECT_EQ(variants[1].Name, QStringLiteral("Var2"));
    EXPECT_EQ(variants[1].Order, 1);

    // Component order, as PADS Layout lists them.
    EXPECT_EQ(RefDeses(parts), (QStringList{QStringLiteral("U1"), QStringLiteral("U2"), QStringLiteral("R1"),
                                            QStringLiteral("R2"), QStringLiteral("Q1"), QStringLiteral("H1")}));
    const DesignPartRec& r1 = Part(parts, QStringLiteral("R1"));
    EXPECT_EQ(r1.Parttype, QStringLiteral("RES-10K"));
    EXPECT_EQ(r1.Decal, QStringLiteral("R0805"));
    EXPECT_EQ(r1.Xloc, 1500.0);
    EXPECT_EQ(r1.Yloc, 500.0);
    EXPECT_EQ(r1.Layer, 1);
    EXPECT_EQ(r1.SourceKind, 1);
    EXPECT_TRUE(r1.ECORegistered);
    // Stops the test before the entries are indexed. The variants of a part stand in the order of
    // the board's variants, so index 0 is Var1 and index 1 is Var2.
    ASSERT_EQ(r1.VariantCount, 2);
    EXPECT_EQ(r1.Variants[0].VariantName, QStringLiteral("Var1"));
    EXPECT_EQ(r1.Variants[0].VariantRev, QStringLiteral("A"));
    EXPECT_TRUE(r1.Variants[0].Installed);
    // R1 is fitted in both roles checked here: as itself in Var1, and replaced by RES-1K in Var2.
    EXPECT_TRUE(r1.Variants[1].HasSubstitute);
    EXPECT_EQ(r1.Variants[1].Substitute, QStringLiteral("RES-1K"));
    const DesignPartRec& r2 = Part(parts, QStringLiteral("R2"));
    EXPECT_EQ(r2.Rotation, 180.0);
    EXPECT_EQ(r2.Layer, 2);
    ASSERT_EQ(r2.VariantCount, 2);
    // The counterpart of R1: a part left out of Var1 still has an entry for it, marked as not
    // installed, so its count stays 2.
    EXPECT_FALSE(r2.Variants[0].Installed);
    EXPECT_FALSE(Part(parts, QStringLiteral("Q1")).ECORegistered);
    // No PART block: no variants.
    EXPECT_TRUE(Part(parts, QStringLiteral("U1")).Variants.isEmpty());
    EXPECT_EQ(Part(parts, QStringLiteral("U1")).VariantCount, 0);
}

TEST_F(DesignLoaderLayoutTest, BaseOptionsInAnyCaseAndEmptyNamesAreNoVariants)
{
    // Five entries, of which three must go: two base options in different case and one with an
    // empty name. Var1 and Var3 remain and are numbered 0 and 1.
    OpenBoard("ASSEMBLY_OPTIONS BASEOPTION_1,I;baseoption_2,I;,I;Var1__A,I;Var3,I");
    QList<DesignPartRec> parts;
    QList<VariantRec> variants;
    ASSERT_TRUE(ReadBoard(parts, variants));
    ASSERT_EQ(variants.size(), 2);
    EXPECT_EQ(variants[0].Name, QStringLiteral("Var1"));
    EXPECT_EQ(variants[1].Name, QStringLiteral("Var3"));
    // Var3 has no "__" in its name, so the whole name is the variant and the revision stays empty.
    EXPECT_TRUE(variants[1].Rev.isEmpty());
    EXPECT_EQ(variants[1].Order, 1);
}

TEST_F(DesignLoaderLayoutTest, SmdByTheFirstPinsDrillOrByPads)
{
    OpenBoard();
    // The expected answer for one part under each of the two settings. Only Q1 tells the settings
    // apart; the other three must give the same answer both ways.
    struct Case {
        const char* refDes;
        bool byPin1;
        bool byPads;
    };
    // Q1's first pin is a surface pad on a drilled decal; H1 has no pins; R1 is all surface pads.
    const Case cases[] = {{"Q1", true, false}, {"H1", false, false}, {"R1", true, true}, {"U2", true, true}};
    // The board stays open over both rounds and only the preference changes, so a different answer
    // can come from the setting alone.
    for (const bool use1pin : {true, false}) {
        ASSERT_TRUE(SetPrefBool(QStringLiteral("Use1pinSmd"), use1pin));
        QList<DesignPartRec> parts;
        QList<VariantRec> variants;
        ASSERT_TRUE(ReadBoard(parts, variants));
        // The read takes the preference over into the run state, which is why no step of the test
        // sets this flag itself.
        EXPECT_EQ(CurrentRun().blnUse1pinSmd, use1pin);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.refDes) + (use1pin ? " by pin 1" : " by pads"));
            EXPECT_EQ(Part(parts, QString::fromLatin1(c.refDes)).SMT, use1pin ? c.byPin1 : c.byPads);
        }
    }
}

TEST_F(DesignLoaderLayoutTest, UserColumnsOfTheStoreAreReadAsAttributes)
{
    // A column added to the parts table is what makes the reader look for an attribute of that
    // name on each part. Both columns are added before the first read.
    ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN \"Value\" VARCHAR(255)")));
    ASSERT_TRUE(be.Exec(QStringLiteral("ALTER TABLE QX_MG_parts_table ADD COLUMN \"Part Number\" VARCHAR(255)")));
    // Names one more attribute to read that has no column in the table. Whether it is read depends
    // on the flag set in the loop.
    Pref("AttrNmForSMDdata", QStringLiteral("Split"));
    OpenBoard();
    {
        // The attribute is added as an edit by the user, and the hand is lifted again at the end
        // of this block, before any read.
        const UsersHand hand;
        ASSERT_TRUE(session.Layout()->ActiveDocument()->Components()->Item(QStringLiteral("R2"))->Attributes()->Add(
            QStringLiteral("Split"), QStringLiteral("Never")).ok);
    }
    for (const bool fromLayout : {false, true}) {
        SCOPED_TRACE(fromLayout ? "variants from Layout" : "variants from Logic");
        // Set before the read, which consults it to decide whether the split attribute belongs to
        // the result.
        CurrentRun().blnVariantsFromLayout = fromLayout;
        QList<DesignPartRec> parts;
        QList<VariantRec> variants;
        ASSERT_TRUE(ReadBoard(parts, variants));
        // The columns in table order ("Part Version" and "Decal Version" first, which R2 lacks),
        // then the split attribute only while the variant manager loaded from PADS Layout.
        const DesignPartRec& r2 = Part(parts, QStringLiteral("R2"));
        // R2 has values for two of the columns, which makes 2; with variants from Layout "Split"
        // is added behind them and makes 3. The assertion also guards the indexing below.
        ASSERT_EQ(r2.Attributes.size(), fromLayout ? 3 : 2);
        EXPECT_EQ(r2.AttrCount, r2.Attributes.size());
        EXPECT_EQ(r2.Attributes[0].Name, QStringLiteral("Value"));
        EXPECT_EQ(r2.Attributes[0].Value, QStringLiteral("10K"));
        EXPECT_EQ(r2.Attributes[1].Name, QStringLiteral("Part Number"));
        EXPECT_EQ(r2.Attributes[1].Value, QStringLiteral("RC0805-10K"));
        if (fromLayout)
            EXPECT_EQ(r2.Attributes[2].Value, QStringLiteral("Never"));
        // Attributes a part does not have are left out and not stored as empty ones, so Q1 counts
        // none although the columns exist.
        EXPECT_EQ(Part(parts, QStringLiteral("Q1")).AttrCount, 0);
    }
}

TEST_F(DesignLoaderLayoutTest, IgnoreCoordinatesTakesThePartsFromTheExport)
{
    OpenBoard();
    ASSERT_TRUE(SetPrefBool(QStringLiteral("VarIgnoreCoords"), true));
    QList<DesignPartRec> parts;
    QList<VariantRec> variants;
    ASSERT_TRUE(ReadBoard(parts, variants));
    const DesignPartRec& u2 = Part(parts, QStringLiteral("U2"));
    // The export carries the part type together with its decal choice, "7400@SO14", where the read
    // through PADS further down gives plain "7400". Code that compares part types must know which
    // road they came from.
    EXPECT_EQ(u2.Parttype, QStringLiteral("7400@SO14"));
    EXPECT_TRUE(u2.Decal.isEmpty());
    // Nothing was read for the location, so it keeps 0. It does not mean that the part sits at the
    // origin.
    EXPECT_EQ(u2.Xloc, 0.0);
    EXPECT_EQ(u2.AltDecalIndex, 2);
    // Only the coordinates and the decal are missing on this road: variants and their per-part
    // states are still read in full.
    EXPECT_EQ(Part(parts, QStringLiteral("R1")).VariantCount, 2);
    EXPECT_EQ(variants.size(), 2);

    // The project window's load reads through PADS whatever the setting says.
    CurrentRun().blnProjectLayoutLoad = true;
    QList<DesignPartRec> project;
    QList<VariantRec> projectVariants;
    ASSERT_TRUE(ReadBoard(project, projectVariants));
    EXPECT_EQ(Part(project, QStringLiteral("U2")).Parttype, QStringLiteral("7400"));
    EXPECT_EQ(Part(project, QStringLiteral("U2")).Xloc, 3000.0);
    EXPECT_EQ(Part(project, QStringLiteral("R1")).Decal, QStringLiteral("R0805"));
}

// A stale export of another board is never read: an export that fails (demonstration mode) or
// that writes no file fails the read in either mode, and the caller's parts stay as they were.
TEST_F(DesignLoaderLayoutTest, AFailedExportIsAFailedReadInEitherMode)
{
    // Four rounds: each of the two modes with each of the two ways an export can fail.
    for (const bool ignoreCoords : {false, true}) {
        for (const bool demo : {true, false}) {
            SCOPED_TRACE(std::string(ignoreCoords ? "ignoring coordinates, " : "through PADS, ")
                         + (demo ? "demonstration mode" : "no file written"));
            ASSERT_TRUE(SetPrefBool(QStringLiteral("VarIgnoreCoords"), ignoreCoords));
            // Plants a readable export of another board at the path the reader uses. If the reader
            // did not notice that its own export failed, it would pick up these parts and succeed.
            WriteBytes(LayoutPartsExportPath(), ReadBytes(FixturePath(QStringLiteral("pads/layout-board.asc"))));
            OpenBoard();
            // Optional because only one of the two branches needs it, while it has to outlive that
            // branch and last until the read is done.
            std::optional<ScriptedLogicSession> writesNothing;
            if (demo)
                SetDemo(PadsApp::Layout);
            else
                writesNothing.emplace([](const QString&) { return PadsStatus::Success(); }, false, true);
            // One empty record stands in the caller's list, so that the check for size 1 shows the
            // failed read neither cleared nor extended it.
            QList<DesignPartRec> parts{DesignPartRec()};
            QList<VariantRec> variants;
            ProgressState progress;
            // The two failures are told apart by the error number in the box: 424 in demonstration
            // mode, 53 when the export reports success but no file is there.
            boxes.Expect(MsgAnswer::OK, demo ? QStringLiteral("\r\nError 424: ") : QStringLiteral("\r\nError 53: "));
            EXPECT_FALSE(ReadBoard(parts, variants, &progress));
            EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("The parts of the board \"") + board +
                                                     QStringLiteral("\" could not be read.\r\n")))
                << boxes.Last().text.toStdString();
            EXPECT_EQ(parts.size(), 1);
            EXPECT_FALSE(progress.Visible());
            // The planted file has to be gone too, not only unused, or a later read could still
            // find it.
            EXPECT_FALSE(QFileInfo::exists(LayoutPartsExportPath()));
            // The scripted session ends before Layout is quit and the fixture reset, so the next
            // round starts without its script.
            writesNothing.reset();
            ASSERT_TRUE(session.Quit(PadsApp::Layout).ok);
            Reset();
        }
    }
}

// The board's export serves one read: after a read, and after one refused for a cut-off export,
// the temporary folder holds what it held before.
TEST_F(DesignLoaderLayoutTest, TheBoardExportLeavesNothingInTheTemporaryFolder)
{
    OpenBoard();
    const QString temp = GetTempFolder();
    const QStringList before = FilesIn(temp);
    // If an export were already in the folder, the comparisons with the earlier listing would hold
    // even when a read left its file behind.
    ASSERT_FALSE(before.contains(QFileInfo(LayoutPartsExportPath()).fileName()));
    for (const bool ignoreCoords : {false, true}) {
        SCOPED_TRACE(ignoreCoords ? "ignoring coordinates" : "through PADS");
        ASSERT_TRUE(SetPrefBool(QStringLiteral("VarIgnoreCoords"), ignoreCoords));
        QList<DesignPartRec> parts;
        QList<VariantRec> variants;
        ASSERT_TRUE(ReadBoard(parts, variants));
        EXPECT_FALSE(parts.isEmpty());
        EXPECT_EQ(FilesIn(temp), before);

        // An export cut off before its "*END*" line is refused, and goes too: its box names the
        // board and the line of its export, not the temporary file.
        const QByteArray whole = ReadBytes(board);
        // Keeps everything before the parts section and 200 bytes from its marker on, so the
        // header is whole and the break comes later, with the "*END*" line missing.
        const QByteArray cutBytes = whole.left(whole.indexOf("*PART*") + 200);
        // Lives until the end of this pass, so the good read at the start of the next pass goes to
        // the simulated PADS again. The export reports success here: only the content can show
        // that it is incomplete.
        ScriptedLogicSession cut(
            [&](const QString& path) {
                WriteBytes(path, cutBytes);
                return PadsStatus::Success();
            },
            false, true);
        boxes.Expect(MsgAnswer::OK, QStringLiteral("The parts of the board \"") + board + QStringLiteral("\" could not be read."));
        // The good read above filled the list, and a failed read leaves the caller's list alone.
        // Without this the check for an empty list would fail.
        parts.clear();
        EXPECT_FALSE(ReadBoard(parts, variants));
        EXPECT_TRUE(parts.isEmpty());
        EXPECT_FALSE(boxes.Last().text.contains(LayoutPartsExportPath())) << boxes.Last().text.toStdString();
        EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral(" of its ASCII export.\r\n"))) << boxes.Last().text.toStdString();
        EXPECT_EQ(FilesIn(temp), before);
    }
}

// A board whose export PADS Layout writes without part types is refused on every road the Layout
// loaders give: its box names the board first, then what its export lacks and the line of its
// first part, and what the user can do, never the temporary file the export went through; nothing
// is read and the export goes.
TEST_F(DesignLoaderLayoutTest, ABoardExportedWithoutPartTypesIsRefusedOnEveryRoadNamingTheBoard)
{
    board = CopyFixture(QStringLiteral("pads/layout-board-no-parttypes.asc"), QStringLiteral("noparttypes.pcb"));
    Open(PadsApp::Layout, board);
    // One way into the Layout loaders, with the setting it runs under. The table lets every road
    // be held to the same box text.
    struct Road {
        const char* what;
        bool ignoreCoords;
        std::function<bool(Loaded&)> read;   // true when the road read the board
    };
    const Road roads[] = {
        {"the Layout parts reader, through PADS", false, [&](Loaded& l) { return ReadBoard(l.parts, l.variants); }},
        {"the Layout parts reader, ignoring coordinates", true, [&](Loaded& l) { return ReadBoard(l.parts, l.variants); }},
        {"the design loader, quiet (batch load, remap)", false,
         [](Loaded& l) {
             // The loader answers with a text that is empty on success, so the road turns it into
             // the true or false that the loop expects.
             l.Load(QStringLiteral("Layout"), true);
             return l.result.isEmpty();
         }},
        {"the design loader (project window)", false,
         [](Loaded& l) {
             l.Load(QStringLiteral("Layout"));
             return l.result.isEmpty();
         }},
        {"the design loader from PADS (Variant Manager, Save to Layout, Report Writer)", false,
         [](Loaded& l) { return l.LoadFromPads(QStringLiteral("Layout")); }},
    };
    const QStringList lines = ReadTextFileToArray(board);
    // The export the simulated PADS writes of this board is the board's own file, line for line.
    const qsizetype firstPartLine = lines.indexOf(QRegularExpression(QStringLiteral("^U1 .*"))) + 1;
    // indexOf counts from 0 and gives -1 when no line matches. The added 1 makes it a line number
    // as people count them and turns a miss into 0, which this assertion catches.
    ASSERT_GT(firstPartLine, 0);
    for (const Road& road : roads) {
        SCOPED_TRACE(road.what);
        ASSERT_TRUE(SetPrefBool(QStringLiteral("VarIgnoreCoords"), road.ignoreCoords));
        // The count of boxes grows over all roads, so it is noted first; exactly one more box may
        // appear for each road.
        const int shown = boxes.Count();
        // Expected without a text, because the whole text is checked line by line below.
        boxes.Expect(MsgAnswer::OK);
        // Fresh for each road, so an empty list afterwards cannot be a leftover of the road
        // before.
        Loaded loaded;
        EXPECT_FALSE(road.read(loaded));
        EXPECT_TRUE(loaded.parts.isEmpty());
        ASSERT_EQ(boxes.Count(), shown + 1);
        const QStringList text = boxes.Last().text.split(QStringLiteral("\r\n"));
        // Three lines and no more: the board, the error with its line, and the advice. The
        // assertion also keeps the at() calls below within range.
        ASSERT_EQ(text.size(), 3) << boxes.Last().text.toStdString();
        EXPECT_EQ(text.at(0), QStringLiteral("The parts of the board \"") + board + QStringLiteral("\" could not be read."));
        EXPECT_EQ(text.at(1), QStringLiteral("Error 5: The export holds no part types (*PARTTYPE*), at line %1 of its "
                                             "ASCII export.")
                                  .arg(firstPartLine));
        EXPECT_EQ(text.at(2), QStringLiteral("Its parts cannot be read without their part types: in PADS Layout, check "
                                             "that the board's parts have part types (File > Export, ASCII, with Part "
                                             "Types selected), save the board and load it again."));
        EXPECT_FALSE(QFileInfo::exists(LayoutPartsExportPath()));
    }
    EXPECT_EQ(boxes.Pending(), 0);
}

// Goes through the failures in order of how far the load gets: no application, an application
// without parts, and a board whose export fails.
TEST_F(DesignLoaderLayoutTest, CallLoadDataGeneralReportsEmptyBoardsAndFailedReads)
{
    QList<DesignPartRec> parts;
    const auto load = [&] { return LoadQuietly(QStringLiteral("Layout"), parts); };

    boxes.Expect(MsgAnswer::OK, QStringLiteral("No Layout detected. Please load a file to Layout and retry."));
    // Without a running Layout the result is the same empty string that a good load gives. A
    // caller cannot tell the two apart by the result; only the box and the parts list show it.
    EXPECT_EQ(load(), QString());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No Layout?"));

    // The box of an empty board shows even when quiet.
    Open(PadsApp::Layout, QString());
    boxes.Expect(MsgAnswer::OK,
                 QStringLiteral("No components in the current Layout schematic. Please load a Layout file and retry."));
    EXPECT_EQ(load(), kLoadNoComponents);

    OpenBoard();
    // Demonstration mode is set after the board is open, so the load finds its components and
    // fails only at the export.
    SetDemo(PadsApp::Layout);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The parts of the board \"") + board + QStringLiteral("\" could not be read."));
    EXPECT_EQ(load(), kLoadComponentsNotLoaded);
    EXPECT_TRUE(parts.isEmpty());
    // Every box announced above has been shown; one that never came would otherwise go unnoticed.
    EXPECT_EQ(boxes.Pending(), 0);
}

TEST_F(DesignLoaderLayoutTest, LoadDesignFromPadsWithoutLayoutOrComponents)
{
    QList<DesignPartRec> parts;
    ProjectHeaderRec header;
    QList<VariantRec> variants;
    QList<VariantPropertyRec> properties;
    QList<DesignPartRec> table;
    bool fromApp = false;
    QString file;
    // Not running: false, nothing loaded.
    EXPECT_FALSE(LoadDesignFromPads(parts, header, variants, properties, fromApp, QStringLiteral("Layout"), file, table,
                                    nullptr));
    EXPECT_FALSE(fromApp);

    // Layout runs now but holds no parts. The result is false as before, yet this time the user is
    // told why, in a box whose wording differs from the one of the general load.
    Open(PadsApp::Layout, QString());
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No parts found in current Layout session.\r\nPlease check and retry."));
    EXPECT_FALSE(LoadDesignFromPads(parts, header, variants, properties, fromApp, QStringLiteral("Layout"), file, table,
                                    nullptr));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No valid Layout file?"));
}

// Boards other programs write load as PADS's own do: a V10 board whose label fonts have no "<...>"
// and whose part types stand without empty lines gives every part with its decal, through PADS and
// from the export; a board of footprints alone is an empty board, with the empty board's message.
TEST_F(DesignLoaderLayoutTest, BoardsOfOtherProgramsLoadAsTheyAre)
{
    QList<DesignPartRec> parts;
    const auto load = [&] { return LoadQuietly(QStringLiteral("Layout"), parts); };
    Open(PadsApp::Layout, CopyFixture(QStringLiteral("pads/layout-v10-250l-mils.asc"), QStringLiteral("io.pcb")));
    for (const bool ignoreCoords : {false, true}) {
        SCOPED_TRACE(ignoreCoords ? "from the export" : "through PADS");
        ASSERT_TRUE(SetPrefBool(QStringLiteral("VarIgnoreCoords"), ignoreCoords));
        // Cleared between the rounds, so the parts of the first road cannot pass for those of the
        // second.
        parts.clear();
        EXPECT_EQ(load(), QString());
        EXPECT_EQ(RefDeses(parts), (QStringList{"R1", "R2", "R3", "R4", "R5", "Q1", "Q2", "Q3", "J1", "J2"}));
        EXPECT_EQ(Part(parts, QStringLiteral("J2")).Parttype, QStringLiteral("HDR1X4"));
        EXPECT_EQ(Part(parts, QStringLiteral("R4")).Layer, 2);
        // Location and decal are checked only through PADS, because the road from the export does
        // not fill them.
        if (!ignoreCoords) {
            EXPECT_EQ(Part(parts, QStringLiteral("Q3")).Decal, QStringLiteral("SOT23"));
            EXPECT_EQ(Part(parts, QStringLiteral("J2")).Xloc, 2800.0);
        }
    }
    // Neither road has shown a box up to here, so the foreign format loads without a warning. The
    // check has to stand before the next board, which does bring one.
    EXPECT_EQ(boxes.Count(), 0);

    ASSERT_TRUE(session.Quit(PadsApp::Layout).ok);
    Open(PadsApp::Layout, CopyFixture(QStringLiteral("pads/layout-footprint-only.asc"), QStringLiteral("fp.pcb")));
    boxes.Expect(MsgAnswer::OK,
                 QStringLiteral("No components in the current Layout schematic. Please load a Layout file and retry."));
    // A board of footprints alone is reported as having no components and not as a failed read, so
    // the user is not sent looking for a damaged file.
    EXPECT_EQ(load(), kLoadNoComponents);
    EXPECT_EQ(boxes.Pending(), 0);
}
