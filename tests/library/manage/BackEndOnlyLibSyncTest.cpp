// Part types a write-back left in the back end only (PADS refused them after the back end took their
// new values): Library sync shows their library as changed until they are written, and its Update
// takes the library's values for them only with the user's word, whether or not their rows' time
// stamps equal the library items'. A later write-back that PADS takes clears them.
#include "library/manage/LibLoad.h"

#include "LibLoadTestSupport.h"

#include "library/manage/PartTypeWriteBack.h"
#include "support/WriteBackRows.h"
#include "common/Files.h"
#include "library/formats/AttrSideTables.h"
#include "library/formats/BackEndOnly.h"
#include "library/manage/LibCompare.h"
#include "pads/PadsSessions.h"
#include "support/BackEndOnlyMarks.h"
#include "support/RoundTripCount.h"

#include "database/WriteLocks.h"

#include <QSqlQuery>

#include <iostream>

namespace korvane {
namespace {
using test::SavePtypesToPadsLib;

using test::Stamp;

class BackEndOnlyLibSync : public test::LibLoadFixture {
protected:
    void SetUp() override
    {
        LibLoadFixture::SetUp();
        CurrentRun().blnAttrTables = sideTables;
        QStringList report;
        bool duplicates = false;
        ASSERT_TRUE(LoadSelectedPtypeLibs({"common"}, report, true, duplicates));
        ASSERT_EQ(Marked(), QStringList());
        seen = boxes.Count();
    }
    // The boxes shown since the last look.
    QList<test::ShownBox> NewBoxes()
    {
        const QList<test::ShownBox> shown = boxes.Shown().mid(seen);
        seen = boxes.Count();
        return shown;
    }
    static bool Exec(const QString& sql)
    {
        QSqlQuery q(adoConn());
        return RunQuery(q, sql);
    }
    int seen = 0;
    // The load writes the attributes into their side tables (the other writer) rather than into
    // QX_Attributes.
    bool sideTables = false;

