/*
 * Lets tests drive the conversion window as a user would, with libraries on disk, a simulated
 * session and scripted answers in place of boxes and dialogs. SetUp puts the fixture's own
 * registry, openers, dialogs and main window into the application-wide slots, and TearDown puts
 * the previous ones back. Between the two, a test starts the session, makes the window and selects
 * a library, in that order, before it clicks anything. The path of an exported workbook travels
 * through the shared run state, not through the window. A derived fixture does these steps in its
 * own SetUp and hands the window a converted file to load.
 */
#pragma once
// The library-Excel conversion window on the simulated PADS session: the libraries "common" (the
// three part types of conversions/three-parttypes.p, with a decal, CAE decal and line) and "other"
// (the part types only), an empty back end, the window registry and scripted boxes and dialogs.

#include "conversions/excel_library/frmLibraryExcelConversion.h"

#include "common/MainWindowApi.h"
#include "common/RunState.h"
#include "common/TextFiles.h"
#include "common/WindowOpeners.h"
#include "pads/sim/SimLibraryStore.h"
#include "support/Paths.h"
#include "support/ScriptedDesktop.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedUiServices.h"
#include "support/SimSessionFixture.h"
#include "support/TempBackend.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QMap>

namespace korvane::test {

// Every file of a folder (the libraries' folder) with its bytes.
inline QMap<QString, QByteArray> FolderBytes(const QString& folder)
{
    QMap<QString, QByteArray> bytes;
    // Only the folder itself is read, not its subfolders. The map is keyed by file name, so two
    // snapshots are equal exactly when the same files hold the same bytes.
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files))
        bytes.insert(file.fileName(), ReadBytes(file.filePath()));
    return bytes;
}

// It is a Form, so the registry can load it, and a MainWindowApi, so it can be set as the main
// window. The overrides do nothing: calls from the windows under test end here without effect.
class ConversionMain : public Form, public MainWindowApi {
public:
    ConversionMain() : Form(QStringLiteral("Main")) {}
    void cmdExit_Click() override {}
    void UpdDBstatus(const QString&) override {}
    void UpdPADSstatus() override {}
    void UpdateFilelist() override {}
    void Unref(QPointer<Form>&) override {}
};

class LibraryExcelConversionTest : public SimSessionFixture {
protected:
    test::TempBackend backend;
    test::ScriptedMessageBox boxes;
    test::ScriptedFileDialogs dialogs;
    test::ScriptedDesktop desktop;
    WindowRegistry registry;
    WindowOpeners openers;
    ConversionMain* main = nullptr;
    // Null until MakeForm has run; TearDown depends on that for tests that never make the window.
    frmLibraryExcelConversion* form = nullptr;
    QString programFolder;
    QString libs;
    QString designs;
    // A known moment for the tests to use; SetUp does not set the clock to it.
    const QDateTime moment{QDate(2026, 7, 8), QTime(9, 10, 11)};

    void SetUp() override
    {
        // The base comes first, because the session used by the helpers below is inherited from
        // it.
        SimSessionFixture::SetUp();
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        // From here each application-wide pointer is pointed at a member of this object and its
        // former value is kept. The members end with the test, so the former values must be back
        // before then.
        m_previousRegistry = SetWindowRegistry(&registry);
        m_previousOpeners = AppServices().openers;
        AppServices().openers = &openers;
        m_previousDialogs = AppServices().fileDialogs;
        AppServices().fileDialogs = &dialogs;
        main = new ConversionMain;
        registry.Load(main);
        m_previousMain = SetMainWindow(main);
        // The run state outlives a single test. Its fields are reset here so that a workbook path
        // or a flag left by an earlier test cannot steer this one.
        CurrentRun().strExcelSourceWorkbook.clear();
        CurrentRun().blnLogicActive = false;
        CurrentRun().blnReturnedToMain = false;
        CurrentRun().strLibExtension = QStringLiteral("9");

        programFolder = path(QStringLiteral("pads"));
        libs = path(QStringLiteral("libs"));
        designs = path(QStringLiteral("designs"));
        QDir().mkpath(libs);
        QDir().mkpath(designs);
        // "common" holds the three part types of the fixture and one decal, CAE decal and line
        // each; "other" only the part types.
        for (const QString& name : {QStringLiteral("common"), QStringLiteral("other")}) {
            test::WriteBytes(libs + QLatin1Char('/') + name + QStringLiteral(".p"),
                             test::ReadBytes(test::FixturePath(QStringLiteral("conversions/three-parttypes.p"))));
        }
        // Copies tiny.d, tiny.c and tiny.l to common.d, common.c and common.l, beside the common.p
        // written above.
        for (const QString& ext : {QStringLiteral("d"), QStringLiteral("c"), QStringLiteral("l")})
            test::WriteBytes(libs + QStringLiteral("/common.") + ext,
                             test::ReadBytes(test::FixturePath(QStringLiteral("pads/lib/tiny.") + ext)));
        // Comes after the copies, since the library files are made from those exports. The "9" is
        // the extension set in the run state above.
        ASSERT_TRUE(WriteLibraryFilesFromExports(libs, QStringLiteral("common"), QStringLiteral("9")).status.ok);
        ASSERT_TRUE(WriteLibraryFilesFromExports(libs, QStringLiteral("other"), QStringLiteral("9")).status.ok);
    }
    void TearDown() override
    {
        // The window goes first, while the registry, dialogs and main window it was made with are
        // still in place. A test may already have unloaded it itself.
        if (form && form->IsLoaded())
            registry.Unload(form);
        SetMainWindow(m_previousMain);
        AppServices().openers = m_previousOpeners;
        AppServices().fileDialogs = m_previousDialogs;
        SetWindowRegistry(m_previousRegistry);
        SimSessionFixture::TearDown();
    }

