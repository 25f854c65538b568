// Save to Layout on the simulated PADS Layout and a temporary back end: every stop with its box and
// the board's export unchanged, the caption afterwards, the full runs with and without split
// variants read back from the board, the split step alone, and the options window opened by name.

#include "variants/output/layout/SaveToLayoutCommand.h"

#include "common/DebugLog.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "common/WindowOpeners.h"
#include "database/Preferences.h"
#include "pads/DesignPartLists.h"
#include "pads/LayoutObjects.h"
#include "support/Paths.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"
#include "support/SimSessionFixture.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/VariantLibrary.h"
#include "variants/model/basLayoutMerge.h"
#include "variants/output/layout/LayoutVariantUpdate.h"
#include "variants/output/layout/frmVariantsToLayout.h"
#include "variants/output/ui/VariantOutputWindowOpeners.h"

#include <QDir>

#include <gtest/gtest.h>

using namespace korvane;
using namespace korvane::test;

namespace {

// Runs the save command against a board in a simulated Layout session and judges it by the boxes
// shown, the captions set and the board's own ASCII export. The fixture seeds the part library and
// the preferences and fills a fake manager; a test then opens the board, scripts the expected
// boxes in their order, runs the command and reads the export back. Boxes have to be scripted
// before the run, and TearDown requires that none is left over. The options window is tested apart
// from this, with its own registry and no board.
const QString kDelimiter = QStringLiteral("__");

// The Variant Manager as the command sees it: its design, "Use new merge", its progress and the
// captions it was given.
class FakeManager : public IVariantManagerHost {
public:
    // Design() hands out a reference to this object, so a test can arrange it up to the moment of
    // the call and afterwards see whether the command changed it.
    LoadedDesign design;
    bool newMerge = false;
    ProgressState progress;
    // The whole sequence is kept, not just the current text: an empty list proves that the command
    // stopped before touching the caption, while the last entry shows what it left behind.
    QStringList captions;
    LoadedDesign& Design() override { return design; }
    bool UseNewMerge() const override { return newMerge; }
    QList<VariantPropertyRec> VariantProperties() const override { return {}; }
    IProgress* Progress() override { return &progress; }
    QString Caption() const override { return captions.isEmpty() ? QString() : captions.constLast(); }
    void SetCaption(const QString& caption) override { captions << caption; }
    QString SelectedVariantsText() const override { return {}; }
};

// The fixture's members are new for each test, but the preferences and CurrentRun() are reached
// through global functions, so SetUp puts the values these tests depend on into a known state.
class SaveToLayoutTest : public SimSessionFixture {
protected:
    TempBackend be;
    ScriptedMessageBox boxes;
    ScriptedDesktop desktop;
    FakeManager manager;

