// The compare engine of the library update from a sheet, on a back end with a main-table index
// column PartNo.

#include "conversions/library_update/LibraryUpdateEngine.h"

#include "conversions/library_update/UpdateChunk.h"

#include "database/Backend.h"
#include "database/ServerAddress.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "database/WriteLocks.h"
#include "library/formats/LoadTestSupport.h"
#include "support/AttributeSpellings.h"
#include "support/DelayingRelay.h"
#include "support/ScriptedMessageBox.h"
#include "support/ScriptedUiServices.h"
#include "support/TempBackend.h"

#include <gtest/gtest.h>

#include <iostream>

namespace korvane {
namespace {

AtonPartRec Row(const QString& key, const QList<QPair<QString, QString>>& values)
{
    AtonPartRec row;
    row.ItemCode = key;
    for (const auto& [n, v] : values) {
        NameValueRec a;
        a.Name = n;
        a.Value = v;
        row.Attributes << a;
    }
    row.AttrCount = row.Attributes.size();
    return row;
}

class LibraryUpdateEngineTest : public ::testing::Test {
protected:
    test::TempBackend backend;
    test::ScriptedMessageBox boxes;
    QStringList labels;
    ProgressText label = [this](const QString& text) { labels << text; };

    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        // R2 has no Vendor (Null, as a move to the main table leaves it); "Only" exists only as an
        // attribute name.
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "ALTER TABLE Parttypes ADD COLUMN PartNo TEXT COLLATE NOCASE;\n"
            "ALTER TABLE Parttypes ADD COLUMN Vendor TEXT COLLATE NOCASE;\n"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, \"QX_LIBRARY NAME\", PartNo, Vendor) VALUES (1, 'R1', 'libA', 'K1', 'Acme');\n"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, \"QX_LIBRARY NAME\", PartNo, Vendor) VALUES (2, 'R2', 'libB', 'K3', NULL);\n"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, \"QX_LIBRARY NAME\", PartNo, Vendor) VALUES (3, 'C''1', 'libA', 'K''2', 'Acme');\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Value', '10k');\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (2, 'Value', '20k');\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (3, 'Only', 'x');\n")));
    }
    QString Attr(int id, const QString& name)
    {
        bool found = false;
        const QVariant v = QueryScalar(backend.Db(), QStringLiteral("SELECT AttributeValue FROM QX_Attributes WHERE ID_Parttype = :i AND AttributeName = :n"),
                                       {{QStringLiteral(":i"), id}, {QStringLiteral(":n"), name}}, &found);
        return found ? v.toString() : QStringLiteral("<none>");
    }
    // The rows of the part types and their attributes.
    static QStringList Tables()
    {
        return test::Rows(QStringLiteral("SELECT QX_ID, PartNo, Vendor FROM Parttypes ORDER BY QX_ID"))
             + test::Rows(QStringLiteral("SELECT ID, ID_Parttype, AttributeName, AttributeValue FROM QX_Attributes ORDER BY ID"));
    }
    // The column's value, "<null>" for Null.
    QString Column(int id, const QString& column)
    {
        const QVariant v = QueryScalar(backend.Db(), QStringLiteral("SELECT ") + QuoteIdent(column) + QStringLiteral(" FROM Parttypes WHERE QX_ID = :i"),
                                       {{QStringLiteral(":i"), id}});
        return v.isNull() ? QStringLiteral("<null>") : v.toString();
    }
};

QList<AtonPartRec> SampleRows()
{
    return {Row("K1", {{"Vendor", "Acme"}, {"Value", "10K"}, {"New", "n"}}), Row("none", {{"Value", "1"}}),
            Row("k3", {{"Vendor", "Acme"}, {"Value", "10K"}, {"New", "n"}}), Row("K'2", {{"Only", "---"}, {"Gone", "---"}})};
}

TEST_F(LibraryUpdateEngineTest, CompareModeReportsEveryDifferenceAndWritesNothing)
{
    QList<AtonPartRec> rows = SampleRows();
    const LibraryUpdateResult result = RunCompareUpdate(QStringLiteral("PartNo"), rows, false, QStringLiteral("---"), nullptr, label);
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.lines, (QStringList{"R1\tValue\t10k\t10K", "R2\tVendor\t---\tAcme", "R2\tValue\t20k\t10K", "C'1\tOnly\tx\t---"}));
    EXPECT_TRUE(rows[0].Found);
    EXPECT_TRUE(rows[0].Changed);
    EXPECT_EQ(rows[0].PtypeID, 1);
    EXPECT_EQ(rows[0].PtypeName, QStringLiteral("R1"));
    EXPECT_EQ(rows[0].LibraryName, QStringLiteral("libA"));
    EXPECT_EQ(rows[0].PtypeIDs, (QList<qint64>{1}));
    EXPECT_EQ(rows[2].PtypeID, 2) << "keys meet as the index column compares them";
    EXPECT_FALSE(rows[1].Found);
    EXPECT_FALSE(rows[1].Changed);
    EXPECT_EQ(result.changed, (QList<ChangedPtype>{{1, "R1", "libA"}, {2, "R2", "libB"}, {3, "C'1", "libA"}}));
    EXPECT_TRUE(result.leftOut.isEmpty());
    EXPECT_EQ(Attr(1, "Value"), QStringLiteral("10k"));
    EXPECT_EQ(Attr(1, "New"), QStringLiteral("<none>"));
    EXPECT_EQ(Column(2, "Vendor"), QStringLiteral("<null>"));
    EXPECT_EQ(labels, (QStringList{QString(), "4 processed."}));
    EXPECT_EQ(boxes.Count(), 0);
}

