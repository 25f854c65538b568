// The Aton chains that go by the design's file refuse an untitled design before anything is saved
// or sent; the questions of a registration come before its save, so Cancel or No leaves the design
// unsaved and sends nothing.

#include "frmAtonDocFixture.h"

#include "pads/PadsSessions.h"
#include "support/TestFiles.h"

#include <functional>

namespace korvane::test {
namespace {

using AtonDocCancel = AtonDocWindowTest;

TEST_F(AtonDocCancel, AnUntitledDesignIsRefusedByEveryChainThatGoesByItsFile)
{
    Route(kRegisterWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    Route(kReleaseWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonGeneratePDF"), QStringLiteral("1")));
    const struct {
        const char* what;
        bool layout;
        std::function<void()> run;
    } cases[] = {
        {"Register (Logic)", false, [this] { w->Click(QStringLiteral("cmdRegisterDoc")); }},
        {"RegLogicDoc", false, [this] { w->RegisterDoc(); }},
        {"Release (Logic)", false, [this] { w->Click(QStringLiteral("cmdRelDoc")); }},
        {"PDF to Aton", false, [this] { w->cmdPDFtoAton_Click(); }},
        {"the PDF test", false, [this] { w->cmdTest_Click(); }},
        {"Register (Layout)", true, [this] { w->Click(QStringLiteral("cmdRegisterDoc")); }},
        {"RegLayoutDoc", true, [this] { w->RegisterDoc(); }},
        {"Release (Layout)", true, [this] { w->Click(QStringLiteral("cmdRelDoc")); }},
    };
    ASSERT_TRUE(SetPrefValue(QStringLiteral("AtonPtypNm"), QStringLiteral("atonholder")));
    StartLogic();
    StartLayout(false);
    ASSERT_TRUE(session.OpenDocument(PadsApp::Logic, QString(), UnsavedEdits::Discard).ok);
    ASSERT_TRUE(session.OpenDocument(PadsApp::Layout, QString(), UnsavedEdits::Discard).ok);
    Open(true, 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        w->optLogic = !c.layout;
        w->optLayout = c.layout;
        w->intApp = c.layout ? 2 : 1;
        const int shown = boxes.Count();
        boxes.Expect(MsgAnswer::OK, UntitledDesignText(c.layout ? PadsDesignApp::Layout : PadsDesignApp::Logic));
        c.run();
        EXPECT_EQ(boxes.Count(), shown + 1);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Untitled design?"));
        EXPECT_TRUE(session.State(c.layout ? PadsApp::Layout : PadsApp::Logic).Document.isEmpty());
    }
    Pump(50);
    EXPECT_TRUE(broker.Requests().isEmpty());
}

// The registration's questions come before the save: Cancel or No leaves the design as the user
// has it, unsaved, and sends nothing.
TEST_F(AtonDocCancel, CancelAtARegistrationQuestionLeavesTheDesignUnsaved)
{
    Route(kRegisterWizard, Answer({{QStringLiteral("response_code"), QStringLiteral("1")}}));
    const QString design = StartLogic(QStringLiteral("reg.sch"));
    const QByteArray before = ReadBytes(design);
    // The ids of an earlier registration, set in PADS and not yet saved.
    ASSERT_TRUE(session.Logic()->ActiveDocument()->Fields()->Add(QStringLiteral("item_code"), QStringLiteral("400-1")).ok);
    ASSERT_TRUE(session.State(PadsApp::Logic).Modified);
    Open(true, 1);
    const struct {
        const char* what;
        std::function<void()> run;
        MsgAnswer answer;
        const char* text;
    } cases[] = {
        {"Register", [this] { w->Click(QStringLiteral("cmdRegisterDoc")); }, MsgAnswer::No,
         "Previous registration information detected:"},
        {"RegLogicDoc", [this] { w->RegisterDoc(); }, MsgAnswer::Cancel, "Register as new?"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const int shown = boxes.Count();
        boxes.Expect(c.answer, QString::fromLatin1(c.text));
        c.run();
        EXPECT_EQ(boxes.Count(), shown + 1) << "no box after the answer";
        EXPECT_TRUE(session.State(PadsApp::Logic).Modified) << "not saved";
        EXPECT_EQ(ReadBytes(design), before);
    }
    Pump(50);
    EXPECT_TRUE(broker.Requests().isEmpty());

    // Yes registers: the design is saved, then sent.
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("Previous registration information detected:"));
    w->Click(QStringLiteral("cmdRegisterDoc"));
    ASSERT_TRUE(SettleRequests(1));
    EXPECT_FALSE(session.State(PadsApp::Logic).Modified);
    EXPECT_TRUE(ReadBytes(design).contains("\"item_code\" 400-1"));
}

} // namespace
} // namespace korvane::test
