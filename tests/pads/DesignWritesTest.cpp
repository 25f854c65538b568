// One rule for "this is that design", and the session's writes going only into the design the
// running command named: every write road of both applications refused with nothing named or
// another design named (the design file, the unsaved state and PADS Logic's report as they were),
// done with the open design named in any spelling; padssim, the user's hand, saves whatever is
// open; the box of a command that finds another design open names both.

#include "OpenDesignWrites.h"

#include "pads/LayoutObjects.h"
#include "pads/LogicObjects.h"
#include "pads/PadsApplications.h"
#include "pads/PadsFields.h"
#include "pads/PadsSessions.h"
#include "support/PadssimRun.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/SimSessionFixture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <functional>

namespace korvane::test {
namespace {

// Each pair is compared in both orders, so the rule has to be symmetric as well as right. Names
// starting with a drive letter or a double slash ignore letter case, while plain "/d" paths keep
// it: "/d/LITE.sch" and "/d/lite.sch" are two designs, "C:\Designs\LITE.SCH" and
// "c:/designs/./lite.sch" are one.
TEST(DesignFileRule, OneDesignWhateverTheSpelling)
{
    const QString here = QDir::currentPath();
    const struct {
        const char* a;
        const char* b;
        bool same;
    } cases[] = {
        {"/d/lite.sch", "/d/lite.sch", true},
        {"/d/./x/../lite.sch", "/d/lite.sch", true},
        {"/d//lite.sch", "/d/lite.sch", true},
        {"\\d\\lite.sch", "/d/lite.sch", true},
        {"/d/LITE.sch", "/d/lite.sch", false},   // two files here
        {"/d/lite.sch", "/d/lite.pcb", false},
        {"/d/lite.sch", "/e/lite.sch", false},
        {"C:\\Designs\\LITE.SCH", "c:/designs/./lite.sch", true}, // as PADS reads Windows paths
        {"\\\\srv\\Share\\lite.sch", "//SRV/share/LITE.sch", true},
        {"C:/d/lite.sch", "/d/lite.sch", false},
        {"lite.sch", "", false},
        {"", "", true},                          // two untitled designs
    };
    for (const auto& c : cases) {
        EXPECT_EQ(IsSameDesignFile(QString::fromUtf8(c.a), QString::fromUtf8(c.b)), c.same) << c.a << " | " << c.b;
        EXPECT_EQ(IsSameDesignFile(QString::fromUtf8(c.b), QString::fromUtf8(c.a)), c.same) << c.b << " | " << c.a;
    }
    // A bare name is resolved against the working directory before it is compared, so the expected
    // value is built from the directory the test runs in.
    EXPECT_TRUE(IsSameDesignFile(QStringLiteral("lite.sch"), here + QStringLiteral("/lite.sch")));
}

// PADS Logic with "a.sch" and PADS Layout with "a.pcb" open in the user's session; "b.sch" and
// "b.pcb" beside them.
class DesignWritesTest : public SimSessionFixture {
protected:
    // A member and not a local, so that it is in force from before SetUp to the end of the test
    // body. The tests then open for themselves each scope they want writes to go through.
    OpenDesignWritesPaused paused;
    ScriptedMessageBox boxes;

