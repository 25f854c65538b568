// The decal browser's logic: search, combos, the current decal and its part types, the actions
// and the window protocol.

#include "browser/frmDecalFinder.h"
#include "browser/frmPartEditor.h"

#include "common/Folders.h"
#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimLibraryStore.h"
#include "support/Paths.h"
#include "support/TestFiles.h"
#include "support/ScriptedServices.h"

#include "DecalBackend.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

namespace korvane {
namespace {

// Drives the decal browser window by calling its event handlers directly, then compares its grids,
// fields and status text with fixed expectations. SetUp puts scripted services and a private
// window registry in force before the window is built, so message boxes are recorded and running
// PADS programs are simulated by filling services.pads. A typical test selects a decal by row,
// which fills the part type list and the picture state, and then acts on that state through a
// button or a click. The derived fixture adds a simulated PADS session with libraries on disk, for
// the tests that draw or edit.
class DecalFinder : public test::DecalBackend {
protected:
    test::ScriptedServices services;
    WindowRegistry registry;
    WindowOpeners openers;
    // Held by pointer because it can be built only once the bundle is complete, and because
    // TearDown ends it at a chosen moment, before the other members go.
    std::unique_ptr<ScopedServices> scoped;
    // The fixture hands this window to the registry and never deletes it. After a test unloads it,
    // the pointer must not be used again.
    frmDecalFinder* finder = nullptr;
    Form* main = nullptr;
    // The registry in force before SetUp, kept so that TearDown can put it back.
    WindowRegistry* m_previousRegistry = nullptr;

    void SetUp() override
    {
        DecalBackend::SetUp();
        Services bundle = services.Bundle();
        // Set before the bundle goes into ScopedServices, as the window is then built from what
        // AppServices() returns.
        bundle.openers = &openers;
        scoped = std::make_unique<ScopedServices>(bundle);
        m_previousRegistry = SetWindowRegistry(&registry);
        // Loaded ahead of the finder and shown, so that the closing test has a main window to fall
        // back on.
        main = registry.Load(new Form(QStringLiteral("Main")));
        main->Show();
        finder = new frmDecalFinder(AppServices());
        registry.Load(finder);
        // Load is run here but Show is not. A test that depends on activation shows the window and
        // processes the events itself.
        finder->Form_Load();
        // Message boxes get OK as their answer, so a handler that raises one returns at once and
        // the test reads the text from boxes.Last().
        services.boxes.AnswerAll(MsgAnswer::OK);
    }
    void TearDown() override
    {
        // The registry is a member of this fixture, so the previous one has to be back in force
        // before the members are destroyed.
        SetWindowRegistry(m_previousRegistry);
        scoped.reset();
    }
    // Reads the grid as it stands, in row order, so a comparison with a list checks the sorting as
    // well as the content.
    QStringList Names() const
    {
        QStringList out;
        for (int r = 0; r < finder->DG.Rows(); ++r)
            out << finder->DG.CellText(r, DecalColDecal);
        return out;
    }
    QStringList Ptypes() const
    {
        QStringList out;
        for (int r = 0; r < finder->DGP.Rows(); ++r)
            out << finder->DGP.CellText(r, 0);
        return out;
    }
    // Looks the row up afresh on each call because a search changes the order. A decal that is not
    // listed gives -1, which the row handlers would receive as the row.
    int RowOf(const QString& decal) const { return static_cast<int>(Names().indexOf(decal)); }
};

TEST_F(DecalFinder, LoadShowsEveryDecalByNameAndTheSearchSetsTheStatus)
{
    EXPECT_EQ(finder->DG.Rows(), 9);
    EXPECT_EQ(finder->DG.CellText(0, 0), QStringLiteral("DIP14"));
    EXPECT_EQ(finder->DG.ColumnHeader(3), QStringLiteral("RowPitch C-C"));
    EXPECT_EQ(finder->lblStat, QString()) << "load leaves the status alone";
    EXPECT_EQ(finder->cmbDecalNms.size(), 9);

    // Apply with empty boxes still runs a search: the count stays at nine, but the first row
    // changes from DIP14 to SO14 and the status gets its text.
    finder->cmdApply_Click();
    EXPECT_EQ(Names().first(), QStringLiteral("SO14")) << "nothing typed: the table's own order";
    EXPECT_EQ(finder->lblStat, QStringLiteral("9 decals match."));

    // The first argument is the index of the search box. In these tests 0 is the pin count, 1 the
    // pitch, 3 the name filter and 4 the row distance.
    finder->txbSs_Change(2, QStringLiteral("10"));
    // Choosing from a combo runs the search by itself, without Apply, and words the status as "to
    // choose from" instead of "match".
    finder->cmbPinPitches_Click(QStringLiteral("1.27"));
    EXPECT_EQ(Names(), QStringList({"QFP16", "SO14", "SO8N", "SSOP16"}));
    EXPECT_EQ(finder->lblStat, QStringLiteral("4 decals to choose from."));

    // A pin count in letters: the box, and the grid unchanged.
    finder->txbSs_Change(0, QStringLiteral("many"));
    finder->cmdApply_Click();
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Invalide value for pin count. Please check and retry."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Invalid value..."));
    // The four rows of the previous search are still there, so a rejected pin count must leave the
    // grid alone.
    EXPECT_EQ(finder->DG.Rows(), 4);
    // A pitch in letters: the error box of the search.
    finder->txbSs_Change(0, QString());
    // The pin count is emptied first, otherwise its own check would stop the search before the
    // pitch is looked at.
    finder->txbSs_Change(1, QStringLiteral("wide"));
    finder->cmdApply_Click();
    // Just the start and the end of the message are compared, which leaves the error details
    // between them open.
    EXPECT_TRUE(services.boxes.Last().text.startsWith(QStringLiteral("Error ")));
    EXPECT_TRUE(services.boxes.Last().text.endsWith(QStringLiteral(" in 'cmdApply'.")));
    EXPECT_EQ(finder->DG.Rows(), 4);

