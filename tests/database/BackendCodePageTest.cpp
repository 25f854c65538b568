// The code page a back end records for its text: the upkeep step, the re-decoding of stored text
// in one transaction, and the question when the user's code page differs.

#include "database/BackendCodePage.h"

#include "common/CodePage.h"
#include "database/SchemaCheck.h"
#include "database/SqlDialect.h"
#include "database/UnicodeLike.h"
#include "database/WriteLocks.h"
#include "support/CodePageScope.h"
#include "support/GeneratedPartTypes.h"
#include "support/RoundTripCount.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvane {
namespace {

QString Value(const QString& sql)
{
    QSqlQuery q(adoConn());
    return RunQuery(q, sql) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
}

class BackendCodePageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
        // Text read from a Czech file as Windows-1252, as every back end made so far holds it.
        ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName) VALUES (1, 'LED-1')")));
        ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                           "VALUES (1, 'Description', :v), (1, 'Typed', :t)"),
                            {{QStringLiteral(":v"), QStringLiteral("svìtlovod")},
                             {QStringLiteral(":t"), QStringLiteral("Ω 10k")}}));
    }
    test::TempBackend be;
};

TEST_F(BackendCodePageTest, ABackEndWithoutTheValueReadsAsWindows1252AndTheUpkeepRecordsIt)
{
    EXPECT_EQ(RecordedCodePage(be.Db()), QStringLiteral("windows-1252"));
    test::CodePageScope czech(QStringLiteral("windows-1250"));
    ASSERT_TRUE(RecordTextCodePageStep(be.Db()));
    // It holds part types: their text was decoded as Windows-1252, whatever the user's page.
    EXPECT_EQ(Value(QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = 'TextCodePage'")),
              QStringLiteral("windows-1252"));
    ASSERT_TRUE(RecordTextCodePageStep(be.Db()));
    EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM QX_Preferences WHERE Setting = 'TextCodePage'")), QStringLiteral("1"));

    // A new back end (no part types) takes the user's page.
    test::TempBackend fresh;
    ASSERT_TRUE(RecordTextCodePageStep(fresh.Db()));
    EXPECT_EQ(RecordedCodePage(fresh.Db()), QStringLiteral("windows-1250"));
}

TEST_F(BackendCodePageTest, ReDecodingTurnsStoredBytesIntoTheirRealCharactersInOneTransaction)
{
    qint64 changed = 0;
    ASSERT_TRUE(RedecodeStoredText(be.Db(), QStringLiteral("windows-1252"), QStringLiteral("windows-1250"), &changed));
    EXPECT_EQ(changed, 1);
    EXPECT_EQ(Value(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE AttributeName = 'Description'")),
              QStringLiteral("světlovod"));
    // A text the old page cannot hold was typed, not read: it stays.
    EXPECT_EQ(Value(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE AttributeName = 'Typed'")),
              QStringLiteral("Ω 10k"));
    EXPECT_EQ(RecordedCodePage(be.Db()), QStringLiteral("windows-1250"));
    // And back again: the same bytes, the same text as before.
    ASSERT_TRUE(RedecodeStoredText(be.Db(), QStringLiteral("windows-1250"), QStringLiteral("windows-1252"), &changed));
    EXPECT_EQ(Value(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE AttributeName = 'Description'")),
              QStringLiteral("svìtlovod"));
}

// On a server the re-decoded values of a column go a chunk of rows per statement: through a relay
// ten times the rows to turn make the same round trips but for a chunk more.
TEST_F(BackendCodePageTest, TenTimesTheRowsMakeTheSameRoundTrips)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "the round trips of a server";
    // The back end made current through the relay and back asks about the page it now records.
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::No);
    const int sizes[2] = {100, 1000};
    long long roundTrips[2] = {0, 0};
    QString from = QStringLiteral("windows-1252");
    QString to = QStringLiteral("windows-1250");
    for (int s = 0; s < 2; ++s) {
        ASSERT_TRUE(test::AddPartTypes(QStringLiteral("L"), QStringLiteral("P%1-").arg(sizes[s]), sizes[s],
                                       {QStringLiteral("Note")}));
        // In the page the back end records now: "ì" of Windows-1252 is "ě" of Windows-1250.
        ASSERT_TRUE(be.Exec(QStringLiteral("UPDATE QX_Attributes SET AttributeValue = :v WHERE AttributeName = 'Note'"),
                            {{QStringLiteral(":v"), s == 0 ? QStringLiteral("svìtlovod") : QStringLiteral("světlovod")}}));
        qint64 changed = 0;
        bool ok = false;
        roundTrips[s] = test::RoundTripsOf([&] { ok = RedecodeStoredText(adoConn(), from, to, &changed); });
        ASSERT_TRUE(ok);
        EXPECT_EQ(changed, (s == 0 ? sizes[0] : sizes[0] + sizes[1]) + 1);
        EXPECT_EQ(Value(QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE AttributeValue = '%1'")
                            .arg(s == 0 ? QStringLiteral("světlovod") : QStringLiteral("svìtlovod"))),
                  QString::number(changed));
        std::swap(from, to);
    }
    std::cout << "[round trips] re-decoding the stored text: " << roundTrips[0] << " at " << sizes[0] << ", "
              << roundTrips[1] << " at " << sizes[1] << std::endl;
    // 1,101 rows to turn at the second size are two chunks of one column where 101 were one.
    EXPECT_LE(roundTrips[1], roundTrips[0] + 1);
}

TEST_F(BackendCodePageTest, TheUserIsAskedWhenTheCodePagesDiffer)
{
    {
        // Same page: no box.
        test::ScriptedMessageBox boxes;
        EXPECT_TRUE(OfferCodePageChange());
        EXPECT_EQ(boxes.Count(), 0);
    }
    test::CodePageScope czech(QStringLiteral("windows-1250"));
    {
        // No keeps the back end's page, which becomes the user's again; nothing stored changes.
        test::ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::No, QStringLiteral("read with code page windows-1252; your ANSI code page is windows-1250"));
        EXPECT_TRUE(OfferCodePageChange());
        EXPECT_EQ(UserAnsiCodePage(), QStringLiteral("windows-1252"));
        EXPECT_EQ(Value(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE AttributeName = 'Description'")),
                  QStringLiteral("svìtlovod"));
    }
    SetUserAnsiCodePage(QStringLiteral("windows-1250"));
    {
        // Enter keeps the page: No is the default button, and the offer says whose text it changes.
        test::ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::No);
        EXPECT_TRUE(OfferCodePageChange());
        ASSERT_EQ(boxes.Count(), 1);
        EXPECT_EQ(boxes.Last().buttons, MsgButtons::YesNoDefaultNo);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("ANSI code page"));
        EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("This changes the text of the whole team: every user of this "
                                                               "back end sees the re-decoded text")))
            << boxes.Last().text.toStdString();
        EXPECT_EQ(RecordedCodePage(be.Db()), QStringLiteral("windows-1252"));
    }
    {
        // A run without a message box takes the default: nothing is re-decoded.
        SetUserAnsiCodePage(QStringLiteral("windows-1250"));
        IMessageBox* before = SetMessageBoxService(nullptr);
        EXPECT_TRUE(OfferCodePageChange());
        SetMessageBoxService(before);
        EXPECT_EQ(UserAnsiCodePage(), QStringLiteral("windows-1252"));
        EXPECT_EQ(Value(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE AttributeName = 'Description'")),
                  QStringLiteral("svìtlovod"));
    }
    SetUserAnsiCodePage(QStringLiteral("windows-1250"));
    {
        test::ScriptedMessageBox boxes;
        boxes.Expect(MsgAnswer::Yes).Expect(MsgAnswer::OK, QStringLiteral("1 stored texts were re-decoded in code page windows-1250."));
        EXPECT_TRUE(OfferCodePageChange());
        EXPECT_EQ(UserAnsiCodePage(), QStringLiteral("windows-1250"));
        EXPECT_EQ(RecordedCodePage(be.Db()), QStringLiteral("windows-1250"));
        EXPECT_EQ(Value(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE AttributeName = 'Description'")),
                  QStringLiteral("světlovod"));
    }
}

FileTextPage ReadIn(const QString& page, FileTextPage::From from, bool ascii)
{
    FileTextPage text;
    text.file = QStringLiteral("/libs/chips.p");
    text.page = page;
    text.from = from;
    text.ascii = ascii;
    return text;
}

qint64 PartTypesNamed(const QString& name)
{
    return QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_PTypeName = :n"),
                       {{QStringLiteral(":n"), name}})
        .toLongLong();
}

