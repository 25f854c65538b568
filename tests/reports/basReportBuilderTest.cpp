// The Report Builder's stored edits over report_defs.sql and report_builder.sql: every kind of
// row moves with Rename and goes with Delete, in one transaction; columns and design fields are
// addressed by row and renumbered in one transaction; values are bound.

#include "reports/basReportBuilder.h"

#include "reports/ReportBuilderFixture.h"
#include "reports/basReportDefs.h"
#include "support/RoundTripCount.h"

#include <QSqlRecord>

#include <gtest/gtest.h>

#include <functional>
#include <iostream>

namespace korvane {
namespace {

using Fixture = test::ReportBuilderFixture;
using ReportBuilderOps = Fixture;

// Exercises the stored edits of the Report Builder against a seeded database and reads the tables
// back to see what was really written. The fixture's helpers turn rows into counts or short
// strings, so a test compares whole states before and after an edit. Failures are provoked by
// triggers that refuse one kind of change, after which the earlier state must be intact. Edits run
// through the functions under test, while the checks mostly use plain SELECTs. The last test
// repeats four reordering edits at two sizes and compares their round trips on a server.
TEST_F(ReportBuilderOps, RenameMovesEveryKindOfRowAndTheOldNameStartsClean)
{
    const QList<int> before = RowsOf(QStringLiteral("BOM"));
    // RowsOf gives six counts, one for each kind of row it looks at. All six are nonzero for BOM,
    // so a kind that the rename forgot would show up below as a difference under either name.
    EXPECT_EQ(before, (QList<int>{1, 8, 3, 4, 3, 1}));
    ASSERT_TRUE(RenameReport(QStringLiteral("BOM"), QStringLiteral("Bill")));
    EXPECT_EQ(RowsOf(QStringLiteral("Bill")), before);
    EXPECT_EQ(RowsOf(QStringLiteral("BOM")), (QList<int>{0, 0, 0, 0, 0, 0}));
    const ReportDefRec moved = ReadReportDefinition(QStringLiteral("Bill"));
    EXPECT_EQ(moved.Template.Fields, (QStringList{"Zeta", "Alpha"}));
    EXPECT_EQ(moved.MergeAttrCount(), 3);
    EXPECT_EQ(moved.ReportExt, QStringLiteral(".txt"));

    bool exists = true;
    // The old name must be free again after the rename, and creating it must not pick up
    // leftovers.
    ASSERT_TRUE(CreateReport(QStringLiteral("BOM"), exists));
    // The edit reader is needed here because the new report has no columns yet, and
    // ReadReportDefinition returns the empty record for such a report. The checks below would then
    // pass without proving anything.
    const ReportDefRec fresh = readReportDefinitionForEdit(QStringLiteral("BOM"));
    EXPECT_EQ(fresh.MergeAttrCount(), 0);
    EXPECT_EQ(fresh.ReportExt, QString());
    EXPECT_EQ(fresh.Template, ReportTemplateRec{});
    EXPECT_TRUE(GetFieldNamesForReport(QStringLiteral("BOM")).isEmpty());
}

TEST_F(ReportBuilderOps, DeleteRemovesEveryKindOfRowAndLeavesOthers)
{
    const QList<int> empty = RowsOf(QStringLiteral("Empty"));
    // The report is stored as "BOM", so this also shows that the name matches regardless of letter
    // case.
    ASSERT_TRUE(DeleteReport(QStringLiteral("bom")));
    EXPECT_EQ(RowsOf(QStringLiteral("BOM")), (QList<int>{0, 0, 0, 0, 0, 0}));
    // The query has no filter on the report, so template fields that lost their parent row would
    // still be seen here.
    EXPECT_TRUE(Column(QStringLiteral("SELECT Field FROM QX_RB_Excel_Prefs_Fields")).isEmpty());
    EXPECT_EQ(RowsOf(QStringLiteral("Empty")), empty);
}

// Both triggers sit on the template table, so the refusal comes while other kinds of rows are part
// of the same edit. One snapshot taken before the two calls must equal the state after both, which
// holds only if whatever was written before the refusal is rolled back. The trigger's text has to
// reach the caller through DbError.
TEST_F(ReportBuilderOps, AFailureMidwayInRenameOrDeleteChangesNothing)
{
    ASSERT_TRUE(test::AddRefusingTrigger(adoConn(), {QStringLiteral("NoTemplateChange"), QStringLiteral("UPDATE"), QStringLiteral("QX_RB_Excel_Prefs_tbl"),
                                                   QStringLiteral("template locked")}));
    ASSERT_TRUE(test::AddRefusingTrigger(adoConn(), {QStringLiteral("NoTemplateDelete"), QStringLiteral("DELETE"), QStringLiteral("QX_RB_Excel_Prefs_tbl"),
                                                   QStringLiteral("template locked")}));
    const QStringList before = Snapshot();
    DbError err;
    EXPECT_FALSE(RenameReport(QStringLiteral("BOM"), QStringLiteral("Bill"), &err));
    EXPECT_TRUE(err.description.contains(QStringLiteral("template locked")));
    EXPECT_FALSE(DeleteReport(QStringLiteral("BOM"), &err));
    EXPECT_EQ(Snapshot(), before);
}

// The flag starts out false before the refused call and is still true from it before the accepted
// one, so both checks prove that CreateReport sets it. A false return with exists set means the
// name is taken, as opposed to a database error. A name of three blanks is a valid name and is
// stored untrimmed.
TEST_F(ReportBuilderOps, CreateRefusesAnExistingNameInAnyCaseAndKeepsBlanks)
{
    bool exists = false;
    EXPECT_FALSE(CreateReport(QStringLiteral("bom"), exists));
    EXPECT_TRUE(exists);
    ASSERT_TRUE(CreateReport(QStringLiteral("   "), exists));
    EXPECT_FALSE(exists);
    EXPECT_EQ(Column(QStringLiteral("SELECT Description FROM QX_ReportNames WHERE ID_SettingName = '   '")),
              QStringList{QString()});
}

TEST_F(ReportBuilderOps, OptionsTakeOnlyColumnsOfTheNamesRowAndBindTheirValues)
{
    // The last argument marks a yes/no option. Without it the text is stored as it is, blanks and
    // apostrophe included; with it "True" becomes 1. The column name is accepted in another letter
    // case, hence "tabbed".
    EXPECT_TRUE(SetReportOption(QStringLiteral("O'Brien"), QStringLiteral("Delimiter"), QStringLiteral(" ' "), false));
    EXPECT_TRUE(SetReportOption(QStringLiteral("O'Brien"), QStringLiteral("tabbed"), QStringLiteral("True"), true));
    EXPECT_EQ(Column(QStringLiteral("SELECT Delimiter || '#' || Tabbed FROM QX_ReportNames WHERE ID_SettingName = 'O''Brien'")),
              QStringList{" ' #1"});
    DbError err;
    // A column name can't be bound as a value, so it has to be one of the known columns; this text
    // merely starts with one and is refused.
    EXPECT_FALSE(SetReportOption(QStringLiteral("BOM"), QStringLiteral("Tabbed = 1 --"), QStringLiteral("x"), false, &err));
    // For a yes/no option the value is checked as well, and "yes" is not accepted.
    EXPECT_FALSE(SetReportOption(QStringLiteral("BOM"), QStringLiteral("Tabbed"), QStringLiteral("yes"), true, &err));
    // A report without a names row: nothing to write.
    EXPECT_TRUE(SetReportOption(QStringLiteral("Nobody"), QStringLiteral("Delimiter"), QStringLiteral(";"), false));
    // Success for an unknown report must not come from a row being added on the way.
    EXPECT_EQ(Count(QStringLiteral("SELECT COUNT(*) FROM QX_ReportNames WHERE ID_SettingName = :n"), QStringLiteral("Nobody")), 0);

    EXPECT_TRUE(SetReportPref(QStringLiteral("Empty"), QStringLiteral("RefdesDelim"), QString()));
    EXPECT_TRUE(SetReportPref(QStringLiteral("Empty"), QStringLiteral("ReportExt"), QStringLiteral(" .x ")));
    // Sorting by rowid tells an update from an insert. RefdesDelim was written first but comes
    // last, as a new row, while ReportExt kept its earlier place and took the new value with its
    // blanks. The empty RefdesDelim is stored as an empty string: joined with || a Null would have
    // wiped out the whole line.
    EXPECT_EQ(Column(QStringLiteral("SELECT SetV || '=' || Value FROM QX_Preferences WHERE Setting = 'Empty' ORDER BY rowid")),
              (QStringList{"ReportExt= .x ", "UseFilename=False", "RefdesDelim="}));
}

// The list replaces the rows the report had. A repeated attribute is kept twice, and MOrder is the
// position in the list, which gives A0 and A1.
TEST_F(ReportBuilderOps, MergeRowsAreRewrittenInListOrder)
{
    ASSERT_TRUE(SaveMergeAttrRows(QStringLiteral("BOM"), {{QStringLiteral("A"), {}, {}, 0}, {QStringLiteral("A"), {}, {}, 0}}));
    EXPECT_EQ(Column(QStringLiteral("SELECT SetV || MOrder FROM QX_Preferences WHERE Setting = 'ReportsMergeAttributes' "
                                    "AND Value = 'BOM' ORDER BY MOrder")),
              (QStringList{"A0", "A1"}));
}

// Two columns of "Dup" share the name Price, so a name can't say which row is meant; the edits go
// by row ID. The steps build on each other: the orders 0, 2, 5 close up to 0, 1, 2, an insert
// takes 3, and the deletes and the swap start from there.
TEST_F(ReportBuilderOps, ColumnsAreRenumberedInsertedDeletedAndSwappedByRow)
{
    ASSERT_TRUE(RenumberColumnOrder(QStringLiteral("Dup")));
    EXPECT_EQ(Orders(QStringLiteral("Dup")), (QStringList{"Price:0", "Price:1", "Empty column:2"}));

    ReportColumnRec empty{QStringLiteral("Empty column"), QStringLiteral(" "), QString(), 0};
    // The insert writes the new row's ID back into the record, which the later delete needs to
    // find it. The order is one past the highest, and the empty source table is stored as Null
    // while the blank header stays a blank.
    ASSERT_TRUE(InsertColumnRow(empty, QStringLiteral("Dup")));
    EXPECT_GT(empty.ID, 33);
    EXPECT_EQ(Column(QStringLiteral("SELECT coalesce(SourceTable, '<null>') || '|' || Header || '|' || \"Order\" "
                                    "FROM QX_ReportData WHERE ID = :id"),
                     {{QStringLiteral(":id"), empty.ID}}),
              QStringList{"<null>| |3"});

    // The second of two "Empty column"s goes by its own row.
    ASSERT_TRUE(DeleteColumnRow(empty, QStringLiteral("Dup")));
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM QX_ReportData WHERE ID_SettingName = 'Dup' ORDER BY \"Order\"")),
              (QStringList{"31", "32", "33"}));
    // Removing the first Price closes the order behind it: row 32 moves from 1 to 0 and row 33
    // from 2 to 1.
    ASSERT_TRUE(DeleteColumnRow({QStringLiteral("Price"), {}, {}, 31}, QStringLiteral("Dup")));
    EXPECT_EQ(Orders(QStringLiteral("Dup")), (QStringList{"Price:0", "Empty column:1"}));

    // Each row is passed with the order it has now, 32 at 0 and 33 at 1, and the two exchange
    // them.
    ASSERT_TRUE(SwapColumnOrder(QStringLiteral("Dup"), 32, 0, 33, 1));
    EXPECT_EQ(Column(QStringLiteral("SELECT ID FROM QX_ReportData WHERE ID_SettingName = 'Dup' ORDER BY \"Order\"")),
              (QStringList{"33", "32"}));
    ASSERT_TRUE(SaveColumnHeader(QStringLiteral("Dup"), {QStringLiteral("Price"), {}, {}, 32}, QStringLiteral("Cost")));
    EXPECT_EQ(Column(QStringLiteral("SELECT Header FROM QX_ReportData WHERE ID = 32")), QStringList{"Cost"});
}

