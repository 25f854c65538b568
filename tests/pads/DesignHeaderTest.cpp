#include "pads/DesignHeader.h"

#include "common/Clock.h"
#include "pads/LogicDesignFields.h"
#include "pads/sim/SimApplications.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimLayoutDocument.h"
#include "support/Paths.h"
#include "support/TestFiles.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// A board of the simulated session that answers the name and path a test gives it.
class NamedBoard : public SimLayoutDocument {
public:
    // The session file goes to the base class, which still answers whatever is not overridden
    // here.
    NamedBoard(const QString& sessionFile, QString name, QString fullName)
        : SimLayoutDocument(sessionFile), m_name(std::move(name)), m_fullName(std::move(fullName))
    {
    }
    QString Name() const override { return m_name; }
    QString FullName() const override { return m_fullName; }

private:
    QString m_name;
    QString m_fullName;
};

// Puts a NamedBoard where the header reader looks for the active board, so no document has to be
// opened first.
class NamedBoardApp : public SimLayoutApplication {
public:
    NamedBoardApp(const QString& sessionFile, QString name, QString fullName)
        : SimLayoutApplication(sessionFile), m_sessionFile(sessionFile), m_name(std::move(name)), m_fullName(std::move(fullName))
    {
    }
    std::shared_ptr<ILayoutDocument> ActiveDocument() override
    {
        // Each call makes a new document with the same name and path, so nothing set on one is
        // kept on the next through the object itself.
        return std::make_shared<NamedBoard>(m_sessionFile, m_name, m_fullName);
    }

private:
    QString m_sessionFile;
    QString m_name;
    QString m_fullName;
};

TEST(DesignHeader, PathsOfTheActiveBoard)
{
    QTemporaryDir dir;
    const QString session = dir.filePath(QStringLiteral("padssession.ini"));
    const QString jobs = dir.filePath(QStringLiteral("jobs"));
    ASSERT_TRUE(QDir().mkpath(jobs));
    const QString board = jobs + QStringLiteral("/ctrl.pcb");
    // The content does not matter, as this board is never opened; the file has to exist so that it
    // has a modification time.
    test::WriteBytes(board, "board");
    const QDateTime modified(QDate(2023, 11, 2), QTime(8, 15, 30));
    {
        QFile f(board);
        // Qt sets a file time only on an open file, and Append opens it for writing without
        // emptying it.
        ASSERT_TRUE(f.open(QIODevice::Append));
        ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
    }
    const QDateTime now(QDate(2024, 1, 2), QTime(3, 4, 5));
    // The clock stands still until the end of the test, so the import date can be compared
    // exactly.
    ScopedNow clock(now);

    // The project is the name without its last extension: "a.b.pcb" gives "a.b". The folder loses
    // its closing separator, as in "C:\Jobs", except at a root, where "C:\" and "/" keep it. Only
    // the first path names a file made here, so the others expect a null file date.
    const struct {
        QString name;
        QString fullName;
        QString project;
        QString folder;
        QDateTime fileDate;
    } cases[] = {
        {QStringLiteral("ctrl.pcb"), board, QStringLiteral("ctrl"), jobs, modified},
        {QStringLiteral("ctrl.pcb"), QStringLiteral("C:\\ctrl.pcb"), QStringLiteral("ctrl"), QStringLiteral("C:\\"), {}},
        {QStringLiteral("ctrl.pcb"), QStringLiteral("C:\\Jobs\\ctrl.pcb"), QStringLiteral("ctrl"), QStringLiteral("C:\\Jobs"), {}},
        {QStringLiteral("a.b.pcb"), QStringLiteral("/a.b.pcb"), QStringLiteral("a.b"), QStringLiteral("/"), {}},
        {QString(), QString(), QString(), QString(), {}}, // a board never saved
    };
    for (const auto& c : cases) {
        NamedBoardApp app(session, c.name, c.fullName);
        const ProjectHeaderRec h = ReadDesignHeaderFrApp(app);
        const std::string at = c.fullName.toStdString();
        EXPECT_EQ(h.DesignName, c.name) << at;
        EXPECT_EQ(h.FullFileName, c.fullName) << at;
        EXPECT_EQ(h.ProjectName, c.project) << at;
        EXPECT_EQ(h.DesignPath, c.folder) << at;
        EXPECT_EQ(h.FileDate, c.fileDate) << at;
        // For a null file date both sides are empty text, which the check after the loop confirms.
        EXPECT_EQ(h.FileDateText, DesignDateText(c.fileDate)) << at;
        EXPECT_EQ(h.ImportDate, now) << at;
        EXPECT_EQ(h.ImportDateText, DesignDateText(now)) << at;
        EXPECT_EQ(h.ImportApp, QStringLiteral("Layout")) << at;
        EXPECT_TRUE(h.Active) << at;
        // Nothing on the board supplies the number, version or description, so they stay at zero
        // and empty.
        EXPECT_EQ(h.ID, 0) << at;
        EXPECT_TRUE(h.Version.isEmpty() && h.Description.isEmpty()) << at;
    }
    EXPECT_TRUE(DesignDateText(QDateTime()).isEmpty());
}

