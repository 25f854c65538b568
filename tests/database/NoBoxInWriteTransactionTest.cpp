// A transaction that holds write locks never waits for its user: a box, a question, an input box or
// a file dialog that opens while one is open is a breach of the rules of the locks, told as a write
// without its locks is (every test fails on it), on a file as on a server. Outside a transaction,
// in a read-only session's and after a transaction has ended nothing is told, and a box held back
// until the transaction has ended (HeldBoxes) is not one the user answers inside it. The server
// cases skip without a test server.

#include "common/MessageBox.h"
#include "common/UiServices.h"
#include "database/Backend.h"
#include "database/HeldBoxes.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"

#include "support/ScriptedMessageBox.h"
#include "support/ScriptedUiServices.h"
#include "support/TempBackend.h"
#include "support/TempServerDatabase.h"
#include "support/WriteRuleBreaches.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace korvane {
namespace {

enum class Engine { File, Server };

class NoBoxInWriteTransaction : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        if (GetParam() == Engine::Server) {
            if (test::TempServerDatabase::AdminAddress().isEmpty())
                GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
            QString error;
            server = test::TempServerDatabase::OfTheSchema(&error);
            ASSERT_TRUE(server) << error.toStdString();
            address = server->Address();
        } else {
            file = std::make_unique<test::TempBackend>();
            ASSERT_TRUE(file->IsValid()) << file->ErrorText().toStdString();
            if (EngineOf(file->Db()) != BackendEngine::Sqlite)
                GTEST_SKIP() << "the back ends of this run are on the server (the Server cases cover it)";
            ReleaseSharedConnection();
            address = file->Path();
        }
        DbError err;
        db = OpenBackendFile(address, &err);
        ASSERT_TRUE(db.isOpen()) << err.description.toStdString();
    }
    void TearDown() override
    {
        CloseDBConn(db);
        ReleaseSharedConnection();
    }

    std::unique_ptr<test::TempServerDatabase> server;
    std::unique_ptr<test::TempBackend> file;
    QString address;
    QSqlDatabase db;
};

struct Opening {
    const char* name;
    const char* told;   // how the breach names it
    std::function<void(test::ScriptedMessageBox&, test::ScriptedInputBox&, test::ScriptedFileDialogs&)> open;
};

const QList<Opening>& Openings()
{
    static const QList<Opening> openings{
        {"a box", "The box \"Nothing was saved.\"",
         [](test::ScriptedMessageBox& boxes, test::ScriptedInputBox&, test::ScriptedFileDialogs&) {
             boxes.Expect(MsgAnswer::OK);
             MsgBox(QStringLiteral("Nothing was saved."));
         }},
        {"a question", "The box \"Overwrite it?\"",
         [](test::ScriptedMessageBox& boxes, test::ScriptedInputBox&, test::ScriptedFileDialogs&) {
             boxes.Expect(MsgAnswer::No);
             MsgBox(QStringLiteral("Overwrite it?"), MsgButtons::YesNo);
         }},
        {"an input box", "The input box \"New name:\"",
         [](test::ScriptedMessageBox&, test::ScriptedInputBox& input, test::ScriptedFileDialogs&) {
             input.Expect(QStringLiteral("R2"));
             input.InputBox(QStringLiteral("New name:"), QString(), QString());
         }},
        {"an input box that tells Cancel", "The input box \"Library:\"",
         [](test::ScriptedMessageBox&, test::ScriptedInputBox& input, test::ScriptedFileDialogs&) {
             input.ExpectCancel();
             input.InputBoxOrCancel(QStringLiteral("Library:"), QString(), QString());
         }},
        {"an open-file dialog", "The file dialog \"Select a PADS library\"",
         [](test::ScriptedMessageBox&, test::ScriptedInputBox&, test::ScriptedFileDialogs& dialogs) {
             dialogs.Expect(test::FileDialogKind::Open, std::nullopt);
             dialogs.OpenFileName(QString(), QStringLiteral("Select a PADS library"), {}, false);
         }},
        {"a save-file dialog", "The file dialog \"Save the report\"",
         [](test::ScriptedMessageBox&, test::ScriptedInputBox&, test::ScriptedFileDialogs& dialogs) {
             dialogs.Expect(test::FileDialogKind::Save, std::nullopt);
             dialogs.SaveFileName(QString(), QStringLiteral("Save the report"), {}, QString(), QString());
         }},
        {"a folder picker", "The folder picker \"Please select folder...\"",
         [](test::ScriptedMessageBox&, test::ScriptedInputBox&, test::ScriptedFileDialogs& dialogs) {
             dialogs.Expect(test::FileDialogKind::Folder, std::nullopt);
             dialogs.PickFolder(QStringLiteral("Please select folder..."), QString());
         }},
    };
    return openings;
}