    // The name filter loses its stars; a row distance without a measure takes centre to centre.
    finder->txbSs_Change(1, QString());
    finder->txbSs_Change(3, QStringLiteral("SO*8"));
    finder->txbSs_Change(4, QStringLiteral("5.2"));
    // Enter in the name box starts the search. The star is dropped rather than used as a wildcard,
    // so "SO*8" becomes the plain text "SO8", which SO8N contains and SO_8 does not.
    finder->txbSs_Enter(3);
    EXPECT_EQ(finder->txbSs[3], QStringLiteral("SO8"));
    EXPECT_EQ(finder->Option1, 1);
    EXPECT_EQ(Names(), QStringList({"SO8N"}));
}

TEST_F(DecalFinder, TheCombosCascadeAndClearingShowsEverything)
{
    finder->Show();
    // Lets the events that Show leaves in the queue run before the activation count and the combos
    // are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(finder->intActivations, 1);
    // The counts are ordered as numbers. Ordered as text, 14 and 16 would come before 2.
    EXPECT_EQ(finder->cmbPincount, QStringList({"2", "8", "14", "16"}));

    // The underscore has to match literally. As an SQL LIKE wildcard it would stand for any
    // character, and SOx8 would be listed beside SO_8.
    finder->cmbDecalNms_Click(QStringLiteral("SO_"));
    EXPECT_EQ(finder->txbSs[3], QStringLiteral("SO_"));
    EXPECT_EQ(finder->cmbPincount, QStringList({"8"}));
    EXPECT_EQ(Names(), QStringList({"SO_8"}));

    finder->cmbPincount_Click(QStringLiteral("16"));
    EXPECT_EQ(finder->txbSs[0], QStringLiteral("16"));
    // The pitches offered for 16 pins ignore the name filter: three are listed although "SO_"
    // together with 16 pins leaves the grid empty.
    EXPECT_EQ(finder->cmbPinPitches, QStringList({"0.65", "1.2", "1.27"}));
    EXPECT_TRUE(Names().isEmpty()) << "the name filter still applies";

    // A pin-count text that is no number: no pitch refill, the search's box.
    finder->cmbPincount_Click(QStringLiteral("x"));
    EXPECT_EQ(finder->cmbPinPitches, QStringList({"0.65", "1.2", "1.27"}));
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Invalide value for pin count. Please check and retry."));

    // Fills a box that no combo has touched, so that clearing is checked beyond the pin count and
    // the name.
    finder->txbSs_Change(5, QStringLiteral("3"));
    finder->cmdClearF_Click();
    for (const QString& box : finder->txbSs)
        EXPECT_TRUE(box.isEmpty());
    EXPECT_EQ(finder->cmbPincount, QStringList({"2", "8", "14", "16"}));
    // Clearing brings back the name order of the load, with DIP14 first, and not the table order
    // that an empty Apply gives.
    EXPECT_EQ(Names().first(), QStringLiteral("DIP14"));
    EXPECT_EQ(finder->lblStat, QStringLiteral("9 decals to choose from."));
}

