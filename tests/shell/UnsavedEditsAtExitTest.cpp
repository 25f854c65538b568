// Exit with windows that hold edits not stored: every such window is asked about (Save, Discard,
// Cancel), and what is stored afterwards and whether the program ends follow the answer. A save
// that does not land (the back end or PADS refuses it) keeps the program open with the edits. The
// main window's close box, the end of a command-line run and a window's own close ask the same.

#include "PadsFieldsFixture.h"

#include "browser/frmPartEditor.h"
#include "common/UnsavedEdits.h"
#include "common/WindowOpeners.h"
#include "conversions/linked_data/frmLinkedData.h"
#include "projects/DesignLoad.h"
#include "projects/DesignSet.h"
#include "projects/DesignStore.h"
#include "projects/frmProject.h"
#include "reports/basReportBuilder.h"
#include "reports/frmReportBuilder.h"
#include "support/CommandSteps.h"
#include "support/LogicWindowOpener.h"
#include "support/RefusingTrigger.h"
#include "variants/model/LoadedDesign.h"
#include "variants/model/manager/frmVariantManager.h"
#include "variants/output/settings/VariantOutputSettings.h"
#include "variants/output/settings/frmVariantSettings.h"

#include <QFileInfo>

#include <functional>
#include <optional>

namespace korvane::test {
namespace {

QString Joined(const QStringList& rows) { return rows.join(u'|'); }

class UnsavedEditsAtExit : public PadsFieldsFixture {
public:
    void SetUp() override
    {
        PadsFieldsFixture::SetUp();
        ResetMgDesign();
        m_projectOpener.emplace(QStringLiteral("frmProject"));
    }
    void TearDown() override
    {
        m_projectOpener.reset();
        ResetMgDesign();
        PadsFieldsFixture::TearDown();
    }

    // The back end as the assertions read it: the run's end closes the shared connection.
    void Reconnect()
    {
        if (!adoConn().isOpen())
            ASSERT_TRUE(SetDBConnACE12(backEnd));
    }
    QStringList Rows(const QString& sql)
    {
        Reconnect();
        QSqlQuery q(adoConn());
        EXPECT_TRUE(RunQuery(q, sql)) << sql.toStdString();
        QStringList rows;
        while (q.next())
            rows << q.value(0).toString();
        return rows;
    }
    Refusal Refuse(const QString& event, const QString& table)
    {
        return Refusal{QStringLiteral("Refused") + QString(table).remove(u'_'), event, table,
                       QStringLiteral("refused by the test")};
    }

    // ---- each window, opened and holding one edit

    // A stored version with variant "A", shown in the Variant Manager; variant "B" added.
    Form* VariantManager()
    {
        ProjectHeaderRec header;
        header.ProjectName = QStringLiteral("amp");
        header.Version = QStringLiteral("1");
        header.DesignName = QStringLiteral("amp.sch");
        header.DesignPath = dir.path();
        header.FullFileName = Path(QStringLiteral("amp.sch"));
        header.ImportApp = QStringLiteral("Logic");
        DesignPartRec r1;
        r1.RefDes = QStringLiteral("R1");
        r1.Parttype = QStringLiteral("RES-10K");
        PartVariantEntry entry;
        entry.VariantName = QStringLiteral("A");
        r1.Variants = {entry};
        r1.VariantCount = 1;
        QList<DesignPartRec> parts{r1};
        VariantRec a;
        a.Name = QStringLiteral("A");
        a.Order = 1;
        qint32 id = 0;
        EXPECT_EQ(SaveDesignVersion(header, parts, {a}, false, id), VersionSave::Saved);
        auto* vm = new frmVariantManager(Bundle(), design);
        registry->Load(vm);
        vm->Form_Load();
        vm->OpenStoredVersion(id, QStringLiteral("amp"), QStringLiteral("1"));
        EXPECT_TRUE(vm->UnsavedEdits().isEmpty()) << vm->UnsavedEdits().toStdString();
        input.Expect(QStringLiteral("B"));
        boxes.Expect(MsgAnswer::No, QStringLiteral("The variant property list differs from Settings."));
        vm->cmdNewVar_Click();
        return vm;
    }
    QString VariantsStored() { return Joined(Rows(QStringLiteral("SELECT AVname FROM QX_MG_AVnames ORDER BY avID"))); }

