// The part-type index by item code and the library XML reader, on a back end built here and the
// library files under tests/fixtures/aton/library/.

#include "../broker/QtPrinters.h"
#include "aton/workflows/AtonLibraryReader.h"
#include "aton/workflows/AtonPtypeIndex.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "common/XmlDepth.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "database/WriteLocks.h"

#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// One line of the test's part-type table. A null ver is stored as SQL NULL and "" as an empty
// text; the index has to treat both as a missing version.
struct Row {
    const char* name;
    const char* library;
    const char* code; // nullptr: NULL
    const char* ver;
};

// Gives each test its own temporary back end and log file. SetUp leaves the part-type table alone,
// because the tests choose through Build whether it has a version column; GetptParts then reads
// the table into the index that the lookups search.
class AtonIndexTest : public ::testing::Test {
protected:
    TempBackend backend;
    ScriptedMessageBox boxes;
    QTemporaryDir dir;
    QString log;

    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        log = dir.filePath(QStringLiteral("debug.log"));
    }
    // Call it once per back end, since adding the same column again would fail. A failed ASSERT in
    // here ends Build but not the calling test, which would go on with a half-filled table.
    void Build(bool withVersionColumn = true)
    {
        QSqlQuery q(adoConn());
        ASSERT_TRUE(RunQuery(q, QStringLiteral("ALTER TABLE Parttypes ADD COLUMN item_code VARCHAR(255)")));
        if (withVersionColumn)
            ASSERT_TRUE(RunQuery(q, QStringLiteral("ALTER TABLE Parttypes ADD COLUMN item_ver VARCHAR(255)")));
        // Each row stands for a case: one code in two libraries, the "---" that means no code, an
        // empty version, a code that differs by its case alone, and NULL for both. The expected
        // lists below follow this order.
        const QList<Row> rows{
            {"R100_0603", "libA", "R-100", "A"}, {"R100_0805", "libB", "R-100", "A"}, {"C200", "libA", "C-200", "B"},
            {"NOCODE", "libA", "---", "A"},      {"NOVER", "libB", "U-300", ""},      {"LOWER", "libA", "r-100", "A"},
            {"C201", "libB", "C-201", "A"},      {"NULLCODE", "libA", nullptr, nullptr},
        };
        // Prepared writes run in a transaction that holds the locks of what they write.
        SqlTransaction fill(adoConn(), WriteScope::EveryLibrary(QStringLiteral("filling the back end")));
        ASSERT_TRUE(fill.IsActive()) << fill.Error().description.toStdString();
        for (const Row& r : rows) {
            // The placeholders are bound by position, so the binds below must keep the order of
            // the columns; the version comes last and is left out when its column does not exist.
            // The brackets are needed for the space in the column's name.
            ASSERT_TRUE(PrepareQuery(q, withVersionColumn
                                      ? QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, [QX_LIBRARY NAME], item_code, item_ver) VALUES (?, ?, ?, ?)")
                                      : QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, [QX_LIBRARY NAME], item_code) VALUES (?, ?, ?)")));
            q.addBindValue(QString::fromLatin1(r.name));
            q.addBindValue(QString::fromLatin1(r.library));
            // A default QVariant is null and is written as SQL NULL, which an empty string would
            // not be.
            q.addBindValue(r.code ? QVariant(QString::fromLatin1(r.code)) : QVariant());
            if (withVersionColumn)
                q.addBindValue(r.ver ? QVariant(QString::fromLatin1(r.ver)) : QVariant());
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(fill.Commit());
    }
    // Flattens the index so that one comparison covers both the fields and the order; an empty
    // version shows as a trailing slash.
    static QStringList Names(const QList<PtypeItemCodeRec>& index)
    {
        QStringList out;
        for (const PtypeItemCodeRec& e : index)
            out << e.PtypeName + QLatin1Char('/') + e.LibraryName + QLatin1Char('/') + e.ItemCode + QLatin1Char('/') + e.ItemVer;
        return out;
    }
};

