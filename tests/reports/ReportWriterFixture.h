#pragma once
// The Report Writer's logic over tests/fixtures/reports/projects.sql, the simulated PADS session
// of the current user, a private window registry with a fake main window, and scripted boxes and
// desktop.

#include "reports/frmReportWriter.h"

#include "common/MainWindowApi.h"
#include "common/RunState.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"
#include "common/workbook/Workbook.h"
#include "common/workbook/Worksheet.h"
#include "projects/ProjectWindowFixture.h"
#include "projects/ProjectWindowsOpen.h"
#include "projects/DesignSet.h"
#include "projects/frmProject.h"
#include "database/BackendCodePage.h"
#include "database/Preferences.h"
#include "database/SqlHelpers.h"
#include "pads/load/LoaderTestSupport.h"
#include "reports/ReportRunState.h"
#include "support/ScriptedDesktop.h"
#include "support/TestFiles.h"
#include "support/ScriptedUiServices.h"

#include <QDir>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

#include <gtest/gtest.h>

namespace korvane::test {

class ReportWriterTest : public LoaderFixture {
protected:
    // The main window and the project browser as the project window's tests have them: the Writer
    // drives them the same way.
    using WriterMain = ProjectMain;
    using FakeBrowser = FakeProjectBrowser;

    static QStringList Texts(const ListViewModel& list)
    {
        QStringList texts;
        for (const ListViewItem& item : list.Items())
            texts << item.Text;
        return texts;
    }

    void SetUp() override
    {
        LoaderFixture::SetUp();
        QFile script(FixturePath(QStringLiteral("reports/projects.sql")));
        ASSERT_TRUE(script.open(QIODevice::ReadOnly));
        ASSERT_TRUE(be.ExecScript(QString::fromUtf8(script.readAll())));
        m_previousRegistry = SetWindowRegistry(&registry);
        main = new WriterMain;
        registry.Load(main);
        m_previousMain = SetMainWindow(main);
        form = new frmReportWriter(AppServices());
        registry.Load(form);
        form->Form_Load();
    }
    void TearDown() override
    {
        SetMainWindow(m_previousMain);
        SetWindowRegistry(m_previousRegistry);
        LoaderFixture::TearDown();
    }
    int Row(const ListViewModel& list, const QString& text) const { return int(Texts(list).indexOf(text)); }
    void SelectReport(const QString& name)
    {
        const int row = Row(form->lstReports, name);
        ASSERT_GE(row, 0);
        form->lstReports.SetSelected(row, true);
        form->lstReports_ItemClick(row);
    }
    void SelectVariants(const QStringList& entries)
    {
        int last = -1;
        for (int i = 0; i < form->lstVariants.Count(); ++i) {
            const bool on = entries.contains(form->lstVariants.Item(i).Text);
            form->lstVariants.SetSelected(i, on);
            if (on)
                last = i;
        }
        form->lstVariants_ItemClick(entries.size() == 1 ? Row(form->lstVariants, entries.first()) : last);
    }
    // A writable copy of the design fixture with one designator's line renamed (`from` and `to`
    // begin with "\n" and keep the line's width).
    QString CopyRenaming(const QString& fixture, const QString& name, const QByteArray& from, const QByteArray& to)
    {
        const QString design = CopyFixture(fixture, name);
        QByteArray bytes = test::ReadBytes(design);
        EXPECT_TRUE(bytes.contains(from)) << from.constData();
        bytes.replace(from, to);
        test::WriteBytes(design, bytes);
        return design;
    }
    // Runs the "TXT" report of the master list, "Sort by Refdes" left off, into `folder`/`file`.
    void RunTxtReport(const QString& folder, const QString& file)
    {
        form->Form_Activate();
        SelectReport(QStringLiteral("TXT"));
        SelectVariants({QStringLiteral("Master List")});
        form->chkAutonaming = false;
        form->txbSaveFolder = folder;
        form->txtOutputFile = file;
        ASSERT_FALSE(form->chkRefdesSort);
        form->cmdRunnew_Click();
    }
    // The schematic with the design fields Project KV-7 and Rev C2 and the variants PROTO and LITE.
    void OpenLogicDesign()
    {
        Pref("AVAttrName", QStringLiteral("Variants"));
        Pref("VarSubstAttr", QStringLiteral("Subst"));
        Pref("VarAttrFieldPrefix", QStringLiteral("VAR"));
        Pref("VarDisplayParttype", QStringLiteral("VT"));
        Pref("ProjectNameField", QStringLiteral("Project"));
        Pref("RevField", QStringLiteral("Rev"));
        Open(PadsApp::Logic, CopyFixture(QStringLiteral("pads/logic-loader.txt"), QStringLiteral("ctrl.sch")));
    }

    WindowRegistry registry;
    WriterMain* main = nullptr;
    frmReportWriter* form = nullptr;
    test::ScriptedDesktop desktop;

private:
    WindowRegistry* m_previousRegistry = nullptr;
    MainWindowApi* m_previousMain = nullptr;
};

}  // namespace korvane::test