// Renumbering 0, 2, 5 has to move row 32 to 1 and row 33 to 2. The trigger refuses row 33 alone,
// so finding row 32 still at 2 proves that the two changes stand or fall together.
TEST_F(ReportBuilderOps, AFailingRenumberingLeavesTheOrderAsItWas)
{
    ASSERT_TRUE(test::AddRefusingTrigger(adoConn(), {QStringLiteral("NoFive"), QStringLiteral("UPDATE OF Order"), QStringLiteral("QX_ReportData"),
                                                   QStringLiteral("locked"), QStringLiteral("ID"), 33}));
    EXPECT_FALSE(RenumberColumnOrder(QStringLiteral("Dup")));
    EXPECT_EQ(Orders(QStringLiteral("Dup")), (QStringList{"Price:0", "Price:2", "Empty column:5"}));
}

TEST_F(ReportBuilderOps, DesignFieldsAreReadInsertedRemovedAndRewritten)
{
    QStringList offered;
    ASSERT_TRUE(ReadOfferedDesignFields(offered));
    EXPECT_EQ(offered, (QStringList{"Project", "Rev", "Approved"}));

    QList<NameValueRec> fields;
    // Starts as the opposite of what BOM's rows hold, so the check below can't pass by accident.
    // The second read turns it back to true, the result for a report without field rows, and must
    // also empty the list that still holds BOM's three.
    bool before = true;
    ASSERT_TRUE(ReadReportFieldRows(QStringLiteral("BOM"), fields, before));
    EXPECT_FALSE(before);
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[2].Value, QString());
    ASSERT_TRUE(ReadReportFieldRows(QStringLiteral("Empty"), fields, before));
    EXPECT_TRUE(fields.isEmpty());
    EXPECT_TRUE(before);

    // A field may be listed twice. The new row goes to the end with order 3 and takes the field
    // name as its title.
    ASSERT_TRUE(InsertFieldRow(QStringLiteral("Rev"), QStringLiteral("BOM"), false));
    EXPECT_EQ(FieldRows(QStringLiteral("BOM")).last(), QStringLiteral("Rev|Rev|3|0"));
    ASSERT_TRUE(DeleteFieldRow(QStringLiteral("BOM"), QStringLiteral("Rev")));
    // Of the two Rev rows just one is removed, and the three that remain are numbered 0 to 2
    // without a hole. The Null title of Approved is left alone by the renumbering.
    EXPECT_EQ(FieldRows(QStringLiteral("BOM")), (QStringList{"Project|Proj|0|0", "Approved|<null>|1|0", "Rev|Rev|2|0"}));
    // Saving an empty title replaces the Null by an empty string, which is why "<null>" is gone
    // from the line below. The flag that follows is set on all field rows of the report at once.
    ASSERT_TRUE(SaveFieldTitle(QStringLiteral("BOM"), QStringLiteral("Approved"), QString()));
    ASSERT_TRUE(SaveBeforeBomFlag(QStringLiteral("BOM"), true));
    EXPECT_EQ(FieldRows(QStringLiteral("BOM")), (QStringList{"Project|Proj|0|1", "Approved||1|1", "Rev|Rev|2|1"}));
}

