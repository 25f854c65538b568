#pragma once
// Tests on the simulated PADS session of the current user: each starts and ends with no session
// file and no PADS folders, and may start an application whose INI file lists one library.

#include "common/Folders.h"
#include "pads/sim/PadsSession.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace korvane::test {

class SimSessionFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PadsSession session;

    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    virtual void Reset()
    {
        QFile::remove(PadsSession::DefaultSessionFile());
        QDir(UserDataFolder() + QStringLiteral("/pads")).removeRecursively();
    }
    QString path(const QString& name) const { return dir.filePath(name); }
    void writeFile(const QString& file, const QByteArray& bytes) const { WriteBytes(file, bytes); }
    // The application of that version running from a program folder of the test, whose INI file
    // lists the library "common".
    void StartWithLibraries(PadsApp app, const QString& version)
    {
        PadsStartOptions options;
        options.Version = version;
        options.ProgramFolder = path(QStringLiteral("pads-") + version);
        ASSERT_TRUE(session.Start(app, options).ok);
        writeFile(options.ProgramFolder + QLatin1Char('/') + PadsSession::IniFileName(app),
                  "[Library_List]\r\nLib1=\"common\" \"C:\\Libs\\\" YYY\r\n");
    }
};

// PADS Logic running in a simulated session of the test's own: the session file, the program
// folder and the design folder all lie in the test's temporary folder.
class OwnLogicSessionFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};

    void SetUp() override
    {
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        options.FileFolder = dir.filePath(QStringLiteral("designs"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
    }
};

} // namespace korvane::test
