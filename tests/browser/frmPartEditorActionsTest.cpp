// The part editor's actions that leave its entry list: saving into the PADS library, adding a part
// to the open Logic design, the datasheet, the projects that use the part, and the inventory.

#include "BrowserPrefsFixture.h"
#include "EditorFixture.h"

#include "browser/AssociatedProjectsApi.h"
#include "common/Folders.h"
#include "common/Services.h"
#include "common/TextFiles.h"
#include "common/WindowOpeners.h"
#include "database/Backend.h"
#include "database/Preferences.h"
#include "database/WriteLocks.h"
#include "library/formats/BackEndOnly.h"
#include "library/formats/LibraryTimeStamps.h"
#include "pads/sim/PadsSession.h"
#include "pads/sim/SimLibraryStore.h"
#include "support/CommandSteps.h"
#include "support/Paths.h"
#include "support/OtherProgramWrite.h"
#include "support/PadsImportHook.h"
#include "support/ScriptedWaitNotice.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <functional>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

using namespace korvane;

namespace {
using test::ReadBytes;
using test::WriteBytes;

// The where-used window as the editor drives it: records the calls in their order.
class FakeAssociatedProjects : public Form, public AssociatedProjectsApi {
public:
    explicit FakeAssociatedProjects(QStringList& calls) : Form(QStringLiteral("frmAssociatedProjects")), m_calls(calls)
    {
        QObject::connect(this, &Form::focusRequested, [this] { m_calls << QStringLiteral("focus"); });
        QObject::connect(this, &Form::shown, [this] { m_calls << QStringLiteral("show"); });
    }
    void SetTxbPart(const QString& text) override { m_calls << QStringLiteral("txbPart=") + text; }
    void ShowAssocProjects(const QString& partType) override { m_calls << QStringLiteral("ShowAssocProjects ") + partType; }

private:
    QStringList& m_calls;
};

class PartEditorActions : public test::EditorBackend {
protected:
    QTemporaryDir dir;
    PadsSession session;
    WindowOpeners openers;
    std::unique_ptr<ScopedServices> scoped;

    void SetUp() override
    {
        ResetSession();
        EditorBackend::SetUp();
        Services bundle = services.Bundle();
        bundle.openers = &openers;
        scoped = std::make_unique<ScopedServices>(bundle);
        services.boxes.AnswerAll(MsgAnswer::OK);
    }
    void TearDown() override
    {
        scoped.reset();
        EditorBackend::TearDown();
        ResetSession();
    }
    void ResetSession()
    {
        QFile::remove(PadsSession::DefaultSessionFile());
        QFile::remove(MacroLogFile());
        QDir(UserDataFolder() + QStringLiteral("/pads")).removeRecursively();
    }
    static QString MacroLogFile()
    {
        return QFileInfo(PadsSession::DefaultSessionFile()).absolutePath() + QStringLiteral("/padsmacro.log");
    }
    // PADS Logic running with the library "LibA" holding R10K, and a design of one sheet open.
    void StartLogic()
    {
        PadsStartOptions options;
        options.Version = QStringLiteral("9.5");
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        const QString libs = dir.filePath(QStringLiteral("libs"));
        QDir().mkpath(libs);
        WriteBytes(libs + QStringLiteral("/LibA.p"), ReadBytes(test::FixturePath(QStringLiteral("browser/common.p"))));
        ASSERT_TRUE(WriteLibraryFilesFromExports(libs, QStringLiteral("LibA"), QStringLiteral("9")).status.ok);
        ASSERT_TRUE(AddLibraryRow(options.ProgramFolder + QStringLiteral("/powerlogic.ini"), QStringLiteral("LibA"), libs).ok);
        const QString design = dir.filePath(QStringLiteral("amp.sch"));
        ASSERT_TRUE(QFile::copy(test::FixturePath(QStringLiteral("pads/logic-design.txt")), design));
        QFile::setPermissions(design, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(session.Logic()->OpenDocument(design).ok);
        services.pads.logic = test::PadsAppInfo{QString(), design};
        // R10K of LibA as a header and one gate of two pins can write it.
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "UPDATE Parttypes SET QX_ELECTFIELD = '3 1 0 0 0' WHERE QX_ID = 1;\n"
            "DELETE FROM QX_Parttypes_SigPins; DELETE FROM QX_Parttypes_Unusedpins; DELETE FROM QX_Parttypes_AlphaPins;\n")));
    }
    QString Maker() const { return Text(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = 1 AND AttributeName = 'Maker'")); }
    void EditMaker(const QString& value)
    {
        editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
        editor->txbAttrNm = QStringLiteral("Maker");
        editor->txbAttrVal = value;
    }
};

TEST_F(PartEditorActions, SavePtToPadsWithoutLogicSavesNothing)
{
    EditMaker(QStringLiteral("Other"));
    // Enter in the value box runs it while the button is enabled.
    ASSERT_TRUE(editor->txbAttrVal_EnterDown());
    editor->cmdSavetoPADS_Click();
    ASSERT_EQ(services.boxes.Shown().size(), 1);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("No Logic active?"));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("No Logic..."));
    EXPECT_EQ(Maker(), QStringLiteral("Acme"));
}

