// A load larger than one chunk of what a server is sent at once (kPtypesPerSend): every part type
// stored once with its own child rows, names that meet within a chunk and across two chunks
// dropped as a load of one row at a time drops them, an update that replaces some part types and
// keeps the others (their keys too), and a row refused in a later chunk, after the rows of the
// first chunk went to the back end, leaving everything as it was. On a file the same load writes
// a row at a time; both give the same tables.

#include "common/TextFiles.h"
#include "database/BackendCodePage.h"
#include "database/ServerAddress.h"
#include "library/formats/LoadTestSupport.h"
#include "library/formats/PartTypeTables.h"
#include "support/CodePageScope.h"
#include "support/DelayingRelay.h"
#include "support/CommandSteps.h"
#include "support/RefusingTrigger.h"
#include "support/SessionEndingTrigger.h"

#include <QFile>
#include <QHash>

#include <algorithm>

#include <gtest/gtest.h>

namespace korvane {
namespace {

using test::One;
using test::Rows;

// The library's part types beyond the first chunk.
constexpr int kPartTypes = int(kPtypesPerSend) + 300;

// Names that meet once stored: within the first chunk, and a name of the first chunk met again in
// the second.
QString NameOf(int p)
{
    switch (p) {
    case 5:
        return QStringLiteral("abc");
    case 6:
        return QStringLiteral("ABC");
    case 10:
        return QStringLiteral("Q'1");
    case int(kPtypesPerSend) + 5:
        return QStringLiteral("q_/_1");
    default:
        return QStringLiteral("P%1").arg(p);
    }
}

// Part type p (p from 0 to `count` - 1): its value "V<p>", its note "<note><p>", its gate decal
// "G<p>" and p % 4 + 1 pins named "N<p>"; `changed(p)` gives it another time stamp.
QString WriteLibrary(const QString& folder, const QString& file, int count, const QString& note,
                     const std::function<bool(int)>& changed = {})
{
    QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QString()};
    for (int p = 0; p < count; ++p) {
        const int pins = p % 4 + 1;
        lines << QStringLiteral("%1 DEC%2 I FAM 2 1 0 0 0").arg(NameOf(p)).arg(p)
              << (changed && changed(p) ? QStringLiteral("TIMESTAMP 2025.02.03.04.05.06")
                                        : QStringLiteral("TIMESTAMP 2024.01.02.03.04.05"))
              << QStringLiteral("\"Value\" V%1").arg(p) << QStringLiteral("\"Note\" %1%2").arg(note).arg(p)
              << QStringLiteral("GATE 1 %1 0").arg(pins) << QStringLiteral("G%1").arg(p);
        for (int k = 1; k <= pins; ++k)
            lines << QStringLiteral("%1 0 L N%2").arg(k).arg(p);
        lines << QString();
    }
    lines << QStringLiteral("*END*");
    const QString path = folder + u'/' + file;
    return WriteArrayToFile(lines, path) ? path : QString();
}

class PartTypeLoadBatches : public test::LoadTest {
protected:
    // The child rows that do not belong to the part type they point at (by its value "V<p>").
    static QString ForeignChildRows()
    {
        return One(QStringLiteral(
            "SELECT (SELECT count(*) FROM QX_Attributes a JOIN Parttypes p ON p.QX_ID = a.ID_Parttype "
            "WHERE a.AttributeName <> 'Note' OR substr(a.AttributeValue, 2) <> substr(p.Value, 2)) + "
            "(SELECT count(*) FROM QX_Parttypes_Gates g JOIN Parttypes p ON p.QX_ID = g.ID_Parttype "
            "WHERE g.GateLine NOT LIKE 'GATE %' AND g.GateLine <> 'G' || substr(p.Value, 2) "
            "AND g.GateLine NOT LIKE '% N' || substr(p.Value, 2))"));
    }
    // The rows that point at no part type.
    static QString OrphanRows()
    {
        QStringList counts;
        for (const QString& table : {QStringLiteral("QX_Attributes"), QStringLiteral("QX_Parttypes_Gates"),
                                     QStringLiteral("QX_Parttypes_AttrPlaces"), QStringLiteral("QX_Parttypes_Units")})
            counts << One(QStringLiteral("SELECT count(*) FROM %1 WHERE ID_Parttype NOT IN (SELECT QX_ID FROM Parttypes)")
                              .arg(table));
        return counts.join(u',');
    }
    // Gate rows of the part types kept of the first `count`: the header, the decal, the pins.
    static int GateRows(int count, const QList<int>& dropped)
    {
        int rows = 0;
        for (int p = 0; p < count; ++p)
            rows += dropped.contains(p) ? 0 : p % 4 + 3;
        return rows;
    }
};

TEST_F(PartTypeLoadBatches, ALibraryOfSeveralChunksStoresEachPartTypeOnceWithItsOwnRows)
{
    const QString first = WriteLibrary(backend.Folder(), QStringLiteral("big.p"), kPartTypes, QStringLiteral("n"));
    ASSERT_FALSE(first.isEmpty());
    const test::LoadRun run = Import(first, QStringLiteral("BIG"));
    ASSERT_TRUE(run.read) << BoxTexts().join(u'\n').toStdString();
    // "ABC" meets "abc" in the first chunk, "q_/_1" meets "Q'1" (read and stored as "Q_/_1") of the first one.
    EXPECT_TRUE(run.duplicates);
    EXPECT_TRUE(run.messages.contains(QStringLiteral("BIG: ABC (same stored name as abc, which is kept)")))
        << run.messages.join(u'\n').toStdString();
    EXPECT_TRUE(run.messages.contains(QStringLiteral("BIG: q_/_1 (same stored name as Q_/_1, which is kept)")))
        << run.messages.join(u'\n').toStdString();
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM Parttypes")), QString::number(kPartTypes - 2));
    EXPECT_EQ(One(QStringLiteral("SELECT count(DISTINCT Value) FROM Parttypes")), QString::number(kPartTypes - 2));
    EXPECT_EQ(One(QStringLiteral("SELECT Value FROM Parttypes WHERE QX_PTypeName = 'Q_/_1'")), QStringLiteral("V10"));
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_Attributes")), QString::number(kPartTypes - 2));
    const QList<int> dropped{6, int(kPtypesPerSend) + 5};
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_Parttypes_Gates")),
              QString::number(GateRows(kPartTypes, dropped)));
    EXPECT_EQ(ForeignChildRows(), QStringLiteral("0"));
    EXPECT_EQ(OrphanRows(), QStringLiteral("0,0,0,0"));
    // The keys follow the records' order.
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM (SELECT QX_ID, lag(QX_ID) OVER (ORDER BY "
                                 "CAST(substr(Value, 2) AS INTEGER)) AS previous FROM Parttypes) AS k "
                                 "WHERE k.QX_ID < k.previous")),
              QStringLiteral("0"));

    // The update: the even part types changed, one more added at the end.
    QHash<QString, QString> keys;
    for (const QString& row : Rows(QStringLiteral("SELECT Value, QX_ID FROM Parttypes")))
        keys.insert(row.section(u'|', 0, 0), row.section(u'|', 1, 1));
    const QString second = WriteLibrary(backend.Folder(), QStringLiteral("big2.p"), kPartTypes + 1, QStringLiteral("m"),
                                        [](int p) { return p % 2 == 0 || p == kPartTypes; });
    ASSERT_FALSE(second.isEmpty());
    const test::LoadRun update = Import(second, QStringLiteral("BIG"), true);
    ASSERT_TRUE(update.read) << BoxTexts().join(u'\n').toStdString();
    int changed = 0;
    for (int p = 0; p < kPartTypes; ++p)
        changed += (p % 2 == 0 && !dropped.contains(p)) ? 1 : 0;
    EXPECT_TRUE(update.messages.contains(QString::number(changed) + QStringLiteral(" parts updated")))
        << update.messages.mid(0, 5).join(u'\n').toStdString();
    EXPECT_TRUE(update.messages.contains(QStringLiteral("1 new parts added")))
        << update.messages.mid(0, 5).join(u'\n').toStdString();
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM Parttypes")), QString::number(kPartTypes - 1));
    EXPECT_EQ(One(QStringLiteral("SELECT count(DISTINCT Value) FROM Parttypes")), QString::number(kPartTypes - 1));
    EXPECT_EQ(ForeignChildRows(), QStringLiteral("0"));
    EXPECT_EQ(OrphanRows(), QStringLiteral("0,0,0,0"));
    int keptKeys = 0;
    int newKeys = 0;
    for (const QString& row : Rows(QStringLiteral("SELECT Value, QX_ID, (SELECT AttributeValue FROM QX_Attributes "
                                                  "WHERE ID_Parttype = QX_ID) FROM Parttypes"))) {
        const QString value = row.section(u'|', 0, 0);
        const int p = value.mid(1).toInt();
        const bool replaced = p % 2 == 0 || p == kPartTypes;
        SCOPED_TRACE(row.toStdString());
        EXPECT_EQ(row.section(u'|', 2, 2), (replaced ? QStringLiteral("m") : QStringLiteral("n")) + QString::number(p));
        if (replaced)
            newKeys += keys.value(value) != row.section(u'|', 1, 1) ? 1 : 0;
        else
            keptKeys += keys.value(value) == row.section(u'|', 1, 1) ? 1 : 0;
    }
    EXPECT_EQ(newKeys, changed + 1);
    EXPECT_EQ(keptKeys, kPartTypes - 2 - changed);
}

