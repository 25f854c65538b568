// The reads and texts of the new-part window: the part-type file lines, the merge of the two Aton
// lists, the name check, and the back-end lookups with names bound as values.

#include "../broker/QtPrinters.h"
#include "aton/workflows/NewPartData.h"
#include "support/TempBackend.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// Builds one record in a single expression, so a test can write attribute lists inline; QString()
// stands for a missing name or value.
NameValueRec Attr(const QString& name, const QString& value)
{
    NameValueRec r;
    r.Name = name;
    r.Value = value;
    return r;
}

// Flattens the records to "name=value" strings, so one comparison checks names, values and order
// together.
QStringList Names(const QList<NameValueRec>& list)
{
    QStringList out;
    for (const NameValueRec& r : list)
        out << r.Name + QLatin1Char('=') + r.Value;
    return out;
}

// The stamp is passed in as a fixed text and not read from the clock, so the expected file lines
// can be compared exactly.
const QString kStamp = QStringLiteral("TIMESTAMP 2026.01.02.03.04.05");

TEST(NewPtypeFileLinesTest, StandardAndConnectorStylesWithoutAttributes)
{
    EXPECT_EQ(NewPtypeFileLines(QStringLiteral("NEW1"), QStringLiteral("UND"), false, {}, kStamp),
              QStringList({QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QStringLiteral("NEW1 PCBNULL I UND 0 0 0 0 0"), kStamp,
                           QStringLiteral("*END*")}));
    // The connector style writes CON in the family field although UND is passed, ends the part
    // line in 1 and puts a CONN line between the stamp and the end marker. The two blanks after
    // the first 0 belong to the expected text.
    EXPECT_EQ(NewPtypeFileLines(QStringLiteral("J1X2"), QStringLiteral("UND"), true, {}, kStamp),
              QStringList({QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QStringLiteral("J1X2 PCBNULL I CON 0  0 0 0 1"), kStamp,
                           QStringLiteral("CONN 0 0"), QStringLiteral("*END*")}));
}

TEST(NewPtypeFileLinesTest, AttributeLinesKeepTheFirstOfANameAndSkipEmptyNames)
{
    QStringList changed;
    // Four attributes go in and two lines come out, and the part line counts what is written: RES
    // is followed by 2. The second "Value" loses to the first and the nameless one is dropped,
    // while "Empty" keeps its line with nothing after the blank.
    const QStringList lines = NewPtypeFileLines(
        QStringLiteral("R1"), QStringLiteral("RES"), false,
        {Attr(QStringLiteral("Value"), QStringLiteral("10k")), Attr(QString(), QStringLiteral("lost")),
         Attr(QStringLiteral("Empty"), QString()), Attr(QStringLiteral("Value"), QStringLiteral("later"))},
        kStamp, &changed);
    EXPECT_EQ(lines, QStringList({QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QStringLiteral("R1 PCBNULL I RES 2 0 0 0 0"), kStamp,
                                  QStringLiteral("\"Value\" 10k"), QStringLiteral("\"Empty\" "), QStringLiteral("*END*")}));
    // Dropping a repeat or a nameless attribute is not reported as a change.
    EXPECT_TRUE(changed.isEmpty());
}

TEST(NewPtypeFileLinesTest, RawAtonTextsCannotAddLinesToTheFile)
{
    QStringList changed;
    // A line break left in the value would put *END* on a line of its own. CR, LF and tab each
    // become one blank, which is why "a" is followed by two blanks. A quote or a control character
    // in the name drops the whole attribute, so the part line counts 2 of the 4.
    const QStringList lines = NewPtypeFileLines(
        QStringLiteral("R1"), QStringLiteral("RES"), false,
        {Attr(QStringLiteral("Note"), QStringLiteral("a\r\n*END*\tb")), Attr(QStringLiteral("Dia\"meter"), QStringLiteral("1")),
         Attr(QStringLiteral("Ctl\x01"), QStringLiteral("2")), Attr(QStringLiteral("Ok"), QStringLiteral("3"))},
        kStamp, &changed);
    EXPECT_EQ(lines, QStringList({QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QStringLiteral("R1 PCBNULL I RES 2 0 0 0 0"), kStamp,
                                  QStringLiteral("\"Note\" a  *END* b"), QStringLiteral("\"Ok\" 3"), QStringLiteral("*END*")}));
    // The list names shortened values and dropped attributes alike, in input order; "Ok" passes
    // unchanged and is not in it.
    EXPECT_EQ(changed, QStringList({QStringLiteral("Note"), QStringLiteral("Dia\"meter"), QStringLiteral("Ctl\x01")}));
}

