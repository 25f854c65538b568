// The library file window's update asks PADS, before the back end changes, whether it takes every
// library the update writes into: a library file PADS cannot write stops it with nothing changed.

#include "FileListFixture.h"

#include "aton/workflows/frmAtonFileList.h"
#include "database/Backend.h"
#include "database/SqlHelpers.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

TEST_F(FileListTest, ALibraryFilePadsCannotWriteStopsTheUpdateBeforeTheBackEndChanges)
{
    Build();
    StartLogicWithLibraryA();
    ReceiveLib1WithValueAdded("x");
    const QStringList files = QDir(libs).entryList({QStringLiteral("A.pt*")}, QDir::Files);
    ASSERT_EQ(files.size(), 1);
    const QString file = QDir(libs).absoluteFilePath(files.first());
    const QString library = LibraryA();
    QFile::setPermissions(file, QFileDevice::ReadOwner);
    Open();
    window->chkUpdate_Click(true);
    Select({QStringLiteral("lib1.xml")});
    const QString refusal = QStringLiteral("The PADS library 'A' cannot be written: its file '") + file
                          + QStringLiteral("' is read-only. Nothing was changed.");
    boxes.Expect(MsgAnswer::OK, refusal);
    window->cmdUpdate_Click();
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("PADS library..."));
    EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("1n")) << "the back end keeps its value";
    EXPECT_EQ(LibraryA(), library);
    const QStringList lines = ReportLines(Reports().value(0));
    EXPECT_TRUE(lines.contains(QStringLiteral("Update stopped for file \"lib1.xml\": ") + refusal))
        << lines.join(u'|').toStdString();
}

// A changed part type in no library is named as such, before the back end changes, not as a library
// '' that PADS lacks.
TEST_F(FileListTest, APartTypeInNoLibraryIsNamedBeforeTheBackEndChanges)
{
    Build();
    StartLogicWithLibraryA();
    QSqlQuery q(adoConn());
    ASSERT_TRUE(RunQuery(q, QStringLiteral("UPDATE Parttypes SET \"QX_LIBRARY NAME\" = '' WHERE QX_PTypeName = 'CONN3'")));
    const QString library = LibraryA();
    Open();
    window->chkUpdate_Click(true);
    Select({QStringLiteral("lib1.xml")});
    const QString refusal = QStringLiteral("The part type 'CONN3' is in no library, so it cannot be written to a PADS library. "
                                           "Nothing was changed.");
    boxes.Expect(MsgAnswer::OK, refusal);
    window->cmdUpdate_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_EQ(Value(QStringLiteral("CONN3")), QStringLiteral("1n")) << "the back end keeps its value";
    EXPECT_EQ(LibraryA(), library);
    const QStringList lines = ReportLines(Reports().value(0));
    EXPECT_TRUE(lines.contains(QStringLiteral("Update stopped for file \"lib1.xml\": ") + refusal))
        << lines.join(u'|').toStdString();
}

} // namespace
} // namespace korvane::test