// On a server the load's round trips are counted per chunk of part types, not per row: the load of
// two chunks (about 15,000 rows) through a relay that counts them, against the 15,000 statements
// and more of a row at a time. Its rows are all there.
TEST_F(PartTypeLoadBatches, ATeamLoadMakesItsRoundTripsPerChunkNotPerRow)
{
    if (EngineOf(adoConn()) != BackendEngine::PostgreSql)
        GTEST_SKIP() << "the round trips of a server";
    const QString library = WriteLibrary(backend.Folder(), QStringLiteral("big.p"), kPartTypes, QStringLiteral("n"));
    ASSERT_FALSE(library.isEmpty());
    ServerAddress server;
    ASSERT_TRUE(ParseServerAddress(backend.Path(), server));
    test::DelayingRelay relay(server.host, server.port > 0 ? server.port : 5432, std::chrono::microseconds(0));
    ASSERT_NE(relay.Port(), 0);
    const QString direct = Backend::strCurDBPath;
    ASSERT_TRUE(SetCurrentBackEnd(relay.AddressThrough(backend.Path())));
    const long long before = relay.RoundTrips();
    const test::LoadRun run = Import(library, QStringLiteral("BIG"));
    const long long roundTrips = relay.RoundTrips() - before;
    ASSERT_TRUE(SetCurrentBackEnd(direct));
    ASSERT_TRUE(run.read) << BoxTexts().join(u'\n').toStdString();
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM QX_Parttypes_Gates")),
              QString::number(GateRows(kPartTypes, {6, int(kPtypesPerSend) + 5})));
    EXPECT_LT(roundTrips, 150) << "round trips of the load";
}