TEST_F(DecalFinder, TheCurrentDecalListsItsPartTypesAndTheStatusSaysWhy)
{
    // Without Logic.
    finder->DG_RowColChange(RowOf(QStringLiteral("SO14")));
    EXPECT_EQ(finder->SelectedDecal, QStringLiteral("SO14"));
    // The part types come from the database, so the list and the choice for the picture are there
    // even while Logic is not running; just the drawing is missing.
    EXPECT_EQ(Ptypes(), QStringList({"PTSO"}));
    EXPECT_EQ(finder->PtypeForPicture, QStringLiteral("PTSO"));
    EXPECT_EQ(finder->lblStat, QStringLiteral("Logic not active."));
    EXPECT_FALSE(finder->P2Visible);

    // Used only as a later alternative: listed, not drawn.
    finder->DG_RowColChange(RowOf(QStringLiteral("DIP14")));
    EXPECT_EQ(Ptypes(), QStringList({"PTSO"}));
    // Logic is still not running here, yet the missing part type is the reason given: it takes
    // precedence over "Logic not active."
    EXPECT_EQ(finder->lblStat, QStringLiteral("No suitable parttype found to display decal DIP14."));
    EXPECT_FALSE(finder->cmdEditPtypeInLogicEnabled);
    EXPECT_FALSE(finder->cmdOpenParttypeEnabled);

    // Used by nobody.
    finder->DG_RowColChange(RowOf(QStringLiteral("HDR2")));
    EXPECT_TRUE(Ptypes().isEmpty());
    EXPECT_EQ(finder->cmdOpenParttypeCaption, QStringLiteral("Open parttype"));
    EXPECT_EQ(finder->lblStat, QStringLiteral("No suitable parttype found to display decal HDR2."));

    // With an empty list there is no current row, and -1 stands for that. The handler has to
    // accept it and leave the button disabled.
    finder->DGP_RowColChange(-1);
    EXPECT_FALSE(finder->cmdOpenParttypeEnabled);
}

TEST_F(DecalFinder, ShowParttypeOpensThePartEditorWithThisCaller)
{
    bool opened = false;
    // Takes the place of the real opener. The flag proves that the button went through the opener
    // and did not find a window already loaded.
    SetWindowOpener(QStringLiteral("frmPartEditor"), [&opened] {
        opened = true;
        auto* form = new frmPartEditor(AppServices());
        // The opener itself puts the form in the registry, which is where the lookup by name below
        // finds it.
        Windows().Load(form);
        return static_cast<Form*>(form);
    });
    finder->DG_RowColChange(RowOf(QStringLiteral("SO14")));
    finder->DGP_RowColChange(0);
    EXPECT_TRUE(finder->cmdOpenParttypeEnabled);
    EXPECT_EQ(finder->lblPtypeToOpen, QStringLiteral("PTSO"));
    finder->cmdOpenParttype_Click();
    ASSERT_TRUE(opened);
    auto* editor = dynamic_cast<frmPartEditor*>(Windows().Find(QStringLiteral("frmPartEditor")));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->frmCaller.data(), finder);
    EXPECT_EQ(editor->strSelP, QStringLiteral("PTSO"));
    EXPECT_TRUE(editor->Visible());
}

TEST_F(DecalFinder, EditInLayoutWithoutLayoutSaysSo)
{
    // A decal is made current first, so that the box is about the missing Layout session and not
    // about a missing selection.
    finder->DG_RowColChange(RowOf(QStringLiteral("HDR2")));
    finder->cmdEditInLayout_Click();
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("This function requires a running PADS Layout"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("No Layout session..."));
}

