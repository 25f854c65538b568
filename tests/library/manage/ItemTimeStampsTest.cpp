// Item time stamps: reading them from PADS library exports and from the back end, the comparison,
// prefix lists, and the whole road through the simulated PADS Logic and PADS Layout, where an
// error is told apart from "no differences".

#include "library/manage/ItemTimeStamps.h"

#include "LibManageTestSupport.h"

#include "common/RunState.h"
#include "common/TypedArrays.h"
#include "database/ColumnLists.h"
#include "database/SqlHelpers.h"
#include "library/formats/PartTypeImport.h"
#include "library/formats/PcbDecalReader.h"
#include "support/AttrNamePairs.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QFileInfo>

#include <iostream>

namespace korvane {
namespace {

using test::At;

// Names are relative to library/manage, so fixtures from another folder, such as pads/generated,
// are fetched with test::FixturePath directly.
QString Fixture(const char* name) { return test::FixturePath(QStringLiteral("library/manage/") + QLatin1String(name)); }

// Puts the five fields of each record into one string, so a single comparison covers values, count
// and order. "C1|2024-01-01T12:00:01|\C1|Changed|" reads as name, time stamp, DbName, State and an
// empty PtypeName. A null time stamp gives an empty second field, and Qt::ISODate leaves out
// fractions of a second, so those would not show here.
QStringList Digest(const QList<ItemTimeStampRec>& items)
{
    QStringList out;
    for (const ItemTimeStampRec& r : items)
        out << QStringList{r.ItemName, r.TimeStamp.toString(Qt::ISODate), r.DbName, r.State, r.PtypeName}.join(u'|');
    return out;
}

TEST(ItemTimeStampsFile, EveryItemWithItsTimeStampInFileOrder)
{
    // Items read from a file carry only a name and a time stamp. DbName, State and PtypeName stay
    // empty, hence the three bars at the end of each expected string.
    const ItemStampsResult decals = GetItemTimeStampsFrFile(Fixture("three_decals.d"));
    ASSERT_TRUE(decals.ok);
    EXPECT_EQ(Digest(decals.items), (QStringList{"PADA|2022-01-10T08:00:00|||", "PADB|2022-02-20T09:30:15|||",
                                                 "PADC|2022-03-30T23:59:59|||"}));
    // The generic part type \00 comes back under its own name. Prefix lists are expanded on the
    // back end's side only, in GetPtypeTimeStampsFrDB, so the file reader must leave the name as
    // written.
    const ItemStampsResult parts = GetItemTimeStampsFrFile(Fixture("three_part_types.p"));
    ASSERT_TRUE(parts.ok);
    EXPECT_EQ(Digest(parts.items), (QStringList{"R0805|2021-05-01T10:00:00|||", "C0805|2021-06-02T11:30:00|||",
                                                "\\00|2021-07-03T12:45:30|||"}));
    // A file that does not exist counts as a success without items. An existing but empty file is
    // an error instead, as the cut-off cases below show.
    const ItemStampsResult missing = GetItemTimeStampsFrFile(Fixture("no_such_file.d"));
    EXPECT_TRUE(missing.ok && missing.items.isEmpty());
}

TEST(ItemTimeStampsFile, MalformedItemsAreErrorsNamingFileAndLineNeverAnEmptyResult)
{
    const struct {
        const char* file;
        int line;
        const char* what;
    } cases[] = {
        {"bad_five_part_stamp.d", 13, "the time stamp '2022.02.20.09.30'"},
        {"bad_stamp_without_text.d", 13, "has no time stamp"},
        {"bad_stamp_not_number.d", 13, "the time stamp '2022.02.20.09.3x.15'"},
        {"bad_item_without_name.d", 12, "has no name"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const QString file = Fixture(c.file);
        const ItemStampsResult r = GetItemTimeStampsFrFile(file); // no box: the unexpected-box service fails on one
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.errorNumber, kMalformedItemError);
        EXPECT_TRUE(r.errorText.contains(file + QStringLiteral("', line %1:").arg(c.line))) << r.errorText.toStdString();
        EXPECT_TRUE(r.errorText.contains(QLatin1String(c.what))) << r.errorText.toStdString();
    }
}

// An export without its "*END*" line was cut off while PADS wrote it: refused whole, naming its last
// line that is not blank, never read as a library whose last items are gone.
TEST(ItemTimeStampsFile, ACutOffExportIsRefusedNamingItsLastLine)
{
    QTemporaryDir dir;
    const QByteArray whole = test::ReadBytes(Fixture("three_decals.d"));
    // The second case searches for the pad text only from "PADC" onwards, so the cut falls inside
    // the last decal even if an earlier one has the same pad lines. The expected line is the last
    // one with text: the header followed by a blank line gives 1, and so does a file with no lines
    // at all.
    const struct {
        const char* name;
        QByteArray bytes;
        int line;
    } cases[] = {
        {"before its end line", whole.left(whole.indexOf("*END*")), 28},
        {"inside the last decal", whole.left(whole.indexOf("PAD 0 3 P 35\r\n-2 60 R", whole.indexOf("PADC"))), 24},
        {"the header line alone", "*PADS-LIBRARY-PCB-DECALS-V9*\r\n\r\n", 1},
        {"an empty file", "", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = dir.filePath(QStringLiteral("cut.d"));
        test::WriteBytes(file, c.bytes);
        const ItemStampsResult r = GetItemTimeStampsFrFile(file); // no box: the unexpected-box service fails on one
        EXPECT_FALSE(r.ok);
        // In the second case PADA and PADB are complete before the cut, yet they must not be
        // handed out either. A caller that got them would take PADC for a decal removed from the
        // library.
        EXPECT_TRUE(r.items.isEmpty());
        EXPECT_EQ(r.errorNumber, kMalformedItemError);
        // The message is checked at its start here and at its end below, which leaves the wording
        // between the two free to change.
        EXPECT_TRUE(r.errorText.startsWith(QStringLiteral("The file ends before its \"*END*\" line"))) << r.errorText.toStdString();
        EXPECT_TRUE(r.errorText.endsWith(QStringLiteral("File '%1', line %2.").arg(file).arg(c.line))) << r.errorText.toStdString();
    }
}

TEST(ItemTimeStampsFile, AnEmptyLineAmongTheLastTwoBeforeTheLastEndsTheScan)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("short.d"));
    // The blank line after A's time stamp stops the scan, so "B 2" gives neither an item nor the
    // error for a missing time stamp, and the result stays ok. The item's name is the first word
    // of its line: "A 1" becomes A.
    test::WriteBytes(file, "HEAD\r\n\r\nA 1\r\nTIMESTAMP 2020.01.01.00.00.00\r\n\r\nB 2\r\n*END*\r\n");
    const ItemStampsResult r = GetItemTimeStampsFrFile(file);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(Digest(r.items), QStringList{"A|2020-01-01T00:00:00|||"});
}

TEST(ItemTimeStampsFile, RealExportsGiveAllTheirItems)
{
    // The macro declares the variable named first, which then holds the path of the sample. Only
    // the number of items is compared for these files, not their names or time stamps.
    KORVANE_REQUIRE_SAMPLE(decals, "OV7725_PCB.d");
    KORVANE_REQUIRE_SAMPLE(parts, "drl_passives.p");
    const ItemStampsResult d = GetItemTimeStampsFrFile(decals);
    ASSERT_TRUE(d.ok) << d.errorText.toStdString();
    EXPECT_EQ(d.items.size(), 14);
    const ItemStampsResult p = GetItemTimeStampsFrFile(parts);
    ASSERT_TRUE(p.ok) << p.errorText.toStdString();
    EXPECT_EQ(p.items.size(), 4);
}

// A library generator's remark and data line after "*END*" are no item.
TEST(ItemTimeStampsFile, FilesOfLibraryGeneratorsGiveTheirItemsUpToTheEndLine)
{
    // One reader takes .p, .d and .c files alike, with no hint from the caller about the kind.
    // Each file is expected to give exactly one item, so a line after the end line that was read
    // as another one would fail the comparison.
    const struct {
        QString path;
        const char* item;
    } cases[] = {
        {test::SamplePath(QStringLiteral("generator_part_type.p")), "AS6C1008-55PCN|2024-04-16T10:54:04|||"},
        {test::FixturePath(QStringLiteral("pads/generated/generated.p")), "LOGIC-AND2|2024-05-02T09:30:00|||"},
        {test::FixturePath(QStringLiteral("pads/generated/generated.d")), "SOT23-5-GEN|2024-05-02T09:30:00|||"},
        {test::FixturePath(QStringLiteral("pads/generated/generated.c")), "AND2-GEN|2024-05-02T09:30:00|||"},
    };
    for (const auto& c : cases) {
        if (c.path.isEmpty())
            continue; // the sample is not available
        SCOPED_TRACE(c.path.toStdString());
        const ItemStampsResult r = GetItemTimeStampsFrFile(c.path);
        ASSERT_TRUE(r.ok) << r.errorText.toStdString();
        EXPECT_EQ(Digest(r.items), QStringList{QString::fromLatin1(c.item)});
    }
}

TEST(ItemTimeStampsCompare, FiveRulesAndTheResultOrder)
{
    const QDateTime t = At(2024, 1, 1, 12, 0, 0);
    // Sets PtypeName to the same text as DbName, as GetPtypeTimeStampsFrDB does for its records.
    // Called without a dbName it gives a record like those read from a file, with both fields
    // empty.
    const auto item = [](const char* name, const QDateTime& time, const char* dbName = "") {
        ItemTimeStampRec r;
        r.ItemName = QString::fromLatin1(name);
        r.TimeStamp = time;
        r.DbName = QString::fromLatin1(dbName);
        r.PtypeName = r.DbName;
        return r;
    };
    // The offsets against the back end's time t choose the rule: C1 is one second newer, C2 one
    // minute older and C3 equal. R0805 differs from the back end's name in case only, and NEW has
    // no counterpart.
    const QList<ItemTimeStampRec> file{item("R0805", t), item("C1", t.addSecs(1)), item("C2", t.addSecs(-60)),
                                       item("C3", t), item("NEW", t)};
    // GONE stands first here but comes after all file items in the result. C1 has the DbName \C1,
    // different from its name, so the test sees which side the DbName of a changed item is taken
    // from.
    const QList<ItemTimeStampRec> db{item("GONE", t, "GONE"), item("r0805", t, "r0805"), item("C1", t, "\\C1"),
                                     item("C2", t, "C2"), item("C3", t, "C3")};
    // The file's items come first in file order, then the back end's unmatched ones as "missing".
    // C2 and C3 are absent because an older or equal file time is no change. Names compare with
    // case, so R0805 is new and r0805 missing. The changed C1 has the file's time and the back
    // end's DbName but no PtypeName, while missing items keep all their fields.
    EXPECT_EQ(Digest(CompareItemTimeStamps(file, db)),
              (QStringList{"R0805|2024-01-01T12:00:00||new|", "C1|2024-01-01T12:00:01|\\C1|Changed|",
                           "NEW|2024-01-01T12:00:00||new|", "GONE|2024-01-01T12:00:00|GONE|missing|GONE",
                           "r0805|2024-01-01T12:00:00|r0805|missing|r0805"}));
    // No file items: the back end's as they are, none "missing".
    EXPECT_EQ(Digest(CompareItemTimeStamps({}, db)), Digest(db));
    // A library the back end does not hold: every item "new".
    const QList<ItemTimeStampRec> allNew = CompareItemTimeStamps(file, {});
    // Checked before the loop, because the loop would pass without testing anything on an empty
    // list.
    ASSERT_EQ(allNew.size(), file.size());
    for (const ItemTimeStampRec& r : allNew)
        EXPECT_EQ(r.State, QStringLiteral("new"));
    EXPECT_TRUE(IsItemTimeStampArrEmpty(CompareItemTimeStamps({}, {})));
}

TEST(ItemTimeStampsPrefixList, ExpandsGenericPartTypes)
{
    // Each prefix replaces the backslash of the name, so 74LS and \00 give 74LS00. A question mark
    // stands for 7 and then 5, in that order: ?4ALS gives 74ALS00 and 54ALS00. An @ is dropped,
    // and extra blanks between prefixes do not count. A name without a backslash or a list without
    // a prefix gives an empty result, not the name itself.
    const struct {
        const char* list;
        const char* name;
        QStringList expected;
    } cases[] = {
        {"74LS 74HC ?4ALS", "\\00", {"74LS00", "74HC00", "74ALS00", "54ALS00"}},
        {"  74@LS   74HC ", "\\04", {"74LS04", "74HC04"}},
        {"74LS 74HC", "7400", {}},
        {"   ", "\\00", {}},
        {"", "\\00", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandPrefixList(QString::fromLatin1(c.list), QString::fromLatin1(c.name)), c.expected) << c.list;
}

// Google Test builds a new fixture object for each test, so every test starts with a temporary
// back end of its own and may change tables freely.
class ItemTimeStampsBackend : public ::testing::Test {
protected:
    test::TempBackend backend;
};

TEST_F(ItemTimeStampsBackend, DatabaseItemsOfOneLibraryWithGenericPartTypesExpanded)
{
    // The QX_ID values are written out because the attribute rows refer to them through
    // ID_Parttype. X1 has a prefix list but belongs to another library, so it must not appear.
    // NOLIST has no time stamp, which gives an empty second field and does not drop the item.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO Parttypes (QX_ID, QX_PTypeName, \"QX_LIBRARY NAME\", QX_TimeStamp) VALUES "
        "(1, 'R0805', 'common', '2021-05-01T10:00:00'), (2, '\\00', 'common', '2021-07-03T12:45:30'), "
        "(3, '\\04', 'common', '2021-07-04T00:00:00'), (4, 'X1', 'other', '2021-01-01T00:00:00'), "
        "(5, 'NOLIST', 'common', NULL);"
        "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES "
        "(2, 'QX_PrefixList', '74LS 74HC ?4ALS'), (3, 'qx_prefixlist', '74LS'), (4, 'QX_PrefixList', '74LS');"
        "INSERT INTO QX_PCB_Decals (DecalName, QX_TimeStamp, LibraryName) VALUES "
        "('PADB', '2022-02-20T09:30:15', 'common'), ('PADA', '2022-01-10T08:00:00', 'common'), "
        "('OTHER', '2022-01-10T08:00:00', 'other');")));
    DbError err;
    // \00 becomes four records, one for each name its prefix list stands for. All four keep \00 as
    // DbName and PtypeName, which leads from an expanded name such as 74HC00 back to the stored
    // part type.
    EXPECT_EQ(Digest(GetPtypeTimeStampsFrDB(QStringLiteral("common"), &err)),
              (QStringList{"R0805|2021-05-01T10:00:00|R0805||R0805", "74LS00|2021-07-03T12:45:30|\\00||\\00",
                           "74HC00|2021-07-03T12:45:30|\\00||\\00", "74ALS00|2021-07-03T12:45:30|\\00||\\00",
                           "54ALS00|2021-07-03T12:45:30|\\00||\\00",
                           "\\04|2021-07-04T00:00:00|\\04||\\04", // the list is not named exactly QX_PrefixList
                           "NOLIST||NOLIST||NOLIST"}));
    EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
    // PADB stays before PADA, so the decals are not sorted by name. Unlike part types, decals
    // leave DbName and PtypeName empty.
    EXPECT_EQ(Digest(GetDecalTimeStampsFrDB(QStringLiteral("common"), &err)),
              (QStringList{"PADB|2022-02-20T09:30:15|||", "PADA|2022-01-10T08:00:00|||"}));
    EXPECT_TRUE(GetDecalTimeStampsFrDB(QStringLiteral("none"), &err).isEmpty());
}

