// Choosing a back end without the window: the run's first connection to DefaultDB, dropped files,
// making a file current and keeping the shared connection on it.

#include "MainFixture.h"

#include "shell/BackEndChoice.h"

#include <QFileInfo>

namespace korvane::test {
namespace {

class BackEndChoiceTest : public MainFixture {};

TEST_F(BackEndChoiceTest, FirstConnectionToTheDefaultBackEnd)
{
    struct Case {
        const char* name;
        std::function<QString(BackEndChoiceTest&)> arrange; // the DefaultDB, with the boxes expected
        DefaultBackEndOpen expected;
        bool connected;
    };
    const Case cases[] = {
        {"none: the tip",
         [](BackEndChoiceTest& t) {
             t.boxes.Expect(MsgAnswer::OK, QStringLiteral("Tip: If you are using the tool for the first time"));
             return QString();
         },
         DefaultBackEndOpen::Ask, false},
        {"gone",
         [](BackEndChoiceTest& t) {
             const QString gone = t.Path(QStringLiteral("gone.mdb"));
             t.boxes.Expect(MsgAnswer::OK, QStringLiteral("Database '") + gone + QStringLiteral("' not available?."));
             return gone;
         },
         DefaultBackEndOpen::Ask, false},
        {"not openable, OK",
         [](BackEndChoiceTest& t) {
             const QString text = t.MakeTextFile(QStringLiteral("text.mdb"));
             t.boxes.Expect(MsgAnswer::OK, QStringLiteral("Could not establish adodb connection to database '") + text +
                                               QStringLiteral("'.\r\nClick 'Cancel' to exit."));
             return text;
         },
         DefaultBackEndOpen::Unconnected, false},
        {"not openable, Cancel",
         [](BackEndChoiceTest& t) {
             t.boxes.Expect(MsgAnswer::Cancel, QStringLiteral("Click 'Cancel' to exit."));
             return t.MakeTextFile(QStringLiteral("text.mdb"));
         },
         DefaultBackEndOpen::EndRun, false},
        {"a back end",
         [](BackEndChoiceTest& t) { return t.MakeBackEnd(QStringLiteral("good.mdb")); },
         DefaultBackEndOpen::Connected, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const QString path = c.arrange(*this);
        bool daoOpened = false;
        EXPECT_EQ(OpenDefaultBackEnd(path, daoOpened), c.expected);
        EXPECT_EQ(boxes.Pending(), 0);
        EXPECT_EQ(ConnectedFile(), c.connected ? QFileInfo(path).absoluteFilePath() : QString());
        EXPECT_TRUE(Backend::strCurDBPath.isEmpty()) << "the caller makes it current";
    }
}

TEST_F(BackEndChoiceTest, DroppedFilesAreSortedOutInOrderAndTheOthersReportedInOneBox)
{
    const QString t1 = MakeTextFile(QStringLiteral("t1.txt"));
    const QString b = MakeBackEnd(QStringLiteral("b.mdb"));
    const QString t2 = MakeTextFile(QStringLiteral("t2.mdb"));
    const QString c = MakeBackEnd(QStringLiteral("c.mdb"));
    ExpectCheckRefusal(t1);
    ExpectCheckRefusal(t2);
    QStringList refused;
    EXPECT_EQ(SortOutBackEnds({t1, b, t2, c}, refused), (QStringList{b, c}));
    EXPECT_EQ(refused, (QStringList{t1, t2}));
    EXPECT_TRUE(ConnectedFile().isEmpty()) << "validation never connects";

    const int before = boxes.Count();
    ReportRefusedBackEnds({});
    EXPECT_EQ(boxes.Count(), before);
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Files: \r\n") + t1 + QStringLiteral("\r\n") + t2);
    ReportRefusedBackEnds(refused);
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Database check report:"));
}

TEST_F(BackEndChoiceTest, MakingABackEndCurrentMovesPathConnectionAndDefaultDb)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    ASSERT_TRUE(IsUsableBackEnd(a, QStringLiteral("test")));
    MakeBackEndCurrent(a, QStringLiteral("test"));
    EXPECT_EQ(Backend::strCurDBPath, a);
    EXPECT_EQ(ConnectedFile(), QFileInfo(a).absoluteFilePath());
    EXPECT_EQ(GetRegSetting(QStringLiteral("DefaultDB")), a);
    EXPECT_TRUE(SharedConnectionOnCurrent());
}

TEST_F(BackEndChoiceTest, ReconnectingKeepsAnOpenConnectionAndReopensAMovedOne)
{
    const QString a = MakeBackEnd(QStringLiteral("a.mdb"));
    const QString b = MakeBackEnd(QStringLiteral("b.mdb"));
    MakeBackEndCurrent(a, QStringLiteral("test"));
    // A temporary table lives only as long as its connection.
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("CREATE TEMP TABLE marker (x INTEGER)")));
    EXPECT_TRUE(ReconnectCurrentBackEnd(QStringLiteral("t12"), QStringLiteral("t16")));
    EXPECT_TRUE(RunStatement(adoConn(), QStringLiteral("SELECT * FROM marker")));

    ASSERT_TRUE(SetDBConnACE12(b));
    EXPECT_FALSE(SharedConnectionOnCurrent());
    EXPECT_TRUE(ReconnectCurrentBackEnd(QStringLiteral("t12"), QStringLiteral("t16")));
    EXPECT_EQ(ConnectedFile(), QFileInfo(a).absoluteFilePath());

    Backend::strCurDBPath = Path(QStringLiteral("gone.mdb"));
    EXPECT_FALSE(ReconnectCurrentBackEnd(QStringLiteral("t12"), QStringLiteral("t16")));
}

TEST_F(BackEndChoiceTest, GoingOnUnconnectedIsTheUsersChoice)
{
    for (const MsgAnswer answer : {MsgAnswer::OK, MsgAnswer::Cancel}) {
        boxes.Expect(answer, QStringLiteral("Could not establish adodb connection to database '/be/x.mdb'."));
        EXPECT_EQ(GoOnUnconnected(QStringLiteral("/be/x.mdb")), answer == MsgAnswer::OK);
        EXPECT_EQ(boxes.Last().buttons, MsgButtons::OKCancel);
    }
    // A server's own answer is the box's second line; a file's box keeps its two lines.
    const DbError why = DbError::Refused(QStringLiteral("Could not connect to the back end 'x': password authentication failed"));
    boxes.Expect(MsgAnswer::OK);
    GoOnUnconnected(QStringLiteral("postgresql://anna@db.example.com/korvane"), why);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Could not establish adodb connection to database "
                                                "'postgresql://anna@db.example.com/korvane'.\r\n") +
                                     why.description + QStringLiteral("\r\nClick 'Cancel' to exit."));
    boxes.Expect(MsgAnswer::OK);
    GoOnUnconnected(QStringLiteral("/be/x.mdb"), why);
    EXPECT_EQ(boxes.Last().text, QStringLiteral("Could not establish adodb connection to database '/be/x.mdb'.\r\nClick 'Cancel' to exit."));
}

} // namespace
} // namespace korvane::test