TEST_F(AtonIndexTest, TheIndexLeavesOutMissingCodesAndWithVersionsMissingVersions)
{
    Build();
    QList<PtypeItemCodeRec> index;
    // Of the eight rows, NOCODE, NULLCODE and NOVER drop out and five remain.
    ASSERT_TRUE(GetptParts(index, true, true, log));
    EXPECT_EQ(Names(index), (QStringList{QStringLiteral("R100_0603/libA/R-100/A"), QStringLiteral("R100_0805/libB/R-100/A"),
                                         QStringLiteral("C200/libA/C-200/B"), QStringLiteral("LOWER/libA/r-100/A"),
                                         QStringLiteral("C201/libB/C-201/A")}));
    EXPECT_TRUE(ReadTextFileToArray(log).join(QLatin1Char('\n')).contains(QStringLiteral("completed. Time: ")));

    // Without versions NOVER comes back, which makes six, and ItemVer stays empty even for rows
    // that have one. The list is the one filled above, so the call must replace its contents
    // rather than append.
    ASSERT_TRUE(GetptParts(index, false, false, log));
    EXPECT_EQ(Names(index), (QStringList{QStringLiteral("R100_0603/libA/R-100/"), QStringLiteral("R100_0805/libB/R-100/"),
                                         QStringLiteral("C200/libA/C-200/"), QStringLiteral("NOVER/libB/U-300/"),
                                         QStringLiteral("LOWER/libA/r-100/"), QStringLiteral("C201/libB/C-201/")}));

    QList<qint32> positions;
    // Positions are indexes into the list just built. LOWER at 4 has r-100 and is not reported, so
    // codes are compared with their case.
    EXPECT_TRUE(FindPtypeIdxByCode(QStringLiteral("R-100"), index, positions));
    EXPECT_EQ(positions, (QList<qint32>{0, 1}));
    positions.clear();
    // A near miss: the code asked for ends in two letters O, the one in the index in two zeros.
    EXPECT_FALSE(FindPtypeIdxByCode(QStringLiteral("U-3OO"), index, positions));
    // This index was built without versions, so C-200 is held with an empty version and is matched
    // by an empty one, at position 2.
    EXPECT_TRUE(FindPtypeIdxByCodeVer(QStringLiteral("C-200"), QString(), index, positions));
    EXPECT_EQ(positions, QList<qint32>{2});
}

TEST_F(AtonIndexTest, VersionsWithoutAVersionColumnGiveTheBoxAndFalse)
{
    Build(false);
    QList<PtypeItemCodeRec> index;
    // The failure is shown and returned as false, not taken for an empty library. The call after
    // it succeeds on the same table, so the version column is queried only when versions are asked
    // for.
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in reading parttypes with item_code from library."));
    EXPECT_FALSE(GetptParts(index, true, false, log));
    EXPECT_TRUE(GetptParts(index, false, false, log));
}

TEST(AtonAddToPtyp, AppendsToEveryMatchingRecordAmongTheFirstCount)
{
    QList<AtonPartRec> parts(4);
    const QList<QPair<QString, QString>> codes{{"A", "1"}, {"A", "1"}, {"A", "2"}, {"A", "1"}};
    for (int i = 0; i < 4; ++i) {
        parts[i].ItemCode = codes.at(i).first;
        parts[i].ItemVer = codes.at(i).second;
    }
    // With a count of 3, records 0 and 1 match and get the attribute; record 2 has another
    // version, and record 3 would match but lies beyond the count.
    AddToPtyp(QStringLiteral("A"), QStringLiteral("1"), NameValueRec{{}, QStringLiteral("X"), QStringLiteral("v")}, 3, parts);
    // An attribute without a name is dropped, and the code "a" in the next call does not match
    // "A"; neither call changes a record.
    AddToPtyp(QStringLiteral("A"), QStringLiteral("1"), NameValueRec{{}, QString(), QStringLiteral("w")}, 3, parts);
    AddToPtyp(QStringLiteral("a"), QStringLiteral("1"), NameValueRec{{}, QStringLiteral("Y"), QStringLiteral("w")}, 3, parts);
    const QList<qsizetype> counts{1, 1, 0, 0};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(parts.at(i).Attributes.size(), counts.at(i)) << i;
        // AttrCount has to move together with the list, since it repeats the list's size for code
        // that goes by the counter.
        EXPECT_EQ(parts.at(i).AttrCount, counts.at(i)) << i;
    }
}

