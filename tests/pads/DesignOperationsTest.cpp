// Attributes, libraries, selection and cross-probing on the design open in the simulated PADS
// Logic and PADS Layout.

#include "pads/DesignOperations.h"

#include "OpenDesignFixture.h"
#include "pads/sim/SimLayoutDocument.h"

#include <QPointF>

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// Builds a record in one expression, so that lists of attributes can be written inline.
NameValueRec Rec(const QString& name, const QString& value)
{
    NameValueRec rec;
    rec.Name = name;
    rec.Value = value;
    return rec;
}

// No application is started here. Each test starts the ones it needs, because one of them checks
// what happens when neither is running.
class DesignOperations : public OpenDesignFixture {
protected:
    // The designator must exist in the open design, as the component found is used without a
    // check. Looking it up on each call shows the attributes as they are now.
    QStringList LogicAttrs(const char* refdes)
    {
        return Pairs(logicDoc()->Components()->Item(QString::fromLatin1(refdes))->Attributes());
    }
    QStringList LayoutAttrs(const char* refdes)
    {
        return Pairs(layoutDoc()->Components()->Item(QString::fromLatin1(refdes))->Attributes());
    }
    // The centre of the Logic view.
    QPointF LogicCentre()
    {
        // The centre is half the sum of two opposite corners: edges at 2000 and 4000 give 3000.
        const auto view = logicDoc()->ActiveView();
        return {(view->TopLeftX(2) + view->BottomRightX(2)) / 2, (view->TopLeftY(2) + view->BottomRightY(2)) / 2};
    }
    QPointF LayoutCentre()
    {
        const auto view = layoutDoc()->ActiveView();
        // The Layout view answers its centre directly, so no corners are needed.
        return {view->CenterX(), view->CenterY()};
    }
};

TEST_F(DesignOperations, SetObjAttributeChangesAnExistingOneAndAddsAMissingOne)
{
    StartLogic();
    StartLayout();
    auto r1 = logicDoc()->Components()->Item(QStringLiteral("R1"));
    // The attribute is stored as "Value", so this shows that the lookup ignores case.
    EXPECT_TRUE(HasObjAttribute(*r1, QStringLiteral("value")));
    EXPECT_FALSE(HasObjAttribute(*r1, QStringLiteral("Tolerance")));
    EXPECT_TRUE(SetObjAttribute(*r1, Rec(QStringLiteral("Value"), QStringLiteral("22K"))));
    EXPECT_TRUE(SetObjAttribute(*r1, Rec(QStringLiteral("Tolerance"), QStringLiteral("5%"))));
    // The changed attribute keeps its place and the new one goes to the end.
    EXPECT_EQ(LogicAttrs("R1"), (QStringList{QStringLiteral("Value=22K"), QStringLiteral("Tolerance=5%")}));

    // The document of a board is a PADS object with attributes too.
    auto board = layoutDoc();
    // The board has attributes of its own beyond those named here, so the expected list is derived
    // from this copy instead of being written out.
    const QStringList before = Pairs(board->Attributes());
    // Without this entry indexOf would give -1, and the replace below would have no valid
    // position.
    ASSERT_TRUE(before.contains(QStringLiteral("Project=KV-1"))) << before.join(u'|').toStdString();
    EXPECT_TRUE(SetObjAttribute(*board, Rec(QStringLiteral("Project"), QStringLiteral("KV-2"))));
    EXPECT_TRUE(SetObjAttribute(*board, Rec(QStringLiteral("Owner"), QStringLiteral("me"))));
    QStringList after = before;
    after.replace(after.indexOf(QStringLiteral("Project=KV-1")), QStringLiteral("Project=KV-2"));
    after << QStringLiteral("Owner=me");
    EXPECT_EQ(Pairs(board->Attributes()), after);

    // A name PADS cannot hold is refused without a box.
    EXPECT_FALSE(SetObjAttribute(*r1, Rec(QStringLiteral("Bad\"Name"), QStringLiteral("x"))));
    // On the board it is a line break in the name that is refused, where the part in PADS Logic
    // refused a double quote.
    EXPECT_FALSE(SetObjAttribute(*board, Rec(QStringLiteral("Line\nBreak"), QStringLiteral("x"))));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(DesignOperations, SetAttrsOnPtypeCompsSetsEveryNamedRecordOnEveryComponent)
{
    StartLogic();
    // The nameless record in the middle must be skipped without ending the walk: Tolerance behind
    // it is still set, and the result is still true.
    const QList<NameValueRec> recs = {Rec(QStringLiteral("Value"), QStringLiteral("22K")),
                                      Rec(QString(), QStringLiteral("nameless")),
                                      Rec(QStringLiteral("Tolerance"), QStringLiteral("5%"))};
    EXPECT_TRUE(SetAttrsOnPtypeComps(*logic(), QStringLiteral("RES-10K"), recs));
    EXPECT_EQ(LogicAttrs("R1"), (QStringList{QStringLiteral("Value=22K"), QStringLiteral("Tolerance=5%")}));
    // R2 starts without attributes, so here both records are added, while on R1 Value is changed
    // and Tolerance added.
    EXPECT_EQ(LogicAttrs("R2"), (QStringList{QStringLiteral("Value=22K"), QStringLiteral("Tolerance=5%")}));
    EXPECT_EQ(LogicAttrs("U1").first(), QStringLiteral("Value=74HC00")) << "another part type stays";

    // A part type the design does not use: false, no box.
    EXPECT_FALSE(SetAttrsOnPtypeComps(*logic(), QStringLiteral("NOPE"), recs));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(DesignOperations, SetAttrsOnPtypeCompsStopsAtTheFirstRefusal)
{
    StartLogic();
    StartLayout();
    // PADS Logic refuses a name with a double quote: the first component keeps what was set before.
    boxes.Expect(MsgAnswer::OK);
    // Records are written one at a time and nothing is taken back. R1 gets Tolerance, the bad name
    // fails, "After" is not tried and R2 is not reached. A false result can therefore leave a
    // design partly changed.
    EXPECT_FALSE(SetAttrsOnPtypeComps(*logic(), QStringLiteral("RES-10K"),
                                      {Rec(QStringLiteral("Tolerance"), QStringLiteral("5%")),
                                       Rec(QStringLiteral("Bad\"Name"), QStringLiteral("x")),
                                       Rec(QStringLiteral("After"), QStringLiteral("y"))}));
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Failed to add attribute 'Bad\"Name' to component. Please check and retry."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Attribute update failure..."));
    EXPECT_EQ(LogicAttrs("R1"), (QStringList{QStringLiteral("Value=10K"), QStringLiteral("Tolerance=5%")}));
    EXPECT_EQ(LogicAttrs("R2"), QStringList{}) << "the walk stopped at the first component";

    // PADS Layout busy with a command of its own refuses every change.
    const QStringList r1 = LayoutAttrs("R1");
    // The busy state is set through the session file, which is how it reaches the Layout
    // application already running.
    ASSERT_TRUE(SetLayoutBusy(session.SessionFile(), true).ok);
    // This is only the beginning of the message, which goes on as in the Logic case above.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Failed to add attribute 'Value' to component."));
    EXPECT_FALSE(SetAttrsOnPtypeComps(*layout(), QStringLiteral("RES-10K"), {Rec(QStringLiteral("Value"), QStringLiteral("1K"))}));
    ASSERT_TRUE(SetLayoutBusy(session.SessionFile(), false).ok);
    EXPECT_EQ(LayoutAttrs("R1"), r1);
    // One box for each failed call, not one for each component of the part type.
    EXPECT_EQ(boxes.Count(), 2);
}

