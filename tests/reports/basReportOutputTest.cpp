// Collected lists, delimited text reports compared byte for byte with golden files, and the
// failure report of an output.

#include "reports/basReportOutput.h"

#include "ReportOutputSupport.h"
#include "common/Clock.h"
#include "support/FileSizeLimit.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::DefWithColumns;
using test::LinesOf;
using test::RowsOf;
using Lines = QList<QStringList>;

// Each pair gives a column's attribute and the title it carries in row 0, so Item Count is titled
// Qty. The rows built in the tests list their cells in this same order, with the designator in
// column 0, the count in column 2 and the not-installed mark in column 3. A change of order here
// has to be made in those rows too.
ReportDefRec CollectDef()
{
    return DefWithColumns({{"RefDes", "Ref"}, {"Value", "Value"}, {"Item Count", "Qty"}, {"-NI-", "-NI-"}});
}

TEST(MakeCollectedList, OnePartIsOneGroup)
{
    ReportRows rows = RowsOf({{"Ref", "Value", "Qty", "-NI-"}, {"R1", "10k", "1", ""}});
    QStringList messages;
    const ReportRows result = MakeCollectedList(rows, CollectDef(), messages);
    EXPECT_EQ(LinesOf(result), (Lines{{"Ref", "Value", "Qty", "-NI-"}, {"R1", "10k", "1", ""}}));
    EXPECT_TRUE(messages.isEmpty());
}

// Three unmarked 10k rows count 1 each, but the one with an empty designator is left out of both
// the joined list and the sum, so R1 and R3 give "R1 R3" and 1 + 1 = 2. R2, marked -NI-, keeps a
// group of its own with count 0, and 10K stays apart from 10k because values compare
// case-sensitively.
TEST(MakeCollectedList, EqualRowsGroupAndNotInstalledPartsCountZero)
{
    ReportRows rows = RowsOf({{"Ref", "Value", "Qty", "-NI-"},
                              {"R1", "10k", "1", ""},
                              {"R2", "10k", "0", "-NI-"},
                              {"", "10k", "1", ""},
                              {"R3", "10k", "1", ""},
                              {"R4", "10K", "1", ""}});
    QStringList messages;
    const ReportRows result = MakeCollectedList(rows, CollectDef(), messages);
    EXPECT_EQ(LinesOf(result), (Lines{{"Ref", "Value", "Qty", "-NI-"},
                                      {"R1 R3", "10k", "2", ""},
                                      {"R2", "10k", "0", "-NI-"},
                                      {"R4", "10K", "1", ""}}));
}

// A quoted delimiter loses the outer quotes and keeps the blanks between them, so a stored quote,
// comma, blank, quote joins as "R1, R2". An unquoted one such as the semicolon is used as it
// stands.
TEST(MakeCollectedList, TheDesignatorDelimiterLosesItsEnclosingQuotes)
{
    const struct {
        const char* stored;
        const char* joined;
    } cases[] = {{"\", \"", "R1, R2"}, {";", "R1;R2"}, {"\" \"", "R1 R2"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        ReportDefRec def = CollectDef();
        def.RefdesDelim = QString::fromLatin1(c.stored);
        ReportRows rows = RowsOf({{"Ref", "Value", "Qty", "-NI-"}, {"R1", "v", "1", ""}, {"R2", "v", "1", ""}});
        QStringList messages;
        // Cell takes the column first and then the row, so this is the designator cell of the
        // first group below the titles.
        EXPECT_EQ(MakeCollectedList(rows, def, messages).Cell(0, 1), QString::fromLatin1(c.joined));
    }
}

// The definition has no Item Count, so the collecting step shows the first message and returns an
// empty result. The writer then meets that empty result, shows the second message, returns false
// and leaves no file behind.
TEST(MakeCollectedList, WithoutRefDesOrItemCountTheWriterHasNothingToExport)
{
    test::ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Report definition is missing necessary columns (Item Count or RefDes) "
                                               "for a collected list. Please check and retry."))
        .Expect(MsgAnswer::OK, QStringLiteral("No items to export"));
    ReportDefRec def = DefWithColumns({{"RefDes", "Ref"}, {"Value", "Value"}, {"-NI-", "-NI-"}});
    ReportRows rows = RowsOf({{"Ref", "Value", "-NI-"}, {"R1", "v", ""}});
    QStringList messages;
    const ReportRows result = MakeCollectedList(rows, def, messages);
    EXPECT_TRUE(result.IsEmpty());
    QTemporaryDir dir;
    EXPECT_FALSE(WriteReportOutput(result, def, dir.filePath(QStringLiteral("out.txt")), {}, nullptr, false));
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("out.txt"))));
}