// The back end refuses a gate row of a part type of the second chunk: the first chunk's rows were
// sent already, and nothing of the load stays.
TEST_F(PartTypeLoadBatches, ARowRefusedInALaterChunkLeavesEveryTableAsItWas)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    const QString library = WriteLibrary(backend.Folder(), QStringLiteral("big.p"), kPartTypes, QStringLiteral("n"));
    ASSERT_FALSE(library.isEmpty());
    const test::Refusal refusal{QStringLiteral("refuse_gate"), QStringLiteral("INSERT"), QStringLiteral("QX_Parttypes_Gates"),
                                QStringLiteral("refused"), QStringLiteral("GateLine"),
                                QStringLiteral("G%1").arg(kPtypesPerSend + 100)};
    ASSERT_TRUE(test::AddRefusingTrigger(backend.Db(), refusal));
    const QStringList before = test::DumpAllTables();
    const test::LoadRun run = Import(library, QStringLiteral("BIG"), false, {QStringLiteral("kept")});
    EXPECT_EQ(run.result.status, LibraryLoadStatus::Failed);
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("kept")});
    ASSERT_FALSE(BoxTexts().isEmpty());
    EXPECT_TRUE(BoxTexts().last().section(QLatin1Char('\n'), 0, 0).endsWith(QStringLiteral(" refused")))
        << BoxTexts().last().toStdString();
    EXPECT_EQ(test::DumpAllTables(), before);
    ASSERT_TRUE(test::DropRefusingTrigger(backend.Db(), refusal));
    EXPECT_TRUE(Import(library, QStringLiteral("BIG")).read);
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM Parttypes WHERE \"QX_LIBRARY NAME\" = 'BIG'")),
              QString::number(kPartTypes - 2));
}

