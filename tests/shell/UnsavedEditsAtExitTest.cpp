// Exit with windows that hold edits not stored: every such window is asked about (Save, Discard,
// Cancel), and what is stored afterwards and whether the program ends follow the answer. A save
// that does not land (the back end or PADS refuses it) keeps the program open with the edits. The
// main window's close box, the end of a command-line run and a window's own close ask the same.

#include "UnsavedEditsFixture.h"
#include "shell/ui/MainView.h"

#include <functional>

namespace korvane::test {
namespace {

enum class Answer { Save, Discard, Cancel, SaveRefused };

struct WindowCase {
    const char* window;
    const char* says;                                        // words of the question
    Form* (UnsavedEditsAtExit::*open)();                     // opens the window with its edit
    QString (UnsavedEditsAtExit::*stored)();                 // what is stored of it
    const char* saved;                                       // stored after Save
    std::function<void(UnsavedEditsAtExit&, Form*)> refuse;  // makes the save fail
    const char* refusedBox;                                  // the failed save's box says
};

// A save refused by a trigger of the back end on `table`.
std::function<void(UnsavedEditsAtExit&, Form*)> RefusedWrite(const char* event, const char* table)
{
    return [event, table](UnsavedEditsAtExit& t, Form*) {
        EXPECT_TRUE(AddRefusingTrigger(adoConn(), t.Refuse(QLatin1String(event), QLatin1String(table))));
    };
}

const WindowCase kWindows[] = {
    {"Variant Manager", "The Variant Manager holds changes to the variants of \"amp\"", &UnsavedEditsAtExit::VariantManager,
     &UnsavedEditsAtExit::VariantsStored, "A|B",
     RefusedWrite("INSERT", "QX_MG_AVnames"),
     "refused by the test"},
    {"Part Editor", "The Part Editor holds the value \"Other\" typed for \"Maker\" of the part type \"R10K\"",
     &UnsavedEditsAtExit::PartEditor, &UnsavedEditsAtExit::MakerStored, "Other",
     RefusedWrite("UPDATE", "QX_Attributes"),
     "refused by the test"},
    {"project window", "The project window holds 2 parts loaded from", &UnsavedEditsAtExit::ProjectWindow,
     &UnsavedEditsAtExit::VersionsStored, "amp:1",
     RefusedWrite("INSERT", "QX_MG_design_table"),
     "refused by the test"},
    {"Report Builder", "The Report Builder holds settings whose writes failed", &UnsavedEditsAtExit::ReportBuilder,
     &UnsavedEditsAtExit::DescriptionStored, "Quarterly",
     RefusedWrite("UPDATE", "QX_ReportNames"),
     "in function 'SetReportOption'."},
    {"PADS Fields", "The PADS Fields window holds the value \"X1\" typed for the field \"TESTF\"",
     &UnsavedEditsAtExit::Fields, &UnsavedEditsAtExit::FieldsStored, "Title=Amplifier|Revision=B|TESTF=X1",
     [](UnsavedEditsAtExit&, Form* form) { static_cast<frmPADSFields*>(form)->txbF_Change(QStringLiteral("Bad\"Name")); },
     "Error '5'"},
    {"Variant Settings", "The Variant Settings window holds what was typed into a box and is not stored: Cell margin \"45\"",
     &UnsavedEditsAtExit::VariantSettings, &UnsavedEditsAtExit::MarginStored, "45",
     RefusedWrite("UPDATE", "QX_Preferences"),
     "in function 'txbCellMargin_LostFocus'."},
    {"Linked Data", "The Linked Data window holds the registration of the table \"Stock\", not saved",
     &UnsavedEditsAtExit::LinkedData, &UnsavedEditsAtExit::LinkStored, "PN>Code",
     RefusedWrite("INSERT", "tblLinkedData"),
     "Failed to save the table \"Stock\". Nothing was saved."},
};

class ExitCase : public UnsavedEditsAtExit, public ::testing::WithParamInterface<std::tuple<int, Answer>> {};

TEST_P(ExitCase, TheAnswerDecidesWhatIsStoredAndWhetherTheProgramEnds)
{
    const WindowCase& c = kWindows[std::get<0>(GetParam())];
    const Answer answer = std::get<1>(GetParam());
    Form* window = (this->*c.open)();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(boxes.Pending(), 0);
    const QString edits = window->UnsavedEdits();
    EXPECT_TRUE(edits.contains(QLatin1String(c.says))) << edits.toStdString();
    const QString before = (this->*c.stored)();
    EXPECT_NE(before, QLatin1String(c.saved));
    // The window may be hidden (the Variant Manager behind the project window): Cancel shows it.
    window->Hide();
    EndTheCommand();

    const int shown = boxes.Count();
    switch (answer) {
    case Answer::Save: boxes.Expect(MsgAnswer::Yes, QLatin1String(c.says)); break;
    case Answer::Discard: boxes.Expect(MsgAnswer::No, QLatin1String(c.says)); break;
    case Answer::Cancel: boxes.Expect(MsgAnswer::Cancel, QLatin1String(c.says)); break;
    case Answer::SaveRefused:
        c.refuse(*this, window);
        boxes.Expect(MsgAnswer::Yes, QString());
        break;
    }
    // The Variant Manager's save goes through the project window, which asks before it rewrites the
    // version shown.
    if (qstrcmp(c.window, "Variant Manager") == 0 && (answer == Answer::Save || answer == Answer::SaveRefused))
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Project exists."));
    if (answer == Answer::SaveRefused)
        boxes.AnswerAll(MsgAnswer::OK);
    main->cmdExit_Click();

    ASSERT_GT(boxes.Count(), shown);
    const ShownBox& question = boxes.Shown().at(shown);
    EXPECT_EQ(question.title, QStringLiteral("Unsaved edits"));
    EXPECT_EQ(question.buttons, MsgButtons::SaveDiscardCancel);
    EXPECT_TRUE(question.text.endsWith(QStringLiteral("Save stores them, then the program ends. Discard ends the program "
                                                       "without them. Cancel keeps the program open with them.")))
        << question.text.toStdString();
    if (answer == Answer::SaveRefused) {
        QStringList later;
        for (int i = shown + 1; i < boxes.Count(); ++i)
            later << boxes.Shown().at(i).text;
        EXPECT_TRUE(later.join(u'\n').contains(QLatin1String(c.refusedBox))) << later.join(u'\n').toStdString();
    } else {
        EXPECT_EQ(boxes.Pending(), 0);
    }

    const bool ends = answer == Answer::Save || answer == Answer::Discard;
    EXPECT_EQ(registry->RunEnded(), ends);
    EXPECT_EQ((this->*c.stored)(), answer == Answer::Save ? QLatin1String(c.saved) : before);
    if (!ends) {
        // The program stays with the window, shown, and its edits.
        EXPECT_TRUE(window->IsLoaded());
        EXPECT_TRUE(window->Visible());
        EXPECT_TRUE(main->IsLoaded());
        EXPECT_FALSE(window->UnsavedEdits().isEmpty());
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, Answer>>& info)
{
    static const char* const answers[] = {"Save", "Discard", "Cancel", "SaveRefused"};
    QString name = QLatin1String(kWindows[std::get<0>(info.param)].window);
    name.remove(u' ');
    return (name + QLatin1Char('_') + QLatin1String(answers[int(std::get<1>(info.param))])).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindowAndAnswer, ExitCase,
                         ::testing::Combine(::testing::Range(0, int(std::size(kWindows))),
                                            ::testing::Values(Answer::Save, Answer::Discard, Answer::Cancel,
                                                              Answer::SaveRefused)),
                         CaseName);

// Several windows: each is asked in turn; Cancel at the second keeps the program and both
// windows' edits, and the next Exit asks about both again.
TEST_F(UnsavedEditsAtExit, CancelAtOneWindowKeepsEveryWindowAndTheNextExitAsksAgain)
{
    Form* settings = VariantSettings();
    Form* linked = LinkedData();
    boxes.Expect(MsgAnswer::No, QStringLiteral("Cell margin \"45\"")).Expect(MsgAnswer::Cancel, QStringLiteral("Stock"));
    main->cmdExit_Click();
    EXPECT_FALSE(registry->RunEnded());
    EXPECT_FALSE(settings->UnsavedEdits().isEmpty());
    EXPECT_FALSE(linked->UnsavedEdits().isEmpty());
    EndTheCommand();

    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Cell margin \"45\"")).Expect(MsgAnswer::No, QStringLiteral("Stock"));
    main->cmdExit_Click();
    EXPECT_TRUE(registry->RunEnded());
    EXPECT_EQ(MarginStored(), QStringLiteral("45"));
    EXPECT_EQ(LinkStored(), QString());
}

// The main window's close box asks as Exit does: Cancel keeps the program and the window with the
// edits, Yes stores them and the run ends.
TEST_F(UnsavedEditsAtExit, TheMainWindowsCloseBoxAsksAsExitDoes)
{
    MainView view(main);
    view.show();
    Form* settings = VariantSettings();
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Cell margin \"45\""));
    view.close();
    EXPECT_TRUE(view.isVisible());
    EXPECT_FALSE(registry->RunEnded());
    EXPECT_TRUE(settings->Visible());
    EndTheCommand();
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Cell margin \"45\""));
    view.close();
    EXPECT_EQ(MarginStored(), QStringLiteral("45"));
    EXPECT_TRUE(registry->RunEnded());
}

