// Deleting and copying whole part types, addressed by their QX_ID.

#include "browser/basPtypeCopy.h"

#include "BrowserPrefsFixture.h"
#include "PtypeFixture.h"
#include "support/BackEndOnlyMarks.h"
#include "support/RefusingTrigger.h"
#include "support/RoundTripCount.h"

#include "library/formats/BackEndOnly.h"
#include "library/formats/PartTypeImport.h"
#include "library/formats/PtypeExport.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"

#include <QFile>
#include <QTemporaryDir>

#include <iostream>

namespace korvane {
namespace {

using test::PtypeBackend;

// Adds to the two part types of the base fixture a dump for before and after comparisons and a way
// to set up attribute side tables.
class PtypeCopy : public PtypeBackend {
protected:
    // Every row of every table a part type touches, every column, to compare before and after.
    QStringList Snapshot() const
    {
        // The tables are dumped in a fixed order into one list, so two snapshots are equal only if
        // each table is unchanged. Attribute side tables and the marks of the back end are not
        // included; tests that touch those have to check them separately.
        QStringList all;
        for (const char* t : {"Parttypes", "QX_Attributes", "QX_Parttypes_SigPins", "QX_Parttypes_Unusedpins",
                              "QX_Parttypes_AlphaPins", "QX_Parttypes_Gates"})
            all += test::DumpTable(backend.Db(), QLatin1String(t));
        return all;
    }
    // The attribute side table `table`, its entries in the attribute list ("(aID, name, table)")
    // and its rows ("(aID, ptID, value)").
    bool AddSideTable(const QString& table, const QStringList& entries, const QStringList& rows) const
    {
        // The three-argument arg() fills the placeholders in one pass, so a percent sign with a
        // digit inside the inserted rows would not be taken for a placeholder. The entry in
        // tblAttrList is what makes the new table known as a side table.
        return backend.ExecScript(
            QStringLiteral("INSERT INTO tblAttrList (aID, AttrNm, tblNm) VALUES %2;\n"
                           "CREATE TABLE %1 (lID INTEGER PRIMARY KEY AUTOINCREMENT, aID INTEGER NOT NULL, ptID INTEGER "
                           "NOT NULL, AttrVal TEXT);\n"
                           "INSERT INTO %1 (aID, ptID, AttrVal) VALUES %3;\n")
                .arg(table, entries.join(u','), rows.join(u',')));
    }
};

TEST_F(PtypeCopy, DeleteRemovesTheShownPartTypeAndItsRowsOnly)
{
    // Both are output arguments: lib receives the library the part type was in, and report gets
    // one line per table.
    QString lib, report;
    ASSERT_TRUE(DeletePtypeFromDB(2, lib, report));
    EXPECT_EQ(lib, QStringLiteral("LibB"));
    // The text is compared whole, so the order of the tables counts too: the part type's own row
    // is reported first and the gates last.
    EXPECT_EQ(report, QStringLiteral("Deleting data from Parttypes table successful\r\n"
                                     "Deleting data from Attributes table successful\r\n"
                                     "Deleting data from Signal pins table successful\r\n"
                                     "Deleting data from Unused pins table successful\r\n"
                                     "Deleting data from Alphanumeric pins table successful\r\n"
                                     "Deleting data from Gates table successful\r\n"));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes")), 1);
    EXPECT_EQ(Text(QStringLiteral("SELECT `QX_LIBRARY NAME` FROM Parttypes")), QStringLiteral("LibA"));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE ID_Parttype = 2")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Parttypes_Gates WHERE ID_Parttype = 2")), 0);
    // The other part type keeps its three attributes and three gate lines, so the deletes go by
    // ID_Parttype alone.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE ID_Parttype = 1")), 3);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Parttypes_Gates WHERE ID_Parttype = 1")), 3);
}

TEST_F(PtypeCopy, DeleteOfAKeyWithoutARowReportsAndDeletesNothing)
{
    const QStringList before = Snapshot();
    QString lib, report;
    // A missing key is no error. The word "successful" says that a statement ran, not that it
    // removed a row, so all six lines appear although nothing changed.
    EXPECT_TRUE(DeletePtypeFromDB(99, lib, report));
    EXPECT_EQ(report.count(QStringLiteral("successful\r\n")), 6);
    EXPECT_EQ(Snapshot(), before);
}