    static QString Text(const QString& sql, const QVariantMap& values = {})
    {
        QSqlQuery q(adoConn());
        return RunQuery(q, sql, values) && q.next() ? q.value(0).toString() : QStringLiteral("<none>");
    }
    // The side table of the attribute `name`, made and listed when the back end has none.
    static QString SideTable(const QString& name, bool make)
    {
        const QVariantMap values{{QStringLiteral(":a"), name}};
        const QString table = Text(QStringLiteral("SELECT tblNm FROM tblAttrList WHERE AttrNm = :a"), values);
        if (table != QLatin1String("<none>") || !make)
            return table;
        PendingBoxes failures;
        EXPECT_TRUE(CreateAttrValueTable(AttrSideTableName(name), failures));
        QSqlQuery q(adoConn());
        EXPECT_TRUE(RunQuery(q, QStringLiteral("INSERT INTO tblAttrList (AttrNm, tblNm) VALUES (:a, :t)"),
                             {{QStringLiteral(":a"), name}, {QStringLiteral(":t"), AttrSideTableName(name)}}));
        return AttrSideTableName(name);
    }
    // The value of the part type's attribute as the back end holds it, "<none>" without one.
    QString Attr(const QString& ptype, const QString& name) const
    {
        const QVariantMap values{{QStringLiteral(":p"), ptype}, {QStringLiteral(":a"), name}};
        if (!sideTables)
            return Text(QStringLiteral("SELECT a.AttributeValue FROM QX_Attributes a JOIN Parttypes p ON "
                                       "p.QX_ID = a.ID_Parttype WHERE p.QX_PTypeName = :p AND a.AttributeName = :a"),
                        values);
        const QString table = SideTable(name, false);
        if (table == QLatin1String("<none>"))
            return table;
        return Text(QStringLiteral("SELECT s.AttrVal FROM %1 s JOIN Parttypes p ON p.QX_ID = s.ptID WHERE "
                                   "p.QX_PTypeName = :p").arg(QuoteIdent(table)),
                    {{QStringLiteral(":p"), ptype}});
    }
    // Sets the value of the part type's attribute in its side table.
    static void SetSideAttr(const QString& ptype, const QString& name, const QString& value)
    {
        const QString table = QuoteIdent(SideTable(name, true));
        QSqlQuery q(adoConn());
        ASSERT_TRUE(RunQuery(q, QStringLiteral("DELETE FROM %1 WHERE ptID IN (SELECT QX_ID FROM Parttypes WHERE "
                                               "QX_PTypeName = :p)").arg(table),
                             {{QStringLiteral(":p"), ptype}}));
        ASSERT_TRUE(RunQuery(q, QStringLiteral("INSERT INTO %1 (aID, ptID, AttrVal) SELECT l.aID, p.QX_ID, :v FROM "
                                               "tblAttrList l, Parttypes p WHERE l.AttrNm = :a AND p.QX_PTypeName = :p")
                                    .arg(table),
                             {{QStringLiteral(":v"), value}, {QStringLiteral(":a"), name}, {QStringLiteral(":p"), ptype}}));
    }
    // What the back end holds of the two part types: 74HC00's description, CONN2's maker and
    // library.
    QStringList Held() const
    {
        return {Attr(QStringLiteral("74HC00"), QStringLiteral("Description")),
                Attr(QStringLiteral("CONN2"), QStringLiteral("Maker")),
                Text(QStringLiteral("SELECT \"QX_LIBRARY NAME\" FROM Parttypes WHERE QX_PTypeName = 'CONN2'"))};
    }
    static QStringList Marked()
    {
        QStringList names;
        for (const BackEndOnlyPartType& ptype : BackEndOnlyPartTypesOf(QStringLiteral("common")))
            names << ptype.name;
        return names;
    }
    // Whether Library sync shows "common" as changed against its file.
    bool ShownChanged()
    {
        LibFileRec file;
        file.LibName = QStringLiteral("common");
        file.TimeStamp = GetTimeStampOfFile(LibFile("common", ".pt9"));
        const QList<LibFileRec> pads{file};
        const QList<LibFileRec> both = GetLibsInBoth(ReadLibListFrDB(false), pads);
        return both.size() == 1 && both.first().PathOrStatus == QLatin1String("Changed");
    }
    // The update of a sheet took new values for both part types into the back end, marked with
    // them; CONN2's row carries a time stamp an earlier refused run left (not its library item's).
    // Their write into the library, which PADS refuses, leaves them marked.
    void UpdateRefusedByPads()
    {
        if (sideTables) {
            SetSideAttr(QStringLiteral("74HC00"), QStringLiteral("Description"), QStringLiteral("Quad NAND gate"));
            SetSideAttr(QStringLiteral("CONN2"), QStringLiteral("Maker"), QStringLiteral("Acme"));
        } else {
            ASSERT_TRUE(Exec(QStringLiteral(
                "UPDATE QX_Attributes SET AttributeValue = 'Quad NAND gate' WHERE AttributeName = 'Description'")));
            ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                            "SELECT QX_ID, 'Maker', 'Acme' FROM Parttypes WHERE QX_PTypeName = 'CONN2'")));
        }
        ASSERT_TRUE(Exec(
            QStringLiteral("UPDATE Parttypes SET QX_TimeStamp = '2019-01-01T00:00:00' WHERE QX_PTypeName = 'CONN2'")));
        const QString file = LibFile("common", ".pt9");
        const QByteArray before = test::ReadBytes(file);
        QFile::setPermissions(file, QFileDevice::ReadOwner);
        std::shared_ptr<ILogicApplication> logic;
        ASSERT_TRUE(GetLogicApp(logic));
        const QList<std::pair<QString, QString>> ptypes{{"74HC00", "common"}, {"CONN2", "common"}};
        ASSERT_TRUE(test::MarkHeldInBackEndOnly(ptypes));
        const QList<PadsLibWrite> results = SavePtypesToPadsLib(ptypes, *logic);
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(results, QList<PadsLibWrite>({PadsLibWrite::NotWritten, PadsLibWrite::NotWritten}));
        EXPECT_EQ(test::ReadBytes(file), before);
        // One box for the library, not one a part type.
        const QList<test::ShownBox> shown = NewBoxes();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown.first().text.startsWith(QStringLiteral("Error 70 Permission denied"))) << shown.first().text.toStdString();
        EXPECT_EQ(Marked(), QStringList({"74HC00", "CONN2"}));
    }
    // Library sync's Update of `names`, its question about "common" answered `answer`.
    QStringList Update(MsgAnswer answer, const QStringList& names = {"common"})
    {
        boxes.Expect(answer, QStringLiteral("in the back end only"));
        return Load(names);
    }
    // The same, the question answered with Enter.
    QStringList UpdateByEnter()
    {
        boxes.ExpectDefault(QStringLiteral("in the back end only"));
        return Load({"common"});
    }
    static QStringList Load(const QStringList& names)
    {
        QStringList report;
        bool duplicates = false;
        LoadSelectedPtypeLibs(names, report, true, duplicates);
        return report;
    }
};