    void SetUp() override
    {
        SimSessionFixture::SetUp();
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        AddPnumColumn(be);
        // The decals matter more than the names: RES-10K and RES-1K share R0805, so one can
        // replace the other, while BIGRES is R1206 and sets off the decal check when it replaces
        // an R0805 part.
        AddPtype(be, QStringLiteral("RES-10K"), QVariant(), QStringLiteral("R0805"));
        AddPtype(be, QStringLiteral("RES-1K"), QVariant(), QStringLiteral("R0805"));
        AddPtype(be, QStringLiteral("BIGRES"), QVariant(), QStringLiteral("R1206"));
        // The board joins a variant's name and revision with this delimiter, so Var1 with revision
        // A becomes the option Var1__A. StateOf parses the export with the same string, and the
        // two must agree.
        ASSERT_TRUE(SetPrefValue(QStringLiteral("VarRevDelimiterLayout"), kDelimiter));
        CurrentRun().blnUse1pinSmd = false;
        CurrentRun().blnVariantsFromLayout = false;
        desktop.AnswerAll(true);
        ResetManager();
    }
    // Also called between the cases of a table, so that changes made to parts and variants by one
    // case do not reach the next. It leaves vmHeader alone; a test that loops over header values
    // must set them for each case.
    void ResetManager()
    {
        manager.captions.clear();
        // The Manager: Var1:A (also on the board), M1 and M2 (not on the board).
        manager.design.vmVariants = {Variant(QStringLiteral("Var1"), QStringLiteral("A")), Variant(QStringLiteral("M1")),
                                     Variant(QStringLiteral("M2"))};
        // The order of the entries counts: the tests reach M1's as Variants[1] and drop M2's with
        // removeLast(). M2 replaces an R0805 part with the R1206 BIGRES, which is why most runs
        // begin with the box about non-matching decals.
        DesignPartRec r1 = PartWith(QStringLiteral("R1"),
                                    {NotInstalled(QStringLiteral("Var1"), QStringLiteral("A")),
                                     Substituted(QStringLiteral("M1"), {}, QStringLiteral("RES-1K")),
                                     Substituted(QStringLiteral("M2"), {}, QStringLiteral("BIGRES"))},
                                    QStringLiteral("RES-10K"));
        r1.Decal = QStringLiteral("R0805");
        const DesignPartRec u1 = PartWith(QStringLiteral("U1"), {NotInstalled(QStringLiteral("M2"))}, QStringLiteral("7400"));
        manager.design.vmParts = {r1, u1};
    }
    void TearDown() override
    {
        // One of the stop cases puts a folder where the temporary file belongs.
        // removeRecursively() clears a folder and QFile::remove() a plain file, so both are needed
        // to leave the path free.
        QDir(LayoutVariantFilePath()).removeRecursively();
        QFile::remove(LayoutVariantFilePath());
        QFile::remove(ReportLinesPath());
        // A scripted box that was never shown means the command ended earlier than the test
        // assumed, so leftovers fail the test even when its other checks pass.
        EXPECT_EQ(boxes.Pending(), 0);
        SimSessionFixture::TearDown();
    }
    // Works on a copy in the test's own folder, so a run cannot alter the shared fixture. Opening
    // with Discard lets a loop call this again after a run has changed the board: the edits are
    // dropped and the next case starts from the fixture's content.
    void OpenBoard(const QByteArray& replace = {}, const QByteArray& with = {})
    {
        const QString board = path(QStringLiteral("board.pcb"));
        QByteArray bytes = ReadBytes(FixturePath(QStringLiteral("pads/layout-board-variants.asc")));
        if (!replace.isEmpty())
            bytes.replace(replace, with);
        writeFile(board, bytes);
        PadsStartOptions options;
        options.ProgramFolder = path(QStringLiteral("pads"));
        ASSERT_TRUE(session.Start(PadsApp::Layout, options).ok);
        ASSERT_TRUE(session.OpenDocument(PadsApp::Layout, board, UnsavedEdits::Discard).ok);
    }
    std::shared_ptr<ILayoutDocument> Board() const
    {
        const auto app = session.Layout();
        return app ? app->ActiveDocument() : nullptr;
    }
    // Gives the board's content as bytes for comparing before and after a run, or an empty array
    // when no board is open. The earlier export is deleted first, so that an export which fails
    // cannot pass off the old file as the current state.
    QByteArray Export() const
    {
        const auto board = Board();
        if (!board)
            return {};
        const QString file = path(QStringLiteral("export.asc"));
        QFile::remove(file);
        EXPECT_TRUE(board->ExportASCII(file, 0).ok);
        return ReadBytes(file);
    }
    QStringList OptionNames() const
    {
        QStringList names;
        // Item() counts from 1, hence the loop from 1 up to and including Count(). The base option
        // is part of the list, so a board with four variants gives five names.
        if (const auto board = Board())
            for (int i = 1; i <= board->AssemblyOptions()->Count(); ++i)
                names << board->AssemblyOptions()->Item(i)->Name();
        return names;
    }
    // The state of a part in a variant as the board's export gives it back: "I", "U" or the
    // substitute; "" when the part has no entry of that variant.
    QString StateOf(const QString& refDes, const QString& variant, const QString& rev = {}) const
    {
        // Reads the state from a new export rather than from the manager or the command's own
        // data, so a match proves that the entry reached the board. Each call exports again and
        // therefore sees the board as it is at that moment.
        const QList<DesignPartRec> read = test::ExportParts(SplitFileLines(QString::fromLatin1(Export())), kDelimiter);
        for (const DesignPartRec& part : read) {
            if (part.RefDes != refDes)
                continue;
            // Not installed is tested before the substitute, so an entry that has both gives "U".
            // Name and revision must both match: asking for Var1 without a revision does not find
            // Var1 with revision A.
            for (const PartVariantEntry& e : part.Variants)
                if (e.VariantName == variant && e.VariantRev == rev)
                    return !e.Installed ? QStringLiteral("U") : (e.Substitute.isEmpty() ? QStringLiteral("I") : e.Substitute);
        }
        return {};
    }
    // Turns split mode on with SMD and TH as the accepted values and "-" as the joint, so that
    // Var1 leads to names such as Var1-SMD. UseIsSMD supplies the mounting type for parts that
    // have no split attribute; with it off, such parts count as missing a value.
    void SplitSettings()
    {
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AutoCreateSMDvar"), QStringLiteral("1")));
        ASSERT_TRUE(SetPrefList(QStringLiteral("VarSplitString"), {QStringLiteral("SMD"), QStringLiteral("TH")}));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("SMDString"), QStringLiteral("SMD")));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("ThroughString"), QStringLiteral("TH")));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("SplitNameDelimiter"), QStringLiteral("-")));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("UseIsSMD"), QStringLiteral("1")));
    }
    // The caption the command has to leave after a completed run and after a stop alike, except
    // for the stop on an empty part list, which comes before any caption is set.
    QString EndCaption() const { return QStringLiteral("Variant Manager ") + ProgramVersion(); }
};

} // namespace

