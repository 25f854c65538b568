// A load that cannot finish leaves the back end as it was: the back end refusing a row of any table
// the load writes, in the middle of the load, and the program killed (SIGKILL) half way through a
// large library. The killed program is this test program started again on one test (KilledLoader).

#include "library/formats/PartTypeImport.h"

#include "common/TextFiles.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/WriteLocks.h"
#include "library/formats/LoadTestSupport.h"
#include "support/OtherProgramWrite.h"
#include "support/RefusingTrigger.h"
#include "support/ScriptedWaitNotice.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

namespace korvane {
namespace {

using test::Rows;

constexpr char kKilledBackEnd[] = "KORVANE_KILLED_LOAD_BACKEND";
constexpr char kKilledLibrary[] = "KORVANE_KILLED_LOAD_LIBRARY";
constexpr char kKilledMark[] = "KORVANE_KILLED_LOAD_MARK";
constexpr char kKilledLibraryName[] = "KORVANE_KILLED_LOAD_LIBRARY_NAME";

class PartTypeLoadFailure : public test::LoadTest {};

// The back end refuses one row of each table the load writes, each in turn: nothing of the load
// stays, the messages are those of the caller, and the same load runs once the refusal is gone.
TEST_F(PartTypeLoadFailure, ARefusedRowOfAnyTableLeavesEveryTableAsItWas)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    const QStringList before = test::DumpAllTables();
    // small-v2.p replaces and adds part types; each refused row comes after rows the load has
    // already written (the marking, a replaced part type, the rows before it).
    const QList<test::Refusal> refusals = {
        {"refuse_sig", "INSERT", "QX_Parttypes_SigPins", "refused", "SigLine", QStringLiteral("7 GND")},
        {"refuse_gate", "INSERT", "QX_Parttypes_Gates", "refused", "GateLine", QStringLiteral("LED")},
        {"refuse_alpha", "INSERT", "QX_Parttypes_AlphaPins", "refused", "AlphaLine", QStringLiteral("A2 2")},
        {"refuse_place", "INSERT", "QX_Parttypes_AttrPlaces", "refused", "AttributeName", QStringLiteral("Color")},
        {"refuse_units", "INSERT", "QX_Parttypes_Units", "refused"},
        {"refuse_attr", "INSERT", "QX_Attributes", "refused"},
        {"refuse_delete", "DELETE", "QX_Parttypes_SigPins", "refused"},
    };
    for (const test::Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.table.toStdString() + " " + refusal.event.toStdString());
        ASSERT_TRUE(test::AddRefusingTrigger(backend.Db(), refusal));
        const QStringList withTrigger = test::DumpAllTables();
        const test::LoadRun run = Import(QStringLiteral("small-v2.p"), QStringLiteral("Lib1"), false, {"kept"});
        EXPECT_EQ(run.result.status, LibraryLoadStatus::Failed);
        EXPECT_EQ(test::DumpAllTables(), withTrigger);
        EXPECT_TRUE(run.notInLib.isEmpty());
        EXPECT_EQ(run.messages, QStringList{QStringLiteral("kept")});
        ASSERT_FALSE(BoxTexts().isEmpty());
        // A server adds the statement that fired the refusal on lines of its own after the message.
        EXPECT_TRUE(BoxTexts().last().section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral(" refused")))
            << BoxTexts().last().toStdString();
        ASSERT_TRUE(test::DropRefusingTrigger(backend.Db(), refusal));
        EXPECT_EQ(test::DumpAllTables(), before);
    }
    EXPECT_TRUE(Import(QStringLiteral("small-v2.p"), QStringLiteral("Lib1")).read);
    EXPECT_EQ(test::One(QStringLiteral("SELECT count(*) FROM QX_Parttypes_SigPins WHERE SigLine = '7 GND'")),
              QStringLiteral("1"));
}

// A load that waits for another user's write and is cancelled by the user stores nothing and shows
// no box of its own (the wait's notice has said it), whether it loads into Parttypes or into the
// attribute side tables.
TEST_F(PartTypeLoadFailure, ALoadCancelledWhileItWaitsStoresNothingAndShowsNoBox)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    const QStringList before = test::DumpAllTables();
    for (const bool sideTables : {false, true}) {
        SCOPED_TRACE(sideTables ? "into the side tables" : "into Parttypes");
        CurrentRun().blnAttrTables = sideTables;
        {
            // Another user changes every library meanwhile.
            const test::OtherProgramWrite change(backend.Path(), WriteScope::EveryLibrary(QStringLiteral("recalculating")));
            test::ScriptedWaitNotice notice;
            notice.CancelAt(1);
            const QStringList shown = BoxTexts();
            const test::LoadRun run = Import(QStringLiteral("small-v2.p"), QStringLiteral("Lib1"), false, {"kept"});
            EXPECT_FALSE(run.read);
            EXPECT_EQ(notice.Dones(), 1);
            // The messages given keep their place; what the load adds are the file's warnings, none
            // of the cancelled wait or of a failure.
            EXPECT_EQ(run.messages.value(0), QStringLiteral("kept"));
            for (const QString& message : run.messages.mid(1))
                EXPECT_TRUE(message.startsWith(QLatin1String("Warning: Illegal character"))) << message.toStdString();
            // No box of the cancelled wait or of a failure: what boxes follow are the file's warnings.
            for (const QString& box : BoxTexts().mid(shown.size()))
                EXPECT_TRUE(box.startsWith(QLatin1String("Warning: Illegal character"))) << box.toStdString();
        }
        EXPECT_EQ(test::DumpAllTables(), before);
    }
}

