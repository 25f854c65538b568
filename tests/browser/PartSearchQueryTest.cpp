// The part browser's search statement: columns per family, value, family and filter conditions,
// sort, and the crosstab it carries, run on a small library built in code.

#include "browser/PartSearchQuery.h"

#include "database/SqlHelpers.h"
#include "library/formats/PtypeRecords.h"
#include "support/AttrNamePairs.h"
#include "support/TempBackend.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace korvane {
namespace {

// A query's answer as texts. Column gives an empty text for each row when the index is out of
// range, so a missing column shows up as a failed comparison and not as a crash.
struct Result {
    QStringList columns;
    QList<QStringList> rows;
    QStringList Column(int c) const
    {
        QStringList values;
        for (const QStringList& row : rows)
            values << row.value(c);
        return values;
    }
};

class PartSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        // The absolute values lie on and just beyond the bounds that the value tests compute, such
        // as 9499 and 9500. Tol is written in three letter cases, and part type 1 has two rows of
        // it, to show that they make one column. tblStock exists but has no column that names a
        // part type.
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_LogicFamily, QX_DECAL, \"QX_LIBRARY NAME\", QX_Abs_value) VALUES"
            " (1, 'R4K7', 'RES', 'SO8', 'lib', 4700), (2, 'R9K499', 'RES', 'xso8x', 'lib', 9499),"
            " (3, 'R9K5', 'RES', 'DIP8', 'lib', 9500), (4, 'R10K', 'RES', 'SO8', 'lib', 10000),"
            " (5, 'R10K5', 'RES', '0603', 'lib', 10500), (6, 'R10K501', 'RES', '0603', 'lib', 10501),"
            " (7, 'C100N', 'CAP', '0603', 'lib', 1e-7), (8, 'X4_23', 'UND', '0603', 'lib', 4.23),"
            " (9, 'X5_17', 'UND', '0603', 'lib', 5.17), (10, 'X5_18', 'UND', '0603', 'lib', 5.18);"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES"
            " (1, 'Tol', '1%'), (1, 'Tol', '2%'), (4, 'TOL', '5%'), (3, 'tol', '10%'), (1, 'Pkg__Type', 'chip');"
            "CREATE TABLE tblStock (exID INTEGER PRIMARY KEY, Price REAL);"
            "INSERT INTO tblPartQtys (pTyp, Qty) VALUES ('R10K', 40), ('R4K7', 7);")));
    }
    // Mixes usable rows with rows that must give no column for RES: Nope is no column of
    // Parttypes, Price and Qty belong to other tables, and Missing has no attribute row.
    // [Pkg__Type] must lose its brackets, and the row under 'Default' must count for 'default'.
    void DefaultAndResRows()
    {
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, \"Order\") VALUES"
            " ('default', 'Parttypes', 'Parttype', 0), ('default', 'Parttypes', 'Decal', 1),"
            " ('default', 'QX_Attributes', 'Tol', 2), ('Default', 'Parttypes', 'Library', 3),"
            " ('RES', 'Parttypes', 'Parttype', 0), ('RES', 'QX_Attributes', 'Tol', 1), ('RES', 'Parttypes', 'Decal', 2),"
            " ('RES', 'Parttypes', 'Nope', 3), ('RES', 'tblStock', 'Price', 4), ('RES', 'tblPartQtys', 'Qty', 5),"
            " ('RES', 'QX_Attributes', '[Pkg__Type]', 6), ('RES', 'QX_Attributes', 'Missing', 7)")));
    }
    Result Run(const RecordSource& source)
    {
        Result result;
        QSqlQuery query(backend.Db());
        DbError err;
        EXPECT_TRUE(RunQuery(query, source.sql, source.values, &err)) << err.description.toStdString() << "\n"
                                                                      << source.sql.toStdString();
        // The names come from the record and not from a row, so they are known even when nothing
        // is found.
        for (int c = 0; c < query.record().count(); ++c)
            result.columns << query.record().fieldName(c);
        while (query.next()) {
            QStringList row;
            // NULL becomes an empty text, so a part type without a volume later reads "C100N=".
            for (int c = 0; c < query.record().count(); ++c)
                row << (query.value(c).isNull() ? QString() : query.value(c).toString());
            result.rows << row;
        }
        return result;
    }
    // Builds and runs the search; the part type names found, in the statement's order.
    QStringList Search(const PartSearchInputs& inputs, const PartColumnSet& previous = {},
                       const QString& family = QStringLiteral("default"))
    {
        // The statement builder can change the family: 'default' comes back as 'RES' when the
        // combo names RES. The copy takes that change, and lastFamily, lastColumns and last keep
        // the outcome for the test to inspect.
        QString f = family;
        PartColumnSet columns;
        RecordSource source;
        SearchRefusal refusal;
        EXPECT_TRUE(BuildSearchStatement(backend.Db(), inputs, previous, f, columns, source, refusal))
            << refusal.text.toStdString();
        last = Run(source);
        lastColumns = columns;
        lastFamily = f;
        const int at = static_cast<int>(last.columns.indexOf(QStringLiteral("Parttype")));
        return last.Column(at);
    }
    test::TempBackend backend;
    Result last;
    PartColumnSet lastColumns;
    QString lastFamily;
};