    // The part type R10K with the attribute Maker "Acme"; "Other" typed for it.
    Form* PartEditor()
    {
        EXPECT_TRUE(Exec(QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, "
                                        "`QX_LIBRARY NAME`) VALUES (1, 'R10K', 'R0603', 'RES', 'LibA')")));
        EXPECT_TRUE(Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                        "VALUES (1, 'Maker', 'Acme')")));
        auto* editor = new frmPartEditor(Bundle());
        registry->Load(editor);
        editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
        for (int i = 0; i < editor->aryAttrs.size(); ++i)
            if (editor->aryAttrs.at(i).Name == QLatin1String("Maker"))
                editor->lstAttrs_Click(i + 1);
        EXPECT_EQ(editor->txbAttrVal, QStringLiteral("Acme"));
        editor->txbAttrVal_Change(QStringLiteral("Other"));
        return editor;
    }
    QString MakerStored()
    {
        return Joined(Rows(QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE AttributeName = 'Maker'")));
    }

    // The schematic open in PADS Logic, its two parts loaded into the project window.
    Form* ProjectWindow()
    {
        StartLogic();
        auto* project = new frmProject(Bundle());
        registry->Load(project);
        project->Form_Load();
        project->Form_Activate();
        const QString file = Path(QStringLiteral("amp.sch"));
        project->loadDesign = [file](const QString&, DesignSet& set, bool&, QString&, bool&, bool, IProgress*) {
            set.Clear();
            set.header.FullFileName = file;
            set.header.DesignName = QStringLiteral("amp.sch");
            set.header.DesignPath = QFileInfo(file).path();
            set.header.ImportApp = QStringLiteral("Logic");
            for (const char* refDes : {"R1", "R2"}) {
                DesignPartRec part;
                part.RefDes = QLatin1String(refDes);
                part.Parttype = QStringLiteral("RES-10K");
                set.parts << part;
            }
            return QString();
        };
        project->Option1_Click();
        project->txbProjectName = QStringLiteral("amp");
        project->txbProjectRev = QStringLiteral("1");
        project->cmdLoad_Click();
        EXPECT_EQ(project->txbPartCountL, QStringLiteral("2"));
        return project;
    }
    QString VersionsStored()
    {
        return Joined(Rows(QStringLiteral("SELECT DesignProject_name || ':' || DesignVersion FROM QX_MG_design_table "
                                          "ORDER BY ID")));
    }

    // The report "R1" picked; its description's write refused, so the box holds "Quarterly".
    Form* ReportBuilder()
    {
        bool exists = false;
        EXPECT_TRUE(CreateReport(QStringLiteral("R1"), exists));
        auto* builder = new frmReportBuilder(Bundle());
        registry->Load(builder);
        builder->Form_Load();
        builder->Show();
        for (int row = 0; row < builder->lstReports.Count(); ++row)
            if (builder->lstReports.Item(row).Text == QLatin1String("R1")) {
                builder->lstReports.SetSelected(row, true);
                builder->lstReports_ItemClick(row);
            }
        EXPECT_EQ(builder->strCurrentReport, QStringLiteral("R1"));
        EXPECT_TRUE(AddRefusingTrigger(adoConn(), Refuse(QStringLiteral("UPDATE"), QStringLiteral("QX_ReportNames"))));
        boxes.Expect(MsgAnswer::OK, QStringLiteral("in function 'SetReportOption'."));
        builder->txbSelectedReportDesc_Change(QStringLiteral("Quarterly"));
        EXPECT_TRUE(DropRefusingTrigger(adoConn(), Refuse(QStringLiteral("UPDATE"), QStringLiteral("QX_ReportNames"))));
        return builder;
    }
    QString DescriptionStored()
    {
        return Joined(Rows(QStringLiteral("SELECT COALESCE(Description, '') FROM QX_ReportNames WHERE ID_SettingName = 'R1'")));
    }

    // The design fields of the schematic listed; "X1" typed for the new field TESTF.
    Form* Fields()
    {
        StartLogic();
        Open();
        fields->optApp_Click(frmPADSFields::kLogic);
        fields->txbF_Change(QStringLiteral("TESTF"));
        fields->txbV_Change(QStringLiteral("X1"));
        return fields;
    }
    QString FieldsStored() { return Joined(LogicFields()); }

    // "45" typed into the cell margin, the box not left.
    Form* VariantSettings()
    {
        EXPECT_TRUE(SetPrefValue(VarKey::VarCellMargin, QStringLiteral("30")));
        auto* settings = new frmVariantSettings(Bundle(), design, nullptr);
        registry->Load(settings);
        settings->Form_Load();
        settings->Form_Activate();
        settings->TextBox_Change(QStringLiteral("txbCellMargin"), QStringLiteral("4"));
        settings->TextBox_Change(QStringLiteral("txbCellMargin"), QStringLiteral("45"));
        return settings;
    }
    QString MarginStored()
    {
        Reconnect();
        return GetPrefValue(VarKey::VarCellMargin);
    }

    // The table Stock picked from the new tables, its index PN and the Parttypes field Code chosen.
    Form* LinkedData()
    {
        EXPECT_TRUE(Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Code VARCHAR(255)")));
        EXPECT_TRUE(Exec(QStringLiteral("CREATE TABLE Stock (exID INTEGER PRIMARY KEY AUTOINCREMENT, PN TEXT)")));
        auto* linked = new frmLinkedData(Bundle());
        registry->Load(linked);
        linked->Show();
        linked->Form_Activate();
        linked->mnuListNew_Click();
        const auto rowOf = [](const ListViewModel& list, const QString& text) {
            for (int row = 0; row < list.Count(); ++row)
                if (list.Item(row).Text == text)
                    return row;
            return -1;
        };
        linked->lstL_Click(rowOf(linked->lstL, QStringLiteral("Stock")));
        linked->lstLinked_Click(rowOf(linked->lstLinked, QStringLiteral("PN")));
        linked->lstPT_Click(rowOf(linked->lstPT, QStringLiteral("Code")));
        EXPECT_EQ(linked->sSelTbl, QStringLiteral("Stock"));
        return linked;
    }
    QString LinkStored()
    {
        return Joined(Rows(QStringLiteral("SELECT IdxFld || '>' || IdxFldPads FROM tblLinkedData WHERE TableNm = 'Stock'")));
    }

    LoadedDesign design;

private:
    std::optional<ScopedLogicOpener<frmProject>> m_projectOpener;
};

enum class Answer { Save, Discard, Cancel, SaveRefused };

struct WindowCase {
    const char* window;
    const char* says;                                        // words of the question
    Form* (UnsavedEditsAtExit::*open)();                     // opens the window with its edit
    QString (UnsavedEditsAtExit::*stored)();                 // what is stored of it
    const char* saved;                                       // stored after Save
    std::function<void(UnsavedEditsAtExit&, Form*)> refuse;  // makes the save fail
    const char* refusedBox;                                  // the failed save's box says
};

// A save refused by a trigger of the back end on `table`.
std::function<void(UnsavedEditsAtExit&, Form*)> RefusedWrite(const char* event, const char* table)
{
    return [event, table](UnsavedEditsAtExit& t, Form*) {
        EXPECT_TRUE(AddRefusingTrigger(adoConn(), t.Refuse(QLatin1String(event), QLatin1String(table))));
    };
}

const WindowCase kWindows[] = {
    {"Variant Manager", "The Variant Manager holds changes to the variants of \"amp\"", &UnsavedEditsAtExit::VariantManager,
     &UnsavedEditsAtExit::VariantsStored, "A|B",
     RefusedWrite("INSERT", "QX_MG_AVnames"),
     "refused by the test"},
    {"Part Editor", "The Part Editor holds the value \"Other\" typed for \"Maker\" of the part type \"R10K\"",
     &UnsavedEditsAtExit::PartEditor, &UnsavedEditsAtExit::MakerStored, "Other",
     RefusedWrite("UPDATE", "QX_Attributes"),
     "refused by the test"},
    {"project window", "The project window holds 2 parts loaded from", &UnsavedEditsAtExit::ProjectWindow,
     &UnsavedEditsAtExit::VersionsStored, "amp:1",
     RefusedWrite("INSERT", "QX_MG_design_table"),
     "refused by the test"},
    {"Report Builder", "The Report Builder holds settings whose writes failed", &UnsavedEditsAtExit::ReportBuilder,
     &UnsavedEditsAtExit::DescriptionStored, "Quarterly",
     RefusedWrite("UPDATE", "QX_ReportNames"),
     "in function 'SetReportOption'."},
    {"PADS Fields", "The PADS Fields window holds the value \"X1\" typed for the field \"TESTF\"",
     &UnsavedEditsAtExit::Fields, &UnsavedEditsAtExit::FieldsStored, "Title=Amplifier|Revision=B|TESTF=X1",
     [](UnsavedEditsAtExit&, Form* form) { static_cast<frmPADSFields*>(form)->txbF_Change(QStringLiteral("Bad\"Name")); },
     "Error '5'"},
    {"Variant Settings", "The Variant Settings window holds what was typed into a box and is not stored: Cell margin \"45\"",
     &UnsavedEditsAtExit::VariantSettings, &UnsavedEditsAtExit::MarginStored, "45",
     RefusedWrite("UPDATE", "QX_Preferences"),
     "in function 'txbCellMargin_LostFocus'."},
    {"Linked Data", "The Linked Data window holds the registration of the table \"Stock\", not saved",
     &UnsavedEditsAtExit::LinkedData, &UnsavedEditsAtExit::LinkStored, "PN>Code",
     RefusedWrite("INSERT", "tblLinkedData"),
     "Failed to save the table \"Stock\". Nothing was saved."},
};

class ExitCase : public UnsavedEditsAtExit, public ::testing::WithParamInterface<std::tuple<int, Answer>> {};

TEST_P(ExitCase, TheAnswerDecidesWhatIsStoredAndWhetherTheProgramEnds)
{
    const WindowCase& c = kWindows[std::get<0>(GetParam())];
    const Answer answer = std::get<1>(GetParam());
    Form* window = (this->*c.open)();
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(boxes.Pending(), 0);
    const QString edits = window->UnsavedEdits();
    EXPECT_TRUE(edits.contains(QLatin1String(c.says))) << edits.toStdString();
    const QString before = (this->*c.stored)();
    EXPECT_NE(before, QLatin1String(c.saved));
    // The window may be hidden (the Variant Manager behind the project window): Cancel shows it.
    window->Hide();
    EndTheCommand();

    const int shown = boxes.Count();
    switch (answer) {
    case Answer::Save: boxes.Expect(MsgAnswer::Yes, QLatin1String(c.says)); break;
    case Answer::Discard: boxes.Expect(MsgAnswer::No, QLatin1String(c.says)); break;
    case Answer::Cancel: boxes.Expect(MsgAnswer::Cancel, QLatin1String(c.says)); break;
    case Answer::SaveRefused:
        c.refuse(*this, window);
        boxes.Expect(MsgAnswer::Yes, QString());
        break;
    }
    // The Variant Manager's save goes through the project window, which asks before it rewrites the
    // version shown.
    if (qstrcmp(c.window, "Variant Manager") == 0 && (answer == Answer::Save || answer == Answer::SaveRefused))
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Project exists."));
    if (answer == Answer::SaveRefused)
        boxes.AnswerAll(MsgAnswer::OK);
    main->cmdExit_Click();

    ASSERT_GT(boxes.Count(), shown);
    const ShownBox& question = boxes.Shown().at(shown);
    EXPECT_EQ(question.title, QStringLiteral("Unsaved edits"));
    EXPECT_EQ(question.buttons, MsgButtons::SaveDiscardCancel);
    EXPECT_TRUE(question.text.endsWith(QStringLiteral("Save stores them, then the program ends. Discard ends the program "
                                                       "without them. Cancel keeps the program open with them.")))
        << question.text.toStdString();
    if (answer == Answer::SaveRefused) {
        QStringList later;
        for (int i = shown + 1; i < boxes.Count(); ++i)
            later << boxes.Shown().at(i).text;
        EXPECT_TRUE(later.join(u'\n').contains(QLatin1String(c.refusedBox))) << later.join(u'\n').toStdString();
    } else {
        EXPECT_EQ(boxes.Pending(), 0);
    }

    const bool ends = answer == Answer::Save || answer == Answer::Discard;
    EXPECT_EQ(registry->RunEnded(), ends);
    EXPECT_EQ((this->*c.stored)(), answer == Answer::Save ? QLatin1String(c.saved) : before);
    if (!ends) {
        // The program stays with the window, shown, and its edits.
        EXPECT_TRUE(window->IsLoaded());
        EXPECT_TRUE(window->Visible());
        EXPECT_TRUE(main->IsLoaded());
        EXPECT_FALSE(window->UnsavedEdits().isEmpty());
    }
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<int, Answer>>& info)
{
    static const char* const answers[] = {"Save", "Discard", "Cancel", "SaveRefused"};
    QString name = QLatin1String(kWindows[std::get<0>(info.param)].window);
    name.remove(u' ');
    return (name + QLatin1Char('_') + QLatin1String(answers[int(std::get<1>(info.param))])).toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryWindowAndAnswer, ExitCase,
                         ::testing::Combine(::testing::Range(0, int(std::size(kWindows))),
                                            ::testing::Values(Answer::Save, Answer::Discard, Answer::Cancel,
                                                              Answer::SaveRefused)),
                         CaseName);

// Several windows: each is asked in turn; Cancel at the second keeps the program and both
// windows' edits, and the next Exit asks about both again.
TEST_F(UnsavedEditsAtExit, CancelAtOneWindowKeepsEveryWindowAndTheNextExitAsksAgain)
{
    Form* settings = VariantSettings();
    Form* linked = LinkedData();
    boxes.Expect(MsgAnswer::No, QStringLiteral("Cell margin \"45\"")).Expect(MsgAnswer::Cancel, QStringLiteral("Stock"));
    main->cmdExit_Click();
    EXPECT_FALSE(registry->RunEnded());
    EXPECT_FALSE(settings->UnsavedEdits().isEmpty());
    EXPECT_FALSE(linked->UnsavedEdits().isEmpty());
    EndTheCommand();

    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Cell margin \"45\"")).Expect(MsgAnswer::No, QStringLiteral("Stock"));
    main->cmdExit_Click();
    EXPECT_TRUE(registry->RunEnded());
    EXPECT_EQ(MarginStored(), QStringLiteral("45"));
    EXPECT_EQ(LinkStored(), QString());
}

