// Loading a part-type library export into the back end with attribute columns and QX_Attributes:
// what each table holds afterwards, updates, the report, and files that must change nothing.

#include "library/formats/PartTypeImport.h"

#include "common/DebugLog.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "database/IgnoredAttributes.h"
#include "database/Preferences.h"
#include "library/formats/LoadTestSupport.h"
#include "library/formats/PartTypeAsciiReader.h"
#include "library/formats/PartTypeTableWriter.h"
#include "library/formats/PartTypeTables.h"
#include "library/formats/PtypeTestSupport.h"
#include "library/formats/RecalcAbsValues.h"
#include "support/RefusingTrigger.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>

namespace korvane {
namespace {

using test::Dashes;
using test::One;
using test::Rows;
using test::Str;

// Fixture of this suite; it adds nothing to LoadTest. A test reaches the load in one of two ways:
// Import runs a file through the whole path, reader and table writer, and collects status, report,
// duplicates flag and part types no longer in the library in a LoadRun; PtypeItemsToParttypeTable
// is called with items built in memory where a case needs exact lines, lengths or names. Tests
// about updates and failures first load small.p, then compare QX_ID values, or a DumpAllTables
// snapshot, from before and after the second load.
class PartTypeLoad : public test::LoadTest {};

// One load into an empty back end, checked table by table. Later tests lean on what is fixed here:
// six part types, their names as stored, and the layout of the report.
TEST_F(PartTypeLoad, SmallLibraryFillsEveryTable)
{
    const test::LoadRun run = Import(QStringLiteral("small.p"), QStringLiteral("Lib1"));
    ASSERT_TRUE(run.read);

    // Rows gives one string per record with its columns joined by "|". Ordering by QX_ID also
    // checks that part types are inserted in the order of the file. A value column whose attribute
    // the part type lacks reads "---", as Manufacturer does in all six rows.
    EXPECT_EQ(Rows(QStringLiteral("SELECT QX_PTypeName, QX_DECAL, QX_LogicFamily, QX_ELECTFIELD, \"QX_LIBRARY NAME\", "
                                  "QX_TimeStamp, Value, Manufacturer, qxObsolete FROM Parttypes ORDER BY QX_ID")),
              (QStringList{
                  QStringLiteral("\\RES0805|R0805:R0603|RES|4 1 0 0 0|Lib1|2021-04-14T05:57:04|4k7|---|0"),
                  QStringLiteral("74HC00|SO14|TTL|2 4 2 0 0|Lib1|2020-01-02T03:04:05|74HC00|---|0"),
                  QStringLiteral("CONN3|HDR3:HDR3-SMD|CON|1 3 0 0 1|Lib1|2019-12-31T23:59:59|CONN3|---|0"),
                  QStringLiteral("LED-RED|LED0805|DIO|1 1 0 0 2|Lib1|2019-06-07T08:09:10|RED|---|0"),
                  QStringLiteral("BGA4|BGA4|UND|0 1 0 1 0|Lib1|2018-05-06T07:08:09|---|---|0"),
                  QStringLiteral("CAP__47_/_X|C0603|CAP|1 1 0 0 0|Lib1|2017-01-01T00:00:00|47pF|---|0"),
              }));

    // The numeric value is the one the reader computed.
    QList<PtypeItemRec> items;
    QString error;
    bool empty = false;
    ASSERT_TRUE(AsciitoPartttypeItems(test::FixturePath(QStringLiteral("library/small.p")), QStringLiteral("Lib1"),
                                      items, error, empty));
    // The file is read a second time without being stored, so each stored number is held against
    // the reader's own result rather than a constant. Apostrophes in a name are doubled to keep
    // the SQL literal whole.
    for (const PtypeItemRec& item : items) {
        EXPECT_DOUBLE_EQ(One(QStringLiteral("SELECT QX_Abs_value FROM Parttypes WHERE QX_PTypeName = '%1'")
                                 .arg(QString(item.Name).replace(u'\'', QStringLiteral("''"))))
                             .toDouble(),
                         item.AbsValue)
            << item.Name.toStdString();
    }

    // The child tables refer to a part type by its QX_ID in ID_Parttype, a number given at
    // insertion, so it is looked up by stored name instead of being written into the test.
    const QString res = Id(QStringLiteral("\\RES0805"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT AttributeName, AttributeValue FROM QX_Attributes WHERE ID_Parttype = %1 "
                                  "ORDER BY ID")
                       .arg(res)),
              (QStringList{QStringLiteral("QX_PrefixList|RC RM ?C"), QString::fromUtf8("Tol__ Class|\u00b11%"),
                           QStringLiteral("Description|  Thick film  resistor  ")}));
    // A gate is stored as one row per line, in file order: "GATE 2 2 0" is followed by two decal
    // names and two pins, which makes five rows.
    EXPECT_EQ(Rows(QStringLiteral("SELECT GateLine FROM QX_Parttypes_Gates WHERE ID_Parttype = %1 ORDER BY ID").arg(res)),
              (QStringList{"GATE 2 2 0", "RES", "RES-V", "1 0 U", "2 0 U"}));
    const QString nand = Id(QStringLiteral("74HC00"));
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_Parttypes_Gates WHERE ID_Parttype = %1").arg(nand)), "20");
    EXPECT_EQ(Rows(QStringLiteral("SELECT SigLine FROM QX_Parttypes_SigPins WHERE ID_Parttype = %1 ORDER BY ID").arg(nand)),
              (QStringList{"14 VCC", "7 GND"}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT AttributeName, AttributeValue FROM QX_Attributes WHERE ID_Parttype = %1").arg(nand)),
              QStringList{QStringLiteral("Color|Blue")});
    // The alpha pins are put in order by rowid, where the other line tables are ordered by their
    // ID column.
    EXPECT_EQ(Rows(QStringLiteral("SELECT AlphaLine FROM QX_Parttypes_AlphaPins WHERE ID_Parttype = %1 ORDER BY rowid")
                       .arg(Id(QStringLiteral("BGA4")))),
              (QStringList{"A1 1", "A2 2", "B1 3"}));
    // BGA4's three lines are the whole table: a larger count would mean that another part type had
    // been given alpha pins.
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_Parttypes_AlphaPins")), "3");
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_Parttypes_Unusedpins")), "0");
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_PTypeName = 'PtypeName'")), "0");

    // The report is a heading, a rule, the counts and one line per part type. The first empty line
    // closes it, and lines the caller already had would follow there; the second empty line ends
    // the list. With no earlier lines the two stand together.
    EXPECT_EQ(run.messages, (QStringList{QStringLiteral("Library 'Lib1' processed."), Dashes(47),
                                         QStringLiteral("6 new parts added"), QStringLiteral("Lib1: \\RES0805"),
                                         QStringLiteral("Lib1: 74HC00"), QStringLiteral("Lib1: CONN3"),
                                         QStringLiteral("Lib1: LED-RED"), QStringLiteral("Lib1: BGA4"),
                                         QStringLiteral("Lib1: CAP__47_/_X"), QString(), QString()}));
    EXPECT_TRUE(run.notInLib.isEmpty());
    EXPECT_FALSE(run.duplicates);
}

// A reload deletes and inserts the rows anew, so a number written by the recalculation does not
// survive by itself. The load has to work it out again from the attribute named in the
// preferences, or value searches would stop finding parts after each reload.
TEST_F(PartTypeLoad, AReloadKeepsTheValuesARecalculationWrote)
{
    // Loaded before a value attribute was named: no part type has a value.
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    // 47pF is 4.7e-11 and 4k7 is 4700. The searches use a narrow range around each number because
    // the column holds floating-point values, for which an exact match could miss.
    const QString search47p =
        QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE QX_Abs_value BETWEEN 4.6e-11 AND 4.8e-11");
    const QString search4k7 =
        QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE QX_Abs_value BETWEEN 4699 AND 4701");
    EXPECT_TRUE(Rows(search47p).isEmpty());

    // General Settings names "Value" and recalculates: a value search finds the parts.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AbsValAttributeNm"), QStringLiteral("Value")));
    QStringList messages;
    // The recalculation counts all six part types, including BGA4, which has no value to convert.
    ASSERT_EQ(RecalcAbsValues(true, QString(), QString(), nullptr, messages), 6);
    ASSERT_EQ(Rows(search47p), QStringList{QStringLiteral("CAP__47_/_X")});
    ASSERT_EQ(Rows(search4k7), QStringList{QStringLiteral("\\RES0805")});

    // Loading the library again gives the part types the same values.
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    EXPECT_EQ(Rows(search47p), QStringList{QStringLiteral("CAP__47_/_X")});
    EXPECT_EQ(Rows(search4k7), QStringList{QStringLiteral("\\RES0805")});
}

// With the update-only-changed argument set, a part type equal to its stored form must be left
// alone. The full snapshot also covers the QX_ID values, so deleting a row and writing the same
// data again would fail here even though the data looked equal.
TEST_F(PartTypeLoad, UnchangedLibraryWithUpdateOnlyChangedWritesNothing)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    const QStringList before = test::DumpAllTables();
    const test::LoadRun again = Import(QStringLiteral("small.p"), QStringLiteral("Lib1"), true, {"earlier line"});
    EXPECT_EQ(test::DumpAllTables(), before);
    // Nothing was added or updated, so there is no count line: the empty line that closes the
    // report comes straight after the rule, at index 2. Later tests read messages.value(2) for
    // this reason: it is either the first count or empty. The caller's line is kept, after the
    // report.
    EXPECT_EQ(again.messages,
              (QStringList{QStringLiteral("Library 'Lib1' processed."), Dashes(47), QString(), QStringLiteral("earlier line"),
                           QString()}));
}

// Without the update-only-changed argument every part type is replaced, even by equal data.
TEST_F(PartTypeLoad, ReloadReplacesEveryPartTypeAndLeavesNoOrphans)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    const QStringList oldIds = Rows(QStringLiteral("SELECT QX_ID FROM Parttypes ORDER BY QX_ID"));
    QStringList childCounts;
    // The first entry of kPartTypeTables is Parttypes itself, which has no ID_Parttype column, so
    // it is left out. childCounts[i] therefore belongs to kPartTypeTables[i + 1], the offset used
    // in the loop below.
    for (const QString& table : test::kPartTypeTables.mid(1))
        childCounts << One(QStringLiteral("SELECT count(*) FROM %1").arg(table));

