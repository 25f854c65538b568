/*
 * Swaps the process-wide window registry, openers, file dialogs and main window for objects owned
 * by the fixture before a test, and puts the former ones back after it. A test makes the window
 * with MakeForm, then feeds it a workbook through Preview, or through Loaded when the rows should
 * also be ready to run. StartLogic is called as well when the test reads or writes the PADS
 * library files. Attr reads the back end directly, so a check does not depend on what the window
 * shows.
 */
#pragma once
// The library update window on a back end with the main-table index column PartNo and one part
// type (R10K, key K1, "Value" 10k and "OnlyAttr" x as attribute rows), the simulated PADS session,
// the window registry and scripted boxes and dialogs: each test makes the window, previews and loads
// its workbooks.

#include "conversions/library_update/frmIndexSelector.h"
#include "conversions/library_update/frmUpdateLib.h"

#include "../excel_library/SheetPackages.h"
#include "common/MainWindowApi.h"
#include "common/RunState.h"
#include "common/WindowOpeners.h"
#include "database/SqlHelpers.h"
#include "pads/sim/SimLibraryStore.h"
#include "support/Paths.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedUiServices.h"
#include "support/SimSessionFixture.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"

#include <QDir>

namespace korvane::test {

// Both bases are needed: the registry loads it as a Form, and SetMainWindow takes it as the
// MainWindowApi.
class UpdateMain : public Form, public MainWindowApi {
public:
    UpdateMain() : Form(QStringLiteral("Main")) {}
    void cmdExit_Click() override {}
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    // The pointer comes by reference, so the caller's own copy is null on return. A null one skips
    // the unload but is still counted.
    void Unref(QPointer<Form>& frm) override
    {
        ++unrefs;
        if (frm)
            Windows().Unload(frm);
        frm.clear();
    }
    int unrefs = 0;
};

class UpdateLibFixture : public SimSessionFixture {
protected:
    test::TempBackend backend;
    test::ScriptedMessageBox boxes;
    test::ScriptedFileDialogs dialogs;
    test::ScriptedDesktop desktop;
    WindowRegistry registry;
    WindowOpeners openers;
    UpdateMain* main = nullptr;
    // A plain pointer that an unload does not clear: a test that unloads the window itself sets it
    // to null, or TearDown would call IsLoaded through it.
    frmUpdateLib* form = nullptr;
    // Null until the opener registered in SetUp has run, then the picker opened last.
    frmIndexSelector* selector = nullptr;

    void SetUp() override
    {
        SimSessionFixture::SetUp();
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        m_previousRegistry = SetWindowRegistry(&registry);
        m_previousOpeners = AppServices().openers;
        AppServices().openers = &openers;
        m_previousDialogs = AppServices().fileDialogs;
        AppServices().fileDialogs = &dialogs;
        main = new UpdateMain;
        registry.Load(main);
        m_previousMain = SetMainWindow(main);
        // The run state outlives a test and TearDown does not restore it, so the values the window
        // depends on are set afresh here.
        CurrentRun().strExcelSourceWorkbook.clear();
        CurrentRun().strLibExtension = QStringLiteral("9");
        // Keeps the picker it makes, so that a test can select in it and close it.
        openers.Set(QStringLiteral("frmIndexSelector"), [this] {
            selector = new frmIndexSelector(AppServices());
            registry.Load(selector);
            return static_cast<Form*>(selector);
        });
        // The gate and attribute rows hang on QX_ID 1, the id Attr asks for. PartNo ignores letter
        // case, so a key k1 finds K1. OnlyAttr is an attribute row without a main-table column,
        // for tests of an index attribute the table lacks.
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "ALTER TABLE Parttypes ADD COLUMN PartNo TEXT COLLATE NOCASE;\n"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, \"QX_LIBRARY NAME\", QX_TimeStamp, QX_ELECTFIELD, PartNo)"
            " VALUES (1, 'R10K', 'R0603', 'RES', 'common', '2020-01-02T03:04:05', '0 1 0 0 0', 'K1');\n"
            "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (1, 'GATE 0 2 0');\n"
            "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (1, '1 0 U A');\n"
            "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (1, '2 0 U B');\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Value', '10k');\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'OnlyAttr', 'x');\n")));
    }
    void TearDown() override
    {
        // Walks a copy of the list, because unloading changes the registry. The update window is
        // left for last, after the windows opened from it.
        for (Form* f : QList<Form*>(registry.Forms()))
            if (f != main && f->IsLoaded() && f->Name() != QStringLiteral("frmUpdateLib"))
                registry.Unload(f);
        if (form && form->IsLoaded())
            registry.Unload(form);
        // Goes back before the fixture's members are destroyed, since the services hold plain
        // pointers to them.
        SetMainWindow(m_previousMain);
        AppServices().openers = m_previousOpeners;
        AppServices().fileDialogs = m_previousDialogs;
        SetWindowRegistry(m_previousRegistry);
        SimSessionFixture::TearDown();
    }
    void MakeForm(Form* caller = nullptr)
    {
        form = new frmUpdateLib(AppServices());
        registry.Load(form);
        // Without a caller the main window takes that part. Activation is called by hand, and it
        // is what reads the stored settings.
        form->frmCaller = caller ? caller : main;
        form->Form_Activate();
    }
    QString Book(const QList<QStringList>& rows)
    {
        // The counter is raised first, giving sheet1.xlsx, sheet2.xlsx and so on, so a later book
        // never overwrites one already previewed.
        const QString file = path(QStringLiteral("sheet%1.xlsx").arg(++m_books));
        EXPECT_TRUE(test::WriteSheetPackage(file, {{QStringLiteral("S"), rows}}));
        return file;
    }
    void Preview(const QString& book)
    {
        // The answer has to be queued before the click that opens the dialog.
        dialogs.ExpectOpen({book});
        form->cmdPreview_Click();
    }
    // A workbook previewed, its index column PartNo picked in row 1 and the index attribute set.
    void Loaded(const QList<QStringList>& rows)
    {
        Preview(Book(rows));
        form->vbG_CellClick(1, 1);
        // Hands over the attribute as a pick would, without opening the picker.
        form->RetVal({QStringLiteral("PartNo")});
        form->cmdLoad_Click();
    }
    void StartLogic()
    {
        PadsStartOptions options;
        options.Version = QStringLiteral("9.5");
        options.ProgramFolder = path(QStringLiteral("pads"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        const QString libs = path(QStringLiteral("libs"));
        QDir().mkpath(libs);
        // The export must be on disk before the conversion, which makes the library files from it,
        // among them the common.pt9 that tests compare.
        test::WriteBytes(libs + QStringLiteral("/common.p"), test::ReadBytes(test::FixturePath(QStringLiteral("browser/common.p"))));
        ASSERT_TRUE(WriteLibraryFilesFromExports(libs, QStringLiteral("common"), QStringLiteral("9")).status.ok);
        ASSERT_TRUE(AddLibraryRow(options.ProgramFolder + QStringLiteral("/powerlogic.ini"), QStringLiteral("common"), libs).ok);
    }
    QString Attr(const QString& name)
    {
        return QueryScalar(backend.Db(), QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = 1 AND AttributeName = :n"),
                           {{QStringLiteral(":n"), name}})
            .toString();
    }

private:
    int m_books = 0;
    // What SetUp found in place, held only to be put back.
    WindowRegistry* m_previousRegistry = nullptr;
    WindowOpeners* m_previousOpeners = nullptr;
    IFileDialogs* m_previousDialogs = nullptr;
    MainWindowApi* m_previousMain = nullptr;
};

} // namespace korvane::test
