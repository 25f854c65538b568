// Loading, updating and unloading whole libraries through the simulated PADS Logic and PADS
// Layout: what is stored, what is stamped, and that a failed export or a malformed export stores
// and stamps nothing.
#include "library/manage/LibLoad.h"

#include "LibLoadTestSupport.h"

#include "common/RunState.h"
#include "database/IgnoreLists.h"
#include "database/IgnoredAttributes.h"
#include "database/SqlHelpers.h"
#include "library/formats/AttrSideTables.h"
#include "pads/PadsSessionService.h"
#include "support/RefusingTrigger.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace korvane {
namespace {

using test::Count;
using test::Ptypes;
using test::Stamp;
using LibLoadTest = test::LibLoadFixture;

// Loads, updates and unloads libraries whose files the tests rewrite on disk, then reads the
// outcome back from the database, the boxes and the report files. The libraries common and
// resistors come with the fixture. In stamps and unloads, kind 0 means part types and kind 1
// decals, each with its own stamp. Several tests load once, note the rows and the stamp, change
// the file, the database or the simulated PADS, and run again, expecting either the new state or
// exactly the old one. The last group checks where a load's report goes and what happens to it.
TEST_F(LibLoadTest, TwoPartTypeLibrariesAreStoredAndStampedWithTheirFileTimes)
{
    // A fixed file time lets the stamp be compared exactly. The file of resistors keeps the time
    // it was written, so only the presence of its stamp can be checked.
    const QDateTime commonTime = test::At(2024, 3, 1, 10, 0, 0);
    test::SetModified(LibFile("common", ".pt9"), commonTime);
    QStringList report, loaded;
    bool duplicates = false;
    EXPECT_TRUE(LoadSelectedPtypeLibs({"common", "resistors"}, report, true, duplicates, &loaded));
    EXPECT_EQ(loaded, QStringList({"common", "resistors"}));
    EXPECT_EQ(Ptypes("common"), 2);
    EXPECT_EQ(Ptypes("resistors"), 1);
    EXPECT_EQ(Stamp("common", 0).toDateTime(), commonTime);
    EXPECT_TRUE(Stamp("resistors", 0).isValid());
    // Loading part types must not stamp the decals of the same library, or a decal load that never
    // ran would look done.
    EXPECT_FALSE(Stamp("common", 1).isValid());
    // Each library's lines whole, in the order of the libraries.
    const QString dashes(47, u'-');
    // Entries 3 and 4, the part lines of common, are taken from the report itself, so their place
    // and number are checked but not their text. value() gives an empty string past the end, so a
    // short report fails the comparison instead of stopping the program.
    EXPECT_EQ(report, (QStringList{"Library 'common' processed.", dashes, "2 new parts added", report.value(3),
                                   report.value(4), QString(), QString(), "Library 'resistors' processed.", dashes,
                                   "1 new parts added", "resistors: RES10K", QString(), QString()}))
        << report.join(QLatin1Char('\n')).toStdString();
}

TEST_F(LibLoadTest, AFailingExportBetweenTwoGoodLibrariesLeavesItsRowsAndStamp)
{
    AddLibrary(QStringLiteral("broken"));
    QStringList report, loaded;
    bool duplicates = false;
    // Layout: the failing export shows its box and the next library follows.
    test::WriteBytes(LibFile("broken", ".pt9"), "not a library\r\n");
    // The false after the report selects PADS Layout. One failed library makes the result false,
    // while loaded still names the ones that went in, in the order asked for.
    EXPECT_FALSE(LoadSelectedPtypeLibs({"resistors", "broken", "common"}, report, false, duplicates, &loaded));
    EXPECT_EQ(loaded, QStringList({"resistors", "common"}));
    EXPECT_FALSE(Stamp("broken", 0).isValid());
    EXPECT_EQ(Ptypes("broken"), 0);
    // At least one box, since the failure may be told more than once; the first must be the
    // export's own.
    ASSERT_GE(boxes.Count(), 1);
    EXPECT_EQ(boxes.Shown()[0].title, QStringLiteral("Problem:"));
}

// A malformed library is refused naming its file and line; the libraries after it are loaded,
// and the report ends with the refused ones.
TEST_F(LibLoadTest, AMalformedLibraryIsNamedWithItsLineAndTheLoadGoesOn)
{
    // A copy of the resistors file under another name. It stands behind the malformed library in
    // the list, so its one part type shows that the load went on.
    AddLibraryFrom(QStringLiteral("third"), test::FixturePath(QStringLiteral("library/manage/resistors.p")));
    test::WriteBytes(LibFile("resistors", ".pt9"), "*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\nR1K R0805 I RES 1 x 0 0 0\r\n"
                                                   "TIMESTAMP 2021.01.01.00.00.00\r\n\r\n*END*\r\n");
    QStringList report, loaded;
    bool duplicates = false;
    EXPECT_FALSE(LoadSelectedPtypeLibs({"common", "resistors", "third"}, report, true, duplicates, &loaded));
    EXPECT_EQ(loaded, QStringList({"common", "third"}));
    EXPECT_FALSE(Stamp("resistors", 0).isValid());
    EXPECT_EQ(Ptypes("resistors"), 0);
    EXPECT_EQ(Ptypes("third"), 1);
    ASSERT_EQ(boxes.Count(), 1);
    // The box points to the library's own .pt9 file, which the user can open, although the load
    // works from an export of it.
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("Error in LoadSelectedPtypeLibs: ")));
    EXPECT_TRUE(boxes.Last().text.contains(LibFile("resistors", ".pt9") + QStringLiteral(", line 3")))
        << boxes.Last().text.toStdString();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV "));
    ASSERT_FALSE(report.isEmpty());
    EXPECT_EQ(report.last(), QStringLiteral("Libraries not loaded: resistors"));
}

