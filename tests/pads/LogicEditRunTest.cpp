// A run of edits of the simulated PADS Logic design is kept in memory and written to the working
// copy once: the bytes and every call's answer are those of the same edits written one by one,
// another document or process sees every edit before it reads, and Save, Quit and the end of the
// document object write what was kept.

#include "pads/sim/PadsSession.h"
#include "pads/sim/SimLogicDocument.h"
#include "support/Paths.h"
#include "support/TestFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace korvane;
using korvane::test::FixturePath;
using korvane::test::ReadBytes;
using korvane::test::WriteBytes;

namespace {

using DocEdit = std::function<PadsStatus(ILogicDocument&)>;

std::shared_ptr<IPadsAttributes> AttributesOf(ILogicDocument& doc, const QString& refdes)
{
    const auto component = doc.Components()->Item(refdes);
    return component ? component->Attributes() : nullptr;
}

PadsStatus SetValue(ILogicDocument& doc, const QString& refdes, const QString& name, const QString& value)
{
    const auto attributes = AttributesOf(doc, refdes);
    const auto attribute = attributes ? attributes->Item(name) : nullptr;
    return attribute ? attribute->SetValue(value) : PadsStatus::Error(PadsStatus::NotFound, QStringLiteral("no ") + name);
}

PadsStatus ShowOnGate(ILogicDocument& doc, const QString& refdes, int gate, const QString& name, bool visible)
{
    const auto component = doc.Components()->Item(refdes);
    const auto g = component ? component->Gates()->Item(gate) : nullptr;
    return g ? g->SetVisibility(name, visible) : PadsStatus::Error(PadsStatus::NotFound, QStringLiteral("no gate"));
}

// What the object model answers about the components after an edit.
QString Answers(ILogicDocument& doc)
{
    QStringList answers;
    const auto components = doc.Components();
    for (int c = 1; c <= components->Count(); ++c) {
        const auto component = components->Item(c);
        answers << component->Name() + QLatin1Char(' ') + component->Parttype() + QLatin1Char(' ') + component->PCBDecal();
        const auto attributes = component->Attributes();
        for (int a = 1; a <= attributes->Count(); ++a)
            answers << attributes->Item(a)->Name() + QLatin1Char('=') + attributes->Item(a)->Value();
        const auto gates = component->Gates();
        for (int g = 1; g <= gates->Count(); ++g)
            for (const char* label : {"REF-DES", "Value", "Tolerance"})
                answers << gates->Item(g)->Name() + QLatin1Char(' ') + QLatin1String(label)
                               + (gates->Item(g)->Visibility(QLatin1String(label)) ? QLatin1String(" shows") : QLatin1String(" hidden"));
    }
    const auto partTypes = doc.Parttypes();
    for (int t = 1; t <= partTypes->Count(); ++t) {
        QStringList names;
        const auto ofType = partTypes->Item(t)->Components();
        for (int c = 1; c <= ofType->Count(); ++c)
            names << ofType->Item(c)->Name();
        answers << partTypes->Item(t)->Name() + QStringLiteral(": ") + names.join(QLatin1Char(' '));
    }
    return answers.join(QLatin1Char('\n'));
}

struct EditCase {
    const char* what;
    DocEdit edit;
};

// Edits of every kind the variant output and macros make, with failures among them.
const QList<EditCase>& MixedEdits()
{
    static const QList<EditCase> edits = {
        {"a value in place", [](ILogicDocument& d) { return SetValue(d, "R1", "Value", "22K"); }},
        {"a value on both gates", [](ILogicDocument& d) { return SetValue(d, "U1", "Value", "74HCT00"); }},
        {"a value set to what it is", [](ILogicDocument& d) { return SetValue(d, "R1", "Value", "22K"); }},
        {"a new attribute", [](ILogicDocument& d) { return AttributesOf(d, "R2")->Add("Tolerance", "1%"); }},
        {"a label hidden", [](ILogicDocument& d) { return ShowOnGate(d, "U1", 1, "Value", false); }},
        {"a deleted attribute that is missing", [](ILogicDocument& d) { return AttributesOf(d, "R1")->Delete("Missing"); }},
        {"a value the page cannot hold", [](ILogicDocument& d) { return SetValue(d, "R1", "Value", QStringLiteral("\u4e2d")); }},
        {"a value with a line break", [](ILogicDocument& d) { return SetValue(d, "R1", "Value", "1\n2"); }},
        {"a label shown", [](ILogicDocument& d) { return ShowOnGate(d, "R1", 1, "Value", true); }},
        {"an attribute deleted", [](ILogicDocument& d) { return AttributesOf(d, "U1")->Delete("Description"); }},
        {"a field", [](ILogicDocument& d) { return d.Fields()->Add("Checked", "yes"); }},
        {"another part type", [](ILogicDocument& d) { return d.Components()->Item("R2")->ChangePartType(0, 0, "RES-22K"); }},
        {"a part type of other gates", [](ILogicDocument& d) { return d.Components()->Item("R2")->ChangePartType(0, 0, "74HC00"); }},
        {"a label hidden on the other gate", [](ILogicDocument& d) { return ShowOnGate(d, "U1", 2, "REF-DES", false); }},
        {"a value after the failures", [](ILogicDocument& d) { return SetValue(d, "U1", "Value", "74AC00"); }},
        {"a component deleted", [](ILogicDocument& d) { return d.Components()->Item("R1")->Delete(); }},
        {"an attribute added that exists", [](ILogicDocument& d) { return AttributesOf(d, "U1")->Add("Value", "74LS00"); }},
        {"a component of two gates deleted", [](ILogicDocument& d) { return d.Components()->Item("U1")->Delete(); }},
        {"a component added", [](ILogicDocument& d) { return d.ActiveSheet()->AddComponent("RES-10K", 2000, 2000).status; }},
        {"a value of the new one", [](ILogicDocument& d) { return SetValue(d, "U1", "Value", "4K7"); }},
    };
    return edits;
}

class LogicEditRunTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    PadsSession session{dir.filePath(QStringLiteral("settings/padssession.ini"))};
    QString design = dir.filePath(QStringLiteral("amp.txt"));

