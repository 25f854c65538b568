// A load into a window that holds work not stored asks first, in that window's words (Save,
// Discard, Cancel), whoever starts it: the Variant Manager's design handed to the project window
// that holds parts it loaded (on the Variant Manager's Save and at Exit), a stored version or the
// open design loaded into the Variant Manager, another part type shown in the Part Editor, another
// report's template given to the Template Settings window. Cancel keeps both windows' work; Save
// stores the receiving window's work first, and a save that does not land stops the load.

#include "UnsavedEditsFixture.h"

#include "reports/ReportRunState.h"
#include "reports/frmReportWriter.h"
#include "reports/frmTemplateSettings.h"

namespace korvane::test {
namespace {

enum class Answer { Save, Discard, Cancel, SaveRefused };

const char* AnswerName(Answer answer)
{
    static const char* const names[] = {"Save", "Discard", "Cancel", "SaveRefused"};
    return names[int(answer)];
}

std::string AnswerParamName(const ::testing::TestParamInfo<Answer>& info) { return AnswerName(info.param); }

const QString kProjectSays = QStringLiteral("The project window holds 2 parts loaded from");
const QString kLoadWay = QStringLiteral("Save stores them, then %1 takes their place. Discard lets it take their place "
                                        "without storing them. Cancel keeps them, and nothing takes their place.");

class HandOver : public UnsavedEditsAtExit {
public:
    // The Variant Manager, loaded first, with the variant "B" added to the stored project "amp"
    // version "1"; then the project window with the two parts of the open schematic, to be
    // stored as "board" version "2".
    void OpenBoth(bool projectWindowFirst = false)
    {
        if (projectWindowFirst) {
            project = static_cast<frmProject*>(ProjectWindow());
            vm = static_cast<frmVariantManager*>(VariantManager());
        } else {
            vm = static_cast<frmVariantManager*>(VariantManager());
            project = static_cast<frmProject*>(ProjectWindow());
        }
        project->txbProjectName = QStringLiteral("board");
        project->txbProjectRev = QStringLiteral("2");
        ASSERT_EQ(boxes.Pending(), 0);
        EndTheCommand();
        m_shown = boxes.Count();
        ASSERT_EQ(VersionsStored(), QStringLiteral("amp:1"));
    }
    // Scripts the project window's question with `answer`; a refused save is refused by the back end.
    void AnswerProjectWindow(Answer answer)
    {
        switch (answer) {
        case Answer::Save: boxes.Expect(MsgAnswer::Yes, kProjectSays); break;
        case Answer::Discard: boxes.Expect(MsgAnswer::No, kProjectSays); break;
        case Answer::Cancel: boxes.Expect(MsgAnswer::Cancel, kProjectSays); break;
        case Answer::SaveRefused:
            EXPECT_TRUE(AddRefusingTrigger(adoConn(), Refuse(QStringLiteral("INSERT"), QStringLiteral("QX_MG_design_table"))));
            boxes.Expect(MsgAnswer::Yes, kProjectSays);
            break;
        }
    }
    // The boxes shown since OpenBoth.
    QList<ShownBox> Since() const { return boxes.Shown().mid(m_shown); }
    const ShownBox* Question(const QString& says) const
    {
        for (const ShownBox& box : boxes.Shown())
            if (box.text.contains(says))
                return &box;
        return nullptr;
    }
    // The project window still holds its own two parts, not stored, and shows them.
    void ExpectProjectWindowKept()
    {
        EXPECT_TRUE(project->IsLoaded());
        EXPECT_EQ(project->txbProjectName, QStringLiteral("board"));
        EXPECT_EQ(project->txbPartCountL, QStringLiteral("2"));
        EXPECT_EQ(MgDesign().parts.size(), 2);
        EXPECT_TRUE(project->UnsavedEdits().startsWith(kProjectSays)) << project->UnsavedEdits().toStdString();
    }