// Save PT to PADS with nothing to write says so and saves nothing: an editor that shows no part type
// (a name without a row), and a part type in no library whose empty "Library" entry is in the boxes
// (named as in no library, not as a library '---' PADS lacks).
TEST_F(PartEditorActions, SavePtToPadsWithNoPartTypeOrNoLibrarySaysSoAndSavesNothing)
{
    StartLogic();
    const QString file = dir.filePath(QStringLiteral("libs/LibA.pt9"));
    const QByteArray before = ReadBytes(file);
    editor->ShowAttrs(QStringLiteral("NOSUCH"), false, QString());
    ASSERT_EQ(editor->lngPtypeID, 0);
    editor->cmdSavetoPADS_Click();
    ASSERT_EQ(services.boxes.Shown().size(), 1);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("The Part Editor shows no part type: there is nothing to save to PADS."));

    ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET `QX_LIBRARY NAME` = NULL WHERE QX_ID = 1")));
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    ASSERT_GT(RowOf(QStringLiteral("Library")), 0);
    editor->lstAttrs_Click(RowOf(QStringLiteral("Library")));
    EXPECT_EQ(editor->txbAttrVal, QString());
    editor->cmdSavetoPADS_Click();
    ASSERT_EQ(services.boxes.Shown().size(), 2);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("The part type 'R10K' is in no library, so it cannot be written to a "
                                                         "PADS library. Nothing was saved."));
    EXPECT_EQ(Text(QStringLiteral("SELECT coalesce(`QX_LIBRARY NAME`, 'Null') FROM Parttypes WHERE QX_ID = 1")),
              QStringLiteral("Null"));
    EXPECT_EQ(ReadBytes(file), before);
}

TEST_F(PartEditorActions, SavePtToPadsSavesTheEntryAndWritesTheLibrary)
{
    StartLogic();
    browser->Show();
    EditMaker(QStringLiteral("Other"));
    editor->cmdSavetoPADS_Click();
    EXPECT_EQ(Maker(), QStringLiteral("Other"));
    EXPECT_EQ(browser->refreshed, 1);
    ASSERT_EQ(services.boxes.Shown().size(), 1);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Saved to PADS library using Logic."));
    const auto items = session.Logic()->Libraries()->Item(QStringLiteral("LibA"))->GetLibraryItems(
        PadsLibraryItemKind::PartTypes, QStringLiteral("R10K"));
    ASSERT_EQ(items->Count(), 1);
    EXPECT_TRUE(items->Item(1)->Lines().join(QLatin1Char('\n')).contains(QStringLiteral("\"Maker\" Other")));
    EXPECT_EQ(DateToDbText(items->Item(1)->TimeStamp()), Text(QStringLiteral("SELECT QX_TimeStamp FROM Parttypes WHERE QX_ID = 1")));

    // "Don't refresh Part Browser" ticked: no message.
    editor->chkNoRefresh_Click(true);
    editor->cmdSavetoPADS_Click();
    EXPECT_EQ(services.boxes.Shown().size(), 1);
    EXPECT_EQ(MarkOfPartType(1), 0);

    // A plain Save after the write-back marks nothing: the write-back ended with its command.
    EditMaker(QStringLiteral("Third"));
    editor->cmdSave_Click();
    EXPECT_EQ(Maker(), QStringLiteral("Third"));
    EXPECT_EQ(MarkOfPartType(1), 0);
}

