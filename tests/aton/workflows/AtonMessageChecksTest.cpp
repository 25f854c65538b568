// The attribute pairs of a command-line message, the item codes of a project's parts and the
// start-up check of Aton's library export.

#include "../broker/QtPrinters.h"
#include "aton/workflows/AtonMessageChecks.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/Preferences.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "database/WriteLocks.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QVariant>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// Pins three rules of ParseAttributesMessage: pairs come from the last attributes element alone,
// names match by exact case, and the return value is the number of pairs found. Here the doc_id
// entry yields one pair, while Doc_ID with the value "no" stays out.
TEST(AtonMessage, TheLastAttributesElementGivesThePairsTheFieldListAdmits)
{
    ScriptedMessageBox boxes;
    const QString message = QStringLiteral("<?xml version=\"1.0\"?><msg><attributes><x>1</x></attributes>"
                                           "<attributes><item_code>A-1</item_code><doc_id>D-1</doc_id><Doc_ID>no</Doc_ID></attributes></msg>");
    QList<NameValueRec> pairs;
    QStringList fields{QStringLiteral("doc_id")};
    EXPECT_EQ(ParseAttributesMessage(message, QString(), pairs, fields, false), 1);
    ASSERT_EQ(pairs.size(), 1);
    EXPECT_EQ(pairs.at(0).Name + QLatin1Char('=') + pairs.at(0).Value, QStringLiteral("doc_id=D-1"));
    // With the last argument true the field list stops filtering and grows instead. The result is
    // 3, for item_code, doc_id and Doc_ID of the last element, yet the list also gains x from the
    // first one. New names follow the existing entry in document order, and doc_id is not added
    // twice.
    EXPECT_EQ(ParseAttributesMessage(message, QString(), pairs, fields, true), 3);
    EXPECT_EQ(fields, (QStringList{QStringLiteral("doc_id"), QStringLiteral("x"), QStringLiteral("item_code"), QStringLiteral("Doc_ID")}));
    // A well-formed message without attributes gives 0, the same result as the parse error below,
    // so only the box tells the two apart.
    EXPECT_EQ(ParseAttributesMessage(QStringLiteral("<?xml version=\"1.0\"?><msg/>"), QString(), pairs, fields, true), 0);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Parse error in reading xml message..."));
    // An XML declaration may stand only at the very start of a document, so the leading "cmd "
    // makes this text unparsable.
    EXPECT_EQ(ParseAttributesMessage(QStringLiteral("cmd <?xml version=\"1.0\"?><msg/>"), QString(), pairs, fields, true), 0);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem..."));
}

// Fills a temporary back end with part types and the parts of projects 7, 8 and 9. A fatal
// assertion in SetUp keeps the test body from running on half-filled tables.
class AtonProjectCodesTest : public ::testing::Test {
protected:
    TempBackend backend;
    ScriptedMessageBox boxes;
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        QSqlQuery q(adoConn());
        // The item code column is added here and then named in the preference, so both strings
        // must stay the same.
        ASSERT_TRUE(RunQuery(q, QStringLiteral("ALTER TABLE Parttypes ADD COLUMN item_code VARCHAR(255)")));
        ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPartItemAttr"), QStringLiteral("item_code")));
        // PN has a null code and PP a code with a percent sign, to cover a type without a code and
        // one holding an SQL wildcard.
        const QList<QPair<QString, QVariant>> types{{QStringLiteral("PA"), QStringLiteral("A")},
                                                    {QStringLiteral("PB"), QStringLiteral("B")},
                                                    {QStringLiteral("PN"), QVariant()},
                                                    {QStringLiteral("PP"), QStringLiteral("A%")}};
        // Prepared writes run in a transaction that holds the locks of what they write.
        SqlTransaction fill(adoConn(), WriteScope::EveryLibrary(QStringLiteral("filling the back end")));
        ASSERT_TRUE(fill.IsActive()) << fill.Error().description.toStdString();
        for (const auto& [name, code] : types) {
            PrepareQuery(q, QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, item_code) VALUES (?, ?)"));
            q.addBindValue(name);
            q.addBindValue(code);
            ASSERT_TRUE(q.exec());
        }
        // Project 7 gets three PA rows, one PB and one PN. The type GONE of project 8 has no row
        // in Parttypes, so that part cannot be matched to a code.
        const QList<QPair<int, QString>> parts{{7, QStringLiteral("PA")}, {7, QStringLiteral("PA")}, {7, QStringLiteral("PA")},
                                               {7, QStringLiteral("PB")}, {7, QStringLiteral("PN")}, {8, QStringLiteral("GONE")},
                                               {9, QStringLiteral("PP")}};
        for (const auto& [project, type] : parts) {
            PrepareQuery(q, QStringLiteral("INSERT INTO QX_MG_parts_table (DesignProjectID, RefDes, Parttype) VALUES (?, 'R', ?)"));
            q.addBindValue(project);
            q.addBindValue(type);
            ASSERT_TRUE(q.exec());
        }
        ASSERT_TRUE(fill.Commit());
    }
};

