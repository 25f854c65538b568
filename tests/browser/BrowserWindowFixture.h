#pragma once
// The part browser window in a test: a back end of four part types (two families, decal lists
// "", "SO8" and "SO8:DIP8", a datasheet attribute), the scripted services with a recording clock,
// a window registry with a main window, and the browser loaded the way its opener loads it.
// Openers of the part editor, the pick list and find by any attribute make the real windows
// without views.

#include "browser/frmDataSheets.h"
#include "browser/frmFindByAnyAttribute.h"
#include "browser/frmPartEditor.h"
#include "browser/frmPartFinder.h"
#include "browser/frmPickuplist.h"
#include "common/MainWindowApi.h"
#include "common/RegistrySettings.h"
#include "common/Services.h"
#include "common/WindowOpeners.h"
#include "common/WindowRegistry.h"
#include "support/RecordingClock.h"
#include "support/ScriptedServices.h"
#include "support/TempBackend.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace korvane::test {

// The main window as the browser's menus reach it.
class FakeMain : public Form, public MainWindowApi {
public:
    FakeMain() : Form(QStringLiteral("Main")) {}
    void cmdExit_Click() override {}
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
};

class BrowserWindowFixture : public ::testing::Test {
protected:
    TempBackend backend;
    ScriptedServices services;
    RecordingClock clock;
    WindowRegistry registry;
    WindowOpeners openers;
    std::unique_ptr<ScopedServices> scoped;
    FakeMain* main = nullptr;
    frmPartFinder* browser = nullptr;
    WindowRegistry* m_previousRegistry = nullptr;
    MainWindowApi* m_previousMain = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_LogicFamily, QX_DECAL, \"QX_LIBRARY NAME\") VALUES"
            " (1, 'RES-10K', 'RES', 'SO8:DIP8', 'common'), (2, 'RES-22K', 'RES', 'SO8', 'common'),"
            " (3, '74HC00', 'TTL', '', 'common'), (4, 'CONN2', 'CON', 'HDR2', 'common');"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES"
            " (1, 'Datasheet', 'https://example.com/res.pdf'), (2, 'Datasheet', 'https://example.com/a.pdf;https://example.com/b.pdf'),"
            " (4, 'Datasheet', '');"
            "INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, \"Order\") VALUES"
            " ('default', 'Parttypes', 'Parttype', 0), ('default', 'Parttypes', 'Decal', 1), ('default', 'Parttypes', 'LogicFamily', 2);"
            "INSERT INTO QX_Preferences (Setting, Value) VALUES ('UrlAttributeName', 'Datasheet');")));
        for (const char* key : {"PartFinderSize", "MinimizeOnAdd", "ShowProjects"})
            SaveRegSetting(QLatin1String(key), QString());
        Services bundle = services.Bundle();
        bundle.openers = &openers;
        scoped = std::make_unique<ScopedServices>(bundle);
        m_previousRegistry = SetWindowRegistry(&registry);
        main = new FakeMain;
        registry.Load(main);
        m_previousMain = SetMainWindow(main);
        services.boxes.AnswerAll(MsgAnswer::OK);
        services.desktop.AnswerAll();
        SetWindowOpener(QStringLiteral("frmPartEditor"), [] {
            auto* editor = new frmPartEditor(AppServices());
            Windows().Load(editor);
            editor->Form_Load();
            return static_cast<Form*>(editor);
        });
        SetWindowOpener(QStringLiteral("frmDataSheets"), [] {
            return Windows().Load(new frmDataSheets(AppServices()));
        });
        SetWindowOpener(QStringLiteral("frmPickuplist"), [] {
            auto* pick = new frmPickuplist(AppServices());
            Windows().Load(pick);
            pick->Form_Load();
            return static_cast<Form*>(pick);
        });
        SetWindowOpener(QStringLiteral("frmPartFinder"), [] {
            auto* form = new frmPartFinder(AppServices());
            Windows().Load(form);
            form->Form_Load();
            return static_cast<Form*>(form);
        });
        SetWindowOpener(QStringLiteral("frmFindByAnyAttribute"), [] {
            auto* form = new frmFindByAnyAttribute(AppServices());
            Windows().Load(form);
            form->Form_Load();
            return static_cast<Form*>(form);
        });
    }
    void TearDown() override
    {
        SetMainWindow(m_previousMain);
        SetWindowRegistry(m_previousRegistry);
        scoped.reset();
        QCoreApplication::processEvents();
    }
    // Loads and shows the browser as its opener does, and lets its activation run.
    void OpenBrowser(bool noEnd = true)
    {
        browser = dynamic_cast<frmPartFinder*>(LoadWindow(QStringLiteral("frmPartFinder")));
        ASSERT_NE(browser, nullptr);
        browser->frmCaller = main;
        browser->blnNoEnd = noEnd;
        browser->Show();
        QCoreApplication::processEvents();
    }
    int RowOf(const QString& partType) const
    {
        for (int r = 0; r < browser->DG.Rows(); ++r)
            if (browser->DG.Text(r, browser->lngPtypeColID) == partType)
                return r;
        return -1;
    }
    // The user moves to a cell of the grid.
    void Select(const QString& partType, const QString& column = QStringLiteral("Parttype"))
    {
        browser->DG.SetCurrentCell(RowOf(partType), static_cast<int>(browser->strColNames.indexOf(column)));
        browser->DG_RowColChange();
    }
};

} // namespace korvane::test