TEST_F(DesignOperations, NonRulesAttrsOfThePartTypesFirstComponent)
{
    StartLogic();
    StartLayout();
    // This reader appends: the entry already in the list stays in front, and the result 3 counts
    // just the attributes added.
    QList<NameValueRec> list = {Rec(QStringLiteral("Kept"), QStringLiteral("1"))};
    EXPECT_EQ(GetNonRulesAttrsOfPtype(list, QStringLiteral("74HC00"), *logic()), 3);
    // "rule.x" is kept because the names left out are those that begin with "rules.", with the s
    // and the dot.
    EXPECT_EQ(Pairs(list), (QStringList{QStringLiteral("Kept=1"), QStringLiteral("Value=74HC00"),
                                        QStringLiteral("Description=QUAD NAND"), QStringLiteral("rule.x=r")}));

    struct Case {
        const char* ptype;
        // The number expected both as the result and as the list size. RES-10K gives 1, which is
        // R1's Value; a part type the design does not use gives 0, the same as one with nothing to
        // list.
        int count;
    } logicCases[] = {{"RES-22K", 0}, {"NOPE", 0}, {"RES-10K", 1}};
    for (const Case& c : logicCases) {
        QList<NameValueRec> out;
        EXPECT_EQ(GetNonRulesAttrsOfPtype(out, QString::fromLatin1(c.ptype), *logic()), c.count) << c.ptype;
        EXPECT_EQ(out.size(), c.count) << c.ptype;
    }

    // PADS Layout: the board's first component of the part type.
    ASSERT_TRUE(layoutDoc()->Components()->Item(QStringLiteral("R1"))->Attributes()->Add(QStringLiteral("RULES.width"), QStringLiteral("8")).ok);
    QList<NameValueRec> board;
    // The attribute added above is spelled "RULES.width", so the prefix has to be matched without
    // regard to case. The list starts empty, which is why its size must equal the result.
    const int n = GetNonRulesAttrsOfPtype(board, QStringLiteral("RES-10K"), *layout());
    EXPECT_EQ(n, board.size());
    EXPECT_TRUE(Pairs(board).contains(QStringLiteral("Value=10K"))) << Pairs(board).join(u'|').toStdString();
    for (const NameValueRec& r : board)
        EXPECT_FALSE(r.Name.startsWith(QStringLiteral("rules."), Qt::CaseInsensitive));
}

