// The comparison of incoming part records with Parttypes and QX_Attributes, and its writes, on a
// back end built here; every case runs with the write flag off and on.

#include "../broker/QtPrinters.h"
#include "aton/workflows/AtonLibraryUpdate.h"
#include "common/RunState.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/ServerWriterRace.h"
#include "support/AttrNamePairs.h"
#include "support/CommandSteps.h"
#include "support/GeneratedPartTypes.h"
#include "support/OtherProgramWrite.h"
#include "support/RefusingTrigger.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedWaitNotice.h"
#include "support/TempBackend.h"

#include <QFile>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <iostream>

namespace korvane::test {
namespace {

NameValueRec A(const QString& name, const QString& value) { return NameValueRec{{}, name, value}; }

AtonPartRec Part(const QString& code, const QList<NameValueRec>& attrs, const QString& ptype = QString(),
                 const QString& library = QString())
{
    AtonPartRec rec;
    rec.ItemCode = code;
    rec.Attributes = attrs;
    rec.AttrCount = attrs.size();
    rec.PtypeName = ptype;
    rec.LibraryName = library;
    return rec;
}

class AtonLibraryUpdateTest : public ::testing::Test {
protected:
    TempBackend backend;
    ScriptedMessageBox boxes;

    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        QSqlQuery q(adoConn());
        for (const char* column : {"item_code", "item_ver", "Tolerance", "Colour"})
            ASSERT_TRUE(RunQuery(q, QStringLiteral("ALTER TABLE Parttypes ADD COLUMN [%1] VARCHAR(255)").arg(QLatin1String(column))));
        struct Row {
            const char *name, *lib, *code;
            QVariant tol, colour;
        };
        const QList<Row> rows{
            {"P1", "libA", "K1", QVariant(), QStringLiteral("Y")},
            {"P2", "libA", "K2", QStringLiteral("---"), QVariant()},
            {"P3", "libA", "K3", QStringLiteral("5%"), QVariant()},
            {"P4", "libA", "K4", QStringLiteral("---"), QVariant()},
            {"P5", "libA", "K5", QVariant(), QVariant()},
            {"P6", "libA", "K6", QVariant(), QVariant()},
            {"S1", "libA", "SHARED", QVariant(), QVariant()},
            {"S2", "libB", "SHARED", QVariant(), QVariant()},
        };
        // Prepared writes run in a transaction that holds the locks of what they write.
        SqlTransaction tx(adoConn(), WriteScope::EveryLibrary(QStringLiteral("filling the back end")));
        ASSERT_TRUE(tx.IsActive()) << tx.Error().description.toStdString();
        for (const Row& r : rows) {
            ASSERT_TRUE(PrepareQuery(q, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, [QX_LIBRARY NAME], item_code, Tolerance, "
                                                 "Colour) VALUES (?, ?, ?, ?, ?)")));
            q.addBindValue(QString::fromLatin1(r.name));
            q.addBindValue(QString::fromLatin1(r.lib));
            q.addBindValue(QString::fromLatin1(r.code));
            q.addBindValue(r.tol);
            q.addBindValue(r.colour);
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(tx.Commit());
        // P4 and P5 have side rows; P6 and the others none.
        ASSERT_TRUE(RunQuery(q, QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES "
                                          "(4, 'Other', '1'), (5, 'Tol__Class', 'A '), (5, 'Same', 'v')")));
    }
    QString Value(const QString& sql)
    {
        QSqlQuery q(adoConn());
        if (!RunQuery(q, sql) || !q.next())
            return QStringLiteral("<no row>");
        return q.value(0).isNull() ? QStringLiteral("<null>") : q.value(0).toString();
    }
    QByteArray FileBytes() const
    {
        QFile f(backend.Path());
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    static QList<AtonPartRec> Records()
    {
        return {
            Part(QStringLiteral("K1"), {A(QStringLiteral("item_code"), QStringLiteral("K1")), A(QStringLiteral("Tolerance"), QStringLiteral("X")),
                                        A(QStringLiteral("Colour"), QStringLiteral("   "))}),
            Part(QStringLiteral("K2"), {A(QStringLiteral("Tolerance"), QStringLiteral("X"))}),
            Part(QStringLiteral("K3"), {A(QStringLiteral("Tolerance"), QStringLiteral("5 %")), A(QStringLiteral("tolerance"), QStringLiteral("q"))}),
            Part(QStringLiteral("K4"), {A(QStringLiteral("Tolerance"), QStringLiteral("  ")), A(QStringLiteral("Colour"), QStringLiteral(" ")),
                                        A(QStringLiteral("Other"), QStringLiteral("1"))}),
            Part(QStringLiteral("K5"), {A(QStringLiteral("tol.class"), QStringLiteral("A")), A(QStringLiteral("Empty"), QString()),
                                        A(QStringLiteral("Fresh"), QStringLiteral("v")), A(QStringLiteral("SAME"), QStringLiteral("v"))}),
            Part(QStringLiteral("K6"), {A(QStringLiteral("E"), QString()), A(QStringLiteral("F"), QStringLiteral("f"))}),
            Part(QStringLiteral("NOPE"), {A(QStringLiteral("Tolerance"), QStringLiteral("Z"))}),
            Part(QStringLiteral("x' OR '1'='1"), {A(QStringLiteral("Tolerance"), QStringLiteral("Z"))}),
            Part(QString(), {A(QStringLiteral("Tolerance"), QStringLiteral("Z"))}),
            Part(QStringLiteral("SHARED"), {A(QStringLiteral("Tolerance"), QStringLiteral("T1"))}, QStringLiteral("S1"), QStringLiteral("libA")),
            Part(QStringLiteral("SHARED"), {A(QStringLiteral("Tolerance"), QStringLiteral("T2"))}, QStringLiteral("S2"), QStringLiteral("libB")),
        };
    }
    struct Outcome {
        qint32 result = 0;
        QStringList report, matching, changed;
        qint32 matches = 0;
        int progressMax = 0;
    };
    Outcome Run(bool write, bool debug, QList<AtonPartRec> parts = Records(),
                QStringList fields = {QStringLiteral("Tolerance"), QStringLiteral("Colour"), QStringLiteral("item_code")},
                DbError* stopped = nullptr)
    {
        Outcome out;
        ProgressState progress;
        out.result = UpdateDBbyAtonParts(QStringLiteral("item_code"), parts, fields, out.report, &progress, out.matches, write,
                                         debug, out.matching, false, stopped);
        for (const AtonPartRec& p : parts)
            out.changed << (p.Changed ? p.PtypeName : QStringLiteral("-"));
        out.progressMax = progress.Max();
        return out;
    }
};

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
TEST_F(AtonLibraryUpdateTest, ATextThatIsNoNumberForANumberColumnIsStoredOnAFileAndRefusedOnAServer)
{
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Ohms REAL")));
    const bool server = EngineOf(adoConn()) == BackendEngine::PostgreSql;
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
    if (EngineOf(adoConn()) != BackendEngine::PostgreSql)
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

// Ten times the records make the same round trips to a server, for the comparison and for the
// update: each chunk of records is looked up, read and written a few statements at a time. What is
// stored and reported is every record's.
TEST_F(AtonLibraryUpdateTest, TenTimesTheRecordsMakeTheSameRoundTrips)
{
    const int sizes[2] = {100, 1000};
    long long compared[2] = {0, 0};
    long long updated[2] = {0, 0};
    const auto count = [](const std::function<void()>& run) {
        if (!test::CurrentBackEndOnServer()) {
            run();
            return 0LL;
        }
        return test::RoundTripsOf(run);
    };
    for (int s = 0; s < 2; ++s) {
        const QString library = QStringLiteral("G%1").arg(sizes[s]);
        const QString prefix = library + u'_';
        ASSERT_TRUE(AddPartTypes(library, prefix, sizes[s], {QStringLiteral("Extra")}));
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET item_code = 'K' || QX_PTypeName WHERE [QX_LIBRARY NAME] = :lib"),
                                 {{QStringLiteral(":lib"), library}}));
        // Each record changes a column, adds an attribute row and, every other one, changes a row.
        QList<AtonPartRec> parts;
        for (int i = 1; i <= sizes[s]; ++i) {
            const QString name = prefix + QString::number(i);
            parts << Part(QStringLiteral("K") + name,
                          {A(QStringLiteral("Tolerance"), QStringLiteral("t%1").arg(i)),
                           A(QStringLiteral("Extra"), i % 2 ? QStringLiteral("%1k").arg(i) : QStringLiteral("e%1").arg(i)),
                           A(QStringLiteral("Fresh"), QStringLiteral("f%1").arg(i))},
                          name, library);
        }
        const int lines = sizes[s] * 2 + sizes[s] / 2;
        for (const bool write : {false, true}) {
            Outcome out;
            (write ? updated : compared)[s] = count([&] { out = Run(write, true, parts, {QStringLiteral("Tolerance")}); });
            EXPECT_EQ(out.result, sizes[s]);
            EXPECT_EQ(out.matches, sizes[s]);
            ASSERT_EQ(out.report.size(), lines);
            EXPECT_EQ(out.report.at(lines - 1), QStringLiteral("%1%2:\tFresh\tOld (missing)\tNew: f%2").arg(prefix).arg(sizes[s]));
        }
        const QVariantMap lib{{QStringLiteral(":lib"), library}};
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT COUNT(*) FROM Parttypes WHERE [QX_LIBRARY NAME] = :lib "
                                                        "AND Tolerance = 't' || substr(QX_PTypeName, :from)"),
                              {{QStringLiteral(":lib"), library}, {QStringLiteral(":from"), prefix.size() + 1}})
                      .toInt(),
                  sizes[s]);
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT COUNT(*) FROM QX_Attributes a JOIN Parttypes p ON p.QX_ID = "
                                                        "a.ID_Parttype WHERE p.[QX_LIBRARY NAME] = :lib AND a.AttributeValue = "
                                                        "(CASE a.AttributeName WHEN 'Fresh' THEN 'f' ELSE 'e' END) || "
                                                        "substr(p.QX_PTypeName, :from)"),
                              {{QStringLiteral(":lib"), library}, {QStringLiteral(":from"), prefix.size() + 1}})
                      .toInt(),
                  sizes[s] + sizes[s] / 2);
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT COUNT(*) FROM QX_Attributes a JOIN Parttypes p ON p.QX_ID = "
                                                        "a.ID_Parttype WHERE p.[QX_LIBRARY NAME] = :lib"),
                              lib)
                      .toInt(),
                  2 * sizes[s]);
    }
    if (!test::CurrentBackEndOnServer())
        return;
    std::cout << "[round trips] Aton library update: compare " << compared[0] << " at " << sizes[0] << " records, "
              << compared[1] << " at " << sizes[1] << "; update " << updated[0] << " at " << sizes[0] << ", " << updated[1]
              << " at " << sizes[1] << std::endl;
    EXPECT_EQ(compared[1], compared[0]);
    EXPECT_EQ(updated[1], updated[0]);
}

