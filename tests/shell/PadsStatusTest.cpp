// The PADS status boxes and the shell's folder and file dialogs.

#include "MainFixture.h"

#include "common/UiServices.h"
#include "database/Preferences.h"
#include "database/SqlHelpers.h"
#include "shell/PadsStatus.h"

namespace korvane::test {
namespace {

// Adds nothing to MainFixture and only gives these tests their own suite name.
class PadsStatus : public MainFixture {};

TEST_F(PadsStatus, BoxesFollowTheSessions)
{
    // The first text is the path of the running program, the second its open document. The two
    // 2007 programs share a folder and the 9.5 one does not, which is what the folder box is
    // judged by.
    const PadsAppInfo logic07{QStringLiteral("/opt/PADS2007/bin/powerlogic"), QStringLiteral("/d/a.sch")};
    const PadsAppInfo layout07{QStringLiteral("/opt/PADS2007/bin/powerpcb"), QStringLiteral("/d/a.pcb")};
    const PadsAppInfo layout95{QStringLiteral("/opt/PADS9.5/bin/powerpcb"), QStringLiteral("/d/b.pcb")};
    // With a session, the folder box shows the program's path up to and including the last slash.
    // Two sessions in different folders give the question instead of either folder. Without a
    // session the known root is shown as it stands, with no slash added, and "No session" appears
    // only when the root is empty too.
    const struct {
        const char* name;
        std::optional<PadsAppInfo> logic;
        std::optional<PadsAppInfo> layout;
        const char* root;
        const char* logicBox;
        const char* layoutBox;
        const char* folderBox;
    } cases[] = {
        {"logic only", logic07, std::nullopt, "", "/d/a.sch", "No session", "/opt/PADS2007/bin/"},
        {"layout only", std::nullopt, layout95, "", "No session", "/d/b.pcb", "/opt/PADS9.5/bin/"},
        {"both, one folder", logic07, layout07, "", "/d/a.sch", "/d/a.pcb", "/opt/PADS2007/bin/"},
        {"both, two folders", logic07, layout95, "", "/d/a.sch", "/d/b.pcb", "Non-matching Logic & Layout versions??"},
        {"neither, root known", std::nullopt, std::nullopt, "/opt/PADSVX.2.7", "No session", "No session",
         "/opt/PADSVX.2.7"},
        {"neither", std::nullopt, std::nullopt, "", "No session", "No session", "No session"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        pads.logic = c.logic;
        pads.layout = c.layout;
        // Set in every round, also to an empty text, because the run's data outlives the round:
        // the last case would otherwise still show the root of the one before it.
        CurrentRun().strPadsRoot = QString::fromLatin1(c.root);
        const PadsStatusTexts status = ReadPadsStatus();
        EXPECT_EQ(status.logic, QString::fromLatin1(c.logicBox));
        EXPECT_EQ(status.layout, QString::fromLatin1(c.layoutBox));
        EXPECT_EQ(status.folder, QString::fromLatin1(c.folderBox));
    }
}

TEST_F(PadsStatus, TheWindowShowsWhatTheSessionSays)
{
    pads.logic = PadsAppInfo{QStringLiteral("/opt/PADS2007/bin/powerlogic"), QStringLiteral("/d/a.sch")};
    main->UpdPADSstatus();
    EXPECT_EQ(main->txbLogicStatus, QStringLiteral("/d/a.sch"));
    EXPECT_EQ(main->txbLayoutstatus, QStringLiteral("No session"));
    EXPECT_EQ(main->txbPadsFolder, QStringLiteral("/opt/PADS2007/bin/"));
}

TEST_F(PadsStatus, ActivatingTheWindowReadsTheSessionsAgain)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    // Saved before loading, so that Form_Load has a back end to start on.
    SaveRegSetting(QStringLiteral("DefaultDB"), a);
    ASSERT_TRUE(main->Form_Load());
    main->Form_Activate();
    EXPECT_EQ(main->txbLogicStatus, QStringLiteral("No session"));

    // PADS Logic started while the window was in the background.
    pads.logic = PadsAppInfo{QStringLiteral("/opt/PADS2007/bin/powerlogic"), QStringLiteral("/d/a.sch")};
    // No change is notified here, so it is the activation itself that reads the sessions.
    main->Form_Activate();
    EXPECT_EQ(main->txbLogicStatus, QStringLiteral("/d/a.sch"));
    EXPECT_EQ(main->txbPadsFolder, QStringLiteral("/opt/PADS2007/bin/"));
    pads.logic.reset();
    main->Form_Activate();
    EXPECT_EQ(main->txbLogicStatus, QStringLiteral("No session"));
}

// A design opened in PADS Logic while the main window stays shown beside the project window: the
// boxes follow the session at once, and a change that changes nothing redraws nothing.
TEST_F(PadsStatus, AShownWindowFollowsTheSessionWithoutBeingShownAgain)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    SaveRegSetting(QStringLiteral("DefaultDB"), a);
    ASSERT_TRUE(main->Form_Load());
    pads.logic = PadsAppInfo{QStringLiteral("/opt/PADS9.5/bin/powerlogic"), QStringLiteral("/d/schematic.sch")};
    main->Form_Activate();
    // Notified changes reach the boxes only while the window is visible, as the end of this test
    // shows.
    main->SetVisible(true);
    ASSERT_EQ(main->txbLogicStatus, QStringLiteral("/d/schematic.sch"));