// An entry picked in the list and not typed into is stored as it was by Save and Save PT to PADS: a
// Parttypes column holding an attribute with an empty value stays that attribute (it became "---",
// no attribute, and left the part type's PADS library), a column without the attribute stays
// without it, and the end of the run asks about nothing.
TEST_F(PartEditorActions, AnEntryPickedAndNotTypedIntoIsStoredAsItWas)
{
    StartLogic();
    ASSERT_TRUE(backend.ExecScript(QStringLiteral("UPDATE Parttypes SET Tolerance = '', Value__1 = NULL WHERE QX_ID = 1;")));
    const QString columns = QStringLiteral("SELECT coalesce(Tolerance, 'Null') || '|' || coalesce(Value__1, 'Null') "
                                           "FROM Parttypes WHERE QX_ID = 1");
    const QString stored = Text(columns);
    const auto written = [this] {
        const auto items = session.Logic()->Libraries()->Item(QStringLiteral("LibA"))->GetLibraryItems(
            PadsLibraryItemKind::PartTypes, QStringLiteral("R10K"));
        QStringList lines = items->Count() == 1 ? items->Item(1)->Lines() : QStringList();
        lines.removeIf([](const QString& line) { return line.startsWith(QLatin1String("TIMESTAMP ")); });
        return lines;
    };
    // The part type as stored, written with no entry picked.
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->txbAttrNm.clear();
    editor->cmdSavetoPADS_Click();
    const QStringList library = written();
    ASSERT_TRUE(library.contains(QStringLiteral("\"Tolerance\" "))) << library.join(u'\n').toStdString();
    for (const char* entry : {"Tolerance", "Value__1", "Maker", "Power"}) {
        for (const bool toPads : {false, true}) {
            SCOPED_TRACE(std::string(entry) + (toPads ? " Save PT to PADS" : " Save"));
            editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
            ASSERT_GT(RowOf(QLatin1String(entry)), 0);
            editor->lstAttrs_Click(RowOf(QLatin1String(entry)));
            EXPECT_EQ(editor->UnsavedEdits(), QString());
            const int boxes = services.boxes.Count();
            toPads ? editor->cmdSavetoPADS_Click() : editor->cmdSave_Click();
            EXPECT_EQ(Text(columns), stored);
            EXPECT_EQ(Text(QStringLiteral("SELECT coalesce(AttributeValue, 'Null') FROM QX_Attributes WHERE ID_Parttype = 1 "
                                          "AND AttributeName = 'Power'")),
                      QStringLiteral("Null"));
            EXPECT_EQ(Maker(), QStringLiteral("Acme"));
            EXPECT_EQ(written(), library);
            EXPECT_EQ(services.boxes.Count(), boxes + (toPads ? 1 : 0));
        }
    }
}

// A library PADS does not list is named before the entry is saved, and nothing is saved. A library
// file PADS refuses once the back end took the entry, whichever saver took it (a column of
// Parttypes, an attribute row, an attribute of a side table): the commit of the entry marks the part
// type (seen where the browser refreshes, between the commit and the write), the boxes name the part
// type the back end alone holds so, the library keeps its file, and the part type stays marked.
TEST_F(PartEditorActions, AFailedLibraryWriteIsReported)
{
    StartLogic();
    ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET `QX_LIBRARY NAME` = 'LibZ' WHERE QX_ID = 1")));
    EditMaker(QStringLiteral("Other"));
    editor->cmdSavetoPADS_Click();
    EXPECT_EQ(Maker(), QStringLiteral("Acme")) << "nothing is saved";
    ASSERT_EQ(services.boxes.Shown().size(), 1);
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("The PADS library 'LibZ' is not found in PADS Logic. Nothing was saved."));
    EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Fail..."));

    ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET `QX_LIBRARY NAME` = 'LibA' WHERE QX_ID = 1")));
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO tblAttrList (aID, AttrNm, tblNm) VALUES (1, 'Voltage', 'tbl_Voltage');\n"
        "CREATE TABLE tbl_Voltage (lID INTEGER PRIMARY KEY AUTOINCREMENT, aID INTEGER NOT NULL, ptID INTEGER NOT NULL,"
        " AttrVal TEXT);\n"
        "INSERT INTO tbl_Voltage (aID, ptID, AttrVal) VALUES (1, 1, '50V');\n")));
    const QString file = dir.filePath(QStringLiteral("libs/LibA.pt9"));
    const QByteArray before = ReadBytes(file);
    browser->Show();
    const struct {
        const char* saver;
        const char* entry;
        const char* value;
        const char* stored;  // the statement that reads the value stored
    } cases[] = {
        {"a column of Parttypes", "Tolerance", "7%", "SELECT Tolerance FROM Parttypes WHERE QX_ID = 1"},
        {"an attribute row", "Maker", "Other",
         "SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = 1 AND AttributeName = 'Maker'"},
        {"an attribute of a side table", "Voltage", "25V", "SELECT AttrVal FROM tbl_Voltage WHERE ptID = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saver);
        ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM QX_Parttypes_BackEndOnly")));
        ASSERT_TRUE(SaveLibTimeStamp(QStringLiteral("LibA"), GetFileDateFso(file), kLibKindPartTypes));
        bool markedByTheCommit = false;
        browser->onRefresh = [&] {
            markedByTheCommit = MarkOfPartType(1) != 0;
            QFile::setPermissions(file, QFileDevice::ReadOwner);
        };
        editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
        editor->txbAttrNm = QString::fromLatin1(c.entry);
        editor->txbAttrVal = QString::fromLatin1(c.value);
        const int shown = services.boxes.Count();
        editor->cmdSavetoPADS_Click();
        browser->onRefresh = {};
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_TRUE(markedByTheCommit) << "the commit of the entry marks the part type";
        EXPECT_EQ(Text(QString::fromLatin1(c.stored)), QString::fromLatin1(c.value)) << "the entry is saved first";
        EXPECT_EQ(ReadBytes(file), before);
        ASSERT_EQ(services.boxes.Count(), shown + 2);
        EXPECT_EQ(services.boxes.Shown()[shown].text,
                  QStringLiteral("Error 70 Permission denied: ") + file + QStringLiteral(" in function 'SavePtypeToPadsLib'."));
        EXPECT_EQ(services.boxes.Last().text,
                  QStringLiteral("Save to library failed. The part type 'R10K' (library 'LibA') is held in the back end "
                                 "only: PADS may not have taken its values. Save PT to PADS writes it into its library once "
                                 "PADS takes it. Until then Library sync shows that library as changed, and its Update "
                                 "asks before it takes the library's values for it."));
        EXPECT_EQ(services.boxes.Last().title, QStringLiteral("Fail..."));
        EXPECT_EQ(BackEndOnlyPartTypesOf(QStringLiteral("LibA")),
                  QList<BackEndOnlyPartType>({{1, QStringLiteral("R10K"), QStringLiteral("LibA")}}));
    }

    // Save PT to PADS again, once PADS takes it: written, and no longer held in the back end only.
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->txbAttrNm.clear();
    editor->cmdSavetoPADS_Click();
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Saved to PADS library using Logic."));
    EXPECT_NE(ReadBytes(file), before);
    EXPECT_TRUE(BackEndOnlyPartTypesOf(QStringLiteral("LibA")).isEmpty());
}