// The manager brings Var1:A, M1 and M2, the board has Var1:A and Var2:A, so the merge must end
// with four variants beside the base option. The states then show which side won for each pair of
// part and variant.
TEST_F(SaveToLayoutTest, MergedVariantsReachTheBoardEachPartInTheStateOfItsSource)
{
    OpenBoard();
    // R9 is not on the board: left out with OK.
    manager.design.vmParts << PartWith(QStringLiteral("R9"), {NotInstalled(QStringLiteral("M1"))});
    // The boxes come in the order of the checks: first the decals of the substitutes, then the
    // parts against the board, then the closing message. The first is due to M2, which gives R1 an
    // R1206 part in place of its R0805.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Non-matching decals detected."))
        .Expect(MsgAnswer::OK, QStringLiteral("Variant components missing from Layout: R9\r\n"))
        .Expect(MsgAnswer::OK, QStringLiteral("Update completed"));
    SaveVariantsToLayoutCommand(manager);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV "));
    EXPECT_EQ(boxes.Shown().at(0).title, QStringLiteral("Validity check:"));

    QStringList names = OptionNames();
    // Sorted because the test fixes which options exist, not the order in which the board lists
    // them.
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("BaseOption:1"), QStringLiteral("M1"), QStringLiteral("M2"),
                                  QStringLiteral("Var1__A"), QStringLiteral("Var2__A")}));
    struct Expected {
        const char* refDes;
        const char* variant;
        const char* rev;
        const char* state;
    };
    const Expected expected[] = {
        {"R1", "Var1", "A", "U"},      // the Manager's item of a shared variant
        {"R1", "Var2", "A", "RES-1K"}, // the board's own variant keeps the board's state
        {"R1", "M1", "", "RES-1K"},    // substituted
        {"R1", "M2", "", "I"},         // decal mismatch confirmed with OK: fitted as is
        {"U1", "M2", "", "U"},
        {"R2", "Var1", "A", "U"},      // a board-only part keeps its record
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::string(e.refDes) + " " + e.variant);
        EXPECT_EQ(StateOf(QLatin1String(e.refDes), QLatin1String(e.variant), QLatin1String(e.rev)), QLatin1String(e.state));
    }
    EXPECT_EQ(manager.captions.constLast(), EndCaption());
    EXPECT_EQ(manager.design.vmVariants.size(), 3) << "the Manager's lists are only read";
}