// A write of text read from a file holds the page the text was read in against the page the back
// end records, read in the write's own transaction once its locks are held: a page that matters and
// differs refuses the transaction (nothing of it is stored; the refusal names both pages), the
// recorded page and ASCII text go in. The back end records GBK; the member's setting is still
// Windows-1252.
TEST_F(BackendCodePageTest, AWriteOfFileTextIsHeldToThePageTheBackEndRecordsInItsOwnTransaction)
{
    ASSERT_TRUE(RecordCodePage(be.Db(), QStringLiteral("GBK")));
    test::CodePageScope western(QStringLiteral("windows-1252"));
    using From = FileTextPage::From;
    struct Case {
        const char* what;
        FileTextPage text;
        QString refusal;  // empty: stored
    } const cases[] = {
        {"read in the back end's page", ReadIn(QStringLiteral("GBK"), From::Header, false), QString()},
        {"read in the user's page",
         ReadIn(QStringLiteral("windows-1252"), From::UserSetting, false),
         QStringLiteral("The text of \"/libs/chips.p\" was read in code page windows-1252 (your ANSI code page), but the "
                        "text of this back end is in code page GBK. Nothing of it was stored. Set your ANSI code page to "
                        "GBK in General Settings and try again.")},
        {"in the page its header names",
         ReadIn(QStringLiteral("windows-1250"), From::Header, false),
         QStringLiteral("The text of \"/libs/chips.p\" is in code page windows-1250 (named in its header), but the text "
                        "of this back end is in code page GBK. Nothing of it was stored. Set your ANSI code page to "
                        "windows-1250 in General Settings, re-decode the text of this back end in it when asked, and "
                        "try again.")},
        {"going into PADS files in the user's page",
         ReadIn(QStringLiteral("windows-1252"), From::FilesWritten, false),
         QStringLiteral("The text of \"/libs/chips.p\" goes into PADS libraries in code page windows-1252 (your ANSI "
                        "code page), but the text of this back end is in code page GBK. Nothing of it was stored. Set "
                        "your ANSI code page to GBK in General Settings and try again.")},
        {"ASCII alone", ReadIn(QStringLiteral("windows-1252"), From::UserSetting, true), QString()},
        {"no file", FileTextPage(), QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString name = QString::fromLatin1(c.what);
        {
            const FileTextScope fileText(c.text);
            SqlTransaction tx(be.Db(), WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("CHIPS")));
            EXPECT_EQ(tx.IsActive(), c.refusal.isEmpty());
            EXPECT_EQ(tx.Error().description, c.refusal);
            if (tx.IsActive()) {
                EXPECT_TRUE(RunStatement(be.Db(), QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) "
                                                                 "VALUES (:n, 'CHIPS')"),
                                         {{QStringLiteral(":n"), name}}));
                EXPECT_TRUE(tx.Commit());
            }
            EXPECT_EQ(CheckFileTextPage(be.Db(), c.text), c.refusal.isEmpty());
            // A write that would commit by itself runs in a transaction of its own, held alike.
            DbError alone;
            EXPECT_EQ(RunStatement(be.Db(), QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, `QX_LIBRARY NAME`) "
                                                           "VALUES (:n, 'CHIPS')"),
                                   {{QStringLiteral(":n"), name + QStringLiteral(" alone")}}, &alone),
                      c.refusal.isEmpty());
            EXPECT_EQ(alone.description, c.refusal);
        }
        EXPECT_EQ(PartTypesNamed(name), c.refusal.isEmpty() ? 1 : 0);
        EXPECT_EQ(PartTypesNamed(name + QStringLiteral(" alone")), c.refusal.isEmpty() ? 1 : 0);
        // The scope gone, the connection writes as before.
        SqlTransaction after(be.Db());
        EXPECT_TRUE(after.IsActive());
    }
}