// An import the back end refuses stores nothing and leaves the library without a time stamp.
TEST_F(LibLoadTest, ALibraryWhoseImportFailedGetsNoStamp)
{
    // The trigger refuses only inserts into Parttypes whose library name is resistors. The export
    // and the file are in order, so the failure comes from the database alone, and common passes
    // in the same run.
    ASSERT_TRUE(test::AddRefusingTrigger(adoConn(), {"refuse_resistors", "INSERT", "Parttypes", "refused",
                                                     "QX_LIBRARY NAME", QStringLiteral("resistors")}));
    QStringList report, loaded;
    bool duplicates = false;
    EXPECT_FALSE(LoadSelectedPtypeLibs({"resistors", "common"}, report, true, duplicates, &loaded));
    EXPECT_EQ(loaded, QStringList({"common"}));
    EXPECT_FALSE(Stamp("resistors", 0).isValid());
    EXPECT_EQ(Ptypes("resistors"), 0);
    EXPECT_TRUE(Stamp("common", 0).isValid());
    EXPECT_EQ(report.last(), QStringLiteral("Libraries not loaded: resistors"));
}

// The time stamp goes only with the rows it belongs to: a failed unload keeps both.
TEST_F(LibLoadTest, AFailedUnloadKeepsTheLibrarysStamp)
{
    QStringList report;
    bool duplicates = false;
    ASSERT_TRUE(LoadSelectedPtypeLibs({"common"}, report, true, duplicates));
    ASSERT_TRUE(Stamp("common", 0).isValid());
    // Kept in a variable because the trigger is dropped further down by the same description.
    const test::Refusal keepRows{"keep_rows", "DELETE", "Parttypes", "kept"};
    ASSERT_TRUE(test::AddRefusingTrigger(adoConn(), keepRows));
    PartTypeTableServices parts;
    // The refused delete must stop the unload before the stamp goes. Two part types and a valid
    // stamp afterwards show that nothing was half done.
    EXPECT_FALSE(UnloadLibrary("common", 0, parts, nullptr));
    EXPECT_TRUE(Stamp("common", 0).isValid());
    EXPECT_EQ(Ptypes("common"), 2);
    ASSERT_GE(boxes.Count(), 1);

    // With the trigger gone the same call succeeds, so a failed unload leaves a state that can
    // simply be unloaded again.
    ASSERT_TRUE(test::DropRefusingTrigger(adoConn(), keepRows));
    EXPECT_TRUE(UnloadLibrary("common", 0, parts, nullptr));
    EXPECT_FALSE(Stamp("common", 0).isValid());
    EXPECT_EQ(Ptypes("common"), 0);
}

// A name PADS does not list ends the run, unlike a failed export or a malformed file, which are
// passed over. Here common, ahead of it, stays loaded, and resistors, behind it, is not loaded.
TEST_F(LibLoadTest, ALibraryTheApplicationDoesNotListStopsTheLoad)
{
    QStringList report, loaded;
    bool duplicates = false;
    EXPECT_FALSE(LoadSelectedPtypeLibs({"common", "nope", "resistors"}, report, true, duplicates, &loaded));
    EXPECT_EQ(loaded, QStringList({"common"}));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("nope not found in PADS Logic "));
}

