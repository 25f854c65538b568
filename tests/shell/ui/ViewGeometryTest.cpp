// Every window of the program opened offscreen in the program's font, as a user meets it: each
// caption whole, no control drawn over another, the window within a 1366x768 screen.

#include "../MainFixture.h"

#include "aton/workflows/ui/NewPartWindowOpener.h"
#include "browser/PartBrowserState.h"
#include "browser/ui/BrowserWindowOpeners.h"
#include "common/WindowOpeners.h"
#include "common/ui/QtUiServices.h"
#include "conversions/ui/ConversionWindowOpeners.h"
#include "dxmigration/ui/DxMigrationWindowOpeners.h"
#include "conversions/excel_library/frmLibraryExcelConversion.h"
#include "database/Backend.h"
#include "library/manage/frmDupCheck.h"
#include "library/manage/frmLibSettings.h"
#include "library/manage/ui/frmLibLoadView.h"
#include "library/manage/ui/frmLibSettingsView.h"
#include "projects/frmProjectPartList.h"
#include "projects/ui/ProjectWindowOpeners.h"
#include "reports/ui/ReportWindowOpeners.h"
#include "shell/ui/ShellWindowOpeners.h"
#include "support/ViewGeometry.h"
#include "variants/model/manager/frmVariantManager.h"
#include "variants/model/manager/ui/VariantManagerOpeners.h"
#include "variants/output/OutputCommands.h"
#include "variants/output/ui/VariantOutputWindowOpeners.h"
#include "verify/ui/VerifyWindowOpeners.h"

#include <QApplication>
#include <QDir>
#include <QPixmap>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QWidget>

#include <functional>
#include <memory>

namespace korvane::test {
namespace {

// Every window the program opens by name.
const char* const kWindows[] = {
    "frmAssociatedProjects", "frmBatchLoad", "frmCrosslink", "frmCrosslinkMaintenance", "frmDataSheets",
    "frmDecalFinder", "frmDesignVerifyAttrs", "frmDesignVerifyLocalAttrs", "frmDesignVerifyNew", "frmDupCheck",
    "frmDxMigrSettings", "frmDxSettings", "frmFindByAnyAttribute", "frmGeneralSettings", "frmIndexSelector",
    "frmLibLoad", "frmLibSettings", "frmLibraryExcelConversion", "frmLinkedData", "frmLinkedTables", "frmPADSFields",
    "frmPartBrowserSettings", "frmPartEditor", "frmPartFinder", "frmPickuplist", "frmProject", "frmProjectBrowser",
    "frmProjectInfo", "frmProjectPartList", "frmProjectPartsCheck", "frmRemap", "frmReportBuilder", "frmReportWriter",
    "frmSelectDialog", "frmShowLongAttribute", "frmTemplateSettings", "frmUpdateLib", "frmUsers", "frmVariantManager",
    "frmVariantProperties", "frmVariantSettings", "frmVariantsToLayout", "frmVerifyUpdateSelAttrs", "frmVolume",
};

// Controls a window draws over each other on purpose.
const QSet<QString> kStacked = {};

// What the check still finds, to be mended window by window: the test fails on any problem not
// listed here and on a listed one that is gone, so the list only shrinks.
const QSet<QString> kKnownProblems = {
#include "ViewGeometryKnown.inc"
};

// Progress bars the view does not follow: they would read 0 % while the window's long job runs.
QStringList StillBars(const QWidget& window)
{
    QStringList problems;
    for (const QProgressBar* bar : window.findChildren<QProgressBar*>())
        if (!FollowsProgress(*bar))
            problems << QStringLiteral("%1: %2 does not follow its job")
                            .arg(QString::fromLatin1(window.metaObject()->className()), bar->objectName());
    return problems;
}

class ViewGeometry : public MainFixture {
protected:
    LibManageServices libManage;
    VariantOutputCommands outputCommands;
    std::unique_ptr<AtonWindowOpeners> aton;