TEST_F(LibraryUpdateEngineTest, UpdateModeWritesInsertsAndDeletes)
{
    QList<AtonPartRec> rows = SampleRows();
    const LibraryUpdateResult result = RunCompareUpdate(QStringLiteral("PartNo"), rows, true, QStringLiteral("---"), nullptr, label);
    ASSERT_TRUE(result.ran);
    EXPECT_EQ(result.lines, (QStringList{"R1\tValue\t10k\t10K", "R1\tNew\t\tn", "R2\tVendor\t---\tAcme",
                                         "R2\tValue\t20k\t10K", "R2\tNew\t\tn", "C'1\tOnly\tx\t---"}));
    EXPECT_EQ(Attr(1, "Value"), QStringLiteral("10K"));
    EXPECT_EQ(Attr(2, "Value"), QStringLiteral("10K"));
    EXPECT_EQ(Attr(1, "New"), QStringLiteral("n"));
    EXPECT_EQ(Column(2, "Vendor"), QStringLiteral("Acme"));
    // The ignored content deletes an existing row and inserts no missing one.
    EXPECT_EQ(Attr(3, "Only"), QStringLiteral("<none>"));
    EXPECT_EQ(Attr(3, "Gone"), QStringLiteral("<none>"));

    // A second run on the same rows finds nothing more.
    const LibraryUpdateResult again = RunCompareUpdate(QStringLiteral("PartNo"), rows, true, QStringLiteral("---"), nullptr, label);
    EXPECT_TRUE(again.lines.isEmpty());
}

// A main-table column holds "---" for a part type without the attribute where a load wrote it, and
// Null where a move to the main table left it: both are what the sheet says with "---" (as
// Library to Excel writes it), so the program's own workbook meets them unchanged. An empty text
// is an attribute with an empty value, and an empty cell is one too.
TEST_F(LibraryUpdateEngineTest, AMainTableColumnWithoutTheAttributeIsWhatTheSheetsDashesSay)
{
    struct Case {
        const char* stored; // nullptr: Null
        const char* sheet;
        QString line;       // the report line, empty for none
        QString after;      // the column afterwards in update mode
    };
    const QList<Case> cases{
        {nullptr, "---", {}, "<null>"},
        {"---", "---", {}, "---"},
        {"", "", {}, ""},
        {"Acme", "Acme", {}, "Acme"},
        {nullptr, "Acme", "R2\tVendor\t---\tAcme", "Acme"},
        {nullptr, "", "R2\tVendor\t---\t", ""},
        {"---", "", "R2\tVendor\t---\t", ""},
        {"", "---", "R2\tVendor\t\t---", "---"},
        {"Acme", "---", "R2\tVendor\tAcme\t---", "---"},
        {"", "Acme", "R2\tVendor\t\tAcme", "Acme"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored ? c.stored : "<null>") + " / " + c.sheet);
        for (const bool update : {false, true}) {
            ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE Parttypes SET Vendor = :v WHERE QX_ID = 2"),
                                     {{QStringLiteral(":v"), c.stored ? QVariant(QString::fromUtf8(c.stored)) : QVariant()}}));
            QList<AtonPartRec> rows{Row("K3", {{"Vendor", QString::fromUtf8(c.sheet)}})};
            const LibraryUpdateResult result = RunCompareUpdate(QStringLiteral("PartNo"), rows, update, QStringLiteral("---"), nullptr, label);
            ASSERT_TRUE(result.ran);
            EXPECT_EQ(result.lines, c.line.isEmpty() ? QStringList() : QStringList{c.line}) << update;
            EXPECT_EQ(result.changed.isEmpty(), c.line.isEmpty()) << update;
            EXPECT_EQ(Column(2, "Vendor"), update ? c.after : (c.stored ? QString::fromUtf8(c.stored) : QStringLiteral("<null>")));
        }
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// A part type may hold an attribute in a main-table column (Vendor) and another spelling of it as a
// row ("VENDOR"): a sheet's column spelt as the row meets and changes the row, the main-table
// column kept, and the program's own workbook of such a part type ("---" under Vendor, the row's
// value under VENDOR) changes nothing; a spelling no row has is the column, as before.
TEST_F(LibraryUpdateEngineTest, ASheetTitleSpeltAsAPartTypesRowIsThatRowNotTheColumnBesideIt)
{
    struct Case {
        const char* what;
        QList<QPair<QString, QString>> values;
        QStringList lines;
        QString row;    // R2's VENDOR afterwards in update mode
        QString column; // R2's Vendor afterwards in update mode
    };
    const QList<Case> cases{
        {"the program's own workbook", {{"Vendor", "---"}, {"VENDOR", "Row Co"}}, {}, "Row Co", "<null>"},
        {"the row alone, unchanged", {{"VENDOR", "Row Co"}}, {}, "Row Co", "<null>"},
        {"a changed row", {{"Vendor", "---"}, {"VENDOR", "New Co"}}, {"R2\tVENDOR\tRow Co\tNew Co"}, "New Co", "<null>"},
        {"a changed row alone", {{"VENDOR", "New Co"}}, {"R2\tVENDOR\tRow Co\tNew Co"}, "New Co", "<null>"},
        {"the column's spelling", {{"vendor", "Col Co"}}, {"R2\tvendor\t---\tCol Co"}, "Row Co", "Col Co"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const bool update : {false, true}) {
            ASSERT_TRUE(backend.ExecScript(QStringLiteral(
                "UPDATE Parttypes SET Vendor = NULL WHERE QX_ID = 2;\n"
                "DELETE FROM QX_Attributes WHERE AttributeName = 'VENDOR';\n"
                "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (2, 'VENDOR', 'Row Co');\n")));
            QList<AtonPartRec> rows{Row("K3", c.values)};
            const LibraryUpdateResult result = RunCompareUpdate(QStringLiteral("PartNo"), rows, update, QStringLiteral("---"), nullptr, label);
            ASSERT_TRUE(result.ran);
            EXPECT_EQ(result.lines, c.lines) << update;
            EXPECT_EQ(Attr(2, "VENDOR"), update ? c.row : QStringLiteral("Row Co"));
            EXPECT_EQ(Column(2, "Vendor"), update ? c.column : QStringLiteral("<null>"));
        }
    }
    EXPECT_EQ(boxes.Count(), 0);
}