TEST_F(ItemTimeStampsBackend, APartTypeLibraryLoadedByTheLoaderReadsBackWithItsPrefixList)
{
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    QStringList notInLib, messages;
    bool duplicates = false;
    // The same fixture is read directly in the first test of this file. Its time stamps must come
    // back unchanged after the way through the back end, or an untouched library would show
    // differences.
    const PartTypeLoadResult load =
        ImportParttypeAsciiToQX(Fixture("three_part_types.p"), GetPtypeAttrColumns(), QStringLiteral("gen"), false,
                                notInLib, false, nullptr, messages, duplicates);
    ASSERT_EQ(load.status, LibraryLoadStatus::Loaded) << messages.join(u'\n').toStdString();
    // The generic part type counts once here, although reading back gives six records: R0805,
    // C0805 and four names for \00.
    EXPECT_EQ(load.partTypesRead, 3);
    // The scripted box answers OK to whatever comes up, so a message would pass unnoticed without
    // this count.
    EXPECT_EQ(boxes.Count(), 0);
    DbError err;
    EXPECT_EQ(Digest(GetPtypeTimeStampsFrDB(QStringLiteral("gen"), &err)),
              (QStringList{"R0805|2021-05-01T10:00:00|R0805||R0805", "C0805|2021-06-02T11:30:00|C0805||C0805",
                           "74LS00|2021-07-03T12:45:30|\\00||\\00", "74HC00|2021-07-03T12:45:30|\\00||\\00",
                           "74ALS00|2021-07-03T12:45:30|\\00||\\00", "54ALS00|2021-07-03T12:45:30|\\00||\\00"}));
    EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
}

