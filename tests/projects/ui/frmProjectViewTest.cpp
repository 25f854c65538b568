// The project window's view offscreen: Option1, Load Parts and Save Project clicked through the
// widgets against the simulated PADS Logic.

#include "projects/ui/frmProjectView.h"

#include "common/WindowOpeners.h"
#include "projects/ui/ProjectWindowOpeners.h"

#include "projects/DesignLoad.h"
#include "projects/DesignStoreFixture.h"
#include "projects/ProjectWindowFixture.h"
#include "support/ViewGeometry.h"
#include "support/ViewWiring.h"

#include <QApplication>
#include <QDir>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace korvane;
using namespace korvane::test;

namespace {

using ProjectView = ProjectWindowFixture;

// Walks the project window through its life as a user would: choose an application, load its
// parts, save, and meet refusals or questions on the way. The fixture owns the form, the registry
// and the scripted message boxes; a test opens a schematic or board in the simulated applications,
// ties a view to the form and clicks. Buttons come on in sequence, with Load waiting for a choice
// of application and Save for a completed load. A design handed in by another window skips both
// steps and can be saved at once.
template <class W>
W* Child(QWidget& view, const char* name)
{
    W* w = view.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

} // namespace

TEST_F(ProjectView, OptionLoadAndSaveThroughTheWidgets)
{
    OpenBoard();
    frmProjectView view(form);
    form->Show();
    // Form_Activate comes after the board is opened, because it is here that the options reflect
    // what is open. Only a schematic is open, so Option1 is on and Option2 off.
    form->Form_Activate();

    auto* option1 = Child<QRadioButton>(view, "Option1");
    auto* option2 = Child<QRadioButton>(view, "Option2");
    auto* load = Child<QPushButton>(view, "cmdLoad");
    auto* save = Child<QPushButton>(view, "cmdSaveToDB");
    auto* chkFast = Child<QCheckBox>(view, "chkFast");
    ASSERT_TRUE(option1 && option2 && load && save && chkFast);
    EXPECT_TRUE(option1->isEnabled());
    EXPECT_FALSE(option2->isEnabled());
    EXPECT_FALSE(load->isEnabled());
    EXPECT_FALSE(save->isEnabled());
    // isHidden tells whether the widget itself was hidden, whatever the state of its parents.
    EXPECT_TRUE(chkFast->isHidden());

    option1->click();
    EXPECT_TRUE(option1->isChecked());
    EXPECT_EQ(Child<QLineEdit>(view, "TxbFilename")->text(), QStringLiteral("board.sch"));
    // The apostrophe is deliberate test data: the name passes through the save and the lookup
    // below, where a quote left unescaped would break the SQL text.
    EXPECT_EQ(Child<QLineEdit>(view, "txbProjectName")->text(), QStringLiteral("O'Neil filter"));
    EXPECT_EQ(Child<QLineEdit>(view, "txbPartCount")->text(), QStringLiteral("2"));
    ASSERT_TRUE(load->isEnabled());

    load->click();
    // The boxes ending in L count what was loaded, beside the count of the open document. With no
    // variants the loaded count reads "0", not blank.
    EXPECT_EQ(Child<QLineEdit>(view, "txbPartCountL")->text(), QStringLiteral("2"));
    EXPECT_EQ(Child<QLineEdit>(view, "txbVariantCountL")->text(), QStringLiteral("0"));
    ASSERT_TRUE(save->isEnabled());

    // The revision typed in the box is the one saved.
    auto* rev = Child<QLineEdit>(view, "txbProjectRev");
    // With the old text selected, the first key replaces it and the second is appended: "C", then
    // "C3". Key events go the way of real typing, so the box reports an edit, which setText would
    // not do.
    rev->selectAll();
    for (const QChar c : QStringLiteral("C3")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(rev, &press);
    }
    ASSERT_EQ(rev->text(), QStringLiteral("C3"));
    save->click();
    EXPECT_EQ(Child<QLabel>(view, "lblStat")->text(), QStringLiteral("Project Saved"));
    // A result of 0 would mean that no design of this name and revision is stored.
    EXPECT_NE(GetDesignIDFrNameVer(QStringLiteral("O'Neil filter"), QStringLiteral("C3")), 0);
    EXPECT_EQ(boxes.Count(), 0);
}

// A Czech schematic (its header names code page 1250) saved into a back end of Windows-1252: the
// store refuses it, and the status line drawn says the project is not saved, not "Saving project...".
TEST_F(ProjectView, ARefusedSaveEndsTheStatusLineDrawn)
{
    // These preferences name the schematic's fields for project name and revision, and are set
    // before the document is opened.
    Pref("ProjectNameField", QStringLiteral("Project"));
    Pref("RevField", QStringLiteral("Rev"));
    Open(PadsApp::Logic, CopyFixture(QStringLiteral("pads/logic-cp1250.txt"), QStringLiteral("czech.sch")));
    frmProjectView view(form);
    form->Show();
    form->Form_Activate();
    Child<QRadioButton>(view, "Option1")->click();
    Child<QPushButton>(view, "cmdLoad")->click();
    auto* save = Child<QPushButton>(view, "cmdSaveToDB");
    ASSERT_TRUE(save->isEnabled());
    auto* status = Child<QLabel>(view, "lblStat");
    // The refusal's one box says that nothing was stored and the way on.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("windows-1250"));
    // Loading may already have used the boxes, so the count is compared by its growth: one box for
    // the save and no second one.
    const int before = boxes.Count();
    save->click();
    // Nothing pending means that the expected question did come up and took its scripted answer.
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Count(), before + 1);
    EXPECT_EQ(status->text(), QStringLiteral("Project not saved"));
    // The refused save must leave no design row behind, not even a partial one.
    EXPECT_EQ(Rows(QStringLiteral("SELECT COUNT(*) FROM QX_MG_design_table")), QStringList{QStringLiteral("0")});
}