// The fourth argument of LoadSelectedDecalLibs chooses between Load (false) and Update (true),
// which compares the time stamps of the decals first. The first argument chooses PADS Logic (true)
// or PADS Layout (false).
TEST_F(LibLoadTest, DecalLoadThenUpdateWithoutChangesTouchesNoDecal)
{
    bool duplicates = false;
    QStringList added, loaded;
    const QStringList report = LoadSelectedDecalLibs(true, {"common"}, true, false, duplicates, added, &loaded);
    EXPECT_EQ(loaded, QStringList({"common"}));
    EXPECT_GT(Count(QStringLiteral("SELECT COUNT(*) FROM Decals WHERE \"QX_LIBRARY NAME\" = ?"), "common"), 0);
    EXPECT_TRUE(Stamp("common", 1).isValid());

    // A decal row added by the Update would raise the highest ID, so an equal value afterwards
    // shows that none was stored anew. The condition on the bound value holds for "x" and selects
    // all rows; it gives Count a placeholder to bind.
    const qint64 maxId = Count(QStringLiteral("SELECT MAX(ID) FROM QX_PCB_Decals WHERE ? IS NOT NULL"), "x");
    added.clear();
    loaded.clear();
    const QStringList again = LoadSelectedDecalLibs(true, {"common"}, true, true, duplicates, added, &loaded);
    EXPECT_EQ(again, QStringList({"No differences in TimeStamps, library: common"}));
    EXPECT_EQ(Count(QStringLiteral("SELECT MAX(ID) FROM QX_PCB_Decals WHERE ? IS NOT NULL"), "x"), maxId);
    // A library without differences still counts as loaded, so a caller cannot tell from this list
    // whether anything was stored.
    EXPECT_EQ(loaded, QStringList({"common"}));
}

TEST_F(LibLoadTest, AFailedDecalExportIsNeitherReadNorStampedUnderItsName)
{
    // The list `added` is shared by both passes and not looked at here, whereas `loaded` is made
    // new in each pass so that names from Load cannot satisfy the check for Update.
    bool duplicates = false;
    QStringList added;
    // "common" exports first; "nope" fails: common's file must not be read as "nope", in Load and
    // in Update alike.
    for (const bool byTimeStamps : {false, true}) {
        SCOPED_TRACE(byTimeStamps ? "Update" : "Load");
        QStringList loaded;
        LoadSelectedDecalLibs(true, {"common", "nope"}, true, byTimeStamps, duplicates, added, &loaded);
        EXPECT_EQ(loaded, QStringList({"common"}));
        EXPECT_FALSE(Stamp("nope", 1).isValid());
        // The leading % also finds a row marked "Ex_nope", so neither a stored nor a renamed decal
        // of that library gets by.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QX_PCB_Decals WHERE LibraryName LIKE ?"), "%nope"), 0);
        // Still two after the second pass: the Update over rows that Load has stored must not
        // double them.
        EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QX_PCB_Decals WHERE LibraryName = ?"), "common"), 2);
    }
}

// The decal file of "common" rewritten: `so14Stamp` as SO14's time stamp, HDR2 kept or left out.
void WriteCommonDecals(const QString& file, const QByteArray& so14Stamp, bool withHdr2)
{
    QByteArray text = test::ReadBytes(test::FixturePath(QStringLiteral("pads/lib/tiny.d")));
    // SO14 is found by the exact time stamp in the fixture. If the fixture's stamp changes,
    // replace() finds nothing and the file keeps the old one without a word, so the two have to be
    // changed together.
    text.replace("TIMESTAMP 2021.04.14.05.57.04", "TIMESTAMP " + so14Stamp);
    if (!withHdr2) {
        // Everything from the first "HDR2" to the end is cut off, the end line with it. "*END*" is
        // therefore put back; without it the file would count as broken off and be refused.
        const qsizetype from = text.indexOf("HDR2");
        text = text.left(from) + "*END*\r\n";
    }
    test::WriteBytes(file, text);
}