// The change check reads the prefix lists whatever the main table's columns are named: a column
// "Höhe" or "GRÖßE" is found under its stored name and refuses nothing.
TEST_F(ItemTimeStampsBackend, MainTableColumnsOfEveryNameLeaveThePrefixListsRead)
{
    // The names are quoted so that any stored spelling is accepted as a column name. The insert
    // below does not name these columns, so they are NULL in the row of \00.
    for (const test::AttrNamePair& pair : test::AttrNamePairs())
        ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN %1 TEXT").arg(QuoteIdent(pair.stored))));
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO Parttypes (QX_ID, QX_PTypeName, \"QX_LIBRARY NAME\", QX_TimeStamp) VALUES "
        "(2, '\\00', 'common', '2021-07-03T12:45:30');"
        "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (2, 'QX_PrefixList', '74LS 74HC');")));
    DbError err;
    EXPECT_EQ(Digest(GetPtypeTimeStampsFrDB(QStringLiteral("common"), &err)),
              (QStringList{"74LS00|2021-07-03T12:45:30|\\00||\\00", "74HC00|2021-07-03T12:45:30|\\00||\\00"}));
    EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
}

// On a server the back end's items of a library make the same round trips for ten times the
// part types named for a prefix list: their attributes are read a chunk of part types per
// statement.
TEST_F(ItemTimeStampsBackend, TenTimesThePrefixListPartTypesMakeTheSameRoundTrips)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    const int sizes[2] = {100, 1000};
    long long roundTrips[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        // Each size gets a library name of its own, gen100 and gen1000. The rows of the first pass
        // stay in the tables and are kept out of the second result by the name alone.
        const QString library = QStringLiteral("gen%1").arg(sizes[s]);
        QStringList ptypes;
        // Builds generic names with four digits, \0000 up to \0099 or \0999, so each part type is
        // distinct and the last one is known.
        for (int p = 0; p < sizes[s]; ++p)
            ptypes << QStringLiteral("('\\%1', '%2')").arg(p, 4, 10, QLatin1Char('0')).arg(library);
        // The part types are inserted without a QX_ID, so the attribute rows take it from the
        // table by a SELECT over the library. That needs the part types in place first, which the
        // order of the two statements gives.
        ASSERT_TRUE(backend.ExecScript(
            QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, \"QX_LIBRARY NAME\") VALUES %1;\n"
                           "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) SELECT QX_ID, "
                           "'QX_PrefixList', '74LS 74HC' FROM Parttypes WHERE \"QX_LIBRARY NAME\" = '%2';")
                .arg(ptypes.join(u','), library)));
        QList<ItemTimeStampRec> items;
        DbError err;
        // Only the read runs inside the counted call. The inserts above would otherwise grow the
        // number with the size.
        roundTrips[s] = test::RoundTripsOf([&] { items = GetPtypeTimeStampsFrDB(library, &err); });
        EXPECT_FALSE(err.IsSet()) << err.description.toStdString();
        // Two prefixes for each part type give 200 and 2000 items. Without this check an early
        // stop of the read could pass as a saving in round trips.
        ASSERT_EQ(items.size(), 2 * sizes[s]);
        // The last item is the second prefix on the last part type, 74HC0099 and then 74HC0999, so
        // the order holds across the whole read.
        EXPECT_EQ(items.last().ItemName, QStringLiteral("74HC%1").arg(sizes[s] - 1, 4, 10, QLatin1Char('0')));
    }
    std::cout << "[round trips] back-end items of a library with prefix lists: " << roundTrips[0] << " at " << sizes[0]
              << " part types, " << roundTrips[1] << " at " << sizes[1] << std::endl;
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

