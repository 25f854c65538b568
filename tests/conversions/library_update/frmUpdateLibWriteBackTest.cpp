// "Update DB and Lib" when PADS cannot take a library: refused before the back end changes, or,
// when PADS refuses once the back end has committed, the part types the back end alone holds are
// named and their library shows as changed in Library sync.

#include "UpdateLibFixture.h"

#include "common/Files.h"
#include "conversions/library_update/UpdateReport.h"
#include "library/formats/BackEndOnly.h"
#include "library/formats/LibraryTimeStamps.h"
#include "library/manage/LibCompare.h"
#include "support/BackEndOnlyMarks.h"

namespace korvane {
namespace {

using test::UpdateLibFixture;

const QString kStampsSql = QStringLiteral("SELECT group_concat(QX_PTypeName || '=' || QX_TimeStamp, ',') FROM Parttypes");

// Each library the run would write is checked before the commit: a part-type file PADS cannot
// write, a library PADS does not list or PADS Logic closed while the rows were compared is named,
// and neither the back end nor any library file changes.
TEST_F(UpdateLibFixture, ALibraryPadsCannotWriteIsNamedBeforeTheBackEndChanges)
{
    StartLogic();
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, \"QX_LIBRARY NAME\", QX_TimeStamp, QX_ELECTFIELD, PartNo)"
        " VALUES (3, 'R30K', 'R0603', 'RES', 'nolib', '2020-01-02T03:04:05', '0 1 0 0 0', 'K3');\n")));
    MakeForm();
    form->optShow_Click(2);
    const QString file = path(QStringLiteral("libs/common.pt9"));
    struct Case {
        const char* name;
        QList<QStringList> rows;
        bool readOnly;
        QString refusal;
        bool closesLogic = false; // PADS Logic closed once the first row is compared
    } const cases[] = {
        {"the library's file is read-only", {{"PartNo", "Value"}, {"K1", "47k"}}, true,
         QStringLiteral("The PADS library 'common' cannot be written: its file '") + file + QStringLiteral("' is read-only.")},
        {"a library PADS does not list", {{"PartNo", "Value"}, {"K1", "47k"}, {"K3", "47k"}}, false,
         QStringLiteral("The PADS library 'nolib' is not found in PADS Logic.")},
        {"PADS Logic closed before the commit", {{"PartNo", "Value"}, {"K1", "47k"}}, false,
         QStringLiteral("PADS Logic does not answer: the PADS library 'common' cannot be written."), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = test::ReadBytes(file);
        const QString stamps = QueryScalar(backend.Db(), kStampsSql).toString();
        Loaded(c.rows);
        if (c.readOnly)
            QFile::setPermissions(file, QFileDevice::ReadOwner);
        const int shown = boxes.Count();
        boxes.Expect(MsgAnswer::OK, c.refusal + QStringLiteral(" Nothing was written to the back end or the PADS libraries."));
        if (c.closesLogic)
            form->prg.SetFollower([&](const ProgressState& bar) {
                if (bar.Value() == 1 && session.Logic()) {
                    ASSERT_TRUE(session.Quit(PadsApp::Logic).ok);
                }
            });
        form->cmdRun_Click();
        form->prg.SetFollower({});
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(boxes.Count(), shown + 1);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("PADS library..."));
        EXPECT_EQ(form->Label7, QStringLiteral("The update stopped: nothing was written to the back end or the PADS library."));
        EXPECT_EQ(Attr(QStringLiteral("Value")), QStringLiteral("10k"));
        EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 3")).toInt(), 0);
        EXPECT_EQ(QueryScalar(backend.Db(), kStampsSql).toString(), stamps);
        EXPECT_EQ(test::ReadBytes(file), before);
    }
}