// Gives an empty string both when no row has that name and when the query fails. If several
// libraries hold the decal, one of their rows answers, so the tests ask for names that a single
// library holds.
QString DecalLibrary(const QString& decal)
{
    QSqlQuery q(adoConn());
    PrepareQuery(q, QStringLiteral("SELECT LibraryName FROM QX_PCB_Decals WHERE DecalName = ?"));
    q.addBindValue(decal);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

// The first Load puts both decals under common. The file is then rewritten without HDR2 and with
// SO14 dated 2025 instead of 2021, so a single Update meets a missing and a changed decal
// together.
TEST_F(LibLoadTest, UpdateMarksADecalGoneFromPadsAndStoresTheRestamped)
{
    bool duplicates = false;
    QStringList added;
    LoadSelectedDecalLibs(true, {"common"}, true, false, duplicates, added);
    ASSERT_EQ(DecalLibrary("HDR2"), QStringLiteral("common"));
    WriteCommonDecals(LibFile("common", ".pd9"), "2025.01.02.03.04.05", false);
    QStringList loaded;
    const QStringList report = LoadSelectedDecalLibs(true, {"common"}, true, true, duplicates, added, &loaded);
    EXPECT_EQ(loaded, QStringList({"common"}));
    // A decal that PADS no longer has keeps its row; only its library name gets the prefix "Ex_".
    EXPECT_EQ(DecalLibrary("HDR2"), QStringLiteral("Ex_common"));
    EXPECT_EQ(DecalLibrary("SO14"), QStringLiteral("common"));
}

TEST_F(LibLoadTest, AnEmptyDecalExportIsStampedAndAMalformedOneIsNot)
{
    bool duplicates = false;
    QStringList added, loaded;
    // Header and end line with nothing between them make a whole file without decals. That is a
    // success and gets a stamp, unlike a file whose end line is missing.
    test::WriteBytes(LibFile("common", ".pd9"), "*PADS-LIBRARY-PCB-DECALS-V9*\r\n\r\n*END*\r\n");
    const QStringList report = LoadSelectedDecalLibs(true, {"common"}, true, false, duplicates, added, &loaded);
    EXPECT_EQ(report, QStringList({"No Layout decals in Library common"}));
    EXPECT_EQ(loaded, QStringList({"common"}));
    // Kept as the value both failing runs below must leave untouched.
    const QVariant before = Stamp("common", 1);
    ASSERT_TRUE(before.isValid());

    // Update: a time stamp that is not six numbers fails the item compare, so the library.
    WriteCommonDecals(LibFile("common", ".pd9"), "2025.01.xx.03.04.05", true);
    // Makes the file newer than the stamp. Without this a stamp set by mistake could equal the old
    // one and go unnoticed.
    test::SetModified(LibFile("common", ".pd9"), test::At(2030, 1, 1, 0, 0, 0));
    loaded.clear();
    const QStringList update = LoadSelectedDecalLibs(true, {"common"}, true, true, duplicates, added, &loaded);
    EXPECT_TRUE(loaded.isEmpty());
    // The library must not be reported as unchanged either: a compare that failed has found no
    // equality.
    EXPECT_FALSE(update.contains(QStringLiteral("No differences in TimeStamps, library: common")));
    EXPECT_EQ(Stamp("common", 1), before);
    EXPECT_TRUE(DecalLibrary("SO14").isEmpty());

    // Load: a decal block the reader refuses (a count that is no number) fails the library.
    QByteArray text = test::ReadBytes(test::FixturePath(QStringLiteral("pads/lib/tiny.d")));
    // The whole SO14 line is matched, column spaces included, and one count becomes x. If the
    // fixture's spacing changes, nothing is replaced and the library loads, which fails the checks
    // below.
    text.replace("SO14             I 0     0     1 1 1 0 1 1 0", "SO14             I 0     0     x 1 1 0 1 1 0");
    test::WriteBytes(LibFile("common", ".pd9"), text);
    loaded.clear();
    LoadSelectedDecalLibs(true, {"common"}, true, false, duplicates, added, &loaded);
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(Stamp("common", 1), before);
    EXPECT_TRUE(DecalLibrary("SO14").isEmpty());
}

// An export PADS stopped writing before its "*END*" line: in Update its missing decals would read as
// gone and the rest as unchanged, in Load as a smaller library. Neither compares, stores nor stamps
// anything, through PADS Logic and PADS Layout alike.
TEST_F(LibLoadTest, ACutOffDecalExportIsNeitherComparedNorStoredNorStamped)
{
    bool duplicates = false;
    QStringList added;
    // This Load needs a whole export, so that there are rows and a stamp for the cut-off exports
    // to spoil.
    LoadSelectedDecalLibs(true, {"common"}, true, false, duplicates, added);
    const QVariant before = Stamp("common", 1);
    ASSERT_TRUE(before.isValid());
    QSqlQuery q(adoConn());
    // Every stored decal row as text, and the count of Decals, read the same way on a file and a server.
    const auto stored = [&] {
        QString all;
        // Ordering by ID makes two readings of unchanged rows give the same text, so they can be
        // compared as strings.
        PrepareQuery(q, QStringLiteral("SELECT ID, DecalName, LibraryName, QX_TimeStamp FROM QX_PCB_Decals ORDER BY ID"));
        // A failed query gives an empty string. The assertion that storedBefore is not empty keeps
        // two failed readings from passing as equal.
        if (!q.exec())
            return QString();
        while (q.next())
            all += q.value(0).toString() + ' ' + q.value(1).toString() + ' ' + q.value(2).toString() + ' ' +
                   q.value(3).toString() + ';';
        PrepareQuery(q, QStringLiteral("SELECT COUNT(*) FROM Decals"));
        return q.exec() && q.next() ? all + QStringLiteral(" / ") + q.value(0).toString() : QString();
    };
    const QString storedBefore = stored();
    ASSERT_FALSE(storedBefore.isEmpty());
    // PADS holds the library newer than the stamp, so a stamp would change.
    test::SetModified(LibFile("common", ".pd9"), test::At(2030, 1, 1, 0, 0, 0));
    // From here on the simulated PADS leaves its exports cut off, for all four runs below.
    pads.cutOffExports = true;
    for (const bool logic : {true, false}) {
        for (const bool byTimeStamps : {true, false}) {
            SCOPED_TRACE(std::string(logic ? "Logic" : "Layout") + (byTimeStamps ? " Update" : " Load"));
            QStringList loaded;
            const QStringList report = LoadSelectedDecalLibs(logic, {"common"}, true, byTimeStamps, duplicates, added, &loaded);
            EXPECT_TRUE(loaded.isEmpty());
            EXPECT_FALSE(report.contains(QStringLiteral("No differences in TimeStamps, library: common")));
            EXPECT_EQ(Stamp("common", 1), before);
            EXPECT_EQ(stored(), storedBefore);
            // The working file goes even when it was refused, so the next run cannot take it for
            // its own export.
            EXPECT_FALSE(QFileInfo::exists(DecalExportPath()));
        }
    }
    ASSERT_FALSE(boxes.Shown().empty());
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("The file ends before its \"*END*\" line"))) << boxes.Last().text.toStdString();
}