// The whole road: decals of the library "common" loaded into the back end, then changed in PADS.
class ItemTimeStampsSession : public test::LibSessionFixture {
protected:
    test::TempBackend backend;
    void SetUp() override
    {
        CurrentRun().strLibExtension = QStringLiteral("9");
        StartBoth();
        AddLibrary(QStringLiteral("common"));
        // As loaded from the tiny library: SO14 and HDR2 with their time stamps.
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "INSERT INTO QX_PCB_Decals (DecalName, QX_TimeStamp, LibraryName) VALUES "
            "('SO14', '2021-04-14T05:57:04', 'common'), ('HDR2', '2020-01-02T03:04:05', 'common');")));
    }
    // PADS saves the decal library again: SO14 one second later, HDR2 removed, NEW1 added.
    void SaveLibraryAgain()
    {
        // The new name has as many characters as HDR2, so the columns of the line stay in place.
        // Only the name changes: NEW1 keeps HDR2's time stamp, and the comparison sees one new and
        // one missing decal with equal times. A replace that finds nothing changes nothing, so
        // both texts must match the library file exactly.
        QByteArray text = test::ReadBytes(LibFile("common", ".pd9"));
        text.replace("TIMESTAMP 2021.04.14.05.57.04", "TIMESTAMP 2021.04.14.05.57.05");
        text.replace("HDR2             I", "NEW1             I");
        test::WriteBytes(LibFile("common", ".pd9"), text);
    }
    QString exportFile() const { return path(QStringLiteral("$$$korvanetmp.d")); }
};