// ---- the reader

class AtonReaderTest : public AtonIndexTest {
protected:
    QList<PtypeItemCodeRec> index;
    QList<AtonPartRec> parts;
    // How many entries of parts are in use. The reader appends after that many, so a test that
    // clears parts must set this back to 0 as well.
    qint32 count = 0;
    // The entry is a marker: a read that succeeds replaces the list, while a file that can't be
    // parsed must leave it as it is.
    QStringList libraries{QStringLiteral("before")};
    QStringList duplicates;
    ProgressState progress;
    // The names taken when not every field is wanted. They are matched without regard to case:
    // TEMP.COEFF takes both Temp.Coeff and temp.coeff, each kept under the file's spelling.
    const QStringList fields{QStringLiteral("Value"), QStringLiteral("Tolerance"), QStringLiteral("item_version"),
                             QStringLiteral("TEMP.COEFF"), QStringLiteral("DIEL")};

    void SetUp() override
    {
        // The base set-up goes first, because Build needs the back end that it has checked.
        AtonIndexTest::SetUp();
        Build();
        CurrentRun().blnDebug = true;
    }
    qint32 Read(const QString& file, bool useVersion, bool all)
    {
        // The index is rebuilt with the same version choice that the reader gets; otherwise part
        // types without a version would be missing from a search by code alone. EXPECT is used
        // because ASSERT can't stand in a function that returns a value.
        EXPECT_TRUE(GetptParts(index, useVersion, false, log));
        return PickAtonLibDataFrXMLAll(FixturePath(QStringLiteral("aton/library/") + file), parts, &progress, count, all, fields,
                                       libraries, useVersion, duplicates, log, index);
    }
    // Lists the attributes in stored order, so a comparison also catches one that is added twice
    // or out of turn.
    static QStringList Attrs(const AtonPartRec& rec)
    {
        QStringList out;
        for (const NameValueRec& a : rec.Attributes)
            out << a.Name + QLatin1Char('=') + a.Value;
        return out;
    }
    QStringList Records() const
    {
        QStringList out;
        for (const AtonPartRec& r : parts)
            out << r.ItemCode + QLatin1Char('/') + r.ItemVer + QLatin1Char('/') + r.PtypeName + QLatin1Char('/') + r.LibraryName;
        return out;
    }
};

TEST_F(AtonReaderTest, WithVersionsEachMatchingPartTypeGetsARecordWithTheTakenAttributes)
{
    // Three records come from two matched items: R-100 version A fits a part type in each library
    // and gives two, C-200 version B gives one.
    EXPECT_EQ(Read(QStringLiteral("library.xml"), true, false), 3);
    EXPECT_EQ(Records(), (QStringList{QStringLiteral("R-100/A/R100_0603/libA"), QStringLiteral("R-100/A/R100_0805/libB"),
                                      QStringLiteral("C-200/B/C200/libA")}));
    // item_ver is put first by the reader, followed by the wanted fields in file order. Both part
    // types of the code must carry this same list.
    const QStringList resistor{QStringLiteral("item_ver=A"),          QStringLiteral("Value=100R"),
                               QStringLiteral("Tolerance=1%"),       QStringLiteral("item_version=A"),
                               QStringLiteral("Temp.Coeff=100ppm"), QStringLiteral("temp.coeff=50ppm")};
    EXPECT_EQ(Attrs(parts.at(0)), resistor);
    EXPECT_EQ(Attrs(parts.at(1)), resistor);
    EXPECT_EQ(parts.at(0).AttrCount, resistor.size());
    EXPECT_EQ(Attrs(parts.at(2)), (QStringList{QStringLiteral("item_ver=B"), QStringLiteral("Value=10n"), QStringLiteral("DIEL=X7R")}));
    EXPECT_EQ(libraries, (QStringList{QStringLiteral("libA"), QStringLiteral("libB")}));
    // A code that fits more than one part type is noted once for each of them, as code, version,
    // part type and library with tabs between. C-200 fits one and is not listed.
    EXPECT_EQ(duplicates, (QStringList{QStringLiteral("R-100\tA\tR100_0603\tlibA"), QStringLiteral("R-100\tA\tR100_0805\tlibB")}));
    EXPECT_EQ(progress.Max(), 5);
}

