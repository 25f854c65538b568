// Part-type libraries loaded into a back end that records GBK while the user's ANSI code page is
// still Windows-1252, as for a member connected before the owner re-decoded the back end: text
// read in GBK (its header names it) is stored, text read in Windows-1252 (the user's page, or its
// header's) is refused naming both pages and leaves every table as it was, so the library never
// holds GBK values beside the same bytes read as Windows-1252. Every writer of a load alike: into
// Parttypes, into the attribute side tables, and a large library written while it is read.

#include "library/formats/PartTypeImport.h"

#include "common/RunState.h"
#include "database/Backend.h"
#include "database/BackendCodePage.h"
#include "database/WriteLocks.h"
#include "library/formats/LoadTestSupport.h"
#include "support/CodePageScope.h"
#include "support/ScriptedWaitNotice.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace korvane {
namespace {

using test::DumpAllTables;
using test::One;

const QString kLibrary = QStringLiteral("CHIPS");
// The Description of R-10K-0603 in gbk-parttypes.p, read in GBK.
const QString kGbkDescription = QStringLiteral("贴片电阻 0603 1%");

QByteArray GbkLibrary() { return test::ReadBytes(test::FixturePath(QStringLiteral("library/gbk-parttypes.p"))); }

QByteArray WithHeader(QByteArray bytes, const QByteArray& header)
{
    return bytes.replace("*PADS-LIBRARY-PART-TYPES-V2007*", header);
}

// The library with every byte above 0x7F made an "x": ASCII alone.
QByteArray AsciiLibrary()
{
    QByteArray bytes = GbkLibrary();
    for (char& c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80)
            c = 'x';
    return bytes;
}

// The GBK library grown past the size that is written while it is read, with ASCII part types.
QByteArray LargeGbkLibrary()
{
    QByteArray bytes = GbkLibrary();
    QByteArray more;
    for (int i = 0; i < 12000; ++i)
        more += "R-" + QByteArray::number(i) + " R0603 I RES 1 1 0 0 0\r\nTIMESTAMP 2021.04.14.05.57.04\r\n"
                "\"Value\" 1k\r\nGATE 1 2 0\r\nRES-H\r\n1 0 U\r\n2 0 U\r\n\r\n";
    return bytes.replace("*END*", more + "*END*");
}

enum class Writer { Parttypes, SideTables };

class PartTypeLoadCodePage : public test::LoadTest {
protected:
    void SetUp() override
    {
        test::LoadTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(RecordCodePage(backend.Db(), QStringLiteral("GBK")));
    }
    void TearDown() override { CurrentRun().blnAttrTables = false; }

    QString File(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("chips-%1.p").arg(++files));
        test::WriteBytes(path, bytes);
        return path;
    }
    // The Description of R-10K-0603 as stored, in Parttypes' attribute rows or in its side table.
    QString Description() const
    {
        return CurrentRun().blnAttrTables
                   ? One(QStringLiteral("SELECT s.AttrVal FROM tbl_Description s JOIN Parttypes p ON p.QX_ID = s.ptID "
                                        "WHERE p.QX_PTypeName = 'R-10K-0603'"))
                   : One(QStringLiteral("SELECT a.AttributeValue FROM QX_Attributes a JOIN Parttypes p ON "
                                        "p.QX_ID = a.ID_Parttype WHERE p.QX_PTypeName = 'R-10K-0603' AND "
                                        "a.AttributeName = 'Description'"));
    }

    QTemporaryDir dir;
    int files = 0;
};