// A part type held in the back end only goes only with the word of the caller's question about its
// mark: one marked without it (after the question), or whose mark newer values renewed after it, is
// refused under its lock, every row and the mark kept; with the mark the question named, the part
// type goes with it.
TEST_F(PtypeCopy, DeleteOfAPartTypeHeldInTheBackEndOnlyNeedsTheQuestionsWord)
{
    // Marks are set by name and library but read back by QX_ID. The value 0 means that the part
    // type has no mark, as for the first one below.
    ASSERT_TRUE(test::MarkHeldInBackEndOnly({{"R10K", "LibB"}}));
    const qint64 asked = MarkOfPartType(2);
    ASSERT_NE(asked, 0);
    EXPECT_EQ(MarkOfPartType(1), 0);
    ASSERT_TRUE(test::RenewMarks({{"R10K", "LibB"}}));
    const qint64 renewed = MarkOfPartType(2);
    // Renewing has to give the mark a new value, because that difference is the only way to notice
    // that the user's answer was about an older state.
    ASSERT_NE(renewed, asked);
    const QStringList before = Snapshot();
    QString lib, report;
    // The last argument of the delete is the mark the user was asked about. 0 stands for no
    // question at all, and the older mark for an answer that newer values have overtaken; both
    // must be refused alike.
    for (const qint64 word : {qint64(0), asked}) {
        SCOPED_TRACE(word == 0 ? "no question" : "a question that named the mark renewed since");
        DbError err;
        EXPECT_FALSE(DeletePtypeFromDB(2, lib, report, &err, word));
        // The error can be recognised as this refusal and not just as some database failure, and
        // its description is the very text of the question to put to the user.
        EXPECT_TRUE(err.Refuses(kBackEndOnlyNotAsked));
        EXPECT_EQ(err.description, BackEndOnlyDeleteText(QStringLiteral("R10K")));
        EXPECT_EQ(Snapshot(), before);
        EXPECT_EQ(MarkOfPartType(2), renewed);
    }

    DbError err;
    // With the current mark the delete goes through and takes the mark along. It was the only one,
    // so the table of marks must be empty afterwards.
    ASSERT_TRUE(DeletePtypeFromDB(2, lib, report, &err, renewed));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_ID = 2")), 0);
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Parttypes_BackEndOnly")), 0);
}

TEST_F(PtypeCopy, CopyCarriesEveryColumnAndEverySideRowInOrder)
{
    qint64 copyId = 0;
    ASSERT_TRUE(CopyPtypeInDB(1, QStringLiteral("R10K_new"), &copyId));
    // The fixture holds the keys 1 and 2, so a copy must have got a key above them.
    ASSERT_GT(copyId, 2);
    // Joins the columns into one text, so that one comparison covers them all. The name is left
    // out because it is the one column meant to differ.
    const QString cols = QStringLiteral("QX_DECAL || '|' || QX_LogicFamily || '|' || `QX_LIBRARY NAME` || '|' || "
                                        "QX_TimeStamp || '|' || QX_Abs_value || '|' || Tolerance || '|' || Value__1");
    EXPECT_EQ(Text(QStringLiteral("SELECT %1 FROM Parttypes WHERE QX_ID = %2").arg(cols).arg(copyId)),
              Text(QStringLiteral("SELECT %1 FROM Parttypes WHERE QX_ID = 1").arg(cols)));
    EXPECT_EQ(Text(QStringLiteral("SELECT QX_PTypeName FROM Parttypes WHERE QX_ID = %1").arg(copyId)),
              QStringLiteral("R10K_new"));
    // The coalesce is needed because joining with a NULL makes the whole text NULL, and the
    // attribute's name would be lost from the comparison.
    const struct {
        const char* table;
        const char* column;
    } sides[] = {{"QX_Attributes", "AttributeName || '=' || coalesce(AttributeValue, 'NULL')"},
                 {"QX_Parttypes_SigPins", "SigLine"},
                 {"QX_Parttypes_Unusedpins", "UnusedPin"},
                 {"QX_Parttypes_AlphaPins", "AlphaLine"},
                 {"QX_Parttypes_Gates", "GateLine"}};
    for (const auto& side : sides) {
        SCOPED_TRACE(side.table);
        EXPECT_EQ(Lines(QLatin1String(side.table), QLatin1String(side.column), copyId),
                  Lines(QLatin1String(side.table), QLatin1String(side.column), 1));
        // Two empty lists would be equal as well, so each table must also be shown to have had
        // something to copy.
        EXPECT_FALSE(Lines(QLatin1String(side.table), QLatin1String(side.column), copyId).isEmpty());
    }
    // The order carries meaning here: the pin lines belong to the GATE line they follow, and rows
    // copied in another order would change the gate.
    EXPECT_EQ(Lines(QStringLiteral("QX_Parttypes_Gates"), QStringLiteral("GateLine"), copyId),
              QStringLiteral("GATE 0 2 0|1 0 U A|2 0 U B"));
    // Unlike a delete, a copy of a key without a row fails.
    EXPECT_FALSE(CopyPtypeInDB(99, QStringLiteral("X")));
}