// The same rules with either writer of the load: the plain one and the one of the attribute side
// tables.
class BackEndOnlyLibSyncWriters : public BackEndOnlyLibSync, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        sideTables = GetParam();
        BackEndOnlyLibSync::SetUp();
    }
};

INSTANTIATE_TEST_SUITE_P(AttrTables, BackEndOnlyLibSyncWriters, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "SideTablesOn" : "SideTablesOff");
                         });

TEST_P(BackEndOnlyLibSyncWriters, TheUpdateKeepsTheirValuesAndMarksUnlessTheUserLetsItReplaceThem)
{
    const QStringList loaded = Held();
    ASSERT_EQ(loaded, QStringList({"Quad NAND", "<none>", "common"}));
    const QVariant stamp = Stamp("common", 0);
    UpdateRefusedByPads();
    const QStringList updated{"Quad NAND gate", "Acme", "common"};
    ASSERT_EQ(Held(), updated);
    EXPECT_EQ(Marked(), QStringList({"74HC00", "CONN2"}));
    EXPECT_TRUE(ShownChanged()) << "the library shows as changed until they are written";

    // No, and Enter (the question's default): both kept as the back end holds them, the one whose
    // time stamp equals its item's and the one whose does not; both still marked, and the library
    // still shows as changed.
    for (const bool enter : {false, true}) {
        SCOPED_TRACE(enter ? "Enter" : "No");
        const QStringList kept = enter ? UpdateByEnter() : Update(MsgAnswer::No);
        const QList<test::ShownBox> asked = NewBoxes();
        ASSERT_EQ(asked.size(), 1);
        EXPECT_EQ(asked.first().title, QStringLiteral("Back end only..."));
        EXPECT_EQ(asked.first().buttons, MsgButtons::YesNoCancelDefaultNo);
        EXPECT_EQ(asked.first().text, QStringLiteral("The library 'common' holds 2 part types held in the back end only: "
                                                     "PADS may not have taken their values:\r\n74HC00\r\nCONN2\r\n\r\n"
                                                     "Click Yes to replace them with the library's values, No to keep them "
                                                     "as the back end holds them (the library's other part types are "
                                                     "updated), or Cancel to stop."));
        EXPECT_EQ(Held(), updated);
        EXPECT_EQ(Marked(), QStringList({"74HC00", "CONN2"}));
        EXPECT_TRUE(kept.contains(QStringLiteral("Library 'common': 2 part types kept as the back end holds them, held in "
                                                 "the back end only as the load read them (PADS may not have taken their "
                                                 "values; Library sync shows the library as changed while any is): 74HC00, "
                                                 "CONN2")))
            << kept.join(u'\n').toStdString();
        EXPECT_TRUE(ShownChanged());
    }

    // Cancel: the library is not loaded at all, nor the library after it.
    const QVariant keptStamp = Stamp("common", 0);
    const QStringList cancelled = Update(MsgAnswer::Cancel, {"common", "resistors"});
    EXPECT_TRUE(cancelled.contains(QStringLiteral("Library 'common' not loaded: the load stopped before it, at the question "
                                                  "about its part types held in the back end only; the libraries after it "
                                                  "were not loaded either.")))
        << cancelled.join(u'\n').toStdString();
    EXPECT_EQ(Held(), updated);
    EXPECT_EQ(Marked(), QStringList({"74HC00", "CONN2"}));
    EXPECT_EQ(Stamp("common", 0), keptStamp);
    EXPECT_EQ(test::Ptypes("resistors"), 0);
    EXPECT_FALSE(Stamp("resistors", 0).isValid());

    // Yes, while a commit of newer values renews CONN2's mark after the question: the answer is about
    // the marks it named, so 74HC00 takes the library's values and CONN2 is kept as the back end
    // holds it, still marked, and the report says why.
    boxes.Expect(MsgAnswer::Yes, QStringLiteral("in the back end only"),
                 [] { EXPECT_TRUE(test::RenewMarks({{"CONN2", "common"}})); });
    const QStringList renewed = Load({"common"});
    EXPECT_EQ(Held(), QStringList({loaded.first(), "Acme", "common"}));
    EXPECT_EQ(Marked(), QStringList({"CONN2"}));
    EXPECT_TRUE(renewed.contains(QStringLiteral("Library 'common': 1 part types were given new values in the back end after "
                                                "its question, and were kept as the back end holds them, held in the back "
                                                "end only (PADS may not have taken their values; Library sync shows the "
                                                "library as changed while any is): CONN2")))
        << renewed.join(u'\n').toStdString();
    EXPECT_TRUE(renewed.contains(QStringLiteral("Library 'common': 1 part types that were held in the back end only now hold "
                                                "the library's values: 74HC00")))
        << renewed.join(u'\n').toStdString();
    EXPECT_TRUE(ShownChanged());

    // Yes: the library's values for both, and no mark left.
    const QStringList replaced = Update(MsgAnswer::Yes);
    EXPECT_EQ(Held(), loaded);
    EXPECT_EQ(Marked(), QStringList());
    EXPECT_TRUE(replaced.contains(QStringLiteral("Library 'common': 1 part types that were held in the back end only now hold "
                                                 "the library's values: CONN2")))
        << replaced.join(u'\n').toStdString();
    EXPECT_FALSE(ShownChanged());
    EXPECT_EQ(Stamp("common", 0), stamp);
}