// A schematic's variants went as assembly options into an unrelated board that held the same
// designators, and "Update completed" did not say which board.
TEST_F(SaveToLayoutTest, TheBoardWrittenIsTheManagersOwnAndTheClosingBoxNamesIt)
{
    // The first two cases depend on this name: board.pcb and board.sch in the same folder differ
    // in the extension alone, and that is enough for the command to treat the schematic as the
    // board's own.
    const QString board = path(QStringLiteral("board.pcb"));
    const QString written = QStringLiteral("Update completed\r\nWritten into \"") + board + QStringLiteral("\".");
    const QString lite = path(QStringLiteral("lite.sch"));
    const QString asked = QStringLiteral("The variants in the Variant Manager are those of \"") + lite +
                          QStringLiteral("\", and PADS Layout has \"") + board +
                          QStringLiteral("\" open.\r\nClick OK to write them into \"") + board +
                          QStringLiteral("\" or Cancel to interrupt.");
    struct Case {
        const char* what;
        QString file;
        QString app;
        QList<QPair<MsgAnswer, QString>> steps;
        bool writes;
    };
    // Three outcomes are covered. A matching name writes without asking. Another board, imported
    // from Layout, is refused with a box that offers no choice. A schematic of another name,
    // imported from Logic, leads to a question, where Cancel stops before the decal check and OK
    // goes on to it.
    const QList<Case> cases = {
        {"the Manager's board", board, QStringLiteral("Layout"),
         {{MsgAnswer::OK, QStringLiteral("Non-matching decals")}, {MsgAnswer::OK, written}}, true},
        {"its schematic of the same name", path(QStringLiteral("board.sch")), QStringLiteral("Logic"),
         {{MsgAnswer::OK, QStringLiteral("Non-matching decals")}, {MsgAnswer::OK, written}}, true},
        {"another board", path(QStringLiteral("other.pcb")), QStringLiteral("Layout"),
         {{MsgAnswer::OK, QStringLiteral("The variants in the Variant Manager are those of \"") +
                              path(QStringLiteral("other.pcb")) + QStringLiteral("\", but PADS Layout has \"") + board +
                              QStringLiteral("\" open. Nothing was written. Please open it in PADS Layout and retry.")}},
         false},
        {"a schematic of another name, Cancel", lite, QStringLiteral("Logic"), {{MsgAnswer::Cancel, asked}}, false},
        {"a schematic of another name, OK", lite, QStringLiteral("Logic"),
         {{MsgAnswer::OK, asked}, {MsgAnswer::OK, QStringLiteral("Non-matching decals")}, {MsgAnswer::OK, written}}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases that write leave a changed board in the running session, so Layout is closed and
        // started again. The first pass finds nothing running and skips this.
        if (session.State(PadsApp::Layout).Running)
            ASSERT_TRUE(session.Quit(PadsApp::Layout).ok);
        OpenBoard();
        ResetManager();
        // Set after ResetManager(), which does not touch the header. Both fields are needed: the
        // file name decides whether the design belongs to the board, and the application decides
        // between refusing and asking.
        manager.design.vmHeader.FullFileName = c.file;
        manager.design.vmHeader.ImportApp = c.app;
        const QByteArray before = Export();
        // The box counter runs on through all cases, so each case is measured by the difference
        // from this starting value.
        const int shown = boxes.Count();
        for (const auto& [answer, text] : c.steps)
            boxes.Expect(answer, text);
        SaveVariantsToLayoutCommand(manager);
        EXPECT_EQ(boxes.Count() - shown, static_cast<int>(c.steps.size()));
        EXPECT_EQ(boxes.Last().text.contains(c.steps.constLast().second), true) << boxes.Last().text.toStdString();
        // R1 not installed in Var1:A is the manager's entry, so finding "U" on the board shows
        // that the merge was written. In the other cases the export must be identical byte for
        // byte.
        if (c.writes) {
            EXPECT_EQ(StateOf(QStringLiteral("R1"), QStringLiteral("Var1"), QStringLiteral("A")), QStringLiteral("U"));
        } else {
            EXPECT_EQ(Export(), before);
            EXPECT_EQ(boxes.Last().title, QStringLiteral("Another design open?"));
        }
        EXPECT_EQ(manager.captions.constLast(), EndCaption());
    }
}

TEST_F(SaveToLayoutTest, AManagerWithoutVariantsEndsSilentlyAfterTheValidityCheck)
{
    OpenBoard();
    manager.design.vmVariants.clear();
    // Removes the M2 entry with BIGRES, the one that fails the decal check. Without this the
    // validity check would show its box and the run would not be silent.
    manager.design.vmParts[0].Variants.removeLast();
    // The count is stored apart from the list and has to follow it by hand: three entries less one
    // leaves 2.
    manager.design.vmParts[0].VariantCount = 2;
    const QByteArray before = Export();
    SaveVariantsToLayoutCommand(manager);
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(Export(), before);
    EXPECT_EQ(manager.captions.constLast(), EndCaption());
}

// Each case arranges one obstacle, answers the boxes up to the stop, and then checks the last
// title, the end caption and the export. The boxes listed before the stopping one also fix the
// order of the checks: a missing substitute, for instance, stops the run before the decal box
// appears.
TEST_F(SaveToLayoutTest, EveryStopLeavesTheBoardUnchanged)
{
    struct Step {
        MsgAnswer answer;
        const char* text;
    };
    struct Case {
        const char* what;
        // Runs after the manager has been reset and the board opened, so a case only needs to
        // state how it differs from the normal setup.
        std::function<void()> arrange;
        QList<Step> steps;
        const char* lastTitle;
    };
    // The step in the table matches just the end of this message. The full text is compared
    // separately after the run, including its opening line.
    const QString missingSubst = QStringLiteral("Substitute parttypes missing from library, cannot write to Layout.\r\n"
                                                "Missing parttypes:\r\nNOSUCH.\r\nCannot continue.");
    const QList<Case> cases = {
        {"no Layout", [this] { ASSERT_TRUE(session.Quit(PadsApp::Layout).ok); },
         {{MsgAnswer::OK, "Couldn't connect to Layout application. Please check and retry."}}, "No Layout?"},
        {"several Layout windows",
         [this] {
             ASSERT_TRUE(session.AddWindow(QStringLiteral("second.pcb - PADS Layout")).ok);
         },
         {{MsgAnswer::OK, "Multiple Layout sessions detected:\r\n"}}, "Multiple sessions?"},
        {"a temp file that cannot be deleted",
         [] {
             // A folder with a file in it stands at the temporary file's path. Deleting it as a
             // file fails, which gives the same result as a file held by another program.
             QDir().mkpath(LayoutVariantFilePath());
             WriteBytes(LayoutVariantFilePath() + QStringLiteral("/held"), "x");
         },
         {{MsgAnswer::OK, "\" busy. Please check and retry."}}, "Temp file problem:"},
        {"a substitute missing from the library",
         [this] { manager.design.vmParts[0].Variants[1].Substitute = QStringLiteral("NOSUCH"); },
         {{MsgAnswer::OK, "Missing parttypes:\r\nNOSUCH.\r\nCannot continue."}}, ""},
        {"Cancel at the decal check", [] {}, {{MsgAnswer::Cancel, "Non-matching decals"}}, "Validity check:"},
        {"Cancel at the component check",
         [this] { manager.design.vmParts << PartWith(QStringLiteral("R9"), {NotInstalled(QStringLiteral("M1"))}); },
         {{MsgAnswer::OK, "Non-matching decals"}, {MsgAnswer::Cancel, "Variant components missing from Layout: R9"}}, ""},
        {"split mode, Cancel with no variants in the Manager",
         [this] {
             SplitSettings();
             manager.design.vmVariants.clear();
             // R1's entries go together with the variants. If they stayed, the BIGRES entry would
             // bring up the decal box before the one this case expects.
             manager.design.vmParts[0].Variants.clear();
             manager.design.vmParts[0].VariantCount = 0;
         },
         {{MsgAnswer::Cancel, "No variants detected in Variant Manager. Only \u2019Split Strings\u2019 variants"}},
         "No schematic or user defined variants..."},
        {"split mode, Cancel without split strings",
         [this] {
             // SplitSettings() fills the list of split strings, so it has to be emptied
             // afterwards. Split mode stays on, and the command finds that splitting is requested
             // with nothing to split by.
             SplitSettings();
             ASSERT_TRUE(SetPrefList(QStringLiteral("VarSplitString"), {}));
         },
         {{MsgAnswer::OK, "Non-matching decals"},
          {MsgAnswer::Cancel, "Split Assembly Variants by component type is requested but no split strings found\r\n"}},
         "Missing parameters"},
        {"split mode, Cancel at the board-only variants",
         [this] { SplitSettings(); },
         {{MsgAnswer::OK, "Non-matching decals"}, {MsgAnswer::Cancel, "Layout only-variants found."}}, "Note:"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetManager();
        OpenBoard();
        // Taken before the obstacle is arranged, because the first case closes Layout and leaves
        // no board to export.
        const QByteArray before = Export();
        c.arrange();
        for (const Step& s : c.steps)
            boxes.Expect(s.answer, QString::fromUtf8(s.text));
        manager.captions.clear();
        SaveVariantsToLayoutCommand(manager);
        EXPECT_EQ(boxes.Pending(), 0);
        EXPECT_EQ(boxes.Last().title, QString::fromUtf8(c.lastTitle));
        EXPECT_EQ(manager.captions.constLast(), EndCaption());
        // Without Layout, Export() returns an empty array, which would differ from the earlier
        // export though nothing was written. The comparison is therefore left out for this case.
        if (std::string(c.what) != "no Layout") {
            EXPECT_EQ(Export(), before);
        }
        if (std::string(c.what) == "a substitute missing from the library") {
            EXPECT_EQ(boxes.Last().text, missingSubst);
        }
        // Undoes what ResetManager() and OpenBoard() do not cover: the folder at the temporary
        // path, split mode, the emptied list of split strings and the second Layout window. Any of
        // these left behind would change which box the next case meets first.
        QDir(LayoutVariantFilePath()).removeRecursively();
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AutoCreateSMDvar"), QStringLiteral("0")));
        ASSERT_TRUE(SetPrefList(QStringLiteral("VarSplitString"), {QStringLiteral("SMD"), QStringLiteral("TH")}));
        ASSERT_TRUE(session.ClearWindows().ok);
    }
}

// No board is opened here, and still the box is about parts and not about a missing Layout: the
// part list is checked before the connection. It also comes before the first caption, so the list
// of captions stays empty.
TEST_F(SaveToLayoutTest, NoPartsStopsWithTheCaptionUnchanged)
{
    manager.design.vmParts.clear();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No parts in the current project. Please reload and retry."));
    SaveVariantsToLayoutCommand(manager);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No parts?"));
    EXPECT_TRUE(manager.captions.isEmpty());
}

TEST_F(SaveToLayoutTest, NoComponentsOnTheBoardStops)
{
    OpenBoard();
    // An empty board: the parts section without parts.
    const QString board = path(QStringLiteral("empty.pcb"));
    QByteArray bytes = ReadBytes(FixturePath(QStringLiteral("pads/layout-board-variants.asc")));
    // Cuts from the first part's line up to the next section, which keeps the section header and
    // leaves a readable file. The count checked after opening guards the cut: if the fixture's
    // layout changed, the test would fail there and not in the command.
    const qsizetype from = bytes.indexOf("U1              7400");
    const qsizetype to = bytes.indexOf("*MISC*");
    bytes.remove(from, to - from);
    writeFile(board, bytes);
    ASSERT_TRUE(session.OpenDocument(PadsApp::Layout, board).ok);
    ASSERT_EQ(Board()->Components()->Count(), 0);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No components detected in the current Layout session. Please check and retry."));
    SaveVariantsToLayoutCommand(manager);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("No parts in Layout?"));
    EXPECT_EQ(manager.captions.constLast(), EndCaption());
}

// Both merge routines have to satisfy the same expectations. The loop opens a new board for each
// but keeps the manager, which is possible because the command just reads the manager's lists.
TEST_F(SaveToLayoutTest, SplitVariantsGiveEveryBoardPartAnItemWithEitherMerge)
{
    // With Var2:A added, both of the board's variants are known to the manager. Otherwise split
    // mode would stop at the question about variants found in Layout alone, which is not scripted
    // here.
    SplitSettings();
    // Var2:A joins the Manager, so the board holds no variant of its own.
    manager.design.vmVariants << Variant(QStringLiteral("Var2"), QStringLiteral("A"));
    for (const bool newMerge : {false, true}) {
        SCOPED_TRACE(newMerge ? "new merge" : "old merge");
        OpenBoard();
        manager.newMerge = newMerge;
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Non-matching decals"))
            .Expect(MsgAnswer::Yes, QStringLiteral("\".\r\nSplit variants generated. Show report?"));
        SaveVariantsToLayoutCommand(manager);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Split variants report?"));
        EXPECT_TRUE(desktop.Opened().contains(ReportLinesPath()));
        const QStringList names = OptionNames();
        // Every Manager part is surface-mount and the other board parts are not on the schematic,
        // so the TH variants are empty and not written.
        EXPECT_FALSE(std::any_of(names.cbegin(), names.cend(), [](const QString& n) { return n.endsWith(QLatin1String("TH")); }));
        for (const char* split : {"SMD", "Var1-SMD", "Var2-SMD", "M1-SMD", "M2-SMD"})
            EXPECT_TRUE(std::any_of(names.cbegin(), names.cend(),
                                    [&](const QString& n) { return n.startsWith(QLatin1String(split)); }))
                << split << " in " << names.join(QLatin1Char(' ')).toStdString();
        // Every part of the board has an entry in every written variant.
        const QList<DesignPartRec> read = test::ExportParts(SplitFileLines(QString::fromLatin1(Export())), kDelimiter);
        // The expected number comes from the board's own option list and not from a constant, so
        // the check holds for either merge: a part with fewer entries than written variants was
        // skipped somewhere.
        const qsizetype written = names.size() - 1; // the base option aside
        for (const DesignPartRec& part : read) {
            if (part.RefDes == QLatin1String("H1"))
                continue;
            EXPECT_EQ(part.Variants.size(), written) << part.RefDes.toStdString();
        }
        // Splitting adds variants beside the originals, so Var1:A must still hold the manager's
        // state for R1.
        EXPECT_EQ(StateOf(QStringLiteral("R1"), QStringLiteral("Var1"), QStringLiteral("A")), QStringLiteral("U"));
    }
}

TEST_F(SaveToLayoutTest, AnUnrecognizedSplitValueStopsBeforeAnythingIsWritten)
{
    SplitSettings();
    // Names the attribute that carries the split value. R1 gets Mount = XYZ, while the accepted
    // values are SMD and TH, so the value is present but illegal, which has its own box and
    // differs from a value that is missing.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AttrNmForSMDdata"), QStringLiteral("Mount")));
    manager.design.vmVariants << Variant(QStringLiteral("Var2"), QStringLiteral("A"));
    // The schematic's R1 carries a split value in no list.
    NameValueRec mount;
    mount.Name = QStringLiteral("Mount");
    mount.Value = QStringLiteral("XYZ");
    manager.design.vmParts[0].Attributes << mount;
    // AttrCount is kept apart from the list and must be raised together with it.
    manager.design.vmParts[0].AttrCount = 1;
    OpenBoard();
    const QByteArray before = Export();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Non-matching decals"))
        .Expect(MsgAnswer::OK, QStringLiteral("Illegal parameter found in 'R1' attribute. Please check and retry."));
    SaveVariantsToLayoutCommand(manager);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Parameter check ..."));
    EXPECT_EQ(Export(), before);
    ASSERT_TRUE(desktop.Opened().contains(ReportLinesPath()));
    const QStringList lines = SplitFileLines(QString::fromLatin1(ReadBytes(ReportLinesPath())));
    // The report has to name the part at which the walk ended and say that the run was
    // interrupted, since the box alone does not list what was processed.
    EXPECT_TRUE(lines.join(QLatin1Char('\n')).contains(QStringLiteral("Failed when processing R1.")));
    EXPECT_TRUE(lines.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("Attributes missing or unrecognized or illegal values detected, execution interrupted.")));
    EXPECT_EQ(manager.captions.constLast(), EndCaption());
}

