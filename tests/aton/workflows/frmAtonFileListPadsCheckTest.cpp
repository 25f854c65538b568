// The library file window's update asks PADS, before the back end changes, whether it takes every
// library the update writes into: a library file PADS cannot write stops it with nothing changed.

#include "FileListFixture.h"

#include "aton/workflows/frmAtonFileList.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"
#include "library/formats/BackEndOnly.h"
#include "support/BackEndOnlyMarks.h"
#include "support/TestFiles.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

TEST_F(FileListTest, ALibraryFilePadsCannotWriteStopsTheUpdateBeforeTheBackEndChanges)
{
    Build();
    StartLogicWithLibraryA();
    ReceiveLib1WithValueAdded("x");
    const QStringList files = QDir(libs).entryList({QStringLiteral("A.pt*")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString file = QDir(libs).absoluteFilePath(files.first());
    const QString library = LibraryA();
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    Open();
    window->chkUpdate_Click(true);
    Select({QStringLiteral("lib1.xml")});
    const QString refusal = QStringLiteral("The PADS library 'A' cannot be written: its file '") + file
                          + QStringLiteral("' is read-only. Nothing was changed.");
    boxes.Expect(MsgAnswer::OK, refusal);
    window->cmdUpdate_Click();
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("PADS library..."));
    EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("1n")) << "the back end keeps its value";
    EXPECT_EQ(LibraryA(), library);
    const QStringList lines = ReportLines(Reports().value(0));
    EXPECT_TRUE(lines.contains(QStringLiteral("Update stopped for file \"lib1.xml\": ") + refusal))
        << lines.join(u'|').toStdString();
}

// A record that moves its part type into another library (a value for the library column): PADS is
// asked about, and the part type written into, the library it moves into, where the back end now
// holds it; the library it came from is not written.
TEST_F(FileListTest, APartTypeMovedIntoAnotherLibraryIsWrittenThere)
{
    Build();
    StartLogicWithLibraryA();
    const QString b = libs + QStringLiteral("/B.p");
    QFile::copy(FixturePath(QStringLiteral("library/small.p")), b);
    QFile::setPermissions(b, QFile::ReadOwner | QFile::WriteOwner);
    QString out, err;
    QTextStream o(&out), e(&err);
    ASSERT_EQ(RunPadssimLib(session, {QStringLiteral("add"), QStringLiteral("logic"), QStringLiteral("B"), libs}, o, e), 0)
        << err.toStdString();
    ASSERT_TRUE(WriteAtonList(kAtonFieldsToUpdateKey, {QStringLiteral("Value"), QStringLiteral("QX_LIBRARY NAME")}));
    // The received file: CONN3 (C-200/B) gets the value 10n and the library `into`.
    const auto receive = [this](const QByteArray& into) {
        QFile source(FixturePath(QStringLiteral("aton/library/library.xml")));
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        QByteArray xml = source.readAll();
        xml.replace("</library_export>", "  <item_attribute>\n    <item_code>C-200</item_code>\n    <item_ver>B</item_ver>\n"
                                         "    <attribute_code>LIB</attribute_code>\n    <header_text>QX_LIBRARY NAME</header_text>\n"
                                         "    <tech_value>" + into + "</tech_value>\n  </item_attribute>\n</library_export>");
        QFile::remove(File(QStringLiteral("lib1.xml")));
        ExportText(QStringLiteral("lib1.xml"), xml, QDateTime(QDate(2024, 1, 1), QTime(10, 0, 0)));
    };
    receive("B");
    const QString libraryA = LibraryA();
    Open();
    window->chkUpdate_Click(true);
    Select({QStringLiteral("lib1.xml")});
    boxes.AnswerAll(MsgAnswer::No);
    window->cmdUpdate_Click();
    QSqlQuery q(adoConn());
    ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT \"QX_LIBRARY NAME\" FROM Parttypes WHERE QX_PTypeName = 'CONN3'")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("B"));
    const QStringList lines = ReportLines(Reports().value(0));
    for (const QString& line : lines)
        EXPECT_FALSE(line.startsWith(QStringLiteral("Not exported")) || line.startsWith(QStringLiteral("In the back end only")))
            << line.toStdString();
    QFile written(QDir(libs).absoluteFilePath(QDir(libs).entryList({QStringLiteral("B.p*")}, QDir::Files, QDir::Name).last()));
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromLatin1(written.readAll()).contains(QStringLiteral("10n"))) << lines.join(u'|').toStdString();
    EXPECT_EQ(LibraryA(), libraryA);

    // Into "b" while the back end holds "B": refused before anything changes, as a second spelling
    // of one library would make its loads refused.
    receive("b");
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The part type cannot go into the library 'b': the database holds the "
                                               "library 'B', whose name differs only in letter case. Nothing was "
                                               "changed."));
    window->cmdUpdate_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT \"QX_LIBRARY NAME\" FROM Parttypes WHERE QX_PTypeName = 'CONN3'")) && q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("B"));
}