    // PADS Logic running with "common" and "other" listed, a SYN row and LibDir.
    void StartLogic()
    {
        PadsStartOptions options;
        options.Version = QStringLiteral("9.5");
        options.ProgramFolder = programFolder;
        options.FileFolder = designs;
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        WriteIni(programFolder + QStringLiteral("/powerlogic.ini"));
    }
    // Adds both library rows through the API and then edits the text of the file, because the
    // remaining entries must stand at particular places in it.
    void WriteIni(const QString& ini)
    {
        ASSERT_TRUE(AddLibraryRow(ini, QStringLiteral("common"), libs).ok);
        ASSERT_TRUE(AddLibraryRow(ini, QStringLiteral("other"), libs).ok);
        QStringList lines = ReadTextFileToArray(ini);
        const qsizetype options = lines.indexOf(QStringLiteral("[Options]"));
        lines.insert(options < 0 ? lines.size() : options, QStringLiteral("SYN=1"));
        if (lines.value(0) != QStringLiteral("[General]"))
            lines.prepend(QStringLiteral("[General]"));
        lines.insert(1, QStringLiteral("LibDir=") + libs + QLatin1Char('\\'));
        ASSERT_TRUE(WriteArrayToFile(lines, ini));
    }
    void MakeForm()
    {
        // A copy of the services as they are now, so MakeForm must follow SetUp for the window to
        // get the scripted dialogs and openers.
        Services services = AppServices();
        form = new frmLibraryExcelConversion(services);
        registry.Load(form);
        // The window's events are called by hand, and the caller is set before Form_Activate runs.
        form->Form_Load();
        form->frmCaller = main;
        form->Form_Activate();
    }
    void Select(const QString& library)
    {
        // Selects the row whose text equals the name and deselects the others; a name that is not
        // listed leaves nothing selected. The click handler runs once, after the whole selection
        // is set.
        for (int r = 0; r < form->lstPcbLibListV.Count(); ++r)
            form->lstPcbLibListV.SetSelected(r, form->lstPcbLibListV.Item(r).Text == library);
        form->lstPcbLibListV_Click();
    }
    // The back end holds the three part types of the fixture as the library has them.
    void StoreLibraryInBackend()
    {
        // The IDs 1 to 3 are written out because the attribute rows refer to them, so the back end
        // must not hold these IDs already.
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily) VALUES (1, 'NOGATE', 'NOGATE_DEC', 'UND');\n"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily) VALUES (2, 'PINS', 'QFP8:QFP8-W', 'UND');\n"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily) VALUES (3, 'MULTI', 'SO8', 'TTL');\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Value', 'none');\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (2, 'Part__No', 'PN-001');\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (2, 'Value', '10k');\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (3, 'Value', 'MULTI');\n")));
    }
    // "To Excel" of "common": the workbook it saved.
    QString ExportCommon()
    {
        Select(QStringLiteral("common"));
        // Both expectations are queued before the click, as the box and the opening of the
        // workbook happen during it. The window must have been made first.
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Done. Note that reserved titles are marked RED"));
        desktop.Expect(QStringLiteral(".xlsx"));
        form->cmdConvertToExcel_Click();
        return CurrentRun().strExcelSourceWorkbook;
    }
    QStringList PartTypeNames(const QString& library)
    {
        QStringList names;
        const auto lib = session.Logic()->Libraries()->Item(library);
        // An unknown library gives an empty list, the same result as a library without part types.
        if (!lib)
            return names;
        const auto items = lib->GetLibraryItems(PadsLibraryItemKind::PartTypes, QString());
        // The library collection counts from 1. A null collection ends the loop before its first
        // pass.
        for (int i = 1; items && i <= items->Count(); ++i)
            names << items->Item(i)->Name();
        return names;
    }

private:
    // The former application-wide values, held from SetUp to TearDown.
    WindowRegistry* m_previousRegistry = nullptr;
    WindowOpeners* m_previousOpeners = nullptr;
    IFileDialogs* m_previousDialogs = nullptr;
    MainWindowApi* m_previousMain = nullptr;
};

// "Load to library" from "common" with a converted file of one new part type, NEWPART.
class LoadToLibraryTest : public LibraryExcelConversionTest {
protected:
    QString pFile;
    void SetUp() override
    {
        LibraryExcelConversionTest::SetUp();
        StartLogic();
        MakeForm();
        Select(QStringLiteral("common"));
        // A converted file holding one new part type.
        pFile = path(QStringLiteral("new.p"));
        // The first number after UND is 1, for the single attribute line "Value" that follows the
        // time stamp.
        ASSERT_TRUE(WriteArrayToFile({QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QString(),
                                      QStringLiteral("NEWPART SO8 I UND 1 0 0 0 0"),
                                      QStringLiteral("TIMESTAMP 2026.01.01.00.00.00"), QStringLiteral("\"Value\" new"),
                                      QString(), QStringLiteral("*END*")},
                                     pFile));
        // Set directly, so the tests begin at the load step without converting a workbook first.
        form->partTypeFile = pFile;
    }
};

} // namespace korvane::test
