/*
 * Fills a fresh temporary back end for each test from one script and offers short readers to check
 * it afterwards. The script adds the two columns before the part types that fill them, and the
 * part types before the side rows that refer to ids 1 and 2. The readers query the back end
 * directly, so they show what is stored.
 */
#pragma once
// A back end from the schema script with the part type R10K in two libraries: promoted columns
// Tolerance and Value__1, attribute rows (one stored in lower case, one Null value), signal,
// unused and alphanumeric pin lines and gate lines.

#include "database/SqlHelpers.h"
#include "support/TempBackend.h"

#include <QSqlQuery>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvane::test {

// A derived fixture with its own SetUp has to call this one first and stop if it failed fatally.
class PtypeBackend : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        // Both part types share a name and differ in library, so only the id or the library tells
        // them apart. Maker is Acme for 1 and Other for 2, which exposes a statement that forgets
        // the id.
        ASSERT_TRUE(backend.ExecScript(QStringLiteral(
            "ALTER TABLE Parttypes ADD COLUMN Tolerance VARCHAR(255) COLLATE NOCASE;\n"
            "ALTER TABLE Parttypes ADD COLUMN Value__1 VARCHAR(255) COLLATE NOCASE;\n"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, `QX_LIBRARY NAME`, QX_TimeStamp,"
            " QX_Abs_value, Tolerance, Value__1) VALUES (1, 'R10K', 'R0603', 'RES', 'LibA', '2024-05-06T07:08:09', 10000,"
            " '1%', '10k');\n"
            "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, `QX_LIBRARY NAME`, QX_TimeStamp,"
            " QX_Abs_value, Tolerance, Value__1) VALUES (2, 'R10K', 'R0805', 'RES', 'LibB', '2023-01-02T03:04:05', 10000,"
            " '5%', NULL);\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'tolerance2', 'x');\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Power', NULL);\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (1, 'Maker', 'Acme');\n"
            "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES (2, 'Maker', 'Other');\n"
            "INSERT INTO QX_Parttypes_SigPins (ID_Parttype, SigLine) VALUES (1, 'GND 1');\n"
            "INSERT INTO QX_Parttypes_SigPins (ID_Parttype, SigLine) VALUES (1, 'VCC 2');\n"
            "INSERT INTO QX_Parttypes_Unusedpins (ID_Parttype, UnusedPin) VALUES (1, '3');\n"
            "INSERT INTO QX_Parttypes_AlphaPins (ID_Parttype, AlphaLine) VALUES (1, 'A1 B2');\n"
            "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (1, 'GATE 0 2 0');\n"
            "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (1, '1 0 U A');\n"
            "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (1, '2 0 U B');\n"
            "INSERT INTO QX_Parttypes_Gates (ID_Parttype, GateLine) VALUES (2, 'GATE 0 2 0');\n")));
    }

    // A NULL, or text such as '10k', reads as 0.
    int Count(const QString& sql) const { return QueryScalar(backend.Db(), sql).toInt(); }
    // A NULL reads as empty text, as Value__1 of part type 2 does.
    QString Text(const QString& sql) const { return QueryScalar(backend.Db(), sql).toString(); }
    // The rows of one part type in one side table, in their order, joined by "|".
    QString Lines(const QString& table, const QString& column, qint64 id) const
    {
        // For the gate lines of part type 1 the result is "GATE 0 2 0|1 0 U A|2 0 U B".
        QSqlQuery q(backend.Db());
        // Table and column names can't be bound as values, so they are put into the text; the id
        // is bound.
        EXPECT_TRUE(RunQuery(q, QStringLiteral("SELECT %1 FROM %2 WHERE ID_Parttype = :id ORDER BY rowid").arg(column, table),
                             {{QStringLiteral(":id"), id}}));
        QStringList lines;
        while (q.next())
            lines << q.value(0).toString();
        // No rows and a single empty row both give an empty string.
        return lines.join(QLatin1Char('|'));
    }

    TempBackend backend;
};

} // namespace korvane::test