// The first field is acceptable and the second is refused by the trigger. The old rows must
// survive, so neither their removal nor the insert of "Good" may outlast the failure.
TEST_F(ReportBuilderOps, AFailingRewriteOfTheDesignFieldsKeepsTheRows)
{
    ASSERT_TRUE(test::AddRefusingTrigger(adoConn(), {QStringLiteral("NoBad"), QStringLiteral("INSERT"), QStringLiteral("QX_ReportFields"),
                                                   QStringLiteral("bad"), QStringLiteral("PassField"), QStringLiteral("Bad")}));
    const QStringList before = FieldRows(QStringLiteral("BOM"));
    QList<NameValueRec> fields(2);
    fields[0].Name = QStringLiteral("Good");
    // SourceName carries the field's order as text here, not a source.
    fields[0].SourceName = QStringLiteral("0");
    fields[1].Name = QStringLiteral("Bad");
    fields[1].SourceName = QStringLiteral("1");
    EXPECT_FALSE(RewriteReportFields(fields, QStringLiteral("BOM"), true));
    EXPECT_EQ(FieldRows(QStringLiteral("BOM")), before);
}

TEST_F(ReportBuilderOps, TheReportListSkipsEmptyNamesAndReadsNullDescriptionsAsEmpty)
{
    ASSERT_TRUE(RunStatement(adoConn(), QStringLiteral("INSERT INTO QX_ReportNames (ID_SettingName) VALUES ('')")));
    QList<ReportListRow> rows;
    ASSERT_TRUE(ReadReportList(rows));
    QStringList lines;
    for (const ReportListRow& row : rows)
        lines << row.Name + QLatin1Char('=') + row.Description;
    // The row with the empty name is absent, the list is sorted by name, and the blanks around
    // BOM's description are kept.
    EXPECT_EQ(lines, (QStringList{"BOM=  Bill of materials  ", "Dup=", "Empty=New one", "O'Brien="}));
}