TEST_F(AtonReaderTest, CodeAloneTakesTheFilesVersionAndNotesUnknownCodes)
{
    // One more record than with versions: U-300 has no version in the library, so it enters the
    // index only when the code alone decides.
    EXPECT_EQ(Read(QStringLiteral("library.xml"), false, false), 4);
    EXPECT_EQ(Records(), (QStringList{QStringLiteral("R-100/A/R100_0603/libA"), QStringLiteral("R-100/A/R100_0805/libB"),
                                      QStringLiteral("C-200/B/C200/libA"), QStringLiteral("U-300//NOVER/libB")}));
    // Codes of the file that no loaded library has are reported through the same list as the
    // duplicates, under this heading line.
    EXPECT_TRUE(duplicates.contains(QStringLiteral("item_code\tNot in currently loaded libraries")));
    EXPECT_EQ(libraries, (QStringList{QStringLiteral("libA"), QStringLiteral("libB")}));
}

TEST_F(AtonReaderTest, AllFieldsTakesEveryChildElementAndNoOtherNode)
{
    EXPECT_EQ(Read(QStringLiteral("library.xml"), true, true), 3);
    // Voltage is not among the wanted fields and appears only because all fields are asked for;
    // compare the same part in the test with versions above.
    EXPECT_EQ(Attrs(parts.at(2)), (QStringList{QStringLiteral("item_ver=B"), QStringLiteral("Value=10n"), QStringLiteral("Voltage=50V"),
                                               QStringLiteral("DIEL=X7R")}));
    // Both are reset together; with the old count the next read would append after records that
    // are no longer there.
    parts.clear();
    count = 0;
    EXPECT_EQ(Read(QStringLiteral("mixed-nodes.xml"), true, true), 1);
    EXPECT_EQ(Attrs(parts.at(0)), (QStringList{QStringLiteral("item_ver=B"), QStringLiteral("Value=10n")}));
}

TEST_F(AtonReaderTest, AVersionThatDiffersGivesNoRecordAndALaterVersionElementStillMatches)
{
    // The single record is for C-201: the item whose version differs gives none, and it must not
    // stop the reader from going on to later elements.
    EXPECT_EQ(Read(QStringLiteral("version-mismatch.xml"), true, false), 1);
    EXPECT_EQ(Records(), QStringList{QStringLiteral("C-201/A/C201/libB")});
}

TEST_F(AtonReaderTest, RecordsAreAppendedAfterThoseCounted)
{
    parts.resize(1);
    parts[0].PtypeName = QStringLiteral("kept");
    // The count, not the size of the list, tells the reader where to append. The read below
    // returns 2, the new total and not the number it added, and the record at 0 stays as it was.
    count = 1;
    EXPECT_EQ(Read(QStringLiteral("version-mismatch.xml"), true, false), 2);
    EXPECT_EQ(parts.at(0).PtypeName, QStringLiteral("kept"));
    EXPECT_EQ(parts.at(1).PtypeName, QStringLiteral("C201"));
}