// PADS refuses the library once the back end has taken the new values (its file made read-only,
// or PADS Logic closed, between the commit and the write-back): the report box and the report name
// the part type the back end alone holds so, the library file keeps its old values, and Library
// sync shows the library as changed.
TEST_F(UpdateLibFixture, APartTypePadsRefusesAfterTheCommitIsNamedAsInTheBackEndOnly)
{
    const QString file = path(QStringLiteral("libs/common.pt9"));
    struct Case {
        const char* name;
        std::function<void()> refuse;
        QString errorBox;   // the write's own box, before the report's
    } const cases[] = {
        {"the library's file made read-only", [&] { QFile::setPermissions(file, QFileDevice::ReadOwner); },
         QStringLiteral("Error 70 Permission denied: ") + file + QStringLiteral(" in function 'SavePtypeToPadsLib'.")},
        {"PADS Logic closed", [&] { ASSERT_TRUE(session.Quit(PadsApp::Logic).ok); }, QString()},
    };
    StartLogic();
    MakeForm();
    form->optShow_Click(2);
    int run = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = test::ReadBytes(file);
        ASSERT_TRUE(SaveLibTimeStamp(QStringLiteral("common"), GetFileDateFso(file), kLibKindPartTypes));
        const QString value = QStringLiteral("%1k").arg(47 + run++);
        const QString stamp =
            QueryScalar(backend.Db(), QStringLiteral("SELECT QX_TimeStamp FROM Parttypes WHERE QX_ID = 1")).toString();
        Loaded({{"PartNo", "Value"}, {"K1", value}});
        // The engine says "1 processed." once its transaction has committed.
        const QMetaObject::Connection after = QObject::connect(form, &Form::changed, [&] {
            if (form->Label7 == QStringLiteral("1 processed."))
                c.refuse();
        });
        if (!c.errorBox.isEmpty())
            boxes.Expect(MsgAnswer::OK, c.errorBox);
        boxes.Expect(MsgAnswer::No, QStringLiteral("List of updated Parttypes"));
        form->cmdRun_Click();
        QObject::disconnect(after);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(Attr(QStringLiteral("Value")), value) << "the back end took the new value";
        EXPECT_EQ(test::ReadBytes(file), before) << "the library keeps the old one";
        EXPECT_TRUE(boxes.Last().text.endsWith(
            QStringLiteral("\r\n\r\nThe part type 'R10K' (library 'common') is held in the back end only: PADS may not "
                           "have taken its values. Running \"Update DB and PADS Library\" again with the same sheet "
                           "writes them into their libraries once PADS takes them. Until then Library sync shows that "
                           "library as changed, and its Update asks before it takes the library's values for it.")))
            << boxes.Last().text.toStdString();
        EXPECT_EQ(BackEndOnlyPartTypesOf(QStringLiteral("common")),
                  QList<BackEndOnlyPartType>({{1, QStringLiteral("R10K"), QStringLiteral("common")}}));
        EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT QX_TimeStamp FROM Parttypes WHERE QX_ID = 1")).toString(),
                  stamp);
        // Library sync: the library as PADS lists it against the back end's record.
        if (!session.Logic())
            StartLogic();
        QList<LibFileRec> pads;
        ASSERT_TRUE(ReadLibListFrSession(*session.Logic(), QStringLiteral(".pt9"), pads));
        const QList<LibFileRec> both = GetLibsInBoth(ReadLibListFrDB(false), pads);
        ASSERT_EQ(both.size(), 1);
        EXPECT_EQ(both.first().PathOrStatus, QStringLiteral("Changed"));

        // The run again with the same sheet, once PADS takes the library: the back end holds the
        // value already, and the part type is written all the same; Library sync shows it in step.
        Loaded({{"PartNo", "Value"}, {"K1", value}});
        boxes.Expect(MsgAnswer::OK, QStringLiteral("Comparison completed. No differences found.\r\n\r\n1 part type that "
                                                   "an earlier update left in the back end only was written into its PADS "
                                                   "library."));
        form->cmdRun_Click();
        EXPECT_TRUE(test::ReadBytes(file).contains(QStringLiteral("\"Value\" %1").arg(value).toLatin1()));
        EXPECT_TRUE(BackEndOnlyPartTypesOf(QStringLiteral("common")).isEmpty());
        pads.clear();
        ASSERT_TRUE(ReadLibListFrSession(*session.Logic(), QStringLiteral(".pt9"), pads));
        const QList<LibFileRec> inStep = GetLibsInBoth(ReadLibListFrDB(false), pads);
        ASSERT_EQ(inStep.size(), 1);
        EXPECT_EQ(inStep.first().PathOrStatus, QString());
    }
}