    const test::LoadRun again = Import(QStringLiteral("small.p"), QStringLiteral("Lib1"));
    EXPECT_EQ(again.messages.value(2), QStringLiteral("6 parts updated"));
    EXPECT_EQ(again.messages.value(3), QStringLiteral("Lib1: \\RES0805"));
    const QStringList newIds = Rows(QStringLiteral("SELECT QX_ID FROM Parttypes ORDER BY QX_ID"));
    ASSERT_EQ(newIds.size(), 6);
    // A replaced part type gets a new QX_ID and no old one is used again, so a QX_ID kept from
    // before a reload no longer finds its part type.
    for (const QString& id : newIds)
        EXPECT_FALSE(oldIds.contains(id));
    for (qsizetype i = 0; i < test::kPartTypeTables.size() - 1; ++i) {
        const QString& table = test::kPartTypeTables[i + 1];
        // Two checks, because each misses what the other finds: child rows left behind by a
        // replaced part type raise the count, while new rows written with a wrong parent can leave
        // the count right but appear as orphans.
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM %1").arg(table)), childCounts[i]) << table.toStdString();
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM %1 WHERE ID_Parttype NOT IN (SELECT QX_ID FROM Parttypes)")
                          .arg(table)),
                  "0")
            << table.toStdString();
    }
}

// One load with all four outcomes: LED-RED has changed and is replaced, DIODE1 is new, CAP__47_/_X
// is the same and keeps its row, and CONN3 is gone from the file.
TEST_F(PartTypeLoad, NewVersionMarksReplacesAndAdds)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    const QString ledBefore = Id(QStringLiteral("LED-RED"));
    const QString capBefore = Id(QStringLiteral("CAP__47_/_X"));
    const test::LoadRun v2 = Import(QStringLiteral("small-v2.p"), QStringLiteral("Lib1"), true);

    EXPECT_EQ(v2.notInLib, QStringList{QStringLiteral("CONN3")});
    // A part type missing from the new file is not deleted: its row stays and its library name
    // becomes NotInPadsLib. The caller learns the name from notInLib, since the report gives just
    // the count.
    EXPECT_EQ(One(QStringLiteral("SELECT \"QX_LIBRARY NAME\" FROM Parttypes WHERE QX_PTypeName = 'CONN3'")), "NotInPadsLib");
    EXPECT_NE(Id(QStringLiteral("LED-RED")), ledBefore);
    EXPECT_EQ(Id(QStringLiteral("CAP__47_/_X")), capBefore);
    EXPECT_EQ(One(QStringLiteral("SELECT QX_TimeStamp FROM Parttypes WHERE QX_PTypeName = 'LED-RED'")), "2022-02-03T04:05:06");
    // All count lines come before the names, and the names follow in the order of the counts:
    // updated, then added.
    EXPECT_EQ(v2.messages,
              (QStringList{QStringLiteral("Library 'Lib1' processed."), Dashes(47), QStringLiteral("1 parts updated"),
                           QStringLiteral("1 new parts added"),
                           QStringLiteral("1 parts set to 'NotInPadsLib'. (Use Unload to remove form DB.) "),
                           QStringLiteral("Lib1: LED-RED"), QStringLiteral("Lib1: DIODE1"), QString(), QString()}));
}