// A key that several part types hold would lay one row's values on every one of them (and, with
// several rows of the key, the last row's): such rows are named, before anything is compared or
// written, and left out on OK; Cancel ends the run with nothing written.
TEST_F(LibraryUpdateEngineTest, AKeySeveralPartTypesHoldIsNamedBeforeAnyWriteAndLeftOut)
{
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "UPDATE Parttypes SET PartNo = 'K1' WHERE QX_ID = 2;\n"
        "INSERT INTO Parttypes (QX_ID, QX_PTypeName, \"QX_LIBRARY NAME\", PartNo) VALUES (4, 'R4', 'libA', 'k1');\n")));
    const QStringList before = Tables();
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update);
        // Two rows of the shared key (the program's own workbook lists each part type), one of
        // another part type.
        const QList<AtonPartRec> sheet{Row("K1", {{"Value", "1k"}, {"Vendor", "V1"}}), Row("K'2", {{"Only", "y"}}),
                                       Row("k1", {{"Value", "2k"}, {"Vendor", "V2"}})};
        QList<AtonPartRec> rows = sheet;
        boxes.Expect(MsgAnswer::Cancel, QStringLiteral("2 rows of the sheet are left out: the part types of the library "
                                                       "share their index attribute 'PartNo'"));
        EXPECT_FALSE(RunCompareUpdate(QStringLiteral("PartNo"), rows, update, QStringLiteral("---"), nullptr, label).ran);
        EXPECT_EQ(boxes.Last().title, QStringLiteral("Shared indexes..."));
        EXPECT_EQ(boxes.Last().buttons, MsgButtons::OKCancel);
        EXPECT_TRUE(boxes.Last().text.contains(QStringLiteral("\r\nK1: R1 (libA), R2 (libB), R4 (libA)\r\n"))) << boxes.Last().text.toStdString();
        EXPECT_TRUE(boxes.Last().text.endsWith(QStringLiteral("Click OK to go on without them, or Cancel to stop.")));
        EXPECT_EQ(Tables(), before);

        rows = sheet;
        boxes.Expect(MsgAnswer::OK, QStringLiteral("K1: R1 (libA), R2 (libB), R4 (libA)"));
        const LibraryUpdateResult result = RunCompareUpdate(QStringLiteral("PartNo"), rows, update, QStringLiteral("---"), nullptr, label);
        ASSERT_TRUE(result.ran);
        EXPECT_EQ(result.lines, QStringList{"C'1\tOnly\tx\ty"});
        ASSERT_EQ(result.leftOut.size(), 1);
        EXPECT_EQ(result.leftOut[0].key, QStringLiteral("K1"));
        EXPECT_EQ(result.leftOut[0].ptypes, (QStringList{"R1 (libA)", "R2 (libB)", "R4 (libA)"}));
        EXPECT_EQ(result.leftOut[0].rows, 2);
        EXPECT_FALSE(rows[0].Found);
        EXPECT_FALSE(rows[2].Found);
        EXPECT_EQ(Attr(1, "Value"), QStringLiteral("10k"));
        EXPECT_EQ(Attr(2, "Value"), QStringLiteral("20k"));
        EXPECT_EQ(Column(1, "Vendor"), QStringLiteral("Acme"));
        EXPECT_EQ(Column(4, "Vendor"), QStringLiteral("<null>"));
        EXPECT_EQ(Attr(3, "Only"), update ? QStringLiteral("y") : QStringLiteral("x"));
    }
}