// Logic loaded and saved, then Layout chosen: the window shows the board with nothing loaded for it
// and Save off. With KORVANE_SCREENSHOTS_DIR set the window is also kept as a picture to look at.
TEST_F(ProjectView, ChoosingLayoutAfterALogicSaveShowsNothingLoadedForTheBoard)
{
    OpenBoard();
    // Both documents are open before activation, so that both options can be chosen in turn.
    OpenLayoutBoard();
    frmProjectView view(form);
    form->Show();
    form->Form_Activate();
    auto* option1 = Child<QRadioButton>(view, "Option1");
    auto* option2 = Child<QRadioButton>(view, "Option2");
    auto* load = Child<QPushButton>(view, "cmdLoad");
    auto* save = Child<QPushButton>(view, "cmdSaveToDB");
    ASSERT_TRUE(option1 && option2 && load && save);
    option1->click();
    load->click();
    save->click();
    ASSERT_EQ(Child<QLabel>(view, "lblStat")->text(), QStringLiteral("Project Saved"));

    option2->click();
    EXPECT_TRUE(option2->isChecked());
    EXPECT_FALSE(option1->isChecked());
    EXPECT_EQ(Child<QLineEdit>(view, "TxbFilename")->text(), QStringLiteral("pcb.asc"));
    EXPECT_EQ(Child<QLineEdit>(view, "txbProjectName")->text(), QStringLiteral("pcb"));
    EXPECT_EQ(Child<QLineEdit>(view, "txbPartCount")->text(), QStringLiteral("6"));
    // Blank differs from "0": a load that finds no variants shows "0", while blank says that
    // nothing has been loaded for this board. The 6 above is the board's own part count.
    EXPECT_EQ(Child<QLineEdit>(view, "txbPartCountL")->text(), QString());
    EXPECT_EQ(Child<QLineEdit>(view, "txbVariantCountL")->text(), QString());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_TRUE(load->isEnabled());

    const QString folder = qEnvironmentVariable("KORVANE_SCREENSHOTS_DIR");
    if (!folder.isEmpty()) {
        // Waiting paint and layout events are handled first, so that the picture shows the final
        // state. The save fails the test if the folder cannot be written.
        QApplication::processEvents();
        EXPECT_TRUE(view.grab().save(QDir(folder).filePath(QStringLiteral("frmProject-after-switch.png"))));
    }
}