// Ten times the main-table fields make the same round trips to a server: every column the
// records of a chunk write goes in one statement, and which of them take numbers only is asked
// once. A record that writes some of the columns leaves the others as they were; a number column
// takes the record's number.
TEST_F(AtonLibraryUpdateTest, TenTimesTheMainTableFieldsMakeTheSameRoundTrips)
{
    const int sizes[2] = {2, 20};
    const int records = 10;
    const auto isNumber = [](int f) { return f % 5 == 0; };
    for (int f = 1; f <= sizes[1]; ++f)
        ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN [Field%1] %2")
                                     .arg(f)
                                     .arg(isNumber(f) ? QStringLiteral("DOUBLE") : QStringLiteral("VARCHAR(255)"))));
    long long updated[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        const QString library = QStringLiteral("F%1").arg(sizes[s]);
        const QString prefix = library + u'_';
        ASSERT_TRUE(AddPartTypes(library, prefix, records));
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET item_code = 'K' || QX_PTypeName WHERE [QX_LIBRARY NAME] = :lib"),
                                 {{QStringLiteral(":lib"), library}}));
        // Every record writes the odd fields; the even ones only every other record.
        QStringList fields;
        QList<AtonPartRec> parts;
        QList<QStringList> expected;
        for (int f = 1; f <= sizes[s]; ++f)
            fields << QStringLiteral("Field%1").arg(f);
        for (int i = 1; i <= records; ++i) {
            QList<NameValueRec> attrs;
            QStringList stored;
            for (int f = 1; f <= sizes[s]; ++f) {
                const QString value = isNumber(f) ? QStringLiteral("%1.5").arg(i * 100 + f) : QStringLiteral("v%1_%2").arg(i).arg(f);
                const bool written = f % 2 == 1 || i % 2 == 1;
                if (written)
                    attrs << A(fields.at(f - 1), value);
                stored << (written ? value : QStringLiteral("<null>"));
            }
            const QString name = prefix + QString::number(i);
            parts << Part(QStringLiteral("K") + name, attrs, name, library);
            expected << stored;
        }
        Outcome out;
        const auto run = [&] { out = Run(true, false, parts, fields); };
        if (test::CurrentBackEndOnServer())
            updated[s] = test::RoundTripsOf(run);
        else
            run();
        EXPECT_EQ(out.result, records);
        EXPECT_EQ(out.matches, records);
        for (int i = 1; i <= records; ++i) {
            for (int f = 1; f <= sizes[s]; ++f) {
                const QString column = isNumber(f) ? QStringLiteral("CAST(Field%1 AS TEXT)").arg(f) : QStringLiteral("Field%1").arg(f);
                EXPECT_EQ(Value(QStringLiteral("SELECT %1 FROM Parttypes WHERE QX_PTypeName = '%2%3'").arg(column, prefix).arg(i)),
                          expected.at(i - 1).at(f - 1))
                    << "part type " << i << ", field " << f;
            }
        }
    }
    if (!test::CurrentBackEndOnServer())
        return;
    std::cout << "[round trips] Aton library update: " << updated[0] << " at " << sizes[0] << " fields, " << updated[1] << " at "
              << sizes[1] << std::endl;
    EXPECT_GT(updated[0], 0);
    EXPECT_EQ(updated[1], updated[0]);
}

} // namespace
} // namespace korvane::test
