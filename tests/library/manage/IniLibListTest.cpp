// The PADS INI library list and logic families as library management reads them, and the back
// end's copy of the list.

#include "library/manage/IniLibList.h"

#include "LibManageTestSupport.h"

#include "common/RunState.h"
#include "common/TextFiles.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QFileInfo>

namespace korvane {
namespace {

using test::At;

QString Fixture(const char* name) { return test::FixturePath(QStringLiteral("library/manage/") + QLatin1String(name)); }


// Each test gets its own empty temporary directory, removed with the fixture object. Tests that
// need real library files create them there, so nothing carries over on disk from one test to the
// next.
class IniLibListTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // The readers put this extension behind "pt" for part types and "pd" for decals. The files
    // made below and the names expected in the notices, such as "gone.pt9", therefore all depend
    // on the 9.
    void SetUp() override { CurrentRun().strLibExtension = QStringLiteral("9"); }
    // The trailing slash is needed: a library's path is its folder and its name joined with
    // nothing between them.
    QString folder() const { return dir.path() + QLatin1Char('/'); }
    void MakeLibFile(const QString& name, const QString& ext, const QDateTime& when) const
    {
        const QString file = folder() + name + ext;
        test::WriteBytes(file, "*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\n*END*\r\n");
        // The time is set after the bytes are written, since writing would move it to the present
        // and the exact dates expected would not match.
        test::SetModified(file, when);
    }
    QString Row(int n, const QString& name) const
    {
        // Row(1, "con") gives Lib1="con" "<dir>/" YYY. The name and folder go in through one arg
        // call, so a percent sign in the name is not taken for a place marker.
        return QStringLiteral("Lib%1=\"%2\" \"%3\" YYY").arg(n).arg(name, folder());
    }
};

// The fixture's libraries lie on drive paths that must not exist where the test runs: the notice
// is expected to list all three, and every record to have a null date. A missing file does not
// remove its library from the list.
TEST_F(IniLibListTest, FixtureListGivesItsLibrariesInOrderWithTheirSynchronizeValue)
{
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Warning! Following library files were not found:"));
    // Both start at values the fixture does not give, so true and 3 can only come from the reader.
    bool synFound = false;
    int synValue = -1;
    const QList<LibraryRec> recs =
        GetLibPFrINI(ReadFileToArray(Fixture("powerlogic.ini"), QStringLiteral("test")), QStringLiteral("test"), true,
                     false, synFound, synValue);
    ASSERT_EQ(recs.size(), 3) << "the Empty filename row is skipped without a gap";
    EXPECT_EQ(recs[0].LibPath, QStringLiteral("C:\\Libs\\common"));
    EXPECT_EQ(recs[1].LibName, QStringLiteral("my lib"));
    EXPECT_EQ(recs[1].Folder, QStringLiteral("D:\\PADS Libs\\"));
    EXPECT_EQ(recs[2].LibPath, QStringLiteral("C:\\Libs\\misc"));
    EXPECT_TRUE(synFound);
    EXPECT_EQ(synValue, 3);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Warning! Following library files were not found:\r\n"
                                                "C:\\Libs\\common.pt9\r\nD:\\PADS Libs\\my lib.pt9\r\nC:\\Libs\\misc.pt9"));
    for (const LibraryRec& r : recs)
        EXPECT_TRUE(r.FileDate.isNull());
}

