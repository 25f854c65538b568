/*
 * Fills a temporary back end with a small, fixed set of linked-data rows before each test and
 * gives the tests short ways to read the results back. SetUp installs a window registry of its
 * own, adds the crosslink columns and then runs one script; TearDown puts the former registry
 * back. The query helpers read the database directly, so a test can check what a store function
 * wrote without going through the store again. The list helpers turn grids and list models into
 * plain strings that can be compared in one line. Expected values in the tests depend on the
 * script's rows and their order, so a change there reaches many tests.
 */
#pragma once
// A back end for the linked-data tests: linked tables Res and Cap, a table with a blank in its
// name, a view, their registrations (one nameless), crosslinks of one code and part type under
// both registrations and one part type holding "_", three projects with parts and substitutes,
// and a workbook row for Cap.

#include "common/ListModels.h"
#include "common/WindowRegistry.h"
#include "conversions/linked_data/CrosslinkStore.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QSqlQuery>

#include <gtest/gtest.h>

namespace korvane::test {

class LinkedDataFixture : public ::testing::Test {
protected:
    TempBackend backend;
    ScriptedMessageBox boxes;
    WindowRegistry registry;

    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        // The former registry is kept for TearDown, since this one is a member and ends with the
        // fixture.
        m_previousRegistry = SetWindowRegistry(&registry);
        ASSERT_TRUE(EnsureCrosslinkColumns());
        // Rows refer to each other by the numbers that insertion order gives them: Res is
        // registration 1 and Cap 2, as idnmID uses them, and "ab1" is project 3. Put new rows
        // after the existing ones of a table, or these references shift. Codes mix upper and lower
        // case, and some names hold "%" or "_", so that case rules and literal matching show up in
        // the results.
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "ALTER TABLE Parttypes ADD COLUMN Code VARCHAR(255) COLLATE NOCASE;\n"
            "INSERT INTO Parttypes (QX_PTypeName, Code) VALUES ('R-10K', 'PN1');\n"
            "INSERT INTO Parttypes (QX_PTypeName, Code) VALUES ('C-1U', 'PN2');\n"
            "INSERT INTO Parttypes (QX_PTypeName, Code) VALUES ('U-OP', 'PN9');\n"
            "CREATE TABLE Res (exID INTEGER PRIMARY KEY AUTOINCREMENT, PN TEXT COLLATE NOCASE, Ohm TEXT COLLATE NOCASE);\n"
            "INSERT INTO Res (PN, Ohm) VALUES ('PN1', '10k'), ('PN3', '4k7'), ('pn4', '4K99');\n"
            "CREATE TABLE Cap (exID INTEGER PRIMARY KEY AUTOINCREMENT, PN TEXT COLLATE NOCASE, Farad TEXT COLLATE NOCASE);\n"
            "INSERT INTO Cap (PN, Farad) VALUES ('PN2', '1u'), ('X1', '2u');\n"
            "CREATE TABLE \"My ]Table\" (exID INTEGER PRIMARY KEY AUTOINCREMENT, PN TEXT);\n"
            "CREATE VIEW ResView AS SELECT * FROM Res;\n"
            "INSERT INTO tblLinkedData (TableNm, IdxFld, IdxFldPads, bCL, bPB) VALUES ('Res', 'PN', 'Code', 0, 1);\n"
            "INSERT INTO tblLinkedData (TableNm, IdxFld, IdxFldPads, bCL, bUpd, UpdDate) VALUES "
            "('Cap', 'PN', 'Code', 1, 1, '2026-03-04T05:06:07');\n"
            "INSERT INTO tblLinkedData (TableNm) VALUES (NULL);\n"
            "INSERT INTO tblLinkedData (TableNm) VALUES ('');\n"
            "INSERT INTO tblIdxes (idnmID, exIDstr, ptypFld) VALUES (1, 'X1', 'R-10K');\n"
            "INSERT INTO tblIdxes (idnmID, exIDstr, ptypFld) VALUES (2, 'X1', 'R-10K');\n"
            "INSERT INTO tblIdxes (idnmID, exIDstr, ptypFld) VALUES (2, 'X2', 'RX1');\n"
            "INSERT INTO QX_MG_design_table (DesignProject_name, DesignVersion) VALUES ('zz', '1'), ('xab', '2'), ('ab1', '3'), "
            "('a%b', '4');\n"
            "INSERT INTO QX_MG_parts_table (DesignProjectID, Parttype) VALUES (3, 'R-10K'), (3, 'C-1U'), (3, 'C-1U'), "
            "(3, 'R_1'), (1, 'U-OP');\n"
            "INSERT INTO QX_MG_AV_tbl (Substitute, DesID) VALUES ('R-10K', 3), ('C-2U', 3), ('', 3), ('U-X', 1);\n"
            "INSERT INTO QX_DataOfLoadedExcelfiles (TableName, FileName, FullFileName, FileDate, LoadDate, Expiration) VALUES "
            "('Cap', 'cap.xlsx', '/data/cap.xlsx', '2026-01-02T03:04:05', '2026-01-03T00:00:00', 30);\n")));
    }
    void TearDown() override { SetWindowRegistry(m_previousRegistry); }

    // The crosslink views and tables ("qry_vnd..."), of the linked table `table` when it is given.
    QStringList CrosslinkViews(const QString& table) const
    {
        // Views come before tables in the result. The table name is compared with the end of the
        // object name, ignoring case, so "res" finds "qry_vnd_link_Res"; an empty name lets all
        // objects with the prefix through.
        QStringList out;
        for (const QString& type : {QStringLiteral("view"), QStringLiteral("table")})
            for (const QString& name : SchemaObjectNames(backend.Db(), type))
                if (name.startsWith(QLatin1String("qry_vnd"), Qt::CaseInsensitive)
                    && (table.isEmpty() || name.endsWith(table, Qt::CaseInsensitive)))
                    out << name;
        return out;
    }
    QVariant Scalar(const QString& sql) const
    {
        // Gives the first column of the first row. A failed statement is reported but does not
        // stop the test, and like an empty result it yields an invalid QVariant, which toInt()
        // turns into 0.
        QSqlQuery q(backend.Db());
        EXPECT_TRUE(RunQuery(q, sql)) << sql.toStdString();
        return q.next() ? q.value(0) : QVariant();
    }
    QStringList Column(const QString& sql) const
    {
        // Rows keep the order of the statement, so a test that compares several values needs an
        // ORDER BY or a fixed order in the source. A NULL becomes an empty string.
        QStringList out;
        QSqlQuery q(backend.Db());
        EXPECT_TRUE(RunQuery(q, sql)) << sql.toStdString();
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    // The names of the list that this fixture made (the template has user tables of its own).
    static QStringList Ours(const QStringList& names)
    {
        // Filters without sorting, so the order of the list under test can still be checked. Names
        // are compared with exact case, and a table added to the script must be added here too.
        QStringList out;
        for (const QString& n : names)
            if (QStringList{"Cap", "My ]Table", "Res", "ResView"}.contains(n))
                out << n;
        return out;
    }
    // Gives the first row whose text matches exactly, case included, or -1 when there is none;
    // rows count from 0.
    static int RowOf(const ListViewModel& lv, const QString& text)
    {
        for (int r = 0; r < lv.Count(); ++r)
            if (lv.Item(r).Text == text)
                return r;
        return -1;
    }
    static QStringList Texts(const ListViewModel& lv)
    {
        QStringList out;
        for (const ListViewItem& item : lv.Items())
            out << item.Text;
        return out;
    }
    // Columns count from 0 and the rows keep the grid's order; an empty grid gives an empty list.
    static QStringList GridColumn(const ResultGridModel& grid, int column)
    {
        QStringList out;
        for (int r = 0; r < grid.Rows(); ++r)
            out << grid.Text(r, column);
        return out;
    }

private:
    WindowRegistry* m_previousRegistry = nullptr;
};

} // namespace korvane::test