// A library generator's files as PADS holds them: what follows "*END*" is no item, and PADS's
// exports of them load into the back end whole.
TEST_F(LibLoadTest, GeneratorLibrariesLoadThroughPadsUpToTheirEndLine)
{
    // The part types and the decals share one base name and replace both files of common, so the
    // fixture's own items cannot be in the result.
    const QString generated = test::FixturePath(QStringLiteral("pads/generated/generated"));
    test::WriteBytes(LibFile("common", ".pt9"), test::ReadBytes(generated + QStringLiteral(".p")));
    test::WriteBytes(LibFile("common", ".pd9"), test::ReadBytes(generated + QStringLiteral(".d")));
    bool duplicates = false;
    QStringList added, loaded, report;
    LoadSelectedDecalLibs(true, {"common"}, true, false, duplicates, added, &loaded);
    EXPECT_EQ(loaded, QStringList({"common"}));
    // Only decals new to the back end are listed in `added`, here the single one of the generated
    // file.
    EXPECT_EQ(added, QStringList({"SOT23-5-GEN"}));
    EXPECT_EQ(DecalLibrary("SOT23-5-GEN"), QStringLiteral("common"));
    loaded.clear();
    ASSERT_TRUE(LoadSelectedPtypeLibs({"common"}, report, true, duplicates, &loaded));
    EXPECT_EQ(loaded, QStringList({"common"}));
    EXPECT_EQ(Ptypes("common"), 1);
    // Counted through the part type's QX_ID, so the three attributes are shown to be stored and
    // also tied to the right part.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QX_Attributes a JOIN Parttypes p ON p.QX_ID = a.ID_Parttype "
                                   "WHERE p.QX_PTypeName = ?"),
                    "LOGIC-AND2"),
              3);
}

// After UnloadDecals the library no longer counts as held for kind 1, although its records in
// QX_PCB_Decals are still there. That table therefore does not decide what LibraryHeldInDb
// answers.
TEST_F(LibLoadTest, UnloadDecalsKeepsTheDecalRecordsAndOtherKindsStamp)
{
    bool duplicates = false;
    QStringList added, report;
    LoadSelectedDecalLibs(true, {"common"}, true, false, duplicates, added);
    ASSERT_TRUE(LoadSelectedPtypeLibs({"common"}, report, true, duplicates));
    const qint64 records = Count(QStringLiteral("SELECT COUNT(*) FROM QX_PCB_Decals WHERE LibraryName = ?"), "common");
    // Without this, zero records before and zero after would pass as records kept.
    ASSERT_GT(records, 0);
    EXPECT_TRUE(LibraryHeldInDb("common", 1));
    ASSERT_TRUE(UnloadDecals("common", 1));
    EXPECT_FALSE(LibraryHeldInDb("common", 1));
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QX_PCB_Decals WHERE LibraryName = ?"), "common"), records);
    // Unloading kind 1 must not reach the part types of the same library, which go only with the
    // call below.
    EXPECT_EQ(Ptypes("common"), 2);

    PartTypeTableServices parts;
    ASSERT_TRUE(UnloadPtypeLibrary("common", parts, nullptr));
    EXPECT_EQ(Ptypes("common"), 0);
}