    // The order matters: the base prepares the folder and the session, the design files must exist
    // before StartWith opens them, and both applications must run because a write road is handed a
    // Logic and a Layout document at once.
    void SetUp() override
    {
        SimSessionFixture::SetUp();
        // The "a" and "b" files get the same bytes, so only the path can tell the two designs
        // apart; a check that compared contents would take one for the other.
        for (const char* name : {"a.sch", "b.sch"})
            writeFile(path(QString::fromLatin1(name)), ReadBytes(FixturePath(QStringLiteral("pads/logic-design.txt"))));
        for (const char* name : {"a.pcb", "b.pcb"})
            writeFile(path(QString::fromLatin1(name)),
                      ReadBytes(FixturePath(QStringLiteral("pads/layout-board-variants.asc"))));
        StartWith(PadsDesignApp::Logic);
        StartWith(PadsDesignApp::Layout);
    }
    static PadsApp SimApp(PadsDesignApp app) { return app == PadsDesignApp::Logic ? PadsApp::Logic : PadsApp::Layout; }
    // The application started anew with its "a" design open.
    void StartWith(PadsDesignApp app)
    {
        // An ASSERT that fails in here leaves only this helper, and the calling test goes on.
        // FileFolder is the folder in which the write road test looks for the ECO report.
        PadsStartOptions options;
        options.ProgramFolder = path(QStringLiteral("pads"));
        options.FileFolder = path(QStringLiteral("designs"));
        ASSERT_TRUE(session.Start(SimApp(app), options).ok);
        ASSERT_TRUE(session.OpenDocument(SimApp(app), Open(app)).ok);
    }
    QString Open(PadsDesignApp app) const
    {
        return path(app == PadsDesignApp::Logic ? QStringLiteral("a.sch") : QStringLiteral("a.pcb"));
    }
    QString Other(PadsDesignApp app) const
    {
        return path(app == PadsDesignApp::Logic ? QStringLiteral("b.sch") : QStringLiteral("b.pcb"));
    }
    // Gives the design as the application holds it in memory, unsaved changes included, which the
    // bytes of the design file would not show. The tests call it with no design named, so
    // exporting has to work without a DesignWrites scope.
    QByteArray Export(PadsDesignApp app) const
    {
        const QString out = path(QStringLiteral("export.asc"));
        // An export left from an earlier call would otherwise be read back as the present state if
        // this one failed.
        QFile::remove(out);
        const PadsStatus exported = app == PadsDesignApp::Logic
                                        ? session.Logic()->ActiveDocument()->ExportASCII(out)
                                        : session.Layout()->ActiveDocument()->ExportASCII(out, 0);
        EXPECT_TRUE(exported.ok) << exported.description.toStdString();
        return ReadBytes(out);
    }
    bool Modified(PadsDesignApp app) const
    {
        return session.State(SimApp(app)).Modified;
    }
};

// One way of changing a design. Both documents are passed to each road and app says which of them
// it writes to; the folder is for the roads that put a file beside the designs.
struct WriteRoad {
    const char* name;
    PadsDesignApp app;
    std::function<PadsStatus(ILogicDocument&, ILayoutDocument&, const QString& folder)> write;
};

const QList<WriteRoad>& WriteRoads()
{
    static const QList<WriteRoad> roads = {
        {"Logic attribute", PadsDesignApp::Logic,
         [](ILogicDocument& d, ILayoutDocument&, const QString&) {
             return d.Components()->Item(QStringLiteral("R1"))->Attributes()->Add(QStringLiteral("Value"),
                                                                                  QStringLiteral("5k"));
         }},
        {"Logic label", PadsDesignApp::Logic,
         [](ILogicDocument& d, ILayoutDocument&, const QString&) {
             return d.Components()->Item(QStringLiteral("R1"))->Gates()->Item(1)->SetVisibility(QStringLiteral("REF-DES"),
                                                                                                 false);
         }},
        {"Logic design field", PadsDesignApp::Logic,
         [](ILogicDocument& d, ILayoutDocument&, const QString&) {
             return d.Fields()->Add(QStringLiteral("REV"), QStringLiteral("2"));
         }},
        {"Logic ECO import", PadsDesignApp::Logic,
         [](ILogicDocument& d, ILayoutDocument&, const QString&) {
             // This is the road that the check for eco.err is aimed at: a refused import must not
             // leave a report behind.
             return d.ImportECO(FixturePath(QStringLiteral("pads/eco-mils.eco")));
         }},
        {"Logic save", PadsDesignApp::Logic, [](ILogicDocument& d, ILayoutDocument&, const QString&) { return d.Save(); }},
        {"Logic save as", PadsDesignApp::Logic,
         [](ILogicDocument& d, ILayoutDocument&, const QString& folder) {
             // Once this has succeeded the application has c.sch open instead of a.sch, one reason
             // why the loop restarts it after each road.
             return d.SaveAs(folder + QStringLiteral("/c.sch"));
         }},
        {"Layout attribute", PadsDesignApp::Layout,
         [](ILogicDocument&, ILayoutDocument& b, const QString&) {
             return b.Components()->Item(QStringLiteral("R1"))->Attributes()->Add(QStringLiteral("Value"),
                                                                                  QStringLiteral("5k"));
         }},
        {"Layout ASCII import", PadsDesignApp::Layout,
         [](ILogicDocument&, ILayoutDocument& b, const QString& folder) {
             // The assembly options of the board's own parts, no substitute to look up.
             QByteArray options = ReadBytes(FixturePath(QStringLiteral("variants/layout-options-3var.asc")));
             // If the fixture's text changed, this replace would find nothing and quietly leave
             // the substitute in. The options file is written before the import is asked for, so
             // it appears on a refused attempt too.
             options.replace("B,S,RES-1K 1%", "B,U");
             WriteBytes(folder + QStringLiteral("/options.asc"), options);
             return b.ImportNetList(folder + QStringLiteral("/options.asc"));
         }},
        {"Layout save", PadsDesignApp::Layout, [](ILogicDocument&, ILayoutDocument& b, const QString&) { return b.SaveNoLock(); }},
    };
    return roads;
}

// Each road is tried three times on one open design: with nothing named, with the "b" design
// named, and with the open design named. The first two must leave no trace, so they share one set
// of checks before the third is allowed to change things.
TEST_F(DesignWritesTest, EveryWriteGoesIntoTheDesignNamedOnly)
{
    const QString reportPath = path(QStringLiteral("designs/eco.err"));
    for (const WriteRoad& road : WriteRoads()) {
        SCOPED_TRACE(road.name);
        const PadsDesignApp app = road.app;
        const QString appName = PadsAppName(app);
        // Fetched anew on each round, because the round before quit one of the applications and
        // started it again.
        const auto logic = session.Logic()->ActiveDocument();
        const auto layout = session.Layout()->ActiveDocument();
        // Two pictures of the design are kept: the file on disk and the export of what is in
        // memory. A refused save would show in the first, a refused attribute in the second.
        const QByteArray file = ReadBytes(Open(app));
        const QByteArray before = Export(app);

        // Nothing named, or another design named: refused, and the design as it was.
        PadsStatus refused = road.write(*logic, *layout, path(QString()));
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.description, QStringLiteral("Nothing was written into \"") + Open(app) +
                                           QStringLiteral("\": no design of ") + appName +
                                           QStringLiteral(" was named for the write."));
        {
            // The inner braces end this scope straight after the attempt, so that the checks and
            // the third attempt do not run under the wrong name.
            const DesignWrites other(app, Other(app));
            refused = road.write(*logic, *layout, path(QString()));
        }
        EXPECT_FALSE(refused.ok);
        EXPECT_EQ(refused.description, appName + QStringLiteral(" has \"") + Open(app) + QStringLiteral("\" open, not \"") +
                                           Other(app) + QStringLiteral("\". Nothing was written."));
        EXPECT_EQ(ReadBytes(Open(app)), file);
        EXPECT_EQ(Export(app), before);
        EXPECT_FALSE(Modified(app));
        EXPECT_FALSE(QFile::exists(reportPath)) << "no report of an import that never ran";
        EXPECT_FALSE(QFile::exists(path(QStringLiteral("c.sch"))));

        // The open design named, in another spelling: done.
        {
            // For Logic this names "sub/../a.sch", which has to be taken for the open "a.sch" by
            // the rule tested at the top.
            const DesignWrites own(app, path(QStringLiteral("sub/../")) + QFileInfo(Open(app)).fileName());
            const PadsStatus done = road.write(*logic, *layout, path(QString()));
            EXPECT_TRUE(done.ok) << done.description.toStdString();
        }
        // The next road starts from the test's design again.
        ASSERT_TRUE(session.Quit(SimApp(app)).ok);
        // The application has quit by now, which drops its unsaved edits, and only then are the
        // files put back: a save road may have rewritten the design, so the bytes read at the
        // start of the round are restored before it is opened again.
        QFile::remove(reportPath);
        QFile::remove(path(QStringLiteral("c.sch")));
        writeFile(Open(app), file);
        StartWith(app);
    }
}

TEST_F(DesignWritesTest, ScopesNestFollowTheirDesignAndEnd)
{
    const auto logic = session.Logic()->ActiveDocument();
    // The same small edit serves as a probe: whether it succeeds tells which design is named for
    // Logic at that moment.
    const auto add = [&] {
        return logic->Components()->Item(QStringLiteral("R1"))->Attributes()->Add(QStringLiteral("Value"),
                                                                                 QStringLiteral("5k"));
    };
    {
        DesignWrites outer(PadsDesignApp::Logic, Open(PadsDesignApp::Logic));
        {
            // The innermost of the application counts; a Layout scope says nothing of Logic.
            const DesignWrites inner(PadsDesignApp::Logic, Other(PadsDesignApp::Logic));
            // Opened after the inner Logic scope, so it is the newest scope of all; the refusal
            // below must still come from "b.sch" being named for Logic.
            const DesignWrites board(PadsDesignApp::Layout, Other(PadsDesignApp::Layout));
            EXPECT_FALSE(add().ok);
        }
        EXPECT_TRUE(add().ok);
        // Saved under another name, the design is written there.
        ASSERT_TRUE(logic->SaveAs(path(QStringLiteral("c.sch"))).ok);
        // Logic now has c.sch open while the scope still names a.sch, so the write is refused
        // until Rename tells the scope of the new file.
        EXPECT_FALSE(add().ok);
        outer.Rename(path(QStringLiteral("c.sch")));
        EXPECT_TRUE(add().ok);
        // The naming passes to the new object and the old one tests false. Writes go on as before,
        // and it is the end of moved that ends the permission.
        const DesignWrites moved = std::move(outer);
        EXPECT_FALSE(outer);
        EXPECT_TRUE(moved);
        EXPECT_TRUE(add().ok);
    }
    EXPECT_FALSE(add().ok) << "the scope ended with its command";
}

TEST_F(DesignWritesTest, PadssimSavesWhateverIsOpen)
{
    // No DesignWrites scope is open in this test, yet both saves return 0, because padssim stands
    // for the user and not for the program.
    EXPECT_EQ(Padssim(session, {QStringLiteral("save"), QStringLiteral("logic")}).rc, 0);
    EXPECT_EQ(Padssim(session, {QStringLiteral("save"), QStringLiteral("layout")}).rc, 0);
    // The hand let go with its command: the program's writes still name their design.
    EXPECT_FALSE(session.Logic()->ActiveDocument()->Save().ok);
}

TEST_F(DesignWritesTest, ACommandFindingAnotherDesignOpenNamesBothAndWritesNothing)
{
    // The expected box is queued first, since it comes up inside the call. Its text is the
    // caller's opening words, the wanted file, what is open instead, and the caller's closing
    // words.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The remaps were found for \"") + Other(PadsDesignApp::Logic) +
                                    QStringLiteral("\", but PADS Logic has \"") + Open(PadsDesignApp::Logic) +
                                    QStringLiteral("\" open. Nothing was written. Please retry."));
    const DesignWrites refused = WriteIntoDesign(PadsDesignApp::Logic, Other(PadsDesignApp::Logic),
                                                 QStringLiteral("The remaps were found for"), QStringLiteral("Please retry."));
    EXPECT_FALSE(refused);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Another design open?"));

