// Create Logic Variants stops where the user says so and writes nothing then: Cancel (or No) at
// each question and input box before its first write ends the run with no further box, the
// master open and as it was, no file made or deleted; a blank field name confirmed with OK skips
// the field. An untitled master is refused before anything is asked; a design the user opens in
// PADS while one of the run's boxes waits gets nothing. A failed variant that PADS keeps open
// with its unsaved changes is not deleted under it, in either run.

#include "CreateLogicVariantsFixture.h"

#include "common/MessageBox.h"
#include "common/Services.h"
#include "support/ScriptedUiServices.h"
#include "support/UsersHand.h"
#include "variants/output/OutputDesign.h"

#include <QScopeGuard>

#include <functional>
#include <memory>

namespace korvane::test {
namespace {

// Runs a step of the user's (in PADS) when a box whose text holds `trigger` is shown, then
// answers it through the scripted boxes under it.
class BoxThatRunsAStep : public IMessageBox {
public:
    BoxThatRunsAStep(QString trigger, std::function<void()> step)
        : m_trigger(std::move(trigger)), m_step(std::move(step)), m_previous(SetMessageBoxService(this))
    {
    }
    ~BoxThatRunsAStep() override { SetMessageBoxService(m_previous); }
    MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override
    {
        if (m_step && text.contains(m_trigger))
            std::exchange(m_step, nullptr)();
        return m_previous->Show(text, title, buttons, icon);
    }

private:
    QString m_trigger;
    std::function<void()> m_step;
    IMessageBox* m_previous;
};

// The same for the input box: the step runs when the box opens, the scripted box answers it.
class InputBoxThatRunsAStep : public IInputBox {
public:
    InputBoxThatRunsAStep(ScriptedInputBox& answers, std::function<void()> step)
        : m_answers(answers), m_step(std::move(step))
    {
    }

private:
    QString ShowInputBox(const QString& prompt, const QString& title, const QString& defaultText) override
    {
        Step();
        return m_answers.InputBox(prompt, title, defaultText);
    }
    std::optional<QString> ShowInputBoxOrCancel(const QString& prompt, const QString& title,
                                                const QString& defaultText) override
    {
        Step();
        return m_answers.InputBoxOrCancel(prompt, title, defaultText);
    }
    void Step()
    {
        if (m_step)
            std::exchange(m_step, nullptr)();
    }
    ScriptedInputBox& m_answers;
    std::function<void()> m_step;
};

const QString kFieldPrompt = QStringLiteral("Please enter the name of the field to show variant name in schematic");

class CreateLogicVariantsStopsTest : public CreateLogicVariantsTest {
protected:
    ScriptedInputBox input;
    std::unique_ptr<ScopedServices> scoped;