// Part type names are unique across the whole back end, without regard to case. 74hc00 from LibB
// meets 74HC00 of LibA and is dropped, while the other part type of the same file is stored.
TEST_F(PartTypeLoad, NameHeldElsewhereInAnyCaseIsDropped)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("LibA")).read);
    const test::LoadRun other = Import(QStringLiteral("other-lib.p"), QStringLiteral("LibB"));
    EXPECT_TRUE(other.duplicates);
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM Parttypes WHERE \"QX_LIBRARY NAME\" = 'LibB'")), "1");
    // The dropped names form a block of their own after the report. Each line gives the library
    // that holds the name first, then the one being loaded.
    EXPECT_EQ(other.messages.mid(other.messages.size() - 4),
              (QStringList{Dashes(47), QStringLiteral("Dropped duplicate ptypes:"), QStringLiteral("LibA and LibB: 74hc00"),
                           QString()}));

    // A part type marked "NotInPadsLib" still holds its name.
    ASSERT_TRUE(Import(QStringLiteral("small-v2.p"), QStringLiteral("LibA")).read);
    // Built in memory because a single part type is enough. CONN3 was marked by the load just
    // above, so conn3 meets a row whose library is now NotInPadsLib.
    QList<PtypeItemRec> items(1);
    items[0].Name = QStringLiteral("conn3");
    items[0].LibraryName = QStringLiteral("LibC");
    QStringList notInLib, messages;
    bool duplicates = false;
    // The call succeeds although its one part type is dropped: a duplicate is reported through the
    // flag and the messages, not as a failed load.
    ASSERT_TRUE(PtypeItemsToParttypeTable(items, QStringLiteral("parttypes"), Columns(), false, QStringLiteral("LibC"),
                                          notInLib, messages, duplicates, nullptr));
    EXPECT_TRUE(duplicates);
    // The last message is the closing empty line, so the dropped name is the one before it.
    EXPECT_EQ(messages.value(messages.size() - 2), QStringLiteral("NotInPadsLib and LibC: conn3"));
}