// The joined cell holds both designators and the one blank of the default delimiter: 127 + 1 + 127
// = 255 characters give the warning, 127 + 1 + 126 = 254 do not. Without DirectToExcel even 255
// characters pass without a message.
TEST(MakeCollectedList, AnExcelCellAbove254CharactersIsWarnedAbout)
{
    const QString a = QString(127, QLatin1Char('A'));
    for (int second : {127, 126}) {
        for (bool excel : {true, false}) {
            SCOPED_TRACE(second + (excel ? 1000 : 0));
            ReportDefRec def = CollectDef();
            def.DirectToExcel = excel;
            // The unrelated part X takes row 1, so the long cell lands in row 2. That is the
            // number the message has to quote, with the titles counted as row 0.
            ReportRows rows = RowsOf({{"Ref", "Value", "Qty", "-NI-"},
                                      {"X", "other", "1", ""},
                                      {a, "v", "1", ""},
                                      {QString(second, QLatin1Char('B')), "v", "1", ""}});
            QStringList messages;
            MakeCollectedList(rows, def, messages);
            if (excel && second == 127)
                EXPECT_EQ(messages, QStringList{QStringLiteral("Warning: Excel 2003 cell length (255) exceeded on row 2. "
                                                               "Doesn't affect Excel 2007 or later.")});
            else
                EXPECT_TRUE(messages.isEmpty());
        }
    }
}

// The clock is fixed because the golden file of a report with a date line has to match on any day.
// Each test gets a new fixture object and with it an empty folder of its own.
class TextReportTest : public ::testing::Test {
protected:
    ReportDefRec TextDef()
    {
        ReportDefRec def = DefWithColumns({{"Position number", "Pos"}, {"RefDes", "Ref"}, {"Parttype", "Type"}, {"-NI-", "-NI-"}});
        def.ProjectName1 = QStringLiteral("Board");
        return def;
    }
    QString Out(const QString& name) const { return dir.filePath(name); }

    test::UsLocale locale;
    ScopedNow clock{QDateTime(QDate(2026, 3, 4), QTime(10, 30))};
    QTemporaryDir dir;
};

TEST_F(TextReportTest, ATabbedReportWithHeaderLinesMatchesItsGoldenFile)
{
    ReportDefRec def = TextDef();
    def.JobFileName = def.Date = def.AttributeHeaders = def.Tabbed = true;
    // The last part combines a real question mark with U+0081, and the report is still expected to
    // succeed. A check for characters that cannot be encoded must therefore not simply look for
    // "?" in the encoded text.
    const ReportRows rows = RowsOf({{"Pos", "Ref", "Type", "-NI-"},
                                    {"", "R1", "R-10K", ""},
                                    {"", "R2", QString::fromUtf8("C\u00e4p \u00b5F"), ""},
                                    {"", "R3", QStringLiteral("?") + QChar(0x81), "-NI-"}});
    // An old, longer file is replaced whole.
    test::WriteBytes(Out(QStringLiteral("bom.txt")), QByteArray(500, 'x'));
    ReportOutputFailure failure;
    const DesignFieldPairs fields{{"Rev", "B"}, {"Status", "draft"}};
    ASSERT_TRUE(WriteTextReport(rows, def, Out(QStringLiteral("bom.txt")), fields, failure));
    EXPECT_EQ(test::ReadBytes(Out(QStringLiteral("bom.txt"))),
              test::ReadBytes(test::FixturePath(QStringLiteral("reports/golden/tabbed.txt"))));

    // An omega, which Windows-1252 cannot hold, is never written as "?": the report is refused,
    // naming it, and the file keeps its bytes.
    ReportRows omega = rows;
    // Column 2, row 3 is the type of the third part. The omega stands before U+0081, which was
    // accepted above, so the message has to name the omega.
    omega.SetCell(2, 3, QString(QChar(0x03A9)) + QChar(0x81));
    EXPECT_FALSE(WriteTextReport(omega, def, Out(QStringLiteral("bom.txt")), fields, failure));
    // Number stays 0 because the refusal is not a numbered error; the reason is carried by
    // Description alone.
    EXPECT_EQ(failure.Number, 0);
    EXPECT_TRUE(failure.Description.contains(QStringLiteral("The character \"\u03A9\""))) << failure.Description.toStdString();
    EXPECT_EQ(test::ReadBytes(Out(QStringLiteral("bom.txt"))),
              test::ReadBytes(test::FixturePath(QStringLiteral("reports/golden/tabbed.txt"))));
}

