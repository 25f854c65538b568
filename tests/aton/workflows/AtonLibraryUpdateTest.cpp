// The comparison of incoming part records with Parttypes and QX_Attributes, and its writes, on a
// back end built here; every case runs with the write flag off and on.

#include "aton/workflows/AtonLibraryUpdateFixture.h"
#include "library/formats/BackEndOnly.h"

namespace korvane::test {
namespace {

TEST_F(AtonLibraryUpdateTest, TheComparisonIsTheSameWithWriteOffAndOnAndOnlyWriteChangesTheDatabase)
{
    const QByteArray before = FileBytes();
    const Outcome off = Run(false, true);
    EXPECT_EQ(FileBytes(), before);
    const Outcome on = Run(true, true);
    EXPECT_EQ(off.result, on.result);
    EXPECT_EQ(off.report, on.report);
    EXPECT_EQ(off.matching, on.matching);
    EXPECT_EQ(off.changed, on.changed);
    EXPECT_EQ(off.matches, on.matches);

    EXPECT_EQ(on.changed, (QStringList{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("-"),
                                       QStringLiteral("P5"), QStringLiteral("P6"), QStringLiteral("-"), QStringLiteral("-"),
                                       QStringLiteral("-"), QStringLiteral("S1"), QStringLiteral("S2")}));
    EXPECT_EQ(on.result, 7);
    EXPECT_EQ(on.matches, 8);
    EXPECT_EQ(on.matching.size(), 8);
    EXPECT_EQ(on.progressMax, 11);
    const QStringList lines{
        QStringLiteral("P1:\tTolerance\tOld: \tNew: X"),
        QStringLiteral("P1:\tColour\tOld: Y\tNew:    "),
        QStringLiteral("P2:\tTolerance\tOld (missing)\tNew: X"),
        QStringLiteral("P3:\tTolerance\tOld: 5%\tNew: 5 %"),
        QStringLiteral("P5:\ttol.class\tOld: A \tNew: A"),
        QStringLiteral("P5:\tFresh\tOld (missing)\tNew: v"),
        QStringLiteral("P6:\tE\tOld: \tNew: "),
        QStringLiteral("P6:\tF\tOld: \tNew: f"),
        QStringLiteral("S1:\tTolerance\tOld: \tNew: T1"),
        QStringLiteral("S2:\tTolerance\tOld: \tNew: T2"),
    };
    EXPECT_EQ(on.report, lines);

    EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P1'")), QStringLiteral("X"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Colour FROM Parttypes WHERE QX_PTypeName = 'P1'")), QStringLiteral("   "));
    EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P4'")), QStringLiteral("---"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Colour FROM Parttypes WHERE QX_PTypeName = 'P4'")), QStringLiteral("<null>"));
    // P3's "tolerance" names the column Tolerance again, in other letter case: passed over, and no
    // attribute row beside the column.
    EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P3'")), QStringLiteral("5 %"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 3")), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = 5 AND AttributeName = 'Tol__Class'")),
              QStringLiteral("A"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 5")), QStringLiteral("3"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 6")), QStringLiteral("2"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE AttributeName = 'item_code'")), QStringLiteral("0"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'S1'")), QStringLiteral("T1"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'S2'")), QStringLiteral("T2"));
}

TEST_F(AtonLibraryUpdateTest, WithoutTheDebugFlagAPartTypeCountsOnce)
{
    const QList<AtonPartRec> twice{Part(QStringLiteral("K1"), {A(QStringLiteral("Tolerance"), QStringLiteral("X"))}),
                                   Part(QStringLiteral("K1"), {A(QStringLiteral("Tolerance"), QStringLiteral("W"))})};
    const Outcome plain = Run(false, false, twice);
    EXPECT_EQ(plain.result, 1);
    EXPECT_EQ(plain.report, QStringList{QStringLiteral("P1")});
    EXPECT_TRUE(plain.matching.isEmpty());
    const Outcome debug = Run(false, true, twice);
    EXPECT_EQ(debug.result, 2);
    EXPECT_EQ(debug.progressMax, 2);
}

TEST_F(AtonLibraryUpdateTest, AKeyThatIsNotAColumnEndsWithTheBox)
{
    QList<AtonPartRec> parts = Records();
    QStringList fields, report, matching;
    qint32 matches = 0;
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function UpdateDBbyAtonParts"));
    EXPECT_EQ(UpdateDBbyAtonParts(QStringLiteral("no_such] = 1 --"), parts, fields, report, nullptr, matches, true, true,
                                  matching, false),
              0);
    EXPECT_TRUE(report.isEmpty());
}

TEST_F(AtonLibraryUpdateTest, AnEmptyFieldListComparesTheRecordsOwnNames)
{
    QList<AtonPartRec> parts{Part(QStringLiteral("K3"), {A(QStringLiteral("Tolerance"), QStringLiteral("6%"))})};
    QStringList fields, report, matching;
    qint32 matches = 0;
    EXPECT_EQ(UpdateDBbyAtonParts(QStringLiteral("item_code"), parts, fields, report, nullptr, matches, true, false, matching, false), 1);
    EXPECT_EQ(fields, QStringList{QStringLiteral("Tolerance")});
    EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P3'")), QStringLiteral("6%"));
    EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 3")), QStringLiteral("0"));
}

// A text for a number column: a file stores it as it is; a server refuses a text that is no
// number with the box, keeping what the run wrote before it.
TEST_F(AtonLibraryUpdateTest, ATextThatIsNoNumberForANumberColumnIsStoredOnAFileAndRefusedOnPostgreSql)
{
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Ohms REAL")));
    const bool server = test::CurrentBackEndOnServer();
    if (server)
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Error 13 The value '10k' is not a number"));
    QList<AtonPartRec> parts{
        Part(QStringLiteral("K5"), {A(QStringLiteral("Ohms"), QStringLiteral(" 47 "))}),
        Part(QStringLiteral("K1"), {A(QStringLiteral("Tolerance"), QStringLiteral("X")), A(QStringLiteral("Ohms"), QStringLiteral("10k"))}),
    };
    QStringList fields{QStringLiteral("Tolerance"), QStringLiteral("Ohms")};
    QStringList report;
    QStringList matching;
    qint32 matches = 0;
    const qint32 result = UpdateDBbyAtonParts(QStringLiteral("item_code"), parts, fields, report, nullptr, matches, true, false,
                                              matching, false);
    EXPECT_EQ(result, server ? 0 : 2);
    EXPECT_EQ(boxes.Count(), server ? 1 : 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT CAST(Ohms AS TEXT) FROM Parttypes WHERE item_code = 'K5'")).toDouble(), 47.0);
    EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE item_code = 'K1'")), QStringLiteral("X"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Ohms FROM Parttypes WHERE item_code = 'K1'")),
              server ? QStringLiteral("<null>") : QStringLiteral("10k"));
    EXPECT_FALSE(SqlTransaction::InTransaction(adoConn()));
}

