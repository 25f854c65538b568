// Library sync's Unload of a library holding part types held in the back end only (a write-back
// whose values PADS may not have taken): their values may exist nowhere else, so the unload asks
// before anything is removed, keeps the library whole unless the user answers Yes (and says so),
// and reads the marks again under the library's lock, so that one set or renewed after the question
// is not dropped unasked.
#include "library/manage/frmLibLoad.h"

#include "LibLoadTestSupport.h"

#include "common/RegistrySettings.h"
#include "library/formats/AttrSideTables.h"
#include "library/formats/BackEndOnly.h"
#include "library/manage/LibLoad.h"
#include "support/BackEndOnlyMarks.h"

namespace korvane {
namespace {

using test::Ptypes;
using test::Stamp;

class BackEndOnlyUnload : public test::LibLoadFixture {
protected:
    void SetUp() override
    {
        LibLoadFixture::SetUp();
        for (const char* key : {"AutoupdateLibDB", "MakeBackup", "TrackLibPaths", "UseFullLibPath"})
            SaveRegSetting(QLatin1String(key), QString());
        QStringList report;
        bool duplicates = false;
        ASSERT_TRUE(LoadSelectedPtypeLibs({"common", "resistors"}, report, true, duplicates));
        ASSERT_TRUE(test::MarkHeldInBackEndOnly({{"74HC00", "common"}}));
        ASSERT_EQ(Marked(), QStringList({"74HC00"}));
        commonStamp = Stamp("common", 0);
        ASSERT_TRUE(commonStamp.isValid());
        form.Form_Load();
        form.Form_Activate();
        boxesBefore = boxes.Count();
    }
    static QStringList Marked()
    {
        QStringList names;
        for (const BackEndOnlyPartType& ptype : BackEndOnlyPartTypesOf(QStringLiteral("common")))
            names << ptype.name;
        return names;
    }
    // Unload of both libraries through the window.
    void Unload()
    {
        form.updX(false, true, true);
        form.selQXLibsV = {"common", "resistors"};
        form.cmdUnload_Click();
    }
    // The library "common" as it was loaded: both part types, the mark and the stamp.
    void ExpectCommonWhole()
    {
        EXPECT_EQ(Ptypes("common"), 2);
        EXPECT_EQ(Marked(), QStringList({"74HC00"}));
        EXPECT_EQ(Stamp("common", 0), commonStamp);
    }
    PartTypeTableServices parts;
    frmLibLoad form{parts};
    QVariant commonStamp;
    int boxesBefore = 0;
};

// No and Enter keep the library whole, every row and mark, and the other library selected is
// unloaded. The question names the part types as the load's does and keeps on Enter.
TEST_F(BackEndOnlyUnload, NoAndEnterKeepTheLibraryWholeAndUnloadTheOthers)
{
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter" : "No");
        if (enter) {
            QStringList report;
            bool duplicates = false;
            ASSERT_TRUE(LoadSelectedPtypeLibs({"resistors"}, report, true, duplicates));
            boxes.ExpectDefault(QStringLiteral("in the back end only"));
        } else {
            boxes.Expect(MsgAnswer::No, QStringLiteral("in the back end only"));
        }
        const int before = boxes.Count();
        Unload();
        EXPECT_EQ(boxes.Pending(), 0);
        ASSERT_EQ(boxes.Count(), before + 2) << "one question, and the box that says the library was kept";
        const test::ShownBox& asked = boxes.Shown()[before];
        EXPECT_EQ(asked.title, QStringLiteral("Back end only..."));
        EXPECT_EQ(asked.buttons, MsgButtons::YesNoCancelDefaultNo);
        EXPECT_EQ(asked.text, QStringLiteral("The library 'common' holds 1 part types held in the back end only: PADS may "
                                             "not have taken their values:\r\n74HC00\r\n\r\nClick Yes to unload the "
                                             "library with them (their values in the back end are then lost), No to keep "
                                             "the library whole in the back end (the other libraries selected are "
                                             "unloaded), or Cancel to unload nothing."));
        EXPECT_EQ(boxes.Last().text, QStringLiteral("The library 'common' was not unloaded: it is kept whole in the back end, "
                                                    "as answered, with its part types held in the back end only."));
        ExpectCommonWhole();
        EXPECT_EQ(Ptypes("resistors"), 0);
        EXPECT_FALSE(Stamp("resistors", 0).isValid());
        EXPECT_EQ(form.lstQXLibsV.size(), 1);
        EXPECT_EQ(form.lstQXLibsV.value(0).value(0), QStringLiteral("common"));
    }
}

// Yes unloads the library with its part types, their marks and its stamp; Cancel unloads nothing,
// not even the library without such part types.
TEST_F(BackEndOnlyUnload, YesUnloadsTheLibraryAndCancelUnloadsNothing)
{
    boxes.Expect(MsgAnswer::Cancel, QStringLiteral("in the back end only"));
    Unload();
    ExpectCommonWhole();
    EXPECT_EQ(Ptypes("resistors"), 1);
    EXPECT_TRUE(Stamp("resistors", 0).isValid());

    boxes.Expect(MsgAnswer::Yes, QStringLiteral("in the back end only"));
    Unload();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_EQ(boxes.Count(), boxesBefore + 2);
    EXPECT_EQ(Ptypes("common"), 0);
    EXPECT_EQ(Ptypes("resistors"), 0);
    EXPECT_FALSE(Stamp("common", 0).isValid());
    QSqlQuery q(adoConn());
    ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT COUNT(*) FROM QX_Parttypes_BackEndOnly")) && q.next());
    EXPECT_EQ(q.value(0).toLongLong(), 0);
}

// A part type of the library marked after the question (another member's write-back that PADS
// refused while the user read it), or given new values after it (the mark named in the question
// renewed by a commit), is not dropped: the unload finds it under the library's lock and keeps the
// library whole, both part types with their marks and the stamp, and says why. The other library
// goes. An unload that asked nothing (the library held no mark then) says so in its own words.
TEST_F(BackEndOnlyUnload, OneMarkedOrRenewedAfterTheQuestionKeepsTheLibraryWhole)
{
    const struct {
        const char* what;
        std::function<void()> meanwhile;
        QStringList marked;
        QString box;
    } cases[] = {
        {"a part type marked after the question", [] { EXPECT_TRUE(test::MarkHeldInBackEndOnly({{"CONN2", "common"}})); },
         {"74HC00", "CONN2"},
         QStringLiteral("The library 'common' was not unloaded: 1 part types of it were given new values in the back end "
                        "after its question, held in the back end only (PADS may not have taken them): CONN2.\r\nNothing "
                        "of the library was removed. Unload asks about them again.")},
        {"the part type named given new values after the question",
         [] { EXPECT_TRUE(test::RenewMarks({{"74HC00", "common"}})); }, {"74HC00"},
         QStringLiteral("The library 'common' was not unloaded: 1 part types of it were given new values in the back end "
                        "after its question, held in the back end only (PADS may not have taken them): 74HC00.\r\n"
                        "Nothing of the library was removed. Unload asks about them again.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("DELETE FROM QX_Parttypes_BackEndOnly")));
        ASSERT_TRUE(test::MarkHeldInBackEndOnly({{"74HC00", "common"}}));
        QStringList report;
        bool duplicates = false;
        ASSERT_TRUE(LoadSelectedPtypeLibs({"resistors"}, report, true, duplicates));
        const qint64 named = test::MarkOf(QStringLiteral("74HC00"), QStringLiteral("common"));
        const int before = boxes.Count();
        boxes.Expect(MsgAnswer::Yes, QStringLiteral("in the back end only"), c.meanwhile);
        Unload();
        EXPECT_EQ(boxes.Pending(), 0);
        ASSERT_EQ(boxes.Count(), before + 2) << "the question, and the box that says why the library stays";
        EXPECT_EQ(boxes.Shown().value(before).buttons, MsgButtons::YesNoCancelDefaultNo);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Back end only..."));
        EXPECT_EQ(boxes.Last().text, c.box);
        EXPECT_EQ(Ptypes("common"), 2);
        EXPECT_EQ(Marked(), c.marked);
        EXPECT_EQ(test::MarkOf(QStringLiteral("74HC00"), QStringLiteral("common")) != named, c.marked.size() == 1)
            << "the mark named stays unless renewed";
        EXPECT_EQ(Stamp("common", 0), commonStamp);
        EXPECT_EQ(Ptypes("resistors"), 0);
    }

    // No question: the library held no mark when the unload asked, one set before its transaction.
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("DELETE FROM QX_Parttypes_BackEndOnly")));
    UnloadWord word;
    ASSERT_TRUE(AskBeforeUnloadingBackEndOnly({"common"}, word));
    ASSERT_EQ(word.unload, QStringList({"common"}));
    ASSERT_TRUE(test::MarkHeldInBackEndOnly({{"CONN2", "common"}}));
    EXPECT_FALSE(UnloadPtypeLibrary(QStringLiteral("common"), parts, nullptr, word.drop.value(QStringLiteral("common"))));
    EXPECT_EQ(boxes.Last().text,
              QStringLiteral("The library 'common' was not unloaded: 1 part types of it were marked as held in the back end "
                             "only as the unload began (a write-back under way, or one whose values PADS may not have "
                             "taken): CONN2.\r\nNothing of the library was removed. Unload asks about them again."));
    EXPECT_EQ(Ptypes("common"), 2);
}

} // namespace
} // namespace korvane