TEST_F(ItemTimeStampsSession, ChangedNewAndMissingDecalsThroughBothApplications)
{
    const auto logic = session.Logic();
    const auto layout = session.Layout();
    // Before the library is saved again, both sides hold the same time stamps. An ok result with
    // no items is the answer for "no differences", which the next test tells apart from a failure.
    ItemStampsResult same = GetChangedPartsTimeStampsLogic(QStringLiteral("common"), *logic, 1, exportFile());
    ASSERT_TRUE(same.ok);
    EXPECT_TRUE(same.items.isEmpty()) << Digest(same.items).join(u',').toStdString();

    SaveLibraryAgain();
    // SO14 and NEW1 carry the file's times, HDR2 the back end's, and the missing decal comes last.
    const QStringList expected{"SO14|2021-04-14T05:57:05||Changed|", "NEW1|2020-01-02T03:04:05||new|",
                               "HDR2|2020-01-02T03:04:05||missing|"};
    const ItemStampsResult viaLogic = GetChangedPartsTimeStampsLogic(QStringLiteral("common"), *logic, 1, exportFile());
    ASSERT_TRUE(viaLogic.ok);
    EXPECT_EQ(Digest(viaLogic.items), expected);
    // PADS Layout must give the same list after the run through PADS Logic, so the first
    // comparison has to leave the back end's time stamps as they were.
    const ItemStampsResult viaLayout = GetChangedPartsTimeStamps(QStringLiteral("common"), *layout, 1, exportFile());
    ASSERT_TRUE(viaLayout.ok);
    EXPECT_EQ(Digest(viaLayout.items), expected);
    // The export stays for the decal loader, which reads it next.
    const DecalReadResult read = PCBDecalAsciiToPD_Items(ReadDecalAsciiToArray(exportFile()), nullptr, exportFile());
    ASSERT_EQ(read.status, LibraryLoadStatus::Loaded);
    // The two decals are SO14 and NEW1. SO14 has the time one second later, so the file is the
    // export of the changed library and not the one from the first call.
    ASSERT_EQ(read.decals.size(), 2);
    EXPECT_EQ(read.decals[0].TimeStamp.TimeStamp, At(2021, 4, 14, 5, 57, 5));
}