TEST_F(DesignOperations, LayoutDesignAttributesAreTheDocumentsAttributes)
{
    StartLayout();
    // Here the old entry must disappear, since this reader replaces the list where
    // GetNonRulesAttrsOfPtype appends to it.
    QList<NameValueRec> list = {Rec(QStringLiteral("Old"), QStringLiteral("1"))};
    const int n = ReadLayoutDesignAttributes(list, *layout());
    EXPECT_EQ(Pairs(list), Pairs(layoutDoc()->Attributes()));
    EXPECT_EQ(n, list.size());
    EXPECT_TRUE(Pairs(list).contains(QStringLiteral("Project=KV-1")));

    // PADS Layout quit under the caller's feet.
    auto app = layout();
    // The application object is held across the quit, so the read meets a Layout that has gone.
    ASSERT_TRUE(session.Quit(PadsApp::Layout).ok);
    boxes.Expect(MsgAnswer::OK);
    EXPECT_EQ(ReadLayoutDesignAttributes(list, *app), 0);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Error 91 in reading fields from Layout."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV:"));
    // The list was still full from the first read, so a failed read empties it and leaves no stale
    // attributes behind.
    EXPECT_TRUE(list.isEmpty());
}

TEST_F(DesignOperations, LibraryIsLoadedOrNot)
{
    StartLogic();
    StartLayout();
    // The library is asked for by its bare name, without folder or extension.
    EXPECT_TRUE(IsLibInLogic(*logic(), QStringLiteral("common")));
    EXPECT_FALSE(IsLibInLogic(*logic(), QStringLiteral("other")));
    EXPECT_TRUE(IsLibInLayout(*layout(), QStringLiteral("common")));
    EXPECT_FALSE(IsLibInLayout(*layout(), QStringLiteral("other")));
}