// "con" and "CON" must be two different files, so this test needs a file system that tells case
// apart. Elsewhere the second would overwrite the first, and the time ending in second 5 would be
// lost.
TEST_F(IniLibListTest, FileDatesFollowTheKindAndTheConWarningKeepsTheRecord)
{
    MakeLibFile(QStringLiteral("con"), QStringLiteral(".pt9"), At(2024, 1, 2, 3, 4, 5));
    MakeLibFile(QStringLiteral("CON"), QStringLiteral(".pt9"), At(2024, 1, 2, 3, 4, 6));
    // The decal file is dated a month after the part type file of the same name, so a date read
    // from the wrong kind shows.
    MakeLibFile(QStringLiteral("CON"), QStringLiteral(".pd9"), At(2024, 2, 2, 3, 4, 6));
    const QString ini = dir.filePath(QStringLiteral("powerlogic.ini"));
    const QStringList lines{"[General]", "[Library_List]", Row(1, "con"), Row(2, "CON"), Row(3, "gone"), "SYN=1",
                            "Synchronize=4"};
    WriteArrayToFile(lines, ini);

    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    bool synFound = false;
    int synValue = 0;
    const QList<LibFileRec> parts = ReadLibListFrIni(ini, true, false, synFound, synValue);
    ASSERT_EQ(parts.size(), 3);
    EXPECT_EQ(parts[0].PathOrStatus, folder() + QStringLiteral("con"));
    EXPECT_EQ(parts[0].TimeStamp, At(2024, 1, 2, 3, 4, 5));
    EXPECT_EQ(parts[1].TimeStamp, At(2024, 1, 2, 3, 4, 6));
    // Reading part types alone leaves the second date null, although CON.pd9 exists.
    EXPECT_TRUE(parts[1].SecondDate.isNull());
    EXPECT_TRUE(parts[2].TimeStamp.isNull());
    EXPECT_EQ(synValue, 4) << "the last SYN row wins";
    ASSERT_EQ(boxes.Count(), 2) << "one warning, for \"con\" only, and the library without files";
    EXPECT_EQ(boxes.Shown()[0].text, QStringLiteral("Warning! Library name 'con' is a reserved name. Please use another "
                                                    "name.\r\nUnexpected errors migh occur."));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Warning! Following library files were not found:\r\n") + folder() +
                                     QStringLiteral("gone.pt9"));

    // The decal files: "con" holds part types only and lacks none; "gone" is the same library
    // missing as before, so no second notice names it.
    const QList<LibFileRec> decals = ReadLibListFrIni(ini, false, true, synFound, synValue);
    ASSERT_EQ(decals.size(), 3);
    // A library without a decal file keeps its place in the list with a null date, so the
    // positions match those of the part type reading.
    EXPECT_TRUE(decals[0].TimeStamp.isNull());
    EXPECT_EQ(decals[1].TimeStamp, At(2024, 2, 2, 3, 4, 6));
    ASSERT_EQ(boxes.Count(), 3) << "the con warning again, and no notice";
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Warning! Library name 'con'")));

    // Lost in another library too: one notice, naming the files of the kind asked for.
    QFile::remove(folder() + QStringLiteral("CON.pd9"));
    // Both kinds have to go. With CON.pt9 left, the library would hold part types only, as "con"
    // does, and would not be reported as missing.
    QFile::remove(folder() + QStringLiteral("CON.pt9"));
    ReadLibListFrIni(ini, false, true, synFound, synValue);
    // The three boxes so far, the con warning once more, and a new notice because the set of
    // missing libraries has grown. That notice names "gone" again, not just the newcomer.
    ASSERT_EQ(boxes.Count(), 5);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Warning! Following library files were not found:\r\n") + folder() +
                                     QStringLiteral("CON.pd9\r\n") + folder() + QStringLiteral("gone.pd9"));
}

// The two outputs change only when a synchronize row is read, so a caller's own default, here 9,
// survives a missing file or an empty block. A block with that row and no libraries still sets
// them.
TEST_F(IniLibListTest, AMissingFileOrBlockGivesNothingAndKeepsTheSynchronizeValue)
{
    bool synFound = false;
    int synValue = 9;
    EXPECT_TRUE(ReadLibListFrIni(dir.filePath(QStringLiteral("none.ini")), true, false, synFound, synValue).isEmpty());
    EXPECT_TRUE(GetLibPFrINI({"[General]", "[Library_List]"}, QString(), true, false, synFound, synValue).isEmpty());
    EXPECT_FALSE(synFound);
    EXPECT_EQ(synValue, 9);
    EXPECT_TRUE(GetLibPFrINI({"[Library_List]", "Synchronize=2", ""}, QString(), true, false, synFound, synValue).isEmpty());
    EXPECT_TRUE(synFound);
    EXPECT_EQ(synValue, 2);
}

// No blank line or further section closes the block here, and the row for "b" must still be taken.
// Both files exist, so no notice is due.
TEST_F(IniLibListTest, ABlockEndingTheFileKeepsItsLastLibrary)
{
    MakeLibFile(QStringLiteral("a"), QStringLiteral(".pt9"), At(2024, 1, 1, 0, 0, 0));
    MakeLibFile(QStringLiteral("b"), QStringLiteral(".pt9"), At(2024, 1, 1, 0, 0, 0));
    bool synFound = false;
    int synValue = 0;
    const QList<LibraryRec> recs =
        GetLibPFrINI({"[Library_List]", Row(1, "a"), Row(2, "b")}, QString(), true, false, synFound, synValue);
    ASSERT_EQ(recs.size(), 2);
    EXPECT_EQ(recs[1].LibName, QStringLiteral("b"));
}

