// Every ECO import through one helper: PADS Logic's report "eco.err" is read and then gone from its
// folder, whether the change was accepted or refused (the refusal's problems in the status);
// judged by its report, a refused change keeps the report for the caller until it is dropped; an
// old report that cannot be deleted imports nothing.

#include "pads/LogicEcoImport.h"

#include "pads/LogicObjects.h"
#include "support/Paths.h"
#include "support/SimSessionFixture.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// Drives ImportEcoToLogic against a session whose open design lies in the fixture's own "designs"
// folder. SetUp writes the ASCII fixture there as lite.sch and opens it, so the tests expect
// eco.err beside it and can compare folder listings to see what an import leaves behind. App hands
// out the session's Logic object, and Value reads an attribute back through it, giving a null
// string when the attribute is missing; the component itself must exist.
class LogicEcoImportTest : public OwnLogicSessionFixture {
protected:
    QString folder;

    void SetUp() override
    {
        OwnLogicSessionFixture::SetUp();
        folder = dir.filePath(QStringLiteral("designs"));
        const QString design = folder + QStringLiteral("/lite.sch");
        WriteBytes(design, ReadBytes(FixturePath(QStringLiteral("pads/logic-design.txt"))));
        // A fatal failure here keeps the test body from running, so no test works on a design that
        // did not open.
        ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, design).ok);
    }
    std::shared_ptr<ILogicApplication> App() const { return session.Logic(); }
    QString Value(const QString& refDes) const
    {
        const auto attr = App()->ActiveDocument()->Components()->Item(refDes)->Attributes()->Item(QStringLiteral("value"));
        return attr ? attr->Value() : QString();
    }
};

TEST_F(LogicEcoImportTest, TheReportIsReadAndGoneWhateverTheOutcome)
{
    // The same two files run under both judges, in one session: only the refused file judged
    // ByReport leaves eco.err behind.
    const struct {
        const char* eco;
        EcoJudge judge;
        bool accepted;
        bool kept;
    } cases[] = {
        {"pads/eco-mils.eco", EcoJudge::ByStatus, true, false},
        {"pads/eco-missing-part.eco", EcoJudge::ByStatus, false, false},
        {"pads/eco-mils.eco", EcoJudge::ByReport, true, false},
        {"pads/eco-missing-part.eco", EcoJudge::ByReport, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eco);
        const QStringList before = FilesIn(folder);
        const LogicEcoImport imported = ImportEcoToLogic(*App(), FixturePath(QString::fromLatin1(c.eco)), c.judge);
        EXPECT_EQ(imported.accepted, c.accepted);
        EXPECT_EQ(imported.status.ok, c.accepted);
        EXPECT_TRUE(imported.reportFound);
        // The path is filled in even when the file has already been deleted, and the lines below
        // come from the result, not from disk.
        EXPECT_EQ(imported.report, folder + QStringLiteral("/eco.err"));
        EXPECT_FALSE(imported.reportLines.isEmpty());
        EXPECT_EQ(imported.reportKept, c.kept);
        EXPECT_EQ(QFile::exists(imported.report), c.kept);
        if (!c.accepted && c.judge == EcoJudge::ByStatus)
            EXPECT_TRUE(imported.status.description.startsWith(QStringLiteral("PADS Logic refused the ECO file: ")) &&
                        imported.status.description.contains(QStringLiteral("R9")))
                << imported.status.description.toStdString();
        // This runs for every row, so dropping a report that is already gone must do no harm; in
        // the last row it removes the kept one, and the folder must then match its earlier
        // listing.
        DropEcoReport(imported.report);
        EXPECT_EQ(FilesIn(folder), before);
    }
    // The value set by the accepted rows must outlive the refused import that ran last.
    EXPECT_EQ(Value(QStringLiteral("R1")), QStringLiteral("22K"));
}

TEST_F(LogicEcoImportTest, AnOldReportThatCannotGoImportsNothing)
{
    // A folder named eco.err with a subfolder in it stands in for the old report: deleting it as a
    // file fails, and so does removing it as an empty folder.
    QDir().mkpath(folder + QStringLiteral("/eco.err/held"));
    const QString before = Value(QStringLiteral("R1"));
    const LogicEcoImport imported = ImportEcoToLogic(*App(), FixturePath(QStringLiteral("pads/eco-mils.eco")));
    EXPECT_TRUE(imported.oldReportStuck);
    EXPECT_FALSE(imported.accepted);
    EXPECT_EQ(imported.status.number, PadsStatus::PermissionDenied);
    // The same file gives R1 the value 22K in the test above, so an unchanged value shows that the
    // import never ran.
    EXPECT_EQ(Value(QStringLiteral("R1")), before);
}

} // namespace
} // namespace korvane::test
