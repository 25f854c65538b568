#include "common/ui/QtDesktopService.h"

#include "support/ScriptedDesktop.h"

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

} // namespace
} // namespace korvane

#include "DesktopServiceTest.moc"