    void SetUp() override
    {
        CreateLogicVariantsTest::SetUp();
        UseInputBox(&input);
    }
    void UseInputBox(IInputBox* box)
    {
        scoped.reset();
        Services bundle = AppServices();
        bundle.inputBox = box;
        scoped = std::make_unique<ScopedServices>(bundle);
    }
    // What the runs could touch: the files of the design folder and the master's bytes.
    struct Files {
        QStringList designs;
        QByteArray master;
    };
    Files Now() const { return {FilesIn(dir.path()), ReadBytes(master)}; }
    void ExpectUntouched(const Files& before) const
    {
        EXPECT_EQ(FilesIn(dir.path()), before.designs) << "no variant, no working copy, nothing deleted";
        EXPECT_EQ(ReadBytes(master), before.master);
    }
};

// Cancel, or No where that is the way out, at each question and input box that comes before the
// run writes: the run ends there, no box follows, and nothing is written.
TEST_F(CreateLogicVariantsStopsTest, CancelAtEachQuestionBeforeTheRunWritesEndsItWithNothingWritten)
{
    const QString mark = QStringLiteral("EDITED-74HC00");
    const auto editByHand = [this, &mark] {
        ASSERT_TRUE(ByHand([&] {
                        return Part(QStringLiteral("U1"))->Attributes()->Item(QStringLiteral("Value"))->SetValue(mark);
                    }).ok);
    };
    const auto missingSubstitute = [this] {
        host.design.vmParts[0].Variants = {Substituted(QStringLiteral("V1"), {}, QStringLiteral("NOSUCH"))};
    };
    enum class Field { NotAsked, Cancelled, Blank };
    struct Step {
        MsgAnswer answer;
        QString text;
    };
    const struct Case {
        const char* what;
        QString selected; // "" for the all-variants run
        std::function<void()> arrange;
        QList<Step> before; // the boxes after "All or just one", before the field name
        Field field;
        QList<Step> after;  // the boxes after the field name
    } cases[] = {
        {"all variants: missing substitutes", QString(), missingSubstitute,
         {{MsgAnswer::Cancel, QStringLiteral("Following substitutes were not found in kRV's library")}}, Field::NotAsked, {}},
        {"all variants: the field name", QString(), nullptr, {}, Field::Cancelled, {}},
        {"all variants: PADS's question about the master's unsaved changes", QString(), editByHand, {}, Field::Blank,
         {{MsgAnswer::Cancel, QStringLiteral("Save changes to master.sch?")}}},
        {"one variant: the field name", QStringLiteral("V1"), nullptr, {}, Field::Cancelled, {}},
        {"one variant: missing substitutes", QStringLiteral("V1"), missingSubstitute, {}, Field::Blank,
         {{MsgAnswer::Cancel, QStringLiteral("Following substituted parttypes were not found in current DB:")}}},
        {"one variant: the schematic looks like a variant", QStringLiteral("V1"),
         [this] {
             const QString named = path(QStringLiteral("master_V1.sch"));
             ASSERT_TRUE(QFile::copy(master, named));
             ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, named).ok);
             master = named;
         },
         {}, Field::Blank, {{MsgAnswer::No, QStringLiteral("The current Logic schematic name looks like variant")}}},
        {"one variant: the variant file exists", QStringLiteral("V1"),
         [this] { WriteBytes(path(QStringLiteral("master_V1.sch")), "the earlier variant"); },
         {}, Field::Blank,
         {{MsgAnswer::No, QStringLiteral("There is already Logic variant file for assembly option 'V1'. Overwrite ?")}}},
        {"one variant: PADS's question about the master's unsaved changes", QStringLiteral("V1"), editByHand, {},
         Field::Blank, {{MsgAnswer::Cancel, QStringLiteral("Save changes to master.sch?")}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (const QString& made : QDir(dir.path()).entryList({QStringLiteral("master_*")}, QDir::Files))
            QFile::remove(path(made)); // what the case before left
        host.selected = c.selected;
        if (c.arrange)
            c.arrange();
        const bool edited = session.State(PadsApp::Logic).Modified;
        const QByteArray working = ReadBytes(session.WorkingCopy(PadsApp::Logic));
        const Files before = Now();
        const int shown = boxes.Count();

        boxes.Expect(c.selected.isEmpty() ? MsgAnswer::Yes : MsgAnswer::No, QStringLiteral("Click \"Yes\" to process all variants"));
        for (const Step& step : c.before)
            boxes.Expect(step.answer, step.text);
        if (c.field == Field::Cancelled)
            input.ExpectCancel(kFieldPrompt);
        else if (c.field == Field::Blank)
            input.Expect(QString(), kFieldPrompt);
        for (const Step& step : c.after)
            boxes.Expect(step.answer, step.text);
        CreateLogicVariantsCommand(host);

        EXPECT_EQ(boxes.Pending(), 0);
        EXPECT_EQ(input.Pending(), 0);
        EXPECT_EQ(boxes.Count() - shown, 1 + c.before.size() + c.after.size()) << "no box follows";
        ExpectUntouched(before);
        EXPECT_EQ(OpenFile(), master);
        EXPECT_EQ(session.State(PadsApp::Logic).Modified, edited);
        if (edited) {
            EXPECT_EQ(ReadBytes(session.WorkingCopy(PadsApp::Logic)), working) << "the user's change kept";
        }
        host = VariantsHost();
    }
}

// The field that shows the variant's name, when none is set: a blank answer confirmed with OK
// skips it, a name sets it in each variant's schematic; the master keeps its own.
TEST_F(CreateLogicVariantsStopsTest, ABlankFieldNameSkipsTheFieldANameSetsIt)
{
    const QByteArray before = ReadBytes(master);
    for (const bool all : {true, false}) {
        for (const QString& field : {QString(), QStringLiteral("Title")}) {
            SCOPED_TRACE((all ? "all variants, " : "one variant, ") + (field.isEmpty() ? std::string("blank") : field.toStdString()));
            SetUp();
            for (const QString& made : QDir(dir.path()).entryList({QStringLiteral("master_*")}, QDir::Files))
                QFile::remove(path(made));
            host.selected = all ? QString() : QStringLiteral("V1");
            boxes.Expect(all ? MsgAnswer::Yes : MsgAnswer::No);
            input.Expect(field, kFieldPrompt);
            boxes.AnswerAll(MsgAnswer::OK);
            CreateLogicVariantsCommand(host);
            EXPECT_EQ(boxes.Last().title, QStringLiteral("Completed."));
            const QByteArray variant = ReadBytes(path(QStringLiteral("master_V1.sch")));
            EXPECT_EQ(variant.contains("\"Title\" V1\r\n"), !field.isEmpty());
            EXPECT_EQ(variant.contains("\"Title\" Amplifier\r\n"), field.isEmpty());
            EXPECT_EQ(ReadBytes(master), before);
            host = VariantsHost();
        }
    }
}

// A design made in PADS and never saved has no file: the runs would read the master from no
// file, and name their variants, working copy and PDFs after no file, in the current folder.
// Refused before anything is asked, modified or not; the design stays open as it is.
TEST_F(CreateLogicVariantsStopsTest, AnUntitledMasterIsRefusedBeforeAnythingIsAsked)
{
    const QString current = QDir::currentPath();
    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("current"))));
    ASSERT_TRUE(QDir::setCurrent(path(QStringLiteral("current"))));
    const auto back = qScopeGuard([&current] { QDir::setCurrent(current); });
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified ? "with unsaved changes" : "unchanged");
        SetUp();
        host.design.vmHeader = ProjectHeaderRec(); // variants made in the Manager name no design
        if (modified)
            ASSERT_TRUE(ByHand([&] {
                            return Part(QStringLiteral("U1"))->Attributes()->Item(QStringLiteral("Value"))->SetValue(
                                QStringLiteral("EDITED"));
                        }).ok);
        ASSERT_TRUE(Part(QStringLiteral("R1")));
        ASSERT_TRUE(session.Update(PadsApp::Logic, [](PadsAppState& s) {
            s.Document.clear();
            return PadsStatus::Success();
        }).ok);
        const QByteArray working = ReadBytes(session.WorkingCopy(PadsApp::Logic));
        const QStringList recovered = FilesIn(session.RecoveryFolder());
        const Files before = Now();
        // A master without a file would put its variants in the current folder.
        WriteBytes(QDir::current().filePath(QStringLiteral("_V1.sch")), "kept");
        const QStringList inCurrent = FilesIn(QDir::currentPath());
        for (const QString& selected : {QString(), QStringLiteral("V1")}) {
            host.selected = selected;
            const int shown = boxes.Count();
            boxes.Expect(MsgAnswer::OK, QStringLiteral("PADS Logic has an untitled design open: it has no file to go by. "
                                                       "Please save it under a name in PADS Logic and retry. Nothing was "
                                                       "written."));
            CreateLogicVariantsCommand(host);
            EXPECT_EQ(boxes.Count(), shown + 1);
            EXPECT_EQ(boxes.Last().title, QStringLiteral("Untitled design?"));
            ExpectUntouched(before);
            EXPECT_EQ(FilesIn(QDir::currentPath()), inCurrent);
            EXPECT_EQ(ReadBytes(QDir::current().filePath(QStringLiteral("_V1.sch"))), QByteArray("kept"));
            EXPECT_TRUE(session.State(PadsApp::Logic).Document.isEmpty());
            EXPECT_EQ(session.State(PadsApp::Logic).Modified, modified);
            EXPECT_EQ(ReadBytes(session.WorkingCopy(PadsApp::Logic)), working) << "no new blank design in its place";
            EXPECT_TRUE(Part(QStringLiteral("R1")));
            EXPECT_EQ(FilesIn(session.RecoveryFolder()), recovered);
        }
    }
}

