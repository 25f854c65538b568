// A library load shows no box while its transaction holds the back end's write lock: every other
// user of the back end would wait for the answer and then fail. The warnings about names and decal
// lists come before the load begins, the boxes about what went wrong inside it once it has ended.

#include "database/IgnoredAttributes.h"
#include "database/SqlHelpers.h"
#include "library/formats/DecalTables.h"
#include "library/formats/DecalTestSupport.h"
#include "library/formats/LoadTestSupport.h"
#include "library/formats/PartTypeSideTableWriter.h"
#include "library/formats/PartTypeTableWriter.h"
#include "support/WriteLockProbe.h"
#include "support/RefusingTrigger.h"

#include <QSqlDatabase>
#include <QSqlQuery>

#include <gtest/gtest.h>

#include <functional>

namespace korvane {
namespace {

using test::TempBackend;

// The scripted box that, each time a box is shown, tries to begin a write on a connection of its
// own, without waiting: a box shown inside a load's transaction fails the test.
class LockProbingBoxes : public test::ScriptedMessageBox {
public:
    explicit LockProbingBoxes(const QString& path) : m_path(path) { AnswerAll(MsgAnswer::OK); }

    // True when the back end takes a write at once: no transaction of the load is open.
    bool BackendFree() const { return test::BackEndFreeForWriting(m_path); }

    MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override
    {
        QString why;
        EXPECT_TRUE(test::BackEndFreeForWriting(m_path, &why))
            << "box shown while the load holds the back end: " << text.toStdString() << " (" << why.toStdString() << ")";
        return ScriptedMessageBox::Show(text, title, buttons, icon);
    }

private:
    QString m_path;
};

PtypeItemRec Record(const QString& name, const QString& decals, const QString& family = QString())
{
    PtypeItemRec item;
    item.Name = name;
    item.DecalList = decals;
    item.LogicFamily = family;
    item.LibraryName = QStringLiteral("Lib1");
    return item;
}

// Two part types that warn, and three that would warn but are never written, so never warn.
QList<PtypeItemRec> RecordsThatWarn(const TempBackend& backend)
{
    EXPECT_TRUE(SetIgnoredAttr(QStringLiteral("UND"), QStringLiteral("SuppressedLF")));
    EXPECT_TRUE(backend.Exec(QStringLiteral("INSERT INTO Parttypes (QX_PTypeName, \"QX_LIBRARY NAME\") VALUES "
                                            "('DUP''X', 'Other'), ('mark''x', 'Lib1')")));
    return {Record(QStringLiteral("A'B"), QStringLiteral("D\"1:E'2")),
            Record(QStringLiteral("LONG"), QStringList(7, QString(40, u'D')).join(u':')),
            Record(QStringLiteral("SUP'X"), QStringLiteral("S'1"), QStringLiteral("UND")),  // suppressed family
            Record(QStringLiteral("DUP'X"), QStringLiteral("S'1")),  // another library holds the name
            Record(QStringLiteral("MARK'X"), QStringLiteral("S'1"))};  // "mark'x" goes to "NotInPadsLib"
}

TEST(LoadBoxTiming, NoBoxWhileTheLoadHoldsTheBackEnd)
{
    const QString nameWarning =
        QStringLiteral("Warning: Illegal character found in parttypename A'B. Will appear as _/_ in Korvane.");
    const auto decalWarning = [](const char* words) {
        return QStringLiteral("Warning: Illegal character found in decal reference in %1 A_/_B. Will appear as __ "
                              "in Korvane.")
            .arg(QLatin1String(words));
    };
    const QString longList =
        QStringLiteral("Warning: Library: 'Lib1', Decal list in Parttype LONG too long for Korvane.\n");

    struct Case {
        const char* what;
        std::function<void(const TempBackend&)> load;
        QStringList boxes;  // how each box's text starts, in order
    } const cases[] = {
        {"part types with attribute columns",
         [](const TempBackend& backend) {
             QList<PtypeItemRec> items = RecordsThatWarn(backend);
             QStringList notInLib, messages;
             bool duplicates = false;
             EXPECT_TRUE(PtypeItemsToParttypeTable(items, {}, {}, false, QStringLiteral("Lib1"), notInLib, messages,
                                                   duplicates, nullptr));
         },
         {nameWarning, decalWarning("decalname"), decalWarning("decalname"),
          longList
              + QStringLiteral("Some alternates will be truncated, do not write it back to PADS library "
                               "from Korvane.")}},
        {"part types with attribute side tables",
         [](const TempBackend& backend) {
             QList<PtypeItemRec> items = RecordsThatWarn(backend);
             QStringList notInLib, messages;
             bool duplicates = false;
             EXPECT_TRUE(WritePtypeItemsToParttypeTableS(items, {}, false, QStringLiteral("Lib1"), notInLib, messages,
                                                         duplicates, nullptr));
         },
         {nameWarning, decalWarning("decal name"), decalWarning("decal name"),
          longList + QStringLiteral("Will be truncated to 255, do not write it back to PADS library from Korvane.")}},
        {"a side table that cannot be made",
         [](const TempBackend& backend) {
             EXPECT_TRUE(backend.Exec(QStringLiteral("CREATE VIEW tbl_Cost AS SELECT 1 AS x")));
             QList<PtypeItemRec> items{Record(QStringLiteral("A'B"), QStringLiteral("R0603"))};
             items[0].Attributes = {{QStringLiteral("Cost"), QStringLiteral("Cost"), QStringLiteral("0.10"), {}, 0}};
             items[0].AttrCount = 1;
             QStringList notInLib, messages;
             bool duplicates = false;
             EXPECT_FALSE(WritePtypeItemsToParttypeTableS(items, {}, false, QStringLiteral("Lib1"), notInLib, messages,
                                                          duplicates, nullptr));
         },
         // The side tables are made before any part type is reached: only their box.
         {QStringLiteral("Error in creating table 'tbl_Cost', ")}},
        {"decals with a refused geometry row and a refused attribute",
         [](const TempBackend& backend) {
             EXPECT_TRUE(test::AddRefusingTrigger(backend.Db(), {"refuseGeometry", "INSERT", "Decals", "geometry refused",
                                                                 "QX_DECAL", QStringLiteral("DIP8")}));
             EXPECT_TRUE(test::AddRefusingTrigger(backend.Db(), {"refuseValue", "INSERT", "QX_PCB_Decals_Attributes",
                                                                 "value refused", "Value", QStringLiteral("10 k")}));
             bool duplicates = false;
             EXPECT_EQ(AddDecalsToDecalTable(test::ReadDecalFixture(), QStringLiteral("Lib1"), {}, true, duplicates,
                                             nullptr)
                           .status,
                       LibraryLoadStatus::Failed);
         },
         {QStringLiteral("Error %1 geometry refused in function 'AddGeometriesToGeometryTable'."),
          QStringLiteral("Error %1 value refused in function AddDecalsToDecalTable' (processing 'SOT6_M').")}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempBackend backend;
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        LockProbingBoxes boxes(backend.Path());
        {
            // The probe sees a transaction of the shared connection.
            SqlTransaction tx(backend.Db());
            ASSERT_TRUE(tx.IsActive());
            EXPECT_FALSE(boxes.BackendFree());
        }
        c.load(backend);
        QStringList shown;
        for (const test::ShownBox& box : boxes.Shown())
            shown << box.text;
        ASSERT_EQ(shown.size(), c.boxes.size()) << shown.join(u'\n').toStdString();
        for (qsizetype i = 0; i < shown.size(); ++i)
            EXPECT_TRUE(shown[i].startsWith(QString(c.boxes[i]).replace(
                QStringLiteral("%1"), QString::number(test::RefusalErrorNumber(backend.Db())))))
                << shown[i].toStdString();
    }
}

} // namespace
} // namespace korvane