// With AttributeHeaders unset the title row is still written, as the first line, with 0 in its
// position cell. Positions are counted by the writer, so the stored 7 of R1 becomes 1 and the
// empty one of R2 becomes 2. The blank inside "R 10K" is kept, and the -NI- column is not written.
TEST_F(TextReportTest, WithoutTitlesRowZeroLeadsNumberedZeroAndCellsStayAsTheyAre)
{
    ReportDefRec def = TextDef();
    const ReportRows rows = RowsOf({{"Pos", "Ref", "Type", "-NI-"}, {"7", "R1", "R 10K", ""}, {"", "R2", "C", ""}});
    ReportOutputFailure failure;
    ASSERT_TRUE(WriteTextReport(rows, def, Out(QStringLiteral("plain.txt")), {}, failure));
    EXPECT_EQ(test::ReadBytes(Out(QStringLiteral("plain.txt"))),
              test::ReadBytes(test::FixturePath(QStringLiteral("reports/golden/plain.txt"))));

    def.Delimiter = QStringLiteral(";");
    // The field pair with an empty name must leave no trace in the output.
    ASSERT_TRUE(WriteTextReport(rows, def, Out(QStringLiteral("semi.txt")), {{"", "ignored"}}, failure));
    EXPECT_EQ(test::ReadBytes(Out(QStringLiteral("semi.txt"))), QByteArray("0;Ref;Type\r\n1;R1;R 10K\r\n2;R2;C\r\n"));
}

TEST_F(TextReportTest, FailuresAreReportedAndTheNextOutputIsWritten)
{
    test::ScriptedMessageBox boxes;
    ReportDefRec def = TextDef();
    const ReportRows rows = RowsOf({{"Pos", "Ref", "Type", "-NI-"}, {"", "R1", "R-10K", ""}});

    // A missing parent folder is reported with its error number and text, and it must not be
    // created on the way.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("76 Path not found"));
    EXPECT_FALSE(WriteReportOutput(rows, def, Out(QStringLiteral("missing/bom.txt")), {}, nullptr, false));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV "));
    EXPECT_FALSE(QFileInfo::exists(Out(QStringLiteral("missing"))));

    // A folder that already has the output's name gets past the path check, so the failure comes
    // later and takes the general message instead of number 76.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.txt")));
    boxes.Expect(MsgAnswer::OK,
                 QStringLiteral("Problems while writing report. Check if output filepath exists. Report not generated"));
    EXPECT_FALSE(WriteReportOutput(rows, def, Out(QStringLiteral("folder.txt")), {}, nullptr, false));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV "));
    EXPECT_EQ(boxes.Last().icon, MsgIcon::Information);

    EXPECT_TRUE(WriteReportOutput(rows, def, Out(QStringLiteral("next.txt")), {}, nullptr, false));
    EXPECT_EQ(test::ReadBytes(Out(QStringLiteral("next.txt"))), QByteArray("0 Ref Type\r\n1 R1 R-10K\r\n"));
    // Two messages for three outputs: the successful one shows none, and the earlier failures do
    // not affect it.
    EXPECT_EQ(boxes.Count(), 2);
}

// The 200 lines carry 40 filler characters each, at least 8000 bytes, so the write must run into
// the limit of 1000. The old report then has to survive byte for byte, which rules out truncating
// the target before the new text is complete.
TEST_F(TextReportTest, AFailedWriteLeavesTheOldFileAsItWas)
{
    test::ScriptedMessageBox boxes;
    ReportDefRec def = TextDef();
    QList<QStringList> lines{{"Pos", "Ref", "Type", "-NI-"}};
    for (int i = 0; i < 200; ++i)
        lines << QStringList{"", QStringLiteral("R%1").arg(i), QString(40, QLatin1Char('x')), ""};
    const QString path = Out(QStringLiteral("bom.txt"));
    test::WriteBytes(path, "old report\r\n");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Problems while writing report"));
    {
        // The limit lives in this inner block so that it is lifted before the file is read back
        // and the folder is removed.
        test::FileSizeLimit limit(1000);
        EXPECT_FALSE(WriteReportOutput(RowsOf(lines), def, path, {}, nullptr, false));
    }
    EXPECT_EQ(test::ReadBytes(path), QByteArray("old report\r\n"));
}

} // namespace
} // namespace korvane