    frmVariantManager* vm = nullptr;
    frmProject* project = nullptr;

private:
    int m_shown = 0;
};

class HandOverOnSave : public HandOver, public ::testing::WithParamInterface<Answer> {};

// The Variant Manager's Save hands its design over: the project window asks about its own parts
// first. Save stores them, Discard drops them, Cancel and a refused save keep both windows' work.
TEST_P(HandOverOnSave, TheProjectWindowAsksAboutItsOwnPartsFirst)
{
    const Answer answer = GetParam();
    OpenBoth();
    AnswerProjectWindow(answer);
    if (answer == Answer::SaveRefused)
        boxes.AnswerAll(MsgAnswer::OK);
    vm->mnuSave_Click();

    ASSERT_FALSE(Since().isEmpty());
    const ShownBox& question = Since().first();
    EXPECT_EQ(question.title, QStringLiteral("Unsaved edits"));
    EXPECT_EQ(question.buttons, MsgButtons::SaveDiscardCancel);
    EXPECT_TRUE(question.text.startsWith(kProjectSays)) << question.text.toStdString();
    EXPECT_TRUE(question.text.endsWith(kLoadWay.arg(QStringLiteral("the design \"amp\" handed over to be saved"))))
        << question.text.toStdString();
    EXPECT_EQ(boxes.Pending(), 0);

    EXPECT_EQ(VersionsStored(), answer == Answer::Save ? QStringLiteral("amp:1|board:2") : QStringLiteral("amp:1"));
    if (answer == Answer::Save || answer == Answer::Discard) {
        // The project window now holds the design handed over, which the Variant Manager asks about.
        EXPECT_EQ(project->txbProjectName, QStringLiteral("amp"));
        EXPECT_EQ(MgDesign().parts.size(), 1);
        EXPECT_TRUE(project->UnsavedEdits().isEmpty()) << project->UnsavedEdits().toStdString();
    } else {
        ExpectProjectWindowKept();
        EXPECT_TRUE(project->Visible());
    }
    if (answer == Answer::SaveRefused) {
        QStringList later;
        for (const ShownBox& box : Since().mid(1))
            later << box.text;
        EXPECT_TRUE(later.join(u'\n').contains(QStringLiteral("refused by the test"))) << later.join(u'\n').toStdString();
    }
    // Handing over stores nothing of the Variant Manager's: its variant is still to be saved.
    EXPECT_EQ(VariantsStored(), QStringLiteral("A"));
    EXPECT_TRUE(vm->UnsavedEdits().contains(QStringLiteral("the variant \"B\" added"))) << vm->UnsavedEdits().toStdString();
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, HandOverOnSave,
                         ::testing::Values(Answer::Save, Answer::Discard, Answer::Cancel, Answer::SaveRefused),
                         AnswerParamName);

class HandOverAtExit : public HandOver, public ::testing::WithParamInterface<Answer> {};

// Exit with both windows holding work asks about both: the Variant Manager first (loaded first),
// whose Save hands its design to the project window, which asks about its own parts.
TEST_P(HandOverAtExit, ExitAsksAboutBothWindows)
{
    const Answer answer = GetParam();
    OpenBoth();
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("The Variant Manager holds changes to the variants of \"amp\""));
    AnswerProjectWindow(answer);
    if (answer == Answer::Save || answer == Answer::Discard)
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Project exists."));
    if (answer == Answer::SaveRefused)
        boxes.AnswerAll(MsgAnswer::OK);
    main->cmdExit_Click();

    const ShownBox* first = Question(QStringLiteral("The Variant Manager holds"));
    const ShownBox* second = Question(kProjectSays);
    ASSERT_TRUE(first && second) << "both windows are asked about";
    EXPECT_TRUE(second->text.endsWith(kLoadWay.arg(QStringLiteral("the design \"amp\" handed over to be saved"))));
    EXPECT_EQ(boxes.Pending(), 0);

