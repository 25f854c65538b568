// A box names what the user chose, never a working file of the program: the rule every box, input
// box and dialog is held to as it opens, and the texts in which a working file is named because
// it is what the user must act on.

#include "common/Folders.h"
#include "common/MessageBox.h"

#include "support/ScriptedMessageBox.h"
#include "support/ScriptedUiServices.h"
#include "support/WorkingFileBreaches.h"

#include <QDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Builds a path and creates no file; the checks under test work on text alone.
QString Temp(const QString& name) { return QDir(GetTempFolder()).filePath(name); }

// WorkingFileNamedIn returns the working file that a text gives away, or empty text when there is
// none. A file known by its name comes back as the bare name even when the text holds its full
// path, while another file of the temporary folder comes back as the path exactly as written,
// backslashes included.
TEST(WorkingFileBoxText, FindsTheProgramsWorkingFilesOutsideTheListedTexts)
{
    struct Case {
        const char* what;
        QString text;
        QString named;  // "" for a text that names none
    };
    // A working name is told by its name, any other file of the temporary folder by its path.
    const QString logicExport = Temp(QStringLiteral("$$$korvanetmp.txt"));
    // The rows with an empty result guard against false alarms. A kept name such as $$$report.txt
    // is passed over, but the search goes on and finds $$$dxptype.p behind it. The temporary
    // folder must match as a whole folder, so the same path with "-old" added is outside it. A
    // listed text excuses the file it holds, not a second one beside it or a name on another line.
    const Case cases[] = {
        {"a code-page refusal of the Logic export", QStringLiteral("The text of \"%1\" is in code page windows-1250 "
                                                                   "(named in its header).").arg(logicExport),
         QStringLiteral("$$$korvanetmp.txt")},
        {"a library problem naming the part-type export and its line",
         QStringLiteral("Line 12 of $$$korvanetmp.p: no part type.\nRecommendation: ..."), QStringLiteral("$$$korvanetmp.p")},
        {"a working file outside the temporary folder", QStringLiteral("Could not read '/pads/default/$$$tmp_parts$$$.p'"),
         QStringLiteral("$$$tmp_parts$$$.p")},
        {"a macro of the program", QStringLiteral("Macro $$var3.mcr failed."), QStringLiteral("$$var3.mcr")},
        {"another file of the temporary folder", QStringLiteral("Cannot run \"%1\".").arg(Temp(QStringLiteral("OpenDE1.mcr"))),
         Temp(QStringLiteral("OpenDE1.mcr"))},
        {"the temporary folder written with backslashes",
         QStringLiteral("File %1 missing").arg(QString(Temp(QStringLiteral("x.asc"))).replace(u'/', u'\\')),
         QString(Temp(QStringLiteral("x.asc"))).replace(u'/', u'\\')},
        {"the user's design", QStringLiteral("The text of \"/home/u/designs/czech.sch\" is in code page windows-1250."), {}},
        {"a map the migration keeps for the user",
         QStringLiteral("Error 13 when reading '/proj/DXlibs/$$$decalstbl.txt', row 3"), {}},
        {"a kept file beside a working one", QStringLiteral("$$$report.txt and $$$dxptype.p"), QStringLiteral("$$$dxptype.p")},
        {"a sheet of the design named $$$NONE", QStringLiteral("Sheet $$$NONE has no parts."), {}},
        {"a price in dollars", QStringLiteral("Costs 5$$ more."), {}},
        {"a folder beside the temporary one", QStringLiteral("Saved to %1-old/report.txt").arg(GetTempFolder()), {}},
        {"a busy ECO file, listed",
         QStringLiteral("Temporary ECO file '%1' is busy. Please check and retry.").arg(Temp(QStringLiteral("$$$korvanetmp.eco"))),
         {}},
        {"a busy export, listed, with a line of its own after it",
         QStringLiteral("Could not remove temp file'%1'.\r\n").arg(Temp(QStringLiteral("$$$korvanetmp.asc"))), {}},
        {"a busy Aton export, listed", QStringLiteral("Cannot access temp file '%1'. Please check and retry.")
                                           .arg(Temp(QStringLiteral("$$$QX_PtypeExport.p"))),
         {}},
        {"a listed text does not cover a name on another line",
         QStringLiteral("Temp file '/x/a' busy.\n%1' busy. Please check and retry.").arg(Temp(QStringLiteral("$$$qx.xml"))),
         QStringLiteral("$$$qx.xml")},
        {"a listed text beside a working file it does not hold",
         QStringLiteral("Temp file '%1' busy. Please check and retry. Read $$$korvanetmp.d first.")
             .arg(Temp(QStringLiteral("$$$korvanetmp.asc"))),
         QStringLiteral("$$$korvanetmp.d")},
    };
    // The row's description is printed on failure, since all rows share one expectation.
    for (const Case& c : cases)
        EXPECT_EQ(WorkingFileNamedIn(c.text), c.named) << c.what;
}