// A part type held in the back end only that the PADS library lacks stays in its library when kept:
// it is not set to "NotInPadsLib".
TEST_P(BackEndOnlyLibSyncWriters, OneThePadsLibraryLacksStaysInItsLibraryWhenKept)
{
    ASSERT_TRUE(Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, \"QX_LIBRARY NAME\", QX_DECAL) "
                                          "VALUES ('NEW1', 'common', 'SO14')")));
    ASSERT_TRUE(test::MarkHeldInBackEndOnly({{"NEW1", "common"}}));
    QFile::setPermissions(LibFile("common", ".pt9"), QFileDevice::ReadOwner);
    std::shared_ptr<ILogicApplication> logic;
    ASSERT_TRUE(GetLogicApp(logic));
    EXPECT_EQ(SavePtypesToPadsLib({{"NEW1", "common"}}, *logic), QList<PadsLibWrite>{PadsLibWrite::NotWritten});
    QFile::setPermissions(LibFile("common", ".pt9"), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    ASSERT_EQ(Marked(), QStringList({"NEW1"}));
    Update(MsgAnswer::No);
    EXPECT_EQ(Text(QStringLiteral("SELECT \"QX_LIBRARY NAME\" FROM Parttypes WHERE QX_PTypeName = 'NEW1'")),
              QStringLiteral("common"));
    EXPECT_EQ(Marked(), QStringList({"NEW1"}));
    Update(MsgAnswer::Yes);
    EXPECT_EQ(Text(QStringLiteral("SELECT \"QX_LIBRARY NAME\" FROM Parttypes WHERE QX_PTypeName = 'NEW1'")),
              QStringLiteral("NotInPadsLib"));
    EXPECT_EQ(Text(QStringLiteral("SELECT COUNT(*) FROM QX_Parttypes_BackEndOnly")), QStringLiteral("0"));
}

