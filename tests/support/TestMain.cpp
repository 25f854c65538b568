// The one main of every test executable: a QApplication without a display, and a private home
// for settings, data and temporary files so that no test touches the real user's.

#include "common/MessageBox.h"
#include "common/ui/ProgramFont.h"
#include "database/WriteScopeCheck.h"
#include "support/RunStateReset.h"
#include "support/ScriptedMessageBox.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QTemporaryDir home(QDir::tempPath() + QStringLiteral("/korvane-test-XXXXXX"));
    if (!home.isValid())
        return 2;
    const QString root = home.path();
    for (const char* sub : {"config", "data", "tmp"})
        QDir(root).mkpath(QString::fromLatin1(sub));
    qputenv("XDG_CONFIG_HOME", QDir(root).filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", QDir(root).filePath(QStringLiteral("data")).toLocal8Bit());
    qputenv("TEMP", QDir(root).filePath(QStringLiteral("tmp")).toLocal8Bit());
    qputenv("TMP", QDir(root).filePath(QStringLiteral("tmp")).toLocal8Bit());
    qputenv("HOME", root.toLocal8Bit());

    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Varnholt"));
    QApplication::setApplicationName(QStringLiteral("Korvane"));
    // Views are measured in the font the program draws them in.
    korvane::ApplyProgramFont();

    korvane::test::UnexpectedMessageBox strict;
    korvane::SetMessageBoxService(&strict);
    // A write without the locks of what it writes, or a lock asked out of order, is a fault of the
    // program: every test that meets one fails (WriteRuleBreaches.h lets a test expect one).
    korvane::SetWriteRuleBreachHandler([](const QString& text) { ADD_FAILURE() << text.toStdString(); });
    // So is a box that names a working file of the program in place of what the user chose
    // (WorkingFileBreaches.h lets a test expect one).
    korvane::SetWorkingFileBreachHandler([](const QString& text) { ADD_FAILURE() << text.toStdString(); });

    ::testing::InitGoogleTest(&argc, argv);
    // The listener list owns it.
    ::testing::UnitTest::GetInstance()->listeners().Append(new korvane::test::RunStateReset);
    const int rc = RUN_ALL_TESTS();
    korvane::SetMessageBoxService(nullptr);
    return rc;
}
