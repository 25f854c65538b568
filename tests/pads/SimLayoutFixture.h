/*
 * Starts a session in a temporary folder and opens a writable copy of the board in it before the
 * test body runs. Tests change the board through doc() and judge the result by the bytes that
 * exported() returns. A part type the board lacks can come from the library that addAtonLibrary()
 * registers, which a test calls for itself before it imports.
 */
#pragma once
// A running simulated PADS Layout with the handmade fixture board open, shared by the board tests.

#include "pads/sim/PadsSession.h"
#include "pads/sim/PadsSimLibCommand.h"
#include "pads/PadsApplications.h"
#include "support/Paths.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

namespace korvane::test {

inline QStringList AsLines(const QByteArray& bytes) { return QString::fromLatin1(bytes).split(QStringLiteral("\r\n")); }

class SimLayoutFixture : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }
    // Declared after dir because its initializer takes a path inside it; it is also destroyed
    // before dir removes the folder.
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};
    QString board;

    void SetUp() override
    {
        PadsStartOptions options;
        options.ProgramFolder = path(QStringLiteral("pads"));
        ASSERT_TRUE(session.Start(PadsApp::Layout, options).ok);
        board = path(QStringLiteral("board.pcb"));
        ASSERT_TRUE(QFile::copy(FixturePath(QStringLiteral("pads/layout-board.asc")), board));
        // QFile::copy carries over the permissions of its source, so a read-only fixture would
        // give a read-only board.
        QFile::setPermissions(board, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(app()->OpenDocument(board).ok);
    }
    std::shared_ptr<ILayoutApplication> app() { return session.Layout(); }
    std::shared_ptr<ILayoutDocument> doc() { return app()->ActiveDocument(); }
    QByteArray exported()
    {
        const QString out = path(QStringLiteral("export.asc"));
        // ASSERT_TRUE needs a void function, so a failed export is only recorded here. The next
        // call overwrites the file; the returned bytes stay with the caller.
        EXPECT_TRUE(doc()->ExportASCII(out, 524672).ok);
        return ReadBytes(out);
    }
    // A Layout library "atonlib" holding the holder part type and its decal.
    void addAtonLibrary()
    {
        const QString libs = path(QStringLiteral("libs"));
        QDir().mkpath(libs);
        QFile::copy(FixturePath(QStringLiteral("pads/atonlib.p")), libs + QStringLiteral("/atonlib.p"));
        QFile::copy(FixturePath(QStringLiteral("pads/atonlib.d")), libs + QStringLiteral("/atonlib.d"));
        QString out, err;
        QTextStream o(&out), e(&err);
        ASSERT_EQ(RunPadssimLib(session, {QStringLiteral("add"), QStringLiteral("layout"), QStringLiteral("atonlib"), libs}, o, e), 0)
            << err.toStdString();
    }
};

} // namespace korvane::test