TEST_F(AtonReaderTest, AFileWithoutItemsGivesNothingAndABrokenFileLeavesTheNamesAlone)
{
    EXPECT_EQ(Read(QStringLiteral("no-items.xml"), true, true), 0);
    EXPECT_TRUE(parts.isEmpty());
    // Set anew so that the check at the end speaks of the broken file alone and not of the read
    // before it.
    libraries = QStringList{QStringLiteral("before")};
    const QString broken = FixturePath(QStringLiteral("aton/library/not-wellformed.xml"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Parser error in loading xml library, file \"") + broken + QStringLiteral("\". Error code: "));
    EXPECT_EQ(Read(QStringLiteral("not-wellformed.xml"), true, true), 0);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem..."));
    EXPECT_EQ(libraries, QStringList{QStringLiteral("before")});
}

// A file whose elements nest deeper than any library export is a parse error found before the
// document is built (100,000 levels kept the document builder busy for minutes): the box names the
// file and the line of the first element too deep, and nothing is taken from the file.
TEST_F(AtonReaderTest, AFileNestedDeeperThanTheLimitGivesTheParseErrorBoxWithItsLine)
{
    // `wrappers` elements, one a line after the declaration, around one item whose children
    // stand `wrappers` + 2 deep.
    const auto write = [this](int wrappers) {
        QByteArray text = "<?xml version=\"1.0\"?>\n";
        for (int i = 0; i < wrappers; ++i)
            text += "<w>\n";
        text += "<item><item_code>C-200</item_code><item_ver>B</item_ver><Value>10n</Value></item>\n";
        text += QByteArray("</w>").repeated(wrappers);
        // The count is part of the name, so each case writes a file of its own.
        const QString path = dir.filePath(QStringLiteral("nested-%1.xml").arg(wrappers));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is closed when it goes out of scope at the return, which flushes the text
        // before the caller hands the path to the reader.
        file.write(text);
        return path;
    };
    const auto read = [this](const QString& path) {
        return PickAtonLibDataFrXMLAll(path, parts, &progress, count, false, fields, libraries, true, duplicates, log, index);
    };
    ASSERT_TRUE(GetptParts(index, true, false, log));
    // The deepest file still allowed: the item's children stand exactly at the limit, and the
    // record is read as usual.
    EXPECT_EQ(read(write(kMaxXmlDepth - 2)), 1);
    EXPECT_EQ(Records(), QStringList{QStringLiteral("C-200/B/C200/libA")});

    // With one wrapper more, the item is at the limit and its children are one too deep, on the
    // item's line, (kMaxXmlDepth - 1) + 2. With 300, wrapper kMaxXmlDepth + 1 is already too deep
    // and stands on line kMaxXmlDepth + 2.
    struct Case {
        int wrappers;
        int line; // of the first element deeper than the limit
    } cases[] = {{kMaxXmlDepth - 1, kMaxXmlDepth + 1}, {300, kMaxXmlDepth + 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.wrappers);
        // Everything the reader fills is put back to a known state, so the checks below show that
        // a refused file changed none of it.
        parts.clear();
        count = 0;
        libraries = QStringList{QStringLiteral("before")};
        duplicates.clear();
        const QString path = write(c.wrappers);
        // The text is left open here because it is compared in full after the call, path and line
        // number included.
        boxes.Expect(MsgAnswer::OK);
        EXPECT_EQ(read(path), 0);
        EXPECT_EQ(boxes.Last().text, QStringLiteral("Parser error in loading xml library, file \"") + path +
                                         QStringLiteral("\". Error code: ") + QString::number(c.line));
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem..."));
        EXPECT_TRUE(parts.isEmpty());
        EXPECT_EQ(count, 0);
        EXPECT_EQ(libraries, QStringList{QStringLiteral("before")});
        EXPECT_TRUE(duplicates.isEmpty());
    }
}