TEST_F(AtonProjectCodesTest, TheBoxListsEachCodeWithItsCount)
{
    // Parts are grouped by code: three PA rows become "3   A", and the null code of PN is shown as
    // -1. Lines are ordered by code, not by count.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("found: \n1   -1\n3   A\n1   B"));
    ShowProjectItemCodes(QStringLiteral("BOM,7"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Item codes:"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("found: \n1   A%"));
    ShowProjectItemCodes(QStringLiteral("BOM,9"));
    // Project 8 has a part but no matching type, which gives a different message from project 5,
    // which has no parts at all.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No parts with item code?"));
    ShowProjectItemCodes(QStringLiteral("BOM,8"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("No parts found for project ID '5'"));
    ShowProjectItemCodes(QStringLiteral("BOM,5"));
    // A project that is not a number, or is absent, ends without a box, so the count below stays
    // at 4.
    ShowProjectItemCodes(QStringLiteral("BOM,abc"));
    ShowProjectItemCodes(QStringLiteral("BOM"));
    EXPECT_EQ(boxes.Count(), 4);
    EXPECT_EQ(boxes.Pending(), 0);
}

// Walks the check through its outcomes in order: no stored date, no XML file, matching date, newer
// file. Each step builds on the rows and files left by the one before.
TEST_F(AtonProjectCodesTest, TheLibraryDateCheckComparesTheNewestXmlFileAtWholeSeconds)
{
    QTemporaryDir dir;
    QString reason;
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonLibraryExportFile"), dir.path()));
    EXPECT_FALSE(CheckAtonLibFileDate(reason));
    EXPECT_EQ(reason, QStringLiteral("No record of previous update found."));

    // Built from whole seconds, so the 400 ms added to each file time is the only fraction in
    // play. Going back 100 seconds keeps even the file set 30 seconds later in the past.
    const QDateTime stored = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 100);
    QSqlQuery q(adoConn());
    {
        SqlTransaction tx(adoConn());
        PrepareQuery(q, QStringLiteral("INSERT INTO tblDates (dteNm, dte) VALUES ('AtonLibUpd', ?)"));
        q.addBindValue(stored);
        ASSERT_TRUE(q.exec());
        ASSERT_TRUE(tx.Commit());
    }
    // The directory exists but is still empty, and that counts as a missing update file.
    EXPECT_FALSE(CheckAtonLibFileDate(reason));
    EXPECT_EQ(reason, QStringLiteral("Aton Library Update file '") + dir.path() + QStringLiteral("' is missing."));

    const auto touch = [&](const QString& name, const QDateTime& when) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("<x/>");
        f.close();
        // The time is set on a file with nothing more to write, so no flush moves it again.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        ASSERT_TRUE(f.setFileTime(when.addMSecs(400), QFileDevice::FileModificationTime));
    };
    touch(QStringLiteral("old.xml"), stored.addSecs(-50));
    touch(QStringLiteral("new.xml"), stored);
    // This is the newest file in the directory, yet the check must still pass, because only XML
    // files count.
    touch(QStringLiteral("other.txt"), stored.addSecs(30));
    reason.clear();
    EXPECT_TRUE(CheckAtonLibFileDate(reason)) << reason.toStdString();
    // Now the newest XML file is 20 seconds past the stored date, so the check fails.
    touch(QStringLiteral("newer.xml"), stored.addSecs(20));
    EXPECT_FALSE(CheckAtonLibFileDate(reason));
    EXPECT_EQ(reason, QStringLiteral("Aton Library file date changed."));
    // When the preference names a file instead of a directory, that file alone is compared, so
    // newer.xml beside it no longer matters.
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonLibraryExportFile"), dir.filePath(QStringLiteral("new.xml"))));
    EXPECT_TRUE(CheckAtonLibFileDate(reason));
}

} // namespace
} // namespace korvane::test