// Save PT to PADS writes the part type into the library the save leaves it in: the one typed into
// the entry "Library" is checked before anything is saved, and written.
TEST_F(PartEditorActions, SavePtToPadsWritesTheLibraryTheSaveLeaves)
{
    StartLogic();
    const QString libs = dir.filePath(QStringLiteral("libs"));
    WriteBytes(libs + QStringLiteral("/LibB.p"), ReadBytes(test::FixturePath(QStringLiteral("browser/common.p"))));
    ASSERT_TRUE(WriteLibraryFilesFromExports(libs, QStringLiteral("LibB"), QStringLiteral("9")).status.ok);
    ASSERT_TRUE(AddLibraryRow(dir.filePath(QStringLiteral("pads/powerlogic.ini")), QStringLiteral("LibB"), libs).ok);
    const QString fileA = libs + QStringLiteral("/LibA.pt9");
    const QString fileB = libs + QStringLiteral("/LibB.pt9");
    const struct {
        const char* what;
        const char* typed;   // typed into the entry "Library"; null: the entry picked, not typed into
        const char* library; // the part type's library afterwards
        const char* box;
        bool writesA;
        bool writesB;
    } cases[] = {
        {"a library PADS lists", "LibB", "LibB", "Saved to PADS library using Logic.", false, true},
        {"a library PADS does not list", "NOPE", "LibA",
         "The PADS library 'NOPE' is not found in PADS Logic. Nothing was saved.", false, false},
        {"a library PADS lists in another letter case", "libb", "LibA",
         "The PADS library 'libb' is listed in PADS Logic as 'LibB', whose name differs only in letter case. Nothing "
         "was saved.",
         false, false},
        {"the entry unchanged", nullptr, "LibA", "Saved to PADS library using Logic.", true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET `QX_LIBRARY NAME` = 'LibA' WHERE QX_ID = 1")));
        // A part type stamped otherwise than either library's item, so that a write shows.
        ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET QX_TimeStamp = '2001-01-01T00:00:00' WHERE QX_ID = 1")));
        const QByteArray a = ReadBytes(fileA);
        const QByteArray b = ReadBytes(fileB);
        editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
        editor->lstAttrs_Click(RowOf(QStringLiteral("Library")));
        ASSERT_EQ(editor->txbAttrNm, QStringLiteral("Library"));
        if (c.typed)
            editor->txbAttrVal = QString::fromLatin1(c.typed);
        const int shown = services.boxes.Count();
        editor->cmdSavetoPADS_Click();
        ASSERT_EQ(services.boxes.Count(), shown + 1);
        EXPECT_EQ(services.boxes.Last().text, QString::fromLatin1(c.box));
        EXPECT_EQ(Text(QStringLiteral("SELECT `QX_LIBRARY NAME` FROM Parttypes WHERE QX_ID = 1")), QString::fromLatin1(c.library));
        EXPECT_EQ(ReadBytes(fileA) != a, c.writesA);
        EXPECT_EQ(ReadBytes(fileB) != b, c.writesB);
        if (c.writesA || c.writesB) {
            const auto items = session.Logic()->Libraries()->Item(QString::fromLatin1(c.library))->GetLibraryItems(
                PadsLibraryItemKind::PartTypes, QStringLiteral("R10K"));
            ASSERT_EQ(items->Count(), 1);
            EXPECT_EQ(DateToDbText(items->Item(1)->TimeStamp()),
                      Text(QStringLiteral("SELECT QX_TimeStamp FROM Parttypes WHERE QX_ID = 1")));
        } else {
            EXPECT_EQ(Text(QStringLiteral("SELECT QX_TimeStamp FROM Parttypes WHERE QX_ID = 1")),
                      QStringLiteral("2001-01-01T00:00:00"));
        }
        EXPECT_TRUE(BackEndOnlyPartTypesAmong(QList<qint64>{1}).isEmpty());
    }
}

TEST_F(PartEditorActions, AddToLogicPlacesOneSelectedPart)
{
    // No Logic, or no part type: nothing happens.
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->cmdAddToLogic_Click();
    StartLogic();
    editor->strSelP.clear();
    editor->cmdAddToLogic_Click();
    EXPECT_FALSE(QFileInfo::exists(MacroLogFile()));
    const int before = session.Logic()->ActiveDocument()->Components()->Count();

    session.Logic()->SetVisible(false);
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->cmdAddToLogic_Click();
    const auto doc = session.Logic()->ActiveDocument();
    ASSERT_EQ(doc->Components()->Count(), before + 1);
    const QStringList selection = session.State(PadsApp::Logic).Selection;
    ASSERT_EQ(selection.size(), 1);
    EXPECT_EQ(doc->Components()->Item(selection[0])->Parttype(), QStringLiteral("R10K"));
    EXPECT_TRUE(session.Logic()->Visible()) << "brought to the front";
    EXPECT_TRUE(ReadTextFileToArray(MacroLogFile()).join(QLatin1Char('\n')).contains(QStringLiteral("placement of R10K requested")));
    EXPECT_TRUE(services.boxes.Shown().isEmpty());
}

TEST_F(PartEditorActions, DatasheetOpensOneLinkOrShowsTheList)
{
    const QString sheet = dir.filePath(QStringLiteral("r10k.pdf"));
    WriteBytes(sheet, "%PDF");
    services.desktop.AnswerAll();
    CurrentRun().DatasheetLink = sheet;
    CurrentRun().SeveralDatasheetLinks = false;
    editor->cmdOpenDataSheet_Click();
    ASSERT_EQ(services.desktop.Opened().size(), 1);
    EXPECT_TRUE(services.desktop.Opened()[0].endsWith(QStringLiteral("r10k.pdf")));

    int focused = 0;
    SetWindowOpener(QStringLiteral("frmDataSheets"), [&focused] {
        auto* form = new Form(QStringLiteral("frmDataSheets"));
        QObject::connect(form, &Form::focusRequested, [&focused] { ++focused; });
        Windows().Load(form);
        return form;
    });
    CurrentRun().SeveralDatasheetLinks = true;
    editor->cmdOpenDataSheet_Click();
    EXPECT_EQ(services.desktop.Opened().size(), 1);
    ASSERT_NE(Windows().Find(QStringLiteral("frmDataSheets")), nullptr);
    EXPECT_TRUE(Windows().Find(QStringLiteral("frmDataSheets"))->Visible());
    EXPECT_EQ(focused, 1);
}

TEST_F(PartEditorActions, AffectedProjectsDrivesTheWhereUsedWindowInOrder)
{
    QStringList calls;
    SetWindowOpener(QStringLiteral("frmAssociatedProjects"), [&calls] {
        auto* form = new FakeAssociatedProjects(calls);
        Windows().Load(form);
        return static_cast<Form*>(form);
    });
    editor->strSelP.clear();
    editor->mnuAffectedProjects_Click();
    EXPECT_TRUE(calls.isEmpty());
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->mnuAffectedProjects_Click();
    EXPECT_EQ(calls, QStringList({"txbPart=", "txbPart=R10K", "show", "ShowAssocProjects R10K", "focus"}));
}

TEST_F(PartEditorActions, InventoryIsShownReadAndWrittenByUseInventory)
{
    auto rows = [this] { return Count(QStringLiteral("SELECT count(*) FROM QX_MG_Inventory")); };
    // Off: hidden, and Save writes nothing.
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->Show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(editor->InventoryVisible);
    editor->txbInventory = QStringLiteral("5");
    editor->cmdSave_Click();
    EXPECT_EQ(rows(), 0);

    // On: a part type without a row shows 0 and 0.
    ASSERT_TRUE(SetPrefBool(QStringLiteral("UseInventory"), true));
    editor->Hide();
    editor->Show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(editor->InventoryVisible);
    EXPECT_EQ(editor->txbInventory, QStringLiteral("0"));
    EXPECT_EQ(editor->txbUnitPrice, QStringLiteral("0"));

    struct Case {
        const char* qty;
        const char* price;
        const char* message; // nullptr: written
        int wantQty;
        double wantPrice;
    };
    const Case cases[] = {
        {"", "", nullptr, 0, 0},
        {"12", "1.5", nullptr, 12, 1.5},
        {"2.6", "2k", nullptr, 3, 2000},
        {"many", "1", "Illegal Inventory entry. Please try a valid integer value.", 3, 2000},
        {"1", "cheap", "Illegal price entry. Please try a valid decimal value.", 3, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.qty);
        const qsizetype boxes = services.boxes.Shown().size();
        editor->txbInventory_Change(QLatin1String(c.qty));
        editor->txbUnitPrice_Change(QLatin1String(c.price));
        editor->cmdSave_Click();
        if (c.message) {
            ASSERT_EQ(services.boxes.Shown().size(), boxes + 1);
            EXPECT_EQ(services.boxes.Last().text, QLatin1String(c.message));
        } else {
            EXPECT_EQ(services.boxes.Shown().size(), boxes);
        }
        EXPECT_EQ(rows(), 1);
        EXPECT_EQ(Count(QStringLiteral("SELECT Qty FROM QX_MG_Inventory")), c.wantQty);
        EXPECT_DOUBLE_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT Unit_Price FROM QX_MG_Inventory")).toDouble(),
                         c.wantPrice);
    }

    // Enter in one box saves and moves to the other; activation shows the row.
    editor->txbInventory_Change(QStringLiteral("7"));
    editor->txbUnitPrice_Change(QStringLiteral("2k"));
    editor->txbInventory_Enter();
    EXPECT_EQ(editor->InventoryFocus, QStringLiteral("txbUnitPrice"));
    EXPECT_EQ(Count(QStringLiteral("SELECT Qty FROM QX_MG_Inventory")), 7);
    editor->txbUnitPrice_Enter();
    EXPECT_EQ(editor->InventoryFocus, QStringLiteral("txbInventory"));
    editor->txbInventory_Change(QStringLiteral("8"));
    editor->txbInventory_LostFocus();
    editor->Hide();
    editor->Show();
    QCoreApplication::processEvents();
    EXPECT_EQ(editor->txbInventory, QStringLiteral("8"));
    EXPECT_EQ(editor->txbUnitPrice, QStringLiteral("2000"));
}

} // namespace