TEST_F(DecalFinder, ClosingShowsTheCallerElseTheMainWindow)
{
    Form* browser = registry.Load(new Form(QStringLiteral("frmPartFinder")));
    finder->frmCaller = browser;
    // SetUp showed the main window. Hidden here, it would give itself away if closing brought it
    // up in addition to the caller.
    main->Hide();
    registry.Unload(finder);
    EXPECT_TRUE(browser->Visible());
    EXPECT_FALSE(main->Visible());

    // The first finder is gone after Unload, so the case without a caller needs a new window,
    // whose frmCaller is left unset.
    auto* second = new frmDecalFinder(AppServices());
    registry.Load(second);
    second->Show();
    registry.Unload(second);
    EXPECT_TRUE(main->Visible());
}

TEST_F(DecalFinder, ThePartBrowserMenuReturnsHere)
{
    Form* browser = nullptr;
    SetWindowOpener(QStringLiteral("frmPartFinder"), [&browser] {
        browser = new Form(QStringLiteral("frmPartFinder"));
        // The opener loads the form but does not show it, so its visibility and its caller below
        // must come from the menu handler.
        Windows().Load(browser);
        return browser;
    });
    finder->Show();
    finder->mnuPartBrowser_Click();
    ASSERT_NE(browser, nullptr);
    EXPECT_TRUE(browser->Visible());
    EXPECT_EQ(browser->frmCaller.data(), finder);
    EXPECT_FALSE(finder->Visible());
}

TEST_F(DecalFinder, TheSizeFollowsAboveItsLimits)
{
    // Above the limits the parts keep fixed distances: 9000 less 4800 gives the grid height 4200,
    // 12000 less 2900 the width 9100, and 12000 less 2000 the button position.
    finder->Form_Resize(12000, 9000);
    EXPECT_EQ(finder->DGHeight, 4200);
    EXPECT_EQ(finder->DGWidth, 9100);
    EXPECT_EQ(finder->ButtonsLeft, 10000);
    // One side under its limit is enough to reset both: the height passed is 9000, yet the window
    // goes to 8100 by 6100.
    finder->Form_Resize(7000, 9000);
    EXPECT_EQ(finder->Width, 8100);
    EXPECT_EQ(finder->Height, 6100);
}

// With PADS Logic running on the simulated session: the picture and "Edit Parttype in Logic".
class DecalFinderWithLogic : public DecalFinder {
protected:
    // Holds the program folder, the libraries and the designs of one test, and is deleted together
    // with the fixture.
    QTemporaryDir dir;
    PadsSession session;
    void SetUp() override
    {
        // Runs before the window is created, so that a session file left by an interrupted run
        // cannot make a PADS program look started.
        Reset();
        DecalFinder::SetUp();
    }
    void TearDown() override
    {
        DecalFinder::TearDown();
        Reset();
    }
    // These two places lie outside the temporary folder and outlive a test, so they are removed by
    // hand. The results are ignored because there may be nothing to remove.
    void Reset()
    {
        QFile::remove(PadsSession::DefaultSessionFile());
        QDir(UserDataFolder() + QStringLiteral("/pads")).removeRecursively();
    }
    // PADS Logic running with the libraries that draw the decal pictures.
    void StartLogicWithPictures()
    {
        PadsStartOptions options;
        options.Version = QStringLiteral("9.5");
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        // ASSERT_TRUE requires a function returning void, and a failure leaves this helper without
        // ending the calling test.
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        test::WriteDecalPictureLibraries(dir.filePath(QStringLiteral("libs")),
                                         options.ProgramFolder + QStringLiteral("/powerlogic.ini"));
        // Starting the session does not by itself tell the window that Logic runs. While this
        // entry is unset the status stays at "Logic not active.", so it has to be set before Show.
        services.pads.logic = test::PadsAppInfo{};
    }
};