TEST(DesignHeader, BoardOpenInTheSimulatedSession)
{
    QTemporaryDir dir;
    PadsSession session(dir.filePath(QStringLiteral("settings/padssession.ini")));
    PadsStartOptions options;
    options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
    ASSERT_TRUE(session.Start(PadsApp::Layout, options).ok);
    const QString board = dir.filePath(QStringLiteral("board.pcb"));
    // The ASCII fixture is copied under a .pcb name, since the expected design and project names
    // come from the file name.
    test::WriteBytes(board, test::ReadBytes(test::FixturePath(QStringLiteral("pads/layout-board.asc"))));
    const std::shared_ptr<ILayoutApplication> app = session.Layout();
    ASSERT_TRUE(app->OpenDocument(board).ok);

    const ProjectHeaderRec h = ReadDesignHeaderFrApp(*app);
    EXPECT_EQ(h.DesignName, QStringLiteral("board.pcb"));
    EXPECT_EQ(h.ProjectName, QStringLiteral("board"));
    EXPECT_EQ(h.FullFileName, board);
    EXPECT_EQ(h.DesignPath, dir.path());
    QDateTime modified = QFileInfo(board).lastModified();
    // The header keeps whole seconds, so the milliseconds are dropped before comparing:
    // 08:15:30.417 becomes 08:15:30.
    modified.setTime(QTime(modified.time().hour(), modified.time().minute(), modified.time().second()));
    EXPECT_EQ(h.FileDate, modified);
}

TEST(LogicDocField, SetsAFieldOfTheOpenSchematicAndIgnoresTheRest)
{
    QTemporaryDir dir;
    PadsSession session(dir.filePath(QStringLiteral("settings/padssession.ini")));
    PadsStartOptions options;
    options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
    ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    const std::shared_ptr<ILogicApplication> logic = session.Logic();

    // No schematic open: nothing happens, nothing is shown.
    SetLogicDocField(QStringLiteral("Title"), QStringLiteral("V1"), logic.get());
    // A null application is accepted and ignored in the same way.
    SetLogicDocField(QStringLiteral("Title"), QStringLiteral("V1"), nullptr);

    const QString design = dir.filePath(QStringLiteral("amp.txt"));
    test::WriteBytes(design, test::ReadBytes(test::FixturePath(QStringLiteral("pads/logic-design.txt"))));
    ASSERT_TRUE(logic->OpenDocument(design).ok);
    SetLogicDocField(QStringLiteral("title"), QStringLiteral("Variant V1"), logic.get());
    // Unlike SetDesignField, this setter does not add a missing field; the null item at the end
    // proves it.
    SetLogicDocField(QStringLiteral("No such field"), QStringLiteral("x"), logic.get());
    const std::shared_ptr<IPadsFields> fields = logic->ActiveDocument()->Fields();
    EXPECT_EQ(fields->Item(QStringLiteral("Title"))->Value(), QStringLiteral("Variant V1"));
    EXPECT_EQ(fields->Item(QStringLiteral("Revision"))->Value(), QStringLiteral("B"));
    EXPECT_EQ(fields->Item(QStringLiteral("No such field")), nullptr);
}

} // namespace
} // namespace korvane