    const bool ends = answer == Answer::Save || answer == Answer::Discard;
    EXPECT_EQ(registry->RunEnded(), ends);
    EXPECT_EQ(VersionsStored(), answer == Answer::Save ? QStringLiteral("amp:1|board:2") : QStringLiteral("amp:1"));
    EXPECT_EQ(VariantsStored(), ends ? QStringLiteral("A|B") : QStringLiteral("A"));
    if (!ends) {
        // The program stays with both windows and their work.
        ExpectProjectWindowKept();
        EXPECT_TRUE(vm->IsLoaded());
        EXPECT_TRUE(vm->Visible());
        EXPECT_FALSE(vm->UnsavedEdits().isEmpty());
        EXPECT_TRUE(main->IsLoaded());
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, HandOverAtExit,
                         ::testing::Values(Answer::Save, Answer::Discard, Answer::Cancel, Answer::SaveRefused),
                         AnswerParamName);

// The project window loaded first is asked first; its Discard stands for the Exit, so the hand-over
// that follows the Variant Manager's Save does not ask again.
TEST_F(HandOver, AProjectWindowDiscardedAtExitIsNotAskedAgainAtTheHandOver)
{
    OpenBoth(true);
    boxes.Expect(MsgAnswer::No, kProjectSays)
        .Expect(MsgAnswer::Yes, QStringLiteral("The Variant Manager holds"))
        .Expect(MsgAnswer::OK, QStringLiteral("Project exists."));
    main->cmdExit_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_TRUE(registry->RunEnded());
    EXPECT_EQ(VersionsStored(), QStringLiteral("amp:1"));
    EXPECT_EQ(VariantsStored(), QStringLiteral("A|B"));
}

// The Report Writer's "Save as Project" shows the design set in the project window: the parts that
// window loaded stay its unsaved parts, asked about at Exit.
TEST_F(HandOver, SaveAsProjectOfTheReportWriterKeepsTheProjectWindowsPartsUnsaved)
{
    project = static_cast<frmProject*>(ProjectWindow());
    auto* writer = new frmReportWriter(Bundle());
    registry->Load(writer);
    writer->mnuSaveAsProject_Click();
    EXPECT_EQ(project->txbPartCountL, QStringLiteral("2"));
    EXPECT_TRUE(project->UnsavedEdits().startsWith(kProjectSays)) << project->UnsavedEdits().toStdString();
    EndTheCommand();
    boxes.Expect(MsgAnswer::Cancel, kProjectSays);
    main->cmdExit_Click();
    EXPECT_FALSE(registry->RunEnded());
}

// ---- the Variant Manager's loads

struct ManagerLoad {
    const char* name;
    const char* incoming;  // what the question says takes the changes' place
    std::function<void(HandOver&, qint32 other)> run;
    std::function<bool(frmVariantManager&)> loaded;  // the window shows what the load brought
};

// A second stored version of another project, "pre" version "3", with variant "P".
qint32 StoreOtherVersion(HandOver& t)
{
    ProjectHeaderRec header;
    header.ProjectName = QStringLiteral("pre");
    header.Version = QStringLiteral("3");
    header.DesignName = QStringLiteral("pre.sch");
    header.DesignPath = t.dir.path();
    header.FullFileName = t.Path(QStringLiteral("pre.sch"));
    header.ImportApp = QStringLiteral("Logic");
    DesignPartRec part;
    part.RefDes = QStringLiteral("C1");
    part.Parttype = QStringLiteral("CAP");
    VariantRec p;
    p.Name = QStringLiteral("P");
    p.Order = 1;
    QList<DesignPartRec> parts{part};
    qint32 id = 0;
    EXPECT_EQ(SaveDesignVersion(header, parts, {p}, false, id), VersionSave::Saved);
    return id;
}

const ManagerLoad kManagerLoads[] = {
    // The project browser's and the project part list's way in.
    {"StoredVersion", "the stored project \"pre\" version \"3\"",
     [](HandOver& t, qint32 other) { t.vm->OpenStoredVersion(other, QStringLiteral("pre"), QStringLiteral("3")); },
     [](frmVariantManager& vm) { return vm.txbProj == QLatin1String("pre"); }},
    {"New", "an empty design", [](HandOver& t, qint32) { t.vm->mnuNew_Click(); },
     [](frmVariantManager& vm) { return vm.Design().vmVariants.isEmpty() && vm.txbProj.isEmpty(); }},
    {"ReloadFromLogic", "the design open in PADS Logic",
     [](HandOver& t, qint32) {
         t.StartLogic();
         t.vm->mnuReload_Click();
     },
     [](frmVariantManager& vm) { return vm.LastLoadSource == QLatin1String("Logic"); }},
};

QString VariantNamesStored(HandOver& t)
{
    return Joined(t.Rows(QStringLiteral("SELECT AVname FROM QX_MG_AVnames ORDER BY AVname")));
}

class ManagerLoadCase : public HandOver, public ::testing::WithParamInterface<std::tuple<int, Answer>> {};

// Every load that replaces the Variant Manager's design asks about the changes not stored: Cancel
// keeps the design and its changes, Discard loads, Save stores them first.
TEST_P(ManagerLoadCase, TheVariantManagerAsksBeforeItsDesignIsReplaced)
{
    const ManagerLoad& load = kManagerLoads[std::get<0>(GetParam())];
    const Answer answer = std::get<1>(GetParam());
    vm = static_cast<frmVariantManager*>(VariantManager());
    const qint32 other = StoreOtherVersion(*this);
    EndTheCommand();
    const int shown = boxes.Count();
    const QString says = QStringLiteral("The Variant Manager holds changes to the variants of \"amp\"");
    switch (answer) {
    case Answer::Save:
        boxes.Expect(MsgAnswer::Yes, says).Expect(MsgAnswer::OK, QStringLiteral("Project exists."));
        break;
    case Answer::Discard: boxes.Expect(MsgAnswer::No, says); break;
    default: boxes.Expect(MsgAnswer::Cancel, says); break;
    }
    // The design read from PADS is compared with the variant settings and may say so.
    boxes.AnswerAll(MsgAnswer::OK);
    load.run(*this, other);

    ASSERT_GT(boxes.Count(), shown);
    const ShownBox& question = boxes.Shown().at(shown);
    EXPECT_EQ(question.title, QStringLiteral("Unsaved edits"));
    EXPECT_TRUE(question.text.endsWith(kLoadWay.arg(QLatin1String(load.incoming)))) << question.text.toStdString();
    EXPECT_EQ(VariantNamesStored(*this), answer == Answer::Save ? QStringLiteral("A|B|P") : QStringLiteral("A|P"));
    if (answer == Answer::Cancel) {
        EXPECT_FALSE(load.loaded(*vm));
        EXPECT_EQ(vm->txbProj, QStringLiteral("amp"));
        EXPECT_EQ(vm->LastLoadSource, QStringLiteral("Database"));
        EXPECT_EQ(vm->Design().vmVariants.size(), 2);
        EXPECT_TRUE(vm->UnsavedEdits().contains(QStringLiteral("the variant \"B\" added")));
    } else {
        EXPECT_TRUE(load.loaded(*vm)) << "the load went on";
        EXPECT_TRUE(vm->UnsavedEdits().isEmpty()) << vm->UnsavedEdits().toStdString();
    }
}

std::string ManagerLoadName(const ::testing::TestParamInfo<std::tuple<int, Answer>>& info)
{
    return std::string(kManagerLoads[std::get<0>(info.param)].name) + '_' + AnswerName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EveryLoad, ManagerLoadCase,
                         ::testing::Combine(::testing::Range(0, int(std::size(kManagerLoads))),
                                            ::testing::Values(Answer::Save, Answer::Discard, Answer::Cancel)),
                         ManagerLoadName);

// ---- the Part Editor's loads

class PartEditorLoad : public HandOver, public ::testing::WithParamInterface<Answer> {
public:
    // R10K with Maker "Other" typed over "Acme"; R22K stores Maker "Zeta".
    frmPartEditor* EditorWithTypedValue()
    {
        auto* editor = static_cast<frmPartEditor*>(PartEditor());
        EXPECT_TRUE(Exec(QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, "
                                        "`QX_LIBRARY NAME`) VALUES (2, 'R22K', 'R0603', 'RES', 'LibA')")));
        EXPECT_TRUE(Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                        "VALUES (2, 'Maker', 'Zeta')")));
        EndTheCommand();
        return editor;
    }
};

