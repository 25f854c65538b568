// The statements a library load runs once per decal or part type keep SQLite on an index of the
// back end: one that read its whole table would make reloading a library grow with the square of
// what the back end holds.

#include "database/SqlHelpers.h"
#include "library/formats/AttrSideTables.h"
#include "library/formats/DecalTables.h"
#include "library/formats/PendingBoxes.h"
#include "support/QueryPlan.h"
#include "support/TempBackend.h"

#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::TempBackend;

std::string ScansOf(const QSqlDatabase& db, const QString& sql)
{
    QString error;
    const QStringList scans = test::TableScans(db, sql, &error);
    if (!error.isEmpty())
        return "cannot be planned: " + error.toStdString();
    return scans.join(QStringLiteral("; ")).toStdString();
}

TEST(LibraryLoadPlan, EveryPerDecalStatementOfTheDecalLoadSearchesAnIndexOnAFileBackEnd)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    const QStringList statements = DecalLoadPerDecalStatements();
    // The search, a delete in each of the ten tables a decal has rows in, the gone-name mark.
    ASSERT_EQ(statements.size(), 12);
    for (const QString& sql : statements)
        EXPECT_EQ(ScansOf(be.Db(), sql), "") << sql.toStdString();
}

TEST(LibraryLoadPlan, ADecalTableWithoutItsDecalIndexIsSeenAsAScanOnAFileBackEnd)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    ASSERT_TRUE(be.Exec(QStringLiteral("DROP INDEX QX_PCB_Decals_Pieces_ID_Decal")));
    QStringList scanned;
    for (const QString& sql : DecalLoadPerDecalStatements())
        if (!test::TableScans(be.Db(), sql).isEmpty())
            scanned << sql;
    // The pieces' own delete and the delete of their corners, which finds the pieces of the decal.
    EXPECT_EQ(scanned, (QStringList{QStringLiteral("DELETE FROM QX_PCB_Decals_Pieces_Coords WHERE ID_Piece IN "
                                                   "(SELECT ID FROM QX_PCB_Decals_Pieces WHERE ID_Decal = :id)"),
                                    QStringLiteral("DELETE FROM QX_PCB_Decals_Pieces WHERE ID_Decal = :id")}));
}

// The part-type load's statements per record, as its writers put them: the plain load, the load
// into attribute side tables, and a side table's rows of one part type.
TEST(LibraryLoadPlan, EveryPerPartTypeStatementOfThePartTypeLoadSearchesAnIndexOnAFileBackEnd)
{
    TempBackend be;
    ASSERT_TRUE(be.IsValid()) << be.ErrorText().toStdString();
    PendingBoxes failures;
    ASSERT_TRUE(CreateAttrValueTable(QStringLiteral("tblValues"), failures));
    const char* const statements[] = {
        "SELECT QX_ID, QX_TimeStamp, \"QX_LIBRARY NAME\" FROM Parttypes WHERE QX_PTypeName = :name ORDER BY QX_ID",
        "DELETE FROM Parttypes WHERE QX_ID = :id",
        "SELECT \"QX_LIBRARY NAME\" FROM Parttypes WHERE QX_PTypeName = :name AND \"QX_LIBRARY NAME\" <> :lib "
        "ORDER BY QX_ID LIMIT 1",
        "SELECT QX_ID, QX_TimeStamp FROM Parttypes WHERE +\"QX_LIBRARY NAME\" = :lib AND QX_PTypeName = :name "
        "ORDER BY QX_ID LIMIT 1",
        "UPDATE Parttypes SET \"QX_LIBRARY NAME\" = :mark WHERE QX_ID = :id",
        "UPDATE tblValues SET AttrVal = :v WHERE ptID = :pt AND aID = :a",
        "DELETE FROM tblValues WHERE ptID = :pt",
    };
    for (const char* sql : statements)
        EXPECT_EQ(ScansOf(be.Db(), QString::fromLatin1(sql)), "") << sql;
    // A part type's delete reaches every table that hangs on it through a foreign key; each must
    // find the rows of the part type by an index.
    QSqlQuery children(be.Db());
    ASSERT_TRUE(children.exec(QStringLiteral(
        "SELECT m.name, f.\"from\" FROM sqlite_master m, pragma_foreign_key_list(m.name) f "
        "WHERE m.type = 'table' AND f.\"table\" = 'Parttypes' ORDER BY m.name")));
    QStringList tables;
    while (children.next()) {
        tables << children.value(0).toString();
        const QString sql = QStringLiteral("SELECT 1 FROM %1 WHERE %2 = :id")
                                .arg(QuoteIdent(children.value(0).toString()), QuoteIdent(children.value(1).toString()));
        EXPECT_EQ(ScansOf(be.Db(), sql), "") << sql.toStdString();
    }
    EXPECT_TRUE(tables.contains(QStringLiteral("QX_Attributes"))) << tables.join(u',').toStdString();
    EXPECT_TRUE(tables.contains(QStringLiteral("QX_Parttypes_Gates"))) << tables.join(u',').toStdString();
}

} // namespace
} // namespace korvane