    void SetUp() override
    {
        PadsStartOptions options;
        options.ProgramFolder = dir.filePath(QStringLiteral("pads"));
        options.FileFolder = dir.filePath(QStringLiteral("designs"));
        ASSERT_TRUE(session.Start(PadsApp::Logic, options).ok);
        WriteBytes(design, ReadBytes(FixturePath(QStringLiteral("pads/logic-design.txt"))));
        ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, design).ok);
    }

    std::shared_ptr<ILogicDocument> Document() { return session.Logic()->ActiveDocument(); }
    QByteArray WorkingCopyBytes() { return ReadBytes(session.WorkingCopy(PadsApp::Logic)); }
};

} // namespace

// Each edit on a document object of its own writes the working copy before the next begins; one
// document making them all writes once, with the same answers and the same bytes.
TEST_F(LogicEditRunTest, ARunOfEditsWritesTheBytesOfTheEditsMadeOneByOne)
{
    QList<int> oneByOne;
    QStringList answers;
    for (const EditCase& c : MixedEdits()) {
        oneByOne << c.edit(*Document()).number;
        answers << Answers(*Document());
    }
    const QByteArray expected = WorkingCopyBytes();

    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, design, UnsavedEdits::Discard).ok);
    const auto doc = Document();
    const QByteArray before = ReadBytes(design);
    for (int k = 0; k < MixedEdits().size(); ++k) {
        const PadsStatus status = MixedEdits()[k].edit(*doc);
        EXPECT_EQ(status.number, oneByOne[k]) << MixedEdits()[k].what;
        EXPECT_EQ(Answers(*doc), answers[k]) << MixedEdits()[k].what;
        if (k == 0) {
            // Kept in memory while the run goes on.
            EXPECT_EQ(ReadBytes(session.WorkingCopyPath(PadsApp::Logic)), before);
            EXPECT_TRUE(doc->Modified());
        }
    }
    EXPECT_EQ(WorkingCopyBytes(), expected);
    EXPECT_NE(expected, before);
    // The failures are among the answers.
    EXPECT_GE(std::count_if(oneByOne.cbegin(), oneByOne.cend(), [](int n) { return n != 0; }), 3);
}