    void SetUp() override
    {
        MainFixture::SetUp();
        SaveRegSetting(QStringLiteral("DefaultDB"), MakeBackEnd(QStringLiteral("a.mdb")));
        ASSERT_TRUE(main->Form_Load());
        ShellLinks links = Links();
        links.libManage = &libManage;
        RegisterLibManageViewOpeners();
        RegisterShellWindowOpeners(links);
        RegisterBrowserWindowOpeners(&RunPartBrowserState());
        RegisterLibLoadWindowOpener();
        RegisterProjectWindowOpeners();
        RegisterConversionWindowOpeners();
        RegisterVariantOutputWindowOpeners(RunLoadedDesign());
        RegisterReportWindowOpeners();
        RegisterVerifyWindowOpeners();
        RegisterDxMigrationWindowOpeners();
        RegisterVariantManagerOpeners(&outputCommands);
        boxes.AnswerAll(MsgAnswer::OK);
    }
    void TearDown() override
    {
        UnregisterVariantManagerOpeners();
        UnregisterDxMigrationWindowOpeners();
        UnregisterVerifyWindowOpeners();
        UnregisterReportWindowOpeners();
        UnregisterVariantOutputWindowOpeners();
        UnregisterConversionWindowOpeners();
        UnregisterProjectWindowOpeners();
        UnregisterBrowserWindowOpeners();
        UnregisterShellWindowOpeners();
        UnregisterLibLoadWindowOpener();
        UnregisterLibManageWindowOpeners();
        MainFixture::TearDown();
    }
};

TEST_F(ViewGeometry, EveryWindowShowsWholeCaptionsAndFitsASmallScreen)
{
    QStringList problems;
    for (const char* name : kWindows) {
        SCOPED_TRACE(name);
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        Form* form = LoadWindow(QString::fromLatin1(name));
        if (!form) {
            problems << QStringLiteral("%1: no window").arg(QLatin1String(name));
            continue;
        }
        form->Show();
        Settle();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible())
                continue;
            window->ensurePolished();
            problems << CutCaptions(*window) << OverlappingControls(*window, kStacked) << OffScreen(*window)
                     << ControlsOnFrameLines(*window) << CutCells(*window) << CutBoxes(*window) << NoWayToClose(*window)
                     << StillBars(*window);
        }
        Windows().Unload(form);
        Settle();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (!before.contains(window))
                window->hide();
    }
    problems.removeDuplicates();
    // A problem is known by its window and controls; its pixels may differ a little between machines.
    const auto key = [](const QString& problem) {
        static const QRegularExpression measures(QStringLiteral(" (needs|overlap by) .*$"));
        return QString(problem).replace(measures, QStringLiteral(" \\1"));
    };
    QStringList found, mended;
    QSet<QString> keys;
    for (const QString& problem : problems) {
        keys.insert(key(problem));
        if (!kKnownProblems.contains(key(problem)))
            found << problem;
    }
    for (const QString& known : kKnownProblems)
        if (!keys.contains(known))
            mended << known;
    EXPECT_TRUE(found.isEmpty()) << found.size() << " new problems:\n" << found.join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(mended.isEmpty()) << "no longer found, take them off the list:\n"
                                  << mended.join(QLatin1Char('\n')).toStdString();
}

// Pictures of the windows as a user sees them, for a person to look at: taken only when
// KORVANE_SCREENSHOTS_DIR names a folder (tools/screenshots.sh sets it), one PNG a window, named
// after it. KORVANE_SCREENSHOTS_WINDOWS may name the windows to take (comma-separated).
TEST_F(ViewGeometry, Screenshots)
{
    const QString folder = qEnvironmentVariable("KORVANE_SCREENSHOTS_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "KORVANE_SCREENSHOTS_DIR not set";
    ASSERT_TRUE(QDir().mkpath(folder)) << folder.toStdString();
    const QStringList wanted = qEnvironmentVariable("KORVANE_SCREENSHOTS_WINDOWS").split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const char* name : kWindows) {
        if (!wanted.isEmpty() && !wanted.contains(QLatin1String(name)))
            continue;
        SCOPED_TRACE(name);
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        QList<QWidget*> shownBefore;
        for (QWidget* window : before)
            if (window->isVisible())
                shownBefore << window;
        Form* form = LoadWindow(QString::fromLatin1(name));
        ASSERT_NE(form, nullptr);
        form->Show();
        Settle();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible() || shownBefore.contains(window))
                continue;
            // A window without a name of its own is named after the window that was opened.
            const QString title = window->objectName().isEmpty()
                                      ? QString::fromLatin1(name) + QLatin1Char('-') +
                                            QString::fromLatin1(window->metaObject()->className()).section(QStringLiteral("::"), -1)
                                      : window->objectName();
            const QString file = QDir(folder).filePath(title + QStringLiteral(".png"));
            EXPECT_TRUE(window->grab().save(file)) << file.toStdString();
        }
        Windows().Unload(form);
        Settle();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (!before.contains(window))
                window->hide();
    }
}