// The main window's close box asks as Exit does; without edits nothing is asked.
TEST_F(UnsavedEditsAtExit, TheMainWindowsCloseBoxAsksAsExitDoes)
{
    EXPECT_TRUE(main->Form_QueryUnload());
    EXPECT_EQ(boxes.Count(), 0);
    Form* settings = VariantSettings();
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Cell margin \"45\""));
    EXPECT_FALSE(main->Form_QueryUnload());
    EXPECT_TRUE(settings->Visible());
    EndTheCommand();
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Cell margin \"45\""));
    EXPECT_TRUE(main->Form_QueryUnload());
    EXPECT_EQ(MarginStored(), QStringLiteral("45"));
}

// A window whose close ends the run (Variant Settings opened with no caller) asks about the other
// windows first: Cancel keeps the program, the back end connected and the Variant Manager's
// variant; its own typed box is stored by its Close.
TEST_F(UnsavedEditsAtExit, AWindowThatEndsTheRunAsksAboutTheOthersFirst)
{
    Form* vm = VariantManager();
    auto* settings = static_cast<frmVariantSettings*>(VariantSettings());
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("The Variant Manager holds"));
    settings->cmdClose_Click();
    EXPECT_EQ(MarginStored(), QStringLiteral("45"));
    EXPECT_FALSE(settings->IsLoaded());
    EXPECT_FALSE(registry->RunEnded());
    EXPECT_TRUE(vm->Visible());
    EXPECT_TRUE(adoConn().isOpen()) << "the back end stays connected";
    EXPECT_FALSE(vm->UnsavedEdits().isEmpty());
}

