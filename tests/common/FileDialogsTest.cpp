/*
 * Checks the file and folder dialog helpers without showing a dialog. Each test queues answers in
 * a ScriptedFileDialogs, calls a helper, then compares the result and the title, folder and
 * filters that the dialog was given. Several picked files travel as one string with NUL
 * separators: the folder first, then the names. SplitFileDlgResult turns such a string into a
 * list, and ParseFileFilter does similar work for filter strings.
 */
#include "common/FileDialogs.h"

#include "support/ScriptedUiServices.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::FileDialogKind;
using test::ScriptedFileDialogs;

// Separates the parts of a dialog answer; two in a row end it.
const QChar NUL(0);

TEST(FileDialogs, BrowseForFolderAsksWithItsTitleAndStartFolder)
{
    ScriptedFileDialogs dialogs;
    // Answers are queued per kind of dialog and used in the order given; std::nullopt plays a
    // cancelled dialog.
    dialogs.Expect(FileDialogKind::Folder, QStringLiteral("/data/libs"));
    EXPECT_EQ(BrowseForFolder(QStringLiteral("/data"), dialogs), QStringLiteral("/data/libs"));
    EXPECT_EQ(dialogs.Last().title, QStringLiteral("Please select folder..."));
    EXPECT_EQ(dialogs.Last().folder, QStringLiteral("/data"));

    // No start folder: nothing preselected, the choice still comes back; cancel gives "".
    dialogs.Expect(FileDialogKind::Folder, QStringLiteral("/x")).Expect(FileDialogKind::Folder, std::nullopt);
    EXPECT_EQ(BrowseForFolder(QString(), dialogs), QStringLiteral("/x"));
    EXPECT_TRUE(dialogs.Last().folder.isEmpty());
    EXPECT_EQ(BrowseForFolder(QStringLiteral("/data"), dialogs), QString());
}

TEST(FileDialogs, SelectFolderDlgPreselectsNothing)
{
    ScriptedFileDialogs dialogs;
    dialogs.Expect(FileDialogKind::Folder, QStringLiteral("/root/designs"))
        .Expect(FileDialogKind::Folder, std::nullopt);
    // The caller supplies the title here, whereas BrowseForFolder brings its own.
    EXPECT_EQ(SelectFolderDlg(dialogs, QStringLiteral("Please browse to select root folder...")),
              QStringLiteral("/root/designs"));
    EXPECT_EQ(dialogs.Last().title, QStringLiteral("Please browse to select root folder..."));
    EXPECT_TRUE(dialogs.Last().folder.isEmpty());
    EXPECT_EQ(SelectFolderDlg(dialogs, QStringLiteral("t")), QString());
}

TEST(FileDialogs, GetOpenFileNameDlgSingleReturnsTrimmedPathEvenForANewName)
{
    ScriptedFileDialogs dialogs;
    // The spaces around the path are deliberate: the helper has to trim them. The file need not
    // exist, since the user may type the name of a database still to be created.
    dialogs.Expect(FileDialogKind::Open, QStringLiteral("  /db/new.mdb "));
    bool cancelled = false;
    const QString path = GetOpenFileNameDlg(QStringLiteral("/db"),
                                            QStringLiteral("Please browse and select the back end database or type "
                                                           "a new database name."),
                                            DlgFilter(QStringLiteral("Databases (*.mdb)"), QStringLiteral("*.mdb")),
                                            dialogs, false, cancelled);
    EXPECT_EQ(path, QStringLiteral("/db/new.mdb"));
    EXPECT_FALSE(cancelled);
    const test::FileDialogCall& call = dialogs.Last();
    EXPECT_EQ(call.folder, QStringLiteral("/db"));
    EXPECT_FALSE(call.multiSelect);
    ASSERT_EQ(call.filters.size(), 1);
    // The description and the pattern must reach the dialog as separate fields, not as the joined
    // string that DlgFilter returns.
    EXPECT_EQ(call.filters[0], (FileFilter{QStringLiteral("Databases (*.mdb)"), QStringLiteral("*.mdb")}));
}

TEST(FileDialogs, GetOpenFileNameDlgCancelSetsTheFlagAndNeverClearsIt)
{
    ScriptedFileDialogs dialogs;
    dialogs.Expect(FileDialogKind::Open, std::nullopt).ExpectOpen({QStringLiteral("/a/b.xls")});
    // The flag is only ever set by the helper, so a caller that reuses one variable for several
    // dialogs has to reset it itself.
    bool cancelled = false;
    EXPECT_EQ(GetOpenFileNameDlg(QString(), QStringLiteral("t"), QString(), dialogs, false, cancelled), QString());
    EXPECT_TRUE(cancelled);
    // A later successful pick leaves the caller's flag alone.
    EXPECT_EQ(GetOpenFileNameDlg(QString(), QStringLiteral("t"), QString(), dialogs, false, cancelled),
              QStringLiteral("/a/b.xls"));
    // Still true from the first call, although the second returned a path. The flag alone does not
    // say that the latest dialog was cancelled.
    EXPECT_TRUE(cancelled);
}