// The run names the Manager's schematic, then asks; the user opens another schematic in PADS
// while a box waits. The run checks the open design again after the box and writes nothing into
// the other (nor any file named after it).
TEST_F(CreateLogicVariantsStopsTest, ADesignOpenedWhileABoxWaitsGetsNothing)
{
    const QString other = path(QStringLiteral("other.sch"));
    const QString refusal = QStringLiteral("This command writes into \"") + master +
                            QStringLiteral("\", but PADS Logic has \"") + other +
                            QStringLiteral("\" open. Nothing was written. Please open it in PADS Logic and retry.");
    // The one-variant run takes the design open after the field name and asks the Manager's rule.
    const QString elsewhere = QStringLiteral("\", but PADS Logic has \"") + other +
                              QStringLiteral("\" open. Nothing was written. Please open it in PADS Logic and retry.");
    const struct {
        const char* what;
        QString selected;
        bool missing;      // a substitute missing from the library: its question comes first
        bool atFieldName;  // the other schematic is opened at the field-name question, else at `trigger`
        QString trigger;
        QList<std::pair<MsgAnswer, QString>> steps; // after "All or just one"
    } cases[] = {
        {"all variants, at the missing substitutes", QString(), true, false,
         QStringLiteral("Following substitutes were not found"),
         {{MsgAnswer::OK, QStringLiteral("Following substitutes were not found")}, {MsgAnswer::OK, refusal}}},
        {"all variants, at the field name", QString(), false, true, QString(), {{MsgAnswer::OK, refusal}}},
        {"one variant, at the field name", QStringLiteral("V1"), false, true, QString(), {{MsgAnswer::OK, elsewhere}}},
        {"one variant, at Overwrite", QStringLiteral("V1"), false, false, QStringLiteral("Overwrite ?"),
         {{MsgAnswer::Yes, QStringLiteral("Overwrite ?")}, {MsgAnswer::OK, refusal}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        WriteBytes(other, ReadBytes(master));
        WriteBytes(path(QStringLiteral("master_V1.sch")), "the earlier variant");
        host.selected = c.selected;
        host.design.vmHeader.FullFileName = master;
        host.design.vmHeader.ImportApp = QStringLiteral("Logic");
        if (c.missing)
            host.design.vmParts[0].Variants = {Substituted(QStringLiteral("V1"), {}, QStringLiteral("NOSUCH"))};
        const Files before = Now();
        const QByteArray otherBytes = ReadBytes(other);
        const auto openOther = [this, other] { ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, other).ok); };
        std::unique_ptr<InputBoxThatRunsAStep> stepping;
        if (c.atFieldName) {
            stepping = std::make_unique<InputBoxThatRunsAStep>(input, openOther);
            UseInputBox(stepping.get());
        }
        BoxThatRunsAStep box(c.atFieldName ? QStringLiteral("\x01never") : c.trigger, openOther);
        boxes.Expect(c.selected.isEmpty() ? MsgAnswer::Yes : MsgAnswer::No);
        input.Expect(QStringLiteral("Title"), kFieldPrompt);
        for (const auto& [answer, text] : c.steps)
            boxes.Expect(answer, text);
        CreateLogicVariantsCommand(host);
        EXPECT_EQ(boxes.Pending(), 0);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Another design open?"));
        ExpectUntouched(before);
        EXPECT_EQ(ReadBytes(other), otherBytes);
        EXPECT_EQ(OpenFile(), other);
        EXPECT_FALSE(session.State(PadsApp::Logic).Modified);
        UseInputBox(&input);
        host = VariantsHost();
    }
}