// Names meet as the back end compares them: a field in other letter case is the column (compared
// and written there, whatever the run's ignore-case switch), an attribute in other case the stored
// row; nothing is added beside either, and a record that says what the back end holds differs in
// nothing.
TEST_F(AtonLibraryUpdateTest, NamesInAnotherLetterCaseAreTheStoredAttribute)
{
    const struct {
        const char* what;
        QList<NameValueRec> attrs;
        QStringList fields;
        QStringList lines;
    } cases[] = {
        {"the values the back end holds", {A(QStringLiteral("TOLERANCE"), QStringLiteral("5%")), A(QStringLiteral("other"), QStringLiteral("1"))},
         {QStringLiteral("tolerance")}, {}},
        {"a changed column value", {A(QStringLiteral("tolerance"), QStringLiteral("6%"))}, {QStringLiteral("Tolerance")},
         {QStringLiteral("P4:\ttolerance\tOld: 5%\tNew: 6%")}},
        {"a changed attribute row", {A(QStringLiteral("OTHER"), QStringLiteral("2"))}, {QStringLiteral("Tolerance")},
         {QStringLiteral("P4:\tOTHER\tOld: 1\tNew: 2")}},
    };
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE Parttypes SET Tolerance = '5%' WHERE QX_PTypeName = 'P4'")));
    for (const bool ignoreCase : {false, true}) {
        CurrentRun().blnAtonIgnoreCase = ignoreCase;
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            for (const bool write : {false, true}) {
                QList<AtonPartRec> parts{Part(QStringLiteral("K4"), c.attrs)};
                QStringList fields = c.fields;
                QStringList report, matching;
                qint32 matches = 0;
                const qint32 result = UpdateDBbyAtonParts(QStringLiteral("item_code"), parts, fields, report, nullptr, matches,
                                                          write, true, matching, false);
                EXPECT_EQ(report, c.lines) << write;
                EXPECT_EQ(result, c.lines.isEmpty() ? 0 : 1);
            }
            EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 4")), QStringLiteral("1"));
            // Back to what the back end held, for the next case.
            ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE Parttypes SET Tolerance = '5%' WHERE QX_PTypeName = 'P4'")));
            ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE QX_Attributes SET AttributeValue = '1' WHERE ID_Parttype = 4")));
        }
    }
    CurrentRun().blnAtonIgnoreCase = false;
    EXPECT_EQ(boxes.Count(), 0);
}

