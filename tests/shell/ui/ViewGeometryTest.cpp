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
#include "conversions/library_update/frmUpdateLib.h"
#include "conversions/linked_data/frmLinkedData.h"
#include "database/Backend.h"
#include "library/manage/frmDupCheck.h"
#include "library/manage/frmLibSettings.h"
#include "library/manage/ui/frmLibLoadView.h"
#include "library/manage/ui/frmLibSettingsView.h"
#include "projects/frmProjectInfo.h"
#include "projects/frmProjectPartList.h"
#include "browser/frmDecalFinder.h"
#include "browser/frmPartEditor.h"
#include "browser/frmPartFinder.h"
#include "verify/frmDesignVerifyLocalAttrs.h"
#include "verify/frmDesignVerifyNew.h"
#include "projects/ui/ProjectWindowOpeners.h"
#include "reports/ui/ReportWindowOpeners.h"
#include "shell/ui/ShellWindowOpeners.h"
#include "support/ViewGeometry.h"
#include "variants/model/manager/frmVariantManager.h"
#include "variants/model/manager/ui/VariantManagerOpeners.h"
#include "variants/output/OutputCommands.h"
#include "variants/output/ui/VariantOutputWindowOpeners.h"
#include "verify/ui/VerifyWindowOpeners.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLayout>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QPointer>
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

// The shown window of that name (its view), or null.
QWidget* ShownWindow(const QString& name)
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == name)
            return window;
    return nullptr;
}