TEST_F(LibLoadTest, UnloadOfAPartTypeLibraryKeepsTheOtherLibrarysSideTableRows)
{
    // Set before the load, so that the part types being stored also get rows in the attribute side
    // tables.
    CurrentRun().blnAttrTables = true;
    QStringList report;
    bool duplicates = false;
    ASSERT_TRUE(LoadSelectedPtypeLibs({"common", "resistors"}, report, true, duplicates));
    const auto sideRows = [] {
        QSqlQuery q(adoConn());
        // The side table of the attribute Value is looked up in tblAttrList. If it is not listed,
        // the pair of -1 fails the assertion on the counts instead of querying a table without a
        // name.
        RunQuery(q, QStringLiteral("SELECT tblNm FROM tblAttrList WHERE AttrNm = 'Value'"));
        if (!q.next())
            return QList<qint64>{-1, -1};
        const QString table = q.value(0).toString();
        QList<qint64> counts;
        for (const char* library : {"common", "resistors"})
            counts << Count(QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE ptID IN (SELECT QX_ID FROM Parttypes "
                                           "WHERE \"QX_LIBRARY NAME\" = ?)").arg(table),
                            QLatin1String(library));
        return counts;
    };
    ASSERT_EQ(sideRows(), QList<qint64>({1, 1}));
    PartTypeTableServices parts;
    ASSERT_TRUE(UnloadPtypeLibrary("common", parts, nullptr));
    EXPECT_EQ(Ptypes("common"), 0);
    EXPECT_EQ(sideRows(), QList<qint64>({0, 1}));
    // The counts above go through Parttypes, so rows left behind by common would read as 0 there
    // once its part types are gone. Counting the whole table shows that they were really deleted.
    QSqlQuery q(adoConn());
    ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT COUNT(*) FROM tbl_Value")) && q.next());
    EXPECT_EQ(q.value(0).toLongLong(), 1) << "only the resistors row is left";
}

TEST_F(LibLoadTest, ALibraryWhoseNameDiffersOnlyInCaseFromAStoredOneIsRefused)
{
    // The file behind "Common" holds the resistors part type, not those of common, so a load that
    // replaced or mixed the two would show in the rows.
    AddLibraryFrom(QStringLiteral("Common"), test::FixturePath(QStringLiteral("library/manage/resistors.p")));
    // Takes each column of each row, so a part type that was only marked or renamed is noticed as
    // well as one that was replaced.
    const auto rows = [] {
        QStringList out;
        QSqlQuery q(adoConn());
        RunQuery(q, QStringLiteral("SELECT * FROM Parttypes ORDER BY QX_ID"));
        while (q.next()) {
            QStringList row;
            for (int c = 0; c < q.record().count(); ++c)
                row << q.value(c).toString();
            out << row.join(QLatin1Char('|'));
        }
        return out;
    };
    QStringList report, loaded;
    bool duplicates = false;
    ASSERT_TRUE(LoadSelectedPtypeLibs({"common"}, report, true, duplicates));
    const QStringList before = rows();
    const QVariant stamp = Stamp("common", 0);
    // Two rows must be there first, or an empty table before and after would pass as untouched.
    ASSERT_EQ(before.size(), 2);

    report.clear();
    // The second spelling is refused and not merged: the message in the report names both, and the
    // stored library keeps its rows and its stamp.
    EXPECT_FALSE(LoadSelectedPtypeLibs({"Common"}, report, true, duplicates, &loaded));
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_TRUE(report.contains(QStringLiteral("Library 'Common' not loaded: the database holds the library 'common', "
                                               "whose name differs only in letter case.")))
        << report.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(rows(), before) << "common's part types are neither replaced nor marked";
    EXPECT_EQ(Stamp("common", 0), stamp);
}

// Library sync's Update of the back end's "DIF4" while this member's PADS lists the library as
// "dif4", of part types and of decals: refused with the line of a load of that spelling, naming
// both, before anything is exported; the back end's part types are neither replaced nor set to
// "NotInPadsLib", its decals neither replaced nor moved to "Ex_DIF4", and its stamp stays.
TEST_F(LibLoadTest, AnUpdateOfALibraryPadsListsInAnotherCaseIsRefused)
{
    struct Case {
        const char* road;
        int kind;
        const char* table;
    } const cases[] = {{"part types", 0, "Parttypes"}, {"decals", 1, "Decals"}};
    // Only the spelling "dif4" is added to PADS. The other one, "DIF4", exists in the database
    // alone, made by the two UPDATE statements below.
    AddLibraryFrom(QStringLiteral("dif4"), test::FixturePath(QStringLiteral("library/manage/resistors.p")));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        QStringList report, loaded, added;
        bool duplicates = false;
        // Part types and decals have separate load functions, and only the one for part types
        // returns a result that can be asserted. For decals the stamp checked next shows that the
        // load worked.
        if (c.kind == 0)
            ASSERT_TRUE(LoadSelectedPtypeLibs({"common"}, report, true, duplicates));
        else
            LoadSelectedDecalLibs(true, {"common"}, true, false, duplicates, added, &loaded);
        ASSERT_TRUE(Stamp("common", c.kind).isValid());
        QSqlQuery q(adoConn());
        // The rows and the stamp are renamed together, as if the library had been loaded as DIF4.
        // The stamp is limited to the kind of this case, because the first pass leaves its renamed
        // stamp behind.
        ASSERT_TRUE(RunQuery(q, QStringLiteral("UPDATE %1 SET \"QX_LIBRARY NAME\" = 'DIF4'").arg(QLatin1String(c.table))));
        ASSERT_TRUE(RunQuery(q, QStringLiteral("UPDATE QX_Libraries SET LibraryName = 'DIF4' WHERE Type = %1").arg(c.kind)));
        // Reads the table of the current case, whole rows in a fixed order, so a changed library
        // name or mark shows as a difference.
        const auto rows = [&c] {
            QStringList out;
            QSqlQuery r(adoConn());
            RunQuery(r, QStringLiteral("SELECT * FROM %1 ORDER BY QX_ID").arg(QLatin1String(c.table)));
            while (r.next()) {
                QStringList row;
                for (int col = 0; col < r.record().count(); ++col)
                    row << r.value(col).toString();
                out << row.join(QLatin1Char('|'));
            }
            return out;
        };
        const QStringList before = rows();
        const QVariant stamp = Stamp("DIF4", c.kind);
        ASSERT_EQ(before.size(), 2);
        report.clear();
        loaded.clear();
        // The part type call has no switch for time stamps, so its plain load stands for the
        // Update; the decal call passes true for it.
        if (c.kind == 0)
            EXPECT_FALSE(LoadSelectedPtypeLibs({"DIF4"}, report, true, duplicates, &loaded));
        else
            report = LoadSelectedDecalLibs(true, {"DIF4"}, true, true, duplicates, added, &loaded);
        EXPECT_TRUE(loaded.isEmpty());
        EXPECT_TRUE(report.contains(QStringLiteral("Library 'dif4' not loaded: the database holds the library 'DIF4', "
                                                   "whose name differs only in letter case.")))
            << report.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(rows(), before);
        EXPECT_EQ(Stamp("DIF4", c.kind), stamp);
        // The refusal is told in the report alone. A box would hold up the sync of the other
        // libraries.
        EXPECT_EQ(boxes.Count(), 0);
    }
}

