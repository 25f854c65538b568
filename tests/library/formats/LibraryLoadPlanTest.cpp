// The statements a library load runs once per decal or part type keep SQLite on an index of the
// back end: one that read its whole table would make reloading a library grow with the square of
// what the back end holds. On a server the load's plans follow the tables as they grow.

#include "common/TextFiles.h"
#include "database/ServerBackend.h"
#include "database/SqlHelpers.h"
#include "library/formats/AttrSideTables.h"
#include "library/formats/DecalTables.h"
#include "library/formats/PartTypeImport.h"
#include "library/formats/PendingBoxes.h"
#include "support/QueryPlan.h"
#include "support/ScriptedMessageBox.h"
#include "support/TempBackend.h"
#include "support/TempServerDatabase.h"
#include "support/TempServerMember.h"

#include <QMap>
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

// A library of `partTypes` part types as PADS exports them, each with four attributes (two of them
// the promoted columns) and a gate of four pins.
QString WriteLibrary(const QString& folder, int partTypes)
{
    QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QString()};
    for (int p = 0; p < partTypes; ++p) {
        lines << QStringLiteral("NAND%1 SO14 I TTL 4 1 0 0 0").arg(p) << QStringLiteral("TIMESTAMP 2024.01.02.03.04.05")
              << QStringLiteral("\"Value\" 74HC%1").arg(p) << QStringLiteral("\"Manufacturer\" Maker %1").arg(p % 7)
              << QStringLiteral("\"Description\" Quad NAND gate") << QStringLiteral("\"Tol. Class\" none")
              << QStringLiteral("GATE 1 4 0") << QStringLiteral("NAND2") << QStringLiteral("1 0 L A")
              << QStringLiteral("2 0 L B") << QStringLiteral("3 0 S Y") << QStringLiteral("7 0 G GND") << QString();
    }
    lines << QStringLiteral("*END*");
    const QString path = folder + QStringLiteral("/big%1.p").arg(partTypes);
    return WriteArrayToFile(lines, path) ? path : QString();
}

// The rows of Parttypes that sequential scans have read on the server, the connection's own scans
// included (its counts reach the server's statistics once it is idle after the first statement).
qint64 PartTypeRowsScanned(const QSqlDatabase& db)
{
    QSqlQuery(db).exec(QStringLiteral("SELECT pg_stat_force_next_flush()"));
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT seq_tup_read FROM pg_stat_user_tables WHERE relname = 'Parttypes'")) || !q.next()) {
        ADD_FAILURE() << "no statistics of Parttypes";
        return -1;
    }
    return q.value(0).toLongLong();
}

// A team's first server back end is a file back end its owner copied onto the server, whose
// statistics then say that the part-type tables are empty. A plan made from them reads Parttypes
// from its first row, which the server's check of each child row's key did for every row of a
// whole load: the rows read grew with the square of the library. They must grow no faster than
// the library, also in the load of a member, who may not gather statistics.
TEST(LibraryLoadPlan, AMembersFirstLoadIntoABackEndCopiedToAServerReadsPartTypesInStepWithTheLibrary)
{
    if (test::TempServerDatabase::AdminAddress().isEmpty())
        GTEST_SKIP() << "no test server (KORVANE_TEST_PG_ADMIN)";
    test::ScriptedMessageBox boxes;
    boxes.AnswerAll(MsgAnswer::OK);
    QMap<int, qint64> scanned;
    for (const int partTypes : {500, 2000}) {
        SCOPED_TRACE(partTypes);
        test::TempBackend file;
        ASSERT_TRUE(file.IsValid()) << file.ErrorText().toStdString();
        ASSERT_TRUE(file.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Value VARCHAR(255) COLLATE NOCASE")));
        ASSERT_TRUE(file.Exec(QStringLiteral("ALTER TABLE Parttypes ADD COLUMN Manufacturer VARCHAR(255) COLLATE NOCASE")));
        const QString library = WriteLibrary(file.Folder(), partTypes);
        ASSERT_FALSE(library.isEmpty());
        ReleaseSharedConnection();
        test::TempServerDatabase server;
        ASSERT_FALSE(server.Address().isEmpty()) << server.ErrorText().toStdString();
        DbError err;
        ASSERT_TRUE(CopyBackEndToServer(file.Path(), server.Address(), {}, nullptr, &err)) << err.description.toStdString();
        test::TempServerMember member(server.Address());
        ASSERT_FALSE(member.Address().isEmpty()) << member.ErrorText().toStdString();
        ASSERT_TRUE(SetCurrentBackEnd(member.Address()));

        const qint64 before = PartTypeRowsScanned(adoConn());
        QStringList notInLib, messages;
        bool duplicates = false;
        ASSERT_TRUE(ImportParttypeAsciiToQX(library, {QStringLiteral("Value"), QStringLiteral("Manufacturer")},
                                            QStringLiteral("BIG"), false, notInLib, false, nullptr, messages, duplicates)
                        .Loaded())
            << messages.join(u'\n').toStdString() << (boxes.Shown().isEmpty() ? "" : boxes.Shown().first().text.toStdString());
        EXPECT_EQ(QueryScalar(adoConn(), QStringLiteral("SELECT count(*) FROM QX_Attributes")).toInt(), 2 * partTypes);
        scanned[partTypes] = PartTypeRowsScanned(adoConn()) - before;
        ReleaseSharedConnection();
    }
    EXPECT_LE(scanned[2000], 4 * scanned[500]) << "rows read at 500 part types: " << scanned[500]
                                                << ", at 2000: " << scanned[2000];
}

} // namespace
} // namespace korvane