TEST_F(PartTypeLoadCodePage, StoredInTheBackEndsPageOrRefusedNeverMixed)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        QString userPage;
        QString description;  // after the load; empty: refused, every table as it was
        QString refusal;      // what the refusal's box says
    } const cases[] = {
        {"a GBK header", WithHeader(GbkLibrary(), "*PADS-LIBRARY-PART-TYPES-V9-CP936*"), QStringLiteral("windows-1252"),
         kGbkDescription, QString()},
        {"no page in the header", GbkLibrary(), QStringLiteral("windows-1252"), QString(),
         QStringLiteral("was read in code page windows-1252 (your ANSI code page), but the text of this back end is in "
                        "code page GBK. Nothing of it was stored. Set your ANSI code page to GBK in General Settings")},
        {"a Windows-1252 header", WithHeader(GbkLibrary(), "*PADS-LIBRARY-PART-TYPES-V9-CP1252*"),
         QStringLiteral("GBK"), QString(),
         QStringLiteral("is in code page windows-1252 (named in its header), but the text of this back end is in code "
                        "page GBK. Nothing of it was stored.")},
        {"a large library, no page in the header", LargeGbkLibrary(), QStringLiteral("windows-1252"), QString(),
         QStringLiteral("was read in code page windows-1252 (your ANSI code page)")},
        {"ASCII alone", AsciiLibrary(), QStringLiteral("windows-1252"), QStringLiteral("xxxxxxxx 0603 1%"), QString()},
        {"no page in the header, the user's page GBK", GbkLibrary(), QStringLiteral("GBK"), kGbkDescription, QString()},
    };
    for (const Writer writer : {Writer::Parttypes, Writer::SideTables}) {
        CurrentRun().blnAttrTables = writer == Writer::SideTables;
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.what) + (writer == Writer::SideTables ? ", into the side tables" : ""));
            const test::CodePageScope user(c.userPage);
            const QString path = File(c.bytes);
            const QStringList before = DumpAllTables();
            const int shown = boxes.Count();
            const test::LoadRun run = Import(path, kLibrary);
            EXPECT_EQ(run.read, c.refusal.isEmpty());
            if (c.refusal.isEmpty()) {
                EXPECT_EQ(Description(), c.description);
                EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM Parttypes")), QStringLiteral("2"));
            } else {
                EXPECT_EQ(DumpAllTables(), before);
                const QString refusal = QStringLiteral("The text of \"%1\" ").arg(path) + c.refusal;
                QStringList said;
                for (const test::ShownBox& box : boxes.Shown().mid(shown))
                    said << box.text;
                EXPECT_EQ(said.filter(refusal).filter(test::WholePageRefusal(c.refusal)).size(), 1) << said.join(u'\n').toStdString();
            }
            // GBK bytes read as Windows-1252 ("贴" is CC F9) are never stored.
            EXPECT_EQ(test::Rows(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE AttributeValue LIKE '%Ì%'")),
                      QStringList());
        }
    }
}

// Another member re-decodes the back end from Windows-1252 to GBK while this member's load, its
// file read in Windows-1252 under the setting both had, waits for that write: the load reads the
// back end's page once the re-decoding has committed, under the locks it then holds, and is refused.
TEST_F(PartTypeLoadCodePage, ALoadThatWaitsForAnotherMembersReDecodingIsHeldToThePageItLeaves)
{
    ASSERT_TRUE(RecordCodePage(backend.Db(), QStringLiteral("windows-1252")));
    const test::CodePageScope user(QStringLiteral("windows-1252"));
    const QString path = File(GbkLibrary());
    DbError err;
    QSqlDatabase other = OpenBackendFile(backend.Path(), &err);
    ASSERT_TRUE(other.isOpen()) << err.description.toStdString();
    {
        auto redecoding = std::make_unique<SqlTransaction>(
            other, WriteScope::EveryLibrary(QStringLiteral("re-decoding the stored text")));
        ASSERT_TRUE(redecoding->IsActive()) << redecoding->Error().description.toStdString();
        ASSERT_TRUE(RedecodeStoredText(other, QStringLiteral("windows-1252"), QStringLiteral("GBK"), nullptr, &err))
            << err.description.toStdString();
        test::ScriptedWaitNotice notice;
        notice.OnFirstWait([&] { EXPECT_TRUE(redecoding->Commit()); });
        const test::LoadRun run = Import(path, kLibrary);
        EXPECT_FALSE(run.read);
        EXPECT_GE(notice.Waits(), 1);
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM Parttypes")), QStringLiteral("0"));
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_Attributes")), QStringLiteral("0"));
        ASSERT_GE(boxes.Count(), 1);
        EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("was read in code page windows-1252 (your ANSI code page), "
                                                              "but the text of this back end is in code page GBK")))
            << boxes.Last().text.toStdString();
        EXPECT_EQ(RecordedCodePage(backend.Db()), QStringLiteral("GBK"));
    }
    CloseDBConn(other);
}

} // namespace
} // namespace korvane