TEST_F(LibLoadTest, EveryRowOfAFamilyLeavesOnlyItsOwnList)
{
    ASSERT_TRUE(SetIgnoredAttr(QStringLiteral("HOL"), QStringLiteral("SuppressedLF")));
    ASSERT_TRUE(SetIgnoredAttr(QStringLiteral("HOL"), QStringLiteral("QX_Global")));
    QSqlQuery q(adoConn());
    // Adds a second row in lower case directly by SQL, so the list SuppressedLF holds both HOL and
    // hol while QX_Global holds HOL once.
    ASSERT_TRUE(RunQuery(q, QStringLiteral("INSERT INTO QX_IgnoredAttributes (ID_Setting, IgnoredAttr) SELECT ID, 'hol' "
                                      "FROM QX_IgnoredSettings WHERE SettingName = 'SuppressedLF'")));
    ASSERT_TRUE(DeleteIgnoredAttrAll(QStringLiteral("HOL"), QStringLiteral("SuppressedLF")));
    // Both spellings are gone. An empty list comes back as one empty string, not as a list without
    // entries, so its size does not tell whether anything is ignored.
    EXPECT_EQ(GetIgnoredAttrs(QStringLiteral("SuppressedLF")), QStringList({QString()}));
    // The same name in another list stays, so the delete is bound to the setting as well as to the
    // attribute.
    EXPECT_EQ(GetIgnoredAttrs(QStringLiteral("QX_Global")), QStringList({"HOL"}));
}

TEST_F(LibLoadTest, ReportRulesBySize)
{
    // Sixteen lines are the most shown here in full, in one box joined by CR LF. With one line
    // more the box is shortened.
    QStringList sixteen;
    for (int i = 1; i <= 16; ++i)
        sixteen << QStringLiteral("line %1").arg(i);
    ASSERT_TRUE(ShowLoadReport(sixteen, false, false, {}));
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, sixteen.join(QStringLiteral("\r\n")));

    QStringList seventeen = sixteen;
    seventeen << QStringLiteral("line 17");
    // The box for seventeen lines is answered with No, and no file is opened: the first one in the
    // desktop's list comes from the duplicates report below.
    boxes.AnswerAll(MsgAnswer::No);
    ASSERT_TRUE(ShowLoadReport(seventeen, false, false, {}));
    ASSERT_EQ(boxes.Count(), 2);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Library load report..."));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("line 15\r\n...\r\n")));
    EXPECT_FALSE(boxes.Last().text.contains(QStringLiteral("line 16")));

    // The second argument marks a duplicates report. It goes straight to its own file, even with a
    // single line.
    ASSERT_TRUE(ShowLoadReport({"dropped"}, true, false, {}));
    EXPECT_EQ(boxes.Count(), 2) << "a duplicates report opens its file without a box";
    ASSERT_EQ(desktop.Opened().size(), 1);
    EXPECT_TRUE(desktop.Opened().last().endsWith(QStringLiteral("/Duplicatesreport.txt")));

    // The third argument marks a decal load, and the names in the fourth follow the report under
    // "Added Decals:", one to a line.
    ASSERT_TRUE(ShowLoadReport({"Library 'common' loaded.."}, false, true, {"DIP8", "SO8"}));
    EXPECT_EQ(boxes.Count(), 2) << "a short decal report goes to its file";
    ASSERT_EQ(desktop.Opened().size(), 2);
    EXPECT_TRUE(desktop.Opened().last().endsWith(QStringLiteral("/loadreport.txt")));
    // Carriage returns are removed first, so the comparison is about the lines and not about how
    // they end.
    EXPECT_EQ(test::ReadBytes(desktop.Opened().last()).replace("\r", ""),
              QByteArray("Library 'common' loaded..\n\nAdded Decals:\nDIP8\nSO8\n"));
}

