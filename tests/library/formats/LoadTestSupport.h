#pragma once
// A back end for library-load tests: made from the schema with the promoted attribute columns
// Value and Manufacturer, a fresh run state, and readers of what the load left in the tables.

#include "common/RunState.h"
#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "library/formats/PartTypeImport.h"
#include "support/Paths.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

#include <gtest/gtest.h>

namespace korvane::test {

// The six part-type tables in the order a dump lists them.
inline const QStringList kPartTypeTables = {
    QStringLiteral("Parttypes"),           QStringLiteral("QX_Attributes"),
    QStringLiteral("QX_Parttypes_Gates"),  QStringLiteral("QX_Parttypes_SigPins"),
    QStringLiteral("QX_Parttypes_AlphaPins"), QStringLiteral("QX_Parttypes_Unusedpins")};

// The rows of a query, each row its fields joined by "|" (Null as "<null>").
inline QStringList Rows(const QString& sql, const QSqlDatabase& db = adoConn())
{
    QStringList rows;
    QSqlQuery q(db);
    DbError err;
    if (!RunQuery(q, sql, {}, &err)) {
        ADD_FAILURE() << "query failed: " << sql.toStdString() << ": " << err.description.toStdString();
        return rows;
    }
    while (q.next()) {
        QStringList fields;
        for (int i = 0; i < q.record().count(); ++i)
            fields << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
        rows << fields.join(u'|');
    }
    return rows;
}

inline QString One(const QString& sql)
{
    const QStringList rows = Rows(sql);
    return rows.isEmpty() ? QStringLiteral("<none>") : rows.first();
}

// Every row of every user table (the side tables and tblAttrList included), in key order.
inline QStringList DumpAllTables()
{
    QStringList dump;
    const QStringList tables = SchemaObjectNames(adoConn(), QStringLiteral("table"));
    for (const QString& table : tables) {
        dump << QStringLiteral("== ") + table;
        dump << Rows(QStringLiteral("SELECT rowid, * FROM `%1` ORDER BY rowid").arg(table));
    }
    return dump;
}

struct LoadRun {
    bool read = false;            // the result said Loaded
    PartTypeLoadResult result;
    QStringList messages;
    QStringList notInLib;
    bool duplicates = false;
};

class LoadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
        ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Value VARCHAR(255) COLLATE NOCASE")));
        ASSERT_TRUE(backend.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Manufacturer VARCHAR(255) COLLATE NOCASE")));
    }

    QStringList Columns() const { return {QStringLiteral("Value"), QStringLiteral("Manufacturer")}; }

    // Imports a file (a fixture name under library/, or a full path), answering every box with OK.
    LoadRun Import(const QString& file, const QString& library, bool updateOnlyChanged = false,
                   QStringList messages = {}, bool debug = false)
    {
        const QString path = file.contains(u'/') ? file : FixturePath(QStringLiteral("library/") + file);
        LoadRun run;
        run.messages = messages;
        boxes.AnswerAll(MsgAnswer::OK);
        run.result = ImportParttypeAsciiToQX(path, Columns(), library, updateOnlyChanged, run.notInLib, debug, nullptr,
                                             run.messages, run.duplicates);
        run.read = run.result.Loaded();
        return run;
    }

    QStringList BoxTexts() const
    {
        QStringList texts;
        for (const ShownBox& box : boxes.Shown())
            texts << box.text;
        return texts;
    }

    QString Id(const QString& name) const
    {
        return One(QStringLiteral("SELECT QX_ID FROM Parttypes WHERE QX_PTypeName = '%1'").arg(name));
    }

    TempBackend backend;
    ScriptedMessageBox boxes;
};

inline QString Dashes(int n)
{
    return QString(n, u'-');
}

} // namespace korvane::test