// A scope made while a transaction is open is held by the next transaction nested in it, and by
// every later one for as long as its check has not passed; the outer one goes on.
TEST_F(BackendCodePageTest, AScopeMadeInsideATransactionIsCheckedByTheNextStepInIt)
{
    ASSERT_TRUE(RecordCodePage(be.Db(), QStringLiteral("GBK")));
    SqlTransaction outer(be.Db());
    ASSERT_TRUE(outer.IsActive());
    {
        const FileTextScope fileText(ReadIn(QStringLiteral("windows-1252"), FileTextPage::From::UserSetting, false));
        for (const char* step : {"the first step", "the step after a refused one"}) {
            SCOPED_TRACE(step);
            SqlTransaction nested(be.Db());
            EXPECT_FALSE(nested.IsActive());
            EXPECT_TRUE(nested.Error().description.contains(QStringLiteral("in code page GBK")))
                << nested.Error().description.toStdString();
        }
    }
    EXPECT_TRUE(RunStatement(be.Db(), QStringLiteral("INSERT INTO QX_Preferences (Setting, Value) VALUES ('Typed', 'x')")));
    EXPECT_TRUE(outer.Commit());
    EXPECT_EQ(Value(QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = 'Typed'")), QStringLiteral("x"));
}

// The back end's page is the one it records when the write begins, not when the file was read or
// the user connected: another member re-decodes the back end to GBK between the two.
TEST_F(BackendCodePageTest, AReDecodingByAnotherMemberBetweenTheReadAndTheWriteRefusesTheWrite)
{
    test::CodePageScope western(QStringLiteral("windows-1252"));
    ASSERT_TRUE(RecordCodePage(be.Db(), QStringLiteral("windows-1252")));
    const FileTextScope fileText(ReadIn(QStringLiteral("windows-1252"), FileTextPage::From::UserSetting, false));
    {
        DbError err;
        QSqlDatabase other = OpenBackendFile(be.Path(), &err);
        ASSERT_TRUE(other.isOpen()) << err.description.toStdString();
        EXPECT_TRUE(RedecodeStoredText(other, QStringLiteral("windows-1252"), QStringLiteral("GBK"), nullptr, &err))
            << err.description.toStdString();
        CloseDBConn(other);
    }
    SqlTransaction tx(be.Db());
    EXPECT_FALSE(tx.IsActive());
    EXPECT_TRUE(tx.Error().description.contains(QStringLiteral("but the text of this back end is in code page GBK")))
        << tx.Error().description.toStdString();
}

// A back end made before the value existed, with the default setting, opens and works unchanged.
TEST_F(BackendCodePageTest, AnOlderBackEndOpensUnchangedWithTheDefaultSetting)
{
    test::ScriptedMessageBox boxes;
    ASSERT_TRUE(SetCurrentBackEnd(be.Path()));
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(Value(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE AttributeName = 'Description'")),
              QStringLiteral("svìtlovod"));
}

TEST(UnicodeLike, FoldsEveryLettersCase)
{
    struct Case {
        QString text;
        QString pattern;
        char32_t escape;
        bool match;
    } const cases[] = {
        {QStringLiteral("světlovod"), QStringLiteral("%SVĚTLO%"), 0, true},
        {QStringLiteral("Ω 10k"), QStringLiteral("ω%"), 0, true},
        {QStringLiteral("电阻 0603"), QStringLiteral("%阻_0603"), 0, true},
        {QStringLiteral("ŽLUŤOUČKÝ"), QStringLiteral("žluťoučký"), 0, true},
        {QStringLiteral("R10K"), QStringLiteral("r_k"), 0, false},
        {QStringLiteral("R1K"), QStringLiteral("r_k"), 0, true},
        {QStringLiteral("50%"), QStringLiteral("50\\%"), U'\\', true},
        {QStringLiteral("500"), QStringLiteral("50\\%"), U'\\', false},
        {QStringLiteral("a_b"), QStringLiteral("A\\_B"), U'\\', true},
        {QStringLiteral(""), QStringLiteral("%"), 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SqlLikeMatch(c.text, c.pattern, c.escape), c.match) << c.text.toStdString() << " " << c.pattern.toStdString();
}

TEST_F(BackendCodePageTest, SearchesFindRealCharactersInAnyCase)
{
    ASSERT_TRUE(RedecodeStoredText(be.Db(), QStringLiteral("windows-1252"), QStringLiteral("windows-1250")));
    QSqlQuery q(be.Db());
    ASSERT_TRUE(PrepareQuery(q, QStringLiteral("SELECT count(*) FROM QX_Attributes WHERE AttributeValue LIKE '%' || :v || '%'")));
    for (const QString& key : {QStringLiteral("SVĚTLO"), QStringLiteral("světlo"), QStringLiteral("ω 10")}) {
        q.bindValue(QStringLiteral(":v"), key);
        ASSERT_TRUE(q.exec());
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), 1) << key.toStdString();
    }
}

// The pattern compiled for the first row serves the rows after it; a pattern or escape that changes
// from row to row is compiled for its own row.
TEST(UnicodeLike, AnswersEveryRowWhetherThePatternStaysOrChanges)
{
    const QString name = QStringLiteral("unicode-like-rows");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(QStringLiteral(":memory:"));
        ASSERT_TRUE(db.open());
        ASSERT_TRUE(RegisterUnicodeLike(SqliteHandleOf(db)));
        const QString rows = QStringLiteral(
            "(VALUES ('R1K', 'r_k', '!'), ('světlovod', '%SVĚTLO%', '!'), ('50%', '50!%', '!'), ('500', '50#%', '#'),"
            " ('kelvin', '\u212Aelvin', '!'), ('R10K', 'r_k', '!'), ('A_B', 'a!_b', '!'), ('axb', 'a!_b', '!'),"
            " ('ABCDEFGHIJKLMNOPQRSTUVWXYZ', 'abcdefghijklmnopqrstuvwxyz', '!'))");
        const auto column = [&](const QString& select) {
            QSqlQuery q(db);
            EXPECT_TRUE(q.exec(select.arg(rows))) << q.lastError().text().toStdString();
            QStringList values;
            while (q.next())
                values << q.value(0).toString();
            return values.join(QLatin1Char(' '));
        };
        EXPECT_EQ(column(QStringLiteral("SELECT column1 LIKE column2 ESCAPE column3 FROM %1")),
                  QStringLiteral("1 1 1 0 1 0 1 0 1"));
        EXPECT_EQ(column(QStringLiteral("SELECT column1 LIKE column2 FROM %1")), QStringLiteral("1 1 0 0 1 0 0 0 1"));
        EXPECT_EQ(column(QStringLiteral("SELECT column1 LIKE '%O%' FROM %1")), QStringLiteral("0 1 0 0 0 0 0 0 1"));
        EXPECT_EQ(column(QStringLiteral("SELECT column1 LIKE '%!_%' ESCAPE '!' FROM %1")),
                  QStringLiteral("0 0 0 0 0 0 1 0 0"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

} // namespace
} // namespace korvane
