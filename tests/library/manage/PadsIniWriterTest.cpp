// Writing the library search list and the logic families into powerlogic.ini and powerpcb.ini.

#include "library/manage/PadsIniWriter.h"

#include "library/manage/IniLibList.h"
#include "pads/sim/SimLibraryStore.h"

#include "common/RunState.h"
#include "common/TextFiles.h"
#include "support/FakePadsSession.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Runs SaveToInis against real INI files in a temporary folder and compares their bytes before and
// after. A test usually reads an IniWriteSource from powerlogic.ini or fills one by hand, saves
// it, then checks the result, the boxes shown and both files. The steps of a save, such as finding
// the marks, making the rows and rebuilding the lines, are also called directly. A fake session
// decides which PADS programs seem to run, and that decides which folder's files are written. The
// two files are treated as a pair: a refusal or a cancel must leave both as they were.
QByteArray CrLf(const QStringList& lines)
{
    QByteArray out;
    for (const QString& l : lines)
        out += l.toLatin1() + "\r\n";
    return out;
}

// Sets just the folder and the name, which is what a "LibN=" row is made from.
LibraryRec Lib(const char* folder, const char* name)
{
    LibraryRec r;
    r.Folder = QString::fromLatin1(folder);
    r.LibName = QString::fromLatin1(name);
    return r;
}

// GoogleTest builds a new fixture for each test, so each one starts with its own folder, its own
// copies of both INI files and an empty record of boxes.
class PadsIniWriterTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    test::FakePadsSession pads; // nothing runs unless a test says so
    test::ScriptedMessageBox boxes;
    QString logicIni, pcbIni;

    void SetUp() override
    {
        CurrentRun().strLibExtension = QStringLiteral("9");
        boxes.AnswerAll(MsgAnswer::OK);
        logicIni = dir.filePath(QStringLiteral("powerlogic.ini"));
        pcbIni = dir.filePath(QStringLiteral("powerpcb.ini"));
        // The tests overwrite, damage and delete these files, so they work on copies and the
        // fixtures stay unchanged.
        for (const char* name : {"powerlogic.ini", "powerpcb.ini"})
            test::WriteBytes(dir.filePath(QLatin1String(name)),
                             test::ReadBytes(test::FixturePath(QStringLiteral("library/manage/") + QLatin1String(name))));
    }

    // The window's state as read from powerlogic.ini.
    IniWriteSource SourceFromIni() const
    {
        // Reads the file as it is at the time of the call, so a test that damages powerlogic.ini
        // must call this first. GetLibPFrINI fills the two Synchronize fields through its last
        // arguments. IniFilePath names the Logic file only; the save finds powerpcb.ini in the
        // same folder.
        IniWriteSource source;
        const QStringList lines = ReadFileToArray(logicIni, QStringLiteral("test"));
        source.libraries = GetLibPFrINI(lines, QStringLiteral("test"), true, false, source.IniSynFound, source.IniSynValue);
        source.IniLogFams = PickLFFrStr(lines, QStringLiteral("test"));
        source.IniFilePath = logicIni;
        return source;
    }
    // Counts over the whole test and not since the last save, so a test that saves in a loop has
    // to take the count beforehand and compare with that.
    int BoxesWith(const QString& text) const
    {
        int n = 0;
        for (const auto& b : boxes.Shown())
            n += b.text.contains(text) ? 1 : 0;
        return n;
    }
};