// A command-line run ends when the Variant Manager it opened is closed: its variant not stored is
// asked about first, and Cancel keeps the run and the window.
TEST_F(UnsavedEditsAtExit, TheEndOfACommandLineRunAsksFirst)
{
    auto* vm = static_cast<frmVariantManager*>(VariantManager());
    CurrentRun().blnCmdLineRun = true;
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("the variant \"B\" added"));
    vm->cmdClose_Click();
    EXPECT_FALSE(registry->RunEnded());
    EXPECT_TRUE(vm->IsLoaded());
    EXPECT_TRUE(vm->Visible());
    EndTheCommand();
    boxes.Expect(MsgAnswer::No, QStringLiteral("the variant \"B\" added"));
    vm->cmdClose_Click();
    EXPECT_TRUE(registry->RunEnded());
    EXPECT_EQ(VariantsStored(), QStringLiteral("A"));
    CurrentRun().blnCmdLineRun = false;
}

// A window's own close that unloads it asks about its edits alone, in the window's words.
TEST_F(UnsavedEditsAtExit, AWindowsOwnCloseAsksAboutItsEditsAlone)
{
    auto* vm = static_cast<frmVariantManager*>(VariantManager());
    Form* settings = VariantSettings();
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("The Variant Manager holds"));
    vm->mnuClose_Click();
    EXPECT_TRUE(vm->IsLoaded());
    EXPECT_TRUE(vm->Visible());
    const ShownBox& question = boxes.Last();
    EXPECT_TRUE(question.text.endsWith(QStringLiteral("Save stores them, then the window closes. Discard closes the "
                                                       "window without them. Cancel keeps the window open with them.")));
    EndTheCommand();
    boxes.Expect(MsgAnswer::No, QStringLiteral("The Variant Manager holds"));
    vm->mnuClose_Click();
    EXPECT_FALSE(vm->IsLoaded());
    EXPECT_TRUE(settings->IsLoaded()) << "the other window is not asked about and stays";
    EXPECT_EQ(VariantsStored(), QStringLiteral("A"));
}

} // namespace
} // namespace korvane::test
