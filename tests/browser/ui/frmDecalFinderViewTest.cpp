// The decal browser's view, offscreen, opened through its registered opener.

#include "browser/ui/BrowserWindowOpeners.h"
#include "browser/ui/frmDecalFinderView.h"

#include "common/Folders.h"
#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "pads/sim/PadsSession.h"
#include "support/ScriptedServices.h"
#include "support/ViewGeometry.h"
#include "support/ViewWiring.h"

#include "../DecalBackend.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QTableWidget>
#include <QTemporaryDir>

namespace korvane {
namespace {

// Opens the decal browser through the registered openers and checks the Qt view against the logic
// form behind it. SetUp puts scripted services, a private window registry and the openers in
// place, after which LoadWindow yields a form whose view is found among the application's
// top-level widgets by its Logic pointer. One test follows a grid selection into the form and back
// out to the part-type list, the picture and the label; the other checks the wiring of the
// controls. TearDown undoes the setup in reverse and clears the session data on disk.
class DecalFinderView : public test::DecalBackend {
protected:
    test::ScriptedServices services;
    WindowRegistry registry;
    WindowOpeners openers;
    // Held by pointer so that the services can be put in scope in SetUp and taken out at a chosen
    // point in TearDown.
    std::unique_ptr<ScopedServices> scoped;
    WindowRegistry* m_previousRegistry = nullptr;
    QTemporaryDir dir;
    PadsSession session;

    void SetUp() override
    {
        // Runs before the backend is set up, so that session data left by an earlier run cannot
        // influence this one.
        Reset();
        DecalBackend::SetUp();
        Services bundle = services.Bundle();
        // Has to be set before the bundle is put in scope, so that windows are opened through this
        // fixture's openers.
        bundle.openers = &openers;
        scoped = std::make_unique<ScopedServices>(bundle);
        m_previousRegistry = SetWindowRegistry(&registry);
        registry.Load(new Form(QStringLiteral("Main")))->Show();
        RegisterBrowserWindowOpeners();
    }
    void TearDown() override
    {
        // The openers are removed while the services and the registry they were registered under
        // are still current.
        UnregisterBrowserWindowOpeners();
        SetWindowRegistry(m_previousRegistry);
        scoped.reset();
        Reset();
    }
    // The session file and the pads folder lie outside the temporary directory, so they would
    // survive it and reach the next test. Nothing to remove is not an error: both results are
    // ignored.
    void Reset()
    {
        QFile::remove(PadsSession::DefaultSessionFile());
        QDir(UserDataFolder() + QStringLiteral("/pads")).removeRecursively();
    }
};

TEST_F(DecalFinderView, ShowsBothGridsAndThePictureAndForwardsARowChange)
{
    PadsStartOptions options;
    options.Version = QStringLiteral("9.5");
    options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
    options.FileFolder = dir.filePath(QStringLiteral("designs"));
    ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    // The ini file goes into the same program folder that the session was started with, which ties
    // the written libraries to that session.
    test::WriteDecalPictureLibraries(dir.filePath(QStringLiteral("libs")),
                                     options.ProgramFolder + QStringLiteral("/powerlogic.ini"));
    services.pads.logic = test::PadsAppInfo{};

    auto* form = dynamic_cast<frmDecalFinder*>(LoadWindow(QStringLiteral("frmDecalFinder")));
    ASSERT_NE(form, nullptr);
    form->Show();
    QCoreApplication::processEvents();
    frmDecalFinderView* view = nullptr;
    // Other top-level widgets may exist, so a view counts only if it belongs to this form.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<frmDecalFinderView*>(w); v && v->Logic() == form)
            view = v;
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->windowTitle(), QStringLiteral("Decal Browser"));
    ASSERT_EQ(view->DecalGrid()->rowCount(), 9);
    EXPECT_EQ(view->DecalGrid()->columnCount(), 10);
    EXPECT_EQ(view->DecalGrid()->item(0, 0)->text(), QStringLiteral("DIP14"));