// A report the code page cannot hold (a part type name of another script) is refused in its box:
// the report of the last load stays as it was and is not opened as if it were this one's.
TEST_F(LibLoadTest, AReportTheCodePageRefusesKeepsTheLastOneAndOpensNothing)
{
    // A report the code page can hold comes first, so there is an earlier file that the refused
    // one could damage.
    ASSERT_TRUE(ShowLoadReport({"Library 'common' loaded.."}, true, false, {}));
    ASSERT_EQ(desktop.Opened().size(), 1);
    const QString report = desktop.Opened().last();
    const QByteArray last = test::ReadBytes(report);
    const int shown = boxes.Count();
    EXPECT_FALSE(ShowLoadReport({QStringLiteral("Dropped: \u677F_A")}, true, false, {}));
    EXPECT_EQ(boxes.Count(), shown + 1) << "the refusal's box";
    EXPECT_EQ(desktop.Opened().size(), 1);
    // The content is compared, not just the file's presence: opening it for writing before
    // checking the text would already have emptied it.
    EXPECT_EQ(test::ReadBytes(report), last);
}

// A report no viewer of the desktop can open is still written, and the box says where it is.
TEST_F(LibLoadTest, AReportNoViewerOpensIsNamedWhereItLies)
{
    // The simulated desktop refuses each request but still notes the path, which is how the test
    // learns the name that the box must contain.
    desktop.AnswerAll(false);
    for (const bool duplicates : {true, false}) {
        SCOPED_TRACE(duplicates ? "duplicates" : "decal load");
        const int shown = boxes.Count();
        // The result stays true because the report was written; only showing it failed. The two
        // flags are opposites, so one pass takes the duplicates file and the other the decal
        // load's.
        ASSERT_TRUE(ShowLoadReport({"Library 'common' loaded.."}, duplicates, !duplicates, {"SO8"}));
        ASSERT_EQ(boxes.Count(), shown + 1);
        const QString report = desktop.Opened().last();
        EXPECT_EQ(boxes.Last().text, QStringLiteral("Cannot open \"%1\" with the default program.").arg(report));
        EXPECT_TRUE(test::ReadBytes(report).startsWith("Library 'common' loaded..")) << report.toStdString();
    }
}

} // namespace
} // namespace korvane

#include "common/Folders.h"

#include <QDir>
#include <QFileInfo>

namespace korvane {
namespace {

// The PADS exports a load reads are its own working files: none is left in the temporary folder
// when the load ends, after a library that loads as after one that fails.
TEST_F(LibLoadTest, TheLoadsLeaveNoExportBehind)
{
    // These names have to match the working files of the loads. If a load changes its file name,
    // the checks below hold without showing anything.
    const QString parts = QDir(GetTempFolder()).filePath(QStringLiteral("$$$korvanetmp.p"));
    const QString decals = QDir(GetTempFolder()).filePath(QStringLiteral("$$$korvanetmp.d"));
    AddLibrary(QStringLiteral("broken"));
    // Both files of the library are unreadable, so part types and decals each fail in the second
    // case.
    test::WriteBytes(LibFile("broken", ".pt9"), "not a library\r\n");
    test::WriteBytes(LibFile("broken", ".pd9"), "not a library\r\n");
    const struct {
        const char* what;
        QStringList names;
        bool ok;
    } cases[] = {{"loaded", {"common"}, true}, {"failed", {"broken"}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QStringList report, loaded, added;
        bool duplicates = false;
        // Part types go through PADS Layout here and decals through PADS Logic, so the cleaning up
        // is seen with both programs.
        EXPECT_EQ(LoadSelectedPtypeLibs(c.names, report, false, duplicates, &loaded), c.ok);
        EXPECT_FALSE(QFileInfo::exists(parts));
        LoadSelectedDecalLibs(true, c.names, true, false, duplicates, added, &loaded);
        EXPECT_FALSE(QFileInfo::exists(decals));
        EXPECT_EQ(Stamp("broken", 0).isValid(), false);
    }
    // Shows that the first case did read an export, so the missing file means it was removed and
    // not that none was made.
    EXPECT_EQ(Ptypes("common"), 2) << "the good library was loaded";
}

} // namespace
} // namespace korvane