namespace {

// The part editor's own write into a library leaves the time recorded at the library's last load
// following the file; a library edited in PADS since that load keeps its old record.
TEST_F(PartEditorActions, SavePtToPadsKeepsTheLibraryInStepWithItsLoad)
{
    StartLogic();
    const QString file = dir.filePath(QStringLiteral("libs/LibA.pt9"));
    const QDateTime loaded = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0));
    const struct {
        const char* what;
        QDateTime recorded;
        bool follows;
    } cases[] = {{"in step with its load", loaded, true}, {"edited in PADS since", QDateTime(QDate(2023, 1, 1), QTime(8, 0, 0)), false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        {
            QFile f(file);
            ASSERT_TRUE(f.open(QIODevice::ReadWrite));
            ASSERT_TRUE(f.setFileTime(loaded, QFileDevice::FileModificationTime));
        }
        ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM QX_Libraries")));
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Libraries (LibraryName, TimeStamp, Type) VALUES "
                                                "('LibA', '%1', 0), ('LibA', '%1', 1)")
                                     .arg(DateToDbText(c.recorded))));
        EditMaker(QStringLiteral("Other"));
        editor->cmdSavetoPADS_Click();
        EXPECT_EQ(services.boxes.Last().text, QStringLiteral("Saved to PADS library using Logic."));
        const QDateTime now = QFileInfo(file).lastModified();
        ASSERT_NE(now.toSecsSinceEpoch(), loaded.toSecsSinceEpoch()) << "the library file was written";
        EXPECT_EQ(Text(QStringLiteral("SELECT TimeStamp FROM QX_Libraries WHERE Type = 0")),
                  c.follows ? DateToDbText(now) : DateToDbText(c.recorded));
        EXPECT_EQ(Text(QStringLiteral("SELECT TimeStamp FROM QX_Libraries WHERE Type = 1")), DateToDbText(c.recorded))
            << "the decal record is not touched";
    }
}