// A PADS library that now holds no part type does not empty a library holding one in the back end
// only that the user kept: every row stays, with its mark and the library's stamp, and the report
// says why. With the user's word the library is emptied, marks and all.
TEST_P(BackEndOnlyLibSyncWriters, AnEmptiedPadsLibraryDoesNotEmptyALibraryKeepingOne)
{
    if (sideTables)
        SetSideAttr(QStringLiteral("74HC00"), QStringLiteral("Description"), QStringLiteral("Quad NAND gate"));
    else
        ASSERT_TRUE(Exec(QStringLiteral(
            "UPDATE QX_Attributes SET AttributeValue = 'Quad NAND gate' WHERE AttributeName = 'Description'")));
    ASSERT_TRUE(test::MarkHeldInBackEndOnly({{"74HC00", "common"}}));
    ASSERT_EQ(Marked(), QStringList({"74HC00"}));
    test::WriteBytes(LibFile("common", ".pt9"), "*PADS-LIBRARY-PART-TYPES-V9*\r\n\r\n*END*\r\n");
    const QVariant stamp = Stamp("common", 0);

    const QStringList kept = Update(MsgAnswer::No);
    EXPECT_TRUE(kept.contains(QStringLiteral("Library 'common' not emptied: the PADS library holds no part type, and 1 "
                                             "part types of it are held in the back end only (PADS may not have taken "
                                             "their values): 74HC00")))
        << kept.join(u'\n').toStdString();
    EXPECT_EQ(test::Ptypes("common"), 2);
    EXPECT_EQ(Held(), QStringList({"Quad NAND gate", "<none>", "common"}));
    EXPECT_EQ(Marked(), QStringList({"74HC00"}));
    EXPECT_EQ(Stamp("common", 0), stamp);

    const QStringList emptied = Update(MsgAnswer::Yes);
    EXPECT_TRUE(emptied.contains(QStringLiteral("Library common: Empty"))) << emptied.join(u'\n').toStdString();
    EXPECT_EQ(test::Ptypes("common"), 0);
    EXPECT_EQ(Text(QStringLiteral("SELECT COUNT(*) FROM QX_Parttypes_BackEndOnly")), QStringLiteral("0"));
}

// The write-back that PADS takes later writes them, drops their marks, and the library's record
// follows its file: Library sync shows it in step.
TEST_F(BackEndOnlyLibSync, AWriteBackPadsTakesLaterClearsThem)
{
    UpdateRefusedByPads();
    ASSERT_TRUE(ShownChanged());
    std::shared_ptr<ILogicApplication> logic;
    ASSERT_TRUE(GetLogicApp(logic));
    EXPECT_EQ(SavePtypesToPadsLib({{"74HC00", "common"}, {"CONN2", "common"}}, *logic),
              QList<PadsLibWrite>({PadsLibWrite::Written, PadsLibWrite::Written}));
    EXPECT_TRUE(NewBoxes().isEmpty());
    EXPECT_EQ(Marked(), QStringList());
    EXPECT_FALSE(ShownChanged());
    EXPECT_EQ(Held(), QStringList({"Quad NAND gate", "Acme", "common"}));
    // Library sync then finds nothing to take and asks nothing.
    QStringList report;
    bool duplicates = false;
    ASSERT_TRUE(LoadSelectedPtypeLibs({"common"}, report, true, duplicates));
    EXPECT_TRUE(NewBoxes().isEmpty());
    EXPECT_EQ(Held(), QStringList({"Quad NAND gate", "Acme", "common"}));
}

