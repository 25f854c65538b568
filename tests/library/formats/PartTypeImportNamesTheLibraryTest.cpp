// A part-type library loaded through the export PADS writes of it into the temporary folder: every
// box of a refused export, and the refusal of its code page with the way on, names the library's
// own file, never the export (a working file gone once the load ends), and nothing is stored.

#include "library/formats/PartTypeImport.h"

#include "common/Folders.h"
#include "common/MessageBox.h"
#include "database/BackendCodePage.h"
#include "library/formats/LoadTestSupport.h"
#include "support/CodePageScope.h"
#include "support/TestFiles.h"

#include <QDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

class PartTypeImportNames : public test::LoadTest {
protected:
    // The export as the library load has PADS write it.
    const QString exportFile = QDir(GetTempFolder()).filePath(QStringLiteral("$$$korvanetmp.p"));
    // The library's own file, with a blank and an apostrophe as users name them.
    const QString libraryFile = QStringLiteral("/libs/Czech parts's.pt9");
};

TEST_F(PartTypeImportNames, ARefusedExportIsNamedByTheLibrary)
{
    const QByteArray small = test::ReadBytes(test::FixturePath(QStringLiteral("library/small.p")));
    struct Case {
        const char* what;
        QByteArray bytes;
        QString page;       // the back end's code page
        QString expected;   // what the last box holds
    } const cases[] = {
        {"a zero-byte export", QByteArray(), QStringLiteral("windows-1252"),
         QStringLiteral("The ASCII export of '%1' holds no PADS library header line").arg(libraryFile)},
        {"an export cut off before its end", small.left(small.indexOf("*END*")), QStringLiteral("windows-1252"),
         QStringLiteral("File: %1, line").arg(AsciiExportOf(libraryFile))},
        {"a syntax error", test::ReadBytes(test::FixturePath(QStringLiteral("library/syntax.p"))),
         QStringLiteral("windows-1252"), QStringLiteral("Recommendation: Use PADS library manager")},
        {"a page the back end does not record",
         test::ReadBytes(test::FixturePath(QStringLiteral("library/gbk-parttypes.p"))), QStringLiteral("GBK"),
         QStringLiteral("The text of \"%1\" was read in code page windows-1252 (your ANSI code page), but the text of "
                        "this back end is in code page GBK. Nothing of it was stored. Set your ANSI code page to GBK in "
                        "General Settings and try again.")
             .arg(libraryFile)},
    };
    const test::CodePageScope user(QStringLiteral("windows-1252"));
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RecordCodePage(backend.Db(), c.page));
        const QStringList before = test::DumpAllTables();
        test::WriteBytes(exportFile, c.bytes);
        const int shown = boxes.Count();
        QStringList notInLib, messages;
        bool duplicates = false;
        const PartTypeLoadResult result = ImportParttypeAsciiToQX(exportFile, Columns(), QStringLiteral("Lib1"), false,
                                                                  notInLib, false, nullptr, messages, duplicates,
                                                                  libraryFile);
        EXPECT_FALSE(result.Loaded());
        ASSERT_GT(boxes.Count(), shown);
        EXPECT_TRUE(boxes.Last().text.contains(c.expected)) << boxes.Last().text.toStdString();
        for (const test::ShownBox& box : boxes.Shown().mid(shown))
            EXPECT_EQ(WorkingFileNamedIn(box.text), QString()) << box.text.toStdString();
        EXPECT_EQ(test::DumpAllTables(), before);
    }
}

} // namespace
} // namespace korvane
