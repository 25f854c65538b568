// The Report Writer's view offscreen, opened through its registered opener: its controls are bound
// to the logic both ways.

#include "reports/ui/frmReportWriterView.h"

#include "common/WindowOpeners.h"
#include "reports/ui/ReportWindowOpeners.h"
#include "support/Paths.h"
#include "support/TempBackend.h"
#include "support/ViewGeometry.h"
#include "support/ViewWiring.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QKeyEvent>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Finds a control by class and object name and records a failure if there is none. The unnamed
// namespace keeps it apart from the helper of the same name in other tests.
template <class W>
W* Child(QWidget& view, const char* name)
{
    W* w = view.findChild<W*>(QLatin1String(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Gives each test a temporary database filled from the projects script, and a window registry of
// its own.
class ReportWriterView : public ::testing::Test {
protected:
    void SetUp() override
    {
        // These checks are fatal because the steps build on each other; a failure here also keeps
        // the test body from running.
        ASSERT_TRUE(backend.IsValid());
        QFile script(test::FixturePath(QStringLiteral("reports/projects.sql")));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        ASSERT_TRUE(backend.ExecScript(QString::fromUtf8(script.readAll())));
        previous = SetWindowRegistry(&registry);
    }
    // Must come before the registry member is destroyed, or the installed pointer would dangle.
    void TearDown() override { SetWindowRegistry(previous); }

    // Declared first so that it is destroyed last: the registry goes before the database that its
    // windows work with.
    test::TempBackend backend;
    WindowRegistry registry;
    WindowRegistry* previous = nullptr;
};

TEST_F(ReportWriterView, TheOpenerMakesTheWindowAndItsControlsFollowTheLogic)
{
    RegisterReportWindowOpeners();
    auto* form = qobject_cast<frmReportWriter*>(LoadWindow(QStringLiteral("frmReportWriter")));
    UnregisterReportWindowOpeners();
    ASSERT_NE(form, nullptr);
    QWidget* widget = nullptr;
    // The opener hands back the logic only, so the view is looked for among the top-level widgets.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (qobject_cast<frmReportWriterView*>(top))
            widget = top;
    }
    ASSERT_NE(widget, nullptr);
    form->Show();
    // Called by hand, since showing a window offscreen is no assurance that it gets activated.
    form->Form_Activate();
    EXPECT_EQ(widget->windowTitle(), QStringLiteral("Report Writer"));
    auto* reports = Child<QTreeWidget>(*widget, "lstReports");
    ASSERT_EQ(reports->topLevelItemCount(), 2);
    EXPECT_EQ(reports->topLevelItem(0)->text(0), QStringLiteral("TXT"));
    // Checked before OpenProject, while no project is loaded.
    EXPECT_FALSE(Child<QPushButton>(*widget, "cmdRunnew")->isEnabled());
    EXPECT_TRUE(Child<QCheckBox>(*widget, "chkAutonaming")->isChecked());

    // From logic to view: only the form is called, and the results are read from the widgets.
    form->OpenProject(QStringLiteral("Board"), QStringLiteral("A"), 1);
    EXPECT_EQ(Child<QLineEdit>(*widget, "txbParts")->text(), QStringLiteral("3"));
    EXPECT_EQ(Child<QLineEdit>(*widget, "txbProject")->text(), QStringLiteral("Board"));
    EXPECT_EQ(Child<QTreeWidget>(*widget, "lstVariants")->topLevelItemCount(), 4);
    EXPECT_TRUE(Child<QRadioButton>(*widget, "optLoadedProject")->isChecked());

    // From view to logic: now only the widgets are touched, and the form's own fields are read.
    Child<QCheckBox>(*widget, "chkRefdesSort")->click();
    EXPECT_TRUE(form->chkRefdesSort);
    // Emptied first so that a name already in the box cannot stay in front of the inserted one;
    // the field must hold exactly "bom.txt".
    Child<QLineEdit>(*widget, "txtOutputFile")->setText(QString());
    Child<QLineEdit>(*widget, "txtOutputFile")->insert(QStringLiteral("bom.txt"));
    EXPECT_EQ(form->txtOutputFile, QStringLiteral("bom.txt"));

    // The close box: no caller outside a command-line run, then the window unloads.
    QPointer<frmReportWriter> guard(form);
    widget->close();
    // Two outcomes pass: the form was deleted, which makes the guard null, or it still exists but
    // is no longer loaded. The guard is tested first so that a deleted form is never dereferenced.
    EXPECT_FALSE(guard && guard->IsLoaded());
}

// The status of a run of three outputs, one of them not written, shows whole on a small screen.
TEST_F(ReportWriterView, TheStatusOfARunWithAnOutputNotWrittenShowsWhole)
{
    auto* form = new frmReportWriter(Services{});
    registry.Load(form);
    frmReportWriterView view(form);
    form->Show();
    // A long folder, repeated for each output, makes every status line wide.
    const QString folder = QStringLiteral("/home/engineer/Projects/DB2016/Reports/");
    // Four lines in all, a heading and three outputs, with letters outside ASCII in the file
    // names, so both height and width are put to the test.
    form->lblStat = QStringLiteral("Processed 3 of 3:\r\n") + folder + QStringLiteral("DB2016 Größe 板_B_Master List.txt (not written)\r\n")
                  + folder + QStringLiteral("DB2016 Größe 板_B_V1_2.txt\r\n") + folder
                  + QStringLiteral("DB2016 Größe 板_B_V3.txt (not written)");
    // Assigning the field tells nobody, so the signal is emitted by hand to make the view read it
    // again.
    emit form->changed();
    auto* label = Child<QLabel>(view, "lblStat");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), form->lblStat);
    // The look at the view returns a list of strings, and an empty one is what passes. The text
    // check above cannot replace it, as a label holds its full text even when part of it is cut
    // off.
    EXPECT_EQ(test::LookAt(view, QStringLiteral("frmReportWriter-not-written")), QStringList());
    registry.Unload(form);
}