// The same over every part of a real export: a value changed, a label shown and an attribute added.
TEST_F(LogicEditRunTest, ARunOverEveryPartOfARealExportWritesTheBytesOfTheEditsMadeOneByOne)
{
    const QString sample = korvane::test::SamplePath(QStringLiteral("logic_v9_schematic.txt"));
    if (sample.isEmpty())
        GTEST_SKIP() << "the real samples are absent";
    WriteBytes(design, ReadBytes(sample));
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, design).ok);
    QStringList names;
    const auto components = Document()->Components();
    for (int c = 1; c <= components->Count(); ++c)
        names << components->Item(c)->Name();
    ASSERT_FALSE(names.isEmpty());
    const QList<std::function<PadsStatus(ILogicDocument&, const QString&)>> edits = {
        [](ILogicDocument& d, const QString& ref) {
            const auto attributes = AttributesOf(d, ref);
            return attributes->Count() == 0 ? attributes->Add("Value", "1")
                                            : attributes->Item(1)->SetValue(attributes->Item(1)->Value() + "-1");
        },
        [](ILogicDocument& d, const QString& ref) {
            return ShowOnGate(d, ref, 1, AttributesOf(d, ref)->Item(1)->Name(), true);
        },
        [](ILogicDocument& d, const QString& ref) { return AttributesOf(d, ref)->Add("Checked", "yes"); },
    };
    QList<int> oneByOne;
    for (const QString& ref : names)
        for (const auto& edit : edits)
            oneByOne << edit(*Document(), ref).number;
    const QByteArray expected = WorkingCopyBytes();

    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, design, UnsavedEdits::Discard).ok);
    const auto doc = Document();
    QList<int> run;
    for (const QString& ref : names)
        for (const auto& edit : edits)
            run << edit(*doc, ref).number;
    EXPECT_EQ(run, oneByOne);
    EXPECT_EQ(WorkingCopyBytes(), expected);
}

// A failing edit in the middle of a run leaves the design as it was, in memory and in the file.
TEST_F(LogicEditRunTest, AFailingEditInARunChangesNothing)
{
    const auto doc = Document();
    ASSERT_TRUE(SetValue(*doc, "R1", "Value", "47K").ok);
    const auto attributes = AttributesOf(*doc, "U1");
    const QString value = QStringLiteral("\u4e2d");
    const PadsStatus refused = SetValue(*doc, "U1", "Value", value);
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.description.contains(session.WorkingCopyPath(PadsApp::Logic))) << refused.description.toStdString();
    EXPECT_EQ(attributes->Item("Value")->Value(), QStringLiteral("74HC00"));
    const QByteArray afterRefusal = WorkingCopyBytes();
    EXPECT_TRUE(afterRefusal.contains("\"Value\" 47K"));
    EXPECT_TRUE(afterRefusal.contains("\"Value\" 74HC00"));

    // A read-only working copy refuses the edit and keeps the design as it was.
    const QString working = session.WorkingCopyPath(PadsApp::Logic);
    ASSERT_TRUE(QFile::setPermissions(working, QFile::ReadOwner));
    EXPECT_EQ(SetValue(*doc, "U1", "Value", "74HCT00").number, PadsStatus::PermissionDenied);
    EXPECT_EQ(attributes->Item("Value")->Value(), QStringLiteral("74HC00"));
    QFile::setPermissions(working, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_EQ(WorkingCopyBytes(), afterRefusal);
}