TEST_F(DecalFinderWithLogic, TheDecalIsDrawnThroughItsPartType)
{
    PadsStartOptions options;
    options.Version = QStringLiteral("9.5");
    options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
    // Gives Logic a design folder inside the temporary directory; the check for the macro file at
    // the end looks in the folder the session reports.
    options.FileFolder = dir.filePath(QStringLiteral("designs"));
    ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    test::WriteDecalPictureLibraries(dir.filePath(QStringLiteral("libs")),
                                     options.ProgramFolder + QStringLiteral("/powerlogic.ini"));
    services.pads.logic = test::PadsAppInfo{};
    finder->Show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(finder->LogicWasActive);

    finder->DG_RowColChange(RowOf(QStringLiteral("SO14")));
    EXPECT_TRUE(finder->P2Visible);
    EXPECT_EQ(finder->lblStat, QStringLiteral("Showing SO14 using parttype PTSO."));
    EXPECT_EQ(finder->lblPtypeToOpen, QStringLiteral("PTSO"));
    EXPECT_TRUE(finder->cmdEditPtypeInLogicEnabled);
    ASSERT_FALSE(finder->P2.isNull());
    // The picture has a white ground, so one pixel of another colour proves that something was
    // drawn. Both loops stop as soon as it is found.
    bool drawn = false;
    for (int y = 0; y < finder->P2.height() && !drawn; ++y)
        for (int x = 0; x < finder->P2.width() && !drawn; ++x)
            drawn = finder->P2.pixelColor(x, y) != QColor(Qt::white);
    EXPECT_TRUE(drawn) << "the PCB decal is drawn although the part type's CAE decal is missing";

    // A part type whose PCB decal PADS does not hold: no picture, and the status says why.
    finder->DG_RowColChange(RowOf(QStringLiteral("SOx8")));
    EXPECT_FALSE(finder->P2Visible);
    EXPECT_EQ(finder->lblStat, QStringLiteral("Cannot show SOx8 using parttype PTUND: PCB decal of PTUND not found: SOx8"));
    // The part type stays the one to open even though its picture failed.
    EXPECT_EQ(finder->lblPtypeToOpen, QStringLiteral("PTUND"));
    // A click draws again. It has to fail in the same way and must not bring back the picture of
    // SO14.
    finder->Form_Click();
    EXPECT_FALSE(finder->P2Visible);
    EXPECT_TRUE(finder->lblStat.startsWith(QStringLiteral("Cannot show SOx8"))) << finder->lblStat.toStdString();
    // Returning to SO14 shows that a failed drawing does not block the next one.
    finder->DG_RowColChange(RowOf(QStringLiteral("SO14")));
    EXPECT_TRUE(finder->P2Visible);

    // "Edit Parttype in Logic" has Logic's part editor open the part type through a macro, which
    // is removed from Logic's design folder once Logic ran it.
    finder->cmdEditPtypeInLogic_Click();
    EXPECT_EQ(session.State(PadsApp::Logic).EditorItem, QStringLiteral("PTSO"));
    EXPECT_FALSE(QFileInfo::exists(session.Logic()->DefaultFilePath() + QStringLiteral("/OpenDE1.mcr")));
}