    int redraws = 0;
    // Connected after the first activation, so that only redraws caused by the notifications below
    // are counted.
    QObject::connect(main, &Form::changed, main, [&] { ++redraws; });
    pads.logic->ActiveDocumentFullName = QStringLiteral("/d/board-rev2.sch");
    // Changing the simulated session is not enough; the window learns of it through this call.
    pads.NotifyChanged();
    EXPECT_EQ(main->txbLogicStatus, QStringLiteral("/d/board-rev2.sch"));
    EXPECT_EQ(redraws, 1);
    pads.NotifyChanged();
    // The document is still board-rev2.sch, so the second notification finds equal texts and the
    // count stays 1.
    EXPECT_EQ(redraws, 1);

    pads.logic.reset();
    pads.NotifyChanged();
    EXPECT_EQ(main->txbLogicStatus, QStringLiteral("No session"));

    // Hidden behind another window, it reads the session when it is shown again.
    main->SetVisible(false);
    pads.logic = PadsAppInfo{QStringLiteral("/opt/PADS9.5/bin/powerlogic"), QStringLiteral("/d/other.sch")};
    pads.NotifyChanged();
    // Still the text from before hiding, although other.sch is open by now.
    EXPECT_EQ(main->txbLogicStatus, QStringLiteral("No session"));
    main->Form_Activate();
    EXPECT_EQ(main->txbLogicStatus, QStringLiteral("/d/other.sch"));
}

TEST_F(PadsStatus, AtonMenusFollowTheFlagOrThePreference)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    SaveRegSetting(QStringLiteral("DefaultDB"), a);
    ASSERT_TRUE(main->Form_Load());
    // Either the flag or the preference is enough to show the menus. The preference has to be
    // exactly "1": with a blank in front, as in the last case, it does not count.
    const struct {
        bool enabled;
        const char* pref;
        bool visible;
    } cases[] = {{false, "", false}, {true, "", true}, {false, "1", true}, {false, "0", false}, {false, " 1", false}};
    for (const auto& c : cases) {
        CurrentRun().blnAtonEnabled = c.enabled;
        ASSERT_TRUE(SetPrefValue(QStringLiteral("PADSAton"), QString::fromLatin1(c.pref)));
        // Updating the status also sets the menus, so a changed flag or preference needs no second
        // Form_Load.
        main->UpdPADSstatus();
        for (const char* name : {"mnuAtonDocLogic", "mnuPadsAtonSettings", "mnuAton"})
            EXPECT_EQ(main->Menu(QString::fromLatin1(name)).Visible, c.visible) << name << " " << c.pref;
    }
}