TEST_F(PartSearch, ColumnSetsFollowTheFamilysRowsOrTheDefaultOnes)
{
    PartSearchInputs inputs;
    // Without preference rows a built-in set of columns is used.
    Search(inputs);
    EXPECT_EQ(last.columns, (QStringList{"QX_ID", "Parttype", "Decal", "LogicFamily", "Library"})) << "no rows at all";

    DefaultAndResRows();
    struct Case {
        const char* family;
        bool volumes;
        QStringList columns;
    };
    // CAP has no rows of its own and borrows the default columns, but not the attribute column
    // Tol, which 'default' itself does show. With volumes on, Vol comes after all other columns.
    const Case cases[] = {
        {"RES", false, {"QX_ID", "Parttype", "Tol", "Decal", "Pkg__Type"}},
        {"CAP", false, {"QX_ID", "Parttype", "Decal", "Library"}},
        {"default", false, {"QX_ID", "Parttype", "Decal", "Tol", "Library"}},
        {"RES", true, {"QX_ID", "Parttype", "Tol", "Decal", "Pkg__Type", "Vol"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.family);
        inputs.blnUseVolumes = c.volumes;
        // The family passed here only picks the columns. The family combo stays empty, so nothing
        // is filtered and all ten part types remain in each case.
        Search(inputs, {}, QString::fromUtf8(c.family));
        EXPECT_EQ(last.columns, c.columns);
        EXPECT_EQ(last.rows.size(), 10);
    }
    // Volumes: empty for a part type without a row; the attribute columns show the last row.
    const int vol = static_cast<int>(last.columns.indexOf(QStringLiteral("Vol")));
    // `last` still holds the loop's final case, RES with volumes, the one case with a Vol column.
    // With another case at the end, the index of Vol would be -1 and row[vol] invalid.
    const int tol = static_cast<int>(last.columns.indexOf(QStringLiteral("Tol")));
    QStringList volumes, tolerances;
    for (const QStringList& row : last.rows) {
        volumes << row[1] + u'=' + row[vol];
        tolerances << row[1] + u'=' + row[tol];
    }
    EXPECT_TRUE(volumes.contains(QStringLiteral("R10K=40")));
    EXPECT_TRUE(volumes.contains(QStringLiteral("C100N=")));
    EXPECT_TRUE(tolerances.contains(QStringLiteral("R4K7=2%"))) << "the later of two rows";
    EXPECT_TRUE(tolerances.contains(QStringLiteral("R10K=5%"))) << "tol and TOL are one column";
    EXPECT_TRUE(tolerances.contains(QStringLiteral("R9K5=10%")));
    // Both lists are indexed by the statement's columns, with QX_ID at 0: Parttype is 1, Tol 2 and
    // Decal 3.
    EXPECT_EQ(lastColumns.strAttrCols.value(2), QStringLiteral("Tol"));
    EXPECT_EQ(lastColumns.arrColPrefs.value(3).Item1, QStringLiteral("Decal"));
    EXPECT_TRUE(lastColumns.blnAttrCols);
}

TEST_F(PartSearch, TheValueConditionKeepsTheBoundsAndIgnoresWhatItCannotRead)
{
    struct Case {
        const char* value;
        const char* tolerance;
        const char* family;
        QStringList found;
    };
    // 10k with 5 percent spans 9500 to 10500, both bounds included, so 9499 and 10501 stay out. A
    // tolerance that is zero, empty or negative asks for the exact value. The unreadable "zzz"
    // drops the value condition, and only the family CAP narrows the rows. The names are sorted as
    // texts, so R10K5 comes before R9K5.
    const Case cases[] = {
        {"10k", "5", "", {"R10K", "R10K5", "R9K5"}},
        {"10k", "0", "", {"R10K"}},
        {"10k", "", "", {"R10K"}},
        {"10k", "-3", "", {"R10K"}},
        {"zzz", "5", "CAP", {"C100N"}},
        {"100n", "10", "", {"C100N"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.value) + " +- " + c.tolerance);
        PartSearchInputs inputs;
        inputs.txtSearchValue = QString::fromUtf8(c.value);
        inputs.txtPlusMinus = QString::fromUtf8(c.tolerance);
        inputs.cboFamilyfilter = QString::fromUtf8(c.family);
        EXPECT_EQ(Search(inputs), c.found);
    }
}

TEST_F(PartSearch, BoundsAreNumbersWhateverTheLocale)
{
    const QLocale before;
    // German writes a decimal comma. A bound turned into text by the default locale would read
    // "4,23" and no longer be a number in SQL.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    PartSearchInputs inputs;
    inputs.txtSearchValue = QStringLiteral("4.7");
    inputs.txtPlusMinus = QStringLiteral("10");
    inputs.cboFamilyfilter = QStringLiteral("UND");
    const QStringList found = Search(inputs);
    // The default locale belongs to the whole process, so it is put back as soon as the search is
    // done.
    QLocale::setDefault(before);
    // 4.7 with 10 percent spans 4.23 to 5.17. Both bounds are met exactly, which also guards
    // against rounding, and 5.18 stays out.
    EXPECT_EQ(found, (QStringList{"X4_23", "X5_17"}));
}

TEST_F(PartSearch, FamilyAndFiltersNarrowTheRowsAndOrModeWidensThem)
{
    DefaultAndResRows();
    PartSearchInputs inputs;
    inputs.cboFamilyfilter = QStringLiteral("RES");
    // A filter text matches anywhere and in any letter case: "so8" finds SO8 and xso8x. The combo
    // overrides the family passed to Search, as lastFamily shows below.
    inputs.arrColFilters = {{QStringLiteral("Decal"), QStringLiteral("so8")}};
    EXPECT_EQ(Search(inputs), (QStringList{"R10K", "R4K7", "R9K499"})) << "no previous columns: Parttypes' Decal";
    EXPECT_EQ(lastFamily, QStringLiteral("RES"));

    // A filter on an attribute column of the columns shown last goes through the crosstab.
    const PartColumnSet shown = lastColumns;
    // `shown` is what marks Tol as an attribute column. Part types without a Tol row have NULL
    // there and match no text, which leaves the three that have one.
    inputs.arrColFilters = {{QStringLiteral("Tol"), QStringLiteral("%")}};
    EXPECT_EQ(Search(inputs, shown), (QStringList{"R10K", "R4K7", "R9K5"}));

    // OR: either family, or the decal.
    inputs = {};
    inputs.b_OR = true;
    inputs.cboFamilyfilter = QStringLiteral("CAP");
    inputs.arrColFilters = {{QStringLiteral("Decal"), QStringLiteral("DIP")}, {QStringLiteral("Parttype"), QStringLiteral("X5")}};
    // C100N comes from the family, R9K5 from its decal DIP8, and the two X5 names from the second
    // filter. Joined by AND, these conditions would leave nothing.
    EXPECT_EQ(Search(inputs), (QStringList{"C100N", "R9K5", "X5_17", "X5_18"}));

    // OR with attribute columns: the value, the family and an attribute filter, any of them.
    inputs = {};
    inputs.b_OR = true;
    inputs.txtSearchValue = QStringLiteral("100n");
    inputs.cboFamilyfilter = QStringLiteral("UND");
    inputs.arrColFilters = {{QStringLiteral("Tol"), QStringLiteral("10")}};
    QString family = QStringLiteral("RES");
    PartColumnSet columns;
    RecordSource source;
    SearchRefusal refusal;
    EXPECT_FALSE(BuildSearchStatement(backend.Db(), inputs, shown, family, columns, source, refusal))
        << "the combo's family UND has no rows: 'default' columns, no crosstab for the Tol filter";
    EXPECT_EQ(refusal.title, QStringLiteral("No selected column"));
    refusal = {};
    family = QStringLiteral("RES");
    // With the combo empty the passed family RES counts again, and its Tol column brings the
    // crosstab back. C100N then meets the value 100n, and R9K5 with its 10% meets the filter.
    inputs.cboFamilyfilter.clear();
    EXPECT_EQ(Search(inputs, shown, QStringLiteral("RES")), (QStringList{"C100N", "R9K5"}));
    EXPECT_TRUE(lastColumns.blnAttrCols);

    // Texts are searched as typed, apostrophes included; "_" keeps its wildcard meaning, "[" is a character.
    inputs = {};
    // An apostrophe would end the SQL text early if the filter were pasted into the statement;
    // Search also fails the test if the query does not run.
    inputs.arrColFilters = {{QStringLiteral("Parttype"), QStringLiteral("o'k")}};
    EXPECT_TRUE(Search(inputs).isEmpty());
    // No name contains "X_" as written. The three hits, X4_23, X5_17 and X5_18, come from "_"
    // standing for any one character.
    inputs.arrColFilters = {{QStringLiteral("Parttype"), QStringLiteral("X_")}};
    EXPECT_EQ(Search(inputs).size(), 3);
    inputs.arrColFilters = {{QStringLiteral("Parttype"), QStringLiteral("[x")}};
    EXPECT_TRUE(Search(inputs).isEmpty());

    // Vol: an equality with the volume.
    inputs = {};
    inputs.blnUseVolumes = true;
    inputs.arrColFilters = {{QStringLiteral("Vol"), QStringLiteral("40")}};
    EXPECT_EQ(Search(inputs), (QStringList{"R10K"}));
}

TEST_F(PartSearch, FiltersTheStatementCannotTakeAreRefused)
{
    DefaultAndResRows();
    struct Case {
        const char* column;
        const char* text;
        bool volumes;
        const char* refusal;
    };
    // Nope has a preference row but no column behind it, and Vol is a column only while volumes
    // are on. With them on, the column is accepted and the text 4.5 is not, hence the other
    // message. A column name cannot be bound as a value, so the name that carries SQL has to be
    // refused as an unknown column.
    const Case cases[] = {
        {"Nope", "x", false, "Please (re)select column for filter and retry."},
        {"Vol", "x", false, "Please (re)select column for filter and retry."},
        {"Vol", "4.5", true, "Cannot search requested string."},
        {"Qty\"; DROP TABLE Parttypes; --", "x", false, "Please (re)select column for filter and retry."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        PartSearchInputs inputs;
        inputs.blnUseVolumes = c.volumes;
        inputs.arrColFilters = {{QString::fromUtf8(c.column), QString::fromUtf8(c.text)}};
        QString family = QStringLiteral("RES");
        PartColumnSet columns;
        RecordSource source;
        SearchRefusal refusal;
        EXPECT_FALSE(BuildSearchStatement(backend.Db(), inputs, {}, family, columns, source, refusal));
        EXPECT_EQ(refusal.text, QString::fromUtf8(c.refusal));
    }
    // An attribute filter when the new columns have no attribute column.
    PartSearchInputs inputs;
    inputs.arrColFilters = {{QStringLiteral("Tol"), QStringLiteral("5")}};
    PartColumnSet previous;
    // The empty entry holds place 0, the place of QX_ID, so Tol is column 1. The filter therefore
    // knows Tol as an attribute column, but the new columns of CAP have no attribute column and so
    // no crosstab to search.
    previous.arrColPrefs = {{}, {QStringLiteral("Tol"), QStringLiteral("QX_Attributes"), QString(), 0}};
    QString family = QStringLiteral("CAP");
    PartColumnSet columns;
    RecordSource source;
    SearchRefusal refusal;
    EXPECT_FALSE(BuildSearchStatement(backend.Db(), inputs, previous, family, columns, source, refusal));
    EXPECT_EQ(refusal.title, QStringLiteral("No selected column"));
    // All ten part types are still there, so the SQL inside the column name was not run.
    EXPECT_EQ(QueryScalar(backend.Db(), QStringLiteral("SELECT COUNT(*) FROM Parttypes")).toInt(), 10);
}

TEST_F(PartSearch, TheSortFollowsTheSelectedColumnAndFallsBackToThePartType)
{
    DefaultAndResRows();
    struct Case {
        const char* family;
        const char* column;
        bool ascending;
        bool volumes;
        const char* first;
    };
    // For Vol in falling order 40 comes before 7, and part types without a volume follow. When CAP
    // falls back to the part type, the falling direction is kept, so the last name, X5_18, is
    // first. For LogicFamily, CAP sorts before RES and UND.
    const Case cases[] = {
        {"RES", "", true, false, "C100N"},
        {"RES", "", false, false, "X5_18"},
        {"RES", "Tol", false, false, "R10K"},        // "5%", "2%", "10%": the crosstab column
        {"RES", "Decal", false, true, "R9K499"},     // xso8x first
        {"RES", "Vol", false, true, "R10K"},
        {"CAP", "Tol", false, false, "X5_18"},       // CAP has no Tol column: part type order
        {"RES", "LogicFamily", true, false, "C100N"}, // a Parttypes column the grid does not show
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.family) + " " + c.column);
        PartSearchInputs inputs;
        inputs.strSelectedColumn = QString::fromUtf8(c.column);
        inputs.blnSortAsc = c.ascending;
        inputs.blnUseVolumes = c.volumes;
        // value(0) of an empty list is an empty text, so a search that finds nothing fails here
        // without a crash.
        EXPECT_EQ(Search(inputs, {}, QString::fromUtf8(c.family)).value(0), QString::fromUtf8(c.first));
    }
}