// Names one engine folds together and the other keeps apart: a file folds A to Z alone and keeps
// "İ1" and "i1", "Ä1" and "ä1" as four part types; a server of a UTF-8 database takes each pair for
// one name, and the load keeps the first of each and names the other as dropped, as it names "ABC"
// beside "abc" on both. So no row the load added is found again by a later record of its chunk (on a
// server a chunk's deletes go before its new rows, so replacing such a row would leave both): each
// engine holds every name once as it compares names, each part type with its own rows, and a reload
// finds the same.
TEST_F(PartTypeLoadBatches, NamesTheBackEndTakesForOneAreOnePartTypeOnEveryEngine)
{
    const test::CodePageScope page(QStringLiteral("windows-1254"));
    ASSERT_TRUE(RecordCodePage(adoConn(), QStringLiteral("windows-1254")));
    const QStringList names{QStringLiteral("P0"), QStringLiteral("İ1"), QStringLiteral("i1"), QStringLiteral("Ä2"),
                            QStringLiteral("ä2"), QStringLiteral("abc"), QStringLiteral("ABC")};
    QStringList lines{QStringLiteral("*PADS-LIBRARY-PART-TYPES-V2007*"), QString()};
    for (qsizetype p = 0; p < names.size(); ++p)
        lines << QStringLiteral("%1 DEC%2 I FAM 2 1 0 0 0").arg(names[p]).arg(p)
              << QStringLiteral("TIMESTAMP 2024.01.02.03.04.05") << QStringLiteral("\"Value\" V%1").arg(p)
              << QStringLiteral("\"Note\" n%1").arg(p) << QStringLiteral("GATE 1 1 0") << QStringLiteral("G%1").arg(p)
              << QStringLiteral("1 0 L N%1").arg(p) << QString();
    lines << QStringLiteral("*END*");
    const QString file = backend.Folder() + QStringLiteral("/folds.p");
    ASSERT_TRUE(WriteArrayToFile(lines, file));

    // How this back end compares the names: "abc" and "ABC" are one on every engine.
    const auto sameHere = [](const QString& a, const QString& b) {
        return One(QStringLiteral("SELECT CASE WHEN ") + CaseBlindEquals(adoConn(), QStringLiteral("'%1'").arg(a),
                                                                         QStringLiteral("'%1'").arg(b))
                   + QStringLiteral(" THEN 1 ELSE 0 END"))
               == QStringLiteral("1");
    };
    ASSERT_TRUE(sameHere(QStringLiteral("abc"), QStringLiteral("ABC")));
    QStringList kept;
    QStringList dropped;
    for (const QString& name : names) {
        const auto keptAs = std::find_if(kept.cbegin(), kept.cend(), [&](const QString& k) { return sameHere(k, name); });
        if (keptAs == kept.cend())
            kept << name;
        else
            dropped << QStringLiteral("FOLDS: %1 (same stored name as %2, which is kept)").arg(name, *keptAs);
    }
    if (EngineOf(adoConn()) == BackendEngine::Sqlite)
        EXPECT_EQ(kept.size(), 6) << "a file folds A to Z alone";

    for (const bool reload : {false, true}) {
        SCOPED_TRACE(reload ? "reloaded" : "loaded");
        const test::LoadRun run = Import(file, QStringLiteral("FOLDS"));
        ASSERT_TRUE(run.read) << BoxTexts().join(u'\n').toStdString();
        EXPECT_TRUE(run.duplicates);
        for (const QString& line : dropped)
            EXPECT_TRUE(run.messages.contains(line)) << line.toStdString() << "\n" << run.messages.join(u'\n').toStdString();
        EXPECT_TRUE(run.messages.contains(QString::number(kept.size()) + (reload ? QStringLiteral(" parts updated")
                                                                                 : QStringLiteral(" new parts added"))))
            << run.messages.join(u'\n').toStdString();
        // Each kept name once, with the part type's own rows, and nothing else.
        QStringList expected;
        for (const QString& name : kept)
            expected << name + QStringLiteral("|V") + QString::number(names.indexOf(name)) + QStringLiteral("|n")
                            + QString::number(names.indexOf(name)) + QStringLiteral("|G") + QString::number(names.indexOf(name));
        EXPECT_EQ(Rows(QStringLiteral("SELECT p.QX_PTypeName, p.Value, a.AttributeValue, g.GateLine FROM Parttypes p "
                                      "JOIN QX_Attributes a ON a.ID_Parttype = p.QX_ID "
                                      "JOIN QX_Parttypes_Gates g ON g.ID_Parttype = p.QX_ID AND g.GateLine LIKE 'G_' "
                                      "ORDER BY p.QX_ID")),
                  expected);
        EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM Parttypes")), QString::number(kept.size()));
        EXPECT_EQ(OrphanRows(), QStringLiteral("0,0,0,0"));
    }
}

