// A view whose select list names a column twice (a star over each of two tables that share a
// column name) is made on both engines, with the repeated names numbered as the file engine
// numbers them.

#include "database/Backend.h"
#include "database/SqlDialect.h"
#include "database/SqlHelpers.h"

#include "support/TempBackend.h"

#include <QSqlQuery>
#include <QSqlRecord>

#include <gtest/gtest.h>

namespace korvane {
namespace {

QStringList ViewColumns(const QSqlDatabase& db, const QString& view)
{
    QStringList names;
    EXPECT_TRUE(ColumnNames(db, view, names)) << view.toStdString();
    return names;
}

TEST(ServerViewColumns, ARepeatedColumnNameOfAViewIsNumberedAsOnTheFileEngine)
{
    test::TempBackend backend;
    ASSERT_TRUE(backend.IsValid()) << backend.ErrorText().toStdString();
    const QSqlDatabase db = backend.Db();
    const QString text = CaseBlindTextDeclaration(db, 20);
    for (const char* table : {"Res", "Cap", "Ind"})
        ASSERT_TRUE(RunStatement(db, QStringLiteral("CREATE TABLE %1 (exID %2, PN %3, %1Val %3)")
                                         .arg(QString::fromLatin1(table), CounterKeyDeclaration(db), text)));
    ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO Res (PN, ResVal) VALUES ('R1', '10k')")));
    ASSERT_TRUE(RunStatement(db, QStringLiteral("INSERT INTO Cap (PN, CapVal) VALUES ('r1', '1u')")));
    struct Case {
        const char* select;
        QStringList columns;
    };
    const Case cases[] = {
        {"SELECT Res.*, Cap.*, `Ind`.* FROM ((Res LEFT JOIN Cap ON Res.PN = Cap.PN) LEFT JOIN Ind ON Res.PN = Ind.PN)",
         {"exID", "PN", "ResVal", "exID:1", "PN:1", "CapVal", "exID:2", "PN:2", "IndVal"}},
        {"SELECT r.ResVal AS Val, c.CapVal AS val, r.PN AS \"Val:1\", c.PN Val FROM Res r LEFT JOIN Cap c ON r.PN = c.PN",
         {"Val", "val:1", "Val:2", "Val:3"}},
        {"SELECT Res.PN, Cap.CapVal FROM Res LEFT JOIN Cap ON Res.PN = Cap.PN", {"PN", "CapVal"}},
    };
    int made = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.select);
        const QString view = QStringLiteral("qryView%1").arg(++made);
        ASSERT_TRUE(RunStatement(db, QStringLiteral("CREATE VIEW %1 AS %2").arg(view, QString::fromLatin1(c.select))));
        EXPECT_EQ(ViewColumns(db, view), c.columns);
    }
    // The rows read through the numbered names.
    EXPECT_EQ(QueryScalar(db, QStringLiteral("SELECT CapVal FROM qryView1 WHERE `PN:1` = 'R1'")).toString(), QStringLiteral("1u"));
}

} // namespace
} // namespace korvane