// Names that the stored-name encoding or the comparison without case make equal: the first part
// type (and the first attribute of a part type) is kept, every later one is named in the report.
// Attribute names meet only through the encoding: "Cost" and "COST" are two attributes.
TEST_F(PartTypeLoad, NamesThatMeetWhenStoredKeepTheFirstAndNameTheRest)
{
    const test::LoadRun run = Import(QStringLiteral("same-names.p"), QStringLiteral("Lib1"));
    ASSERT_TRUE(run.read);
    EXPECT_TRUE(run.duplicates);
    // The values "first" and "third" show which of each pair was stored: the later Q_/_1 and ABC
    // leave no row, and their decals are absent too.
    EXPECT_EQ(Rows(QStringLiteral("SELECT QX_PTypeName, QX_DECAL, Value FROM Parttypes ORDER BY QX_ID")),
              (QStringList{QStringLiteral("Q_/_1|DEC-A|first"), QStringLiteral("abc|DEC-C|third"),
                           QStringLiteral("R1|DEC-E|1k"), QStringLiteral("R2|DEC-F|2k")}));
    // In the report below, Sim.Model is the attribute that was kept and Sim__Model the one
    // dropped: a dot is stored as two underscores, so both would be stored under the name
    // Sim__Model.
    EXPECT_EQ(Rows(QStringLiteral("SELECT AttributeName, AttributeValue FROM QX_Attributes ORDER BY ID")),
              (QStringList{QStringLiteral("Sim__Model|kept"), QStringLiteral("Cost|0.10"), QStringLiteral("COST|0.20")}));
    EXPECT_EQ(run.messages,
              (QStringList{QStringLiteral("Library 'Lib1' processed."), Dashes(47), QStringLiteral("4 new parts added"),
                           QStringLiteral("Lib1: Q_/_1"), QStringLiteral("Lib1: abc"), QStringLiteral("Lib1: R1"),
                           QStringLiteral("Lib1: R2"), QString(), Dashes(47), QStringLiteral("Dropped duplicate ptypes:"),
                           QStringLiteral("Lib1: Q_/_1 (same stored name as Q_/_1, which is kept)"),
                           QStringLiteral("Lib1: ABC (same stored name as abc, which is kept)"), Dashes(47),
                           QStringLiteral("Dropped duplicate attributes:"),
                           QStringLiteral("Attribute Sim__Model in part R1 (same stored name as Sim.Model, which is kept)"),
                           QString()}));

    // Loaded again, the same names are dropped again and the kept part types are replaced.
    const test::LoadRun again = Import(QStringLiteral("same-names.p"), QStringLiteral("Lib1"));
    // The dropped names do not count as updates: four rows are replaced, and the same part type of
    // each pair is kept as in the first load.
    EXPECT_EQ(again.messages.value(2), QStringLiteral("4 parts updated"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT QX_PTypeName, QX_DECAL FROM Parttypes ORDER BY QX_ID")),
              (QStringList{QStringLiteral("Q_/_1|DEC-A"), QStringLiteral("abc|DEC-C"), QStringLiteral("R1|DEC-E"),
                           QStringLiteral("R2|DEC-F")}));
}

// The line tables are written in runs of several lines: every line keeps its place and the empty
// lines go by the rule of their table, whatever the number of lines.
TEST_F(PartTypeLoad, LinesKeepTheirOrderAcrossRunsOfInserts)
{
    // The counts lie around multiples of 8: a run of eight lines would be partly filled, exactly
    // full, or full with one line left over. With 17 there are two full runs and one line.
    for (const int count : {1, 7, 8, 9, 17}) {
        SCOPED_TRACE(count);
        QStringList lines;
        for (int i = 0; i < count; ++i)
            lines << (i % 5 == 3 ? QString() : QStringLiteral("line %1").arg(i));
        QList<PtypeItemRec> items(1);
        // The back end lasts through the whole loop and names are unique in it, so each round
        // needs a name of its own for Id to find the rows of that round.
        items[0].Name = QStringLiteral("P%1").arg(count);
        items[0].LibraryName = QStringLiteral("Lib1");
        items[0].GateLines = lines;
        items[0].SigPinLines = lines;
        items[0].AlphaPinLines = lines;
        items[0].UnusedPinLines = lines;
        QStringList notInLib, messages;
        bool duplicates = false;
        ASSERT_TRUE(PtypeItemsToParttypeTable(items, QStringLiteral("parttypes"), Columns(), false,
                                              QStringLiteral("Lib1"), notInLib, messages, duplicates, nullptr));
        const QString id = Id(items[0].Name);
        // There are three rules for empty lines: gates skip them, signal pins and unused pins stop
        // at the first one, and alpha pins store them all. For 9 lines that gives 7 gate rows, 3
        // signal pin rows, 3 unused pin rows and 9 alpha pin rows.
        QStringList nonEmpty = lines;
        nonEmpty.removeAll(QString());
        // The first empty line is at index 3, so at most three lines come before it; with a count
        // of 1 there is just the one line.
        const QStringList upToEmpty = lines.mid(0, std::min<qsizetype>(count, 3));
        EXPECT_EQ(Rows(QStringLiteral("SELECT GateLine FROM QX_Parttypes_Gates WHERE ID_Parttype = %1 ORDER BY ID").arg(id)),
                  nonEmpty);
        EXPECT_EQ(Rows(QStringLiteral("SELECT SigLine FROM QX_Parttypes_SigPins WHERE ID_Parttype = %1 ORDER BY ID").arg(id)),
                  upToEmpty);
        EXPECT_EQ(Rows(QStringLiteral("SELECT UnusedPin FROM QX_Parttypes_Unusedpins WHERE ID_Parttype = %1 ORDER BY ID")
                           .arg(id)),
                  upToEmpty);
        EXPECT_EQ(Rows(QStringLiteral("SELECT AlphaLine FROM QX_Parttypes_AlphaPins WHERE ID_Parttype = %1 ORDER BY rowid")
                           .arg(id)),
                  lines);
    }
}

// A part type whose logic family is on the ignored list is passed over whole: it is not inserted,
// and a row stored before the family was suppressed stays as it is.
TEST_F(PartTypeLoad, SuppressedFamilyIsNeitherWrittenNorChanged)
{
    PtypeItemRec und;
    und.Name = QStringLiteral("U1");
    und.LogicFamily = QStringLiteral("UND");
    und.DecalList = QStringLiteral("OLD");
    und.LibraryName = QStringLiteral("Lib1");
    QList<PtypeItemRec> first{und};
    QStringList notInLib, messages;
    bool duplicates = false;
    // The table name is empty here and "parttypes" in other tests; in both cases the rows are
    // looked for in Parttypes.
    ASSERT_TRUE(PtypeItemsToParttypeTable(first, {}, Columns(), false, QStringLiteral("Lib1"), notInLib, messages,
                                          duplicates, nullptr));
    // The whole row is kept, with its QX_ID and library name. Comparing it later shows that U1 was
    // neither replaced nor marked NotInPadsLib.
    const QString oldRow = One(QStringLiteral("SELECT * FROM Parttypes WHERE QX_PTypeName = 'U1'"));

    ASSERT_TRUE(SetIgnoredAttr(QStringLiteral("UND"), QStringLiteral("SuppressedLF")));
    PtypeItemRec lower = und;
    lower.Name = QStringLiteral("U2");
    // The family is compared with regard to case: UND is suppressed, while und is another family
    // and is stored as written.
    lower.LogicFamily = QStringLiteral("und");
    und.DecalList = QStringLiteral("NEW");
    // U1 is handed over again with the same data. As this is not an update of changed parts alone,
    // it would be replaced and get a new QX_ID if its family were not suppressed.
    QList<PtypeItemRec> second{und, lower};
    messages = QStringList{QStringLiteral("before")};
    ASSERT_TRUE(PtypeItemsToParttypeTable(second, {}, Columns(), false, QStringLiteral("Lib1"), notInLib, messages,
                                          duplicates, nullptr));
    EXPECT_EQ(One(QStringLiteral("SELECT * FROM Parttypes WHERE QX_PTypeName = 'U1'")), oldRow);
    EXPECT_EQ(One(QStringLiteral("SELECT QX_LogicFamily FROM Parttypes WHERE QX_PTypeName = 'U2'")), "und");
    // The ignored part types are listed after the caller's own lines, unlike the counts, which
    // come before them. Each line gives the family and then the name.
    EXPECT_EQ(messages.mid(messages.size() - 5),
              (QStringList{QString(), QStringLiteral("before"), QStringLiteral("Ignored parttypes by logic family:"),
                           QStringLiteral("UND: U1"), QString()}));
}

// A decal list is cut between alternates, so that no half decal name is stored.
TEST(TrimDecalList, KeepsWholeAlternates)
{
    const QString forty(40, u'D');
    QStringList seven;
    for (int i = 0; i < 7; ++i)
        seven << forty;
    // Seven names of 40 with six colons are 286 characters; six names with five colons are 245 and
    // fit. A first name of 300 leaves nothing, and the short A after it is not moved up in its
    // place. Exactly 255 characters are kept whole; 254 plus ":Z" is 256, so Z goes.
    struct Case {
        QString list;
        QString kept;
    } const cases[] = {
        {seven.join(u':'), seven.mid(0, 6).join(u':')},
        {QString(300, u'X') + QStringLiteral(":A"), QString()},
        {QStringLiteral("A:B"), QStringLiteral("A:B")},
        {QString(255, u'Y'), QString(255, u'Y')},
        {QString(254, u'Y') + QStringLiteral(":Z"), QString(254, u'Y')},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrimDecalListTo255(c.list), c.kept) << c.list.size();
    EXPECT_EQ(TrimDecalListTo255(seven.join(u':')).size(), 245);
}

// Decal lists and attribute values have different limits and are reported differently: a cut decal
// list shows a box, a cut value is named in the report. Neither stops the load.
TEST_F(PartTypeLoad, LongDecalListsAndValuesAreCutAndReported)
{
    const QString forty(40, u'D');
    PtypeItemRec longDecals;
    longDecals.Name = QStringLiteral("P1");
    longDecals.LibraryName = QStringLiteral("Lib1");
    longDecals.DecalList = QStringList(7, forty).join(u':');
    PtypeItemRec hugeDecal = longDecals;
    hugeDecal.Name = QStringLiteral("P2");
    hugeDecal.DecalList = QString(300, u'H');
    PtypeItemRec values = longDecals;
    values.Name = QStringLiteral("P3");
    values.DecalList = QStringLiteral("R0603");
    const QString big(2500, u'v');
    // One long value for a column of Parttypes, one for a row of QX_Attributes, and an attribute
    // that repeats the name of the part type, for which no attribute row is expected.
    values.Attributes = {{QString(), QStringLiteral("Value"), big, {}, 0},
                         {QString(), QStringLiteral("Notes"), big, {}, 0},
                         {QString(), QStringLiteral("PTYPENAME"), QStringLiteral("P3"), {}, 0}};
    values.AttrCount = 3;
    QList<PtypeItemRec> items{longDecals, hugeDecal, values};
    // The answer is set before the load because the boxes come up while it runs.
    boxes.AnswerAll(MsgAnswer::OK);
    QStringList notInLib, messages;
    bool duplicates = false;
    ASSERT_TRUE(PtypeItemsToParttypeTable(items, {}, Columns(), false, QStringLiteral("Lib1"), notInLib, messages,
                                          duplicates, nullptr));
    EXPECT_EQ(One(QStringLiteral("SELECT length(QX_DECAL) FROM Parttypes WHERE QX_PTypeName = 'P1'")), "245");
    // P2 has a single decal name of 300 characters, so no whole alternate fits and the column is
    // left empty; the part type itself is still stored.
    EXPECT_EQ(One(QStringLiteral("SELECT QX_DECAL FROM Parttypes WHERE QX_PTypeName = 'P2'")), "");
    // One box each for P1 and P2. The two long values of P3 add none.
    EXPECT_EQ(boxes.Count(), 2);
    EXPECT_TRUE(BoxTexts().value(0).startsWith(QStringLiteral("Warning: Library: 'Lib1', Decal list in Parttype P1 too long")));
    // The limit of 2000 characters holds in both places, the Value column here and the
    // QX_Attributes row below.
    EXPECT_EQ(One(QStringLiteral("SELECT Value, Manufacturer FROM Parttypes WHERE QX_PTypeName = 'P3'")),
              QString(2000, u'v') + QStringLiteral("|---"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT AttributeName, length(AttributeValue) FROM QX_Attributes")),
              QStringList{QStringLiteral("Notes|2000")});
    // The cut attributes come straight after the counts and before the names of the new part
    // types, so the first nine lines are enough to check.
    EXPECT_EQ(messages.mid(0, 9),
              (QStringList{QStringLiteral("Library 'Lib1' processed."), Dashes(47), QStringLiteral("3 new parts added"),
                           QStringLiteral("Following attributes were too long"), Dashes(98),
                           QStringLiteral("Attribute Notes in part P3"), QStringLiteral("Attribute Value in part P3"),
                           Dashes(97), QStringLiteral("Surplus data is removed")}));
}

// An attribute finds its column with its quotes taken off and without regard to case: "value" in
// quotes fills Value. The text True goes into qxObsolete as 1.
TEST_F(PartTypeLoad, QuotedAttributeNameWritesToTheMatchedColumn)
{
    PtypeItemRec item;
    item.Name = QStringLiteral("Q1");
    item.LibraryName = QStringLiteral("Lib1");
    item.Attributes = {{QString(), QStringLiteral("\"value\""), QStringLiteral("10k"), {}, 0},
                       {QString(), QStringLiteral("qxObsolete"), QStringLiteral("True"), {}, 0}};
    QList<PtypeItemRec> items{item};
    QStringList notInLib, messages;
    bool duplicates = false;
    // qxObsolete is added to the column list for this call, so that the attribute is matched to
    // the column of that name.
    ASSERT_TRUE(PtypeItemsToParttypeTable(items, {}, Columns() << QStringLiteral("qxObsolete"), false,
                                          QStringLiteral("Lib1"), notInLib, messages, duplicates, nullptr));
    EXPECT_EQ(One(QStringLiteral("SELECT Value, qxObsolete FROM Parttypes")), "10k|1");
}

// A main-table column of number kind (a back end made with one elsewhere, here "Ohms"): a part type
// without the attribute leaves it Null on a server, read as "---" as a file's "---" is; a number goes
// in as such. A value that is no number refuses the load on a server in the words of the number rule
// the library update refuses it with, naming the part type, and stores nothing; a file stores every
// text as it is given.
TEST_F(PartTypeLoad, ANumberColumnTakesTheValuesByTheNumberRule)
{
    ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Ohms DOUBLE")));
    const bool server = EngineOf(adoConn()) == BackendEngine::PostgreSql;
    QTemporaryDir dir;
    // Writes a library of two part types, N1 with the given Ohms text and N2 without the
    // attribute, and loads it with Ohms as one more column. It fills run.result but not run.read,
    // so the checks below go by the status.
    const auto load = [&](const char* name, const QByteArray& ohms, const QString& library) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("*PADS-LIBRARY-PART-TYPES-V2007*\r\n\r\n"
                "N1 R0805 I RES 1 1 0 0 0\r\nTIMESTAMP 2021.04.14.05.57.04\r\n\"Ohms\" " + ohms
                + "\r\nGATE 1 2 0\r\nRES\r\n1 0 U\r\n2 0 U\r\n\r\n"
                  "N2 R0805 I RES 1 1 0 0 0\r\nTIMESTAMP 2021.04.14.05.57.04\r\n\"Value\" 1k\r\n"
                  "GATE 1 2 0\r\nRES\r\n1 0 U\r\n2 0 U\r\n\r\n*END*\r\n");
        f.close();
        test::LoadRun run;
        boxes.AnswerAll(MsgAnswer::OK);
        run.result = ImportParttypeAsciiToQX(path, Columns() << QStringLiteral("Ohms"), library, false, run.notInLib,
                                             false, nullptr, run.messages, run.duplicates);
        return run;
    };

    ASSERT_EQ(load("numbers.p", "4700", QStringLiteral("Lib1")).result.status, LibraryLoadStatus::Loaded)
        << Str(BoxTexts().join(u'\n'));
    // Rows shows a Null as "<null>", which tells an empty number column on a server from the "---"
    // text that a file back end stores.
    EXPECT_EQ(Rows(QStringLiteral("SELECT QX_PTypeName, Ohms FROM Parttypes ORDER BY QX_PTypeName")),
              QStringList({"N1|4700", server ? "N2|<null>" : "N2|---"}));
    EXPECT_EQ(boxes.Count(), 0);

    const QStringList before = test::DumpAllTables();
    const test::LoadRun text = load("text.p", "12k", QStringLiteral("Lib1"));
    // The two kinds of back end part here. SQLite converts text in a DOUBLE column if it reads as
    // a number and otherwise keeps it as text, so 12k is stored there and the test ends; a server
    // column cannot hold it.
    if (!server) {
        EXPECT_EQ(text.result.status, LibraryLoadStatus::Loaded);
        EXPECT_EQ(One(QStringLiteral("SELECT Ohms FROM Parttypes WHERE QX_PTypeName = 'N1'")), "12k");
        return;
    }
    EXPECT_EQ(text.result.status, LibraryLoadStatus::Failed);
    ASSERT_EQ(boxes.Count(), 1);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("The value '12k' is not a number; the column 'Ohms' of table 'Parttypes' "
                                                "holds numbers only on a server back end. Part type 'N1'; nothing of "
                                                "the library was loaded."));
    // N2 in the same file was valid, but the load is one unit: a single refused value leaves the
    // rows of the first load in place.
    EXPECT_EQ(test::DumpAllTables(), before);
}