TEST_F(SaveToLayoutTest, ASplitStepThatFailsWithoutTheMissingFlagStopsTheRun)
{
    // A split step that processes the first board part, then fails without raising the flag.
    SplitSettings();
    manager.design.vmVariants << Variant(QStringLiteral("Var2"), QStringLiteral("A"));
    OpenBoard();
    const QByteArray before = Export();
    // The replacement stays in force beyond this command, so the previous step is kept and put
    // back right after the run, ahead of the checks, where a failed ASSERT would leave the test
    // early.
    const SplitStep previous = ReplaceSplitStep(
        [](QList<PartVarUpdate>& updates, const QList<DesignPartRec>& vmParts, const QList<DesignPartRec>& layoutParts,
           const QList<VariantRec>& variants, SplitReport& report, const QStringList& splitStrings, IProgress* progress) {
            // Calls the real step for the first board part, so the updates are already partly
            // filled when false is returned. An unchanged export then proves that partial results
            // are dropped and not written.
            CreateAndAddSplitVariants(updates, vmParts, layoutParts.mid(0, 1), variants, report, splitStrings, progress);
            // value(1) returns an empty part when the board has fewer than two, where at(1) would
            // be out of range.
            report.Lines << QStringLiteral("Failed when processing ") + layoutParts.value(1).RefDes + QLatin1Char('.');
            return false;
        });
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Non-matching decals"));
    SaveVariantsToLayoutCommand(manager);
    ReplaceSplitStep(previous);
    // The single box is the decal question. The false result alone must stop the run, even though
    // the report carries no mark that parameters are missing.
    EXPECT_EQ(boxes.Count(), 1) << "neither the missing-parameter box nor a result";
    EXPECT_EQ(Export(), before) << "nothing written to the board";
    ASSERT_TRUE(desktop.Opened().contains(ReportLinesPath()));
    const QString lines = QString::fromLatin1(ReadBytes(ReportLinesPath()));
    EXPECT_TRUE(lines.contains(QStringLiteral("Attributes missing or unrecognized or illegal values detected, execution interrupted.")));
    EXPECT_EQ(manager.captions.constLast(), EndCaption());
}