TEST_F(PartSearch, LookupsAnswerForColumnsAttributesAndPartTypes)
{
    // Brackets and letter case do not matter for a table's columns, and a name with a space needs
    // no quoting.
    EXPECT_TRUE(FldExist(backend.Db(), QStringLiteral("[Parttypes]"), QStringLiteral("[qx_decal]")));
    EXPECT_TRUE(FldExist(backend.Db(), QStringLiteral("Parttypes"), QStringLiteral("QX_LIBRARY NAME")));
    EXPECT_FALSE(FldExist(backend.Db(), QStringLiteral("Parttypes"), QStringLiteral("Tol")));
    // For qryAttrsCrosstab the attribute names in the rows count as columns: TOL is there because
    // rows of that name exist. A table that does not exist gives false, not an error.
    EXPECT_TRUE(FldExist(backend.Db(), QStringLiteral("qryAttrsCrosstab"), QStringLiteral("TOL")));
    EXPECT_FALSE(FldExist(backend.Db(), QStringLiteral("qryAttrsCrosstab"), QStringLiteral("Nope")));
    EXPECT_FALSE(FldExist(backend.Db(), QStringLiteral("NoTable"), QStringLiteral("x")));
    // The part type is found in any letter case; an unknown one gives an empty family, also with
    // an apostrophe in its name.
    EXPECT_EQ(GetLogicFamilyOfPtype(backend.Db(), QStringLiteral("r10k")), QStringLiteral("RES"));
    EXPECT_EQ(GetLogicFamilyOfPtype(backend.Db(), QStringLiteral("o'k")), QString());
}