TEST_F(DesignOperations, SelectRefdesInLogicSelectsAndZoomsToTheLastPart)
{
    StartLogic();
    // The designators come as one text separated by commas. U1 is the last of them, so the view
    // ends up centred on it at (3000, 2000).
    SelectRefdesInPADS(SelectInLogic, QStringLiteral("R2,U1"), true);
    EXPECT_EQ(Selection(PadsApp::Logic), (QStringList{QStringLiteral("R2"), QStringLiteral("U1")}));
    EXPECT_EQ(LogicCentre(), QPointF(3000, 2000));

    // The last designator is not in the design: the others are selected, the view stays, no box.
    SelectRefdesInPADS(SelectInLogic, QStringLiteral("R1,NOPE"), false);
    // R2 and U1 are no longer selected: a new selection replaces the old one.
    EXPECT_EQ(Selection(PadsApp::Logic), QStringList{QStringLiteral("R1")});
    // Only the last designator in the text moves the Logic view. R1 was found, but it does not
    // take the place of NOPE.
    EXPECT_EQ(LogicCentre(), QPointF(3000, 2000));

    // An empty text and an unknown selector do nothing.
    SelectRefdesInPADS(SelectInLogic, QString(), false);
    // 2 is neither SelectInLogic nor SelectInLayout. As with the empty text, the selection is left
    // alone and not cleared.
    SelectRefdesInPADS(2, QStringLiteral("R2"), false);
    EXPECT_EQ(Selection(PadsApp::Logic), QStringList{QStringLiteral("R1")});
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(DesignOperations, SelectRefdesInLayoutSelectsAndPansToTheLastPartFound)
{
    StartLayout();
    // NOPE comes last here too, but Layout pans to the last part it did find, R1 at (1500, 500).
    // This differs from Logic, where the view would stay.
    SelectRefdesInPADS(SelectInLayout, QStringLiteral("U1,R1,NOPE"), false);
    EXPECT_EQ(Selection(PadsApp::Layout), (QStringList{QStringLiteral("U1"), QStringLiteral("R1")}));
    EXPECT_EQ(LayoutCentre(), QPointF(1500, 500));

    // Busy: the refusal's description and number.
    ASSERT_TRUE(SetLayoutBusy(session.SessionFile(), true).ok);
    boxes.Expect(MsgAnswer::OK);
    SelectRefdesInPADS(SelectInLayout, QStringLiteral("U2"), false);
    // The text is the refusal's description followed by its number, with no words of its own
    // around them.
    EXPECT_EQ(boxes.Last().text, QStringLiteral("PADS Layout refused the change -2147220961"));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV "));
    // The refused call leaves the earlier selection whole; it is not cleared on the way to the
    // failure.
    EXPECT_EQ(Selection(PadsApp::Layout), (QStringList{QStringLiteral("U1"), QStringLiteral("R1")}));
}

// Neither application is started, so both selectors fail to connect.
TEST_F(DesignOperations, SelectRefdesWithoutTheApplicationSaysSo)
{
    struct Case {
        int selector;
        const char* text;
        // The titles differ between the two applications, so each case carries its own.
        const char* title;
    } cases[] = {{SelectInLogic, "Could not connect to Logic...", "kRV:"},
                 {SelectInLayout, "Could not connect to Layout...", "No conn?"}};
    for (const Case& c : cases) {
        boxes.Expect(MsgAnswer::OK);
        SelectRefdesInPADS(c.selector, QStringLiteral("R1"), true);
        EXPECT_EQ(boxes.Last().text, QString::fromLatin1(c.text));
        EXPECT_EQ(boxes.Last().title, QString::fromLatin1(c.title));
    }
}

TEST_F(DesignOperations, CrossProbeSelectsInBothApplicationsAndShowsTheFirstPartInLogic)
{
    StartLogic();
    StartLayout();
    const QString firstSheet = logicDoc()->Sheets()->Item(1)->Name();
    // The second sheet is made active first; otherwise the move to the sheet of U1 would not show.
    ASSERT_TRUE(logicDoc()->Sheets()->Item(2)->Activate().ok);
    // R2 is selected beforehand to show that the probe drops an earlier selection in Logic.
    ASSERT_TRUE(logicDoc()->Components()->Item(QStringLiteral("R2"))->SetSelected(true).ok);

    CrossProbeToPADS({QStringLiteral("U1"), QStringLiteral("R1")});
    // The selection follows the order of the list given, U1 before R1.
    EXPECT_EQ(Selection(PadsApp::Logic), (QStringList{QStringLiteral("U1"), QStringLiteral("R1")}));
    EXPECT_EQ(Selection(PadsApp::Layout), (QStringList{QStringLiteral("U1"), QStringLiteral("R1")}));
    EXPECT_EQ(logicDoc()->ActiveSheet()->Name(), firstSheet) << "the sheet of U1's first gate";
    EXPECT_EQ(LogicCentre(), QPointF(3000, 2000));
    // Taken after the first probe, to be compared once the second has run.
    const QPointF boardCentre = LayoutCentre();

    // The first designator is not in the Logic design: the others are selected, the view stays.
    ASSERT_TRUE(logicDoc()->Sheets()->Item(2)->Activate().ok);
    // The first designator alone decides what Logic shows. As NOPE is missing, the view does not
    // fall back to R2 and the second sheet stays active.
    CrossProbeToPADS({QStringLiteral("NOPE"), QStringLiteral("R2")});
    EXPECT_EQ(Selection(PadsApp::Logic), QStringList{QStringLiteral("R2")});
    EXPECT_EQ(Selection(PadsApp::Layout), QStringList{QStringLiteral("R2")});
    EXPECT_NE(logicDoc()->ActiveSheet()->Name(), firstSheet);
    EXPECT_EQ(LogicCentre(), QPointF(3000, 2000));
    EXPECT_EQ(LayoutCentre(), boardCentre) << "PADS Layout's view never moves";

    // An empty list does nothing.
    CrossProbeToPADS({});
    // An empty list keeps the current selection; it cannot be used to clear it.
    EXPECT_EQ(Selection(PadsApp::Logic), QStringList{QStringLiteral("R2")});
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(DesignOperations, CrossProbeStopsAtARefusal)
{
    StartLogic();
    StartLayout();
    // Only Layout is made busy, so the Logic half of the probe can still succeed.
    ASSERT_TRUE(SetLayoutBusy(session.SessionFile(), true).ok);
    boxes.Expect(MsgAnswer::OK);
    CrossProbeToPADS({QStringLiteral("R1")});
    // The number comes before the description here, the reverse of the box shown by
    // SelectRefdesInPADS.
    EXPECT_EQ(boxes.Last().text,
              QStringLiteral("Error -2147220961 PADS Layout refused the change in function 'CrossProbeToPADS'."));
    EXPECT_EQ(boxes.Last().title, QString());
    // The change in Logic is not undone when Layout refuses, so the two applications can end with
    // different selections.
    EXPECT_EQ(Selection(PadsApp::Logic), QStringList{QStringLiteral("R1")}) << "PADS Logic came first";
}

} // namespace
} // namespace korvane::test