// Another user changes the index while the question is open: a row the user agreed to leave out
// stays out although its key is no longer shared, and a key that became shared since is left out
// too; the result names both with their part types, so that the run can say every row it left out.
TEST_F(LibraryUpdateEngineTest, TheRowsTheUserAgreedToLeaveOutStayOutAndKeysSharedSinceAreNamed)
{
    class ChangingWhileAsked : public test::ScriptedMessageBox {
    public:
        std::function<void()> change;
        MsgAnswer Show(const QString& text, const QString& title, MsgButtons buttons, MsgIcon icon) override
        {
            if (change)
                change();
            return ScriptedMessageBox::Show(text, title, buttons, icon);
        }
    };
    ASSERT_TRUE(backend.ExecScript(QStringLiteral(
        "UPDATE Parttypes SET PartNo = 'K1' WHERE QX_ID = 2;\n"
        "INSERT INTO Parttypes (QX_ID, QX_PTypeName, \"QX_LIBRARY NAME\", PartNo) VALUES (4, 'R4', 'libA', 'k1');\n")));
    for (const bool update : {false, true}) {
        SCOPED_TRACE(update);
        ASSERT_TRUE(backend.ExecScript(QStringLiteral("UPDATE Parttypes SET PartNo = 'K1' WHERE QX_ID IN (2, 4);\n")));
        const QString attrRows = QStringLiteral("SELECT ID, ID_Parttype, AttributeName, AttributeValue FROM QX_Attributes ORDER BY ID");
        const QStringList attrsBefore = test::Rows(attrRows);
        ChangingWhileAsked asked;
        // R2 leaves the key K1, which R1 and R4 still share; R4 takes the key of C'1.
        asked.change = [&] {
            EXPECT_TRUE(backend.ExecScript(QStringLiteral("UPDATE Parttypes SET PartNo = 'Z' WHERE QX_ID = 2;\n"
                                                          "UPDATE Parttypes SET PartNo = 'K''2' WHERE QX_ID = 4;\n")));
        };
        asked.Expect(MsgAnswer::OK, QStringLiteral("K1: R1 (libA), R2 (libB), R4 (libA)"));
        QList<AtonPartRec> rows{Row("K1", {{"Value", "1k"}, {"Vendor", "V1"}}), Row("K'2", {{"Only", "y"}})};
        const LibraryUpdateResult result = RunCompareUpdate(QStringLiteral("PartNo"), rows, update, QStringLiteral("---"), nullptr, label);
        ASSERT_TRUE(result.ran);
        EXPECT_EQ(asked.Count(), 1);
        EXPECT_TRUE(result.lines.isEmpty()) << result.lines.join(u'|').toStdString();
        ASSERT_EQ(result.leftOut.size(), 2);
        EXPECT_EQ(result.leftOut[0].key, QStringLiteral("K1"));
        EXPECT_EQ(result.leftOut[0].ptypes, (QStringList{"R1 (libA)", "R2 (libB)", "R4 (libA)"}));
        EXPECT_EQ(result.leftOut[1].key, QStringLiteral("K'2"));
        EXPECT_EQ(result.leftOut[1].ptypes, (QStringList{"C'1 (libA)", "R4 (libA)"}));
        EXPECT_EQ(result.leftOut[1].rows, 1);
        EXPECT_FALSE(rows[0].Found);
        EXPECT_FALSE(rows[1].Found);
        // Nothing of either row was written: the part types keep their values.
        EXPECT_EQ(Column(1, "Vendor"), QStringLiteral("Acme"));
        EXPECT_EQ(Column(4, "Vendor"), QStringLiteral("<null>"));
        EXPECT_EQ(test::Rows(attrRows), attrsBefore);
    }
}