// The report written names them too, after the differences.
TEST_F(UpdateLibFixture, TheReportNamesThePartTypesInTheBackEndOnly)
{
    StartLogic();
    MakeForm();
    form->optShow_Click(2);
    const QString file = path(QStringLiteral("libs/common.pt9"));
    Loaded({{"PartNo", "Value"}, {"K1", "47k"}});
    QObject::connect(form, &Form::changed, [&] {
        if (form->Label7 == QStringLiteral("1 processed."))
            QFile::setPermissions(file, QFileDevice::ReadOwner);
    });
    QFile::remove(UpdateReportPath(0));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Error 70 Permission denied"));
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("List of updated Parttypes"));
    desktop.Expect(QStringLiteral("$$$updatereport0.xlsx"));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("See the report '"));
    form->cmdRun_Click();
    QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(test::ReadBytes(UpdateReportPath(0)),
              QByteArray("Parttype\tAttribute\tOld value\tNew value\r\nR10K\tValue\t10k\t47k\r\n\r\n"
                         "Not written to PADS (in the back end only)\tLibrary\r\nR10K\tcommon\r\n"));
}

// A part type an earlier run left in the back end only is written again by a run of its sheet, and
// passes the same check in the write as a changed one: its library "COMMON", which PADS lists only
// as "common", is not written (that is another library in PADS's eyes), the part type keeps its
// mark, and the box says why and what the user must do, not that a run again writes it (it refuses
// it the same way).
TEST_F(UpdateLibFixture, APartTypeWrittenAgainIsRefusedALibraryPadsListsInAnotherCase)
{
    StartLogic();
    MakeForm();
    form->optShow_Click(2);
    const QString file = path(QStringLiteral("libs/common.pt9"));
    const QByteArray before = test::ReadBytes(file);
    ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET \"QX_LIBRARY NAME\" = 'COMMON' WHERE QX_ID = 1")));
    ASSERT_TRUE(test::MarkHeldInBackEndOnly({{QStringLiteral("R10K"), QStringLiteral("COMMON")}}));
    const QString stamp =
        QueryScalar(backend.Db(), QStringLiteral("SELECT QX_TimeStamp FROM Parttypes WHERE QX_ID = 1")).toString();
    Loaded({{"PartNo", "Value"}, {"K1", "10k"}});
    boxes.Expect(MsgAnswer::OK, QStringLiteral("The PADS library 'COMMON' is listed in PADS Logic as 'common', whose name "
                                               "differs only in letter case. Its part types were not written to it."));
    boxes.Expect(MsgAnswer::OK, QStringLiteral("Comparison completed. No differences found.\r\n\r\nThe part type 'R10K' "
                                               "(library 'COMMON') is held in the back end only: PADS may not have taken "
                                               "its values. The PADS library 'COMMON' is listed in PADS Logic as 'common', "
                                               "whose name differs only in letter case. Until PADS lists the library as "
                                               "'COMMON', every write of its part types is refused the same way: give the "
                                               "PADS library that spelling (its files and its entry in the PADS library "
                                               "list), then write them again. Until then Library sync shows that library "
                                               "as changed, and its Update asks before it takes the library's values for "
                                               "it."));
    form->cmdRun_Click();
    EXPECT_EQ(boxes.Pending(), 0);
    EXPECT_FALSE(boxes.Last().text.contains(QStringLiteral("again with the same sheet"))) << boxes.Last().text.toStdString();
    EXPECT_EQ(test::ReadBytes(file), before);
    EXPECT_EQ(BackEndOnlyPartTypesOf(QStringLiteral("COMMON")),
              QList<BackEndOnlyPartType>({{1, QStringLiteral("R10K"), QStringLiteral("COMMON")}}));
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT QX_TimeStamp FROM Parttypes WHERE QX_ID = 1")).toString(),
              stamp);
}

} // namespace
} // namespace korvane