// Another part type shown in the Part Editor (the Part Browser, the Decal Browser, the project part
// list, the verification and the Variant Manager show it so, then pick an entry): the value typed
// and not saved is asked about first.
TEST_P(PartEditorLoad, AnotherPartTypeAsksAboutTheValueTyped)
{
    const Answer answer = GetParam();
    frmPartEditor* editor = EditorWithTypedValue();
    const QString says =
        QStringLiteral("The Part Editor holds the value \"Other\" typed for \"Maker\" of the part type \"R10K\"");
    switch (answer) {
    case Answer::Save: boxes.Expect(MsgAnswer::Yes, says); break;
    case Answer::Discard: boxes.Expect(MsgAnswer::No, says); break;
    case Answer::Cancel: boxes.Expect(MsgAnswer::Cancel, says); break;
    case Answer::SaveRefused:
        EXPECT_TRUE(AddRefusingTrigger(adoConn(), Refuse(QStringLiteral("UPDATE"), QStringLiteral("QX_Attributes"))));
        boxes.Expect(MsgAnswer::Yes, says);
        boxes.AnswerAll(MsgAnswer::OK);
        break;
    }
    const bool shown = editor->ShowAttrs(QStringLiteral("R22K"), false, QString());

    ASSERT_GE(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Shown().first().text.endsWith(kLoadWay.arg(QStringLiteral("the part type \"R22K\""))))
        << boxes.Shown().first().text.toStdString();
    const bool loads = answer == Answer::Save || answer == Answer::Discard;
    EXPECT_EQ(shown, loads);
    EXPECT_EQ(MakerStored(), answer == Answer::Save ? QStringLiteral("Other|Zeta") : QStringLiteral("Acme|Zeta"));
    // Then the entry is picked, as the Part Browser, the project part list and the Variant
    // Manager do (the Decal Browser does not).
    for (const bool picked : {false, true}) {
        SCOPED_TRACE(picked ? "after the pick" : "before the pick");
        if (picked)
            editor->SelectItem(QStringLiteral("Parttype"));
        if (loads) {
            // The value saved or given up does not stand in the box to be saved into R22K.
            EXPECT_EQ(editor->Caption, QStringLiteral("Part Editor: R22K"));
            EXPECT_EQ(editor->txbAttrNm, QStringLiteral("Maker"));
            EXPECT_EQ(editor->txbAttrVal, QStringLiteral("Zeta"));
            EXPECT_TRUE(editor->UnsavedEdits().isEmpty()) << editor->UnsavedEdits().toStdString();
        } else {
            EXPECT_EQ(editor->Caption, QStringLiteral("Part Editor: R10K"));
            EXPECT_EQ(editor->txbAttrVal, QStringLiteral("Other"));
            EXPECT_TRUE(editor->UnsavedEdits().startsWith(says)) << editor->UnsavedEdits().toStdString();
        }
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, PartEditorLoad,
                         ::testing::Values(Answer::Save, Answer::Discard, Answer::Cancel, Answer::SaveRefused),
                         AnswerParamName);

// An entry only picked (its value as stored) is no value typed: another part type shown takes the
// value box without a question, and the Exit question finds no value there: nothing of the part type
// shown before is held for this one, with or without the entry there.
TEST_F(HandOver, AnEntryOnlyPickedIsNotCarriedToTheNextPartType)
{
    auto* editor = static_cast<frmPartEditor*>(PartEditor());
    editor->txbAttrVal_Change(QStringLiteral("Acme"));
    ASSERT_TRUE(editor->UnsavedEdits().isEmpty()) << editor->UnsavedEdits().toStdString();
    EXPECT_TRUE(Exec(QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, "
                                    "`QX_LIBRARY NAME`) VALUES (2, 'R22K', 'R0603', 'RES', 'LibA'), "
                                    "(3, 'R33K', 'R0603', 'RES', 'LibA')")));
    EXPECT_TRUE(Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                    "VALUES (2, 'Maker', 'Zeta')")));
    EndTheCommand();
    for (const char* ptype : {"R33K", "R22K"}) {
        SCOPED_TRACE(ptype);
        // Maker picked on R10K each time before the next part type is shown.
        editor->ShowAttrs(QStringLiteral("R10K"), false, QString());
        for (int i = 0; i < editor->aryAttrs.size(); ++i)
            if (editor->aryAttrs.at(i).Name == QLatin1String("Maker"))
                editor->lstAttrs_Click(i + 1);
        ASSERT_EQ(editor->txbAttrVal, QStringLiteral("Acme"));
        EXPECT_TRUE(editor->ShowAttrs(QString::fromLatin1(ptype), false, QString()));
        EXPECT_EQ(boxes.Count(), 0);
        EXPECT_TRUE(editor->UnsavedEdits().isEmpty()) << editor->UnsavedEdits().toStdString();
        // The name box stays; the value is this part type's own.
        EXPECT_EQ(editor->txbAttrNm, QStringLiteral("Maker"));
        EXPECT_EQ(editor->txbAttrVal, QString::fromLatin1(ptype == QLatin1String("R22K") ? "Zeta" : ""));
    }
    // A save of R22K's entry as shown stores nothing new.
    EXPECT_TRUE(editor->SaveUnsavedEdits());
    EXPECT_EQ(boxes.Count(), 0);
    EXPECT_EQ(MakerStored(), QStringLiteral("Acme|Zeta"));
}