// A window whose close ends the run (Variant Settings opened with no caller) asks about the other
// windows first: Cancel keeps the program, the back end connected and the Variant Manager's
// variant; its own typed box is stored by its Close.
TEST_F(UnsavedEditsAtExit, AWindowThatEndsTheRunAsksAboutTheOthersFirst)
{
    Form* vm = VariantManager();
    auto* settings = static_cast<frmVariantSettings*>(VariantSettings());
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("The Variant Manager holds"));
    settings->cmdClose_Click();
    EXPECT_EQ(MarginStored(), QStringLiteral("45"));
    EXPECT_FALSE(settings->IsLoaded());
    EXPECT_FALSE(registry->RunEnded());
    EXPECT_TRUE(vm->Visible());
    EXPECT_TRUE(adoConn().isOpen()) << "the back end stays connected";
    EXPECT_FALSE(vm->UnsavedEdits().isEmpty());
}

// A command-line run ends when the Variant Manager it opened is closed: its variant not stored is
// asked about first, and Cancel keeps the run and the window.
TEST_F(UnsavedEditsAtExit, TheEndOfACommandLineRunAsksFirst)
{
    auto* vm = static_cast<frmVariantManager*>(VariantManager());
    CurrentRun().blnCmdLineRun = true;
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("the variant \"B\" added"));
    vm->cmdClose_Click();
    EXPECT_FALSE(registry->RunEnded());
    EXPECT_TRUE(vm->IsLoaded());
    EXPECT_TRUE(vm->Visible());
    EndTheCommand();
    boxes.Expect(MsgAnswer::No, QStringLiteral("the variant \"B\" added"));
    vm->cmdClose_Click();
    EXPECT_TRUE(registry->RunEnded());
    EXPECT_EQ(VariantsStored(), QStringLiteral("A"));
    CurrentRun().blnCmdLineRun = false;
}

// A window's own close that unloads it asks about its edits alone, in the window's words.
TEST_F(UnsavedEditsAtExit, AWindowsOwnCloseAsksAboutItsEditsAlone)
{
    auto* vm = static_cast<frmVariantManager*>(VariantManager());
    Form* settings = VariantSettings();
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("The Variant Manager holds"));
    vm->mnuClose_Click();
    EXPECT_TRUE(vm->IsLoaded());
    EXPECT_TRUE(vm->Visible());
    const ShownBox& question = boxes.Last();
    EXPECT_TRUE(question.text.endsWith(QStringLiteral("Save stores them, then the window closes. Discard closes the "
                                                       "window without them. Cancel keeps the window open with them.")));
    EndTheCommand();
    boxes.Expect(MsgAnswer::No, QStringLiteral("The Variant Manager holds"));
    vm->mnuClose_Click();
    EXPECT_FALSE(vm->IsLoaded());
    EXPECT_TRUE(settings->IsLoaded()) << "the other window is not asked about and stays";
    EXPECT_EQ(VariantsStored(), QStringLiteral("A"));
}

} // namespace
} // namespace korvane::test
