#pragma once
// The main window on a clean slate: a window registry of its own, fresh run state and settings,
// the known-back-end list in a temporary folder, one bundle of scripted services (boxes, dialogs,
// desktop, PADS session) and fakes of the later subsystems handed to it as its ShellLinks. Back
// ends are copies of the built template, or for tests that only work on one, on the test server
// when the suites run there.

#include "ShellFakes.h"
#include "TargetFakes.h"

#include "common/RegistrySettings.h"
#include "common/RunState.h"
#include "common/WindowRegistry.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "shell/Main.h"
#include "shell/ShellLinks.h"
#include "pads/PadsRoot.h"
#include "shell/openfolder.h"
#include "support/RunStateReset.h"
#include "support/ScriptedServices.h"
#include "support/SqliteLockProbe.h"
#include "support/TempBackend.h"
#include "support/TempServerDatabase.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace korvane::test {

// The template the build made, beside the test programs.
inline QString BuiltTemplatePath() { return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("qxdb.1")); }

class MainFixture : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::exists(BuiltTemplatePath())) << "the template qxdb.1 is not built";
        QSettings(QStringLiteral("Varnholt"), QStringLiteral("Korvane")).clear();
        ReleaseSharedConnection();
        ResetRunState();
        ResetOpenFileDlgMemory();
        registry = std::make_unique<WindowRegistry>();
        previousRegistry = SetWindowRegistry(registry.get());
        SaveRegSetting(QStringLiteral("KrvFilelistLocation"), dir.path());
        main = new Main(services.Bundle(), Links());
        registry->Load(main);
    }

    void TearDown() override
    {
        ExpectSharedConnectionLocksHeld(QStringLiteral("the test's work with the main window"));
        ReleaseSharedConnection();
        Backend::strCurDBPath.clear();
        SetWindowRegistry(previousRegistry);
        registry.reset(); // deletes the window's logic
        main = nullptr;
    }

    // Lets the event loop run what the window protocol queued (the activation of a shown window).
    static void Settle()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }

    // The later subsystems as the main window reaches them.
    ShellLinks Links() { return ShellLinks{libManage, &browser, &aton, &atonServices}; }

    QString Path(const QString& name) const { return dir.filePath(name); }
    // `count` rows of defaults in a table of the current back end.
    static void AddRows(const QString& table, int count)
    {
        // Any table, the libraries' among them: the general lock and every library's.
        SqlTransaction tx(adoConn(), WriteScope::EveryLibrary(QStringLiteral("filling the back end")));
        for (int i = 0; i < count; ++i)
            ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(QuoteIdent(table))));
        ASSERT_TRUE(tx.Commit());
    }
    QString ListFile() const { return Path(QStringLiteral("krvfilelist.txt")); }

    // A valid back end: a copy of the template, brought up to date by the first check that sees it.
    QString MakeBackEnd(const QString& name)
    {
        const QString path = Path(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(BuiltTemplatePath(), path));
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }
    // A back end the test works on rather than one whose file it examines: with
    // KORVANE_TEST_SERVER_BACKENDS=1 and a test server, a database on the server made from the
    // schema script the template is made from (dropped with the fixture), else MakeBackEnd(name).
    QString MakeWorkingBackEnd(const QString& name)
    {
        if (qEnvironmentVariable("KORVANE_TEST_SERVER_BACKENDS") != QLatin1String("1") || TempServerDatabase::AdminAddress().isEmpty())
            return MakeBackEnd(name);
        QString error;
        const QString templateName = TempServerDatabase::TemplateFor(TempBackend::SchemaScriptPath(), &error);
        EXPECT_FALSE(templateName.isEmpty()) << error.toStdString();
        serverBackEnds.push_back(std::make_unique<TempServerDatabase>(templateName));
        EXPECT_FALSE(serverBackEnds.back()->Address().isEmpty()) << serverBackEnds.back()->ErrorText().toStdString();
        return BackendName(serverBackEnds.back()->Address());
    }
    // A text file that only carries a back end's name.
    QString MakeTextFile(const QString& name)
    {
        const QString path = Path(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a back end\n");
        return path;
    }
    // The list file with LF line ends, as another editor would leave it.
    void WriteListFile(const QStringList& lines)
    {
        QFile f(ListFile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write((lines.join(u'\n') + u'\n').toLocal8Bit());
    }
    // The window started on `current`, with the list file holding `list`.
    void StartOn(const QString& current, const QStringList& list)
    {
        WriteListFile(list);
        SaveRegSetting(QStringLiteral("DefaultDB"), current);
        ASSERT_TRUE(main->Form_Load());
        ASSERT_EQ(ConnectedFile(), current);
    }
    QStringList ReadListFile() const
    {
        QFile f(ListFile());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
        return QString::fromLocal8Bit(f.readAll()).split(lineEnd, Qt::SkipEmptyParts);
    }
    QStringList ListTexts() const
    {
        QStringList texts;
        for (const ListViewItem& item : main->lstBEDBs.Items())
            texts.append(item.Text);
        return texts;
    }
    // The box with which the schema check refuses a file that is no back end.
    void ExpectCheckRefusal(const QString& path)
    {
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not establish adodb connection to database '") + path);
    }
    void SelectInList(const QString& text) { ASSERT_TRUE(Main::SelectListItemByText(main->lstBEDBs, text)); }
    // The file the shared connection is open on ("" when closed).
    static QString ConnectedFile() { return adoConn().isOpen() ? ConnectionFilePath(adoConn()) : QString(); }

    QTemporaryDir dir;
    std::vector<std::unique_ptr<TempServerDatabase>> serverBackEnds;   // those of MakeWorkingBackEnd
    std::unique_ptr<WindowRegistry> registry;
    WindowRegistry* previousRegistry = nullptr;
    ScriptedServices services;
    ScriptedMessageBox& boxes = services.boxes;
    ScriptedFileDialogs& dialogs = services.dialogs;
    ScriptedDesktop& desktop = services.desktop;
    FakePadsSession& pads = services.pads;
    FakeLibManage libs;
    // Library management as the main window gets it: the fake, unless a test sets its own first.
    ILibManageServices* libManage = &libs;
    FakePartBrowser browser;
    FakeAtonModuleCheck aton;
    // What the Aton services are asked, with whatever else a test logs beside them.
    QStringList log;
    FakeAtonServices atonServices{log};
    Main* main = nullptr;
};

} // namespace korvane::test