// A library of many shared keys, each held by many part types, is named in a box that fits the
// screen: 20 keys, 5 part types a key, and how many more; the count is of the rows left out.
TEST(SharedIndexKeys, TheQuestionNamesWhatFitsAndCountsTheRest)
{
    QList<SharedIndexKey> shared;
    for (int k = 0; k < 23; ++k) {
        SharedIndexKey key{QStringLiteral("K%1").arg(k), {}, 2};
        for (int p = 0; p < (k == 0 ? 8 : 2); ++p)
            key.ptypes << QStringLiteral("P%1_%2 (lib)").arg(k).arg(p);
        shared << key;
    }
    const QStringList lines = SharedIndexKeysText(QStringLiteral("Geometry__Height"), shared).split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 23);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("46 rows of the sheet are left out: the part types of the library share "
                                                   "their index attribute 'Geometry.Height'")))
        << lines[0].toStdString();
    EXPECT_EQ(lines[1], QStringLiteral("K0: P0_0 (lib), P0_1 (lib), P0_2 (lib), P0_3 (lib), P0_4 (lib) and 3 more"));
    EXPECT_EQ(lines[20], QStringLiteral("K19: P19_0 (lib), P19_1 (lib)"));
    EXPECT_EQ(lines[21], QStringLiteral("and 3 more."));
    EXPECT_EQ(lines[22], QStringLiteral("Click OK to go on without them, or Cancel to stop."));
}

// Rows of one key that one part type holds run in sheet order, each seeing what the one before
// changed, within a chunk of rows as across two: the last row's values stand, a row it added is
// changed or deleted by a later row, and each difference is reported where it arose.
TEST_F(LibraryUpdateEngineTest, LaterRowsOfAKeySeeWhatEarlierRowsChanged)
{
    for (const qsizetype gap : {qsizetype(0), UpdateChunk::kKeysPerChunk}) {
        SCOPED_TRACE(gap);
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "DELETE FROM QX_Attributes WHERE ID_Parttype = 1 AND AttributeName <> 'Value';\n"
            "UPDATE QX_Attributes SET AttributeValue = '10k' WHERE ID_Parttype = 1;\n"
            "UPDATE Parttypes SET Vendor = 'Acme' WHERE QX_ID = 1;\n")));
        QList<AtonPartRec> rows{Row("K1", {{"Value", "1k"}, {"New", "a"}, {"Vendor", "V1"}, {"Temp", "t"}})};
        for (qsizetype i = 0; i < gap; ++i)
            rows << Row("none", {});
        rows << Row("K1", {{"Value", "2k"}, {"New", "b"}, {"Vendor", "V2"}, {"Temp", "---"}});
        const LibraryUpdateResult result = RunCompareUpdate(QStringLiteral("PartNo"), rows, true, QStringLiteral("---"), nullptr, label);
        ASSERT_TRUE(result.ran);
        EXPECT_EQ(result.lines, (QStringList{"R1\tValue\t10k\t1k", "R1\tNew\t\ta", "R1\tVendor\tAcme\tV1", "R1\tTemp\t\tt",
                                             "R1\tValue\t1k\t2k", "R1\tNew\ta\tb", "R1\tVendor\tV1\tV2", "R1\tTemp\tt\t---"}));
        EXPECT_EQ(result.changed, (QList<ChangedPtype>{{1, "R1", "libA"}}));
        EXPECT_EQ(Attr(1, "Value"), QStringLiteral("2k"));
        EXPECT_EQ(Attr(1, "New"), QStringLiteral("b"));
        EXPECT_EQ(Attr(1, "Temp"), QStringLiteral("<none>"));
        EXPECT_EQ(Column(1, "Vendor"), QStringLiteral("V2"));
        EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 1")).toInt(), 2);
    }
}

TEST_F(LibraryUpdateEngineTest, TheRunLeavesNoIndexOnTheIndexColumn)
{
    // The lookups of a run use an index of their own; the back end keeps the indexes it had, so the
    // column can still be dropped.
    const auto indexes = [this] { return IndexNamesOf(backend.Db(), QStringLiteral("Parttypes")); };
    const QStringList before = indexes();
    for (const bool update : {false, true}) {
        QList<AtonPartRec> rows = SampleRows();
        EXPECT_TRUE(RunCompareUpdate(QStringLiteral("PartNo"), rows, update, QStringLiteral("---"), nullptr, label).ran);
        EXPECT_EQ(indexes(), before) << update;
    }
    EXPECT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes DROP COLUMN PartNo")));
}