// An edit that fails after it changed the design is taken back whole, whatever it changed: lines
// of one part, lines added and removed, whole components, the part types.
TEST_F(LogicEditRunTest, AnEditThatFailsAfterChangingTheDesignIsTakenBack)
{
    const auto doc = std::make_shared<SimLogicDocument>(session.SessionFile());
    ASSERT_TRUE(doc->Load().ok);
    const QByteArray original = doc->Design().Bytes();
    const QString before = Answers(*doc);
    const QStringList partType = doc->Design().Lines(doc->Design().PartTypes()[2].first, doc->Design().PartTypes()[2].count);
    const PadsStatus failed = doc->Edit([&](LogicDesign& d) {
        d.SetAttribute(QStringLiteral("R1"), QStringLiteral("Value"), QStringLiteral("1M"));
        d.SetAttribute(QStringLiteral("R2"), QStringLiteral("Tolerance"), QStringLiteral("1%"));
        d.SetLabelVisible(d.Components()[d.FindComponent(QStringLiteral("U1"))].items[0], QStringLiteral("Value"), false);
        EXPECT_TRUE(d.RemoveComponent(QStringLiteral("U1")));
        d.SetField(QStringLiteral("Title"), QStringLiteral("Other"));
        EXPECT_TRUE(d.AddPartTypeEntry(QStringList(partType).replaceInStrings(QStringLiteral("RES-22K"), QStringLiteral("RES-47K"))));
        d.SetAttribute(QStringLiteral("R1"), QStringLiteral("Value"), QStringLiteral("2M"));
        return PadsStatus::Error(PadsStatus::Failed, QStringLiteral("refused"));
    });
    EXPECT_EQ(failed.number, PadsStatus::Failed);
    EXPECT_EQ(doc->Design().Bytes(), original);
    EXPECT_EQ(Answers(*doc), before);
    EXPECT_EQ(doc->Design().FindPartType(QStringLiteral("RES-47K")), -1);
    EXPECT_FALSE(doc->Modified());
    // The design taken back edits as the one read.
    ASSERT_TRUE(SetValue(*doc, "U1", "Value", "74AC00").ok);
    ASSERT_TRUE(doc->WritePending().ok);
    QByteArray expected = original;
    expected.replace("\"Value\" 74HC00", "\"Value\" 74AC00");
    EXPECT_EQ(WorkingCopyBytes(), expected);
}

// A collection kept across edits, of this document and of another, answers for the design as it
// is now.
TEST_F(LogicEditRunTest, ACollectionKeptAcrossEditsAnswersForTheDesignAsItIsNow)
{
    const auto doc = Document();
    const auto resistors = doc->Parttypes()->Item("RES-10K")->Components();
    ASSERT_EQ(resistors->Count(), 2);
    ASSERT_TRUE(doc->Components()->Item("R2")->ChangePartType(0, 0, "RES-22K").ok);
    ASSERT_EQ(resistors->Count(), 1);
    EXPECT_EQ(resistors->Item(1)->Name(), QStringLiteral("R1"));
    ASSERT_TRUE(Document()->Components()->Item("R2")->ChangePartType(0, 0, "RES-10K").ok);
    EXPECT_EQ(resistors->Count(), 2);
    EXPECT_EQ(resistors->Item(2)->Name(), QStringLiteral("R2"));
}