    const DesignWrites own = WriteIntoDesign(PadsDesignApp::Layout, path(QStringLiteral("./a.pcb")), QStringLiteral("x"));
    ASSERT_TRUE(own);
    // The scope reports the open design's own path as text, without the "./" it was asked for
    // with.
    EXPECT_EQ(own.File(), Open(PadsDesignApp::Layout));
    EXPECT_EQ(WriteIntoOpenDesign(PadsDesignApp::Logic).File(), Open(PadsDesignApp::Logic));

    ASSERT_TRUE(session.Quit(PadsApp::Layout).ok);
    // Asking for whatever is open when nothing runs gives an empty scope, and no box is queued for
    // it. Asking for a certain design, as below, does bring one up, opening with the caller's "x".
    const DesignWrites none = WriteIntoOpenDesign(PadsDesignApp::Layout);
    EXPECT_FALSE(none);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("x \"") + Open(PadsDesignApp::Layout) +
                                    QStringLiteral("\", but PADS Layout is not running. Nothing was written."));
    const DesignWrites gone = WriteIntoDesign(PadsDesignApp::Layout, Open(PadsDesignApp::Layout), QStringLiteral("x"));
    EXPECT_FALSE(gone);
    EXPECT_EQ(boxes.Pending(), 0);
}

// A command checks, after each box it showed before its first write, that the design it named is
// still the one open: another opened meanwhile (in any application's window) is refused naming both,
// an untitled one said as such, the same design in another spelling passes; a scope that names
// nothing has said its refusal already.
TEST_F(DesignWritesTest, ACommandChecksItsDesignAgainAfterABox)
{
    for (const PadsDesignApp app : {PadsDesignApp::Logic, PadsDesignApp::Layout}) {
        SCOPED_TRACE(PadsAppWord(app).toStdString());
        // Both scopes stay alive through the round. The check is made on the scope passed to it,
        // so named still answers for itself while spelled is the innermost.
        const DesignWrites named(app, Open(app));
        EXPECT_TRUE(NamedDesignStillOpen(named));
        const DesignWrites spelled(app, path(app == PadsDesignApp::Logic ? QStringLiteral("x/../a.sch")
                                                                         : QStringLiteral("./a.pcb")));
        EXPECT_TRUE(NamedDesignStillOpen(spelled));

        // The design is changed through the session, as a user could do while a box is up; the
        // scope goes on naming the "a" design.
        ASSERT_TRUE(session.OpenDocument(SimApp(app), Other(app)).ok);
        boxes.Expect(MsgAnswer::OK, QStringLiteral("This command writes into \"") + Open(app) + QStringLiteral("\", but ") +
                                        PadsAppName(app) + QStringLiteral(" has \"") + Other(app) +
                                        QStringLiteral("\" open. Nothing was written. Please open it in ") +
                                        PadsAppName(app) + QStringLiteral(" and retry."));
        EXPECT_FALSE(NamedDesignStillOpen(named));
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Another design open?"));

        // An empty path leaves the application with an untitled design, which has no file to name,
        // so the box has its own wording.
        ASSERT_TRUE(session.OpenDocument(SimApp(app), QString()).ok);
        boxes.Expect(MsgAnswer::OK, PadsAppName(app) + QStringLiteral(" has an untitled design open. Nothing was written."));
        EXPECT_FALSE(NamedDesignStillOpen(named));

        // A scope made with no design fails the check silently: no box is queued for it, and the
        // count below shows that the earlier ones were used up.
        const DesignWrites nothing;
        EXPECT_FALSE(NamedDesignStillOpen(nothing));
        EXPECT_EQ(boxes.Pending(), 0);
        ASSERT_TRUE(session.OpenDocument(SimApp(app), Open(app)).ok);
    }
}

} // namespace
} // namespace korvane::test