// Windows as they show long real content: a PADS folder deep in a network share, and the duplicate
// check's long library lists. Every caption and every list cell stays whole.
TEST_F(ViewGeometry, LongPathsAndLibraryNamesStayWhole)
{
    const QString deep = QStringLiteral("/srv/engineering/shared/cad-tools/Design Software/PADS Standard Plus/"
                                        "VX.2.11/SDD_HOME/Programs/configuration/site-wide/powerlogic.ini");
    QStringList problems;
    {
        auto* paths = dynamic_cast<frmLibSettings*>(LoadWindow(QStringLiteral("frmLibSettings")));
        ASSERT_NE(paths, nullptr);
        paths->Show();
        paths->lblStat = QStringLiteral("Assuming PADS ini file: ") + deep;
        emit paths->changed();
        Settle();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->objectName() == QLatin1String("frmLibSettings"))
                problems << CutCaptions(*window) << OffScreen(*window);
        Windows().Unload(paths);
        Settle();
    }
    {
        auto* check = dynamic_cast<frmDupCheck*>(LoadWindow(QStringLiteral("frmDupCheck")));
        ASSERT_NE(check, nullptr);
        check->Show();
        check->lstVHeaders = QStringList{QStringLiteral("Item"), QStringLiteral("Libraries")};
        check->lstV = {{QStringLiteral("RES-0603-10K-1%-100MW"),
                        QStringLiteral("Passives_Resistors_Standard, Passives_Resistors_Precision, Legacy_2009_Imports")},
                       {QStringLiteral("CONN-HDR-2X20-2.54MM-VERTICAL-SHROUDED"), QStringLiteral("Connectors_Headers")}};
        emit check->changed();
        Settle();
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->objectName() == QLatin1String("frmDupCheck"))
                problems << CutCells(*window) << CutCaptions(*window);
        Windows().Unload(check);
        Settle();
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// Windows filled as a user meets them: a stored design in the project part list (every column of
// the parts table), the INI path of a PADS installed for the user, a selected part of real library
// names in the Variant Manager, and duplicates spread over many libraries. Every column title,
// caption, list cell and grey box shows whole.
TEST_F(ViewGeometry, WindowsFilledWithRealContentShowEveryTitleAndBoxWhole)
{
    QSqlQuery insert(adoConn());
    ASSERT_TRUE(insert.exec(QStringLiteral(
        "INSERT INTO QX_MG_parts_table (DesignProjectID, RefDes, Parttype, \"Part Version\", Decal, \"Decal Version\", "
        "Xloc, Yloc, Rotation, Layer, SMT, NonCAD) VALUES (7, 'U12', 'SOCKET_OV7725_STM32', '3', "
        "'CRYSTAL_SMD3.2X2.5_FIRE', '2', 10350.5, 2210.25, 270, 1, 1, 0)")))
        << insert.lastError().text().toStdString();
    const QString ini = QDir::homePath() + QStringLiteral("/.local/share/Varnholt/Korvane/pads/9.5/powerlogic.ini");
    const struct {
        const char* window;
        std::function<void(Form&)> fill;
    } cases[] = {
        {"frmProjectPartList", [](Form& f) { dynamic_cast<frmProjectPartList&>(f).LoadFrDB(7); }},
        {"frmLibraryExcelConversion",
         [&](Form& f) {
             auto& excel = dynamic_cast<frmLibraryExcelConversion&>(f);
             excel.lblStat = QStringLiteral("PADS Logic active");
             excel.lblPadsINI = ini;
             emit excel.changed();
         }},
        {"frmVariantManager",
         [](Form& f) {
             auto& manager = dynamic_cast<frmVariantManager&>(f);
             manager.txtSelectedPart = QStringLiteral("U12");
             manager.txbBasePtype = QStringLiteral("SOCKET_OV7725_STM32");
             manager.txbBasedecal = QStringLiteral("CRYSTAL_SMD3.2X2.5_FIRE");
             emit manager.changed();
         }},
        {"frmDupCheck",
         [](Form& f) {
             auto& check = dynamic_cast<frmDupCheck&>(f);
             check.lstVHeaders = QStringList{QStringLiteral("Item"), QStringLiteral("Libraries")};
             QStringList libraries;
             for (const char* name : {"Passives_Resistors_Standard", "Passives_Resistors_Precision", "Legacy_2009_Imports",
                                      "Connectors_Headers", "Connectors_Board_To_Board", "Crystals_Oscillators",
                                      "Camera_Modules", "Team_Sandbox"})
                 libraries << QLatin1String(name);
             check.lstV.clear();
             for (int i = 0; i < 40; ++i)
                 check.lstV << QStringList{QStringLiteral("Decal CRYSTAL_SMD3.2X2.5_FIRE_%1").arg(i),
                                           QStringList(libraries.mid(0, 2 + i % 7)).join(QStringLiteral(", "))};
             emit check.changed();
         }},
    };
    QStringList problems;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window);
        Form* form = LoadWindow(QString::fromLatin1(c.window));
        ASSERT_NE(form, nullptr);
        form->Show();
        Settle();
        c.fill(*form);
        Settle();
        // With KORVANE_SCREENSHOTS_DIR set (tools/screenshots.sh), a picture of each filled window too.
        const QString pictures = qEnvironmentVariable("KORVANE_SCREENSHOTS_DIR");
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && window->objectName() == QLatin1String(c.window)) {
                problems << CutCaptions(*window) << CutCells(*window) << CutBoxes(*window);
                if (!pictures.isEmpty())
                    window->grab().save(QDir(pictures).filePath(QLatin1String(c.window) + QStringLiteral("-filled.png")));
            }
        Windows().Unload(form);
        Settle();
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace korvane::test