// ---- the Template Settings window's load

class TemplateSettingsLoad : public HandOver, public ::testing::WithParamInterface<Answer> {
public:
    void SetUp() override
    {
        HandOver::SetUp();
        m_opener.emplace(QStringLiteral("frmTemplateSettings"));
        bool exists = false;
        ASSERT_TRUE(CreateReport(QStringLiteral("R1"), exists));
        ASSERT_TRUE(CreateReport(QStringLiteral("R2"), exists));
        builder = new frmReportBuilder(Bundle());
        registry->Load(builder);
        builder->Form_Load();
        builder->Show();
    }
    void TearDown() override
    {
        m_opener.reset();
        HandOver::TearDown();
    }
    // The Report Builder picks the report and opens its template settings.
    frmTemplateSettings* OpenFor(const QString& report)
    {
        for (int row = 0; row < builder->lstReports.Count(); ++row)
            if (builder->lstReports.Item(row).Text == report) {
                builder->lstReports.SetSelected(row, true);
                builder->lstReports_ItemClick(row);
            }
        EXPECT_EQ(builder->strCurrentReport, report);
        builder->cmdTemplateSettings_Click();
        return dynamic_cast<frmTemplateSettings*>(Windows().Find(QStringLiteral("frmTemplateSettings")));
    }
    QString ProjectCellStored(const QString& report)
    {
        return Joined(Rows(QStringLiteral("SELECT COALESCE(ProjNmInsCell, '') FROM QX_RB_Excel_Prefs_tbl WHERE "
                                          "ID_Report = '%1'")
                               .arg(report)));
    }