// The server ends the session while the rows of the second chunk are being copied (an
// administrator's pg_terminate_backend; a restart of the server ends it the same way): the program
// reads nothing more through the connection it closes, says the loss in its one box and nothing
// after it, and the back end keeps nothing of the load. The next command connects again and loads
// the library whole.
TEST_F(PartTypeLoadBatches, ASessionEndedWhileAChunkIsCopiedIsOneLossAndKeepsNothing)
{
    if (EngineOf(adoConn()) != BackendEngine::PostgreSql)
        GTEST_SKIP() << "a server that ends the session";
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    const QString library = WriteLibrary(backend.Folder(), QStringLiteral("big.p"), kPartTypes, QStringLiteral("n"));
    ASSERT_FALSE(library.isEmpty());
    const test::SessionEnding ending{QStringLiteral("end_at_gate"), QStringLiteral("QX_Parttypes_Gates"),
                                     QStringLiteral("GateLine"), QStringLiteral("G%1").arg(kPtypesPerSend + 100)};
    ASSERT_TRUE(test::AddSessionEndingTrigger(backend.Db(), ending));
    const QStringList before = test::DumpAllTables();
    const int shown = boxes.Count();
    const auto losses = [&] {
        QStringList said;
        for (const test::ShownBox& box : boxes.Shown().mid(shown))
            if (box.title == QLatin1String("Korvane: connection lost"))
                said << box.text;
        return said;
    };

    const test::LoadRun run = Import(library, QStringLiteral("BIG"), false, {QStringLiteral("kept")});
    test::EndTheCommand();
    EXPECT_EQ(run.result.status, LibraryLoadStatus::Failed);
    EXPECT_EQ(run.messages, QStringList{QStringLiteral("kept")});
    // The warning of the name "Q'1" read before, then the loss, and nothing after it.
    ASSERT_EQ(losses().size(), 1) << BoxTexts().mid(shown).join(u'\n').toStdString();
    EXPECT_EQ(boxes.Last().title, QStringLiteral("Korvane: connection lost"));
    EXPECT_TRUE(losses().first().contains(QLatin1String("an administrator ended it"))) << losses().first().toStdString();

    EXPECT_EQ(test::DumpAllTables(), before);
    ASSERT_TRUE(test::DropSessionEndingTrigger(backend.Db(), ending));
    EXPECT_TRUE(Import(library, QStringLiteral("BIG")).read) << BoxTexts().join(u'\n').toStdString();
    EXPECT_EQ(One(QStringLiteral("SELECT count(*) FROM Parttypes WHERE \"QX_LIBRARY NAME\" = 'BIG'")),
              QString::number(kPartTypes - 2));
    EXPECT_EQ(losses().size(), 1);
}

// A NUL character in a library is damage, which neither engine stores: the load refuses the file,
// naming the part type, the attribute and the line, and stores nothing. In a small library, and in
// a large one read in chunks while it is written (on a file), where the NUL stands past the chunks
// already written.
TEST_F(PartTypeLoadBatches, ANulInALibraryIsRefusedNamingThePartTypeTheAttributeAndTheLine)
{
    ASSERT_TRUE(Import(QStringLiteral("small.p"), QStringLiteral("Lib1")).read);
    const QStringList before = test::DumpAllTables();
    for (const int count : {5, 12000}) {
        SCOPED_TRACE(count);
        const int damaged = count - 2;
        const QString path = WriteLibrary(backend.Folder(), QStringLiteral("nul%1.p").arg(count), count, QStringLiteral("n"));
        ASSERT_FALSE(path.isEmpty());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QByteArray bytes = file.readAll();
        file.close();
        const QByteArray note = "\"Note\" n" + QByteArray::number(damaged);
        const qsizetype at = bytes.indexOf(note);
        ASSERT_GE(at, 0);
        bytes.insert(at + note.size() - 1, '\0');
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        file.close();
        const int line = int(bytes.left(at).count('\n')) + 1;

        const int shown = boxes.Count();
        const test::LoadRun run = Import(path, QStringLiteral("NUL"));
        EXPECT_EQ(run.result.status, LibraryLoadStatus::Failed);
        // The name "Q'1" of the large library is warned of before it.
        ASSERT_EQ(boxes.Count(), shown + (count > 10 ? 2 : 1)) << BoxTexts().mid(shown).join(u'\n').toStdString();
        EXPECT_TRUE(boxes.Last().text.startsWith(
            QStringLiteral("Error when reading parttype 'P%1': its attribute 'Note' holds a NUL character, which a PADS "
                           "ASCII library never holds; the file is damaged. No data loaded.\nFile: %2, line %3\n")
                .arg(damaged)
                .arg(path)
                .arg(line)))
            << boxes.Last().text.toStdString();
        EXPECT_EQ(test::DumpAllTables(), before);
    }
}

} // namespace
} // namespace korvane