TEST_F(ReportWriterView, EveryButtonOptionAndMenuEntryReachesItsOwnHandler)
{
    auto* form = new frmReportWriter(Services{});
    registry.Load(form);
    frmReportWriterView view(form);
    using F = frmReportWriter;
    // The loaded-project option is tied to a MouseUp handler where the other options have Click.
    // The two Unwired entries state that these boxes have no handler, so adding one means changing
    // this list.
    test::ExpectWiring(view, {
        test::Wired("mnuSaveAsProject", &F::mnuSaveAsProject_Click),
        test::Wired("mnuMain", &F::mnuMain_Click),
        test::Wired("mnuClose", &F::mnuClose_Click),
        test::Wired("mnuExit", &F::mnuExit_Click),
        test::Wired("mnuReportBuilder", &F::mnuReportBuilder_Click),
        test::Wired("optLoadedProject", &F::optLoadedProject_MouseUp),
        test::Wired("optLogic", &F::optLogic_Click),
        test::Wired("optLayout", &F::optLayout_Click),
        test::Wired("cmdReload", &F::cmdReload_Click),
        test::Wired("chkDefaultFolder", &F::chkDefaultFolder_Click),
        test::Unwired("chkRevisionHistory"),
        test::Unwired("chkRefdesSort"),
        test::Wired("cmdSaveDefaultOutF", &F::cmdSaveDefaultOutF_Click),
        test::Wired("chkAutonaming", &F::chkAutonaming_Click),
        test::Wired("cmdView", &F::cmdView_Click),
        test::Wired("cmdExplore", &F::cmdExplore_Click),
        test::Wired("cmdRunnew", &F::cmdRunnew_Click),
        test::Wired("cmdClose", &F::cmdClose_Click),
    });
    EXPECT_TRUE(form->IsLoaded()) << "no handler ran";
    // Trying the controls also toggled this box, and its new state must have reached the form
    // without a handler.
    EXPECT_TRUE(form->chkRefdesSort) << "a check box without a handler still keeps its state";
    registry.Unload(form);
}

TEST_F(ReportWriterView, TheLoadedProjectOptionAnswersAKeyAsWellAsTheMouse)
{
    auto* form = new frmReportWriter(Services{});
    registry.Load(form);
    frmReportWriterView view(form);
    form->Show();
    auto* option = Child<QRadioButton>(view, "optLoadedProject");
    ASSERT_NE(option, nullptr);
    // Both halves are needed: a Qt button goes down when space is pressed and clicks only when it
    // is released.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    // Sent straight to the option, so the test does not depend on which widget has the focus.
    QApplication::sendEvent(option, &press);
    QApplication::sendEvent(option, &release);
    // The option's state and the handler's effect are checked apart, because binding alone could
    // set the first while the handler never ran.
    EXPECT_TRUE(form->optLoadedProject);
    EXPECT_TRUE(form->blnProject) << "the key ran the option's handler";
    registry.Unload(form);
}

} // namespace
} // namespace korvane