// A report's columns renumbered, its design fields renumbered after a removal and rewritten in a
// new order, and its merge rows rewritten: each ends as the rows say at ten times the rows, and on a
// server in the same round trips (the moved or written rows go together, not a statement each).
TEST_F(ReportBuilderOps, TenTimesTheRowsAreReorderedInTheSameRoundTrips)
{
    const int sizes[2] = {10, 100};
    const char* steps[4] = {"columns renumbered", "field removed", "fields rewritten", "merge rows rewritten"};
    long long roundTrips[2][4] = {};
    for (int s = 0; s < 2; ++s) {
        const int n = sizes[s];
        const QString report = QStringLiteral("Big%1").arg(n);
        QStringList columns, fields;
        for (int i = 0; i < n; ++i) {
            // Columns stored in reverse order with gaps, fields every other number: every row moves.
            columns << QStringLiteral("('%1', 'A%2', 'H%2', %3)").arg(report).arg(i).arg(2 * (n - i));
            fields << QStringLiteral("('%1', 'F%2', 'T%2', %3, 1)").arg(report).arg(i).arg(2 * i);
        }
        ASSERT_TRUE(backend.ExecScript(
            QStringLiteral("INSERT INTO QX_ReportNames (ID_SettingName, Description) VALUES ('%1', '');"
                           "INSERT INTO QX_ReportData (ID_SettingName, Attribute, Header, \"Order\") VALUES %2;"
                           "INSERT INTO QX_ReportFields (ReportName, PassField, Title, \"Order\", BeforeBOM) VALUES %3;")
                .arg(report, columns.join(u','), fields.join(u','))));
        QList<NameValueRec> reversed;
        // Stops at 1 because F0 is removed by the second step before this list is written. For n =
        // 10 it runs from F9 with order 0 to F1 with order 8, and even numbers get an empty title
        // so that both kinds of value are written.
        for (int i = n - 1; i >= 1; --i) {
            NameValueRec entry;
            entry.Name = QStringLiteral("F%1").arg(i);
            entry.Value = i % 2 ? QStringLiteral("T%1").arg(i) : QString();
            entry.SourceName = QString::number(n - 1 - i);
            reversed << entry;
        }
        QList<ReportColumnRec> merge;
        for (int i = 0; i < n; ++i)
            merge.append({QStringLiteral("M%1").arg(i), {}, {}, 0});
        QStringList renumbered, left, rewritten, merged;
        for (int i = 0; i < n; ++i) {
            renumbered << QStringLiteral("A%1:%2").arg(n - 1 - i).arg(i);
            merged << QStringLiteral("M%1%2").arg(i).arg(i);
        }
        // Once F0 is gone, the orders 2, 4, 6 and so on become 0, 1, 2: each field ends at its
        // number less one, with its title and flag unchanged.
        for (int i = 1; i < n; ++i)
            left << QStringLiteral("F%1|T%1|%2|1").arg(i).arg(i - 1);
        for (const NameValueRec& entry : reversed)
            rewritten << QStringLiteral("%1|%2|%3|0").arg(entry.Name, entry.Value, entry.SourceName);
        // Reading by rowid instead of MOrder shows the order in which the rows were written, so
        // position and stored number are checked against each other.
        const auto mergeRows = [&] {
            return Column(QStringLiteral("SELECT SetV || MOrder FROM QX_Preferences WHERE Setting = "
                                         "'ReportsMergeAttributes' AND Value = :r ORDER BY rowid"),
                          {{QStringLiteral(":r"), report}});
        };
        // The order of these steps matters: the rewrite replaces what the removal left, and the
        // check after each step reads the state at that moment. The entries of runs, rows,
        // expected and steps belong together by index.
        const std::function<bool()> runs[4] = {
            [&] { return RenumberColumnOrder(report); },
            [&] { return DeleteFieldRow(report, QStringLiteral("F0")); },
            [&] { return RewriteReportFields(reversed, report, false); },
            [&] { return SaveMergeAttrRows(report, merge); },
        };
        const std::function<QStringList()> rows[4] = {
            [&] { return Orders(report); },
            [&] { return FieldRows(report); },
            [&] { return FieldRows(report); },
            mergeRows,
        };
        const QStringList expected[4] = {renumbered, left, rewritten, merged};
        for (int r = 0; r < 4; ++r) {
            SCOPED_TRACE(steps[r]);
            bool ok = false;
            // Round trips exist only with a server. On other back ends the step still runs, so its
            // resulting rows are checked everywhere.
            if (test::CurrentBackEndOnServer())
                roundTrips[s][r] = test::RoundTripsOf([&] { ok = runs[r](); });
            else
                ok = runs[r]();
            EXPECT_TRUE(ok);
            EXPECT_EQ(rows[r](), expected[r]);
        }
    }
    if (!test::CurrentBackEndOnServer())
        return;
    for (int r = 0; r < 4; ++r) {
        std::cout << "[round trips] report builder, " << steps[r] << ": " << roundTrips[0][r] << " at " << sizes[0]
                  << " rows, " << roundTrips[1][r] << " at " << sizes[1] << std::endl;
        // Compares the same step at 10 and 100 rows, so a statement sent for each row would make
        // the counts differ.
        EXPECT_EQ(roundTrips[1][r], roundTrips[0][r]) << steps[r];
    }
}

} // namespace
} // namespace korvane