// Opens four boxes that each name the same export: in a message, in a title, in an input prompt
// and in a folder picker's caption. Each must leave one breach, in the order of opening.
TEST(WorkingFileBoxText, EveryKindOfBoxIsCheckedAsItOpens)
{
    const QString exportFile = Temp(QStringLiteral("$$$korvanetmp.p"));
    // Must exist before the first box opens, because the check is made at that moment.
    test::WorkingFileBreaches breaches;
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    MsgBox(QStringLiteral("Problem with \"%1\".").arg(exportFile));
    // The message itself is harmless here; the file stands in the title, which is checked too and
    // marked as such in the breach.
    MsgBox(QStringLiteral("Library \"lib1\" not loaded."), MsgButtons::OK, exportFile);
    test::ScriptedInputBox input;
    input.Expect(QStringLiteral("x"));
    input.InputBox(QStringLiteral("Name for %1?").arg(exportFile), QString(), QString());
    test::ScriptedFileDialogs dialogs;
    // The picker is told to return no folder. The check does not depend on the answer, so the
    // breach is still recorded.
    dialogs.Expect(test::FileDialogKind::Folder, std::nullopt);
    dialogs.PickFolder(QStringLiteral("Where to put $$$korvanetmp.p?"), QString());
    // An assertion that stops the test, because the at() calls below need all four entries.
    ASSERT_EQ(breaches.Texts().size(), 4) << breaches.Texts().join(u'\n').toStdString();
    EXPECT_TRUE(breaches.Texts().at(0).startsWith(QStringLiteral("The box \"Problem with")));
    EXPECT_TRUE(breaches.Texts().at(1).contains(QStringLiteral("(its title)")));
    EXPECT_TRUE(breaches.Texts().at(2).startsWith(QStringLiteral("The input box")));
    EXPECT_TRUE(breaches.Texts().at(3).startsWith(QStringLiteral("The folder picker")));
    for (const QString& breach : breaches.Texts())
        EXPECT_TRUE(breach.contains(QStringLiteral("$$$korvanetmp.p"))) << breach.toStdString();
}

// A box kept to be shown later is checked when it is shown, once; a box nobody sees (hushed, or
// with no service) is not a box shown.
class HoldingBoxes : public IMessageBox {
public:
    // Shows nothing and answers at once with the default of the given buttons, so the caller can
    // go on.
    MsgAnswer Show(const QString&, const QString&, MsgButtons buttons, MsgIcon) override { return DefaultAnswer(buttons); }
    // Tells the caller that the text will be shown at a later time, which puts off the check.
    bool ShowsLater() const override { return true; }
};

// The same text goes first to a service that holds it, which records nothing, and then to one that
// shows it, which records one breach. Checking at both moments would count a held box twice.
TEST(WorkingFileBoxText, AHeldBoxIsCheckedWhenItIsShown)
{
    test::WorkingFileBreaches breaches;
    HoldingBoxes held;
    MsgBoxThrough(&held, QStringLiteral("Problem with $$$korvanetmp.p"));
    EXPECT_TRUE(breaches.Texts().isEmpty());
    test::ScriptedMessageBox shown;
    shown.Expect(MsgAnswer::OK);
    MsgBox(QStringLiteral("Problem with $$$korvanetmp.p"));
    EXPECT_EQ(breaches.Texts().size(), 1);
}

// Walks the program's own list, so an entry added there is covered without a change here. Each
// entry is rebuilt as the words before the file, the file, and the words after it.
TEST(WorkingFileBoxText, EachListedTextNamesItsFileOnItsOwnLine)
{
    const QString file = Temp(QStringLiteral("$$$korvanetmp.asc"));
    for (const WorkingFileBoxText& listed : WorkingFileBoxTexts()) {
        const QString text = listed.before + file + listed.after;
        EXPECT_EQ(WorkingFileNamedIn(text), QString()) << text.toStdString();
        // Another working file on the next line is named all the same.
        const QString more = text + QStringLiteral("\r\nRead $$$korvanetmp.d as well.");
        // The second file ends in .d and the listed one in .asc, so the result shows which of the
        // two was found. The exemption must end at the line break.
        EXPECT_EQ(WorkingFileNamedIn(more), QStringLiteral("$$$korvanetmp.d")) << more.toStdString();
    }
}

TEST(WorkingFileBoxText, AReadersWordsNameTheUsersFileInPlaceOfTheExport)
{
    const QString exportFile = Temp(QStringLiteral("$$$korvanetmp.txt"));
    const QString said = QStringLiteral("File: %1, line 12").arg(exportFile);
    EXPECT_EQ(InPlaceOfWorkingFile(said, exportFile, QStringLiteral("/designs/amp v2.sch")),
              QStringLiteral("File: /designs/amp v2.sch (its ASCII export), line 12"));
    EXPECT_EQ(InPlaceOfWorkingFile(said, exportFile, QString()), said);
}

} // namespace
} // namespace korvane