// A part type may hold an attribute in a main-table column ("Tolerance", here "---": it has none
// there) and another spelling of it as a row ("TOLERANCE"): a record's attribute spelt as the row
// is compared with and written into the row, the column kept; only a spelling no row has goes to the
// column.
TEST_F(AtonLibraryUpdateTest, AnAttributeSpeltAsARowBesideTheColumnIsThatRow)
{
    const struct {
        const char* what;
        QList<NameValueRec> attrs;
        QStringList lines;
        QString row;    // TOLERANCE afterwards (write on)
        QString column; // Tolerance afterwards (write on)
    } cases[] = {
        {"the row as the back end holds it", {A(QStringLiteral("TOLERANCE"), QStringLiteral("10%"))}, {}, "10%", "---"},
        {"a changed row", {A(QStringLiteral("TOLERANCE"), QStringLiteral("12%"))},
         {QStringLiteral("P2:\tTOLERANCE\tOld: 10%\tNew: 12%")}, "12%", "---"},
        {"the column's own spelling", {A(QStringLiteral("Tolerance"), QStringLiteral("7%"))},
         {QStringLiteral("P2:\tTolerance\tOld (missing)\tNew: 7%")}, "10%", "7%"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool write : {false, true}) {
            ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("UPDATE Parttypes SET Tolerance = '---' WHERE QX_PTypeName = 'P2'")));
            ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("DELETE FROM QX_Attributes WHERE ID_Parttype = 2")));
            ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                               "VALUES (2, 'TOLERANCE', '10%')")));
            QList<AtonPartRec> parts{Part(QStringLiteral("K2"), c.attrs)};
            QStringList fields{QStringLiteral("Tolerance")};
            QStringList report, matching;
            qint32 matches = 0;
            UpdateDBbyAtonParts(QStringLiteral("item_code"), parts, fields, report, nullptr, matches, write, true, matching, false);
            EXPECT_EQ(report, c.lines) << write;
            EXPECT_EQ(Value(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = 2 AND AttributeName = 'TOLERANCE'")),
                      write ? c.row : QStringLiteral("10%"));
            EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P2'")), write ? c.column : QStringLiteral("---"));
            EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 2")), QStringLiteral("1"));
        }
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// A record's attribute is the part type's row of its name as the back end tells names apart (the
// letter case of A to Z aside, "." as "__", every other letter as it stands), in the comparison, the
// list write and the one-attribute write alike; of two rows of one attribute the one spelt as the
// name is taken.
TEST_F(AtonLibraryUpdateTest, AnAttributeIsTheRowTheBackEndTakesForItsNameOnEveryWrite)
{
    // The part type's rows, spelling and value, in ID order.
    const auto rows = [] {
        QStringList out;
        QSqlQuery q(adoConn());
        EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT AttributeName, AttributeValue FROM QX_Attributes WHERE ID_Parttype = 6 "
                                               "ORDER BY ID")));
        while (q.next())
            out << q.value(0).toString() + u'=' + q.value(1).toString();
        return out;
    };
    const auto reset = [](const QStringList& held) {
        ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("DELETE FROM QX_Attributes WHERE ID_Parttype = 6")));
        for (const QString& row : held)
            ASSERT_TRUE(RunStatement(adoConn(),
                                     QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                    "VALUES (6, :n, :v)"),
                                     {{QStringLiteral(":n"), row.section(u'=', 0, 0)},
                                      {QStringLiteral(":v"), row.section(u'=', 1)}}));
    };
    struct Case {
        std::string what;
        QStringList held;   // the rows before
        QString name;       // the record's attribute, valued "new"
        QStringList after;  // the rows after a write
    };
    QList<Case> cases;
    for (const AttrNamePair& pair : AttrNamePairs()) {
        const QString given = QString(pair.given).replace(u'.', QStringLiteral("__"));
        cases.append({pair.what, {pair.stored + QStringLiteral("=old")}, pair.given,
                      pair.same ? QStringList{pair.stored + QStringLiteral("=new")}
                                : QStringList{pair.stored + QStringLiteral("=old"), given + QStringLiteral("=new")}});
    }
    cases.append({"the row spelt as the name before an earlier one of another spelling",
                  {QStringLiteral("value=a"), QStringLiteral("VALUE=b")}, QStringLiteral("VALUE"),
                  {QStringLiteral("value=a"), QStringLiteral("VALUE=new")}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            SCOPED_TRACE("list write");
            reset(c.held);
            QList<AtonPartRec> parts{Part(QStringLiteral("K6"), {A(c.name, QStringLiteral("new"))})};
            QStringList fields{QStringLiteral("Tolerance")};
            QStringList report, matching;
            qint32 matches = 0;
            EXPECT_EQ(UpdateDBbyAtonParts(QStringLiteral("item_code"), parts, fields, report, nullptr, matches, true, true,
                                          matching, false),
                      1);
            EXPECT_EQ(rows(), c.after);
        }
        {
            SCOPED_TRACE("one attribute");
            reset(c.held);
            EXPECT_TRUE(SetPtypeAttrValue(6, c.name, QStringLiteral("new")));
            EXPECT_EQ(rows(), c.after);
        }
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// Names may hold what a statement over a list of rows takes for its places: a main-table column
// "Derate%1" and an attribute "Load%2" are looked up, compared and written as any other.
TEST_F(AtonLibraryUpdateTest, NamesHoldingPercentPlacesAreComparedAndWritten)
{
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("ALTER TABLE Parttypes ADD COLUMN ") + QuoteIdent(QStringLiteral("Derate%1"))
                                            + QStringLiteral(" VARCHAR(255)")));
    for (const bool write : {false, true}) {
        QList<AtonPartRec> parts{Part(QStringLiteral("K6"), {A(QStringLiteral("Derate%1"), QStringLiteral("80%1")),
                                                             A(QStringLiteral("Load%2"), QStringLiteral("%2"))})};
        QStringList fields{QStringLiteral("Derate%1"), QStringLiteral("Load%2")};
        QStringList report, matching;
        qint32 matches = 0;
        EXPECT_EQ(UpdateDBbyAtonParts(QStringLiteral("item_code"), parts, fields, report, nullptr, matches, write, true, matching,
                                      false),
                  1);
        EXPECT_EQ(report, (QStringList{QStringLiteral("P6:\tDerate%1\tOld: \tNew: 80%1"),
                                       QStringLiteral("P6:\tLoad%2\tOld: \tNew: %2")}))
            << write;
        EXPECT_EQ(Value(QStringLiteral("SELECT ") + QuoteIdent(QStringLiteral("Derate%1"))
                        + QStringLiteral(" FROM Parttypes WHERE QX_PTypeName = 'P6'")),
                  write ? QStringLiteral("80%1") : QStringLiteral("<null>"));
        EXPECT_EQ(Value(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = 6")),
                  write ? QStringLiteral("%2") : QStringLiteral("<no row>"));
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// A value for the library column moves the part type into that library: it is written under that
// library's lock too (the write rules refuse it otherwise), so it waits for a load of the library as
// any save of one of its part types does; the wait cancelled, nothing is written and nothing more
// is said, and the caller learns that the run was cancelled.
TEST_F(AtonLibraryUpdateTest, AMoveIntoAnotherLibraryTakesThatLibrarysLock)
{
    const auto move = [this](DbError* stopped) {
        QList<AtonPartRec> parts{Part(QStringLiteral("K3"), {A(QStringLiteral("QX_LIBRARY NAME"), QStringLiteral("libB")),
                                                             A(QStringLiteral("Tolerance"), QStringLiteral("7%"))})};
        QStringList fields{QStringLiteral("QX_LIBRARY NAME"), QStringLiteral("Tolerance")};
        QStringList report, matching;
        qint32 matches = 0;
        return UpdateDBbyAtonParts(QStringLiteral("item_code"), parts, fields, report, nullptr, matches, true, false, matching,
                                   false, stopped);
    };
    {
        // Another member loads libB meanwhile; the user cancels the wait.
        const OtherProgramWrite load(backend.Path(), WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("libB")));
        ScriptedWaitNotice notice;
        notice.CancelAt(1);
        DbError stopped;
        EXPECT_EQ(move(&stopped), 0);
        EXPECT_GE(notice.Waits(), 1);
        EXPECT_TRUE(stopped.cancelled);
        EXPECT_EQ(boxes.Count(), 0);
    }
    EndTheCommand();
    EXPECT_EQ(Value(QStringLiteral("SELECT [QX_LIBRARY NAME] FROM Parttypes WHERE QX_PTypeName = 'P3'")), QStringLiteral("libA"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P3'")), QStringLiteral("5%"));

    // The load done, the move lands, with the record's other value.
    DbError stopped;
    EXPECT_EQ(move(&stopped), 1);
    EXPECT_FALSE(stopped.IsSet());
    EXPECT_EQ(Value(QStringLiteral("SELECT [QX_LIBRARY NAME] FROM Parttypes WHERE QX_PTypeName = 'P3'")), QStringLiteral("libB"));
    EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P3'")), QStringLiteral("7%"));
}

// Cancel of the wait for another user's write, before the record writes: the run ends at once
// with nothing written and no box of its own, and tells its caller it was cancelled.
TEST_F(AtonLibraryUpdateTest, ACancelledWaitEndsTheRunWithNothingWrittenAndNoBox)
{
    const struct {
        const char* what;
        WriteScope other;
    } cases[] = {
        {"a change of every library", WriteScope::EveryLibrary(QStringLiteral("updating part types from a sheet"))},
        {"a save of the same part type", WriteScope::PartTypeEdit(3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            const OtherProgramWrite other(backend.Path(), c.other);
            ScriptedWaitNotice notice;
            notice.CancelAt(1);
            QList<AtonPartRec> parts{Part(QStringLiteral("K3"), {A(QStringLiteral("Tolerance"), QStringLiteral("9%")),
                                                                 A(QStringLiteral("Fresh"), QStringLiteral("f"))}),
                                     Part(QStringLiteral("K1"), {A(QStringLiteral("Tolerance"), QStringLiteral("9%"))})};
            QStringList fields{QStringLiteral("Tolerance")};
            QStringList report, matching;
            qint32 matches = 0;
            DbError stopped;
            EXPECT_EQ(UpdateDBbyAtonParts(QStringLiteral("item_code"), parts, fields, report, nullptr, matches, true, true,
                                          matching, false, &stopped),
                      0);
            EXPECT_GE(notice.Waits(), 1);
            EXPECT_TRUE(stopped.cancelled);
        }
        EndTheCommand();
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P3'")), QStringLiteral("5%"));
        EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P1'")), QStringLiteral("<null>"));
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 3")), QStringLiteral("0"));
    }
}

// Two users adding the same side-table attribute at once add one row: the other user has looked
// and not yet added when ours looks; ours waits for the other's lock of the part type and then
// finds its row.
TEST_F(AtonLibraryUpdateTest, TwoUsersSettingOneNewAttributeAtOnceLeaveOneRow)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "writers on a file wait for one another in SQLite itself";
    ServerWriterRace other(backend.Path(),
                           {QStringLiteral("SELECT \"ID\" FROM \"QX_Attributes\" WHERE \"ID_Parttype\" = 6 AND \"AttributeName\" = 'Tol__Class'")},
                           {QStringLiteral("INSERT INTO \"QX_Attributes\" (\"ID_Parttype\", \"AttributeName\", \"AttributeValue\") "
                                           "VALUES (6, 'Tol__Class', 'B')")},
                           WriteScope::PartTypeEdit(6));
    ASSERT_TRUE(other.WaitUntilItHoldsTheLock()) << other.Join().toStdString();
    EXPECT_TRUE(SetPtypeAttrValue(6, QStringLiteral("tol.class"), QStringLiteral("C")));
    EXPECT_EQ(other.Join(), QString());
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE ID_Parttype = 6")), QStringLiteral("1"));
    EXPECT_EQ(Value(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = 6")), QStringLiteral("C"));
}

// A record reads what the records before it in the run wrote, as it would a record at a time: a
// part type named twice is compared the second time with the first record's values, and a record
// that names the library a record before it moved its part type into finds it there.
TEST_F(AtonLibraryUpdateTest, ARecordReadsWhatTheRecordsBeforeItWrote)
{
    const struct {
        const char* what;
        QList<AtonPartRec> parts;
        QStringList fields;
        QStringList lines;
        QList<std::pair<const char*, const char*>> stored; // query, value
    } cases[] = {
        {"one part type twice",
         {Part(QStringLiteral("K1"), {A(QStringLiteral("Tolerance"), QStringLiteral("X")), A(QStringLiteral("New1"), QStringLiteral("a"))}),
          Part(QStringLiteral("K1"), {A(QStringLiteral("Tolerance"), QStringLiteral("W")), A(QStringLiteral("New1"), QStringLiteral("b"))})},
         {QStringLiteral("Tolerance")},
         {QStringLiteral("P1:\tTolerance\tOld: \tNew: X"), QStringLiteral("P1:\tNew1\tOld: \tNew: a"),
          QStringLiteral("P1:\tTolerance\tOld: X\tNew: W"), QStringLiteral("P1:\tNew1\tOld: a\tNew: b")},
         {{"SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P1'", "W"},
          {"SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 1", "1"},
          {"SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = 1", "b"}}},
        {"a part type moved, then named in its new library",
         {Part(QStringLiteral("K3"), {A(QStringLiteral("QX_LIBRARY NAME"), QStringLiteral("libB"))}),
          Part(QStringLiteral("K3"), {A(QStringLiteral("Tolerance"), QStringLiteral("8%"))}, QStringLiteral("P3"), QStringLiteral("libB"))},
         {QStringLiteral("QX_LIBRARY NAME"), QStringLiteral("Tolerance")},
         {QStringLiteral("P3:\tQX_LIBRARY NAME\tOld: libA\tNew: libB"), QStringLiteral("P3:\tTolerance\tOld: 5%\tNew: 8%")},
         {{"SELECT [QX_LIBRARY NAME] FROM Parttypes WHERE QX_PTypeName = 'P3'", "libB"},
          {"SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P3'", "8%"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome out = Run(true, true, c.parts, c.fields);
        EXPECT_EQ(out.result, 2);
        EXPECT_EQ(out.report, c.lines);
        for (const auto& [query, value] : c.stored)
            EXPECT_EQ(Value(QString::fromLatin1(query)), QString::fromLatin1(value)) << query;
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// A value never set (an empty element of the file) is stored as each write stored it on its own: the
// empty text in a main-table column, Null in a new attribute row, on both engines.
TEST_F(AtonLibraryUpdateTest, AValueNeverSetIsStoredAsBefore)
{
    const Outcome out = Run(true, true,
                            {Part(QStringLiteral("K3"), {A(QStringLiteral("Tolerance"), QString())}),
                             Part(QStringLiteral("K6"), {A(QStringLiteral("F"), QString())})},
                            {QStringLiteral("Tolerance")});
    EXPECT_EQ(out.result, 2);
    EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P3'")), QString());
    EXPECT_EQ(Value(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = 6 AND AttributeName = 'F'")),
              QStringLiteral("<null>"));
}

// A write the back end refuses stops the run where it happens, with the records before it and the
// record's own writes before it stored and nothing after it; a refused change of an attribute row
// that is there is passed over, as before.
TEST_F(AtonLibraryUpdateTest, AWriteTheBackEndRefusesStopsTheRunWithWhatCameBeforeItStored)
{
    const QString refused = QStringLiteral("the value is refused");
    const QString number = QString::number(RefusalErrorNumber(adoConn()));
    const struct {
        const char* what;
        Refusal refusal;
        AtonPartRec refusedRecord;
        QString box; // none when empty
        qint32 result;
        QStringList lines;
        QList<std::pair<const char*, const char*>> stored; // query, value
        bool lockSpace = false; // a server's full table of locks (on a server only), said in words
        bool inWords = false;   // a refusal said in words of its own, on both engines
    } cases[] = {
        {"a main-table value",
         {QStringLiteral("refuse_value"), QStringLiteral("UPDATE"), QStringLiteral("Parttypes"), refused, QStringLiteral("Tolerance"),
          QStringLiteral("BAD")},
         Part(QStringLiteral("K2"), {A(QStringLiteral("Tolerance"), QStringLiteral("BAD"))}),
         QStringLiteral("Error ") + number + QLatin1Char(' '),
         0,
         {QStringLiteral("P1:\tTolerance\tOld: \tNew: X"), QStringLiteral("P1:\tFresh\tOld: \tNew: f")},
         {{"SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P2'", "---"},
          {"SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P3'", "5%"}}},
        {"a part type's first attribute row",
         {QStringLiteral("refuse_row"), QStringLiteral("INSERT"), QStringLiteral("QX_Attributes"), refused,
          QStringLiteral("AttributeValue"), QStringLiteral("BAD")},
         Part(QStringLiteral("K6"), {A(QStringLiteral("F"), QStringLiteral("BAD"))}),
         QStringLiteral("Error 5 Failed to add attribute F in function UpdateDBbyAtonParts"),
         0,
         {QStringLiteral("P1:\tTolerance\tOld: \tNew: X"), QStringLiteral("P1:\tFresh\tOld: \tNew: f")},
         {{"SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 6", "0"},
          {"SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P3'", "5%"}}},
        {"a change of an attribute row (passed over)",
         {QStringLiteral("refuse_change"), QStringLiteral("UPDATE"), QStringLiteral("QX_Attributes"), refused,
          QStringLiteral("AttributeValue"), QStringLiteral("BAD")},
         Part(QStringLiteral("K5"), {A(QStringLiteral("Same"), QStringLiteral("BAD"))}),
         QString(),
         3,
         {QStringLiteral("P1:\tTolerance\tOld: \tNew: X"), QStringLiteral("P1:\tFresh\tOld: \tNew: f"),
          QStringLiteral("P5:\tSame\tOld: v\tNew: BAD"), QStringLiteral("P3:\tTolerance\tOld: 5%\tNew: Y")},
         {{"SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = 5 AND AttributeName = 'Same'", "v"},
          {"SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P3'", "Y"}}},
        // The box says what the records before kept, not that nothing was.
        {"a main-table value when the server's table of locks is full",
         {QStringLiteral("refuse_locks"), QStringLiteral("UPDATE"), QStringLiteral("Parttypes"), QStringLiteral("out of shared memory"),
          QStringLiteral("Tolerance"), QStringLiteral("BAD"), QStringLiteral("53200"),
          QStringLiteral("You might need to increase max_locks_per_transaction.")},
         Part(QStringLiteral("K2"), {A(QStringLiteral("Tolerance"), QStringLiteral("BAD"))}),
         QStringLiteral("The records the update had written before were stored and are kept; the ones it was writing and "
                        "those after them were not written."),
         0,
         {QStringLiteral("P1:\tTolerance\tOld: \tNew: X"), QStringLiteral("P1:\tFresh\tOld: \tNew: f")},
         {{"SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P2'", "---"},
          {"SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P3'", "5%"}},
         true},
        // A workbook's "_x0000_" reaches the update as a NUL: a server would store the value cut short.
        {"a main-table value holding a NUL",
         {QStringLiteral("refuse_never"), QStringLiteral("UPDATE"), QStringLiteral("Parttypes"), refused, QStringLiteral("Tolerance"),
          QStringLiteral("NEVER")},
         Part(QStringLiteral("K2"), {A(QStringLiteral("Tolerance"), QStringLiteral("B") + QChar(0) + QStringLiteral("AD"))}),
         QStringLiteral("The value \"B\\0AD\" for the table 'Parttypes' holds a NUL character, which the back end does not "
                        "store: it was not written."),
         0,
         {QStringLiteral("P1:\tTolerance\tOld: \tNew: X"), QStringLiteral("P1:\tFresh\tOld: \tNew: f")},
         {{"SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P2'", "---"},
          {"SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P3'", "5%"}},
         false, true},
    };
    for (const auto& c : cases) {
        if (c.lockSpace && !CurrentBackEndOnServer())
            continue;
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET Tolerance = NULL WHERE QX_PTypeName = 'P1'")));
        ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM QX_Attributes WHERE ID_Parttype = 1")));
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET Tolerance = '5%' WHERE QX_PTypeName = 'P3'")));
        ASSERT_TRUE(AddRefusingTrigger(adoConn(), c.refusal));
        const int boxesBefore = boxes.Count();
        if (!c.box.isEmpty())
            boxes.Expect(MsgAnswer::OK, c.box);
        DbError stopped;
        const Outcome out = Run(true, true,
                                {Part(QStringLiteral("K1"), {A(QStringLiteral("Tolerance"), QStringLiteral("X")),
                                                             A(QStringLiteral("Fresh"), QStringLiteral("f"))}),
                                 c.refusedRecord, Part(QStringLiteral("K3"), {A(QStringLiteral("Tolerance"), QStringLiteral("Y"))})},
                                {QStringLiteral("Tolerance")}, &stopped);
        EXPECT_EQ(out.result, c.result);
        ASSERT_TRUE(DropRefusingTrigger(adoConn(), c.refusal));
        EXPECT_EQ(boxes.Count() - boxesBefore, c.box.isEmpty() ? 0 : 1);
        if (!c.box.isEmpty()) {
            EXPECT_EQ(boxes.Last().text.contains(QStringLiteral(" in function UpdateDBbyAtonParts")), !c.lockSpace && !c.inWords)
                << boxes.Last().text.toStdString();
            EXPECT_FALSE(boxes.Last().text.contains(QStringLiteral("nothing of it was kept"))) << boxes.Last().text.toStdString();
            EXPECT_TRUE(stopped.IsSet());
        }
        EXPECT_EQ(out.report, c.lines);
        // The first record is stored whole whatever came after it.
        EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P1'")), QStringLiteral("X"));
        EXPECT_EQ(Value(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = 1 AND AttributeName = 'Fresh'")),
                  QStringLiteral("f"));
        for (const auto& [query, value] : c.stored)
            EXPECT_EQ(Value(QString::fromLatin1(query)), QString::fromLatin1(value)) << query;
        EXPECT_FALSE(SqlTransaction::InTransaction(adoConn()));
    }
}

// In a write-back, a record at which the run stops after it wrote some of its values keeps them:
// its part type is marked as held in the back end only and the record is Changed, so that the
// caller writes it into its PADS library, whether its chunk's writes went together (a text that a
// server's number column refuses, found before they are sent; a file stores the text) or one at a
// time (a row the back end refuses after the record's main-table value was written). The record
// before it is marked and Changed too, the one after it neither.
TEST_F(AtonLibraryUpdateTest, ARecordStoppedPartWayInAWriteBackIsMarkedAndChanged)
{
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Ohms REAL")));
    const struct {
        const char* what;
        bool serverOnly;
        QList<NameValueRec> stoppedAttrs; // of the record of P1
        Refusal refusal;                  // none when its name is empty
        QString box;
    } cases[] = {
        {"writes sent together: a text for a number column after a value",
         true,
         {A(QStringLiteral("Tolerance"), QStringLiteral("X")), A(QStringLiteral("Ohms"), QStringLiteral("10k"))},
         {},
         QStringLiteral("Error 13 The value '10k' is not a number")},
        {"writes one at a time: the first attribute row after a value",
         false,
         {A(QStringLiteral("Tolerance"), QStringLiteral("X")), A(QStringLiteral("Fresh"), QStringLiteral("f"))},
         {QStringLiteral("refuse_row"), QStringLiteral("INSERT"), QStringLiteral("QX_Attributes"),
          QStringLiteral("the value is refused"), QStringLiteral("AttributeValue"), QStringLiteral("f")},
         QStringLiteral("Error 5 Failed to add attribute Fresh in function UpdateDBbyAtonParts")},
    };
    const auto marked = [] {
        QStringList names;
        QSqlQuery q(adoConn());
        EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT p.QX_PTypeName FROM QX_Parttypes_BackEndOnly b JOIN Parttypes p "
                                               "ON p.QX_ID = b.ID_Parttype ORDER BY p.QX_PTypeName")));
        while (q.next())
            names << q.value(0).toString();
        return names;
    };
    for (const auto& c : cases) {
        if (c.serverOnly && !CurrentBackEndOnServer())
            continue;
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET Tolerance = NULL WHERE QX_PTypeName = 'P1'")));
        ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM QX_Attributes WHERE ID_Parttype = 1")));
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET Tolerance = '5%' WHERE QX_PTypeName = 'P3'")));
        ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM QX_Parttypes_BackEndOnly")));
        if (!c.refusal.name.isEmpty()) {
            ASSERT_TRUE(AddRefusingTrigger(adoConn(), c.refusal));
        }
        const int boxesBefore = boxes.Count();
        boxes.Expect(MsgAnswer::OK, c.box);
        DbError stopped;
        const Outcome out = [&] {
            const WriteBack writeBack;
            return Run(true, false,
                       {Part(QStringLiteral("K3"), {A(QStringLiteral("Tolerance"), QStringLiteral("Y"))}),
                        Part(QStringLiteral("K1"), c.stoppedAttrs),
                        Part(QStringLiteral("K2"), {A(QStringLiteral("Tolerance"), QStringLiteral("Z"))})},
                       {QStringLiteral("Tolerance"), QStringLiteral("Ohms")}, &stopped);
        }();
        if (!c.refusal.name.isEmpty()) {
            ASSERT_TRUE(DropRefusingTrigger(adoConn(), c.refusal));
        }
        EXPECT_EQ(out.result, 0);
        EXPECT_TRUE(stopped.IsSet());
        EXPECT_EQ(boxes.Count() - boxesBefore, 1);
        // P1 keeps the value it wrote before the stop, not the refused one.
        EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P1'")), QStringLiteral("X"));
        EXPECT_EQ(Value(QStringLiteral("SELECT Ohms FROM Parttypes WHERE QX_PTypeName = 'P1'")), QStringLiteral("<null>"));
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 1")), QStringLiteral("0"));
        EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P3'")), QStringLiteral("Y"));
        EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P2'")), QStringLiteral("---"));
        EXPECT_EQ(marked(), (QStringList{QStringLiteral("P1"), QStringLiteral("P3")}));
        EXPECT_EQ(out.changed, (QStringList{QStringLiteral("P3"), QStringLiteral("P1"), QStringLiteral("-")}));
        EXPECT_FALSE(SqlTransaction::InTransaction(adoConn()));
    }
}

// A server whose table of locks is full at the first record's write: the box says in words what
// was kept, never that records before it were: nothing when its first write is refused; when a
// later write of the record is, the values of its part type written before, as a record written
// one write at a time keeps them.
TEST_F(AtonLibraryUpdateTest, AFullTableOfLocksAtTheFirstRecordSaysNothingOfRecordsBeforeItWasKept)
{
    if (!CurrentBackEndOnServer())
        GTEST_SKIP() << "a full table of locks is a server's";
    const QString state = QStringLiteral("53200");
    const QString hint = QStringLiteral("You might need to increase max_locks_per_transaction.");
    const struct {
        const char* what;
        Refusal refusal;
        QString kept;      // in the box
        QString tolerance; // of P1 afterwards
        QStringList changed; // the records marked changed: those the back end holds a write of
    } cases[] = {
        {"its main-table value",
         {QStringLiteral("refuse_locks"), QStringLiteral("UPDATE"), QStringLiteral("Parttypes"), QStringLiteral("out of shared memory"),
          QStringLiteral("Tolerance"), QStringLiteral("X"), state, hint},
         QStringLiteral("What the command was writing could not be written, and nothing of it was kept."),
         QStringLiteral("<null>"), {QStringLiteral("-"), QStringLiteral("-")}},
        {"its attribute row after its main-table value",
         {QStringLiteral("refuse_locks"), QStringLiteral("INSERT"), QStringLiteral("QX_Attributes"), QStringLiteral("out of shared memory"),
          QStringLiteral("AttributeValue"), QStringLiteral("f"), state, hint},
         QStringLiteral("Of the part type 'P1', the first the update was writing, the values written before the one refused "
                        "were stored and are kept; its other values and the records after it were not written."),
         QStringLiteral("X"), {QStringLiteral("P1"), QStringLiteral("-")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET Tolerance = NULL WHERE QX_PTypeName = 'P1'")));
        ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM QX_Attributes WHERE ID_Parttype = 1")));
        ASSERT_TRUE(AddRefusingTrigger(adoConn(), c.refusal));
        const int boxesBefore = boxes.Count();
        boxes.AnswerAll(MsgAnswer::OK);
        DbError stopped;
        const Outcome out = Run(true, true,
                                {Part(QStringLiteral("K1"), {A(QStringLiteral("Tolerance"), QStringLiteral("X")),
                                                             A(QStringLiteral("Fresh"), QStringLiteral("f"))}),
                                 Part(QStringLiteral("K3"), {A(QStringLiteral("Tolerance"), QStringLiteral("Y"))})},
                                {QStringLiteral("Tolerance")}, &stopped);
        ASSERT_TRUE(DropRefusingTrigger(adoConn(), c.refusal));
        EXPECT_EQ(out.result, 0);
        EXPECT_TRUE(stopped.IsSet());
        ASSERT_EQ(boxes.Count() - boxesBefore, 1);
        const QString text = boxes.Last().text;
        EXPECT_TRUE(text.startsWith(QStringLiteral("The server of the back end has no room left for the locks of this write")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(c.kept)) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("The records the update had written before"))) << text.toStdString();
        EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P1'")), c.tolerance);
        EXPECT_EQ(Value(QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 1")), QStringLiteral("0"));
        EXPECT_EQ(out.changed, c.changed);
        EXPECT_EQ(Value(QStringLiteral("SELECT Tolerance FROM Parttypes WHERE QX_PTypeName = 'P3'")), QStringLiteral("5%"));
        EXPECT_FALSE(SqlTransaction::InTransaction(adoConn()));
    }
}

} // namespace
} // namespace korvane::test
