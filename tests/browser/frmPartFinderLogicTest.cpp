// The part browser with the simulated PADS session: the decal pictures, Add to Logic, Replace and
// opening the PCB decal in PADS Layout's decal editor.

#include "BrowserWindowFixture.h"

#include "common/Folders.h"
#include "common/TextFiles.h"
#include "pads/PadsSessions.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimLibraryStore.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"
#include "support/UsersHand.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <utility>

namespace korvane {
namespace {

using test::ReadBytes;
using test::WriteBytes;

// Runs the part browser window against a simulated PADS session and checks what each click changes
// in the design, the pictures, the message boxes and the macro log. A test opens the browser,
// starts Logic or Layout, picks a part type, calls a click handler and then reads the result from
// the session or the browser. The session and services.pads are separate state: the browser counts
// a program as running only when services.pads has an entry for it, which StartLogic sets last.
// Session files lie outside the temporary folder, so they are removed before and after each test.
class PartBrowserLogic : public test::BrowserWindowFixture {
protected:
    QTemporaryDir dir;
    // Declared after dir, so it is destroyed first, while the folder with its designs and
    // libraries still exists.
    PadsSession session;

    void SetUp() override
    {
        // Comes before the base SetUp, so the browser fixture never starts on session files left
        // by a test that did not reach its TearDown.
        ResetSession();
        BrowserWindowFixture::SetUp();
        // A part type that no library of PADS Logic holds.
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily, QX_DECAL) VALUES ('LOST', 'RES', 'SO8')")));
    }
    void TearDown() override
    {
        // The reverse order of SetUp: the window fixture is taken down first, then the session
        // files are deleted from under it.
        BrowserWindowFixture::TearDown();
        ResetSession();
    }
    // Removes the session file, the macro log beside it and the pads folder in the user data.
    // Removing something that does not exist is harmless here because the results are ignored.
    void ResetSession()
    {
        QFile::remove(PadsSession::DefaultSessionFile());
        QFile::remove(MacroLogFile());
        QDir(UserDataFolder() + QStringLiteral("/pads")).removeRecursively();
    }
    // The log's path is derived from the session file's folder, so ResetSession and MacroLog agree
    // on one place.
    static QString MacroLogFile()
    {
        return QFileInfo(PadsSession::DefaultSessionFile()).absolutePath() + QStringLiteral("/padsmacro.log");
    }
    // Copies the four text exports of "tiny" into a fresh folder, builds the library files from
    // them and returns the folder for AddLibraryRow.
    QString Libraries()
    {
        const QString libs = dir.filePath(QStringLiteral("libs"));
        QDir().mkpath(libs);
        for (const char* ext : {".p", ".d", ".c", ".l"})
            WriteBytes(libs + QStringLiteral("/tiny") + QLatin1String(ext),
                       ReadBytes(test::FixturePath(QStringLiteral("pads/lib/tiny") + QLatin1String(ext))));
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function that
        // returns void.
        EXPECT_TRUE(WriteLibraryFilesFromExports(libs, QStringLiteral("tiny"), QStringLiteral("9")).status.ok);
        return libs;
    }
    // PADS Logic with the library "tiny" and the design of R1, R2 (RES-10K, family RES) and U1
    // (74HC00, family TTL) open.
    void StartLogic()
    {
        // A failed ASSERT in this helper returns from the helper only; the calling test goes on
        // with Logic half set up, so the first failure reported is the one to look at.
        PadsStartOptions options;
        options.Version = QStringLiteral("9.5");
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        ASSERT_TRUE(AddLibraryRow(options.ProgramFolder + QStringLiteral("/powerlogic.ini"), QStringLiteral("tiny"), Libraries()).ok);
        const QString design = dir.filePath(QStringLiteral("amp.sch"));
        ASSERT_TRUE(QFile::copy(test::FixturePath(QStringLiteral("pads/logic-design.txt")), design));
        // QFile::copy takes over the permissions of the source, so a read-only fixture would give
        // a design that cannot be written.
        QFile::setPermissions(design, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(session.Logic()->OpenDocument(design).ok);
        // From here on the browser sees Logic as running with this design. Tests reset this entry
        // to make Logic look gone while the session itself keeps running.
        services.pads.logic = test::PadsAppInfo{QString(), design};
    }
    // A second library of PADS Logic with NOCAE: a part type whose CAE decal no library holds,
    // with the PCB decal HDR2 of "tiny".
    void AddNoCaeLibrary()
    {
        // Needs StartLogic first: the row goes into the powerlogic.ini of the program folder
        // chosen there, and HDR2 comes from the library "tiny" registered there.
        const QString extra = dir.filePath(QStringLiteral("extra"));
        QDir().mkpath(extra);
        // Only a part type export is written, with no CAE decal file beside it, so NOSUCHCAE stays
        // unresolved.
        WriteBytes(extra + QStringLiteral("/extra.p"),
                   "*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\nNOCAE HDR2 I CON 0 1 0 2 0\r\nTIMESTAMP 2020.01.02.03.04.05\r\n"
                   "GATE 1 2 0\r\nNOSUCHCAE\r\n1 0 U\r\n2 0 U\r\n\r\n*END*\r\n");
        ASSERT_TRUE(WriteLibraryFilesFromExports(extra, QStringLiteral("extra"), QStringLiteral("9")).status.ok);
        ASSERT_TRUE(AddLibraryRow(dir.filePath(QStringLiteral("pads/powerlogic.ini")), QStringLiteral("extra"), extra).ok);
    }
    // Asks the session again at each call, so after another design is opened the helpers below
    // read that one and not the design StartLogic opened.
    std::shared_ptr<ILogicDocument> Doc() const { return session.Logic()->ActiveDocument(); }
    int Components() const { return Doc()->Components()->Count(); }
    // An unknown component gives an empty string, so a comparison fails in the test instead of a
    // null pointer being followed.
    QString PartTypeOf(const QString& name) const
    {
        const auto component = Doc()->Components()->Item(name);
        return component ? component->Parttype() : QString();
    }
    QString MacroLog() const { return ReadTextFileToArray(MacroLogFile()).join(QLatin1Char('\n')); }
    // Makes exactly the named components the selection. An empty list leaves nothing selected. The
    // order of the names matters to the Replace tests, which expect the questions in that order.
    void SelectInLogic(const QStringList& names)
    {
        // The empty name with false clears the whole selection; the calls in the loop then add one
        // component each.
        Doc()->SelectObjects(LogicObjectAll, QString(), false);
        for (const QString& name : names)
            ASSERT_TRUE(Doc()->SelectObjects(LogicObjectComponent, name, true).ok) << name.toStdString();
    }
};

TEST_F(PartBrowserLogic, TheDecalPicturesAreDrawnWhileLogicRunsAndTheCaptionStaysAfterItWasMissing)
{
    OpenBrowser();
    Select(QStringLiteral("74HC00"));
    EXPECT_EQ(browser->Caption, QStringLiteral("Part Browser - No Logic session detected..."));
    // A QImage copy shares its pixels only until one side is painted, so this stays the picture
    // from before Logic ran.
    const QImage before = browser->Picture1D;
    StartLogic();
    // The same part type is selected a second time because the pictures are drawn on selection,
    // and the first selection was made without Logic.
    Select(QStringLiteral("74HC00"));
    EXPECT_NE(browser->Picture1D, before) << "the schematic decal is drawn";
    EXPECT_NE(browser->Picture2D, before) << "the PCB decal is drawn";
    EXPECT_EQ(browser->Caption, QStringLiteral("Part Browser - No Logic session detected...")) << "until the window loads again";
}

// The side panel follows the grid: a search whose result still lists the part type shown keeps
// it; one that no longer lists it empties the panel (name, decal, pictures, buttons), so no
// picture of a part type the grid does not hold stays. A part type chosen while PADS Logic is
// gone shows no picture of the one before either.
TEST_F(PartBrowserLogic, TheSidePanelShowsNothingOfAPartTypeTheResultNoLongerLists)
{
    OpenBrowser();
    StartLogic();
    // Copying the browser's own picture before filling it gives the reference the same size and
    // format, which the equality checks below need.
    QImage blank = browser->Picture1D;
    blank.fill(QColor(0, 128, 128));
    Select(QStringLiteral("74HC00"));
    const QImage drawn = browser->Picture1D;
    ASSERT_NE(drawn, blank);

    // 74HC00 has the family TTL, so this search narrows the grid without dropping the part type
    // shown.
    browser->cboFamilyfilter = QStringLiteral("TTL");
    browser->cboFamilyfilter_Click();
    EXPECT_EQ(browser->txbPtyp, QStringLiteral("74HC00")) << "still listed";
    EXPECT_EQ(browser->Picture1D, drawn);

    browser->cboFamilyfilter = QStringLiteral("RES");
    browser->cboFamilyfilter_Click();
    // LOST, which SetUp inserts with the family RES, is one of the three rows. The check also
    // makes sure the search ran before the empty panel is judged.
    ASSERT_EQ(browser->lngRecCount, 3);
    EXPECT_EQ(browser->txbPtyp, QString());
    EXPECT_EQ(browser->txbPCBdecal, QString());
    EXPECT_EQ(browser->strSelP, QString());
    EXPECT_FALSE(browser->cmdEditEnabled);
    EXPECT_FALSE(browser->cmdOpenDataSheetEnabled);
    EXPECT_EQ(browser->Picture1D, blank);
    EXPECT_EQ(browser->Picture2D, blank);
    EXPECT_TRUE(browser->PictureProblem.isEmpty());

    // PADS Logic gone: the part type chosen then shows no picture of the one before.
    browser->cmdClearF_Click();
    Select(QStringLiteral("74HC00"));
    ASSERT_EQ(browser->Picture1D, drawn);
    // Only the browser's view of Logic is removed; the session and its design stay open.
    services.pads.logic.reset();
    Select(QStringLiteral("RES-22K"));
    EXPECT_EQ(browser->txbPtyp, QStringLiteral("RES-22K"));
    EXPECT_EQ(browser->Picture1D, blank) << "nothing of 74HC00";
    EXPECT_EQ(browser->PictureProblem, QStringLiteral("No picture: PADS Logic is not running."));
    EXPECT_EQ(browser->PictureProblem2D, QStringLiteral("No picture: PADS Logic is not running."));
}

TEST_F(PartBrowserLogic, APictureLogicCannotDrawSaysWhy)
{
    OpenBrowser();
    StartLogic();
    Select(QStringLiteral("74HC00"));
    ASSERT_FALSE(browser->Picture1D.isNull());
    EXPECT_TRUE(browser->PictureProblem.isEmpty());

    // A part type that neither the design nor a library of the session holds.
    browser->strSelP = QStringLiteral("NOT-IN-PADS");
    browser->ShowDecalPictures();
    EXPECT_EQ(browser->Picture1D.pixelColor(5, 5), QColor(0, 128, 128)) << "nothing of the last part type";
    EXPECT_EQ(browser->PictureProblem, QStringLiteral("No picture: Part type not found: NOT-IN-PADS"));

    // Going back to a known part type shows that the message belongs to the last drawing and does
    // not stick.
    browser->strSelP = QStringLiteral("74HC00");
    browser->ShowDecalPictures();
    EXPECT_TRUE(browser->PictureProblem.isEmpty());
    EXPECT_FALSE(browser->Picture1D.isNull());
}

TEST_F(PartBrowserLogic, AddToLogicDoesNothingWithoutAPartTypeOrLogic)
{
    OpenBrowser();
    // Minimizing is switched on so that an early return placed after the minimize step would show
    // up as a request.
    browser->chkMinimize_Click(true);
    Select(QStringLiteral("CONN2"));
    browser->cmdAdd_Click();
    EXPECT_EQ(browser->minimizeRequests, 0) << "no Logic: not even minimized";
    StartLogic();
    const int before = Components();
    // Now Logic runs and only the part type is missing, so the second refusal is tested apart from
    // the first. This time the click on the schematic picture is used instead of the button.
    browser->strSelP.clear();
    browser->Picture1D_Click();
    EXPECT_EQ(browser->minimizeRequests, 0);
    EXPECT_EQ(Components(), before);
    EXPECT_TRUE(clock.waits.isEmpty());
}

TEST_F(PartBrowserLogic, AddToLogicMinimizesFirstAddsTheSelectedPartAndStartsItsPlacementAfterTheWait)
{
    StartLogic();
    // Logic starts hidden, so that visibleAtWait can only become true through the add itself.
    session.Logic()->SetVisible(false);
    OpenBrowser();
    browser->chkMinimize_Click(true);
    EXPECT_EQ(GetRegSetting(QStringLiteral("MinimizeOnAdd")), QStringLiteral("True"));
    Select(QStringLiteral("CONN2"));
    const int before = Components();
    // Stays -1 if no minimize request comes, which then fails the comparison with the count from
    // before the add.
    int componentsWhenMinimized = -1;
    QObject::connect(browser, &frmPartFinder::minimizeRequested, [&] { componentsWhenMinimized = Components(); });
    QString logAtWait;
    bool visibleAtWait = false;
    // Takes a snapshot in the middle of cmdAdd_Click, at its wait. It proves the order: minimize,
    // add and select, bring Logic to the front, wait 400, and only then request the placement.
    clock.onWait = [&](int) {
        logAtWait = MacroLog();
        visibleAtWait = session.Logic()->Visible();
    };
    browser->cmdAdd_Click();
    EXPECT_EQ(componentsWhenMinimized, before) << "minimized before the add";
    ASSERT_EQ(Components(), before + 1);
    // The selection is read from the session's state and not from the browser, so it shows what
    // Logic itself holds after the add.
    const QStringList selection = session.State(PadsApp::Logic).Selection;
    ASSERT_EQ(selection.size(), 1) << "the selection was cleared, the new part selected";
    EXPECT_EQ(PartTypeOf(selection.first()), QStringLiteral("CONN2"));
    EXPECT_EQ(clock.waits, QList<int>{400});
    EXPECT_TRUE(visibleAtWait) << "Logic in front before the wait";
    EXPECT_FALSE(logAtWait.contains(QStringLiteral("placement of CONN2 requested")));
    EXPECT_TRUE(MacroLog().contains(QStringLiteral("placement of CONN2 requested")));
    browser->chkMinimize_Click(false);
    EXPECT_EQ(GetRegSetting(QStringLiteral("MinimizeOnAdd")), QStringLiteral("False"));
}

// A part type PADS Logic cannot place adds nothing, starts no placement and says why, in front of
// the browser that "Minimize on Add" sent away.
TEST_F(PartBrowserLogic, APartTypeLogicCannotPlaceAddsNothingAndSaysWhy)
{
    StartLogic();
    AddNoCaeLibrary();
    session.Logic()->SetVisible(false);
    OpenBrowser();
    int focusRequests = 0;
    QObject::connect(browser, &Form::focusRequested, [&focusRequests] { ++focusRequests; });
    const struct {
        const char* partType;
        bool minimize;
        const char* why;
    } cases[] = {
        {"LOST", false, "Part type LOST not found"},
        {"NOCAE", true, "CAE decal NOSUCHCAE of part type NOCAE not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.partType);
        browser->chkMinimize_Click(c.minimize);
        browser->strSelP = QLatin1String(c.partType);
        const QByteArray design = ReadBytes(Doc()->FullName());
        // Counts are taken anew in each round and compared as differences, because boxes and focus
        // requests add up over both cases.
        const int before = Components();
        const int focused = focusRequests;
        const qsizetype shown = services.boxes.Shown().size();
        browser->cmdAdd_Click();
        EXPECT_EQ(Components(), before);
        EXPECT_EQ(ReadBytes(Doc()->FullName()), design) << "the design file is as it was";
        EXPECT_FALSE(session.Logic()->Visible()) << "Logic is not activated";
        EXPECT_TRUE(clock.waits.isEmpty());
        EXPECT_FALSE(MacroLog().contains(QStringLiteral("placement")));
        ASSERT_EQ(services.boxes.Shown().size(), shown + 1);
        EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Parttype ") + QLatin1String(c.partType) +
                                                  QStringLiteral(" was not added to PADS Logic: ") + QLatin1String(c.why));
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("kRV "));
        // With Minimize on Add off the browser was never sent away, so no focus request is
        // expected; with it on, exactly one.
        EXPECT_EQ(focusRequests - focused, c.minimize ? 1 : 0) << "a minimized browser comes back for the box";
    }
}

// Each picture shows the selected part type's decal alone: nothing of the one selected before.
TEST_F(PartBrowserLogic, EachPictureIsDrawnAlone)
{
    OpenBrowser();
    StartLogic();
    QImage alone = browser->Picture2D;
    alone.fill(QColor(0, 128, 128));
    // The reference is drawn by Logic straight onto an empty background. The null pointer stands
    // in for the schematic picture, which is not wanted here.
    ASSERT_TRUE(session.Logic()->DrawDecals(QStringLiteral("CONN2"), nullptr, &alone).ok);
    Select(QStringLiteral("74HC00"));
    // Makes sure 74HC00 really left a different picture behind; otherwise the last comparison
    // would prove nothing.
    ASSERT_NE(browser->Picture2D, alone);
    Select(QStringLiteral("CONN2"));
    EXPECT_EQ(browser->Picture2D, alone) << "no outline of SO14 behind the pads of HDR2";
}

// Each step removes one obstacle and meets the next. At the first click Logic is missing too, yet
// the box speaks of the part type, so that check comes first.
TEST_F(PartBrowserLogic, ReplaceRefusesWithoutAPartTypeOrLogicOrASelection)
{
    OpenBrowser();
    browser->txbPtyp.clear();
    browser->cmdReplace_Click();
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("No part selected. Please select one in Part Finder and one (or more) in Logic and retry."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("No selection?"));
    Select(QStringLiteral("RES-22K"));
    browser->cmdReplace_Click();
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("PADS Logic is not running."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("kRV "));
    StartLogic();
    SelectInLogic({});
    browser->cmdReplace_Click();
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("No parts were selected in PowerLOGIC"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("kRV "));
}

// Boxes whose first showing runs a step of the test, as a user's click in PADS while a box waits.
class BoxesWithAStep : public test::ScriptedMessageBox {
public:
    std::function<void()> step;
    MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override
    {
        // The exchange empties step before it is called, so a box shown by the step itself or
        // later does not run it again.
        if (const std::function<void()> now = std::exchange(step, {}))
            now();
        return ScriptedMessageBox::Show(text, title, buttons, icon);
    }
};

// Replace changed the parts of whatever schematic PADS Logic had open once its question was answered.
TEST_F(PartBrowserLogic, ReplaceChangesTheSchematicTheSelectionWasMadeIn)
{
    StartLogic();
    OpenBrowser();
    Select(QStringLiteral("RES-22K"));
    SelectInLogic({QStringLiteral("R1")});
    const QString listed = dir.filePath(QStringLiteral("amp.sch"));
    const QString other = dir.filePath(QStringLiteral("other.sch"));
    // The copy has an R1 of its own, so a Replace that looked the component up by name in the
    // active design would succeed there and be noticed.
    ASSERT_TRUE(QFile::copy(listed, other));
    BoxesWithAStep boxes;
    boxes.step = [&] { ASSERT_TRUE(session.Logic()->OpenDocument(other).ok); };
    boxes.Expect(MsgAnswer::OK, QStringLiteral("You are about to change parttype for R1"))
        .Expect(MsgAnswer::OK, QStringLiteral("PADS Logic has \"") + other + QStringLiteral("\" open, not \"") + listed +
                                   QStringLiteral("\". Nothing was written."));
    browser->cmdReplace_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV "));
    // PartTypeOf reads the active document, which is now the other design; the checks that follow
    // cover its modified flag and its file.
    EXPECT_EQ(PartTypeOf(QStringLiteral("R1")), QStringLiteral("RES-10K"));
    EXPECT_FALSE(session.State(PadsApp::Logic).Modified);
    EXPECT_EQ(ReadBytes(other), ReadBytes(listed));
}

TEST_F(PartBrowserLogic, ReplaceAsksPerComponentAndChangesWhatIsConfirmed)
{
    StartLogic();
    // A component of the family CON beside R1 and R2.
    const auto added = [this] {
        const test::UsersHand hand;
        return Doc()->ActiveSheet()->AddGate(QStringLiteral("CONN2"));
    }();
    ASSERT_TRUE(added && added.value);
    // The new component's name is chosen by AddGate, so it is read back and used in the expected
    // titles.
    const QString conn = added.value->Name();
    const QString warning = QStringLiteral("Change part warning for mismatched Logic Families:");
    // A component of the same family takes one question, one of another family a warning and then
    // the question: R1, the connector and R2 give 1 + 2 + 1 = 4 boxes. Cancelling the warning
    // skips only that component, leaving 3. A failed change ends the run: R1 keeps its new part
    // type, U1 is unchanged and R2 is never asked about.
    const struct {
        const char* name;
        QStringList selection;
        QList<MsgAnswer> answers;
        QStringList titles;
        QStringList partTypes; // of the selection afterwards
    } cases[] = {
        {"all confirmed",
         {"R1", conn, "R2"},
         {MsgAnswer::OK, MsgAnswer::OK, MsgAnswer::OK, MsgAnswer::OK},
         {"Change part R1?", warning, "Change part " + conn + "?", "Change part R2?"},
         {"RES-22K", "RES-22K", "RES-22K"}},
        {"warning cancelled",
         {"R1", conn, "R2"},
         {MsgAnswer::OK, MsgAnswer::Cancel, MsgAnswer::OK},
         {"Change part R1?", warning, "Change part R2?"},
         {"RES-22K", "CONN2", "RES-22K"}},
        {"second change fails",
         {"R1", "U1", "R2"},
         {MsgAnswer::OK, MsgAnswer::OK, MsgAnswer::OK, MsgAnswer::OK},
         {"Change part R1?", warning, "Change part U1?", "kRV "},
         {"RES-22K", "74HC00", "RES-10K"}},
    };
    OpenBrowser();
    Select(QStringLiteral("RES-22K"));
    for (const auto& c : cases) {
        // Every case starts from the design as opened.
        {
            // Only components that an earlier case turned into RES-22K are set back. The connector
            // goes back to CONN2, the others to RES-10K, so the family warnings come up again.
            const test::UsersHand hand;
            for (const QString& name : c.selection)
                if (PartTypeOf(name) == QLatin1String("RES-22K"))
                    ASSERT_TRUE(Doc()->Components()->Item(name)->ChangePartType(
                                                                 -1, -1, name == conn ? QStringLiteral("CONN2")
                                                                                      : QStringLiteral("RES-10K"))
                                    .ok);
        }
        SelectInLogic(c.selection);
        // The list of shown boxes grows over all cases; the titles of this case start at this
        // index.
        const qsizetype shown = services.boxes.Shown().size();
        for (MsgAnswer answer : c.answers)
            services.boxes.Expect(answer);
        browser->cmdReplace_Click();
        QStringList titles;
        for (qsizetype i = shown; i < services.boxes.Shown().size(); ++i)
            titles << services.boxes.Shown().at(i).title;
        EXPECT_EQ(titles, c.titles) << c.name;
        QStringList partTypes;
        for (const QString& name : c.selection)
            partTypes << PartTypeOf(name);
        EXPECT_EQ(partTypes, c.partTypes) << c.name;
        services.boxes.AnswerAll(MsgAnswer::OK);
    }
    // Boxes 0 and 1 belong to the first case: the question for R1 and then the family warning for
    // the connector.
    const test::ShownBox confirm = services.boxes.Shown().at(0);
    EXPECT_EQ(confirm.text, QStringLiteral("You are about to change parttype for R1\r\nRES-10K to:   \r\nRES-22K.\r\nClick OK to continue or Cancel."));
    const test::ShownBox warned = services.boxes.Shown().at(1);
    EXPECT_EQ(warned.text, "Logic family for part " + conn + " is CON and new Parttype is RES, change anyway?");
}

TEST_F(PartBrowserLogic, ANewPartTypeMissingFromTheLibraryWarnsForEveryComponentWithAFamily)
{
    StartLogic();
    OpenBrowser();
    // Written straight into the text box. No family is found for this part type, so the new family
    // is empty and differs from RES and TTL alike.
    browser->txbPtyp = QStringLiteral("NOWHERE");
    SelectInLogic({QStringLiteral("R1"), QStringLiteral("U1"), QStringLiteral("R2")});
    // Cancelling each warning means no change question follows, hence three boxes for three
    // components.
    services.boxes.AnswerAll(MsgAnswer::Cancel);
    browser->cmdReplace_Click();
    ASSERT_EQ(services.boxes.Shown().size(), 3);
    for (const test::ShownBox& box : services.boxes.Shown())
        EXPECT_EQ(box.title, QStringLiteral("Change part warning for mismatched Logic Families:"));
    // Index 1 is U1, the second name selected; the gap before the comma is the empty family.
    EXPECT_TRUE(services.boxes.Shown().at(1).text.endsWith(QStringLiteral("is TTL and new Parttype is , change anyway?")));
}

TEST_F(PartBrowserLogic, ThePcbDecalOpensInLayoutsDecalEditorOnlyWhileLayoutRuns)
{
    OpenBrowser();
    Select(QStringLiteral("CONN2"));
    // Clicked while Layout does not run: the checks below expect neither an item in the editor nor
    // a message box.
    browser->Picture2D_Click();
    PadsStartOptions options;
    options.Version = QStringLiteral("9.5");
    options.ProgramFolder = dir.filePath(QStringLiteral("pcb"));
    ASSERT_TRUE(session.Start(PadsApp::Layout, options).ok);
    ASSERT_TRUE(AddLibraryRow(options.ProgramFolder + QStringLiteral("/powerpcb.ini"), QStringLiteral("tiny"), Libraries()).ok);
    EXPECT_TRUE(session.State(PadsApp::Layout).EditorItem.isEmpty()) << "not running for the browser yet";
    // An empty entry is enough, since the browser asks whether Layout is present. The session was
    // already running before this line, and the click must still wait for the entry.
    services.pads.layout = test::PadsAppInfo{};
    browser->Picture2D_Click();
    EXPECT_EQ(session.State(PadsApp::Layout).EditorItem, QStringLiteral("HDR2"));
    // Both macro file names are checked because a file left under either one in the shared
    // temporary folder would outlast the test.
    EXPECT_FALSE(QFileInfo::exists(GetTempFolder() + QStringLiteral("/OpenDE1.mcr")) ||
                 QFileInfo::exists(GetTempFolder() + QStringLiteral("/OpenDE2.mcr")))
        << "the macro file is removed once Layout ran it";
    EXPECT_TRUE(services.boxes.Shown().isEmpty());
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

// A part type whose CAE decal no library holds, with the PCB decal HDR2 of "tiny": the PCB picture
// is drawn and only the schematic picture says why it is empty.
TEST_F(PartBrowserLogic, AMissingCaeDecalLeavesThePcbPictureDrawn)
{
    OpenBrowser();
    StartLogic();
    AddNoCaeLibrary();
    const QColor blank(0, 128, 128);
    // Wiped first, so that any other colour found later was drawn by this call and not by an
    // earlier selection.
    browser->Picture2D.fill(blank);
    browser->strSelP = QStringLiteral("NOCAE");
    browser->ShowDecalPictures();
    EXPECT_TRUE(browser->PictureProblem.startsWith(QStringLiteral("No picture: CAE decal of NOCAE not found")))
        << browser->PictureProblem.toStdString();
    EXPECT_EQ(browser->Picture1D.pixelColor(5, 5), blank);
    EXPECT_TRUE(browser->PictureProblem2D.isEmpty()) << browser->PictureProblem2D.toStdString();
    bool drawn = false;
    // The decal may lie anywhere in the picture, so the pixels are searched until one differs from
    // the background; drawn in both conditions ends both loops.
    for (int y = 0; y < browser->Picture2D.height() && !drawn; ++y)
        for (int x = 0; x < browser->Picture2D.width() && !drawn; ++x)
            drawn = browser->Picture2D.pixelColor(x, y) != blank;
    EXPECT_TRUE(drawn) << "the PCB decal HDR2 is drawn";

    // A part type PADS does not hold: both pictures say so.
    browser->strSelP = QStringLiteral("NOT-IN-PADS");
    browser->ShowDecalPictures();
    EXPECT_EQ(browser->PictureProblem, QStringLiteral("No picture: Part type not found: NOT-IN-PADS"));
    EXPECT_EQ(browser->PictureProblem2D, QStringLiteral("No picture: Part type not found: NOT-IN-PADS"));
    EXPECT_EQ(browser->Picture2D.pixelColor(5, 5), blank);
}

} // namespace
} // namespace korvane