// Another document object of this process reads and edits the design with the run's edits in it.
TEST_F(LogicEditRunTest, AnotherDocumentSeesTheRunBeforeItReadsOrEdits)
{
    const auto doc = Document();
    ASSERT_TRUE(SetValue(*doc, "R1", "Value", "47K").ok);
    const auto other = Document();
    EXPECT_EQ(AttributesOf(*other, "R1")->Item("Value")->Value(), QStringLiteral("47K"));
    ASSERT_TRUE(AttributesOf(*other, "R2")->Add("Tolerance", "5%").ok);
    ASSERT_TRUE(SetValue(*doc, "U1", "Value", "74AC00").ok);
    ASSERT_TRUE(doc->ExportASCII(dir.filePath(QStringLiteral("out.txt"))).ok);
    const QByteArray out = ReadBytes(dir.filePath(QStringLiteral("out.txt")));
    EXPECT_TRUE(out.contains("\"Value\" 47K"));
    EXPECT_TRUE(out.contains("\"Tolerance\" 5%"));
    EXPECT_TRUE(out.contains("\"Value\" 74AC00"));
}

// Save writes the run into the design; the end of the document object and Quit write it too, Quit
// into a recovery file.
TEST_F(LogicEditRunTest, SaveQuitAndTheEndOfTheDocumentWriteTheRun)
{
    {
        const auto doc = Document();
        ASSERT_TRUE(SetValue(*doc, "R1", "Value", "47K").ok);
        ASSERT_TRUE(doc->Save().ok);
        EXPECT_TRUE(ReadBytes(design).contains("\"Value\" 47K"));
        EXPECT_FALSE(doc->Modified());
        ASSERT_TRUE(SetValue(*doc, "R1", "Value", "68K").ok);
    }
    EXPECT_TRUE(ReadBytes(session.WorkingCopyPath(PadsApp::Logic)).contains("\"Value\" 68K"));

    const auto doc = Document();
    ASSERT_TRUE(SetValue(*doc, "R1", "Value", "82K").ok);
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    const QStringList recovered = QDir(session.RecoveryFolder()).entryList(QDir::Files);
    ASSERT_EQ(recovered.size(), 1);
    EXPECT_TRUE(ReadBytes(session.RecoveryFolder() + QLatin1Char('/') + recovered[0]).contains("\"Value\" 82K"));
    EXPECT_TRUE(ReadBytes(design).contains("\"Value\" 47K"));
    EXPECT_FALSE(QFileInfo::exists(session.WorkingCopyPath(PadsApp::Logic)));
}

namespace {

const char* const kReaderSession = "KORVANE_RUN_READER_SESSION";

// Run only by the test below, in a process of its own: the design must hold the first edit of the
// other process's run and not yet its second.
TEST(LogicEditRunReader, DISABLED_Reader)
{
    PadsSession session(qEnvironmentVariable(kReaderSession));
    const auto doc = session.Logic()->ActiveDocument();
    EXPECT_EQ(AttributesOf(*doc, "R1")->Item("Value")->Value(), QStringLiteral("47K"));
    EXPECT_EQ(AttributesOf(*doc, "U1")->Item("Value")->Value(), QStringLiteral("74HC00"));
}

} // namespace

// Another process that reads while a run goes on waits for the run to be written (when the event
// loop next runs) and sees its edits.
TEST_F(LogicEditRunTest, AnotherProcessReadingInARunSeesTheEditsBeforeIt)
{
    const auto doc = Document();
    ASSERT_TRUE(SetValue(*doc, "R1", "Value", "47K").ok);
    QProcess reader;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kReaderSession), session.SessionFile());
    reader.setProcessEnvironment(env);
    reader.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"), QStringLiteral("--gtest_filter=LogicEditRunReader.DISABLED_Reader")});
    ASSERT_TRUE(reader.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (reader.state() != QProcess::NotRunning && clock.elapsed() < 60000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(reader.state(), QProcess::NotRunning);
    EXPECT_EQ(reader.exitCode(), 0) << reader.readAllStandardOutput().toStdString();
    ASSERT_TRUE(SetValue(*doc, "U1", "Value", "74AC00").ok);
    EXPECT_TRUE(WorkingCopyBytes().contains("\"Value\" 74AC00"));
}