// Edits the variant open in PADS by hand when the change of `variant` starts (as the user may
// while the run works): PADS then holds it with unsaved changes when the change fails.
class EditingAtTheChange : public ProgressState {
public:
    std::function<void()> edit;
    void SetMax(int max) override
    {
        ProgressState::SetMax(max);
        if (edit)
            std::exchange(edit, nullptr)();
    }
};

class EditingHost : public VariantsHost {
public:
    EditingAtTheChange editing;
    IProgress* Progress() override { return &editing; }
};

// A variant's change fails while PADS holds the variant's schematic with unsaved changes: opening
// the master again, PADS asks about them, and the user keeps it open (Cancel). The file stays as
// PADS has it, in either run, and the box says so; the master is neither open nor written.
TEST_F(CreateLogicVariantsStopsTest, AFailedVariantPadsKeepsOpenIsNotDeletedInEitherRun)
{
    ASSERT_TRUE(be.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName) VALUES ('NO-SUCH')")));
    for (const bool all : {true, false}) {
        SCOPED_TRACE(all ? "all variants" : "one variant");
        SetUp();
        for (const QString& made : QDir(dir.path()).entryList({QStringLiteral("master_*")}, QDir::Files))
            QFile::remove(path(made));
        const QByteArray before = ReadBytes(master);
        EditingHost run;
        run.design = host.design;
        run.selected = all ? QString() : QStringLiteral("V1");
        // The first variant's change fails: its substitute is in no library.
        run.design.vmParts[1].Variants = {Substituted(QStringLiteral("V1"), {}, QStringLiteral("NO-SUCH"))};
        run.editing.edit = [this] {
            ASSERT_TRUE(ByHand([&] {
                            return Part(QStringLiteral("U1"))->Attributes()->Item(QStringLiteral("Value"))->SetValue(
                                QStringLiteral("BY-HAND"));
                        }).ok);
        };
        const QString variant = path(QStringLiteral("master_V1.sch"));
        boxes.Expect(all ? MsgAnswer::Yes : MsgAnswer::No);
        input.Expect(QString(), kFieldPrompt);
        boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Save changes to master_V1.sch?"));
        boxes.AnswerAll(MsgAnswer::Cancel);
        CreateLogicVariantsCommand(run);
        EXPECT_EQ(QFileInfo(OpenFile()).fileName(), QStringLiteral("master_V1.sch"));
        EXPECT_TRUE(session.State(PadsApp::Logic).Modified);
        EXPECT_TRUE(QFile::exists(variant)) << "the file PADS has open is not deleted under it";
        bool said = false;
        for (const auto& box : boxes.Shown())
            said = said || box.text.contains(QStringLiteral(" is left open in PADS Logic with its unsaved changes."));
        EXPECT_TRUE(said);
        if (!said)
            for (const auto& box : boxes.Shown())
                ADD_FAILURE() << box.title.toStdString() << ": " << box.text.toStdString();
        EXPECT_EQ(ReadBytes(master), before);
    }
}