TEST_F(PtypeCopy, AFailingStatementInTheMiddleLeavesEveryTableAsBefore)
{
    // The gate lines come last: a refusal there has the other rows already written or deleted.
    for (const char* event : {"INSERT", "DELETE"})
        ASSERT_TRUE(test::AddRefusingTrigger(backend.Db(), {QStringLiteral("refuse_gate_%1").arg(QLatin1String(event)).toLower(),
                                                            QLatin1String(event), QStringLiteral("QX_Parttypes_Gates"),
                                                            QStringLiteral("refused"), {}}));
    // Taken after the triggers are in place. Both operations below are compared with this one
    // snapshot, so the failed copy must not leave anything behind for the delete to start from.
    const QStringList before = Snapshot();
    DbError err;
    EXPECT_FALSE(CopyPtypeInDB(1, QStringLiteral("R10K_new"), nullptr, &err));
    EXPECT_TRUE(err.IsSet());
    EXPECT_EQ(Snapshot(), before);
    QString lib, report;
    DbError delErr;
    EXPECT_FALSE(DeletePtypeFromDB(1, lib, report, &delErr));
    EXPECT_TRUE(delErr.IsSet());
    // The gates come last, so at least their line is missing. A success already reported belongs
    // to a delete that has been undone, so the report of a failed delete says nothing about what
    // is in the tables.
    EXPECT_LT(report.count(QStringLiteral("successful")), 6);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(PtypeCopy, AttributeSideTableRowsAreDeletedAndCopiedWithThePartType)
{
    // One row for each part type, so the test can tell the rows that go along from those that must
    // stay.
    ASSERT_TRUE(AddSideTable(QStringLiteral("tbl_Voltage"), {"(1, 'Voltage', 'tbl_Voltage')"},
                             {"(1, 1, '50V')", "(1, 2, '100V')"}));
    qint64 copyId = 0;
    ASSERT_TRUE(CopyPtypeInDB(1, QStringLiteral("R10K_new"), &copyId));
    EXPECT_EQ(Text(QStringLiteral("SELECT AttrVal FROM tbl_Voltage WHERE ptID = %1").arg(copyId)), QStringLiteral("50V"));
    QString lib, report;
    ASSERT_TRUE(DeletePtypeFromDB(1, lib, report));
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tbl_Voltage WHERE ptID = 1")), 0);
    // Two rows at the start, three after the copy and two after the delete: those of the copy and
    // of part type 2.
    EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM tbl_Voltage")), 2);
}

// Two entries of the attribute list that share one side table: the part type's rows there are
// copied once, not once per entry.
TEST_F(PtypeCopy, ASideTableSharedByTwoEntriesIsCopiedOnce)
{
    // The two entries write the table's name in different case. If they were taken for two tables,
    // the copy would get four rows here and not two.
    ASSERT_TRUE(AddSideTable(QStringLiteral("tbl_Rating"),
                             {"(1, 'Voltage', 'tbl_Rating')", "(2, 'Current', 'TBL_RATING')"},
                             {"(1, 1, '50V')", "(2, 1, '2A')"}));
    qint64 copyId = 0;
    ASSERT_TRUE(CopyPtypeInDB(1, QStringLiteral("R10K_new"), &copyId));
    QSqlQuery q(backend.Db());
    // Ordered by lID, the order of insertion, so the copy must also keep the sequence of its
    // source.
    ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT aID, AttrVal FROM tbl_Rating WHERE ptID = :id ORDER BY lID"),
                         {{QStringLiteral(":id"), copyId}}));
    QStringList rows;
    while (q.next())
        rows << q.value(0).toString() + u'=' + q.value(1).toString();
    EXPECT_EQ(rows, (QStringList{"1=50V", "2=2A"}));
}