TEST(NewPartMergeTest, TheWizardValueWinsAndItemRepeatsKeepTheFirst)
{
    const QList<NameValueRec> a{Attr(QStringLiteral("A"), QStringLiteral("wa")), Attr(QStringLiteral("B"), QStringLiteral("wb"))};
    // Within one list the first B stays, so "ib2" is gone before the merge starts.
    const QList<NameValueRec> b = RemoveDuplicateAttrs(
        {Attr(QStringLiteral("B"), QStringLiteral("ib")), Attr(QStringLiteral("C"), QStringLiteral("ic")), Attr(QStringLiteral("B"), QStringLiteral("ib2"))});
    EXPECT_EQ(Names(b), QStringList({QStringLiteral("B=ib"), QStringLiteral("C=ic")}));
    // The merge keeps the first list whole and appends only names it lacks: B stays "wb", and C is
    // added at the end.
    EXPECT_EQ(Names(MergeAttrLists(a, b)), QStringList({QStringLiteral("A=wa"), QStringLiteral("B=wb"), QStringLiteral("C=ic")}));
    EXPECT_EQ(Names(MergeAttrLists({}, b)), Names(b));
    EXPECT_EQ(Names(MergeAttrLists(a, {})), Names(a));
}

TEST(NewPartNameCheckTest, OnlyNamesThatBreakTheFileAreRefused)
{
    // A plain blank has its own text; tabs, line breaks and control characters share the other
    // one. An empty result means that the name is accepted.
    const QString blank = QStringLiteral("No spaces allowed in PADS Parttypename.");
    const QString other = QStringLiteral("No spaces, tabs or control characters allowed in PADS Parttypename.");
    // The literal "R\x01" "1" is split because a hex escape takes in every hex digit that follows
    // it, so "\x011" would be read as one character.
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"R 1", blank}, {"R\t1", other}, {"R\x01" "1", other}, {"R\n1", other},
        {"res-1'x\"y.z", QString()}, {"lower", QString()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IllegalPtypeNameText(QString::fromLatin1(c.name)), c.text) << c.name;
    // A no-break space (U+00A0) gets the second text, not the one for a plain blank.
    EXPECT_EQ(IllegalPtypeNameText(QStringLiteral("R\u00a01")), other);
}

TEST(NewPartTimeStampTest, LocalTimeInPadsForm)
{
    // Single digits are padded to two places: month 3 becomes 03 and second 9 becomes 09.
    EXPECT_EQ(TimeStampLine(QDateTime(QDate(2026, 3, 4), QTime(17, 5, 9))), QStringLiteral("TIMESTAMP 2026.03.04.17.05.09"));
}

// Each test gets its own temporary back end with four part types. "R_/_X" is the stored form of
// the name R'X, and NOFAM is inserted without a logic family.
class NewPartBackEndTest : public ::testing::Test {
protected:
    TempBackend backend;
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        for (const auto& row : QList<QStringList>{{QStringLiteral("R-10K"), QStringLiteral("RES"), QStringLiteral("LIB1")},
                                                  {QStringLiteral("C-1U"), QStringLiteral("CAP"), QStringLiteral("LIB2")},
                                                  {QStringLiteral("R_/_X"), QStringLiteral("RES"), QStringLiteral("LIB2")}})
            ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, QX_LogicFamily, \"QX_LIBRARY NAME\") "
                                                    "VALUES (:n, :f, :l)"),
                                     {{QStringLiteral(":n"), row[0]}, {QStringLiteral(":f"), row[1]}, {QStringLiteral(":l"), row[2]}}));
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, \"QX_LIBRARY NAME\") VALUES ('NOFAM', 'LIB1')")));
    }
};