// Names, values and lines reach the tables through SQL, where a bare apostrophe would end a
// literal. Each place that can hold one is checked: the library name, an attribute value and the
// pin lines.
TEST_F(PartTypeLoad, ApostrophesInLinesAndLibraryNamesLoadIntact)
{
    const test::LoadRun run = Import(QStringLiteral("quotes.p"), QStringLiteral("O'Brien lib"));
    ASSERT_TRUE(run.read);
    EXPECT_EQ(One(QStringLiteral("SELECT QX_PTypeName, \"QX_LIBRARY NAME\", Value FROM Parttypes")),
              QStringLiteral("O_/_NEIL|O'Brien lib|it's 5V"));
    EXPECT_EQ(Rows(QStringLiteral("SELECT AlphaLine FROM QX_Parttypes_AlphaPins ORDER BY rowid")),
              (QStringList{QStringLiteral("A1 pin 'one'"), QStringLiteral("B2 it's two"), QStringLiteral("C3 three")}));
    // Loading it again finds the row of that library.
    const test::LoadRun again = Import(QStringLiteral("quotes.p"), QStringLiteral("O'Brien lib"), true);
    // Index 2 is empty when nothing was added or updated. Had the library name not matched its
    // stored form, the part type would have been reported here.
    EXPECT_EQ(again.messages.value(2), QString());
}