// On a server a list of part types is marked, renewed, marked before a write, read and cleared a
// chunk at a time: ten times the part types make the same round trips.
TEST_F(BackEndOnlyLibSync, TenTimesThePartTypesAreMarkedReadAndClearedInTheSameRoundTrips)
{
    if (!test::CurrentBackEndOnServer())
        GTEST_SKIP() << "round trips are counted on a server";
    const int sizes[2] = {100, 1000};
    long long marked[2] = {0, 0}, renewed[2] = {0, 0}, beforeSending[2] = {0, 0}, read[2] = {0, 0}, cleared[2] = {0, 0},
              unmarkedBeforeSending[2] = {0, 0};
    for (int s = 0; s < 2; ++s) {
        ASSERT_TRUE(Exec(QStringLiteral("DELETE FROM Parttypes WHERE \"QX_LIBRARY NAME\" = 'big'")));
        ASSERT_TRUE(Exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                                        "INSERT INTO Parttypes (QX_PTypeName, \"QX_LIBRARY NAME\") "
                                        "SELECT 'BIG' || i, 'big' FROM n")
                             .arg(sizes[s])));
        QList<qint64> rows;
        QSqlQuery q(adoConn());
        ASSERT_TRUE(RunQuery(q, QStringLiteral("SELECT QX_ID FROM Parttypes WHERE \"QX_LIBRARY NAME\" = 'big'")));
        while (q.next())
            rows << q.value(0).toLongLong();
        // As a write-back's commit marks them, and a plain save's renews them.
        marked[s] = test::RoundTripsOf([&] {
            SqlTransaction tx(adoConn(), WriteScope::PartTypeEdits(rows));
            const WriteBack writeBack;
            EXPECT_TRUE(MarkWrittenBack(adoConn(), rows) && tx.Commit());
        });
        renewed[s] = test::RoundTripsOf([&] {
            SqlTransaction tx(adoConn(), WriteScope::PartTypeEdits(rows));
            EXPECT_TRUE(MarkWrittenBack(adoConn(), rows) && tx.Commit());
        });
        beforeSending[s] = test::RoundTripsOf([&] { EXPECT_TRUE(MarkBeforeSending(rows)); });
        QList<qint64> marks;
        read[s] = test::RoundTripsOf([&] {
            EXPECT_EQ(BackEndOnlyPartTypesAmong(rows).size(), sizes[s]);
            for (const BackEndOnlyMark& mark : BackEndOnlyMarksOf(QStringLiteral("big")))
                marks << mark.mark;
        });
        ASSERT_EQ(marks.size(), sizes[s]);
        cleared[s] = test::RoundTripsOf([&] {
            SqlTransaction tx(adoConn(), WriteScope::PartTypeEdits(rows));
            EXPECT_TRUE(DropMarks(adoConn(), marks) && tx.Commit());
        });
        EXPECT_TRUE(BackEndOnlyPartTypesOf(QStringLiteral("big")).isEmpty());
        // Before a write-back sends them, not marked: one transaction marks them all.
        unmarkedBeforeSending[s] = test::RoundTripsOf([&] { EXPECT_TRUE(MarkBeforeSending(rows)); });
        EXPECT_EQ(BackEndOnlyPartTypesAmong(rows).size(), sizes[s]);
    }
    std::cout << "[round trips] marked " << marked[0] << " / " << marked[1] << ", renewed " << renewed[0] << " / "
              << renewed[1] << ", before sending " << beforeSending[0] << " / " << beforeSending[1]
              << " (not marked: " << unmarkedBeforeSending[0] << " / " << unmarkedBeforeSending[1] << "), read "
              << read[0] << " / " << read[1] << ", cleared " << cleared[0] << " / " << cleared[1] << std::endl;
    EXPECT_EQ(unmarkedBeforeSending[1], unmarkedBeforeSending[0]);
    EXPECT_EQ(marked[1], marked[0]);
    EXPECT_EQ(renewed[1], renewed[0]);
    EXPECT_EQ(beforeSending[1], beforeSending[0]);
    EXPECT_EQ(read[1], read[0]);
    EXPECT_EQ(cleared[1], cleared[0]);
}

} // namespace
} // namespace korvane
