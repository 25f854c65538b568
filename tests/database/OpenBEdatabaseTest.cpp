#include "database/OpenBEdatabase.h"

#include "SchemaTestFiles.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "common/Folders.h"
#include "common/RegistrySettings.h"
#include "common/MainWindowApi.h"
#include "support/FileVanishingBox.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedUiServices.h"
#include "support/TempBackend.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::ScriptedMessageBox;

class OpenBEdatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(current.IsValid()) << current.ErrorText().toStdString();
        SetDBStatus(current.Path());
        SaveRegSetting(QStringLiteral("DefaultDB"), current.Path());
        status = Backend::strDBStatus;
    }

    void ExpectNothingChanged()
    {
        EXPECT_EQ(Backend::strCurDBPath, current.Path());
        EXPECT_EQ(Backend::strDBStatus, status);
        EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), current.Path());
        EXPECT_EQ(ConnectionFilePath(adoConn()), BackendName(current.Path()));
    }

    test::TempBackend current;
    test::SchemaFiles files;
    test::ScriptedFileDialogs dialogs;
    QString status;
};

TEST_F(OpenBEdatabaseTest, CancelledDialogChangesNothing)
{
    dialogs.Expect(test::FileDialogKind::Open, std::nullopt);
    EXPECT_FALSE(OpenBEdatabase(dialogs));
    ASSERT_EQ(dialogs.Calls().size(), 1);
    const test::FileDialogCall& call = dialogs.Last();
    EXPECT_EQ(call.title, QStringLiteral("Could not find linked file. Please browse to find DB containing tables."));
    // The current back end's folder; a server's back end has none: the program's folder.
    const QString folder = IsServerAddress(current.Path()) ? ProgramFolder() : current.Folder();
    EXPECT_EQ(QDir::cleanPath(call.folder), QDir::cleanPath(folder)) << "the current back end's folder";
    ASSERT_EQ(call.filters.size(), 1);
    EXPECT_EQ(call.filters.first().description, QStringLiteral("Databases (*.mdb)"));
    EXPECT_EQ(call.filters.first().pattern, QStringLiteral("*.mdb"));
    EXPECT_FALSE(call.multiSelect);
    ExpectNothingChanged();
}

TEST_F(OpenBEdatabaseTest, RefusedFileChangesNothing)
{
    const QString other = files.CopyOfTemplate(QStringLiteral("other.mdb"));
    {
        QSqlDatabase db = files.Open(other);
        test::Exec(db, QStringLiteral("CREATE VIEW QX_LogicFamilies AS SELECT 1 AS x"));
    }
    dialogs.ExpectOpen({other});
    EXPECT_FALSE(OpenBEdatabase(dialogs));
    ExpectNothingChanged();
}

// The main window as OpenBEdatabase reaches it: it records what the run was on when asked to
// show the current back end.
class RecordingMain : public MainWindowApi {
public:
    RecordingMain() : m_previous(SetMainWindow(this)) {}
    ~RecordingMain() override { SetMainWindow(m_previous); }
    void cmdExit_Click() override {}
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
    void ShowCurrentBackEnd() override { shown << Backend::strCurDBPath + QLatin1Char('|') + ConnectionFilePath(adoConn()); }
    QStringList shown;

private:
    MainWindowApi* m_previous;
};

TEST_F(OpenBEdatabaseTest, AFileThatCannotBeConnectedKeepsTheCurrentBackEndConnected)
{
    const QString chosen = files.CopyOfTemplate(QStringLiteral("chosen.mdb"));
    {
        QSqlDatabase db = files.Open(chosen);
        for (const QString& sql : QString::fromLatin1(test::kFailingAttrListStep).split(QLatin1Char(';')))
            test::Exec(db, sql);
    }
    RecordingMain main;
    ScriptedMessageBox boxes;
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in Function 'AddtblAttrListSQ'."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Tried to add table 'tblAttrList'"));
    test::FileVanishingBox vanish(chosen);
    dialogs.ExpectOpen({chosen});
    EXPECT_FALSE(OpenBEdatabase(dialogs));
    EXPECT_TRUE(vanish.Gone());
    ExpectNothingChanged();
    EXPECT_TRUE(adoConn().isOpen());
    EXPECT_EQ(test::Scalar(adoConn(), QStringLiteral("SELECT count(*) FROM tblGroups")).toInt(), 0);
    EXPECT_TRUE(main.shown.isEmpty());
}

TEST_F(OpenBEdatabaseTest, AcceptedFileBecomesTheCurrentBackEnd)
{
    const QString chosen = files.CopyOfTemplate(QStringLiteral("chosen.mdb"));
    RecordingMain main;
    dialogs.ExpectOpen({chosen});
    ASSERT_TRUE(OpenBEdatabase(dialogs));
    // The main window is told once everything is on the new file.
    EXPECT_EQ(main.shown, QStringList{chosen + QLatin1Char('|') + QFileInfo(chosen).absoluteFilePath()});
    EXPECT_EQ(Backend::strCurDBPath, chosen);
    EXPECT_EQ(Backend::strDBStatus, QStringLiteral("kRV 9.7.65 connected to ") + chosen);
    EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), chosen);
    EXPECT_EQ(ConnectionFilePath(adoConn()), QFileInfo(chosen).absoluteFilePath());
    EXPECT_EQ(test::Scalar(adoConn(), QStringLiteral("SELECT Value FROM QX_Preferences WHERE Setting = 'AppVerChk'"))
                  .toString(),
              QStringLiteral("9.7.65"));
}

} // namespace
} // namespace korvane