// A variant name or revision the print macro's code page cannot hold ("V2_变体"), or one holding a
// double quote, would have each PDF step refused after the variant's schematic and the working copy
// were written: the all-variants run refuses it with one box before it asks or writes anything.
// The one-variant run prints no PDF, and takes such a name.
TEST_F(CreateLogicVariantsStopsTest, ANameThePrintMacrosCodePageCannotHoldIsRefusedBeforeAnythingIsWritten)
{
    host.design.vmVariants = {Variant(QStringLiteral("V1")), Variant(QStringLiteral("V2_变体")),
                              Variant(QStringLiteral("V3"), QStringLiteral("R\"1"))};
    const Files before = Now();
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Click \"Yes\" to process all variants"))
        .Expect(MsgAnswer::OK, QStringLiteral("which is written in code page windows-1252: these hold a double quote or a character "
                                              "that code page cannot hold. Nothing was written. Please change:\r\nV2_变体\r\nV3, R\"1"));
    CreateLogicVariantsCommand(host);
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Count(), 2) << "no box follows";
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Illegal character..."));
    EXPECT_EQ(input.Pending(), 0);
    ExpectUntouched(before);
    EXPECT_EQ(OpenFile(), master);
    EXPECT_FALSE(session.State(PadsApp::Logic).Modified);
}