TEST(FileDialogs, GetOpenFileNameDlgMultiReturnsTheWholeAnswer)
{
    ScriptedFileDialogs dialogs;
    dialogs.ExpectOpen({QStringLiteral("/F/a"), QStringLiteral("/F/b")});
    bool cancelled = false;
    // With multi-select the raw answer comes back unsplit: /F, a and b, each followed by NUL, and
    // one more NUL as the end mark.
    EXPECT_EQ(GetOpenFileNameDlg(QString(), QString(), QString(), dialogs, true, cancelled),
              QStringLiteral("/F") + NUL + QStringLiteral("a") + NUL + QStringLiteral("b") + NUL + NUL);
}

TEST(FileDialogs, GetOpenFileNamesDlgAnswerForms)
{
    ScriptedFileDialogs dialogs;
    dialogs.ExpectOpen({QStringLiteral("/F/a"), QStringLiteral("/F/b"), QStringLiteral("/F/c")})
        .ExpectOpen({QStringLiteral("/F/a")})
        .Expect(FileDialogKind::Open, std::nullopt)
        .Expect(FileDialogKind::Open, QStringLiteral(" /F/lib.pt9 "));
    const QString filter = DlgFilter(QStringLiteral("Files (*.*)"), QStringLiteral("*.*"));
    // Three files from one folder give four entries: the folder, then the bare names. Callers must
    // join them to get full paths.
    EXPECT_EQ(GetOpenFileNamesDlg(QStringLiteral("/home"), QStringLiteral("Select file..."), filter, dialogs, true),
              (QStringList{QStringLiteral("/F"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
    EXPECT_TRUE(dialogs.Last().multiSelect);
    // A single pick in a multi-select dialog gives one full path and no separate folder entry, so
    // the size of the list tells the two forms apart.
    EXPECT_EQ(GetOpenFileNamesDlg(QString(), QString(), filter, dialogs, true), QStringList{QStringLiteral("/F/a")});
    EXPECT_TRUE(GetOpenFileNamesDlg(QString(), QString(), filter, dialogs, true).isEmpty());
    // Without multi-select the one path is trimmed and returned as a list of one.
    EXPECT_EQ(GetOpenFileNamesDlg(QString(), QString(), filter, dialogs, false),
              QStringList{QStringLiteral("/F/lib.pt9")});
}

TEST(FileDialogs, SplitFileDlgResultRules)
{
    // Rules for odd answers. In F, a, empty, b the empty part ends the list, so b is dropped; a
    // leading NUL therefore gives no entries. A first part that is exactly 0x27 0x01 or 0x1D 0x01
    // gives an empty list even when more parts follow, but one extra character makes it an
    // ordinary name.
    const struct {
        QString answer;
        QStringList expected;
    } cases[] = {
        {QString(), {}},
        {QStringLiteral("/F/a"), {QStringLiteral("/F/a")}},
        {QStringLiteral("F") + NUL + QStringLiteral("a") + NUL + NUL + QStringLiteral("b"),
         {QStringLiteral("F"), QStringLiteral("a")}},
        {NUL + QStringLiteral("F") + NUL + QStringLiteral("a"), {}},
        {QString(QChar(0x27)) + QChar(0x01) + NUL + QStringLiteral("x"), {}},
        {QString(QChar(0x1D)) + QChar(0x01), {}},
        // Only the exact two-character forms are the size indication.
        {QString(QChar(0x27)) + QChar(0x01) + QStringLiteral("x"), {QString(QChar(0x27)) + QChar(0x01) + "x"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SplitFileDlgResult(c.answer), c.expected) << c.answer.toStdString();
}

TEST(FileDialogs, ParseFileFilterTakesNulAndBarForms)
{
    // The extra NUL at the end must not produce a second, empty filter, and the double space in
    // the description has to survive.
    const QList<FileFilter> nulForm =
        ParseFileFilter(DlgFilter(QStringLiteral("Excel  files (*.xls)"), QStringLiteral("*.xls")) + QChar(0));
    ASSERT_EQ(nulForm.size(), 1);
    EXPECT_EQ(nulForm[0].description, QStringLiteral("Excel  files (*.xls)"));
    // The same two fields separated by bars; the closing bar adds no further filter either.
    const QList<FileFilter> barForm = ParseFileFilter(QStringLiteral("Parttype ascii files (*.p)|*.p|"));
    ASSERT_EQ(barForm.size(), 1);
    EXPECT_EQ(barForm[0].pattern, QStringLiteral("*.p"));
    EXPECT_TRUE(ParseFileFilter(QString()).isEmpty());
}

} // namespace
} // namespace korvane