TEST_F(LibraryUpdateEngineTest, AnErrorInUpdateModeRollsEveryWriteBack)
{
    // The second part type's new value collides with a unique index that holds one "boom" per part type.
    ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE QX_Attributes SET AttributeValue = 'boom' WHERE ID_Parttype = 3")));
    ASSERT_TRUE(backend.Exec(QStringLiteral("CREATE UNIQUE INDEX boom ON QX_Attributes (ID_Parttype) WHERE AttributeValue = 'boom'")));
    QList<AtonPartRec> rows{Row("K1", {{"Value", "1k"}, {"Vendor", "V"}}), Row("K'2", {{"Fresh", "boom"}})};
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function 'CompareUpdateByMainTblN'."));
    const LibraryUpdateResult result = RunCompareUpdate(QStringLiteral("PartNo"), rows, true, QStringLiteral("---"), nullptr, label);
    EXPECT_FALSE(result.ran);
    EXPECT_TRUE(result.lines.isEmpty());
    EXPECT_TRUE(result.changed.isEmpty());
    EXPECT_EQ(Attr(1, "Value"), QStringLiteral("10k"));
    EXPECT_EQ(Column(1, "Vendor"), QStringLiteral("Acme"));

    // Compare mode keeps the lines met before the error: the attribute rows are gone when the second
    // chunk of rows reads them.
    ASSERT_TRUE(backend.Exec(QStringLiteral("DROP INDEX boom")));
    ASSERT_TRUE(backend.Exec(QStringLiteral("UPDATE QX_Attributes SET AttributeValue = 'x' WHERE ID_Parttype = 3")));
    QList<AtonPartRec> compare{Row("K1", {{"Vendor", "V"}})};
    for (qsizetype k = 1; k < UpdateChunk::kKeysPerChunk; ++k)
        compare << Row(QStringLiteral("none%1").arg(k), {{"Vendor", "V"}});
    compare << Row("K'2", {{"Value", "1k"}});
    const ProgressText dropping = [&](const QString& text) {
        if (text.startsWith(QStringLiteral("10 of ")))
            EXPECT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE QX_Attributes RENAME TO QX_Attributes_old")));
    };
    boxes.Expect(MsgAnswer::OK, QStringLiteral(" in function 'CompareUpdateByMainTblN'."));
    const LibraryUpdateResult partial = RunCompareUpdate(QStringLiteral("PartNo"), compare, false, QStringLiteral("---"), nullptr, dropping);
    EXPECT_TRUE(partial.ran);
    EXPECT_EQ(partial.lines, QStringList{"R1\tVendor\tAcme\tV"});
}

TEST_F(LibraryUpdateEngineTest, IndexAttributeChecks)
{
    struct Case {
        QString index;
        bool rows;
        QString box;
    };
    const QList<Case> cases{
        {"PartNo", false, "No data loaded. Please load and retry."},
        {"Only", true, "Index attribute is not in the main table. Please fix and retry."},
        {"only", true, "Index attribute is not in the main table. Please fix and retry."},
        {"Nope", true, "No index attribute 'Nope' found in loaded library."},
    };
    for (const Case& c : cases) {
        QList<AtonPartRec> rows;
        if (c.rows)
            rows << Row("K1", {{"Value", "1"}});
        boxes.Expect(MsgAnswer::OK);
        EXPECT_FALSE(RunCompareUpdate(c.index, rows, true, QStringLiteral("---"), nullptr, label).ran) << c.index.toStdString();
        EXPECT_EQ(boxes.Last().text, c.box);
    }
    EXPECT_EQ(Attr(1, "Value"), QStringLiteral("10k"));
}