// A design handed in by another window (the Variant Manager's Save): no application frame, Load
// Parts off, the design's own file and counts, Save on.
TEST_F(ProjectView, ADesignHandedInShowsItsFileAndCounts)
{
    // A plain form with the manager's name stands in for the real window, which the hand-over does
    // not need here.
    auto* manager = new Form(QStringLiteral("frmVariantManager"));
    registry.Load(manager);
    frmProjectView view(form);
    form->Show();
    ProjectHeaderRec header;
    header.ProjectName = QStringLiteral("KV-7");
    header.Version = QStringLiteral("A");
    header.DesignName = QStringLiteral("ctrl.sch");
    header.FullFileName = QStringLiteral("/designs/ctrl.sch");
    header.ImportApp = QStringLiteral("Logic");
    // The parts and variants are empty records, since only their number matters: 42 parts and 2
    // variants must appear in the loaded counts.
    QList<DesignPartRec> parts(42);
    form->TakeDesignToSave(manager, 7, header, parts, {VariantRec{}, VariantRec{}}, false);
    EXPECT_TRUE(Child<QWidget>(view, "fraApp")->isHidden());
    EXPECT_FALSE(Child<QPushButton>(view, "cmdLoad")->isEnabled());
    EXPECT_TRUE(Child<QPushButton>(view, "cmdSaveToDB")->isEnabled());
    EXPECT_EQ(Child<QLineEdit>(view, "TxbFilename")->text(), QStringLiteral("ctrl.sch"));
    EXPECT_EQ(Child<QLineEdit>(view, "txbPartCountL")->text(), QStringLiteral("42"));
    EXPECT_EQ(Child<QLineEdit>(view, "txbVariantCountL")->text(), QStringLiteral("2"));

    const QString folder = qEnvironmentVariable("KORVANE_SCREENSHOTS_DIR");
    if (!folder.isEmpty()) {
        QApplication::processEvents();
        EXPECT_TRUE(view.grab().save(QDir(folder).filePath(QStringLiteral("frmProject-handed-in.png"))));
    }
}

// While a question of the save waits, the status says that nothing is saved yet, whole.
TEST_F(ProjectView, TheStatusUnderAQuestionOfTheSaveShowsWhole)
{
    // The first save runs to its end so that the same name and revision are stored; without it the
    // second save would have nothing to ask about.
    OpenBoard();
    frmProjectView view(form);
    form->Show();
    form->Form_Activate();
    Child<QRadioButton>(view, "Option1")->click();
    Child<QPushButton>(view, "cmdLoad")->click();
    Child<QPushButton>(view, "cmdSaveToDB")->click();
    ASSERT_EQ(form->lblStat, QStringLiteral("Project Saved"));
    // Saved again: the question about the stored version, and the status under it.
    QStringList problems;
    QString shown;
    // The second click does not return until the question is answered, so the status under it can
    // be seen only from inside the save. The form's change signal gives that moment, and other
    // changes are passed over.
    QObject::connect(form, &Form::changed, &view, [&] {
        if (form->lblStat != QLatin1String("Waiting for your answer: nothing is saved yet"))
            return;
        shown = Child<QLabel>(view, "lblStat")->text();
        problems = test::LookAt(view, QStringLiteral("frmProject-waiting-answer"));
    });
    // The answer is scripted before the click, because the question is asked while click() is
    // still running. Cancel must end in "Project not saved".
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Project exists."));
    Child<QPushButton>(view, "cmdSaveToDB")->click();
    // If the waiting status never came, this text would be empty and fail. That gives the empty
    // problem list below its meaning, as it also starts out empty.
    EXPECT_EQ(shown, QStringLiteral("Waiting for your answer: nothing is saved yet"));
    EXPECT_EQ(problems, QStringList());
    EXPECT_EQ(Child<QLabel>(view, "lblStat")->text(), QStringLiteral("Project not saved"));
}