// On a server a copy makes the same round trips for a part type of ten times the rows copied ten
// times as often: its rows go in one statement per table and the free name is found among the
// names asked a chunk per statement.
TEST_F(PtypeCopy, TenTimesTheRowsAndTheCopiesMakeTheSameRoundTrips)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    // Each size sets both quantities: 10 gives 100 rows per side table and 10 names already taken,
    // 100 gives 1000 rows and 100 names.
    const int sizes[2] = {10, 100};
    long long roundTrips[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        // The source S<n> with n * 10 attribute rows and gate lines, and n copies of it already.
        const QString source = QStringLiteral("S%1").arg(sizes[s]);
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) VALUES (:n, 'LibA')"),
                                 {{QStringLiteral(":n"), source}}));
        // Must be read before the script runs: at this point the source is the newest part type,
        // but the script adds more with higher keys.
        const qint64 id = Count(QStringLiteral("SELECT max(QX_ID) FROM Parttypes"));
        QStringList script{QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES ('%1_new');").arg(source)};
        QStringList attrs, gates, taken;
        for (int r = 0; r < sizes[s] * 10; ++r) {
            attrs << QStringLiteral("(%1, 'A%2', 'v%2')").arg(id).arg(r);
            gates << QStringLiteral("(%1, '%2 0 U A')").arg(id).arg(r);
        }
        // Together with the plain "_new" name this takes every name below the one expected: for
        // size 10 the numbers 1 to 9, so the copy becomes S10_new10. The names are in upper case
        // to show that a name differing only in case counts as taken.
        for (int n = 1; n < sizes[s]; ++n)
            taken << QStringLiteral("('%1_NEW%2')").arg(source).arg(n);
        script << QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES %1;")
                      .arg(attrs.join(u','))
               << QStringLiteral("INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES %1;").arg(gates.join(u','))
               << QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES %1;").arg(taken.join(u','));
        ASSERT_TRUE(backend.ExecScript(script.join(u'\n')));
        QString name;
        qint64 copyId = 0;
        CopyOutcome outcome = CopyOutcome::Failed;
        // Only the copy itself is inside the counted call; the set-up above and the checks below
        // make round trips of their own.
        roundTrips[s] = test::RoundTripsOf([&] { outcome = CopyPtypeAsNew(id, source, name, &copyId); });
        ASSERT_EQ(outcome, CopyOutcome::Copied);
        EXPECT_EQ(name, source + QStringLiteral("_new%1").arg(sizes[s]));
        EXPECT_EQ(Lines(QStringLiteral("QX_Attributes"), QStringLiteral("AttributeName || '=' || AttributeValue"), copyId),
                  Lines(QStringLiteral("QX_Attributes"), QStringLiteral("AttributeName || '=' || AttributeValue"), id));
        EXPECT_EQ(Count(QStringLiteral("SELECT count(*) FROM QX_Parttypes_Gates WHERE ID_Parttype = %1").arg(copyId)),
                  sizes[s] * 10);
    }
    std::cout << "[round trips] part type copied: " << roundTrips[0] << " at " << sizes[0] * 10 << " rows and "
              << sizes[0] << " copies, " << roundTrips[1] << " at " << sizes[1] * 10 << " rows and " << sizes[1]
              << " copies" << std::endl;
    // Equality, not merely a small growth: one more statement per row or per name tried would make
    // the second count larger.
    EXPECT_EQ(roundTrips[1], roundTrips[0]);
}