// Names meet by the one rule (A to Z in any case): a title in another letter case is the same
// attribute, main-table column or attribute row, compared and written there (never added beside it);
// the ignored content removes only a value held under the title's own spelling, so a "---" under
// "value" leaves the part type's "Value" as it is, and a "---" under "Value" of a part type that
// holds "VALUE" too deletes "Value" alone. A sheet may hold one attribute in a column per spelling:
// "---" under one spelling of an attribute the row gives a value under another says nothing, and a
// row that gives it two values is refused before anything is compared or written.
TEST_F(LibraryUpdateEngineTest, NamesInAnotherLetterCaseAreTheSameAttribute)
{
    struct Case {
        const char* what;
        QString index;
        QList<QPair<QString, QString>> values;
        QStringList lines; // in update mode, the same in compare mode but for a missing row
        QString value;     // R1's "Value" afterwards
        QString vendor;    // R1's Vendor column afterwards
        QString box;
        QString upper = QString(); // R1 holds "VALUE" with this value too; afterwards the same
    };
    const QString refused = QStringLiteral("The row of index 'K1' gives one attribute a value in two columns: 'Value' and "
                                           "'value'. Each part type takes the spelling of the column its value is in");
    const QList<Case> cases{
        {"same values, other case", "PartNo", {{"value", "10k"}, {"VENDOR", "Acme"}}, {}, "10k", "Acme", {}},
        {"an attribute row in other case", "PartNo", {{"value", "22k"}}, {"R1\tvalue\t10k\t22k"}, "22k", "Acme", {}},
        {"a main-table column in other case", "PartNo", {{"vendor", "X"}}, {"R1\tvendor\tAcme\tX"}, "10k", "X", {}},
        {"the ignored content under another spelling", "PartNo", {{"value", "---"}}, {}, "10k", "Acme", {}},
        {"the ignored content under the stored spelling", "PartNo", {{"Value", "---"}}, {"R1\tValue\t10k\t---"}, "<none>",
         "Acme", {}},
        {"the index attribute in other case", "partno", {{"Value", "33k"}}, {"R1\tValue\t10k\t33k"}, "33k", "Acme", {}},
        {"a column per spelling, the value in one", "PartNo", {{"Value", "---"}, {"value", "10k"}}, {}, "10k", "Acme", {}},
        {"a column per spelling, a new value in one", "PartNo", {{"value", "44k"}, {"Value", "---"}},
         {"R1\tvalue\t10k\t44k"}, "44k", "Acme", {}},
        {"a main-table column per spelling", "PartNo", {{"VENDOR", "---"}, {"vendor", "Acme"}}, {}, "10k", "Acme", {}},
        {"one attribute given two values", "PartNo", {{"Value", "1"}, {"value", "2"}}, {}, "10k", "Acme", refused},
        // A part type that holds the attribute under two spellings: each is changed by its own.
        {"both spellings held, the ignored content under one", "PartNo", {{"Value", "---"}}, {"R1\tValue\t10k\t---"},
         "<none>", "Acme", {}, "x"},
        {"both spellings held, a value under the other", "PartNo", {{"VALUE", "y"}}, {"R1\tVALUE\tx\ty"}, "10k", "Acme",
         {}, "y"},
        {"both spellings held, a value under a third", "PartNo", {{"value", "z"}}, {"R1\tvalue\t10k\tz"}, "z", "Acme",
         {}, "x"},
    };
    const auto held = [this](const char* name) { return test::HeldAttr(backend.Db(), 1, QString::fromLatin1(name)); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "DELETE FROM QX_Attributes WHERE ID_Parttype = 1;\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Value', '10k');\n"
            "UPDATE Parttypes SET Vendor = 'Acme' WHERE QX_ID = 1;\n"
            "DELETE FROM Parttypes WHERE QX_ID <> 1;\n")));
        if (!c.upper.isEmpty())
            ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                    "VALUES (1, 'VALUE', 'x')")));
        for (const bool update : {false, true}) {
            QList<AtonPartRec> rows{Row("K1", c.values)};
            if (!c.box.isEmpty())
                boxes.Expect(MsgAnswer::OK, c.box);
            const LibraryUpdateResult result = RunCompareUpdate(c.index, rows, update, QStringLiteral("---"), nullptr, label);
            EXPECT_EQ(result.ran, c.box.isEmpty()) << update;
            EXPECT_EQ(result.lines, c.lines) << update;
        }
        EXPECT_EQ(held("Value") == QStringLiteral("<none>") ? held("value") : held("Value"), c.value);
        EXPECT_EQ(held("VALUE"), c.upper.isEmpty() ? QStringLiteral("<none>") : c.upper);
        EXPECT_EQ(Column(1, "Vendor"), c.vendor);
        // No attribute row beside another spelling of it, and none beside the column.
        EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE ID_Parttype = 1")).toInt(),
                  (c.value == QStringLiteral("<none>") ? 0 : 1) + (c.upper.isEmpty() ? 0 : 1));
    }
    EXPECT_EQ(boxes.Count(), 2) << "the refusal in either mode, and no other box";
}

TEST_F(LibraryUpdateEngineTest, TheProgressTextEveryTenRows)
{
    QList<AtonPartRec> rows;
    for (int i = 0; i < 25; ++i)
        rows << Row("none", {{"Value", "1"}});
    test::RecordingProgress progress;
    // The bar as each text came: it counts the rows done, and is full under the last.
    QList<int> barAtText;
    const ProgressText watched = [&](const QString& text) {
        label(text);
        barAtText << progress.Value();
    };
    RunCompareUpdate(QStringLiteral("PartNo"), rows, false, QStringLiteral("---"), &progress, watched);
    EXPECT_EQ(labels, (QStringList{QString(), "10 of 25 processed.", "20 of 25 processed.", "25 processed."}));
    EXPECT_EQ(barAtText.mid(1), (QList<int>{10, 20, 25}));
    EXPECT_EQ(progress.Max(), 25);
    EXPECT_EQ(progress.Values().size(), 25);

    // Three rows, compared and updated: the bar is full under "3 processed.", not at 66 %.
    for (const bool update : {false, true}) {
        QList<AtonPartRec> few{Row("K1", {{"Value", "1"}}), Row("K2", {{"Value", "2"}}), Row("K3", {{"Value", "3"}})};
        test::RecordingProgress bar;
        labels.clear();
        RunCompareUpdate(QStringLiteral("PartNo"), few, update, QStringLiteral("---"), &bar, label);
        EXPECT_EQ(labels.last(), QStringLiteral("3 processed.")) << update;
        EXPECT_EQ(bar.Max(), 3) << update;
        EXPECT_EQ(bar.Value(), 3) << update;
    }
}

