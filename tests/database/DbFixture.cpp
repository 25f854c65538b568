/*
 * Fills a temporary back end with known rows and answers part-table questions from those same
 * rows. The script adds columns, tables and linked rows; FakePartTables then queries or deletes
 * them through adoConn(), the shared connection, so the temporary back end has to be the current
 * one and be loaded first. Its two name readers report an empty result as false, just like a
 * failed query, while its delete counts its calls so that a test can tell how often it was asked.
 */
#include "database/DbFixture.h"

#include "database/SqlHelpers.h"

namespace korvane::test {

bool LoadDbFixture(const TempBackend& backend)
{
    // Later rows refer to earlier ones by the ids that insertion order gives: R1K is 1, C10N is 2,
    // it's_100% is 3 and U1 is 4, so tbl_Value holds rows for two LibA parts and for U1 of LibB.
    // Likewise QX_Global is setting 1 and SuppressedLF is 2. A row put in between shifts these ids
    // and the results that tests expect. Loading twice fails, as the column Tol__pct would already
    // exist.
    return backend.ExecScript(QStringLiteral(R"SQL(
ALTER TABLE Parttypes ADD COLUMN Tol__pct VARCHAR(50) COLLATE NOCASE;
INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, QX_LogicFamily, "QX_LIBRARY NAME", Tol__pct) VALUES ('R1K', 'R0805', 'ttl', 'LibA', '5');
INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, QX_LogicFamily, "QX_LIBRARY NAME", Tol__pct) VALUES ('C10N', 'C0603', 'CMOS', 'LibA', NULL);
INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, QX_LogicFamily, "QX_LIBRARY NAME") VALUES ('it''s_100%', 'SO8', NULL, 'LibA');
INSERT INTO Parttypes (QX_PTypeName, QX_DECAL, QX_LogicFamily, "QX_LIBRARY NAME") VALUES ('U1', 'DIP14', 'TTL', 'LibB');

INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Value', '1k');
INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (2, 'Value', '10n');
INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Mfr__PN', 'RC0805');
INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (2, NULL, 'nameless');
INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (2, 'Description', NULL);

CREATE TABLE IF NOT EXISTS tblBrowserPrefs (pID INTEGER PRIMARY KEY AUTOINCREMENT, LogicFamily VARCHAR(10) COLLATE NOCASE,
    TableNm VARCHAR(50) COLLATE NOCASE, FieldNm VARCHAR(50) COLLATE NOCASE, "Order" INTEGER);
INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, "Order") VALUES ('Default', 'Parttypes', 'QX_PTypeName', 1);
INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, "Order") VALUES ('default', 'Parttypes', 'QX_DECAL', 2);
INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, "Order") VALUES ('ttl', 'Parttypes', 'Tol__pct', 1);
INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, "Order") VALUES ('CMOS', 'Parttypes', 'QX_DECAL', 1);
INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, "Order") VALUES ('TTL', 'Parttypes', 'QX_DECAL', 2);

CREATE TABLE IF NOT EXISTS tblAttrList (aID INTEGER PRIMARY KEY AUTOINCREMENT, AttrNm VARCHAR(64) COLLATE NOCASE, tblNm VARCHAR(64) COLLATE NOCASE);
INSERT INTO tblAttrList (AttrNm, tblNm) VALUES ('Value', 'tbl_Value');
CREATE TABLE tbl_Value (ID INTEGER PRIMARY KEY AUTOINCREMENT, ptID INTEGER, AttrValue TEXT COLLATE NOCASE);
INSERT INTO tbl_Value (ptID, AttrValue) VALUES (1, '1k');
INSERT INTO tbl_Value (ptID, AttrValue) VALUES (2, '10n');
INSERT INTO tbl_Value (ptID, AttrValue) VALUES (4, 'U1');

INSERT INTO QX_IgnoredSettings (SettingName) VALUES ('QX_Global');
INSERT INTO QX_IgnoredSettings (SettingName) VALUES ('SuppressedLF');
INSERT INTO QX_IgnoredAttributes (ID_Setting, IgnoredAttr) VALUES (2, 'Tol__x');
INSERT INTO QX_IgnoredAttributes (ID_Setting, IgnoredAttr) VALUES (1, 'TolAbx');
INSERT INTO QX_IgnoredAttributes (ID_Setting, IgnoredAttr) VALUES (1, 'Tol__x');
INSERT INTO QX_IgnoredAttributes (ID_Setting, IgnoredAttr) VALUES (1, 'Comment*');

ALTER TABLE QX_MG_parts_table ADD COLUMN "Part__Version" VARCHAR(50) COLLATE NOCASE;
ALTER TABLE QX_MG_parts_table ADD COLUMN Supplier VARCHAR(50) COLLATE NOCASE;
INSERT INTO QX_MG_parts_table (DesignProjectID, RefDes, Parttype, Supplier) VALUES (1, 'R1', 'R1K', 'Acme');

INSERT INTO tblDates (dteNm, dte) VALUES ('AtonLibUpd', '2024-05-06T07:08:09');
INSERT INTO Decals DEFAULT VALUES;
INSERT INTO Decals DEFAULT VALUES;
)SQL"));
}

bool FakePartTables::GetParttypesFieldNames(QStringList& names)
{
    // The preset list is returned unfiltered, and an empty one gives false, which lets a test play
    // a table without usable fields.
    if (useFieldNames) {
        names = fieldNames;
        return !names.isEmpty();
    }
    // Cleared before the query, so a failure leaves the caller an empty list and not its old
    // names.
    names.clear();
    QStringList all;
    if (!ColumnNames(adoConn(), QStringLiteral("Parttypes"), all))
        return false;
    for (const QString& n : all) {
        // The comparison is case-sensitive: these two columns are dropped only in exactly this
        // spelling.
        if (n != QLatin1String("QX_ID") && n != QLatin1String("QX_ELECTFIELD"))
            names << n;
    }
    return !names.isEmpty();
}

bool FakePartTables::GetAttrTableNames(QStringList& names)
{
    names.clear();
    QSqlQuery q(adoConn());
    if (!RunQuery(q, QStringLiteral("SELECT tblNm FROM tblAttrList ORDER BY aID")))
        return false;
    while (q.next())
        names << q.value(0).toString();
    // No rows also gives false. After the fixture the answer is the single name tbl_Value; once
    // tblAttrList is emptied, it is false with an empty list.
    return !names.isEmpty();
}

bool FakePartTables::DeleteLibraryFromAttrTbls(const QString& library, const QStringList& tableNames)
{
    // Counted once per call, before any statement runs, so a failed call counts and the number of
    // tables does not matter.
    ++deleteCalls;
    for (const QString& t : tableNames) {
        // The subquery finds the parts through Parttypes, so this has to run before the library's
        // own Parttypes rows are deleted. For LibA it yields ids 1, 2 and 3, which removes the
        // rows with ptID 1 and 2 and keeps 4. A table name cannot be bound as a parameter, hence
        // QuoteIdent; the library name is bound. A failure stops the loop with earlier tables
        // already thinned, so undoing them is up to the caller's transaction.
        if (!RunStatement(adoConn(),
                          QStringLiteral("DELETE FROM %1 WHERE ptID IN (SELECT QX_ID FROM Parttypes "
                                         "WHERE \"QX_LIBRARY NAME\" = :lib)")
                              .arg(QuoteIdent(t)),
                          {{QStringLiteral(":lib"), library}}))
            return false;
    }
    return true;
}

} // namespace korvane::test
