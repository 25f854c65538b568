#include "common/ui/QtDesktopService.h"

#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"

#include <QFile>
#include <QTemporaryDir>

#include <QDesktopServices>
#include <QObject>
#include <QUrl>

#include <gtest/gtest.h>
#include <gtest/gtest-spi.h>

namespace korvane {
namespace {

// Takes the "file" URLs that QDesktopServices would hand to the desktop, so no viewer starts.
class FileUrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

TEST(QtDesktopService, OpensTheFileAsALocalUrl)
{
    FileUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QtDesktopService desktop;
    EXPECT_TRUE(desktop.OpenWithDefaultProgram(QStringLiteral("/data/reports/loadreport.txt")));
    EXPECT_FALSE(desktop.OpenWithDefaultProgram(QString()));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls.first(), QUrl::fromLocalFile(QStringLiteral("/data/reports/loadreport.txt")));
}

TEST(ScriptedDesktop, AnswersFromTheScriptAndFailsOnAnUnscriptedCall)
{
    test::ScriptedDesktop desktop;
    desktop.Expect(QStringLiteral("report"), false);
    EXPECT_FALSE(DesktopService()->OpenWithDefaultProgram(QStringLiteral("/tmp/report.txt")));
    EXPECT_NONFATAL_FAILURE(DesktopService()->OpenWithDefaultProgram(QStringLiteral("/tmp/other.txt")), "unexpected open");
    EXPECT_EQ(desktop.Opened().size(), 2);
}

TEST(QtDesktopService, AFileWhoseTypeHasNoProgramIsRefusedWithoutStartingTheOpener)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString csv = dir.filePath(QStringLiteral("list.csv"));
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a;b\n");
    file.close();
    FileUrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");

    QStringList asked;
    QtDesktopService none([&asked](const QString& type) -> std::optional<QString> {
        asked << type;
        return QString();
    });
    EXPECT_FALSE(none.OpenWithDefaultProgram(csv));
    EXPECT_TRUE(asked.contains(QStringLiteral("text/csv")));
    EXPECT_TRUE(asked.contains(QStringLiteral("text/plain"))) << "the types it derives from are asked too";

    // A program for a type it derives from, or a desktop that cannot tell, lets the opener run.
    QtDesktopService plain([](const QString& type) -> std::optional<QString> {
        return type == QLatin1String("text/plain") ? QStringLiteral("viewer.desktop") : QString();
    });
    EXPECT_TRUE(plain.OpenWithDefaultProgram(csv));
    QtDesktopService unknown([](const QString&) -> std::optional<QString> { return std::nullopt; });
    EXPECT_TRUE(unknown.OpenWithDefaultProgram(csv));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(catcher.urls.size(), 2);
}

TEST(DesktopService, ARefusedOpenIsSaidInABox)
{
    test::ScriptedMessageBox boxes;
    test::ScriptedDesktop desktop;
    desktop.Expect(QStringLiteral("list.csv"), false).Expect(QStringLiteral("list.csv"), true);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Cannot open \"/tmp/list.csv\" with the default program."));
    EXPECT_FALSE(OpenWithDefaultProgramOrSay(&desktop, QStringLiteral("/tmp/list.csv")));
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_TRUE(OpenWithDefaultProgramOrSay(&desktop, QStringLiteral("/tmp/list.csv")));
    EXPECT_EQ(boxes.Count(), 1);
    EXPECT_FALSE(OpenWithDefaultProgramOrSay(nullptr, QStringLiteral("/tmp/list.csv")));
    EXPECT_EQ(boxes.Count(), 1);
}

} // namespace
} // namespace korvane

#include "DesktopServiceTest.moc"