// Runs a query on a second connection when the load reaches a chosen part type.
class PeekingProgress : public ProgressState {
public:
    PeekingProgress(QString path, int at) : m_path(std::move(path)), m_at(at) {}
    void SetValue(int value) override
    {
        // The base class is called first so that Value() stays right for the check after the load.
        ProgressState::SetValue(value);
        // Peeks once: after a successful look seen is no longer empty. If the second connection
        // cannot be opened it stays empty, and the comparison with the old rows fails.
        if (value == m_at && seen.isEmpty()) {
            QSqlDatabase second;
            if (SetNewDBConn(m_path, second)) {
                seen = test::Rows(QStringLiteral("SELECT QX_ID, QX_PTypeName FROM Parttypes ORDER BY QX_ID"), second);
                CloseDBConn(second);
            }
        }
    }
    QStringList seen;

private:
    QString m_path;
    int m_at;
};

// The load runs in one transaction: at the third part type the first ones have been replaced on
// the loading connection, yet another connection must still read the old QX_ID values.
TEST_F(PartTypeLoad, SecondConnectionSeesTheOldRowsUntilTheLoadCommits)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    const QStringList before = Rows(QStringLiteral("SELECT QX_ID, QX_PTypeName FROM Parttypes ORDER BY QX_ID"));
    PeekingProgress progress(backend.Path(), 3);
    QStringList notInLib, messages;
    bool duplicates = false;
    // The entry function is called directly here in order to hand over the progress object.
    ImportParttypeAsciiToQX(test::FixturePath(QStringLiteral("library/small.p")), Columns(), QStringLiteral("Lib1"),
                            false, notInLib, false, &progress, messages, duplicates);
    EXPECT_EQ(progress.seen, before);
    EXPECT_NE(Rows(QStringLiteral("SELECT QX_ID, QX_PTypeName FROM Parttypes ORDER BY QX_ID")), before);
    // The progress is back at 0 once the load has returned.
    EXPECT_EQ(progress.Value(), 0);
}

TEST_F(PartTypeLoad, FailureInTheMiddleLeavesEveryTableAsItWas)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    // The back end refuses the third part type, after the marking and two replaced part types.
    ASSERT_TRUE(test::AddRefusingTrigger(backend.Db(), {"refuse", "INSERT", "Parttypes", "refused", "QX_PTypeName",
                                                        QStringLiteral("LED-RED")}));
    // The snapshot is taken with the trigger already in place, so that a difference can come from
    // the load alone.
    const QStringList before = test::DumpAllTables();
    const test::LoadRun run = Import(QStringLiteral("small-v2.p"), QStringLiteral("Lib1"), false, {"kept"});
    EXPECT_EQ(test::DumpAllTables(), before);
    // What the caller passed in is undone along with the tables. CONN3 was marked before the
    // refusal, but it must not be named, and the messages hold just the line given at the start,
    // with no part of a report.
    EXPECT_TRUE(run.notInLib.isEmpty());
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("kept")});
    EXPECT_FALSE(run.duplicates);
    EXPECT_EQ(run.result.status, LibraryLoadStatus::Failed);
    EXPECT_EQ(BoxTexts().last(), QStringLiteral("Error in function ImportParttypeAsciiToQX:  %1 refused")
                                     .arg(test::RefusalErrorNumber(adoConn())))
        << BoxTexts().last().toStdString();
}

// An export that is complete but holds no part types means that the library has been emptied: its
// rows are deleted with their child rows, and other libraries are left alone.
TEST_F(PartTypeLoad, EmptyLibraryExportDeletesTheLibrary)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    ASSERT_TRUE(Import(QStringLiteral("other-lib.p"), QStringLiteral("Lib2")).read);
    const test::LoadRun run = Import(QStringLiteral("empty.p"), QStringLiteral("Lib1"), false, {"first"});
    // There is no report in this case: one line is added after the caller's lines.
    EXPECT_EQ(run.messages, (QStringList{QStringLiteral("first"), QStringLiteral("Library Lib1: Empty")}));
    EXPECT_EQ(Rows(QStringLiteral("SELECT DISTINCT \"QX_LIBRARY NAME\" FROM Parttypes")), QStringList{"Lib2"});
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_Parttypes_Gates WHERE ID_Parttype NOT IN "
                                 "(SELECT QX_ID FROM Parttypes)")),
              "0");
}