// A part type an earlier run left in the back end only (74HC00, moved into "B") is written again
// with the file's changed ones: its library still refusing (a read-only file) leaves it marked and
// named in the report and the closing box (once, though both files of the run name it, with why
// PADS refused it), and does not stop the write of "A" after it; "written again" is said once the
// write has taken it, in the report and in the closing box, and counted once.
TEST_F(FileListTest, ALibraryThatStillRefusesKeepsItsPartTypesMarkedAndTheOthersAreWritten)
{
    Build();
    StartLogicWithLibraryA();
    QFile::copy(FixturePath(QStringLiteral("library/small.p")), libs + QStringLiteral("/B.p"));
    QFile::setPermissions(libs + QStringLiteral("/B.p"), QFile::ReadOwner | QFile::WriteOwner);
    QString out, err;
    QTextStream o(&out), e(&err);
    ASSERT_EQ(RunPadssimLib(session, {QStringLiteral("add"), QStringLiteral("logic"), QStringLiteral("B"), libs}, o, e), 0)
        << err.toStdString();
    const QString b = QDir(libs).absoluteFilePath(QDir(libs).entryList({QStringLiteral("B.pt*")}, QDir::Files).value(0));
    QSqlQuery q(adoConn());
    ASSERT_TRUE(RunQuery(q, QStringLiteral("UPDATE Parttypes SET \"QX_LIBRARY NAME\" = 'B' WHERE QX_PTypeName = '74HC00'")));
    ASSERT_TRUE(MarkHeldInBackEndOnly({{QStringLiteral("74HC00"), QStringLiteral("B")}}));
    ReceiveLib1WithValueAdded("x");
    {
        // A second file of the run naming the same items.
        QFile first(File(QStringLiteral("lib1.xml")));
        ASSERT_TRUE(first.open(QIODevice::ReadOnly));
        ExportText(QStringLiteral("lib2.xml"), first.readAll(), QDateTime(QDate(2024, 1, 1), QTime(10, 5, 0)));
    }
    const QByteArray before = ReadBytes(b);
    QFile::setPermissions(b, QFileDevice::ReadOwner);
    Open();
    window->chkUpdate_Click(true);
    Select({QStringLiteral("lib1.xml"), QStringLiteral("lib2.xml")});
    boxes.AnswerAll(MsgAnswer::No);
    window->cmdUpdate_Click();
    QFile::setPermissions(b, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(ReadBytes(b), before);
    EXPECT_TRUE(LibraryA().contains(QStringLiteral("10n x"))) << "the library after the one refusing is written";
    EXPECT_TRUE(BackEndOnlyPartTypesOf(QStringLiteral("A")).isEmpty());
    EXPECT_EQ(BackEndOnlyPartTypesOf(QStringLiteral("B")).value(0).name, QStringLiteral("74HC00"));
    QStringList lines = ReportLines(Reports().value(0));
    EXPECT_EQ(lines.filter(QStringLiteral("Failed to update library \"B\" with data from file")).size(), 2)
        << lines.join(u'\n').toStdString();
    EXPECT_EQ(lines.filter(QStringLiteral("In the back end only (not written to the PADS library \"B\"): 74HC00")).size(), 1);
    EXPECT_TRUE(lines.filter(QStringLiteral("written again")).isEmpty());
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Report:"));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("The part type '74HC00' (library 'B') is held in the back end only")))
        << boxes.Last().text.toStdString();
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("PADS did not take them:\nFailed to update library \"B\" with data "
                                                          "from file")))
        << boxes.Last().text.toStdString();

    // B takes it now: written again, and said so after the write.
    window->cmdUpdate_Click();
    EXPECT_NE(ReadBytes(b), before);
    EXPECT_TRUE(BackEndOnlyPartTypesOf(QStringLiteral("B")).isEmpty());
    ASSERT_EQ(Reports().size(), 2);
    lines = ReportLines(Reports().value(1));
    EXPECT_TRUE(lines.contains(QStringLiteral("Held in the back end only by an earlier update, written again: 74HC00")))
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("1 part type that an earlier update left in the back end only was "
                                                          "written into its PADS library.")))
        << boxes.Last().text.toStdString();
}

// A changed part type in no library is named as such, before the back end changes, not as a library
// '' that PADS lacks.
TEST_F(FileListTest, APartTypeInNoLibraryIsNamedBeforeTheBackEndChanges)
{
    Build();
    StartLogicWithLibraryA();
    QSqlQuery q(adoConn());
    ASSERT_TRUE(RunQuery(q, QStringLiteral("UPDATE Parttypes SET \"QX_LIBRARY NAME\" = '' WHERE QX_PTypeName = 'CONN3'")));
    const QString library = LibraryA();
    Open();
    window->chkUpdate_Click(true);
    Select({QStringLiteral("lib1.xml")});
    const QString refusal = QStringLiteral("The part type 'CONN3' is in no library, so it cannot be written to a PADS library. "
                                           "Nothing was changed.");
    boxes.Expect(MsgAnswer::OK, refusal);
    window->cmdUpdate_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("1n")) << "the back end keeps its value";
    EXPECT_EQ(LibraryA(), library);
    const QStringList lines = ReportLines(Reports().value(0));
    EXPECT_TRUE(lines.contains(QStringLiteral("Update stopped for file \"lib1.xml\": ") + refusal))
        << lines.join(u'|').toStdString();
}

} // namespace
} // namespace korvane::test