TEST_F(ItemTimeStampsSession, AFailedExportOrDatabaseReadIsAFailureNotNoDifferences)
{
    const auto logic = session.Logic();
    const auto layout = session.Layout();
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);

    // An earlier export of the right library lies at the target; the failed one must not read it.
    ASSERT_TRUE(GetChangedPartsTimeStampsLogic(QStringLiteral("common"), *logic, 1, exportFile()).ok);
    const ItemStampsResult unknownLogic = GetChangedPartsTimeStampsLogic(QStringLiteral("nope"), *logic, 1, exportFile());
    EXPECT_FALSE(unknownLogic.ok);
    // The export function reports its own failure and the comparison adds no second box. The
    // function name at the end of the text shows which of the two spoke.
    ASSERT_EQ(boxes.Count(), 1) << "the export's box only";
    EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral("in function 'ExportDecalLibFromLogicvAPI'.")));
    const ItemStampsResult unknownLayout = GetChangedPartsTimeStamps(QStringLiteral("nope"), *layout, 1, exportFile());
    EXPECT_FALSE(unknownLayout.ok);
    ASSERT_EQ(boxes.Count(), 2);

    // With the table gone the export still works and only the back end's read can fail. This comes
    // last because the calls above need the table.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DROP TABLE QX_PCB_Decals")));
    const ItemStampsResult noTable = GetChangedPartsTimeStampsLogic(QStringLiteral("common"), *logic, 1, exportFile());
    EXPECT_FALSE(noTable.ok);
    ASSERT_EQ(boxes.Count(), 3);
    // This time the box comes from the comparison itself, named at the end of its text. The blank
    // at the end of the title is part of the expected string.
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV "));
    EXPECT_EQ(boxes.Last().icon, MsgIcon::Critical);
    EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral(" in function GetChangedPartsTimeStampsLogic")))
        << boxes.Last().text.toStdString();
}

} // namespace
} // namespace korvane