TEST_F(PartTypeLoad, UnreadableFilesChangeNothing)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    const QStringList before = test::DumpAllTables();
    QTemporaryDir dir;
    const QString zeroBytes = dir.filePath(QStringLiteral("zero.p"));
    // Opening for writing creates the file with no bytes, and the temporary object closes it at
    // the end of the statement.
    QFile(zeroBytes).open(QIODevice::WriteOnly);
    const QString blankLines = dir.filePath(QStringLiteral("blank.p"));
    {
        // The inner block closes the file, which writes its buffer to disk before the load reads
        // it.
        QFile f(blankLines);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("\r\n\r\n");
    }
    // Four ways for a file to be unusable: bad syntax, no bytes, blank lines alone, and no file at
    // all. Each must end in the same kind of box with the same closing advice and leave the
    // caller's messages as they were.
    struct Case {
        QString file;
        int readerBoxes;  // boxes the reader shows before the entry's own
        QString start;    // how the entry's box text begins
    } const cases[] = {
        {test::FixturePath(QStringLiteral("library/syntax.p")), 1, QStringLiteral("Recommendation: Use PADS library manager")},
        {zeroBytes, 0, QStringLiteral("The file '") + zeroBytes},
        {blankLines, 0, QStringLiteral("The file '") + blankLines},
        {dir.filePath(QStringLiteral("missing.p")), 0, QStringLiteral("Error when reading parttype ''")},
    };
    for (const Case& c : cases) {
        const int shown = boxes.Count();
        const test::LoadRun run = Import(c.file, QStringLiteral("Lib1"), false, {"kept"});
        EXPECT_FALSE(run.read) << c.file.toStdString();
        EXPECT_EQ(run.messages, QStringList{QStringLiteral("kept")});
        // The exact number matters: the syntax error is shown first by the reader, then by the
        // entry function, while the other files give one box. The index "shown" is that of the
        // first new box.
        ASSERT_EQ(boxes.Count(), shown + c.readerBoxes + 1) << c.file.toStdString();
        if (c.readerBoxes > 0)
            EXPECT_TRUE(boxes.Shown().at(shown).text.startsWith(QStringLiteral("Syntax error in PADS library Lib1")));
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem with library..."));
        EXPECT_TRUE(boxes.Last().text.startsWith(c.start)) << boxes.Last().text.toStdString();
        EXPECT_TRUE(boxes.Last().text.endsWith(
            QStringLiteral("Recommendation: Use PADS library manager to ascii export/import library 'Lib1'.")));
        EXPECT_EQ(test::DumpAllTables(), before) << c.file.toStdString();
    }
}

// An export cut off at any line before its "*END*" is refused whole: the back end keeps the
// library as it was and the box names the file.
TEST_F(PartTypeLoad, ACutOffExportChangesNothing)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    const QStringList before = test::DumpAllTables();
    QString text;
    ASSERT_TRUE(ReadAnsiText(test::FixturePath(QStringLiteral("library/small.p")), text));
    const QStringList lines = SplitFileLines(text);
    const qsizetype end = lines.indexOf(QStringLiteral("*END*"));
    // indexOf gives -1 when the line is missing; the loop would then not run at all and the test
    // would pass without checking anything.
    ASSERT_GT(end, 10);
    QTemporaryDir dir;
    // cut is the number of leading lines kept, so 0 gives an empty file. Some cuts fall inside a
    // part type and others between two, where all that was read is well formed and the missing end
    // line alone gives the cut away.
    for (qsizetype cut = 0; cut < end; ++cut) {
        SCOPED_TRACE(cut);
        const QString path = dir.filePath(QStringLiteral("cut%1.p").arg(cut));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (qsizetype i = 0; i < cut; ++i)
            f.write(lines.at(i).toLatin1() + "\r\n");
        f.close();
        const int shown = boxes.Count();
        const test::LoadRun run = Import(path, QStringLiteral("Lib1"), false, {"kept"});
        EXPECT_EQ(run.result.status, LibraryLoadStatus::Failed);
        EXPECT_EQ(run.messages, QStringList{QStringLiteral("kept")});
        EXPECT_TRUE(run.notInLib.isEmpty());
        // The number of new boxes is left open, since the reader may show one of its own before
        // the final box, depending on where the cut falls.
        ASSERT_GT(boxes.Count(), shown);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem with library..."));
        EXPECT_TRUE(boxes.Last().text.contains(path)) << Str(boxes.Last().text);
        EXPECT_EQ(test::DumpAllTables(), before);
    }
}