TEST_F(SaveToLayoutTest, AMissingSplitValueShowsTheReportAndWritesNothing)
{
    SplitSettings();
    // With this off and no split attribute on R1, there is no source left for its mounting type.
    // The step reports a missing value, where an unknown value would lead to the box about an
    // illegal parameter.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("UseIsSMD"), QStringLiteral("0")));
    manager.design.vmVariants << Variant(QStringLiteral("Var2"), QStringLiteral("A"));
    OpenBoard();
    const QByteArray before = Export();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Non-matching decals"))
        .Expect(MsgAnswer::OK, QStringLiteral("Required parameters not found. Cannot save to Layout. See the report, check and retry."));
    SaveVariantsToLayoutCommand(manager);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Missing parameters..."));
    const QStringList lines = SplitFileLines(QString::fromLatin1(ReadBytes(ReportLinesPath())));
    // The report line gives the designator, a tab and the reason, so the user can see which
    // sources were tried for that part.
    EXPECT_TRUE(lines.contains(QStringLiteral("R1\tNo attr, no 'IsSMT' or 'IsSMT by pin 1' enabled.")))
        << lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(Export(), before);
    EXPECT_TRUE(desktop.Opened().contains(ReportLinesPath()));
}

TEST_F(SaveToLayoutTest, TheSplitStepAlone)
{
    ProgressState progress;
    // Starts at 3 and visible, so that the 0 and the hidden state checked below must come from the
    // step itself. Empty lists count as success and still go through this clean-up.
    progress.SetValue(3);
    progress.SetVisible(true);
    QList<PartVarUpdate> updates;
    SplitReport report;
    // SetUp cleared the run flag, so finding it true afterwards shows that the step reads the
    // preference again on each call and does not rely on the flag it finds.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("Use1pinSmd"), QStringLiteral("1")));
    EXPECT_TRUE(CreateAndAddSplitVariants(updates, {}, {}, {}, report, {QStringLiteral("SMD")}, &progress));
    EXPECT_EQ(progress.Value(), 0);
    EXPECT_FALSE(progress.Visible());
    EXPECT_TRUE(CurrentRun().blnUse1pinSmd) << "refreshed from Use1pinSmd";

    // The second part's value is in no list: the walk stops there.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AttrNmForSMDdata"), QStringLiteral("Mount")));
    QList<DesignPartRec> board;
    for (const char* ref : {"C1", "C2", "C3"}) {
        DesignPartRec p = PartWith(QLatin1String(ref), {});
        NameValueRec a;
        a.Name = QStringLiteral("Mount");
        // C1 is valid, C2 has a value outside the list and C3 is valid again. The bad part sits in
        // the middle to show that the walk gets past C1 and does not continue to C3.
        a.Value = QLatin1String(ref) == QLatin1String("C2") ? QStringLiteral("ODD") : QStringLiteral("SMD");
        p.Attributes << a;
        p.AttrCount = 1;
        board << p;
    }
    const QList<VariantRec> variants{Variant(QStringLiteral("SMD"))};
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Illegal parameter found in 'C2' attribute."));
    // The same list serves as schematic and as board, so every board part has its counterpart and
    // the outcome depends on the Mount values alone.
    EXPECT_FALSE(CreateAndAddSplitVariants(updates, board, board, variants, report, {QStringLiteral("SMD")}, &progress));
    // The checks below index from the end, at size - 2, so a shorter report has to stop the test
    // here. The unrecognized value comes first and the line naming the failed part closes the
    // report.
    ASSERT_GE(report.Lines.size(), 2);
    EXPECT_TRUE(report.Lines.at(report.Lines.size() - 2).contains(QStringLiteral("Unrecognized value: ")));
    EXPECT_EQ(report.Lines.constLast(), QStringLiteral("Failed when processing C2."));
    // A failure leaves the progress where it stood: 1 and still visible, unlike the successful
    // call above, which returned it to 0 and hid it.
    EXPECT_EQ(progress.Value(), 1);
    EXPECT_TRUE(progress.Visible());
}