TEST_F(PadsIniWriterTest, BothFilesGetTheListAndFamiliesAndKeepEveryOtherLineByteForByte)
{
    // Taken before the save, because the expected bytes are cut from the old contents.
    const QByteArray logicBefore = test::ReadBytes(logicIni);
    const IniWriteSource source = SourceFromIni();
    const SaveToInisResult result = SaveToInis(QStringLiteral("cmdSave"), source);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.text, QString());

    // The offsets split the old file into the parts that must survive. head and rows point just
    // past their heading lines, so the headings stay; macros and tail point at the start of the
    // next kept section. What lay between, old rows and blank lines included, is replaced by the
    // new lines.
    const int head = logicBefore.indexOf("[Logic_Family_List]\r\n") + int(strlen("[Logic_Family_List]\r\n"));
    const int macros = logicBefore.indexOf("[macros]");
    const int rows = logicBefore.indexOf("[Library_List]\r\n") + int(strlen("[Library_List]\r\n"));
    const int tail = logicBefore.indexOf("[Pin_Decal_List]");
    const QByteArray expected = logicBefore.left(head) + CrLf({"CAP=C  CAP", "RES=R  RES", "TTL=U  TTL"}) +
                                logicBefore.mid(macros, rows - macros) +
                                CrLf({"Lib1=\"common\" \"C:\\Libs\\\" YYY", "Lib2=\"my lib\" \"D:\\PADS Libs\\\" YYY",
                                      "Lib3=\"misc\" \"C:\\Libs\\\" YYY", "Synchronize=3"}) +
                                logicBefore.mid(tail);
    EXPECT_EQ(test::ReadBytes(logicIni), expected);
    // The byte E4 is one Latin-1 letter. Reading or writing the file as UTF-8 would turn it into
    // other bytes, so finding it unchanged shows that the text keeps its encoding.
    EXPECT_TRUE(test::ReadBytes(logicIni).contains("(\xe4ltere Liste)"));
    EXPECT_TRUE(test::ReadBytes(pcbIni).contains("Lib2=\"my lib\" \"D:\\PADS Libs\\\" YYY\r\nLib3="));
    EXPECT_TRUE(test::ReadBytes(pcbIni).contains("Application=Layout"));

    // Read back: the same list, Synchronize value and families.
    for (const QString& file : {logicIni, pcbIni}) {
        // The out values start at values the file does not hold, so the checks below pass only if
        // the reader sets them.
        bool synFound = false;
        int synValue = 0;
        const QStringList lines = ReadFileToArray(file, QStringLiteral("test"));
        const QList<LibraryRec> back = GetLibPFrINI(lines, QString(), true, false, synFound, synValue);
        // Stops here on a different size, since the loop indexes both lists with the same i.
        ASSERT_EQ(back.size(), source.libraries.size());
        for (qsizetype i = 0; i < back.size(); ++i) {
            EXPECT_EQ(back[i].LibName, source.libraries[i].LibName);
            EXPECT_EQ(back[i].Folder, source.libraries[i].Folder);
        }
        EXPECT_TRUE(synFound);
        EXPECT_EQ(synValue, 3);
        EXPECT_EQ(PickLFFrStr(lines, QString()), source.IniLogFams);
    }
}

TEST_F(PadsIniWriterTest, RowsAreNumberedInListOrderWithOneTrailingSeparator)
{
    // The folder gets exactly one trailing separator of its own kind: "C:\Libs" gains a backslash,
    // "/srv/libs" gains a slash, and in "C:\Libs/" the slash is replaced by a backslash. The row
    // number is the place in the list, counted from 1.
    EXPECT_EQ(ConvertFromPadsLib({Lib("C:\\Libs\\", "a"), Lib("C:\\Libs", "b"), Lib("/srv/libs", "c"),
                                  Lib("/srv/libs/", "d"), Lib("C:\\Libs/", "e")}),
              (QStringList{"Lib1=\"a\" \"C:\\Libs\\\" YYY", "Lib2=\"b\" \"C:\\Libs\\\" YYY", "Lib3=\"c\" \"/srv/libs/\" YYY",
                           "Lib4=\"d\" \"/srv/libs/\" YYY", "Lib5=\"e\" \"C:\\Libs\\\" YYY"}));
    EXPECT_TRUE(ConvertFromPadsLib({}).isEmpty());
}