// An empty library deletes what is stored, so it must not be mistaken for an export that broke off
// early. The "*END*" line makes the difference: a header without it fails, a header with it is an
// empty library.
TEST_F(PartTypeLoad, TheEndLineDecidesBetweenEmptyCompleteAndCutOff)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    const QStringList before = test::DumpAllTables();
    QTemporaryDir dir;
    // The file is closed when the lambda returns, so its bytes are on disk before Import opens the
    // path.
    auto write = [&dir](const char* name, const QByteArray& bytes) {
        const QString path = dir.filePath(QString::fromLatin1(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    };

    // The file header alone: cut off before "*END*", not an empty library.
    const test::LoadRun headerOnly =
        Import(write("header.p", "*PADS-LIBRARY-PART-TYPES-V2007*\r\n\r\n"), QStringLiteral("Lib1"));
    EXPECT_EQ(headerOnly.result.status, LibraryLoadStatus::Failed);
    EXPECT_TRUE(boxes.Last().text.startsWith(QStringLiteral("The file ends before its \"*END*\" line: the export is "
                                                            "incomplete.\nFile: ")))
        << Str(boxes.Last().text);
    EXPECT_EQ(test::DumpAllTables(), before);

    // Blank lines after "*END*" are allowed.
    QString text;
    ASSERT_TRUE(ReadAnsiText(test::FixturePath(QStringLiteral("library/small.p")), text));
    const test::LoadRun trailing =
        Import(write("trailing.p", text.toLatin1() + "\r\n  \r\n\r\n"), QStringLiteral("Lib1"));
    EXPECT_EQ(trailing.result.status, LibraryLoadStatus::Loaded);
    EXPECT_EQ(trailing.result.partTypesRead, 6);

    // The header and "*END*": an empty library, whose part types go.
    const test::LoadRun empty =
        Import(write("empty.p", "*PADS-LIBRARY-PART-TYPES-V2007*\r\n\r\n*END*\r\n\r\n"), QStringLiteral("Lib1"));
    EXPECT_EQ(empty.result.status, LibraryLoadStatus::Empty);
    // Lib1 is the one library in this back end, so deleting it leaves no part type at all.
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM Parttypes")), "0");
}

// Callers go by the status and the counts of the result rather than by the text of the report.
TEST_F(PartTypeLoad, TheResultTellsLoadedEmptyAndFailedApart)
{
    const test::LoadRun first = Import(QStringLiteral("small.p"), QStringLiteral("Lib1"));
    EXPECT_EQ(first.result.status, LibraryLoadStatus::Loaded);
    EXPECT_EQ(first.result.partTypesRead, 6);
    EXPECT_EQ(first.result.notInLib, 0);
    const test::LoadRun second = Import(QStringLiteral("small-v2.p"), QStringLiteral("Lib1"));
    EXPECT_EQ(second.result.status, LibraryLoadStatus::Loaded);
    EXPECT_EQ(second.result.notInLib, second.notInLib.size());
    // Without this check the comparison above would also hold for 0 and an empty list.
    EXPECT_GT(second.result.notInLib, 0);

    // The deletion of an emptied library fails: nothing deleted, and the load failed.
    const test::Refusal keep{"keep", "DELETE", "Parttypes", "kept"};
    ASSERT_TRUE(test::AddRefusingTrigger(backend.Db(), keep));
    const QStringList before = test::DumpAllTables();
    const test::LoadRun empty = Import(QStringLiteral("empty.p"), QStringLiteral("Lib1"));
    EXPECT_EQ(empty.result.status, LibraryLoadStatus::Failed);
    EXPECT_EQ(test::DumpAllTables(), before);
    ASSERT_TRUE(test::DropRefusingTrigger(backend.Db(), keep));
    // The same load succeeds once the trigger is dropped, so the failed attempt left nothing
    // behind that stands in its way.
    EXPECT_EQ(Import(QStringLiteral("empty.p"), QStringLiteral("Lib1")).result.status, LibraryLoadStatus::Empty);
}

TEST_F(PartTypeLoad, DebugLogLinesOnlyWithTheFlag)
{
    QTemporaryDir dir;
    // The log goes to a path in the temporary folder where no file exists yet, so its mere
    // presence tells whether anything was logged.
    CurrentRun().strDebugLogPath = dir.filePath(QStringLiteral("kRVDebugLog.txt"));
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    EXPECT_FALSE(QFile::exists(CurrentRun().strDebugLogPath));

    const QString path = test::FixturePath(QStringLiteral("library/small.p"));
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1"), false, {}, true).read);
    QString text;
    ASSERT_TRUE(ReadAnsiText(CurrentRun().strDebugLogPath, text));
    // The three lines mark the stages of a load: before the file is read, after it is read and
    // before the tables are written, and on return. A log that stops after the first line points
    // to the reader, one that stops after the second to the table writer.
    EXPECT_EQ(SplitFileLines(text).mid(0, 3),
              (QStringList{QStringLiteral("Function 'ImportParttypeAsciitoQX' loading file ") + path,
                           QStringLiteral("Function 'ImportParttypeAsciitoQX' loading file ") + path +
                               QStringLiteral(" completed. Next: 'PtypeItemsToParttypeTable'"),
                           QStringLiteral("ImportParttypeAsciiToQX: Return from function.")}));
}

// The same rules on real exports, whose counts and values are known: first load, unchanged reload,
// full replacement and a cut-off file.
TEST_F(PartTypeLoad, RealExportsLoadAndUpdate)
{
    KORVANE_REQUIRE_SAMPLE(passives, "drl_passives.p");
    KORVANE_REQUIRE_SAMPLE(camera, "OV7725_SCH.p");
    struct Sample {
        QString path;
        QString library;
        int partTypes;
    } const samples[] = {{passives, QStringLiteral("drl_passives"), 4}, {camera, QStringLiteral("OV7725_SCH"), 18}};
    for (const Sample& s : samples) {
        const test::LoadRun run = Import(s.path, s.library);
        ASSERT_TRUE(run.read) << s.path.toStdString();
        EXPECT_EQ(run.messages.value(2), QString::number(s.partTypes) + QStringLiteral(" new parts added"));
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM Parttypes WHERE \"QX_LIBRARY NAME\" = '%1'").arg(s.library)),
                  QString::number(s.partTypes));
    }
    EXPECT_EQ(One(QStringLiteral("SELECT Value FROM Parttypes WHERE QX_PTypeName = 'RESISTOR-SMALL'")), "681");
    EXPECT_EQ(One(QStringLiteral("SELECT AttributeValue FROM QX_Attributes a JOIN Parttypes p ON p.QX_ID = a.ID_Parttype "
                                 "WHERE p.QX_PTypeName = 'LED' AND a.AttributeName = 'Color'")),
              "Green");
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE AttributeName = 'Sim__Analog__Prefix'")), "4");

    // Unchanged: nothing written; without update-only-changed every part type is replaced.
    const QStringList before = test::DumpAllTables();
    // Both libraries are in the back end, and an unchanged load of one must leave the rows of the
    // other alone too, which the full snapshot checks.
    EXPECT_EQ(Import(passives, QStringLiteral("drl_passives"), true).messages.value(2), QString());
    EXPECT_EQ(test::DumpAllTables(), before);
    EXPECT_EQ(Import(passives, QStringLiteral("drl_passives")).messages.value(2), QStringLiteral("4 parts updated"));

    // A cut-off export changes nothing.
    QString text;
    ASSERT_TRUE(ReadAnsiText(camera, text));
    QTemporaryDir dir;
    const QString cut = dir.filePath(QStringLiteral("cut.p"));
    ASSERT_TRUE(WriteArrayToFile(SplitFileLines(text).mid(0, 40), cut));
    // A new snapshot is needed, because the replacement above gave the four part types of the
    // first library new QX_ID values.
    const QStringList loaded = test::DumpAllTables();
    EXPECT_FALSE(Import(cut, QStringLiteral("OV7725_SCH")).read);
    EXPECT_EQ(test::DumpAllTables(), loaded);
}

} // namespace
} // namespace korvane
