#pragma once
// A small back end for the part browser's field preferences, built in code on a back end from the
// schema script: Parttypes with a promoted column VALUE and part types of the families CAP, RES
// and UND; QX_Attributes with Tolerance rows (part type 1 has two, the later one in lower case),
// "Pkg__Type" and Voltage rows; tblBrowserPrefs rows for 'default' (and a "Default" variant), CAP
// and RES, some naming QX_Attributes, one written "[Tolerance]"; tblLinkedData naming an existing
// and a missing table; tblPartQtys; the preferences UseVolumes and AbsValAttributeNm and one
// PrefAttrForAbsValue row.

#include "database/SqlHelpers.h"
#include "support/TempBackend.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvane::test {

inline bool BuildBrowserPrefsFixture(const TempBackend& backend)
{
    return backend.ExecScript(QStringLiteral(
        "ALTER TABLE Parttypes ADD COLUMN VALUE TEXT COLLATE NOCASE;"
        "INSERT INTO Parttypes (QX_ID, QX_PTypeName, QX_DECAL, QX_LogicFamily, \"QX_LIBRARY NAME\", QX_ELECTFIELD, VALUE)"
        " VALUES (1, 'R10K', 'R0603', 'RES', 'lib1', 'rest1', '10k'),"
        " (2, 'R4K7', 'R0603', 'RES', 'lib1', 'rest2', '4k7'),"
        " (3, 'C100N', 'C0603', 'CAP', 'lib2', 'rest3', '100n'),"
        " (4, 'U1', 'SO8', 'UND', 'lib2', 'rest4', NULL);"
        "INSERT INTO QX_Attributes (ID_Parttype, AttributeName, AttributeValue) VALUES"
        " (1, 'Tolerance', '1%'), (1, 'tolerance', '2%'), (3, 'Tolerance', '10%'),"
        " (1, 'Pkg__Type', 'chip'), (2, 'Voltage', '50V'), (3, 'Voltage', '16V');"
        "INSERT INTO tblBrowserPrefs (LogicFamily, TableNm, FieldNm, \"Order\") VALUES"
        " ('default', 'Parttypes', 'Parttype', 0), ('default', 'Parttypes', 'Decal', 1),"
        " ('Default', 'QX_Attributes', 'Voltage', 2),"
        " ('RES', 'Parttypes', 'Parttype', 0), ('RES', 'QX_Attributes', 'Tolerance', 2),"
        " ('RES', 'Parttypes', 'value', 1),"
        " ('CAP', 'Parttypes', 'Parttype', 0), ('CAP', 'QX_Attributes', '[Tolerance]', 1),"
        " ('CAP', 'QX_Attributes', 'Voltage', 2);"
        "CREATE TABLE tblStock (exID INTEGER PRIMARY KEY, Price REAL, Stock INTEGER);"
        "INSERT INTO tblLinkedData (TableNm) VALUES ('tblMissing'), ('tblStock');"
        "INSERT INTO tblPartQtys (pTyp, Qty) VALUES ('R10K', 5);"
        "INSERT INTO QX_Preferences (Setting, Value) VALUES ('AbsValAttributeNm', 'Value');"
        "INSERT INTO QX_Preferences (Setting, Value, SetV) VALUES ('PrefAttrForAbsValue', 'Cap_Value', 'CAP');"));
}

// Every row of a table, every column, as text lines in rowid order: what a test compares to show
// that a table is exactly as it was.
inline QStringList DumpTable(const QSqlDatabase& db, const QString& table)
{
    QStringList lines;
    QSqlQuery query(db);
    if (!RunQuery(query, QStringLiteral("SELECT * FROM ") + QuoteIdent(table) + QStringLiteral(" ORDER BY rowid"))) {
        ADD_FAILURE() << "cannot read " << table.toStdString();
        return lines;
    }
    QStringList header;
    for (int c = 0; c < query.record().count(); ++c)
        header << query.record().fieldName(c);
    lines << header.join(u'|');
    while (query.next()) {
        QStringList cells;
        for (int c = 0; c < query.record().count(); ++c)
            cells << (query.value(c).isNull() ? QStringLiteral("<null>") : query.value(c).toString());
        lines << cells.join(u'|');
    }
    return lines;
}

} // namespace korvane::test