// Opens the window by name, hands its shown view to `look`, closes it again and hides what it
// opened beside it.
void WithWindow(const char* name, const std::function<void(QWidget&)>& look)
{
    const QList<QWidget*> before = QApplication::topLevelWidgets();
    Form* form = LoadWindow(QString::fromLatin1(name));
    ASSERT_NE(form, nullptr) << name;
    form->Show();
    MainFixture::Settle();
    if (QWidget* view = ShownWindow(QString::fromLatin1(name)))
        look(*view);
    Windows().Unload(form);
    MainFixture::Settle();
    for (QWidget* window : QApplication::topLevelWidgets())
        if (!before.contains(window))
            window->hide();
}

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
             // Opened from the main window, as its menu opens it: closed, it goes back there instead
             // of ending the program, and the back end stays open for the windows after it.
             excel.frmCaller = main;
             excel.lblStat = QStringLiteral("PADS Logic active");
             excel.lblPadsINI = ini;
             emit excel.changed();
         }},
        // Rows loaded without a library index attribute: the status says which is missing and the way on.
        {"frmUpdateLib",
         [](Form& f) {
             auto& update = dynamic_cast<frmUpdateLib&>(f);
             update.txbExc = QStringLiteral("/home/jdoe/libraries/OV7725_SCH.xlsx");
             update.txbEIndex = QStringLiteral("Manufacture 1 P/N");
             update.strExcIdxTitle = update.txbEIndex;
             update.lblStat = QStringLiteral("10 rows with indexes found of 18. ") + update.IndexAttrProblem();
             emit update.changed();
         }},
        {"frmVariantManager",
         [](Form& f) {
             auto& manager = dynamic_cast<frmVariantManager&>(f);
             manager.txtSelectedPart = QStringLiteral("U12");
             manager.txbBasePtype = QStringLiteral("SOCKET_OV7725_STM32");
             manager.txbBasedecal = QStringLiteral("CRYSTAL_SMD3.2X2.5_FIRE");
             emit manager.changed();
         }},
        // The counts of a verification run: the status line lost "attributes.".
        {"frmDesignVerifyLocalAttrs",
         [](Form& f) {
             auto& verify = dynamic_cast<frmDesignVerifyLocalAttrs&>(f);
             verify.lblStat = QStringLiteral("1234 parts checked. 567 parts with local attributes.\r\n"
                                             "12 parts not found from library");
             emit verify.changed();
         }},
        // New items of a real board: the lists cut their names.
        {"frmDesignVerifyNew",
         [](Form& f) {
             auto& verify = dynamic_cast<frmDesignVerifyNew&>(f);
             verify.lstDecals.Add(QStringLiteral("CONN_HDR_2X20_2.54MM_VERT_SHROUDED"));
             verify.lstNotInLibrary.Add(QStringLiteral("SOCKET_OV7725_STM32_CAMERA_MODULE"));
             verify.lstLayoutDecals.Add(QStringLiteral("CRYSTAL_SMD3.2X2.5_FIRE_4PAD"));
             emit verify.changed();
         }},
        // The part type shown and its decal: the decal box cut its name.
        {"frmPartFinder",
         [](Form& f) {
             auto& browser = dynamic_cast<frmPartFinder&>(f);
             browser.txbPtyp = QStringLiteral("SOCKET_OV7725_STM32");
             browser.txbPCBdecal = QStringLiteral("CRYSTAL_SMD3.2X2.5_FIRE");
             emit browser.changed();
         }},
        // A part type of a distributor's library: its attribute names were cut ("Mouser Part Nu...").
        {"frmPartEditor",
         [](Form& f) {
             auto& editor = dynamic_cast<frmPartEditor&>(f);
             editor.lstAttrs.Clear();
             const char* const entries[][2] = {
                 {"Parttype", "TPS7A4701RGWR"},     {"Decal", "VQFN20_RGW"},
                 {"LogicFamily", "REG"},            {"Library", "Power_Regulators"},
                 {"Mouser Part Number", "595-TPS7A4701RGWR"}, {"Manufacturer Part Number", "TPS7A4701RGWR"},
                 {"Manufacturer", "Texas Instruments"},       {"Datasheet Link", "tps7a47.pdf"},
             };
             for (const auto& entry : entries) {
                 const int row = editor.lstAttrs.Add(QLatin1String(entry[0]));
                 editor.lstAttrs.SetSubItem(row, 1, QLatin1String(entry[1]));
             }
             emit editor.changed();
         }},
        // A note of the project log: its date was cut beside free room.
        {"frmProjectInfo",
         [](Form& f) {
             auto& info = dynamic_cast<frmProjectInfo&>(f);
             info.DG.columns = QStringList{QStringLiteral("who"), QStringLiteral("Date"), QStringLiteral("Field"),
                                           QStringLiteral("Contents")};
             info.DG.rows = {QVariantList{QStringLiteral("jdoe"), QStringLiteral("2024-05-17T14:32:05"),
                                          QStringLiteral("Rev"), QStringLiteral("B")}};
             info.DG2.columns = QStringList{QStringLiteral("FileName"), QStringLiteral("Description"),
                                            QStringLiteral("Date"), QStringLiteral("In Use"), QStringLiteral("Who")};
             info.DG2.rows = {QVariantList{QStringLiteral("amp_rev_b_final.sch"), QStringLiteral("Schematic"),
                                           QStringLiteral("2024-05-17T14:32:05"), QStringLiteral("Yes"),
                                           QStringLiteral("jdoe")}};
             emit info.changed();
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
             // Every kind as it reads while it is being checked.
             for (int i = 0; i < frmDupCheck::kKinds; ++i)
                 check.chkItmsCaption[i] = QLatin1String(frmDupCheck::kRunningCaptions[i]);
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
                problems << CutCaptions(*window) << CutCells(*window) << CutTableCells(*window) << CutBoxes(*window);
                if (!pictures.isEmpty())
                    window->grab().save(QDir(pictures).filePath(QLatin1String(c.window) + QStringLiteral("-filled.png")));
            }
        Windows().Unload(form);
        Settle();
    }
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// "List new" on a back end whose tables are all linked says where a new table comes from, whole,
// beside the lists. (A back end without the linked-data table gets it at the first opening, which
// closes the window: the second opening shows it.)
TEST_F(ViewGeometry, LinkedDataSaysWhereANewTableComesFromWhole)
{
    QPointer<Form> first = LoadWindow(QStringLiteral("frmLinkedData"));
    ASSERT_FALSE(first.isNull());
    first->Show();
    Settle();
    if (first && first->IsLoaded())
        Windows().Unload(first);
    Settle();
    QStringList problems;
    bool shown = false;
    WithWindow("frmLinkedData", [&](QWidget& view) {
        auto* linked = dynamic_cast<frmLinkedData*>(Windows().Find(QStringLiteral("frmLinkedData")));
        ASSERT_NE(linked, nullptr);
        linked->mnuListNew_Click();
        MainFixture::Settle();
        ASSERT_EQ(linked->lbl1, QStringLiteral("No new tables."));
        auto* wayOn = view.findChild<QLabel*>(QStringLiteral("lblNewTablesWayOn"));
        ASSERT_NE(wayOn, nullptr);
        shown = wayOn->isVisible() && wayOn->text() == frmLinkedData::NoNewTablesWayOn();
        problems << CutCaptions(view) << OverlappingControls(view, kStacked) << OffScreen(view);
        const QString pictures = qEnvironmentVariable("KORVANE_SCREENSHOTS_DIR");
        if (!pictures.isEmpty())
            view.grab().save(QDir(pictures).filePath(QStringLiteral("frmLinkedData-no-new-tables.png")));
    });
    EXPECT_TRUE(shown);
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// Each window grown to the whole of a 1366x768 screen (as far as it grows): no control lies over
// another and every caption stays whole. Crosslinks' "Click one of the titles to type filter" lay
// over "Filter for ext table" and its box once the window was wider than its least size.
TEST_F(ViewGeometry, EveryWindowGrownToTheScreenKeepsItsControlsApart)
{
    QStringList problems;
    for (const char* name : kWindows) {
        SCOPED_TRACE(name);
        WithWindow(name, [&](QWidget& view) {
            view.resize(QSize(1366, 768).boundedTo(view.maximumSize()));
            MainFixture::Settle();
            for (const QString& problem : OverlappingControls(view, kStacked) + CutCaptions(view))
                problems << QStringLiteral("%1 at %2x%3").arg(problem).arg(view.width()).arg(view.height());
        });
    }
    problems.removeDuplicates();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// The Decal Browser grew from 406 to 549 px when its first decal was drawn: the picture's room is
// there from the start, and the window keeps its size and every control its place.
TEST_F(ViewGeometry, TheDecalBrowserKeepsItsSizeWhenADecalIsDrawn)
{
    QStringList problems;
    WithWindow("frmDecalFinder", [&](QWidget& view) {
        auto* finder = dynamic_cast<frmDecalFinder*>(Windows().Find(QStringLiteral("frmDecalFinder")));
        ASSERT_NE(finder, nullptr);
        const QMap<QString, QRect> before = ControlPlaces(view);
        finder->P2 = QImage(200, 200, QImage::Format_ARGB32);
        finder->P2.fill(Qt::white);
        finder->P2Visible = true;
        finder->lblPtypeToOpen = QStringLiteral("SOCKET_OV7725_STM32");
        finder->lblStat = QStringLiteral("Showing CRYSTAL_SMD3.2X2.5_FIRE using parttype SOCKET_OV7725_STM32.");
        finder->cmdOpenParttypeCaption = QStringLiteral("Open parttype");
        emit finder->changed();
        MainFixture::Settle();
        QMap<QString, QRect> after = ControlPlaces(view);
        ASSERT_TRUE(after.contains(QStringLiteral("P2")));
        after.remove(QStringLiteral("P2"));
        problems << MovedControls(QStringLiteral("frmDecalFinder"), before, after, QStringLiteral("when a decal is drawn"));
    });
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// Each window opened, closed and opened again: its size and every control as they were (the
// Variant Manager laid itself out anew from settings its own opening had rewritten, each time
// otherwise).
TEST_F(ViewGeometry, EveryWindowOpensAgainAsItWasClosed)
{
    QStringList problems;
    for (const char* name : kWindows) {
        SCOPED_TRACE(name);
        QMap<QString, QRect> first;
        for (int opening = 1; opening <= 3; ++opening) {
            WithWindow(name, [&](QWidget& view) {
                const QMap<QString, QRect> places = ControlPlaces(view);
                if (opening == 1)
                    first = places;
                else
                    problems << MovedControls(QLatin1String(name), first, places,
                                              QStringLiteral("at opening %1").arg(opening));
            });
        }
    }
    problems.removeDuplicates();
    EXPECT_TRUE(problems.isEmpty()) << problems.join(QLatin1Char('\n')).toStdString();
}

// A caption that grows while the window is open (a status line, a count, a name shown: a caption
// the window's logic sets, which its view draws again on a change) takes the room it has: no
// other control moves and the window keeps its size.
TEST_F(ViewGeometry, NothingMovesWhenACaptionGrows)
{
    const QString longer = QStringLiteral(" and a good deal more text than it showed at first");
    const QString marker = QStringLiteral("\u2063");
    QStringList problems;
    for (const char* name : kWindows) {
        SCOPED_TRACE(name);
        Form* form = nullptr;
        WithWindow(name, [&](QWidget& view) {
            form = Windows().Find(QString::fromLatin1(name));
            if (!form)
                return;
            const auto text = [](QWidget* w) {
                auto* label = qobject_cast<QLabel*>(w);
                return label ? label->text() : qobject_cast<QAbstractButton*>(w)->text();
            };
            const auto setText = [&view](QWidget* w, const QString& t) {
                if (auto* label = qobject_cast<QLabel*>(w))
                    label->setText(t);
                else
                    qobject_cast<QAbstractButton*>(w)->setText(t);
                if (view.layout())
                    view.layout()->activate();
                MainFixture::Settle();
            };
            QList<QWidget*> captions;
            for (QLabel* label : view.findChildren<QLabel*>())
                if (!label->objectName().startsWith(QLatin1String("qt_")) && label->isVisibleTo(&view))
                    captions << label;
            for (QAbstractButton* button : view.findChildren<QAbstractButton*>())
                if (!button->objectName().isEmpty() && !button->objectName().startsWith(QLatin1String("qt_")) &&
                    button->isVisibleTo(&view))
                    captions << button;
            for (QWidget* caption : captions) {
                // Only a caption the logic sets: the view draws it again when the window changed.
                const QString was = text(caption);
                setText(caption, marker);
                emit form->changed();
                MainFixture::Settle();
                const bool set = text(caption) != marker;
                setText(caption, was);
                if (!set)
                    continue;
                QMap<QString, QRect> before = ControlPlaces(view);
                setText(caption, was + longer);
                QMap<QString, QRect> after = ControlPlaces(view);
                setText(caption, was);
                const QString own = caption->objectName();
                before.remove(own);
                after.remove(own);
                problems << MovedControls(QLatin1String(name), before, after,
                                          QStringLiteral("when the caption of %1 grows")
                                              .arg(own.isEmpty() ? QStringLiteral("\"%1\"").arg(was) : own));
            }
        });
    }
    problems.removeDuplicates();
    // Update from Excel's Run is as wide as the widest of its own captions; a made-up longer one
    // pushes its row's buttons aside, which no caption the window sets does.
    problems.erase(std::remove_if(problems.begin(), problems.end(),
                                  [](const QString& p) {
                                      return p.startsWith(QLatin1String("frmUpdateLib: ")) &&
                                             p.endsWith(QLatin1String("when the caption of cmdRun grows"));
                                  }),
                   problems.end());
    EXPECT_TRUE(problems.isEmpty()) << problems.size() << " moves:\n" << problems.join(QLatin1Char('\n')).toStdString();
}

} // namespace
} // namespace korvane::test