TEST_F(NewPartBackEndTest, FamiliesAscendingWithoutNull)
{
    QStringList families;
    ASSERT_TRUE(ReadLogicFamilies(families));
    // RES is in two rows but is listed once, and NOFAM adds no entry.
    EXPECT_EQ(families, QStringList({QStringLiteral("CAP"), QStringLiteral("RES")}));
}

TEST_F(NewPartBackEndTest, LookupsTakeTheNameAsAValue)
{
    QString lib;
    // The apostrophe is turned into its stored form before the lookup, so R'X finds the row
    // "R_/_X" in LIB2.
    EXPECT_TRUE(FindPtypeInBackEnd(QStringLiteral("R'X"), lib));
    EXPECT_EQ(lib, QStringLiteral("LIB2"));
    // As a bound value this text is just a name that no row has; pasted into the SQL it would
    // match every row.
    EXPECT_FALSE(FindPtypeInBackEnd(QStringLiteral("X' OR '1'='1"), lib));
    QString family;
    // lib still holds LIB2 from the lookup above; without the clear, the check below would pass
    // even if nothing were written to it.
    lib.clear();
    ASSERT_TRUE(GetPtypeLFAndLib(QStringLiteral("C-1U"), family, lib));
    EXPECT_EQ(family, QStringLiteral("CAP"));
    EXPECT_EQ(lib, QStringLiteral("LIB2"));
    EXPECT_FALSE(GetPtypeLFAndLib(QStringLiteral("UNKNOWN"), family, lib));
}

TEST_F(NewPartBackEndTest, DefaultAttributesOfTheFamilyFromItsTables)
{
    EXPECT_TRUE(GetDefaultAttrsByLF(QStringLiteral("RES")).isEmpty()); // the tables are missing
    // DROP without IF EXISTS works only because the temporary back end already has this table.
    // Family 7 is then linked to attributes 1, 2 and 3.
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "DROP TABLE tblLfamsForAttrs;"
        "CREATE TABLE tblLfamsForAttrs (lfID INTEGER PRIMARY KEY, LogicFamily TEXT);"
        "CREATE TABLE tblLfamAttrs (aID INTEGER PRIMARY KEY, AttrNm TEXT);"
        "CREATE TABLE tblLFamAttrsList (idAttr INTEGER, idLF INTEGER);"
        "INSERT INTO tblLfamsForAttrs (lfID, LogicFamily) VALUES (7, 'RES');"
        "INSERT INTO tblLfamAttrs VALUES (1, 'Tolerance'), (2, 'Power'), (3, NULL);"
        "INSERT INTO tblLFamAttrsList VALUES (1, 7), (2, 7), (3, 7);")));
    // The NULL name of attribute 3 is left out, and the result is sorted by name, not by ID: Power
    // (2) comes before Tolerance (1).
    EXPECT_EQ(GetDefaultAttrsByLF(QStringLiteral("RES")), QStringList({QStringLiteral("Power"), QStringLiteral("Tolerance")}));
    EXPECT_TRUE(GetDefaultAttrsByLF(QStringLiteral("R' OR 1=1 --")).isEmpty());
}

TEST(NewPartDefaultFileTest, LinesTrimmedWithoutTabs)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("defaultattribute.txt"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The tab inside "Cost\tCode" is removed and not replaced by a blank, which gives "CostCode";
    // the empty third line yields no entry.
    f.write("  Value \r\n\tCost\tCode\r\n\r\nDescription\r\n");
    // QFile buffers its writes, so the file must be closed before it is read back by path.
    f.close();
    EXPECT_EQ(ReadAttrsToStr(path), QStringList({QStringLiteral("Value"), QStringLiteral("CostCode"), QStringLiteral("Description")}));
}

} // namespace
} // namespace korvane::test