// On a server a run's round trips are counted per chunk of rows, never per row: a compare and an
// update of ten times the rows (every row changing a column and an attribute row and adding one)
// take a few more round trips through a relay that counts them, not ten times as many. What they
// wrote is there.
TEST_F(LibraryUpdateEngineTest, ATeamRunMakesItsRoundTripsPerChunkNotPerRow)
{
    if (EngineOf(adoConn()) != BackendEngine::PostgreSql)
        GTEST_SKIP() << "the round trips of a server";
    constexpr int kSmall = 300;
    constexpr int kLarge = 10 * kSmall;
    {
        SqlTransaction tx(backend.Db(), WriteScope::EveryLibrary(QStringLiteral("test rows")));
        ASSERT_TRUE(tx.IsActive());
        for (int i = 0; i < kLarge; ++i) {
            ASSERT_TRUE(RunStatement(backend.Db(),
                                     QStringLiteral("INSERT INTO Parttypes (QX_ID, QX_PTypeName, \"QX_LIBRARY NAME\", PartNo, Vendor)"
                                                    " VALUES (:id, :name, 'big', :key, 'Acme')"),
                                     {{QStringLiteral(":id"), 100 + i}, {QStringLiteral(":name"), QStringLiteral("P%1").arg(i)},
                                      {QStringLiteral(":key"), QStringLiteral("B%1").arg(i)}}));
            ASSERT_TRUE(RunStatement(backend.Db(),
                                     QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue)"
                                                    " VALUES (:id, 'Value', 'v')"),
                                     {{QStringLiteral(":id"), 100 + i}}));
        }
        ASSERT_TRUE(tx.Commit());
    }
    ServerAddress server;
    ASSERT_TRUE(ParseServerAddress(backend.Path(), server));
    test::DelayingRelay relay(server.host, server.port > 0 ? server.port : 5432, std::chrono::microseconds(0));
    ASSERT_NE(relay.Port(), 0);
    const QString direct = Backend::strCurDBPath;
    QStringList counts;
    long long small[2] = {0, 0};
    for (const int n : {kSmall, kLarge}) {
        for (const bool update : {false, true}) {
            QList<AtonPartRec> rows;
            for (int i = 0; i < n; ++i)
                rows << Row(QStringLiteral("B%1").arg(i), {{"Vendor", QStringLiteral("V%1").arg(n)},
                                                           {"Value", QStringLiteral("v%1").arg(n)},
                                                           {"New", QStringLiteral("n%1").arg(n)}});
            ASSERT_TRUE(SetCurrentBackEnd(relay.AddressThrough(backend.Path())));
            const long long before = relay.RoundTrips();
            const LibraryUpdateResult result = RunCompareUpdate(QStringLiteral("PartNo"), rows, update, QStringLiteral("---"), nullptr, label);
            const long long roundTrips = relay.RoundTrips() - before;
            ASSERT_TRUE(SetCurrentBackEnd(direct));
            ASSERT_TRUE(result.ran);
            // The compare of the larger sheet meets the added rows of the smaller update as changed.
            EXPECT_EQ(result.lines.size(), update ? 3 * n : 2 * n + (n == kLarge ? kSmall : 0)) << n;
            counts << QStringLiteral("%1 rows, %2: %3").arg(n).arg(update ? "update" : "compare").arg(roundTrips);
            if (n == kSmall)
                small[update] = roundTrips;
            else
                EXPECT_LT(roundTrips, small[update] + 30) << counts.join(QStringLiteral("; ")).toStdString();
            EXPECT_LT(roundTrips, 100) << counts.join(QStringLiteral("; ")).toStdString();
        }
    }
    RecordProperty("round_trips", counts.join(QStringLiteral("; ")).toStdString());
    std::cout << "round trips: " << counts.join(QStringLiteral("; ")).toStdString() << std::endl;
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT COUNT(*) FROM Parttypes WHERE Vendor = :v"),
                          {{QStringLiteral(":v"), QStringLiteral("V%1").arg(kLarge)}})
                  .toInt(),
              kLarge);
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE AttributeName = 'New'")).toInt(),
              kLarge);
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT COUNT(*) FROM QX_Attributes WHERE AttributeValue = :v"),
                          {{QStringLiteral(":v"), QStringLiteral("v%1").arg(kLarge)}})
                  .toInt(),
              kLarge);
}

} // namespace
} // namespace korvane