    // A row change reaches the logic: the part types and the drawn decal show.
    int row = -1;
    // Finds SO14 by its text, so the test does not rely on the sort order; row stays -1 when it is
    // absent, which the assertion after the loop catches before the row is used.
    for (int r = 0; r < view->DecalGrid()->rowCount(); ++r)
        if (view->DecalGrid()->item(r, 0)->text() == QLatin1String("SO14"))
            row = r;
    ASSERT_GE(row, 0);
    // Changing the current cell makes the table emit its change signal, the same path as a user's
    // click or arrow key, so SelectedDecal is set through the view's forwarding.
    view->DecalGrid()->setCurrentCell(row, 0);
    EXPECT_EQ(form->SelectedDecal, QStringLiteral("SO14"));
    ASSERT_EQ(view->PtypeGrid()->rowCount(), 1);
    EXPECT_EQ(view->PtypeGrid()->item(0, 0)->text(), QStringLiteral("PTSO"));
    EXPECT_TRUE(view->Picture()->isVisible());
    // Visibility alone would also hold for an empty label, so the pixmap is checked as well.
    EXPECT_FALSE(view->Picture()->pixmap().isNull());

    // A decal two part types use: the part-type list marks the one the picture is drawn through
    // (PTSO, first by its row in the back end), not the list's first row (PTAA), and the button
    // opens that one.
    ASSERT_TRUE(backend.ExecScript(
        QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, `QX_LIBRARY NAME`) VALUES ('PTAA', 'SO14', 'common');")));
    // SO14 is already current, and selecting the current cell again emits nothing. Moving to
    // another row first, row 1 if SO14 is at 0 and otherwise row 0, makes the next selection a
    // real change that reads the new part type.
    view->DecalGrid()->setCurrentCell(row == 0 ? 1 : 0, 0);
    view->DecalGrid()->setCurrentCell(row, 0);
    QCoreApplication::processEvents();
    ASSERT_EQ(view->PtypeGrid()->rowCount(), 2);
    EXPECT_EQ(view->PtypeGrid()->item(0, 0)->text(), QStringLiteral("PTAA"));
    // PTAA sorts into row 0, so the marked row must be 1, where PTSO stands.
    EXPECT_EQ(view->PtypeGrid()->currentRow(), 1);
    EXPECT_EQ(form->lblPtypeToOpen, QStringLiteral("PTSO"));
    // The label is compared separately from the form's field, to show that the value also reached
    // the screen.
    EXPECT_EQ(view->findChild<QLabel*>(QStringLiteral("lblPtypeToOpen"))->text(), QStringLiteral("PTSO"));
    // An empty list means that the look at the finished window had nothing to report.
    EXPECT_EQ(test::LookAt(*view, QStringLiteral("frmDecalFinder-two-parttypes")), QStringList());
    Windows().Unload(form);
}

TEST_F(DecalFinderView, EveryButtonOptionAndMenuEntryReachesItsOwnHandler)
{
    // The form is not shown: its view exists as soon as the window is loaded, which is all the
    // wiring check needs.
    auto* form = dynamic_cast<frmDecalFinder*>(LoadWindow(QStringLiteral("frmDecalFinder")));
    ASSERT_NE(form, nullptr);
    frmDecalFinderView* view = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<frmDecalFinderView*>(w); v && v->Logic() == form)
            view = v;
    ASSERT_NE(view, nullptr);
    using F = frmDecalFinder;
    // Each entry pairs a control's object name with the form method it must reach. The three
    // option buttons share Option1_Click, so a check of that handler alone could not tell them
    // apart.
    test::ExpectWiring(*view, {
        test::Wired("mnuMain", &F::mnuMain_Click),
        test::Wired("mnuExit", &F::mnuExit_Click),
        test::Wired("mnuPartBrowser", &F::mnuPartBrowser_Click),
        test::Wired("Option10", &F::Option1_Click),
        test::Wired("Option11", &F::Option1_Click),
        test::Wired("Option12", &F::Option1_Click),
        test::Wired("cmdApply", &F::cmdApply_Click),
        test::Wired("cmdClearF", &F::cmdClearF_Click),
        test::Wired("cmdEraseNameFilter", &F::cmdEraseNameFilter_Click),
        test::Wired("cmdOpenParttype", &F::cmdOpenParttype_Click),
        test::Wired("cmdEditPtypeInLogic", &F::cmdEditPtypeInLogic_Click),
        test::Wired("cmdEditInLayout", &F::cmdEditInLayout_Click),
    });
    EXPECT_TRUE(form->IsLoaded()) << "no handler ran";
    Windows().Unload(form);
}

} // namespace
} // namespace korvane