// The part type picked in the list is the one the window acts on: the picture is drawn through it
// when its decal list begins with the decal, the status names it, and "Edit Parttype in Logic"
// opens it; a part type holding the decal as a later alternative keeps the picture and says why.
TEST_F(DecalFinderWithLogic, ThePartTypePickedInTheListIsTheOneEditedAndNamed)
{
    // PTAA has SO14 as its first decal, while PTAL has it second in a colon-separated list. The
    // rows may be added after the window has loaded because part types are looked up when a decal
    // is selected.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, `QX_LIBRARY NAME`) VALUES ('PTAA', 'SO14', 'common'),"
        " ('PTAL', 'DIP14:SO14', 'common');")));
    StartLogicWithPictures();
    finder->Show();
    QCoreApplication::processEvents();
    finder->DG_RowColChange(RowOf(QStringLiteral("SO14")));
    ASSERT_EQ(Ptypes(), QStringList({"PTAA", "PTAL", "PTSO"}));
    // PTAA comes first in the list, but PTSO was in the table before it and is the one drawn.
    ASSERT_EQ(finder->lblStat, QStringLiteral("Showing SO14 using parttype PTSO."));

    // The order of the cases matters. PTAL cannot draw SO14 itself and keeps the picture made just
    // before, so it expects PTAA from the first case.
    const struct {
        const char* picked;
        const char* status;
        const char* drawnThrough;
    } cases[] = {
        {"PTAA", "Showing SO14 using parttype PTAA.", "PTAA"},
        {"PTAL", "PTAL uses SO14 as an alternative decal; the picture shows it using parttype PTAA.", "PTAA"},
        {"PTSO", "Showing SO14 using parttype PTSO.", "PTSO"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picked);
        finder->DGP_RowColChange(static_cast<int>(Ptypes().indexOf(QLatin1String(c.picked))));
        EXPECT_EQ(finder->lblStat, QLatin1String(c.status));
        EXPECT_EQ(finder->lblPtypeToOpen, QLatin1String(c.picked));
        // The part type to open and the one drawn are separate fields. For PTAL they differ: the
        // button opens PTAL while the picture belongs to PTAA.
        EXPECT_EQ(finder->PtypeForPicture, QLatin1String(c.drawnThrough));
        EXPECT_TRUE(finder->P2Visible);
        EXPECT_TRUE(finder->cmdEditPtypeInLogicEnabled);
        finder->cmdEditPtypeInLogic_Click();
        EXPECT_EQ(session.State(PadsApp::Logic).EditorItem, QLatin1String(c.picked));
    }
    // A click on the window draws the picture again through its part type, the list's row with it.
    finder->DGP_RowColChange(1);
    // PTSO was the last one drawn, in the third case. The click goes back to it and moves the
    // current row from 1, PTAL, to 2.
    finder->Form_Click();
    EXPECT_EQ(finder->lblStat, QStringLiteral("Showing SO14 using parttype PTSO."));
    EXPECT_EQ(finder->lblPtypeToOpen, QStringLiteral("PTSO"));
    EXPECT_EQ(finder->DGPRow, 2);
}

// A decal that several part types use is drawn through the first that has it first; the list
// names them in name order, and its current row is the part type drawn: "Show Parttype in kRV"
// opens the part type the picture and the status name, and another row chosen opens that one.
TEST_F(DecalFinderWithLogic, ShowParttypeOpensThePartTypeTheDecalIsDrawnThrough)
{
    ASSERT_TRUE(backend.ExecScript(
        QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, `QX_LIBRARY NAME`) VALUES ('PTAA', 'SO14', 'common');")));
    StartLogicWithPictures();
    SetWindowOpener(QStringLiteral("frmPartEditor"), [] {
        auto* form = new frmPartEditor(AppServices());
        Windows().Load(form);
        return static_cast<Form*>(form);
    });
    finder->Show();
    QCoreApplication::processEvents();

    finder->DG_RowColChange(RowOf(QStringLiteral("SO14")));
    ASSERT_EQ(Ptypes(), QStringList({"PTAA", "PTSO"}));
    EXPECT_EQ(finder->lblStat, QStringLiteral("Showing SO14 using parttype PTSO."));
    // Row 1 and not 0: PTAA sorts ahead of PTSO, so the current row has to follow the part type
    // drawn and not stay at the top.
    EXPECT_EQ(finder->DGPRow, 1);
    EXPECT_EQ(finder->lblPtypeToOpen, QStringLiteral("PTSO"));
    finder->cmdOpenParttype_Click();
    auto* editor = dynamic_cast<frmPartEditor*>(Windows().Find(QStringLiteral("frmPartEditor")));
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->strSelP, QStringLiteral("PTSO"));

    finder->DGP_RowColChange(0);
    EXPECT_EQ(finder->lblPtypeToOpen, QStringLiteral("PTAA"));
    finder->cmdOpenParttype_Click();
    // The editor pointer from the first opening is read again, so a second click must reuse the
    // open window and change its part type.
    EXPECT_EQ(editor->strSelP, QStringLiteral("PTAA"));
}