// Families are returned only if the header stands after the first line and a macros line, in
// either case, follows with at least one more line behind it. In the first case the header is at
// index 1 and [MACROS] at index 5; of the three rows between, the blank one is dropped, leaving
// two.
TEST(IniLogicFamilies, TheBlockBetweenLogicFamilyAndMacros)
{
    const struct {
        const char* what;
        QStringList lines;
        QStringList families;
    } cases[] = {
        {"fixture form", {"[General]", "[Logic_Family_List]", "CAP=C", "", "RES=R", "[MACROS]", "x", "[Options]"}, {"CAP=C", "RES=R"}},
        {"macros right after", {"[General]", "[Logic_Family_List]", "[macros]", "x"}, {}},
        {"no macros", {"[General]", "[Logic_Family_List]", "CAP=C", "RES=R"}, {}},
        {"the first line is not examined", {"[Logic_Family_List]", "CAP=C", "[macros]", "x"}, {}},
        {"macros on the last line", {"[General]", "[Logic_Family_List]", "CAP=C", "[macros]"}, {}},
        {"empty", {}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickLFFrStr(c.lines, QString()), c.families) << c.what;
}

TEST(IniLogicFamilies, FixtureFamiliesAndLibDirFromLinesTheListReaderLeftAlone)
{
    const QStringList lines = ReadFileToArray(Fixture("powerlogic.ini"), QStringLiteral("test"));
    // The same lines go to the list reader and then to the family reader, so a change made by the
    // first would spoil the second. This copy is what shows there was none.
    const QStringList before = lines;
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    bool synFound = false;
    int synValue = 0;
    GetLibPFrINI(lines, QString(), true, false, synFound, synValue);
    EXPECT_EQ(lines, before);
    QString libDir;
    EXPECT_EQ(GetLogFamFrINI(lines, QStringLiteral("test"), libDir), (QStringList{"CAP=C  CAP", "RES=R  RES", "TTL=U  TTL"}));
    EXPECT_EQ(libDir, QStringLiteral("C:\\PADS\\Libs"));
}

TEST(IniLibListDb, TheBackEndCopyBecomesRecordsOrFalseWhenThereIsNone)
{
    test::TempBackend backend;
    // The list starts with a record in it, so finding it empty afterwards proves that the reader
    // clears it even when it returns false.
    QList<LibraryRec> recs{LibraryRec{QStringLiteral("x"), {}, QStringLiteral("x"), {}, {}, false, false, 0}};
    EXPECT_FALSE(ReadLibPathfrDB(recs));
    EXPECT_TRUE(recs.isEmpty());

    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO QX_Preferences (Setting, Value, MOrder) VALUES ('librarypaths', 'C:\\Libs\\common', 1), "
        "('librarypaths', '/srv/libs/misc', 2), ('librarypaths', 'bare', 3);")));
    ASSERT_TRUE(ReadLibPathfrDB(recs));
    ASSERT_EQ(recs.size(), 3);
    EXPECT_EQ(recs[0].LibName, QStringLiteral("common"));
    EXPECT_EQ(recs[0].Folder, QStringLiteral("C:\\Libs\\"));
    EXPECT_EQ(recs[0].LibPath, QStringLiteral("C:\\Libs\\common"));
    EXPECT_EQ(recs[0].NameKey, QStringLiteral("common"));
    EXPECT_TRUE(recs[0].FileDate.isNull());
    EXPECT_EQ(recs[1].Folder, QStringLiteral("/srv/libs/"));
    EXPECT_EQ(recs[1].LibName, QStringLiteral("misc"));
    EXPECT_EQ(recs[2].LibName, QStringLiteral("bare"));
    EXPECT_EQ(recs[2].Folder, QString());

    // With the table renamed the query itself fails. The result is false and an empty list, as
    // with no rows, but here an error box tells the two apart.
    ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE QX_Preferences RENAME TO QX_Preferences_gone")));
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error in function ReadLibPathfrDB"));
    // A copy is passed because the failed read empties its list, and the checks below still need
    // the records in recs.
    QList<LibraryRec> failed = recs;
    EXPECT_FALSE(ReadLibPathfrDB(failed));
    EXPECT_TRUE(failed.isEmpty());
    EXPECT_EQ(boxes.Pending(), 0);

    EXPECT_TRUE(IsLibPathInList(recs[0], {"/x", "C:\\Libs\\common"}));
    // The whole path is compared with case, so the same path in lower case does not match.
    EXPECT_FALSE(IsLibPathInList(recs[0], {"c:\\libs\\common"}));
    EXPECT_FALSE(IsLibPathInList(recs[0], {}));
    QList<LibraryRec> list;
    // Records are added in the reverse of their order in recs, which shows that appending keeps
    // the order of the calls and does not sort.
    AppendLibraryRec(recs[1], list);
    AppendLibraryRec(recs[0], list);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].LibPath, recs[0].LibPath);
}

} // namespace
} // namespace korvane