// The library took the part type but its time stamp could not be stored in the back end (the
// stamp's wait for another user's load of the library was cancelled): the editor does not say
// that the save failed; the one box says what was written and what was not, and the library's
// record is left as it was, so Library sync shows the library as changed.
TEST_F(PartEditorActions, SavePtToPadsSaysWhatWasWrittenWhenTheStampIsNotStored)
{
    StartLogic();
    const QString file = dir.filePath(QStringLiteral("libs/LibA.pt9"));
    const QDateTime loaded = QDateTime(QDate(2024, 5, 1), QTime(12, 0, 0));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.setFileTime(loaded, QFileDevice::FileModificationTime));
    }
    ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Libraries (LibraryName, TimeStamp, Type) VALUES ('LibA', '%1', 0)")
                                 .arg(DateToDbText(loaded))));
    const QString stamp = Text(QStringLiteral("SELECT QX_TimeStamp FROM Parttypes WHERE QX_ID = 1"));
    // No entry in the boxes: nothing is saved before the library's write.
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->txbAttrNm.clear();
    {
        // Another user loads the library as it imports the part type, still when the box says what
        // was written.
        std::unique_ptr<test::OtherProgramWrite> load;
        const test::PadsImportHook hook([&](const QString&) {
            load = std::make_unique<test::OtherProgramWrite>(backend.Path(),
                                                             WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("LibA")));
        });
        test::ScriptedWaitNotice notice;
        notice.CancelAt(1);
        editor->cmdSavetoPADS_Click();
        EXPECT_EQ(notice.Dones(), 1);
    }
    ASSERT_EQ(services.boxes.Shown().size(), 1);
    EXPECT_EQ(services.boxes.Last().text,
              QStringLiteral("The part type 'R10K' was written to the PADS library 'LibA', but its time stamp was not stored: "
                             "its wait for another user's write to the back end was cancelled."));
    EXPECT_NE(QFileInfo(file).lastModified().toSecsSinceEpoch(), loaded.toSecsSinceEpoch()) << "the library was written";
    EXPECT_EQ(Text(QStringLiteral("SELECT QX_TimeStamp FROM Parttypes WHERE QX_ID = 1")), stamp);
    EXPECT_EQ(Text(QStringLiteral("SELECT TimeStamp FROM QX_Libraries WHERE Type = 0")), DateToDbText(loaded));
}