TEST_F(PadsStatus, FindPadsRootTakesLogicFirstAndIgnoresPadsRootVariable)
{
    // A usable value in the environment, to show that it is not taken as a fallback when no
    // session runs.
    qputenv("PADS_ROOT", "/opt/fromenv");
    CurrentRun().strPadsRoot = QStringLiteral("stale");
    EXPECT_FALSE(FindPADSRoot());
    // A failed search clears the old root instead of leaving "stale" behind.
    EXPECT_TRUE(CurrentRun().strPadsRoot.isEmpty());

    pads.layout = PadsAppInfo{QStringLiteral("/opt/PADS9.5/bin/powerpcb"), QString()};
    EXPECT_TRUE(FindPADSRoot());
    // The root has no slash at the end, unlike the text in the folder box.
    EXPECT_EQ(CurrentRun().strPadsRoot, QStringLiteral("/opt/PADS9.5/bin"));

    // Layout is still set, so this result shows that Logic wins. The path also has to be cut at a
    // backslash, whatever the platform's own separator is.
    pads.logic = PadsAppInfo{QStringLiteral("C:\\PADS2007\\bin\\powerlogic.exe"), QString()};
    EXPECT_TRUE(FindPADSRoot());
    EXPECT_EQ(CurrentRun().strPadsRoot, QStringLiteral("C:\\PADS2007\\bin"));
    // The variable belongs to the whole process and would otherwise reach later tests.
    qunsetenv("PADS_ROOT");
}

TEST_F(PadsStatus, OpenFileDlgRemembersFiltersAndMultiSelection)
{
    ScriptedFileDialogs owner;
    // The description and its pattern are separated by a NUL character, which a plain literal
    // passed as a C string would end at.
    const QString filter = QStringLiteral("Libraries (*.pt9)") + QChar(0) + QStringLiteral("*.pt9");

    owner.ExpectOpen({QStringLiteral("/libs/a.pt9")});
    EXPECT_EQ(OpenFileDlg(owner, QStringLiteral("Pick"), QStringLiteral("/libs"), filter, 0, false),
              QStringLiteral("/libs/a.pt9"));
    EXPECT_EQ(owner.Last().folder, QStringLiteral("/libs"));
    EXPECT_EQ(owner.Last().filters, (QList<FileFilter>{{QStringLiteral("Libraries (*.pt9)"), QStringLiteral("*.pt9")}}));
    EXPECT_FALSE(owner.Last().multiSelect);

    // An empty initial folder starts from the last result; the filter with its final NUL reads the same.
    owner.ExpectOpen({QStringLiteral("/libs/a.pt9"), QStringLiteral("/libs/b.pt9")});
    const QString multi = OpenFileDlg(owner, QStringLiteral("Pick"), QString(), filter + QChar(0), 0, true);
    // The whole remembered path is passed on as the starting point, not just its folder.
    EXPECT_EQ(owner.Last().folder, QStringLiteral("/libs/a.pt9"));
    EXPECT_TRUE(owner.Last().multiSelect);
    EXPECT_EQ(owner.Last().filters.size(), 1);
    // Several files come back as the folder and then the bare names, separated by NUL, while a
    // single file comes back as a full path. What follows the last name is left open here.
    EXPECT_TRUE(multi.startsWith(QStringLiteral("/libs") + QChar(0) + QStringLiteral("a.pt9") + QChar(0) +
                                 QStringLiteral("b.pt9")));

    // Cancel gives "" and keeps the remembered result.
    owner.Expect(FileDialogKind::Open, std::nullopt);
    // The flag alone turns on multiple selection, even with false as the last argument.
    EXPECT_EQ(OpenFileDlg(owner, QStringLiteral("Pick"), QString(), filter, kOpenFileAllowMultiSelect, false), QString());
    EXPECT_TRUE(owner.Last().multiSelect);
    EXPECT_EQ(LastOpenFileDlgResult(), multi);
}

TEST_F(PadsStatus, PickFolderDlgGivesTheFolderOrNothing)
{
    ScriptedFileDialogs owner;
    owner.Expect(FileDialogKind::Folder, QStringLiteral("/work/libs"));
    EXPECT_EQ(PickFolderDlg(owner, QStringLiteral("Choose")), QStringLiteral("/work/libs"));
    EXPECT_EQ(owner.Last().title, QStringLiteral("Choose"));
    EXPECT_TRUE(owner.Last().folder.isEmpty());
    owner.Expect(FileDialogKind::Folder, std::nullopt);
    // Cancelling gives an empty text, so the caller needs no separate sign for it.
    EXPECT_EQ(PickFolderDlg(owner, QStringLiteral("Choose")), QString());
}

} // namespace
} // namespace korvane::test
