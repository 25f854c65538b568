// Save to Logic asks everything it needs before its first write into the schematic: Cancel (or No
// where that is the way out) at each question and input box ends the run there, with no box after
// it and the schematic as it was; the page of a table whose parts name no sheet is asked before
// the first write too, and an empty answer confirmed with OK goes on without the table. A
// schematic the user opens in PADS while a box waits gets nothing.

#include "SaveToLogicFixture.h"

#include "common/MessageBox.h"

#include <functional>
#include <utility>

namespace korvane::test {
namespace {

// Runs a step of the user's in PADS when a box whose text holds `trigger` is shown, then answers
// it through the scripted boxes under it.
class BoxThatOpensADesign : public IMessageBox {
public:
    BoxThatOpensADesign(QString trigger, std::function<void()> step)
        : m_trigger(std::move(trigger)), m_step(std::move(step)), m_previous(SetMessageBoxService(this))
    {
    }
    ~BoxThatOpensADesign() override { SetMessageBoxService(m_previous); }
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

struct CancelCase;

class SaveToLogicCancelTest : public SaveToLogicTest {
public:
    LogicHost& Host() { return host; }
    void Set(const char* key, const QString& value) { Pref(QLatin1String(key), value); }
    QString PathOf(const QString& name) const { return path(name); }
    // The Manager's parts stand for the schematic (its last load read this file), and name no
    // sheet: the table's page is asked.
    void PartsWithoutSheets()
    {
        host.loadSource = kLoadSourceLogic;
        host.loadedFile = master;
    }
};

struct CancelCase {
    const char* name;
    std::function<void(SaveToLogicCancelTest&)> arrange;
    QList<QPair<MsgAnswer, QString>> boxes; // answered in order; the last is the one cancelled
    QString cancelledPrompt;                // an input box cancelled after the boxes, if any
};

const CancelCase kCancels[] = {
    {"PageOfTheSingleTable",
     [](SaveToLogicCancelTest& t) {
         t.Host().createTable = true;
         t.Set("VarTblDistributed", QStringLiteral("1"));
     },
     {}, QStringLiteral("Please type the page number for the Variant table")},
    {"PageWhenNoPartNamesASheet",
     [](SaveToLogicCancelTest& t) {
         t.Host().createTable = true;
         t.PartsWithoutSheets();
     },
     {{MsgAnswer::No, QStringLiteral("VTX-1000: X1")}}, QStringLiteral("Please type the page name for the variant table.")},
    {"VariantComponentsMissing",
     [](SaveToLogicCancelTest& t) {
         t.Host().design.vmParts << PartWith(QStringLiteral("R9"), {NotInstalled(QStringLiteral("V1"))},
                                             QStringLiteral("RES-10K"));
     },
     {{MsgAnswer::Cancel, QStringLiteral("Variant components missing from Logic: R9")}}, QString()},
    {"NoAttributeToSaveTheVisibility", [](SaveToLogicCancelTest& t) { t.Set("VarAttrForOrigVis", QString()); },
     {{MsgAnswer::Cancel, QStringLiteral("Attribute name for saving attribute visibility was not defined.")}}, QString()},
    {"ABoardOfAnotherName",
     [](SaveToLogicCancelTest& t) {
         t.Host().design.vmHeader.FullFileName = t.PathOf(QStringLiteral("lite.pcb"));
         t.Host().design.vmHeader.ImportApp = QStringLiteral("Layout");
     },
     {{MsgAnswer::Cancel, QStringLiteral("Click OK to write them into")}}, QString()},
};

class SaveToLogicCancelAt : public SaveToLogicCancelTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(SaveToLogicCancelAt, EndsTheRunWithNothingWrittenAndNoBoxAfter)
{
    const CancelCase& c = GetParam();
    c.arrange(*this);
    const QByteArray exported = Exported();
    const QByteArray file = ReadBytes(master);
    const QString savingAttr = GetPrefValue(QStringLiteral("VarAttrForOrigVis"));
    for (const auto& [answer, text] : c.boxes)
        boxes.Expect(answer, text);
    if (!c.cancelledPrompt.isEmpty())
        input.ExpectCancel(c.cancelledPrompt);
    SaveToLogicCommand(host);
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(input.Pending(), 0);
    EXPECT_EQ(boxes.Count(), c.boxes.size()) << "no box after the answer";
    EXPECT_EQ(Exported(), exported) << "the schematic is as it was";
    EXPECT_EQ(ReadBytes(master), file);
    EXPECT_FALSE(session.State(PadsApp::Logic).Modified);
    EXPECT_EQ(GetPrefValue(QStringLiteral("VarAttrForOrigVis")), savingAttr);
    EXPECT_TRUE(LogicVisible());
    EXPECT_EQ(host.caption, QStringLiteral("Variant Manager"));
}

INSTANTIATE_TEST_SUITE_P(Cancel, SaveToLogicCancelAt, ::testing::ValuesIn(kCancels),
                         [](const ::testing::TestParamInfo<CancelCase>& info) { return std::string(info.param.name); });

// An empty page confirmed with OK keeps its meaning: the run goes on and draws no table.
TEST_F(SaveToLogicCancelTest, AnEmptyPageGoesOnWithoutTheTable)
{
    host.createTable = true;
    PartsWithoutSheets();
    boxes.Expect(MsgAnswer::No, QStringLiteral("VTX-1000: X1"));
    input.Expect(QString(), QStringLiteral("Please type the page name for the variant table."));
    boxes.AnswerAll(MsgAnswer::OK);
    SaveToLogicCommand(host);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Report:"));
    EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("Variant table not drawn (no page given)."))) << boxes.Last().text.toStdString();
    EXPECT_EQ(Value(QStringLiteral("R1"), QStringLiteral("VARIND")), QStringLiteral("*"));
    EXPECT_TRUE(ComponentsOfType(QStringLiteral("VT0102")).isEmpty());
}

// The user opens another schematic in PADS while the run's question about other table parts
// waits: the run checks the schematic it named again and writes nothing into either.
TEST_F(SaveToLogicCancelTest, ASchematicOpenedWhileABoxWaitsGetsNothing)
{
    host.createTable = true;
    const QString other = path(QStringLiteral("other.sch"));
    WriteBytes(other, ReadBytes(master));
    const QByteArray before = ReadBytes(master);
    BoxThatOpensADesign opening(QStringLiteral("VTX-1000: X1"),
                                [&] { ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, other).ok); });
    boxes.Expect(MsgAnswer::No, QStringLiteral("VTX-1000: X1"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("This command writes into \"") + master +
                                    QStringLiteral("\", but PADS Logic has \"") + other +
                                    QStringLiteral("\" open. Nothing was written. Please open it in PADS Logic and retry."));
    SaveToLogicCommand(host);
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Another design open?"));
    EXPECT_FALSE(session.State(PadsApp::Logic).Modified);
    EXPECT_EQ(ReadBytes(other), before);
    EXPECT_EQ(ReadBytes(master), before);
    EXPECT_EQ(Value(QStringLiteral("R1"), QStringLiteral("VARIND")), QStringLiteral("<none>"));
}

} // namespace
} // namespace korvane::test