    frmReportBuilder* builder = nullptr;

private:
    std::optional<ScopedLogicOpener<frmTemplateSettings>> m_opener;
};

// The Report Builder's "Template Settings" for another report replaces the settings shown: those
// typed and not saved are asked about first.
TEST_P(TemplateSettingsLoad, AnotherReportAsksAboutTheSettingsTyped)
{
    const Answer answer = GetParam();
    frmTemplateSettings* settings = OpenFor(QStringLiteral("R1"));
    ASSERT_NE(settings, nullptr);
    settings->txbIns_Change(0, QStringLiteral("3:1"));
    EndTheCommand();
    const QString says = QStringLiteral("The Template Settings window holds settings of the report \"R1\" that are not "
                                        "saved: Project name cell \"3:1\"");
    switch (answer) {
    case Answer::Save: boxes.Expect(MsgAnswer::Yes, says); break;
    case Answer::Discard: boxes.Expect(MsgAnswer::No, says); break;
    default: boxes.Expect(MsgAnswer::Cancel, says); break;
    }
    // Save asks about the settings left undefined; each is left so.
    boxes.AnswerAll(MsgAnswer::OK);
    OpenFor(QStringLiteral("R2"));

    ASSERT_GE(boxes.Count(), 1);
    EXPECT_TRUE(boxes.Shown().first().text.endsWith(kLoadWay.arg(QStringLiteral("the template of the report \"R2\""))))
        << boxes.Shown().first().text.toStdString();
    EXPECT_EQ(ProjectCellStored(QStringLiteral("R1")), answer == Answer::Save ? QStringLiteral("3:1") : QString());
    if (answer == Answer::Cancel) {
        EXPECT_EQ(settings->strCurrentReport, QStringLiteral("R1"));
        EXPECT_EQ(settings->txbIns[0], QStringLiteral("3:1"));
        EXPECT_TRUE(settings->UnsavedEdits().startsWith(says));
    } else {
        EXPECT_EQ(settings->strCurrentReport, QStringLiteral("R2"));
        EXPECT_TRUE(settings->txbIns[0].isEmpty());
        EXPECT_TRUE(settings->UnsavedEdits().isEmpty()) << settings->UnsavedEdits().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAnswer, TemplateSettingsLoad,
                         ::testing::Values(Answer::Save, Answer::Discard, Answer::Cancel), AnswerParamName);

} // namespace
} // namespace korvane::test