namespace {

// The Variant Manager as the options window finds it.
class OptionsTaker : public Form, public IVariantManagerOptions {
public:
    OptionsTaker() : Form(QStringLiteral("frmVariantManager")) {}
    QList<QList<bool>> received;
    void Setpms(const QList<bool>& bR) override { received << bR; }
};

} // namespace

TEST(frmVariantsToLayoutTest, ContinueAndCancelHandTheFlagsToTheManager)
{
    WindowRegistry registry;
    WindowRegistry* previous = SetWindowRegistry(&registry);
    LoadedDesign design;
    // Has to come before LoadWindow(), which creates the options window from its name through the
    // opener registered here.
    RegisterVariantOutputWindowOpeners(design);
    auto* manager = new OptionsTaker;
    registry.Load(manager);

    auto* form = qobject_cast<frmVariantsToLayout*>(LoadWindow(QStringLiteral("frmVariantsToLayout")));
    ASSERT_TRUE(form);
    EXPECT_EQ(frmVariantsToLayout::Caption(), QStringLiteral("Save Variants to Layout options"));
    form->SetCompareCurrent(true);
    form->SetAddOnly(true);
    form->cmdContinue_Click();
    // Closing removes the window from the registry, so the old pointer is not used again and the
    // next step loads a new one.
    EXPECT_FALSE(registry.Find(QStringLiteral("frmVariantsToLayout")));

    form = qobject_cast<frmVariantsToLayout*>(LoadWindow(QStringLiteral("frmVariantsToLayout")));
    ASSERT_TRUE(form);
    // Set on the newly loaded window. The two flags chosen in the first round must not carry over,
    // which is why the second list starts with false, false.
    form->SetUseAttributes(true);
    form->cmdCancel_Click();
    EXPECT_FALSE(registry.Find(QStringLiteral("frmVariantsToLayout")));

    ASSERT_EQ(manager->received.size(), 2);
    // The first three values are the options and the last tells how the window was closed: true
    // for Continue, false for Cancel. Cancel hands over its flags too, so a receiver has to look
    // at the last value before using the others.
    EXPECT_EQ(manager->received[0], (QList<bool>{true, true, false, true}));
    EXPECT_EQ(manager->received[1], (QList<bool>{false, false, true, false}));
    // The openers were given the local design and the registry is local as well, so both are
    // detached before the test ends.
    UnregisterVariantOutputWindowOpeners();
    SetWindowRegistry(previous);
}

// Continuing with an empty list is allowed: the run ends with the same five options as a plain
// merge, with no split names added, and the closing box still offers the report. Answering No must
// leave the desktop untouched.
TEST_F(SaveToLayoutTest, SplitModeWithoutSplitStringsGoesOnWithOK)
{
    SplitSettings();
    ASSERT_TRUE(SetPrefList(QStringLiteral("VarSplitString"), {}));
    manager.design.vmVariants << Variant(QStringLiteral("Var2"), QStringLiteral("A"));
    OpenBoard();
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Non-matching decals"))
        .Expect(MsgAnswer::OK, QStringLiteral("no split strings found"))
        .Expect(MsgAnswer::No, QStringLiteral("\".\r\nSplit variants generated. Show report?"));
    SaveVariantsToLayoutCommand(manager);
    QStringList names = OptionNames();
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral("BaseOption:1"), QStringLiteral("M1"), QStringLiteral("M2"),
                                  QStringLiteral("Var1__A"), QStringLiteral("Var2__A")}));
    EXPECT_TRUE(desktop.Opened().isEmpty()) << "No shows no report";
}