TEST_F(ProjectView, ControlsStandAtTheirPlacesAndTheCloseBoxUnloads)
{
    frmProjectView view(form);
    auto* save = Child<QPushButton>(view, "cmdSaveToDB");
    auto* load = Child<QPushButton>(view, "cmdLoad");
    ASSERT_TRUE(save && load);
    EXPECT_EQ(save->text(), QStringLiteral("Save Project"));
    EXPECT_EQ(load->text(), QStringLiteral("Load Parts"));
    EXPECT_GT(save->geometry().top(), load->geometry().top());
    EXPECT_GT(save->geometry().left(), Child<QLineEdit>(view, "txbPartCount")->geometry().left());
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Project"));
    // The frame's controls stand below its title and top line, inside the frame, clear of each other.
    auto* frame = Child<QGroupBox>(view, "fraApp");
    ASSERT_NE(frame, nullptr);
    for (const char* name : {"Option1", "Option2", "cmdRefresh"}) {
        // Asking for QWidget matches radio buttons and push buttons alike. Their geometry is
        // relative to their parent, so it can be compared with the frame's own rectangle without
        // mapping.
        auto* control = Child<QWidget>(view, name);
        ASSERT_NE(control, nullptr) << name;
        EXPECT_GE(control->geometry().top(), frame->contentsRect().top()) << name;
        EXPECT_LE(control->geometry().bottom(), frame->height()) << name;
    }
    EXPECT_GT(Child<QWidget>(view, "Option2")->geometry().top(), Child<QWidget>(view, "Option1")->geometry().bottom());

    form->Show();
    // Closing the view stands for the window's close box. It must unload the form, not just hide
    // the widget, and the main window must be visible afterwards.
    view.close();
    EXPECT_FALSE(form->IsLoaded());
    EXPECT_TRUE(main->Visible());
}

TEST_F(ProjectView, TheOpenerLoadsTheWindowWithItsViewHidden)
{
    // The table is declared before the scoped services that point to it. Locals are destroyed in
    // reverse order, so the services go first and never outlive the table.
    WindowOpeners openers;
    Services services = AppServices();
    services.openers = &openers;
    const ScopedServices scoped(services);
    registry.Unload(form); // the fixture's window, so that the opener is asked
    RegisterProjectWindowOpeners();
    Form* opened = LoadWindow(QStringLiteral("frmProject"));
    auto* project = qobject_cast<frmProject*>(opened);
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->IsLoaded());
    // Loading does not show the window; that is left to the caller.
    EXPECT_FALSE(project->Visible());
    EXPECT_FALSE(project->chkFastVisible);
    // Unregistering has to happen while the scoped services are in force, since it must clear this
    // local table, as the next line checks.
    UnregisterProjectWindowOpeners();
    EXPECT_FALSE(openers.Has(QStringLiteral("frmProject")));
}

TEST_F(ProjectView, EveryButtonOptionCheckBoxAndMenuEntryReachesItsOwnHandler)
{
    frmProjectView view(form);
    using F = frmProject;
    test::ExpectWiring(view, {
        test::Wired("mnuLoadFromLogic", &F::mnuLoadFromLogic_Click),
        test::Wired("mnuLoadFrLayout", &F::mnuLoadFrLayout_Click),
        test::Wired("mnuClose", &F::mnuClose_Click),
        test::Wired("mnuExit", &F::mnuExit_Click),
        test::Wired("Option1", &F::Option1_Click),
        test::Wired("Option2", &F::Option2_Click),
        test::Wired("cmdRefresh", &F::cmdRefresh_Click),
        test::Wired("chkFast", &F::chkFast_Click),
        test::Wired("cmdLoad", &F::cmdLoad_Click),
        test::Wired("cmdSaveToDB", &F::cmdSaveToDB_Click),
        test::Wired("cmdClose", &F::cmdClose_Click),
    });
}