// A copy of a part type loaded from a file is written back like its source: the units word and the
// attributes in the file's order and spelling, not in stored order with "I".
TEST(PtypeCopyOfALoadedFile, TheCopyIsWrittenInItsSourcesFileForm)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    test::ScriptedMessageBox boxes;
    QTemporaryDir dir;
    // The import works on a copy of the fixture, since the export further down writes the library
    // "forms" to this same path and replaces the file.
    const QString loaded = dir.filePath(QStringLiteral("forms.p"));
    ASSERT_TRUE(QFile::copy(test::FixturePath(QStringLiteral("pads/forms/kept-forms.p")), loaded));
    QStringList notInLib, messages;
    bool duplicates = false;
    ASSERT_TRUE(ImportParttypeAsciiToQX(loaded, {}, QStringLiteral("forms"), false, notInLib, false, nullptr, messages,
                                        duplicates)
                    .Loaded())
        << messages.join(u'\n').toStdString();
    // The import gives out the keys, so the source has to be looked up by its name.
    const qint64 source =
        QueryScalar(backend.Db(), QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = 'C100N'")).toLongLong();
    qint64 copyId = 0;
    ASSERT_TRUE(CopyPtypeInDB(source, QStringLiteral("C100N_new"), &copyId));

    QString message;
    ASSERT_TRUE(ExpLibraryToPtypeFile(QStringLiteral("forms"), dir.path(), nullptr, message)) << message.toStdString();
    QFile file(loaded);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    // These are the details a rewrite from the stored columns would lose: M as the units word, the
    // order of the attributes, and Value, which has its name and text in one pair of quotes with a
    // tab between them while the others quote the name alone.
    const QByteArray body = "0603 M CAP 4 1 0 0 0\r\nTIMESTAMP 2021.04.14.05.57.04\r\n\"Voltage\" 50V\r\n"
                            "\"Tolerance\" 10%\r\n\"Value\t100nF\"\r\n\"Part Number\" GRM188\r\n";
    // The two searches cannot match the same entry, because "_new" stands between the name and the
    // rest. So the source and the copy are each shown to be written, with the same body.
    EXPECT_TRUE(written.contains("C100N C" + body)) << written.toStdString();
    EXPECT_TRUE(written.contains("C100N_new C" + body)) << written.toStdString();
}

TEST_F(PtypeCopy, NewNamesFollowTheThreeSeries)
{
    struct Case {
        const char* taken;   // names added before, "," separated, with {n} for a range 1..100
        int newUpTo;         // R10K_new1 ... R10K_new<newUpTo> taken as well
        const char* expected;
    };
    // The series are tried in turn: first the name with "_new", then "_new1" to "_new100", then
    // the bare name with a number from 2 on. With 99 numbers taken the result is still
    // R10K_new100; with 100 taken it moves on to R10K2. Taken names are compared without regard to
    // case.
    const Case cases[] = {
        {"", 0, "R10K_new"},
        {"R10K_new,R10K_new1", 0, "R10K_new2"},
        {"r10k_NEW", 0, "R10K_new1"},
        {"R10K_new", 99, "R10K_new100"}, // the last of the second series
        {"R10K_new", 100, "R10K2"},
        {"R10K_new,R10K2", 100, "R10K3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Removes the names added by the previous case and keeps the two part types of the
        // fixture, so each case starts from the same state.
        ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM Parttypes WHERE QX_ID > 2")));
        // Skipping empty parts matters for the first case: an empty text would otherwise give one
        // part type with an empty name.
        QStringList taken = QString::fromLatin1(c.taken).split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int n = 1; n <= c.newUpTo; ++n)
            taken << QStringLiteral("R10K_new%1").arg(n);
        for (const QString& name : taken)
            ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES (:n)"), {{":n", name}}));
        QString name;
        ASSERT_TRUE(FindNewPtypeName(QStringLiteral("R10K"), name));
        EXPECT_EQ(name, QString::fromLatin1(c.expected));
    }
}

TEST_F(PtypeCopy, NoFreeNameAndLongNames)
{
    QStringList taken{QStringLiteral("R10K_new")};
    // Uses up all three series: one plain name, 100 numbers after "_new" and the 999 bare numbers
    // from 2 to 1000.
    for (int n = 1; n <= 100; ++n)
        taken << QStringLiteral("R10K_new%1").arg(n);
    for (int n = 2; n <= 1000; ++n)
        taken << QStringLiteral("R10K%1").arg(n);
    QString script;
    for (const QString& name : taken)
        script += QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES ('%1');\n").arg(name);
    ASSERT_TRUE(backend.ExecScript(script));
    QString name = QStringLiteral("unchanged");
    EXPECT_FALSE(FindNewPtypeName(QStringLiteral("R10K"), name));
    // When no name is free the argument is left as it was, so callers must look at the return
    // value and not at the name.
    EXPECT_EQ(name, QStringLiteral("unchanged"));

    // A name of 40 characters is cut to its first 35 before the suffix is added, which makes 39.
    // Without the cut the result would be 44 characters long.
    const QString longName = QString(40, QLatin1Char('L'));
    ASSERT_TRUE(FindNewPtypeName(longName, name));
    EXPECT_EQ(name, QString(35, QLatin1Char('L')) + QStringLiteral("_new"));
}

} // namespace
} // namespace korvane