// A decal that shows no picture shows nothing of the decal before either: no part type under the
// empty picture, none to open or to draw again on a click; a new search result has no current
// decal at all.
TEST_F(DecalFinderWithLogic, NothingOfTheDecalBeforeStaysBesideAnEmptyPicture)
{
    StartLogicWithPictures();
    finder->Show();
    QCoreApplication::processEvents();
    // Used by no part type (the library holds it: it is drawn alone); used only as a later
    // alternative (no library holds it: no picture).
    const struct {
        const char* decal;
        bool shown;
        const char* status;
    } cases[] = {
        {"HDR2", true, "Showing HDR2 from the decal library: no part type uses it first."},
        {"DIP14", false, "No suitable parttype found to display decal DIP14."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.decal);
        // Each case starts again from SO14, so that there is a picture and a part type that could
        // wrongly be left behind.
        finder->DG_RowColChange(RowOf(QStringLiteral("SO14")));
        ASSERT_TRUE(finder->P2Visible);
        ASSERT_EQ(finder->lblPtypeToOpen, QStringLiteral("PTSO"));
        // QImage shares its data and copies on write, so this keeps the old picture when the
        // window draws a new one.
        const QImage before = finder->P2;
        finder->DG_RowColChange(RowOf(QLatin1String(c.decal)));
        EXPECT_EQ(finder->P2Visible, c.shown);
        EXPECT_EQ(finder->lblStat, QLatin1String(c.status));
        if (c.shown)
            EXPECT_NE(finder->P2, before) << "the decal itself, not the one before";
        EXPECT_EQ(finder->lblPtypeToOpen, QString());
        EXPECT_EQ(finder->PtypeForPicture, QString());
        EXPECT_FALSE(finder->cmdOpenParttypeEnabled);
        EXPECT_FALSE(finder->cmdEditPtypeInLogicEnabled);
        // Kept to show that a click repeats the same picture of the decal alone, or still shows
        // none.
        const QImage shown = finder->P2;
        finder->Form_Click();
        EXPECT_EQ(finder->P2Visible, c.shown) << "the part type before is not drawn again";
        if (c.shown)
            EXPECT_EQ(finder->P2, shown);
    }

    finder->DG_RowColChange(RowOf(QStringLiteral("SO14")));
    // SO14 is among the nine results too, but a search ends the selection anyway, and the picture,
    // the part types and both buttons go with it.
    finder->cmdApply_Click();
    EXPECT_EQ(finder->lblStat, QStringLiteral("9 decals match."));
    EXPECT_EQ(finder->SelectedDecal, QString());
    EXPECT_TRUE(Ptypes().isEmpty());
    EXPECT_FALSE(finder->P2Visible);
    EXPECT_EQ(finder->lblPtypeToOpen, QString());
    EXPECT_EQ(finder->PtypeForPicture, QString());
    EXPECT_FALSE(finder->cmdOpenParttypeEnabled);
    EXPECT_FALSE(finder->cmdEditPtypeInLogicEnabled);
}

TEST_F(DecalFinderWithLogic, EditInLayoutOpensTheDecalInLayoutsDecalEditor)
{
    PadsStartOptions options;
    options.Version = QStringLiteral("9.5");
    options.ProgramFolder = dir.filePath(QStringLiteral("pcb"));
    ASSERT_TRUE(session.Start(PadsApp::Layout, options).ok);
    const QString libs = dir.filePath(QStringLiteral("libs"));
    QDir().mkpath(libs);
    // Copies the four export files of the sample library. They must be in place before the next
    // step, which builds the library files from them.
    for (const char* ext : {".p", ".d", ".c", ".l"})
        test::WriteBytes(libs + QStringLiteral("/tiny") + QLatin1String(ext),
                         test::ReadBytes(test::FixturePath(QStringLiteral("pads/lib/tiny") + QLatin1String(ext))));
    ASSERT_TRUE(WriteLibraryFilesFromExports(libs, QStringLiteral("tiny"), QStringLiteral("9")).status.ok);
    // Enters the library in the ini file of the program folder given to Start, so both have to
    // name the same folder.
    ASSERT_TRUE(AddLibraryRow(options.ProgramFolder + QStringLiteral("/powerpcb.ini"), QStringLiteral("tiny"), libs).ok);
    services.pads.layout = test::PadsAppInfo{};

    finder->DG_RowColChange(RowOf(QStringLiteral("HDR2")));
    // Counted beforehand, so that an unchanged number proves the edit raised no message.
    const qsizetype boxes = services.boxes.Shown().size();
    finder->cmdEditInLayout_Click();
    EXPECT_EQ(services.boxes.Shown().size(), boxes);
    EXPECT_EQ(session.State(PadsApp::Layout).EditorItem, QStringLiteral("HDR2"));
}

} // namespace
} // namespace korvane