// An attribute column of the search is there, and shows a part type's row, for the names the back
// end takes for one (letter case of A to Z aside, "." as "__"): "HÖHE" finds no row "Höhe".
TEST_F(PartSearch, AttributeColumnsMeetTheRowsNamesByTheOneRule)
{
    for (const test::AttrNamePair& pair : test::AttrNamePairs()) {
        SCOPED_TRACE(pair.what);
        // The name asked for is encoded before use, while the stored name goes into the row as the
        // pair gives it.
        const QString given = EncodeAttrName(pair.given);
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                "VALUES (8, :n, 'held')"),
                                 {{QStringLiteral(":n"), pair.stored}}));
        // Must be asked before the next insert, which adds a row of the given name and would make
        // the column exist for every pair.
        EXPECT_EQ(FldExist(backend.Db(), QStringLiteral("qryAttrsCrosstab"), given), pair.same);
        // With a row of the given name on another part type the column is there either way.
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) "
                                                "VALUES (9, :n, 'own')"),
                                 {{QStringLiteral(":n"), given}}));
        ASSERT_TRUE(backend.Exec(QStringLiteral("INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, \"Order\") "
                                                "VALUES ('UND', 'Parttypes', 'Parttype', 0), ('UND', 'QX_Attributes', :f, 1)"),
                                 {{QStringLiteral(":f"), given}}));
        Search(PartSearchInputs{}, {}, QStringLiteral("UND"));
        const int column = static_cast<int>(last.columns.indexOf(given));
        ASSERT_GE(column, 0) << last.columns.join(u',').toStdString();
        QStringList values;
        // Part type 8 is X4_23, with the stored name; part type 9 is X5_17, with the given one.
        // The first shows "held" only if both names count as one and is empty otherwise; the
        // second shows its own value in either case.
        for (const QStringList& row : last.rows)
            if (row.value(1) == QStringLiteral("X4_23") || row.value(1) == QStringLiteral("X5_17"))
                values << row.value(1) + u'=' + row.value(column);
        values.sort();
        EXPECT_EQ(values, (QStringList{pair.same ? QStringLiteral("X4_23=held") : QStringLiteral("X4_23="),
                                       QStringLiteral("X5_17=own")}));
        // The pairs share one back end. A row left over from this pair could make the next pair's
        // name exist, and old preference rows would add columns to UND.
        ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM QX_Attributes WHERE ID_Parttype IN (8, 9)")));
        ASSERT_TRUE(backend.Exec(QStringLiteral("DELETE FROM tblBrowserPrefs")));
    }
}

// A filter on a number column compares its text, and a backslash is a character like any other,
// on a file and on a server alike.
TEST_F(PartSearch, AFilterOnANumberColumnAndATextWithABackslashAreSearchedAsTyped)
{
    ASSERT_TRUE(backend.Exec(QStringLiteral(
        "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_LogicFamily, QX_Abs_value) VALUES (11, 'R1\\', 'RES', 1)")));
    PartSearchInputs inputs;
    // As texts, 10500 and 10501 both contain "105". Compared as a number, 105 would find neither.
    inputs.arrColFilters = {{QStringLiteral("QX_Abs_value"), QStringLiteral("105")}};
    EXPECT_EQ(Search(inputs), (QStringList{"R10K5", "R10K501"}));
    for (const char* text : {"1\\", "\\"}) {
        SCOPED_TRACE(text);
        inputs.arrColFilters = {{QStringLiteral("Parttype"), QString::fromLatin1(text)}};
        EXPECT_EQ(Search(inputs), QStringList{QStringLiteral("R1\\")});
    }
}

} // namespace
} // namespace korvane