// Save PT to PADS (Enter on the "Parttype" entry) on a part type that an update of its library
// replaced before the save: the first box says so (not that the name is held by the library), the
// editor shows the new row, and the library gets the part type as the update stored it.
TEST_F(PartEditorActions, SavePtToPadsOnAPartTypeAnUpdateReplacedSaysSo)
{
    StartLogic();
    editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
    editor->lstAttrs_Click(1);
    ASSERT_EQ(editor->txbAttrNm, QStringLiteral("Parttype"));
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, `QX_LIBRARY NAME`, QX_TimeStamp, QX_ELECTFIELD)"
        " SELECT 10, QX_PTypeName, 'R0402', QX_LogicFamily, `QX_LIBRARY NAME`, QX_TimeStamp, QX_ELECTFIELD FROM Parttypes"
        " WHERE QX_ID = 1;\n"
        "UPDATE QX_Parttypes_Gates SET ID_Parttype = 10 WHERE ID_Parttype = 1;\n"
        "DELETE FROM QX_Attributes WHERE ID_Parttype = 1;\n"
        "DELETE FROM Parttypes WHERE QX_ID = 1;\n")));
    ASSERT_TRUE(editor->txbAttrVal_EnterDown());
    editor->cmdSavetoPADS_Click();
    ASSERT_EQ(services.boxes.Shown().size(), 2);
    EXPECT_TRUE(services.boxes.Shown()[0].text.contains(QLatin1String("was replaced after the editor showed it")))
        << services.boxes.Shown()[0].text.toStdString();
    // The entry was not saved: the box says what was written, not that it was saved.
    EXPECT_EQ(services.boxes.Last().text, QStringLiteral("The entry was not saved. The part type 'R10K' was written to the "
                                                         "PADS library 'LibA' as the back end holds it."));
    EXPECT_EQ(editor->lngPtypeID, 10);
    const auto items = session.Logic()->Libraries()->Item(QStringLiteral("LibA"))->GetLibraryItems(
        PadsLibraryItemKind::PartTypes, QStringLiteral("R10K"));
    ASSERT_EQ(items->Count(), 1);
    EXPECT_TRUE(items->Item(1)->Lines().value(0).startsWith(QStringLiteral("R10K R0402 "))) << items->Item(1)->Lines().value(0).toStdString();
}