// The PDF of a variant cannot be printed (here no print macro can be written) and the user
// interrupts at the question that follows: the run opens the master again, takes back its working
// copy, and its box names the variants' schematics it leaves. Those made before and at the
// interrupted one stay whole; nothing else is left in the design folder.
TEST_F(CreateLogicVariantsStopsTest, CancelAfterAFailedPdfTakesBackTheWorkingCopyAndNamesWhatIsLeft)
{
    const struct Case {
        const char* what;
        int okBefore; // the PDF questions answered OK before the Cancel
        QStringList left;
    } cases[] = {
        {"at the first variant", 0, {QStringLiteral("master_V1.sch")}},
        {"at the second variant", 1, {QStringLiteral("master_V1.sch"), QStringLiteral("master_V2_B.sch")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        for (const QString& made : QDir(dir.path()).entryList({QStringLiteral("master_*")}, QDir::Files))
            QFile::remove(path(made));
        // Every name of the print macro is taken by a folder that cannot be removed.
        const QString macros = App()->DefaultFilePath();
        for (int n = 0; n <= 9; ++n)
            WriteBytes(macros + QStringLiteral("/$$var%1.mcr/held").arg(n), "x");
        const Files before = Now();
        boxes.Expect(MsgAnswer::Yes, QStringLiteral("Click \"Yes\" to process all variants"));
        input.Expect(QString(), kFieldPrompt);
        for (int i = 0; i < c.okBefore; ++i)
            boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to generate PDF from file "));
        boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Failed to generate PDF from file ") + path(c.left.last()));
        QString said = QStringLiteral("Create Logic Variants was interrupted: the variants after the last one made were not made.");
        for (const QString& file : c.left)
            said += QStringLiteral("\r\n") + WrittenIntoText(path(file));
        boxes.Expect(MsgAnswer::OK, said);
        CreateLogicVariantsCommand(host);

        EXPECT_EQ(boxes.Pending(), 0);
        EXPECT_EQ(boxes.Last().text, said);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Interrupted."));
        // (Logic's change file of each variant's change stays beside them, as after every run.)
        const auto withoutEcoFile = [](QStringList files) {
            files.removeAll(QStringLiteral("$$$qxmodify.eco"));
            files.sort();
            return files;
        };
        EXPECT_EQ(withoutEcoFile(FilesIn(dir.path())), withoutEcoFile(before.designs + c.left)) << "no working copy, no other file";
        EXPECT_FALSE(QFile::exists(WorkingCopyPath(master)));
        EXPECT_EQ(ReadBytes(master), before.master);
        EXPECT_EQ(OpenFile(), master);
        // Each schematic left holds its variant.
        ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, path(c.left.last())).ok);
        EXPECT_EQ(static_cast<bool>(Part(QStringLiteral("R1"))), c.okBefore == 1) << "V1 is without R1";
        for (int n = 0; n <= 9; ++n)
            QDir(macros + QStringLiteral("/$$var%1.mcr").arg(n)).removeRecursively();
    }
}

} // namespace
} // namespace korvane::test