// A child's text is every text inside it, nested elements' too, as a document tree gives it: a run
// that is only white space is left out (a CDATA section is kept), comments add nothing, entities
// are replaced. Items and attributes are found at any depth.
TEST_F(AtonReaderTest, AChildsTextIsAllTextInsideItWithoutRunsOfWhiteSpaceOnly)
{
    // White space is judged for each run of text. In " <b>10</b>\n  <c>n</c> " the three runs
    // between the tags are dropped and 10n is left, while " 10n " keeps its spaces because the run
    // holds more than white space. A no-break space counts as white space too.
    struct Case {
        const char* inner;
        const char* text;
    } cases[] = {
        {"10n", "10n"},
        {" ", ""},
        {"<![CDATA[ ]]>", " "},
        {" 10n ", " 10n "},
        {" <b>10</b>\n  <c>n</c> ", "10n"},
        {"10<!-- note -->n", "10n"},
        {"a &amp; b&#x41;", "a & bA"},
        {"&#160;", ""},
        {"<![CDATA[<x>]]>", "<x>"},
    };
    ASSERT_TRUE(GetptParts(index, true, false, log));
    int k = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inner);
        // Made a QByteArray so that the literals around it can be joined with +.
        const QByteArray inner(c.inner);
        // The same content goes in twice, as a child of an item and as the tech_value of an
        // item_attribute in another branch. The second is tied to the item by code and version and
        // adds DIEL to the same record, so both ways of reading text are checked.
        const QByteArray text = "<?xml version=\"1.0\"?>\n<export><a><b>\n"
                                "<item><item_code>C-200</item_code><item_ver>B</item_ver><Value>" + inner + "</Value></item>\n"
                                "</b></a>\n<item_attribute><item_code>C-200</item_code><item_ver>B</item_ver>"
                                "<attribute_code>DIEL</attribute_code><tech_value>" + inner + "</tech_value></item_attribute>\n"
                                "</export>\n";
        const QString path = dir.filePath(QStringLiteral("texts-%1.xml").arg(++k));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        // Closed by hand because the reader opens the file in this same scope, and buffered text
        // might not be on disk yet.
        file.close();
        parts.clear();
        count = 0;
        // One record is expected for each case: the item_attribute extends the item's record and
        // does not make another.
        EXPECT_EQ(PickAtonLibDataFrXMLAll(path, parts, &progress, count, false, fields, libraries, true, duplicates, log, index), 1);
        ASSERT_EQ(parts.size(), 1);
        const QString expected = QString::fromUtf8(c.text);
        EXPECT_EQ(Attrs(parts.at(0)), (QStringList{QStringLiteral("item_ver=B"), QStringLiteral("Value=") + expected,
                                                   QStringLiteral("DIEL=") + expected}));
    }
}

// This variant writes its duplicate lines over the list from index 0 and neither clears nor
// shortens it. Two new lines replace old 1 and old 2, and old 3 stays, so a caller that wants a
// clean list must empty it first.
TEST_F(AtonReaderTest, TheClientCopyWritesItsDuplicateLinesFromTheFirstElementOn)
{
    ASSERT_TRUE(GetptParts(index, false, false, log));
    duplicates = QStringList{QStringLiteral("old 1"), QStringLiteral("old 2"), QStringLiteral("old 3")};
    // A null progress state is accepted. Matching goes by code alone, so the version between the
    // tabs of the lines below is empty.
    EXPECT_EQ(PickAtonLibDataFrXMLAllN(FixturePath(QStringLiteral("aton/library/library.xml")), parts, nullptr, count, false,
                                       fields, libraries, false, duplicates, log, index),
              4);
    EXPECT_EQ(duplicates, (QStringList{QStringLiteral("R-100\t\tR100_0603\tlibA"), QStringLiteral("R-100\t\tR100_0805\tlibB"),
                                       QStringLiteral("old 3")}));
}

} // namespace
} // namespace korvane::test