// Cancel on any question, input box or wait notice that comes before one of the editor's commands
// writes ends the command: nothing written in the back end (the part type, its attributes, the
// inventory row Save writes too, the log) or in the PADS library, no box after the one answered,
// and no second wait. Save PT to PADS waits first for the entry's save: cancelled there, the
// library is not written (it was, 6.5 s later, behind a second notice). Enter in the value box runs
// Save PT to PADS on its press and saves the entry on its release: a question cancelled on the press
// is not asked again on the release.
TEST_F(PartEditorActions, CancelBeforeACommandWritesEndsItWithNothingWrittenAndNoFurtherBox)
{
    StartLogic();
    RunState& run = CurrentRun();
    const bool inventoryBefore = run.blnUseInventory;
    const bool logBefore = run.blnUseLog;
    run.blnUseInventory = true;
    run.blnUseLog = true;
    const QString library = dir.filePath(QStringLiteral("libs/LibA.pt9"));
    const QString tooLong(300, QLatin1Char('x'));
    const auto enter = [this] {
        if (editor->txbAttrVal_EnterDown())
            editor->cmdSavetoPADS_Click();
        editor->txbAttrVal_EnterUp();
    };
    enum class Cancelled { Question, Wait, InputBox };
    struct Case {
        const char* command;
        Cancelled where;
        const char* question;      // the question's words, its answer `answer`
        QString name;              // the entry typed
        QString value;
        MsgAnswer answer;
        std::function<void()> act;
    };
    const auto save = [this] { editor->cmdSave_Click(); };
    const auto saveToPads = [this] { editor->cmdSavetoPADS_Click(); };
    const QString mine = QStringLiteral("Mine");
    const QList<Case> cases{
        {"Save", Cancelled::Question, "Truncate to 255?", QStringLiteral("Maker"), tooLong, MsgAnswer::Cancel, save},
        {"Save", Cancelled::Question, "Case mismatch", QStringLiteral("MAKER"), mine, MsgAnswer::Cancel, save},
        {"Save", Cancelled::Wait, "", QStringLiteral("Maker"), mine, MsgAnswer::OK, save},
        {"Save PT to PADS", Cancelled::Question, "Truncate to 255?", QStringLiteral("Maker"), tooLong, MsgAnswer::Cancel, saveToPads},
        {"Save PT to PADS", Cancelled::Question, "Case mismatch", QStringLiteral("MAKER"), mine, MsgAnswer::Cancel, saveToPads},
        {"Save PT to PADS", Cancelled::Wait, "", QStringLiteral("Maker"), mine, MsgAnswer::OK, saveToPads},
        {"Enter in the value box", Cancelled::Question, "Truncate to 255?", QStringLiteral("Maker"), tooLong, MsgAnswer::Cancel,
         enter},
        {"Enter in the value box", Cancelled::Wait, "", QStringLiteral("Maker"), mine, MsgAnswer::OK, enter},
        {"Delete of an entry", Cancelled::Question, "Case mismatch", QStringLiteral("MAKER"), QString(), MsgAnswer::Cancel,
         [this] {
             editor->intCurItem = RowOf(QStringLiteral("Maker"));
             editor->cmdDelete_Click();
         }},
        {"Delete of the part type", Cancelled::Question, "Are you sure?", QStringLiteral("Parttype"), QString(), MsgAnswer::No,
         [this] {
             editor->intCurItem = 1;
             editor->cmdDelete_Click();
         }},
        {"New value? (the list's input box)", Cancelled::InputBox, "", QStringLiteral("Maker"), mine, MsgAnswer::Cancel,
         [this] {
             services.input.ExpectCancel(QStringLiteral("'Maker':"));
             editor->lstAttrs_InputBox();
             EXPECT_EQ(editor->txbAttrVal, QStringLiteral("Mine")) << "Cancel leaves the value box as it was";
             EXPECT_EQ(services.input.Pending(), 0);
         }},
    };
    const auto stored = [this, &library] {
        return test::DumpTable(backend.Db(), QStringLiteral("Parttypes")) + test::DumpTable(backend.Db(), QStringLiteral("QX_Attributes"))
               + test::DumpTable(backend.Db(), QStringLiteral("QX_MG_Inventory")) + test::DumpTable(backend.Db(), QStringLiteral("tblLogs"))
               + QStringList{QString::fromLatin1(ReadBytes(library).toHex())};
    };
    for (const Case& c : cases) {
        const bool wait = c.where == Cancelled::Wait;
        const bool question = c.where == Cancelled::Question;
        SCOPED_TRACE(std::string(c.command) + ": " + (wait ? "the wait's notice" : question ? c.question : "the input box"));
        editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
        editor->lstAttrs_Click(RowOf(QStringLiteral("Maker")));
        editor->txbAttrNm = c.name;
        editor->txbAttrVal = c.value;
        editor->txbInventory = QStringLiteral("7");
        const QStringList before = stored();
        const int shown = services.boxes.Count();
        if (question)
            services.boxes.Expect(c.answer, QString::fromLatin1(c.question));
        {
            std::unique_ptr<test::OtherProgramWrite> other;
            test::ScriptedWaitNotice notice;
            if (wait) {
                // Another user loads the library meanwhile; the user cancels the first notice.
                other = std::make_unique<test::OtherProgramWrite>(backend.Path(),
                                                                  WriteScope::LibraryLoad(LibraryKind::PartTypes, QStringLiteral("LibA")));
                notice.CancelAt(1);
            }
            c.act();
            EXPECT_EQ(notice.Dones(), wait ? 1 : 0) << "one wait, and no second";
        }
        EXPECT_EQ(services.boxes.Pending(), 0);
        EXPECT_EQ(services.boxes.Count(), shown + (question ? 1 : 0)) << services.boxes.Last().text.toStdString();
        EXPECT_EQ(stored(), before);
        test::EndTheCommand();
    }
    run.blnUseInventory = inventoryBefore;
    run.blnUseLog = logBefore;
}

} // namespace