TEST_F(PadsIniWriterTest, TailsAndTheLastLine)
{
    // The mark is written "[MACROS]" here and "[macros]" elsewhere: it is found without regard to
    // letter case and goes back into the file as it was spelled.
    const QStringList head{"[General]", "[Logic_Family_List]", "CAP=C", "[MACROS]", "ScriptCount=0", "[Library_List]",
                           "Lib1=\"old\" \"/l/\" YNN", "Synchronize=1"};
    const struct {
        const char* what;
        QStringList tail;
    } cases[] = {
        {"the rows end the file", {}},
        {"a [DIA line", {"[DIA_Settings]", "X=1"}},
        {"[Pin_Decal_List] on the last line", {"[Pin_Decal_List]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as true, so the check passes only if the call clears it.
        bool bad = true;
        const QStringList lines = head + c.tail;
        const InsertPoints points = ReadInsertPointsLib(lines, bad);
        ASSERT_FALSE(bad);
        IniWriteSource source;
        source.IniLogFams = QStringList{"RES=R"};
        // Without a Synchronize value in the source, the old "Synchronize=1" goes out together
        // with the old rows and no new one is written.
        source.IniSynFound = false;
        QStringList rebuilt;
        ASSERT_TRUE(RebuildIniLines(lines, points, ConvertFromPadsLib({Lib("/l/", "new")}), source, rebuilt));
        // Only the family line and the library rows differ from the input. The tail follows the
        // last row directly, whether it is empty, a section or a single heading.
        EXPECT_EQ(rebuilt, QStringList({"[General]", "[Logic_Family_List]", "RES=R", "[MACROS]", "ScriptCount=0",
                                        "[Library_List]", "Lib1=\"new\" \"/l/\" YYY"}) + c.tail);
    }
    // Missing marks are refused.
    for (const QStringList& lines : {QStringList{"[General]", "[macros]", "[Library_List]", "Lib1=a \"/l/\" Y", "x"},
                                     QStringList{"[General]", "[Logic_Family_X]", "[Library_List]", "Lib1=a \"/l/\" Y"},
                                     QStringList{"[General]", "[Logic_Family_X]", "[macros]", "[Library_List]"}}) {
        // Starts as false, so the call itself must report the problem. In turn the lists have no
        // family heading, no "[macros]" and nothing after "[Library_List]".
        bool bad = false;
        ReadInsertPointsLib(lines, bad);
        EXPECT_TRUE(bad) << lines.join(u'|').toStdString();
    }
}

TEST_F(PadsIniWriterTest, ALongFileIsWritten)
{
    QStringList lines{"[General]"};
    for (int i = 0; i < 590; ++i)
        lines << QStringLiteral("Key%1=%1").arg(i);
    lines << "[Logic_Family_List]" << "CAP=C" << "[macros]" << "[Library_List]" << "Lib1=\"a\" \"/l/\" YYY" << ""
          << "[Options]" << "X=1";
    WriteArrayToFile(lines, logicIni);
    WriteArrayToFile(lines, pcbIni);
    IniWriteSource source;
    source.libraries = {Lib("/l/", "a"), Lib("/m/", "b")};
    source.IniLogFams = QStringList{"CAP=C"};
    source.IniFilePath = logicIni;
    ASSERT_TRUE(SaveToInis(QStringLiteral("t"), source).written);
    // The 599 lines become 600: two library rows take the place of one, one family line replaces
    // one, and everything else stays, the blank line included.
    EXPECT_EQ(ReadFileToArray(logicIni, QStringLiteral("t")).size(), lines.size() + 1);
}

TEST_F(PadsIniWriterTest, EveryRefusalWritesNeitherFile)
{
    const QByteArray logicBefore = test::ReadBytes(logicIni);
    // Read while both files are still whole; the steps below copy it and change one thing each, so
    // each refusal has a single cause.
    const IniWriteSource good = SourceFromIni();
    boxes.AnswerAll(MsgAnswer::OK);
    const int shownBefore = boxes.Count();

    // A mark missing from powerpcb.ini.
    QByteArray pcb = test::ReadBytes(pcbIni);
    // Only the Layout file is damaged, yet the Logic file must stay unwritten too. This holds only
    // if both files are checked before the first one is written.
    pcb.replace("[macros]", "[makros]");
    test::WriteBytes(pcbIni, pcb);
    SaveToInisResult r = SaveToInis(QStringLiteral("t"), good);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(BoxesWith(QStringLiteral("Corrupted ini file. Could not update. Please restore and retry.")), 1);
    EXPECT_EQ(test::ReadBytes(logicIni), logicBefore);
    EXPECT_EQ(test::ReadBytes(pcbIni), pcb);

    // No logic families.
    test::WriteBytes(pcbIni, logicBefore);
    IniWriteSource noFamilies = good;
    noFamilies.IniLogFams.clear();
    // With the back end's view chosen, neither list has a family, while the files have some that
    // the save would wipe out. That is what makes it refuse.
    noFamilies.bShowFromDB = true;
    r = SaveToInis(QStringLiteral("t"), noFamilies);
    EXPECT_FALSE(r.written);
    EXPECT_EQ(BoxesWith(QStringLiteral("No Logic Family data available. Could not update ini file")), 1);
    EXPECT_EQ(test::ReadBytes(logicIni), logicBefore);
    EXPECT_EQ(test::ReadBytes(pcbIni), logicBefore);

    // The back end's families win with bShowFromDB; the INI's stand in for none.
    IniWriteSource fromDb = good;
    fromDb.bShowFromDB = true;
    fromDb.DbLogFams = QStringList{"ECL=E  ECL"};
    ASSERT_TRUE(SaveToInis(QStringLiteral("t"), fromDb).written);
    // The source still carries the INI's families, so finding the ECL line alone shows that the
    // two lists are not merged.
    EXPECT_EQ(PickLFFrStr(ReadFileToArray(pcbIni, QStringLiteral("t")), QString()), QStringList{"ECL=E  ECL"});
    // The save above succeeded and changed both files. The Logic file is put back because the
    // steps below compare it with logicBefore; the Layout file is not compared again.
    test::WriteBytes(logicIni, logicBefore);

    // An empty list: nothing written, the Part's text.
    IniWriteSource empty = good;
    empty.libraries.clear();
    r = SaveToInis(QStringLiteral("t"), empty);
    EXPECT_FALSE(r.written);
    // The reason comes back in the result's text, and the caller has to show it.
    EXPECT_EQ(r.text, QStringLiteral("No library paths to save in function 'SaveToInis'."));
    EXPECT_EQ(test::ReadBytes(logicIni), logicBefore);

    // The files not found.
    QFile::remove(pcbIni);
    r = SaveToInis(QStringLiteral("t"), good);
    EXPECT_EQ(r.text, QStringLiteral("Lib paths NOT updated."));
    EXPECT_FALSE(r.written);
    EXPECT_EQ(BoxesWith(QStringLiteral("Could not find ini files. Please launch Logic and retry.")), 1);
    EXPECT_EQ(test::ReadBytes(logicIni), logicBefore);
    EXPECT_GT(boxes.Count(), shownBefore);
}

TEST_F(PadsIniWriterTest, ASecondFileThatCannotBeReadLeavesTheFirstUnwritten)
{
    // PADS Logic runs from a folder holding its powerlogic.ini and no powerpcb.ini.
    const QString programFolder = dir.filePath(QStringLiteral("pads"));
    QDir().mkpath(programFolder);
    const QString logicInFolder = programFolder + QStringLiteral("/powerlogic.ini");
    const QByteArray before = test::ReadBytes(logicIni);
    test::WriteBytes(logicInFolder, before);
    // The fake session reports PADS Logic as running from this folder, so the save looks for the
    // files beside the program and not beside IniFilePath. The complete pair in the outer folder
    // must not stand in for the missing file.
    pads.logic = test::PadsAppInfo{programFolder + QStringLiteral("/powerlogic.exe"), {}};
    const SaveToInisResult r = SaveToInis(QStringLiteral("t"), SourceFromIni());
    EXPECT_FALSE(r.written);
    // The text stays empty here, as it does after a success; written and the box tell the two
    // apart.
    EXPECT_EQ(r.text, QString());
    EXPECT_EQ(BoxesWith(QStringLiteral("Could not find ini file ") + programFolder + QStringLiteral("/powerpcb.ini")), 1);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem:"));
    EXPECT_EQ(test::ReadBytes(logicInFolder), before);
    EXPECT_TRUE(pads.startedPrograms.isEmpty()) << "no restart after a refusal of the files";
}

TEST_F(PadsIniWriterTest, RunningApplicationsAreAskedToCloseAndStartedAgain)
{
    const IniWriteSource source = SourceFromIni();
    const QString programFolder = dir.filePath(QStringLiteral("pads"));
    QDir().mkpath(programFolder);
    // Both files get the Logic contents, which hold all the marks, so the save can go through in
    // each case below.
    for (const char* name : {"powerlogic.ini", "powerpcb.ini"})
        test::WriteBytes(programFolder + QLatin1Char('/') + QLatin1String(name), test::ReadBytes(logicIni));
    const struct {
        bool logic;
        bool layout;
        const char* first;
        const char* third;
    } cases[] = {
        {true, true, "Could not update Library paths because Logic and Layout are running.",
         "close Logic and Layout and then click 'Ok' to continue."},
        {true, false, "Could not update Library paths because Logic is running.", "close Logic and then click 'Ok' to continue."},
        {false, true, "Could not update Library paths because Layout is running,", "close Layout and then click 'Ok' to continue."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        // The fake session lives through the whole loop, so the programs and the record of starts
        // from the case before must be cleared.
        pads.logic.reset();
        pads.layout.reset();
        pads.startedPrograms.clear();
        if (c.logic)
            pads.logic = test::PadsAppInfo{programFolder + QStringLiteral("/powerlogic.exe"), {}};
        if (c.layout)
            pads.layout = test::PadsAppInfo{programFolder + QStringLiteral("/powerpcb.exe"), {}};
        // The number of boxes shown so far is also the index of the next one, which makes
        // Shown().at(before) the first box of this save. The assertion below makes sure that it
        // exists.
        const int before = boxes.Count();
        const SaveToInisResult r = SaveToInis(QStringLiteral("t"), source);
        EXPECT_TRUE(r.written);
        ASSERT_GT(boxes.Count(), before);
        EXPECT_EQ(boxes.Shown().at(before).text, QString::fromLatin1(c.first) + QStringLiteral("\r\nKeep this dialog open,\r\n") +
                                                     QString::fromLatin1(c.third));
        // Each program that was running is started once and no other: 2, 1 and 1 starts for the
        // three cases.
        EXPECT_EQ(pads.startedPrograms.size(), int(c.logic) + int(c.layout));
    }
    // With PADS Logic running the files in its program folder were written.
    EXPECT_TRUE(test::ReadBytes(programFolder + QStringLiteral("/powerpcb.ini")).contains("Lib3=\"misc\""));
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

// The INI the simulated session makes (its sections, no family, no row): a row added to a missing
// INI gives it, and the writer takes it, writing no family line for an empty family list of the
// INI's own data.
TEST_F(PadsIniWriterTest, TheSessionsBareIniTakesTheListWithoutFamilyLines)
{
    const QByteArray bare = test::ReadBytes(test::FixturePath(QStringLiteral("pads/ini/session-bare.ini")));
    const QString made = dir.filePath(QStringLiteral("made/powerpcb.ini"));
    // Neither the file nor its folder "made" exists yet; the call creates both before it adds the
    // row.
    ASSERT_TRUE(AddLibraryRow(made, QStringLiteral("lib1"), dir.filePath(QStringLiteral("libs"))).ok);
    QByteArray expected = bare;
    // The row goes straight below the heading, and the folder, given without a trailing separator,
    // gets one.
    expected.replace("[Library_List]\r\n", "[Library_List]\r\nLib1=\"lib1\" \"" + dir.filePath(QStringLiteral("libs")).toLatin1()
                                                 + "/\" YYY\r\n");
    EXPECT_EQ(test::ReadBytes(made), expected);

    for (const QString& ini : {logicIni, pcbIni})
        test::WriteBytes(ini, bare);
    IniWriteSource source;
    source.IniFilePath = logicIni;
    source.libraries = {Lib("/l/", "new")};
    const SaveToInisResult r = SaveToInis(QStringLiteral("t"), source);
    EXPECT_TRUE(r.written);
    // No box at all means that the save neither refused nor asked: the bare file lists no library
    // that could be lost.
    EXPECT_EQ(boxes.Count(), 0);
    QByteArray written = bare;
    // The new row is the only change, so neither a family line nor a Synchronize line may appear.
    written.replace("[Library_List]\r\n", "[Library_List]\r\nLib1=\"new\" \"/l/\" YYY\r\n");
    EXPECT_EQ(test::ReadBytes(logicIni), written);
    EXPECT_EQ(test::ReadBytes(pcbIni), written);
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

// An empty family list never drops a file's own family lines, and a file that has none is written.
TEST_F(PadsIniWriterTest, AnEmptyFamilyListKeepsTheFilesOwnLines)
{
    const QStringList bare{"[General]", "[Logic_Family_List]", "[macros]", "ScriptCount=0", "[Library_List]",
                           "Lib1=\"old\" \"/l/\" YYY", "", "[Options]"};
    // The blank line between the two families is no entry: reading them back gives two.
    const QStringList withFamilies{"[General]", "[Logic_Family_List]", "CAP=C  CAP", "", "RES=R  RES", "[macros]",
                                   "ScriptCount=0", "[Library_List]", "Lib1=\"old\" \"/l/\" YYY", "", "[Options]"};
    // Only the last case is refused. An empty list in the INI's view leaves the families in the
    // file alone, but in the back end's view it would replace them. Where the file has no families
    // there is nothing to lose, and the save goes ahead in both views.
    const struct {
        const char* what;
        QStringList lines;
        bool fromDb;
        bool written;
        QStringList families;
    } cases[] = {
        {"no families anywhere, back end's view", bare, true, true, {}},
        {"no families anywhere, the INI's view", bare, false, true, {}},
        {"the file's own families, the INI's view", withFamilies, false, true, {"CAP=C  CAP", "RES=R  RES"}},
        {"the file's own families, back end's view", withFamilies, true, false, {"CAP=C  CAP", "RES=R  RES"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WriteArrayToFile(c.lines, logicIni);
        WriteArrayToFile(c.lines, pcbIni);
        const QByteArray before = test::ReadBytes(logicIni);
        IniWriteSource source;
        // "old" stays in the list although its folder changes, so no library leaves the files and
        // no question about that comes up.
        source.libraries = {Lib("/l/", "new"), Lib("/m/", "old")};
        source.bShowFromDB = c.fromDb;
        source.IniFilePath = logicIni;
        // The boxes add up over the cases, so the check at the end of the loop compares with this
        // count.
        const int refusals = BoxesWith(QStringLiteral("No Logic Family data available"));
        EXPECT_EQ(SaveToInis(QStringLiteral("t"), source).written, c.written);
        for (const QString& file : {logicIni, pcbIni}) {
            const QStringList lines = ReadFileToArray(file, QStringLiteral("t"));
            EXPECT_EQ(PickLFFrStr(lines, QString()), c.families);
            bool synFound = false;
            int synValue = 0;
            QStringList missing;
            const QList<LibraryRec> recs = GetLibPFrINI(lines, QString(), true, false, synFound, synValue, &missing);
            QStringList names;
            for (const LibraryRec& r : recs)
                names << r.LibName;
            // After a refusal the old row is still the only one.
            EXPECT_EQ(names, c.written ? QStringList({"new", "old"}) : QStringList{"old"});
            if (!c.written) {
                // One copy of the bytes serves for both files, since both were written from the
                // same lines.
                EXPECT_EQ(test::ReadBytes(file), before);
            }
        }
        EXPECT_EQ(BoxesWith(QStringLiteral("No Logic Family data available")), refusals + (c.written ? 0 : 1));
    }
}

} // namespace
} // namespace korvane

namespace korvane {
namespace {

// Gives the names in the order of the file's rows. LibrariesOfIniLines leaves out rows that stand
// for no library, such as the Synchronize row.
QStringList NamesIn(const QString& file)
{
    QStringList names;
    for (const LibraryRec& r : LibrariesOfIniLines(ReadFileToArray(file, QStringLiteral("t"))))
        names << r.LibName;
    return names;
}

// PADS Layout's file lists a library of its own ("board decals") that PADS Logic's lacks. One list
// goes into both files; the library leaves the Layout file only when the user says so.
TEST_F(PadsIniWriterTest, ALibraryOnlyTheLayoutFileListsLeavesItOnlyWhenTheUserSaysSo)
{
    // The Cancel case needs no names, because its round ends before the lists are read back.
    const struct {
        const char* what;
        MsgAnswer answer;
        bool written;
        QStringList layoutNames;
    } cases[] = {
        {"Yes: it goes", MsgAnswer::Yes, true, {"connectors", "common", "my lib"}},
        {"No: it stays, after the others", MsgAnswer::No, true, {"connectors", "common", "my lib", "board decals"}},
        {"Cancel: neither file is written", MsgAnswer::Cancel, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Yes and No rewrite both files, so each round starts again from fresh copies.
        for (const QString& name : {QStringLiteral("powerlogic.ini"), QStringLiteral("powerpcb.ini")})
            test::WriteBytes(dir.filePath(name),
                             test::ReadBytes(test::FixturePath(QStringLiteral("library/manage/layout_own_library/") + name)));
        const QByteArray logicBefore = test::ReadBytes(logicIni);
        const QByteArray pcbBefore = test::ReadBytes(pcbIni);
        // The Logic list with "connectors" moved up.
        IniWriteSource source = SourceFromIni();
        // Must come before the swap, which needs rows 0 and 1 to exist.
        ASSERT_EQ(source.libraries.size(), 3);
        source.libraries.swapItemsAt(0, 1);

        // A new set of boxes for each round, made after the fixture's own so that it receives the
        // question; its count then covers this save alone.
        test::ScriptedMessageBox asked;
        asked.Expect(c.answer, QStringLiteral("Saving the library list into '") + pcbIni + QStringLiteral("' would remove"));
        const SaveToInisResult r = SaveToInis(QStringLiteral("cmdSave"), source);
        ASSERT_EQ(asked.Count(), 1) << "the Logic file loses nothing and is not asked about";
        EXPECT_TRUE(asked.Last().text.contains(QStringLiteral("board decals  (E:\\Layout Libs\\)")));
        EXPECT_FALSE(asked.Last().text.contains(QStringLiteral("powerlogic.ini")));
        EXPECT_EQ(asked.Last().buttons, MsgButtons::YesNoCancel);
        EXPECT_EQ(r.written, c.written);
        // A cancel has its own flag, so that a caller can tell the user's choice from a refusal,
        // which also leaves written false.
        EXPECT_EQ(r.cancelled, !c.written);
        EXPECT_EQ(r.text, QString());
        if (!c.written) {
            EXPECT_EQ(test::ReadBytes(logicIni), logicBefore);
            EXPECT_EQ(test::ReadBytes(pcbIni), pcbBefore);
            EXPECT_TRUE(r.files.isEmpty());
            continue;
        }
        // The files are reported in the order Logic, Layout; after a cancel the list is empty.
        EXPECT_EQ(r.files, QStringList({logicIni, pcbIni}));
        EXPECT_EQ(NamesIn(logicIni), QStringList({"connectors", "common", "my lib"}));
        EXPECT_EQ(NamesIn(pcbIni), c.layoutNames);
        // The kept row keeps its folder.
        if (c.answer == MsgAnswer::No) {
            // The kept library is numbered on after the three new rows, which makes it Lib4, and
            // it stands before the Synchronize row.
            EXPECT_TRUE(test::ReadBytes(pcbIni).contains("Lib4=\"board decals\" \"E:\\Layout Libs\\\" YYY\r\nSynchronize=3"));
        }
    }
}

TEST_F(PadsIniWriterTest, LibrariesLeavingAFileAreComparedByNameWithoutLetterCase)
{
    EXPECT_TRUE(LibrariesLeaving({Lib("C:\\A\\", "Common")}, {Lib("D:\\B\\", "common")}).isEmpty())
        << "another folder is no library leaving";
    // The first list is what the file holds and the second is what will replace it. "a" is matched
    // by "A", so only "b" leaves.
    const QList<LibraryRec> leaving = LibrariesLeaving({Lib("/l/", "a"), Lib("/l/", "b")}, {Lib("/l/", "A")});
    ASSERT_EQ(leaving.size(), 1);
    EXPECT_EQ(leaving[0].LibName, QStringLiteral("b"));
    // "Empty filename" rows and the Synchronize row are no libraries of the file.
    EXPECT_EQ(LibrariesOfIniLines({"[Library_List]", "Lib1=\"Empty filename\" \"\" YYY", "Lib2=x \"/l/\" YYY",
                                   "Synchronize=3"})
                  .size(),
              1);
}

} // namespace
} // namespace korvane