// Each kind of box, opened inside a write transaction (the general writers', a library's load),
// is told as a breach naming it and a lock the transaction holds; opened before the transaction
// and after it ended, it is not.
TEST_P(NoBoxInWriteTransaction, EveryBoxOpenedInsideAWriteTransactionIsABreach)
{
    const WriteScope scopes[] = {WriteScope(), WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("CAP"))};
    for (const WriteScope& scope : scopes) {
        for (const Opening& opening : Openings()) {
            SCOPED_TRACE(opening.name);
            test::ScriptedMessageBox boxes;
            test::ScriptedInputBox input;
            test::ScriptedFileDialogs dialogs;
            test::WriteRuleBreaches breaches;
            opening.open(boxes, input, dialogs);
            EXPECT_TRUE(breaches.Texts().isEmpty()) << breaches.Texts().join(QLatin1Char('\n')).toStdString();
            {
                SqlTransaction tx(db, scope);
                ASSERT_TRUE(tx.IsActive()) << tx.Error().description.toStdString();
                opening.open(boxes, input, dialogs);
                EXPECT_TRUE(tx.Commit());
            }
            opening.open(boxes, input, dialogs);
            const QStringList told = breaches.Texts();
            ASSERT_EQ(told.size(), 1) << told.join(QLatin1Char('\n')).toStdString();
            EXPECT_TRUE(told.first().startsWith(QLatin1String(opening.told))) << told.first().toStdString();
            EXPECT_TRUE(told.first().contains(scope.Locks().first().Describe())) << told.first().toStdString();
        }
    }
}

// Boxes held back while a transaction is open (HeldBoxes) are shown once it has ended: no breach.
// A transaction on a reading session holds nothing another writer waits for.
TEST_P(NoBoxInWriteTransaction, BoxesHeldUntilTheEndAndReadingSessionsAreNoBreach)
{
    test::ScriptedMessageBox boxes;
    test::WriteRuleBreaches breaches;
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The column was added."));
    {
        HeldBoxes held;
        SqlTransaction tx(db);
        ASSERT_TRUE(tx.IsActive()) << tx.Error().description.toStdString();
        MsgBox(QStringLiteral("The column was added."));
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_TRUE(tx.Commit());
    }
    EXPECT_EQ(boxes.Count(), 1);
    if (GetParam() == Engine::Server) {
        DbError err;
        QSqlDatabase reading = OpenBackendFileForReading(address, &err);
        ASSERT_TRUE(reading.isOpen()) << err.description.toStdString();
        {
            SqlTransaction tx(reading);
            ASSERT_TRUE(tx.IsActive()) << tx.Error().description.toStdString();
            boxes.Expect(MsgAnswer::OK);
            MsgBox(QStringLiteral("Read."));
        }
        CloseDBConn(reading);
    }
    EXPECT_TRUE(breaches.Texts().isEmpty()) << breaches.Texts().join(QLatin1Char('\n')).toStdString();
}

// A back end named through a symbolic link is the current back end all the same, whichever of the
// two names the current back end and the connection use: SQLite names its file with the links
// resolved, and a box inside a write transaction on it is a breach.
TEST_P(NoBoxInWriteTransaction, ABackEndNamedThroughASymbolicLinkIsTheCurrentOne)
{
    if (GetParam() == Engine::Server)
        GTEST_SKIP() << "a server back end is named by its address";
    QTemporaryDir links;
    ASSERT_TRUE(links.isValid());
    const QString real = file->Path();
    const QString linked = links.filePath(QStringLiteral("linked.mdb"));
    ASSERT_TRUE(QFile::link(real, linked));
    const QString current = Backend::strCurDBPath;
    struct Case {
        const char* name;
        QString currentAs;
        QString connectedAs;
    } const cases[] = {
        {"the current back end named through the link", linked, real},
        {"the connection made through the link", real, linked},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Backend::strCurDBPath = c.currentAs;
        DbError err;
        QSqlDatabase conn = OpenBackendFile(c.connectedAs, &err);
        ASSERT_TRUE(conn.isOpen()) << err.description.toStdString();
        test::ScriptedMessageBox boxes;
        test::WriteRuleBreaches breaches;
        {
            SqlTransaction tx(conn);
            ASSERT_TRUE(tx.IsActive()) << tx.Error().description.toStdString();
            boxes.Expect(MsgAnswer::OK);
            MsgBox(QStringLiteral("Nothing was saved."));
            EXPECT_TRUE(tx.Commit());
        }
        CloseDBConn(conn);
        EXPECT_EQ(breaches.Texts().size(), 1) << breaches.Texts().join(QLatin1Char('\n')).toStdString();
    }
    Backend::strCurDBPath = current;
}

INSTANTIATE_TEST_SUITE_P(Engines, NoBoxInWriteTransaction, ::testing::Values(Engine::File, Engine::Server),
                         [](const ::testing::TestParamInfo<Engine>& info) {
                             return info.param == Engine::File ? std::string("File") : std::string("Server");
                         });

} // namespace
} // namespace korvane