// A library of `partTypes` generated part types of 16 pins and three attributes each.
QStringList GeneratedLibrary(int partTypes)
{
    QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QString()};
    for (int p = 0; p < partTypes; ++p) {
        lines << QStringLiteral("GEN%1 DEC16 I GEN 3 1 0 0 0").arg(p) << QStringLiteral("TIMESTAMP 2024.01.02.03.04.05")
              << QStringLiteral("\"Value\" %1k").arg(p) << QStringLiteral("\"Manufacturer\" Maker")
              << QStringLiteral("\"Code\" C%1").arg(p) << QStringLiteral("GATE 1 16 0") << QStringLiteral("GDEC16");
        for (int n = 1; n <= 16; ++n)
            lines << QStringLiteral("%1 0 U").arg(n);
        lines << QString();
    }
    lines << QStringLiteral("*END*");
    return lines;
}

// Kills its own program when the load reaches half of the part types, once it has said so in the
// mark file.
class KillingProgress : public ProgressState {
public:
    explicit KillingProgress(QString mark) : m_mark(std::move(mark)) {}
    void SetValue(int value) override
    {
        ProgressState::SetValue(value);
        if (Max() > 0 && value == Max() / 2) {
            QFile mark(m_mark);
            if (mark.open(QIODevice::WriteOnly))
                mark.write(QByteArray::number(value));
            mark.close();
            std::raise(SIGKILL);
        }
    }

private:
    QString m_mark;
};

// The program killed half way through its load, run by the test below only.
TEST(PartTypeLoadKilled, KilledLoader)
{
    const QString path = qEnvironmentVariable(kKilledBackEnd);
    if (path.isEmpty())
        GTEST_SKIP() << "the killed program of the test below; it runs it";
    ASSERT_TRUE(SetDBConnACE12(path));
    Backend::strCurDBPath = path;
    KillingProgress progress(qEnvironmentVariable(kKilledMark));
    QStringList notInLib, messages;
    bool duplicates = false;
    ImportParttypeAsciiToQX(qEnvironmentVariable(kKilledLibrary), {QStringLiteral("Value"), QStringLiteral("Manufacturer")},
                            qEnvironmentVariable(kKilledLibraryName), false, notInLib, false, &progress, messages,
                            duplicates);
    ADD_FAILURE() << "the load ended without reaching half of its part types";
}

// Loads a generated library of `partTypes` part types into `library` in a program of its own that
// kills itself half way; the back end is then as it was, and the same load runs to its end.
void ExpectKilledLoadLeavesTheBackEndAsItWas(int partTypes, const QString& library)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("gen.p"));
    ASSERT_TRUE(WriteArrayToFile(GeneratedLibrary(partTypes), file));
    const QString mark = dir.filePath(QStringLiteral("reached"));
    const QStringList before = test::DumpAllTables();

    QProcess killed;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kKilledBackEnd), Backend::strCurDBPath);
    env.insert(QString::fromLatin1(kKilledLibrary), file);
    env.insert(QString::fromLatin1(kKilledLibraryName), library);
    env.insert(QString::fromLatin1(kKilledMark), mark);
    killed.setProcessEnvironment(env);
    killed.setProcessChannelMode(QProcess::MergedChannels);
    killed.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=PartTypeLoadKilled.KilledLoader")});
    ASSERT_TRUE(killed.waitForFinished(240000));
    const std::string out = QString::fromLocal8Bit(killed.readAll()).toStdString();
    ASSERT_EQ(killed.exitStatus(), QProcess::CrashExit) << out;
    ASSERT_TRUE(QFile::exists(mark)) << out;

    // This program's connection, open all along, and a new one see the back end as it was.
    EXPECT_EQ(test::DumpAllTables(), before);
    QSqlDatabase second;
    ASSERT_TRUE(SetNewDBConn(Backend::strCurDBPath, second));
    EXPECT_EQ(Rows(QStringLiteral("PRAGMA integrity_check"), second), QStringList{QStringLiteral("ok")});
    EXPECT_EQ(Rows(QStringLiteral("SELECT count(*) FROM Parttypes"), second),
              Rows(QStringLiteral("SELECT count(*) FROM Parttypes")));
    CloseDBConn(second);

    // The same load runs to its end afterwards.
    QStringList notInLib, messages;
    bool duplicates = false;
    EXPECT_TRUE(ImportParttypeAsciiToQX(file, {QStringLiteral("Value"), QStringLiteral("Manufacturer")}, library, false,
                                        notInLib, false, nullptr, messages, duplicates)
                    .Loaded());
    EXPECT_EQ(test::One(QStringLiteral("SELECT count(*) FROM Parttypes WHERE QX_PTypeName LIKE 'GEN%'")),
              QString::number(partTypes));
}

TEST_F(PartTypeLoadFailure, AProgramKilledHalfWayLeavesTheBackEndAsItWasOnAFileBackEnd)
{
    if (EngineOf(adoConn()) != BackendEngine::Sqlite)
        GTEST_SKIP() << "a file back end's own recovery";
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    // A library read whole before it is written, into a library that holds part types; and a
    // library of over a million characters, written while it is read, into a new library.
    for (const auto& [partTypes, library] : {std::pair{3000, QStringLiteral("Lib1")}, std::pair{8000, QStringLiteral("Lib2")}}) {
        SCOPED_TRACE(library.toStdString());
        ExpectKilledLoadLeavesTheBackEndAsItWas(partTypes, library);
    }
}

} // namespace
} // namespace korvane
