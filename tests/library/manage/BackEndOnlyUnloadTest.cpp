// Library sync's Unload of a library holding part types whose new values are in the back end only
// (a write-back PADS has not taken): their values exist nowhere else, so the unload asks before anything is
// removed, keeps the library whole unless the user answers Yes, and reads the marks again under the
// library's lock, so that one set after the question is not dropped unasked.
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
        ASSERT_EQ(boxes.Count(), before + 1) << "one question, and no other box";
        const test::ShownBox& asked = boxes.Last();
        EXPECT_EQ(asked.title, QStringLiteral("Back end only..."));
        EXPECT_EQ(asked.buttons, MsgButtons::YesNoCancelDefaultNo);
        EXPECT_EQ(asked.text, QStringLiteral("The library 'common' holds 1 part types whose new values are in the back end "
                                             "only: PADS has not taken them, and the PADS library holds their values from "
                                             "before:\r\n74HC00\r\n\r\nClick Yes to unload the library with them (their "
                                             "new values are then lost), No to keep the library whole in the back end (the "
                                             "other libraries selected are unloaded), or Cancel to unload nothing."));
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
// refused while the user read it) is not dropped: the unload finds it under the library's lock and
// keeps the library whole, both part types with their marks and the stamp, and says why. The other
// library goes.
TEST_F(BackEndOnlyUnload, OneMarkedAfterTheQuestionKeepsTheLibraryWhole)
{
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("in the back end only"),
                 [] { EXPECT_TRUE(test::MarkHeldInBackEndOnly({{"CONN2", "common"}})); });
    Unload();
    EXPECT_EQ(boxes.Pending(), 0);
    ASSERT_EQ(boxes.Count(), boxesBefore + 2) << "the question, and the box that says why the library stays";
    EXPECT_EQ(boxes.Shown().value(boxesBefore).buttons, MsgButtons::YesNoCancelDefaultNo);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Back end only..."));
    EXPECT_EQ(boxes.Last().text,
              QStringLiteral("The library 'common' was not unloaded: 1 part types of it hold new values in the back end "
                             "only that the unload was not told it may drop (marked since its question, by a write-back "
                             "that PADS has not taken): CONN2.\r\nNothing of the library was removed. Unload asks about "
                             "them again."));
    EXPECT_EQ(Ptypes("common"), 2);
    EXPECT_EQ(Marked(), QStringList({"74HC00", "CONN2"}));
    EXPECT_EQ(Stamp("common", 0), commonStamp);
    EXPECT_EQ(Ptypes("resistors"), 0);
}

} // namespace
} // namespace korvane
