// The design fields of the design open in the simulated PADS Logic.

#include "pads/DesignFieldOps.h"

#include "OpenDesignFixture.h"

#include <gtest/gtest.h>

namespace korvane::test {
namespace {

// Every test here starts with PADS Logic running on a design that holds Title=Amplifier and
// Revision=B in that order, so the expected lists below build on those two fields.
class DesignFieldOps : public OpenDesignFixture {
protected:
    void SetUp() override
    {
        OpenDesignFixture::SetUp();
        StartLogic();
    }
    // The collection is fetched anew on each call, so a comparison sees the state after the latest
    // change, in collection order.
    QStringList Fields() { return Pairs(logicDoc()->Fields()); }
};

TEST_F(DesignFieldOps, HasFieldIgnoresCase)
{
    EXPECT_TRUE(HasDesignField(*logic(), QStringLiteral("title")));
    EXPECT_TRUE(HasDocField(*logicDoc(), QStringLiteral("REVISION")));
    EXPECT_FALSE(HasDesignField(*logic(), QStringLiteral("Project")));
    EXPECT_FALSE(HasDocField(*logicDoc(), QStringLiteral("Project")));
}

TEST_F(DesignFieldOps, SetAddsAMissingFieldAndOnlyChangesAnExistingOne)
{
    using Setter = bool (*)(ILogicApplication&, const QString&, const QString&);
    // Both setters share one signature and must agree on success; they differ only in what they
    // show on a refusal.
    const Setter setters[] = {&SetDesignField, &SetDesignFieldQuiet};
    for (Setter set : setters) {
        // Each setter starts from the design as opened.
        DeleteDesignField(*logic(), QStringLiteral("Project"));
        // The match ignores case but the stored spelling stays: setting "title" gives
        // "Title=Preamp" in its old place, not a second field. In the second round Title already
        // reads Preamp, so setting an unchanged value must succeed too.
        EXPECT_TRUE(set(*logic(), QStringLiteral("title"), QStringLiteral("Preamp")));
        EXPECT_EQ(Fields(), (QStringList{QStringLiteral("Title=Preamp"), QStringLiteral("Revision=B")}));
        // Project is missing at this point in both rounds, so it is added behind the existing
        // fields.
        EXPECT_TRUE(set(*logic(), QStringLiteral("Project"), QStringLiteral("KV-1")));
        EXPECT_EQ(Fields(), (QStringList{QStringLiteral("Title=Preamp"), QStringLiteral("Revision=B"),
                                         QStringLiteral("Project=KV-1")}));
    }
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(DesignFieldOps, ARefusedFieldIsReportedOnlyByTheLoudSetter)
{
    const QStringList before = Fields();
    // The double quote in the name causes the refusal; the quiet setter tells of it by its result
    // alone.
    EXPECT_FALSE(SetDesignFieldQuiet(*logic(), QStringLiteral("Bad\"Name"), QStringLiteral("x")));
    EXPECT_EQ(boxes.Count(), 0);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error '5'  "));
    EXPECT_FALSE(SetDesignField(*logic(), QStringLiteral("Bad\"Name"), QStringLiteral("x")));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Problem in field update..."));
    // A value PADS cannot hold, on an existing field.
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error '5'  "));
    // The line break in the value is what gets refused here, so the change path reports in the
    // same way as the add path. Title must keep its old value.
    EXPECT_FALSE(SetDesignField(*logic(), QStringLiteral("Title"), QStringLiteral("two\nlines")));
    EXPECT_EQ(Fields(), before);
}

TEST_F(DesignFieldOps, DeleteRemovesAnExistingFieldOnly)
{
    EXPECT_TRUE(DeleteDesignField(*logic(), QStringLiteral("revision")));
    EXPECT_EQ(Fields(), QStringList{QStringLiteral("Title=Amplifier")});
    // The field went with the first call, so the same name now answers false like one that never
    // existed.
    EXPECT_FALSE(DeleteDesignField(*logic(), QStringLiteral("Revision")));
    EXPECT_FALSE(DeleteDesignField(*logic(), QStringLiteral("Nope")));
    EXPECT_EQ(Fields(), QStringList{QStringLiteral("Title=Amplifier")});
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(DesignFieldOps, ReadFieldsFillsTheListInCollectionOrder)
{
    NameValueRec old;
    old.Name = QStringLiteral("Old");
    QList<NameValueRec> list = {old, old, old};
    // Three old entries become two: the list is replaced, not appended to, and the result is the
    // number of fields read.
    EXPECT_EQ(ReadLogicDesignFields(list, *logic()), 2);
    EXPECT_EQ(Pairs(list), (QStringList{QStringLiteral("Title=Amplifier"), QStringLiteral("Revision=B")}));

    // A design without fields leaves the list as it was.
    ASSERT_TRUE(DeleteDesignField(*logic(), QStringLiteral("Title")));
    ASSERT_TRUE(DeleteDesignField(*logic(), QStringLiteral("Revision")));
    list = {old};
    // A result of 0 therefore does not mean an empty list; a caller that reuses a list still finds
    // its old entries.
    EXPECT_EQ(ReadLogicDesignFields(list, *logic()), 0);
    EXPECT_EQ(Pairs(list), QStringList{QStringLiteral("Old=")});
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(DesignFieldOps, AReadFailureIsReported)
{
    // This reference is taken before the quit, so the calls below reach an application that has
    // gone instead of none at all.
    auto app = logic();
    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
    QList<NameValueRec> list;
    boxes.Expect(MsgAnswer::OK);
    EXPECT_EQ(ReadLogicDesignFields(list, *app), 0);
    EXPECT_EQ(boxes.Last().text,
              QStringLiteral("Error (91 Object variable or With block variable not set) in reading fields from Logic."));
    EXPECT_EQ(boxes.Last().title, QStringLiteral("kRV:"));
    // The other operations answer by their result alone.
    EXPECT_FALSE(HasDesignField(*app, QStringLiteral("Title")));
    EXPECT_FALSE(SetDesignFieldQuiet(*app, QStringLiteral("Title"), QStringLiteral("x")));
    EXPECT_FALSE(DeleteDesignField(*app, QStringLiteral("Title")));
}

} // namespace
} // namespace korvane::test
